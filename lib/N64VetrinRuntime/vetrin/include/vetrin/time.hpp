#pragma once

// The console's time base: the CPU count register and the 64-bit OS time, both
// at 46.875 MHz, derived from a host steady clock started with the process.

#include <cstdint>

namespace vetrin {

inline constexpr std::uint64_t count_ticks_per_second = 46875000u;

// A clock that answers steady-clock nanoseconds.
using ClockFn = std::int64_t (*)();

// The host's steady clock.
std::int64_t steady_clock_ns();

// The clock in force, in nanoseconds and in whole milliseconds.
std::int64_t now_ns();
std::int64_t now_ms();

// The steady clock's reading when the process started, in nanoseconds.
std::int64_t get_start_time();

// Nanoseconds since the start (0 when the clock reads earlier).
std::int64_t time_since_start();

// Count ticks of an elapsed time: whole microseconds, then 46.875 ticks per
// microsecond, truncated at each step.
std::uint64_t ns_to_count(std::int64_t elapsed_ns);
// Elapsed nanoseconds of a count: whole microseconds, truncated.
std::int64_t count_to_ns(std::uint64_t count);

// Count ticks since the start; the count register is its low 32 bits.
std::uint64_t get_count();
// The same ticks as the 64-bit OS time.
std::uint64_t get_time();

// Sleeps until an absolute steady-clock time in nanoseconds, in whole
// milliseconds rounded up; returns at once when it has passed.
void sleep_until(std::int64_t deadline_ns);

// The retrace thread multiplies its 60 Hz rate by this.
int get_retrace_rate_multiplier();

} // namespace vetrin
