#include "platform/crash.hpp"

#include "signal_frames.hpp"

#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

std::atomic<FaultReporter> active_reporter{nullptr};
std::atomic<bool> reporting{false};

// A report walks the stack, looks up symbols and formats text: far more than the minimum
// signal stack.
constexpr std::size_t fault_stack_size = 256 * 1024;

struct FaultStack {
    void* memory = nullptr;

    FaultStack() {
        void* block = mmap(nullptr, fault_stack_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            return;
        }
        stack_t stack{};
        stack.ss_sp = block;
        stack.ss_size = fault_stack_size;
        if (sigaltstack(&stack, nullptr) != 0) {
            munmap(block, fault_stack_size);
            return;
        }
        memory = block;
    }

    ~FaultStack() {
        if (memory == nullptr) {
            return;
        }
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, fault_stack_size);
    }

    FaultStack(const FaultStack&) = delete;
    FaultStack& operator=(const FaultStack&) = delete;
};

thread_local std::unique_ptr<FaultStack> thread_fault_stack;

const char* signal_name(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    default: return "signal";
    }
}

std::uint32_t fault_code(int signal, int si_code) {
    switch (signal) {
    case SIGSEGV: return fault_access_violation;
    case SIGBUS: return fault_in_page_error;
    case SIGILL: return fault_illegal_instruction;
    case SIGFPE:
        if (si_code == FPE_INTDIV) {
            return fault_integer_divide_by_zero;
        }
        if (si_code == FPE_INTOVF) {
            return fault_integer_overflow;
        }
        return fault_float_invalid;
    default: return 0;
    }
}

AccessKind access_kind(const void* context) {
#if defined(__x86_64__)
    // The page-fault error code: bit 1 set for a write, bit 4 for an instruction fetch.
    const auto error = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_ERR];
    if (error & 0x10) {
        return AccessKind::execute;
    }
    return (error & 0x2) ? AccessKind::write : AccessKind::read;
#else
    (void)context;
    return AccessKind::unknown;
#endif
}

void on_fault(int signal, siginfo_t* info, void* context) {
    // A second thread faulting during a report waits for the first to end the process.
    if (reporting.exchange(true)) {
        for (;;) {
            pause();
        }
    }

    FaultReport report;
    report.code = fault_code(signal, info->si_code);
    report.native_name = signal_name(signal);
    report.instruction = posix::interrupted_instruction(context);
    if (signal == SIGSEGV || signal == SIGBUS) {
        report.has_access = true;
        report.access = signal == SIGSEGV ? access_kind(context) : AccessKind::unknown;
        report.address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    }
    std::array<void*, 64> buffer{};
    report.frames = posix::frames_from_signal(buffer, report.instruction);

    if (FaultReporter reporter = active_reporter.load()) {
        reporter(report);
    }

    // End as an unhandled fault ends a process: the default action, once this handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    if (info->si_code <= 0) {
        // Sent, not caused by an instruction: returning would not fault again.
        raise(signal);
    }
}

} // namespace

CodeLocation describe_code_address(const void* address) {
    CodeLocation location;
    Dl_info info{};
    if (dladdr(address, &info) == 0) {
        return location;
    }
    if (info.dli_fname != nullptr && info.dli_fname[0] != '\0') {
        const char* slash = std::strrchr(info.dli_fname, '/');
        location.module = slash != nullptr ? slash + 1 : info.dli_fname;
    }
    location.module_base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (info.dli_sname != nullptr) {
        location.symbol = demangle(info.dli_sname);
        location.symbol_address = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    }
    return location;
}

std::size_t capture_stack(std::span<void*> frames) {
    // One more than asked for: the walk starts here, the caller wants its own frame first.
    std::array<void*, 257> walked{};
    const std::size_t wanted = std::min(frames.size() + 1, walked.size());
    const int count = backtrace(walked.data(), static_cast<int>(wanted));
    if (count <= 1) {
        return 0;
    }
    const std::size_t kept = static_cast<std::size_t>(count) - 1;
    std::copy_n(walked.begin() + 1, kept, frames.begin());
    return kept;
}

std::uintptr_t program_base() {
    // The program's own headers lie inside its first mapping.
    static const std::uintptr_t base = [] {
        Dl_info info{};
        const auto* headers = reinterpret_cast<const void*>(getauxval(AT_PHDR));
        if (headers != nullptr && dladdr(headers, &info) != 0) {
            return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        }
        return std::uintptr_t{0};
    }();
    return base;
}

void prepare_thread_for_fault_reports() {
    if (!thread_fault_stack) {
        thread_fault_stack = std::make_unique<FaultStack>();
    }
}

void install_fault_reporter(FaultReporter reporter) {
    // The first walk loads the unwinder; do that now rather than inside a fault.
    std::array<void*, 4> warm_up{};
    backtrace(warm_up.data(), static_cast<int>(warm_up.size()));

    prepare_thread_for_fault_reports();
    active_reporter.store(reporter);
    for (int signal : fault_signals) {
        struct sigaction action {};
        action.sa_sigaction = on_fault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

} // namespace platform
