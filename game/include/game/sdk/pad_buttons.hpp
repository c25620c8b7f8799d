#pragma once

// The buttons of a controller as the SDK's controller read reports them: one
// bit a button in the 16-bit button word. Every section names a button by
// these; a mask of several buttons is written from them
// (game/tools/check_pad_bits.py fails on a button's bit defined elsewhere).

#include <cstdint>

namespace game {

inline constexpr std::uint16_t pad_a = 0x8000;
inline constexpr std::uint16_t pad_b = 0x4000;
inline constexpr std::uint16_t pad_z = 0x2000;
inline constexpr std::uint16_t pad_start = 0x1000;
inline constexpr std::uint16_t pad_up = 0x0800;
inline constexpr std::uint16_t pad_down = 0x0400;
inline constexpr std::uint16_t pad_left = 0x0200;
inline constexpr std::uint16_t pad_right = 0x0100;
inline constexpr std::uint16_t pad_l = 0x0020;
inline constexpr std::uint16_t pad_r = 0x0010;
inline constexpr std::uint16_t pad_c_up = 0x0008;
inline constexpr std::uint16_t pad_c_down = 0x0004;
inline constexpr std::uint16_t pad_c_left = 0x0002;
inline constexpr std::uint16_t pad_c_right = 0x0001;

// The four directions of the D-pad together.
inline constexpr std::uint16_t pad_d_pad = pad_up | pad_down | pad_left | pad_right;

} // namespace game
