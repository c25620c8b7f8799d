#pragma once

// The runtime's guest thread record, the fields the game's own queue code uses.
// A thread queue is a guest word holding the first thread; threads chain
// through their next word and every queue ends in a sentinel of priority -1.

#include <cstdint>

namespace game::guest_thread {

inline constexpr std::uint32_t next = 0x00;     // u32
inline constexpr std::uint32_t priority = 0x04; // s32
inline constexpr std::uint32_t queue = 0x08;    // u32: the queue head word it sits in
inline constexpr std::uint32_t state = 0x10;    // u16

inline constexpr std::int32_t sentinel_priority = -1;
inline constexpr std::uint16_t state_runnable = 2;

} // namespace game::guest_thread
