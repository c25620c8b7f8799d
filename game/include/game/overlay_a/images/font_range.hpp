#pragma once

// One of overlay A's font ranges: the character codes a font file holds. The
// file starts with a u16 offset per code of the range, from the file's start
// to the code's glyph image.

#include <cstdint>

namespace game::font_range {

inline constexpr std::uint32_t size = 6;

inline constexpr std::uint32_t first_code = 0x0; // u16
inline constexpr std::uint32_t last_code = 0x2;  // u16, inclusive
inline constexpr std::uint32_t file_id = 0x4;    // u16

} // namespace game::font_range
