#pragma once

// Guest globals of mode overlay A's character-code to glyph-image mapping.

#include <cstdint>

namespace game::glyphs {

// Codes 0x1A7 to 0x308 have resident glyphs: u32 image addresses at table + 4 x code.
inline constexpr std::uint32_t resident_table = 0x800FF4ECu;
inline constexpr std::uint32_t first_resident_code = 0x1A7;
inline constexpr std::uint32_t resident_code_count = 0x162;

// Four game::font_range records (overlay data), tested in order.
inline constexpr std::uint32_t font_ranges = 0x801003C8u;
inline constexpr std::uint32_t font_range_count = 4;

// The glyph of a code no range has, or whose font file is not loaded yet.
inline constexpr std::uint32_t fallback_glyph = 0x80100110u;

} // namespace game::glyphs
