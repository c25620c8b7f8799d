#pragma once

// The command accessory driver's handle of one channel.

#include <cstdint>

namespace game::accessory_handle {

inline constexpr std::uint32_t size = 0x10;

inline constexpr std::uint32_t queue = 0x00;   // u32: serial completion queue
inline constexpr std::uint32_t channel = 0x04; // s32
inline constexpr std::uint32_t mode = 0x08;    // s32
inline constexpr std::uint32_t answer = 0x0C;  // u8: low three bits of the last answer's first byte

} // namespace game::accessory_handle
