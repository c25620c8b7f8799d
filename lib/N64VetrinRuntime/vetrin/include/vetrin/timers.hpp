#pragma once

// The timer thread: fires guest timers by posting their messages.

#include <cstdint>

namespace vetrin {

// Fields of the guest timer record (offsets). The two 64-bit fields are host
// 64-bit words at the field's address (the word at field + 4 is the upper half).
namespace guest_timer {
inline constexpr std::uint32_t interval = 0x08; // count ticks; 0 for a one-shot timer
inline constexpr std::uint32_t expiry = 0x10;   // count ticks since start
inline constexpr std::uint32_t queue = 0x18;    // u32
inline constexpr std::uint32_t message = 0x1C;  // u32
} // namespace guest_timer

std::uint64_t read_timer_field(const std::uint8_t* rdram, std::uint32_t address);
void write_timer_field(std::uint8_t* rdram, std::uint32_t address, std::uint64_t value);

// Starts the timer thread ("Timer Thread"). It blocks while no timer is active.
void start_timer_thread(std::uint8_t* rdram);
// Stops and joins it; its active timers are forgotten.
void stop_timer_thread();

// Hands a timer record to the timer thread, or takes it away again.
void add_timer(std::uint32_t timer);
void remove_timer(std::uint32_t timer);

} // namespace vetrin
