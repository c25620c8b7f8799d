#pragma once

#include "zarn/guest_context.hpp"

#include <cstdint>

namespace zarn {

// Runs a guest thread's code on the calling host thread: a fresh context with
// sp and a0 set, the current game's thread-start hook, then the entry function.
void run_thread_function(std::uint8_t* rdram, std::uint32_t entry, std::uint32_t stack_pointer, std::uint32_t arg);

// The current game's thread-start hook, null for none; the game registry keeps
// it that of the current game (zarn::set_current_game).
void set_thread_start_hook(GuestFunction* hook);

} // namespace zarn
