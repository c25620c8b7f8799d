#pragma once

// What only tests reach of the events: the completion counters, the tick's
// deadline rule, one retrace on demand and the return to the start.

#include "vetrin/events.hpp"

namespace vetrin {

std::uint32_t sp_done_count();
std::uint32_t dp_done_count();

// When the tick after vi_counter retraces is due: on its 1/60 s boundary from
// the runtime's start, or now when that has passed or lies 2 s or more ahead.
std::int64_t vi_deadline_ns(std::uint64_t vi_counter, std::int64_t start_ns, std::int64_t now_ns);

// One retrace at the clock's now, after the thread's sleep.
void vi_retrace();

// Retraces since the start, as the last tick counted them.
std::uint64_t vi_counter();
// The registers the last tick computed (the next screen update carries them).
ViRegisters vi_thread_registers();

// Returns bindings, VI states, counters and registers to their start. Only
// while no VI, SP task or gfx thread runs.
void reset_events();

} // namespace vetrin
