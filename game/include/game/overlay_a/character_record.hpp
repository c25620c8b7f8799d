#pragma once

// The 188-byte record the game keeps per selectable character (regular block on
// the game heap, custom block for the edited characters).

#include <cstdint>

namespace game::character_record {

inline constexpr std::uint32_t size = 188;

inline constexpr std::uint32_t height = 0x00;      // s16, 0..35 steps; shown as 60 + steps
inline constexpr std::uint32_t weight = 0x02;      // s16; shown as 100 + value
inline constexpr std::uint32_t byte_4 = 0x04;      // u8, 0 when loaded
inline constexpr std::uint32_t byte_5 = 0x05;      // u8, 0 when loaded
inline constexpr std::uint32_t style = 0x06;       // u8, picks an entry of mode overlay A's style table
inline constexpr std::uint32_t style_extra = 0x07; // u8; with style, compared as one 16-bit value
inline constexpr std::uint32_t attributes = 0x08;  // u32
inline constexpr std::uint32_t item_area = 0x0C;   // 154 bytes: 169 packed item fields
inline constexpr std::uint32_t item_area_size = 154;
inline constexpr std::uint32_t item_field_count = 169;
inline constexpr std::uint32_t profile_area = 0xA6; // 19 bytes: 50 packed profile fields
inline constexpr std::uint32_t profile_area_size = 19;
inline constexpr std::uint32_t profile_field_count = 50;

} // namespace game::character_record
