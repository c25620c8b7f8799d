#pragma once

// The runtime's guest message queue record, the fields the game's code touches directly.

#include <cstdint>

namespace game::guest_message_queue {

inline constexpr std::uint32_t size = 0x18;

inline constexpr std::uint32_t receivers = 0x00;     // u32: first waiting receiver's thread
inline constexpr std::uint32_t valid_count = 0x08;   // s32
inline constexpr std::uint32_t first = 0x0C;         // s32: index of the oldest message
inline constexpr std::uint32_t message_count = 0x10; // s32: slots
inline constexpr std::uint32_t buffer = 0x14;        // u32: the slots

} // namespace game::guest_message_queue
