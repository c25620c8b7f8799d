#pragma once

// One channel's answer to the read command.

#include <cstdint>

namespace game::controller_pad {

inline constexpr std::uint32_t size = 6;

inline constexpr std::uint32_t buttons = 0; // u16
inline constexpr std::uint32_t stick_x = 2; // s8
inline constexpr std::uint32_t stick_y = 3; // s8
inline constexpr std::uint32_t error = 4;   // u8: the channel's error code

} // namespace game::controller_pad
