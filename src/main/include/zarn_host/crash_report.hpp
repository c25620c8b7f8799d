#pragma once

#include "platform/crash.hpp"

namespace zarn_host {

// Installs terminate_handler and unhandled_exception_filter for the whole process.
void install_crash_reporters();

// Reports the exception in flight (if any) with a stack trace and ends the process with status 2.
[[noreturn]] void terminate_handler();

// Reports a fault with the faulting thread's stack; the process ends after it.
void unhandled_exception_filter(const platform::FaultReport& report);

// One stack-trace line: index, module, then symbol and displacement or the module offset.
void print_stack_frame(int index, const void* address);

} // namespace zarn_host
