#pragma once

// A timer as the game's own timer list keeps it. The two counts are doublewords,
// upper word first.

#include <cstdint>

namespace game::guest_timer {

inline constexpr std::uint32_t size = 0x20;

inline constexpr std::uint32_t next = 0x00;     // u32
inline constexpr std::uint32_t prev = 0x04;     // u32
inline constexpr std::uint32_t interval = 0x08; // u64 CPU counts, 0 for a one-shot timer
inline constexpr std::uint32_t value = 0x10;    // u64 counts left after the timers before it
inline constexpr std::uint32_t queue = 0x18;    // u32 message queue, 0 for none
inline constexpr std::uint32_t message = 0x1C;  // u32

} // namespace game::guest_timer
