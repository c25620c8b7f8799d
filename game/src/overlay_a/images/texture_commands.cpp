// The block and tile loads overlay A's texture loaders share.
#include "texture_commands.hpp"

#include "../../kernel/textures/mesh_lists.hpp"

namespace game::overlay_a_textures {

namespace {

// s and t of a corner in 10.2 fixed point, each kept to its 12 bits.
GUEST_INLINE u32 corner(s32 s, s32 t, u32 s_shift) {
    // Shift 14 puts four times s into the field at bit 12, so s 10 becomes 40; shift 13 puts twice
    // s there, giving 20. The masks stop a negative or large coordinate from spilling into the
    // tile or command bits.
    return (sll(static_cast<u32>(s), s_shift) & 0xFFF000u) | (sll(static_cast<u32>(t), 2) & 0xFFFu);
}

constexpr u32 whole_picture_block = 0x073FF200u; // 1024 words, a row each 0x200
constexpr u32 render_tile_64_ci4 = 0xF5400800u;
constexpr u32 tile_size_64 = 0x000FC0FCu;

} // namespace

void put_block_load(ListWriter& list, const BlockLoad& load) {
    game::mesh_lists::put_palette_load(list, load.palette, load.eight_bit);
    list.put(cmd_texture_image_ci16, physical(load.texels));
    list.put(cmd_load_tile_ci16, load_tile | load.modes);
    list.put(cmd_load_sync, 0);
    // The load steps to the next row once per row of 64-bit words.
    const u32 row_words = load.eight_bit ? quot_u32(load.width, 8) : quot_u32(load.width, 16);
    // The step is 2048 divided by the words in a row, rounded up: a 64-wide 4-bit row has 4 words
    // and gives 0x200. A row too narrow to fill one word has row_words 0 and takes the constant,
    // which avoids a division by zero.
    const u32 dxt = row_words < 1 ? dxt_one_word_rows : quot_u32(row_words + 2047, row_words) & 0xFFFu;
    // The field holds the index of the last word, hence the minus one: 64 x 64 4-bit indices take
    // 1024 words and give 0x3FF.
    u32 words = (block_words(load.eight_bit, load.width, load.height) - 1) << 12;
    u32 size = ((load.width - 1) * 4) << 12 | (load.height - 1) * 4;
    if (load.fields_masked) {
        words &= 0xFFF000u;
        size = (((load.width - 1) * 4) << 12 & 0xFFC000u) | ((load.height - 1) * 4 & 0xFFCu);
    }
    list.put(cmd_load_block, load_tile | words | dxt);
    list.put(cmd_pipe_sync, 0);
    list.put(render_tile_word(load.eight_bit, load.width), load.modes);
    list.put(cmd_tile_size, size);
}

void put_whole_backdrop_picture(ListWriter& list, u32 texels) {
    list.put(cmd_texture_image_ci16, physical(texels));
    list.put(cmd_load_tile_ci16, load_tile);
    list.put(cmd_load_sync, 0);
    list.put(cmd_load_block, whole_picture_block);
    list.put(cmd_pipe_sync, 0);
    list.put(render_tile_64_ci4, 0);
    list.put(cmd_tile_size, tile_size_64);
}

void put_tile_load(ListWriter& list, u32 image, const TileLoad& load) {
    list.put(load.image_w0, physical(image));
    list.put(load.load_tile_w0, clamped_load_tile);
    list.put(cmd_load_sync, 0);
    // Only the load uses load_s_shift. The tile size below keeps 14, so render tile 0 still counts
    // s in texels when the load counted pairs of them as bytes.
    list.put(cmd_load_tile | corner(load.uls, load.ult, load.load_s_shift),
             load_tile | corner(load.lrs, load.lrt, load.load_s_shift));
    list.put(cmd_pipe_sync, 0);
    list.put(load.render_tile_w0, clamped_render_tile);
    list.put(cmd_tile_size | corner(load.uls, load.ult, 14), corner(load.lrs, load.lrt, 14));
}

} // namespace game::overlay_a_textures
