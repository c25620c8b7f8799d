/*
 * Writes crash reports to stderr, both for std::terminate and for faults the platform layer
 * catches. install_crash_reporters registers the two handlers; each prints a header, the details
 * it has and a backtrace through print_stack_frame. The terminate path captures its own stack and
 * ends the process, while the fault path prints the frames handed to it in the report and returns
 * to its caller. Faulting data addresses are also translated to guest addresses where guest memory
 * holds them.
 */
#include "zarn_host/crash_report.hpp"

#include "zarn_host/guest_memory_base.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace zarn_host {

namespace {

constexpr std::size_t max_frames = 64;

const char* access_name(platform::AccessKind access) {
    switch (access) {
    case platform::AccessKind::write: return "WRITE";
    case platform::AccessKind::execute: return "EXECUTE";
    case platform::AccessKind::read:
    case platform::AccessKind::unknown: break;
    }
    return "READ";
}

// Rethrowing the current exception is how its dynamic type is found: std::exception types give a
// demangled name and what(), anything else falls to the catch-all. A null exception_ptr means
// terminate was reached without a throw.
void print_in_flight_exception() {
    const std::exception_ptr in_flight = std::current_exception();
    if (!in_flight) {
        std::fputs("[qzv] no exception in flight (a pure-virtual call or an explicit abort?)\n", stderr);
        return;
    }
    try {
        std::rethrow_exception(in_flight);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[qzv] in-flight exception: %s: %s\n", platform::demangle(typeid(error).name()).c_str(),
                     error.what());
    } catch (...) {
        std::fputs("[qzv] in-flight exception: non-std type\n", stderr);
    }
}

} // namespace

void print_stack_frame(int index, const void* address) {
    const platform::CodeLocation where = platform::describe_code_address(address);
    const auto at = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address));
    // With a symbol the offset is counted from the symbol, otherwise from the module base. For
    // example, address 0x401234 with a symbol at 0x401000 prints as symbol+0x234.
    if (!where.symbol.empty()) {
        std::fprintf(stderr, "  #%2d  %-20s  %s+0x%llX  (0x%llX)\n", index, where.module.c_str(), where.symbol.c_str(),
                     at - where.symbol_address, at);
    } else {
        std::fprintf(stderr, "  #%2d  %-20s  +0x%llX  (0x%llX)\n", index, where.module.c_str(), at - where.module_base,
                     at);
    }
}

void terminate_handler() {
    std::fputs("\n==== [qzv] std::terminate called ====\n", stderr);
    print_in_flight_exception();

    std::array<void*, max_frames> frames{};
    const std::size_t count = platform::capture_stack(frames);
    for (std::size_t i = 0; i < count; ++i) {
        print_stack_frame(static_cast<int>(i), frames[i]);
    }
    std::fputs("==== [qzv] end backtrace ====\n", stderr);
    // _Exit runs no destructors or atexit handlers and need not flush streams, so the report is
    // flushed by hand first.
    std::fflush(stderr);
    std::_Exit(2);
}

void unhandled_exception_filter(const platform::FaultReport& report) {
    std::fprintf(stderr, "\n==== [qzv] unhandled exception 0x%08lX at %p ====\n",
                 static_cast<unsigned long>(report.code), report.instruction);
    std::fprintf(stderr, "[qzv]   system fault %s\n", report.native_name);
    if (report.has_access) {
        const auto address = static_cast<unsigned long long>(report.address);
        if (report.code == platform::fault_access_violation) {
            std::fprintf(stderr, "[qzv]   access %s address 0x%llX\n", access_name(report.access), address);
        } else {
            std::fprintf(stderr, "[qzv]   address 0x%llX\n", address);
        }
        // Prints nothing extra when the address lies outside the guest reservation or no base has
        // been set yet.
        if (const auto guest = guest_address_of(report.address)) {
            std::fprintf(stderr, "[qzv]   in guest memory: vram 0x%08X\n", static_cast<unsigned>(*guest));
        }
    }
    int index = 0;
    for (void* frame : report.frames) {
        // The list ends at the first null entry, or after max_frames lines if there is none.
        if (frame == nullptr || index == static_cast<int>(max_frames)) {
            break;
        }
        print_stack_frame(index++, frame);
    }
    std::fputs("==== [qzv] end backtrace ====\n", stderr);
    std::fflush(stderr);
}

void install_crash_reporters() {
    std::set_terminate(terminate_handler);
    platform::install_fault_reporter(unhandled_exception_filter);
}

} // namespace zarn_host
