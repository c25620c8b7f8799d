#pragma once

// One of S6's four cast slots (28 bytes): the character of a step that drives
// the overlay's model slot of the same index, directly or along a path.

#include <cstdint>

namespace game::s6_cast_slot {

inline constexpr std::uint32_t size = 28;
inline constexpr std::uint32_t count = 4;

inline constexpr std::uint32_t cast_word = 0; // u32: 0 empty; bit 31 clear a character, set a path address
inline constexpr std::uint32_t position = 4;  // f32 x 3
inline constexpr std::uint32_t facing = 16;   // s32, 12-bit angle
inline constexpr std::uint32_t point = 20;    // s16: current path point, -1 not on the path yet
inline constexpr std::uint32_t time = 22;     // s16: frames on the current point
inline constexpr std::uint32_t frame = 24;    // u16: animation frame on the path

// A character cast word.
inline constexpr std::uint32_t path_bit = 0x80000000u;
inline constexpr std::uint32_t character_mask = 0xFFF;
inline constexpr std::uint32_t variant_shift = 12;
inline constexpr std::uint32_t variant_mask = 0xF;

} // namespace game::s6_cast_slot
