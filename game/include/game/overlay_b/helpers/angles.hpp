#pragma once

// The overlay's angles: 4096 units per turn, 0 along +z and growing toward
// +x; the two unit conversions scale by doubles of the overlay's data.

#include <cstdint>

namespace game::angles {

inline constexpr std::int32_t half_turn = 2048;
inline constexpr std::int32_t full_turn = 4096;
inline constexpr std::int32_t quarter_turn = 1024;

// Eighths and quarters are centred on multiples of their width; the offsets
// keep every angle from one turn below zero up positive before the division.
inline constexpr std::int32_t eighth_width = 512;
inline constexpr std::int32_t eighth_offset = 4352; // 8.5 eighths
inline constexpr std::int32_t quarter_width = 1024;
inline constexpr std::int32_t quarter_offset = 4608; // 4.5 quarters

// f64 of the overlay's data.
inline constexpr std::uint32_t angle_to_float_scale = 0x80153330u;
inline constexpr std::uint32_t float_to_angle_scale = 0x80153338u;

} // namespace game::angles
