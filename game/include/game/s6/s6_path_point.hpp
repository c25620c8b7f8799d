#pragma once

// A 20-byte point of an S6 cast path (overlay data); a path is an array of
// them that ends with a point of duration 0.

#include <cstdint>

namespace game::s6_path_point {

inline constexpr std::uint32_t size = 20;

inline constexpr std::uint32_t character = 0;   // u16
inline constexpr std::uint32_t start_frame = 2; // u16
inline constexpr std::uint32_t request = 4;     // s16: animation request
inline constexpr std::uint32_t duration = 6;    // s16: 0 stay, negative until the animation ends
inline constexpr std::uint32_t position = 8;    // s16 x 3
inline constexpr std::uint32_t facing = 14;     // s16
inline constexpr std::uint32_t flags = 16;      // u16
inline constexpr std::uint32_t variant = 18;    // u16

// Flags.
inline constexpr std::uint16_t motion_mask = 0x7;
inline constexpr std::uint16_t motion_interpolate = 4;
inline constexpr std::uint16_t variant_bits = 0x70;
inline constexpr std::uint16_t draw_plain = 0x1000;  // drawing parameter 0 on arrival
inline constexpr std::uint16_t draw_lifted = 0x2000; // drawing parameter 2 on arrival
inline constexpr std::uint16_t jump_to_point = 0x4000;
inline constexpr std::uint16_t keep_root = 0x8000; // leaving it skips the root pickup

} // namespace game::s6_path_point
