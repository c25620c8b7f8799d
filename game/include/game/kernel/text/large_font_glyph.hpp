#pragma once

// A glyph of the large font: rows 1..21 of 24 pixels, a 0 bit is ink.

#include <cstdint>

namespace game::large_font_glyph {

inline constexpr std::uint32_t size = 66;
inline constexpr std::uint32_t left = 0x00;  // u8 first column
inline constexpr std::uint32_t right = 0x01; // u8 end column (exclusive)
inline constexpr std::uint32_t rows = 0x03;  // 21 x 24-bit big-endian, bit 23 is column 0
inline constexpr std::uint32_t row_bytes = 3;
inline constexpr std::uint32_t first_row = 1;
inline constexpr std::uint32_t last_row = 21;
inline constexpr std::uint32_t line_height = 24;

inline constexpr std::uint32_t monospace_left = 0;
inline constexpr std::uint32_t monospace_right = 23;
inline constexpr std::uint32_t empty_advance = 6;

} // namespace game::large_font_glyph
