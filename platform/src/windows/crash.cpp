#include "platform/crash.hpp"

#include "stack_walk.hpp"
#include "text.hpp"

#include <windows.h>

#include <dbghelp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

std::atomic<FaultReporter> active_reporter{nullptr};
std::atomic<bool> reporting{false};

// Room the system keeps on each thread's stack for the filter after a stack overflow: a
// report walks the stack, looks up symbols and formats text.
constexpr ULONG fault_stack_guarantee = 64 * 1024;
constexpr SIZE_T report_stack_size = 256 * 1024;

const char* exception_name(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "EXCEPTION_ACCESS_VIOLATION";
    case EXCEPTION_IN_PAGE_ERROR: return "EXCEPTION_IN_PAGE_ERROR";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case EXCEPTION_PRIV_INSTRUCTION: return "EXCEPTION_PRIV_INSTRUCTION";
    case EXCEPTION_FLT_INVALID_OPERATION: return "EXCEPTION_FLT_INVALID_OPERATION";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case EXCEPTION_INT_OVERFLOW: return "EXCEPTION_INT_OVERFLOW";
    case EXCEPTION_STACK_OVERFLOW: return "EXCEPTION_STACK_OVERFLOW";
    case EXCEPTION_BREAKPOINT: return "EXCEPTION_BREAKPOINT";
    default: return "exception";
    }
}

AccessKind access_kind(ULONG_PTR kind) {
    switch (kind) {
    case 0: return AccessKind::read;
    case 1: return AccessKind::write;
    case 8: return AccessKind::execute;
    default: return AccessKind::unknown;
    }
}

void report_fault(const EXCEPTION_POINTERS& exception) {
    const EXCEPTION_RECORD& record = *exception.ExceptionRecord;
    FaultReport report;
    report.code = record.ExceptionCode;
    report.native_name = exception_name(record.ExceptionCode);
    report.instruction = record.ExceptionAddress;
    if ((record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION || record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
        record.NumberParameters >= 2) {
        report.has_access = true;
        report.access = access_kind(record.ExceptionInformation[0]);
        report.address = record.ExceptionInformation[1];
    }
    std::array<void*, 64> buffer{};
    std::span<void* const> frames(buffer.data(), windows::walk_stack(*exception.ContextRecord, buffer));
    if (record.ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        // The stack probe that touched the last page says nothing of who used the stack up.
        while (frames.size() > 1 && !windows::has_unwind_data(reinterpret_cast<DWORD64>(frames[0]))) {
            frames = frames.subspan(1);
        }
    }
    report.frames = frames;
    if (FaultReporter reporter = active_reporter.load()) {
        reporter(report);
    }
}

// A second thread faulting during a report waits for the first to end the process.
void wait_if_reporting() {
    if (reporting.exchange(true)) {
        for (;;) {
            Sleep(INFINITE);
        }
    }
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception) {
    // Reported already, while the stack had room for the dispatch.
    if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    wait_if_reporting();
    report_fault(*exception);
    // On to the system, which ends the process as for any unhandled fault.
    return EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI report_on_fresh_stack(void* exception) {
    report_fault(*static_cast<const EXCEPTION_POINTERS*>(exception));
    return 0;
}

// A thread whose stack overflowed has too little left to walk and format a report, and may
// not get as far as the unhandled-exception filter: a thread of its own makes the report
// while the overflowed one waits.
LONG WINAPI on_stack_overflow(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    wait_if_reporting();
    HANDLE reporter = CreateThread(nullptr, report_stack_size, report_on_fresh_stack, exception,
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (reporter != nullptr) {
        WaitForSingleObject(reporter, INFINITE);
    }
    // Ends as the system ends a process whose stack overflowed; continuing could run out of
    // stack inside the dispatch and end the process with no status at all.
    TerminateProcess(GetCurrentProcess(), EXCEPTION_STACK_OVERFLOW);
    return EXCEPTION_CONTINUE_SEARCH;
}

// The exported name nearest below the address inside its module, as the dynamic loader
// names code elsewhere.
bool exported_symbol(HMODULE module, std::uintptr_t address, CodeLocation& location) {
    const auto* base = reinterpret_cast<const std::uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0 || directory.Size == 0) {
        return false;
    }
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    const std::uintptr_t offset = address - reinterpret_cast<std::uintptr_t>(base);
    const char* best_name = nullptr;
    DWORD best = 0;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        const DWORD rva = functions[ordinals[i]];
        const bool forwarded = rva >= directory.VirtualAddress && rva < directory.VirtualAddress + directory.Size;
        if (!forwarded && rva <= offset && rva >= best) {
            best = rva;
            best_name = reinterpret_cast<const char*>(base + names[i]);
        }
    }
    if (best_name == nullptr) {
        return false;
    }
    location.symbol = demangle(best_name);
    location.symbol_address = reinterpret_cast<std::uintptr_t>(base) + best;
    return true;
}

// The debug-information lookup, for modules that export nothing.
bool debug_symbol(std::uintptr_t address, CodeLocation& location) {
    static std::mutex mutex;
    static bool ready = false;
    std::lock_guard lock(mutex);
    HANDLE process = GetCurrentProcess();
    if (!ready) {
        SymSetOptions(SYMOPT_DEFERRED_LOADS | SYMOPT_FAIL_CRITICAL_ERRORS);
        ready = SymInitialize(process, nullptr, TRUE) != 0;
        if (!ready) {
            return false;
        }
    }
    alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + MAX_SYM_NAME] = {};
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(storage);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
    symbol->MaxNameLen = MAX_SYM_NAME;
    DWORD64 displacement = 0;
    if (!SymFromAddr(process, address, &displacement, symbol)) {
        return false;
    }
    location.symbol = demangle(symbol->Name);
    location.symbol_address = static_cast<std::uintptr_t>(symbol->Address);
    return true;
}

} // namespace

CodeLocation describe_code_address(const void* address) {
    CodeLocation location;
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
        return location;
    }
    std::array<wchar_t, MAX_PATH> path{};
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length != 0) {
        location.module =
            detail::to_utf8(std::filesystem::path(std::wstring(path.data(), length)).filename().wstring());
    }
    location.module_base = reinterpret_cast<std::uintptr_t>(module);
    const auto target = reinterpret_cast<std::uintptr_t>(address);
    if (!exported_symbol(module, target, location)) {
        debug_symbol(target, location);
    }
    return location;
}

std::size_t capture_stack(std::span<void*> frames) {
    // One more than asked for: the walk starts here, the caller wants its own frame first.
    std::array<void*, 257> walked{};
    CONTEXT context{};
    RtlCaptureContext(&context);
    const std::size_t wanted = std::min(frames.size() + 1, walked.size());
    const std::size_t count = windows::walk_stack(context, std::span<void*>(walked.data(), wanted));
    if (count <= 1) {
        return 0;
    }
    std::copy_n(walked.begin() + 1, count - 1, frames.begin());
    return count - 1;
}

std::uintptr_t program_base() {
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
}

void prepare_thread_for_fault_reports() {
    ULONG guarantee = fault_stack_guarantee;
    SetThreadStackGuarantee(&guarantee);
}

void install_fault_reporter(FaultReporter reporter) {
    prepare_thread_for_fault_reports();
    active_reporter.store(reporter);
    static std::once_flag once;
    std::call_once(once, [] { AddVectoredExceptionHandler(0, on_stack_overflow); });
    SetUnhandledExceptionFilter(on_unhandled_exception);
}

} // namespace platform
