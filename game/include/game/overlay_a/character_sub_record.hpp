#pragma once

// One of a character's four 66-byte colour variants: its two name texts and its
// packed colour choices.

#include <cstdint>

namespace game::character_sub_record {

inline constexpr std::uint32_t size = 66;
inline constexpr std::uint32_t per_character = 4;

inline constexpr std::uint32_t name = 0x00; // 29 bytes, zero at +28
inline constexpr std::uint32_t name_size = 29;
inline constexpr std::uint32_t short_name = 0x1D; // 15 bytes, zero at +43
inline constexpr std::uint32_t short_name_size = 15;
inline constexpr std::uint32_t look = 0x2C;    // u8, byte 35 of the sub-definition
inline constexpr std::uint32_t colours = 0x2D; // 21 bytes of packed colour choices
inline constexpr std::uint32_t colours_size = 21;

// The expanded form handed to mode overlay A for packing: 19 triples.
inline constexpr std::uint32_t image_size = 57;

} // namespace game::character_sub_record
