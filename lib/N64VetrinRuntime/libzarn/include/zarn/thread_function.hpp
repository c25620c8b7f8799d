#pragma once

#include <cstdint>

namespace zarn {

// Runs a guest thread's code on the calling host thread: a fresh context with
// sp and a0 set, the current game's thread-start hook, then the entry function.
void run_thread_function(std::uint8_t* rdram, std::uint32_t entry, std::uint32_t stack_pointer, std::uint32_t arg);

} // namespace zarn
