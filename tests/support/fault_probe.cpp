#include "fault_probe.hpp"

#include "platform/crash.hpp"
#include "platform/threads.hpp"

#include <cstdio>
#include <cstring>
#include <string>

namespace zarn::test {

namespace {

// The name of the thread that began to overflow its stack, kept where a report made on
// another thread can read it (the Windows build reports an overflow from a fresh thread).
char overflowing_thread[64] = "";

void print_report(const platform::FaultReport& report) {
    const char* name = overflowing_thread;
    std::string own;
    if (name[0] == '\0') {
        own = platform::get_current_thread_name();
        name = own.c_str();
    }
    std::fprintf(stderr, "fault report code=%08X on %s\n", static_cast<unsigned>(report.code), name);
}

} // namespace

void report_faults_by_thread() {
    platform::install_fault_reporter(print_report);
}

__attribute__((noinline)) int overflow_the_stack(int depth) {
    if (depth < 0) {
        return 0; // never: depth only grows
    }
    if (depth == 0) {
        const std::string name = platform::get_current_thread_name();
        std::strncpy(overflowing_thread, name.c_str(), sizeof(overflowing_thread) - 1);
    }
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    return overflow_the_stack(depth + 1) + page[0];
}

} // namespace zarn::test
