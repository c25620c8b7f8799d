#pragma once

// What overlay A's texture loads write alike: the command words that put
// texels and palettes into texture memory, and the block and tile loads.

#include "game/display_list_writer.hpp"
#include "zarn/guest.hpp"

namespace game::overlay_a_textures {

using namespace guest;
using namespace game::display_list;
using ListWriter = game::DisplayListWriter;

inline constexpr u32 cmd_texture_image_ci16 = 0xFD500000; // colour-indexed, 16-bit units
inline constexpr u32 cmd_texture_image_ci4 = 0xFD400000;
inline constexpr u32 cmd_texture_image_ci8 = 0xFD480000;
inline constexpr u32 cmd_texture_image_ia8 = 0xFD680000;
inline constexpr u32 cmd_texture_image_rgba16 = 0xFD100000;
inline constexpr u32 cmd_load_tile_ci16 = 0xF5500000;
inline constexpr u32 cmd_tile_ci4 = 0xF5400000;
inline constexpr u32 cmd_tile_ci8 = 0xF5480000;
inline constexpr u32 cmd_tile_ia4 = 0xF5600000;
inline constexpr u32 cmd_tile_ia8 = 0xF5680000;
inline constexpr u32 cmd_tile_rgba16 = 0xF5100000;
inline constexpr u32 cmd_load_block = 0xF3000000;
inline constexpr u32 cmd_load_tile = 0xF4000000;

inline constexpr u32 load_tile = 0x07000000;         // tile 7 in a command's second word
inline constexpr u32 clamped_load_tile = 0x07080200; // tile 7, clamped in s and t
inline constexpr u32 clamped_render_tile = 0x00080200;

inline constexpr u32 most_block_words = 2048;
inline constexpr u32 dxt_one_word_rows = 0x800;
inline constexpr u32 palette_load_bytes = 48;

// A block load into tile 7 and render tile 0 of W x H indices.
struct BlockLoad {
    bool eight_bit;
    u32 width;
    u32 height;
    u32 texels;
    u32 palette;
    u32 modes; // clamp, mirror and mask bits both set-tile commands carry
    // Load size and tile size kept to their fields, as the mesh texture loads keep them.
    bool fields_masked = false;
};

// The 16-bit words a block of W x H indices takes, at most 2048.
GUEST_INLINE u32 block_words(bool eight_bit, u32 width, u32 height) {
    const u32 texels = mul_u32(width, height);
    const u32 words = eight_bit ? srl(texels + 1, 1) : srl(texels + 3, 2);
    return words > most_block_words ? most_block_words : words;
}

// A render tile's row size in 64-bit words, kept to its 9 bits.
GUEST_INLINE u32 tile_line(bool eight_bit, u32 width) {
    const u32 row_bytes = eight_bit ? width : srl(width, 1);
    return srl(row_bytes + 7, 3) & 0x1FFu;
}

GUEST_INLINE u32 render_tile_word(bool eight_bit, u32 width) {
    return (eight_bit ? cmd_tile_ci8 : cmd_tile_ci4) | tile_line(eight_bit, width) << 9;
}

// The palette, then the indices as one block into tile 7, then render tile 0 and its size.
void put_block_load(ListWriter& list, const BlockLoad& load);

// The 4-bit texels of a 64 x 64 backdrop picture at once into render tile 0
// (its palette loaded before).
void put_whole_backdrop_picture(ListWriter& list, u32 texels);

// A rectangle of an image by a load into tile 7, then render tile 0 over it.
struct TileLoad {
    u32 image_w0;       // set texture image: format, size and width
    u32 load_tile_w0;   // set tile 7: format, size and line
    u32 render_tile_w0; // set tile 0
    u32 load_s_shift;   // 14, or 13 where two 4-bit texels load as one byte
    s32 uls, ult, lrs, lrt;
};

// The seven commands of a tile load (56 bytes).
void put_tile_load(ListWriter& list, u32 image, const TileLoad& load);

} // namespace game::overlay_a_textures
