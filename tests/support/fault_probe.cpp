#include "fault_probe.hpp"

#include "platform/crash.hpp"
#include "platform/threads.hpp"

#include <cstdio>

namespace zarn::test {

namespace {

void print_report(const platform::FaultReport& report) {
    std::fprintf(stderr, "fault report code=%08X on %s\n", static_cast<unsigned>(report.code),
                 platform::get_current_thread_name().c_str());
}

} // namespace

void report_faults_by_thread() {
    platform::install_fault_reporter(print_report);
}

__attribute__((noinline)) int overflow_the_stack(int depth) {
    if (depth < 0) {
        return 0; // never: depth only grows
    }
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    return overflow_the_stack(depth + 1) + page[0];
}

} // namespace zarn::test
