#pragma once

// A glyph of the small font: 13 rows of 16 pixels, a 0 bit is ink.

#include <cstdint>

namespace game::small_font_glyph {

inline constexpr std::uint32_t size = 28;
inline constexpr std::uint32_t columns = 0x01; // u8: high nibble first column, low nibble end column
inline constexpr std::uint32_t rows = 0x02;    // 13 x u16, bit 15 is column 0
inline constexpr std::uint32_t row_count = 13;
inline constexpr std::uint32_t line_height = 14;

// Every monospace glyph spans these columns.
inline constexpr std::uint32_t monospace_left = 1;
inline constexpr std::uint32_t monospace_right = 14;
inline constexpr std::uint32_t empty_advance = 4; // a glyph whose end lies left of its start

} // namespace game::small_font_glyph
