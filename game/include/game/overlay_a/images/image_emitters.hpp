#pragma once

// Guest globals of mode overlay A's image emitters: images cut into pieces that
// fit texture memory, drawn as texture rectangles or textured quads on the
// 480 x 240 screen, and the coordinate table of the menus' paired offsets.

#include <cstdint>

namespace game::image_emitters {

// Overlay A's fixed list that provides vertices 0 to 3 for the textured quads.
inline constexpr std::uint32_t quad_setup_list = 0x801001D8u;

// f64 overlay data: the vertical scale of the rectangle emitter, and the two
// angle scales of the wave emitter (top and bottom edge of a strip).
inline constexpr std::uint32_t rectangle_scale = 0x80108780u;
inline constexpr std::uint32_t wave_top_scale = 0x80108788u;
inline constexpr std::uint32_t wave_bottom_scale = 0x80108790u;

// 16 s32 values (overlay data), indexed modulo 16.
inline constexpr std::uint32_t coordinate_table = 0x801003E8u;
inline constexpr std::uint32_t coordinate_count = 16;

// Pieces of an image: 64 columns by 48 rows, or 24 rows for 8-bit texels; the
// wave emitter's strips are 240 columns by 4 rows.
inline constexpr std::int32_t piece_columns = 64;
inline constexpr std::int32_t piece_rows = 48;
inline constexpr std::int32_t piece_rows_8_bit = 24;
inline constexpr std::int32_t strip_columns = 240;
inline constexpr std::int32_t strip_rows = 4;

} // namespace game::image_emitters
