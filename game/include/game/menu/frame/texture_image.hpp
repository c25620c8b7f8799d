#pragma once

// An image the image cache hands out for a name or a glyph: its 4-bit texels,
// the texture's row width and height and the columns actually drawn.

#include <cstdint>

namespace game::texture_image {

inline constexpr std::uint32_t texels = 0x04;      // u32: cached texel data
inline constexpr std::uint32_t row_width = 0x0C;   // s16: texels per texture row
inline constexpr std::uint32_t height = 0x0E;      // s16: rows
inline constexpr std::uint32_t drawn_width = 0x10; // s16: texel columns shown
inline constexpr std::uint32_t flags = 0x12;       // u16, below

inline constexpr std::uint16_t flag_other_diagonal = 0x0002; // quads split from top-right to bottom-left

} // namespace game::texture_image
