#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Where a code address lies, for stack-trace lines.
struct CodeLocation {
    std::string module = "?"; // file name of the module, "?" outside every module
    std::uintptr_t module_base = 0;
    std::string symbol; // readable name; empty when unknown
    std::uintptr_t symbol_address = 0;
};

CodeLocation describe_code_address(const void* address);

// The readable form of a compiler-decorated type or symbol name; the name itself when it is not decorated.
std::string demangle(const char* name);

// Return addresses of the calling thread's stack, innermost first, starting in the caller. Returns the count.
std::size_t capture_stack(std::span<void*> frames);

// Load address of the program's own executable.
std::uintptr_t program_base();

enum class AccessKind { unknown, read, write, execute };

// Exception codes of fault reports; the same numbers on every system.
inline constexpr std::uint32_t fault_access_violation = 0xC0000005u;
inline constexpr std::uint32_t fault_in_page_error = 0xC0000006u;
inline constexpr std::uint32_t fault_illegal_instruction = 0xC000001Du;
inline constexpr std::uint32_t fault_float_invalid = 0xC0000090u;
inline constexpr std::uint32_t fault_integer_divide_by_zero = 0xC0000094u;
inline constexpr std::uint32_t fault_integer_overflow = 0xC0000095u;

struct FaultReport {
    std::uint32_t code = 0;
    const char* native_name = ""; // the system's own name of the fault
    const void* instruction = nullptr;
    bool has_access = false; // access and address below are known
    AccessKind access = AccessKind::unknown;
    std::uintptr_t address = 0;
    std::span<void* const> frames; // the faulting thread's stack, from the faulting instruction
};

using FaultReporter = void (*)(const FaultReport& report);

// Calls the reporter on the thread that faults; when it returns, the process ends the way the
// system ends a process with an unhandled fault.
void install_fault_reporter(FaultReporter reporter);

// Lets reports run on the calling thread even after its own stack overflowed. The installing
// thread gets this from install_fault_reporter; every thread started through
// platform::start_thread (threads.hpp) gets it as it starts.
void prepare_thread_for_fault_reports();

} // namespace platform
