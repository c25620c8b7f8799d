// The display list that sets a textured mesh's render state, loads its palette
// and texture into texture memory and goes on to its triangles.
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/textures/textures.hpp"
#include "game/scene/scene.hpp"
#include "mesh_lists.hpp"

using namespace guest;
using namespace game::mesh_lists;
namespace record = game::mesh_record;
namespace file = game::texture_file;

namespace {

constexpr u32 render_mode_plain = 0x0F0A7008;
constexpr u32 render_mode_fixed = 0x00504240;
constexpr u32 cmd_combine_tint_w0 = 0xFC15FEA3;
constexpr u32 combine_tint_w1 = 0xF00FF23F;
constexpr u32 cmd_combine_plain_w0 = 0xFC15FE2B;
constexpr u32 combine_plain_w1 = 0xFFFFF3F9;
constexpr u32 cmd_combine_fixed_w0 = 0xFCFFB3FF;
constexpr u32 combine_fixed_w1 = 0xFF64FE7F;
constexpr u32 fixed_primitive = 0x000000D0; // black, alpha 0xD0

constexpr u32 palette_rgba16 = 0x00008000;
constexpr u32 cmd_palette_image = 0xFD100000;
constexpr u32 cmd_palette_tile = 0xF5000100;
constexpr u32 load_tile = 0x07000000;
constexpr u32 cmd_load_palette = 0xF0000000;
constexpr u32 palette_256 = 0x073FC000;
constexpr u32 palette_16 = 0x0703C000;
constexpr u32 cmd_texture_image = 0xFD500000;
constexpr u32 cmd_load_tile_format = 0xF5500000;
constexpr u32 cmd_load_block = 0xF3000000;
constexpr u32 cmd_render_tile_8 = 0xF5480000;
constexpr u32 cmd_render_tile_4 = 0xF5400000;

constexpr u32 max_load_words = 2048;
constexpr u32 line_limit = 2047;

// The mode bits and sizes both set-tile commands carry.
GUEST_INLINE u32 tile_word(const u8* rdram, u32 texture) {
    return (read_u8(rdram, texture + file::t_mode) & 3u) << 18 |
           (read_u8(rdram, texture + file::log2_height) & 15u) << 14 |
           (read_u8(rdram, texture + file::s_mode) & 3u) << 8 | (read_u8(rdram, texture + file::log2_width) & 15u) << 4;
}

} // namespace

namespace game::mesh_lists {

void put_render_state(ListWriter& list, const u8* rdram, const RenderState& state) {
    list.put(cmd_render_mode, state.render_mode);
    if (read_u16(rdram, game::ropes::scene_two_cycle_flag) != 0) {
        list.put(state.tint_w0, state.tint_w1);
        list.put(cmd_cycle_type, two_cycle);
    } else {
        list.put(state.plain_w0, state.plain_w1);
        list.put(cmd_cycle_type, one_cycle);
    }
}

void put_textured_render_state(ListWriter& list, const u8* rdram) {
    put_render_state(list, rdram,
                     {render_mode_plain, cmd_combine_plain_w0, combine_plain_w1, cmd_combine_tint_w0, combine_tint_w1});
}

void put_palette_load(ListWriter& list, u32 palette, bool eight_bit) {
    list.put(cmd_palette_image, physical(palette));
    list.put(cmd_tile_sync, 0);
    list.put(cmd_palette_tile, load_tile);
    list.put(cmd_load_sync, 0);
    list.put(cmd_load_palette, eight_bit ? palette_256 : palette_16);
    list.put(cmd_pipe_sync, 0);
}

void put_texture_loads(ListWriter& list, const u8* rdram, u32 texture, u32 palette, bool eight_bit) {
    const u32 w = texture_width(rdram, texture);
    const u32 h = texture_height(rdram, texture);
    const u32 tile = tile_word(rdram, texture);

    list.put(cmd_texture_lookup, palette_rgba16);
    put_palette_load(list, palette, eight_bit);

    // The texture goes in as one block of 64-bit words; D steps the line counter once per row.
    const u32 texels = mul_u32(w, h);
    u32 words;
    u32 row_words;
    if (eight_bit) {
        words = quot_u32(texels + 1, 2);
        row_words = quot_u32(w, 8);
    } else {
        words = quot_u32(texels + 3, 4);
        row_words = quot_u32(w, 16);
    }
    if (words > max_load_words) {
        words = max_load_words;
    }
    u32 step = row_words > 0 ? quot_u32(line_limit + row_words, row_words) : max_load_words;
    if (eight_bit) {
        step &= 0xFFF;
    }
    list.put(cmd_texture_image, physical(texture + file::texels));
    list.put(cmd_load_tile_format, load_tile | tile);
    list.put(cmd_load_sync, 0);
    list.put(cmd_load_block, load_tile | (words - 1) << 12 | step);
    list.put(cmd_pipe_sync, 0);

    if (eight_bit) {
        list.put(cmd_render_tile_8 | quot_u32(w + 7, 8) << 9, tile);
    } else {
        list.put(cmd_render_tile_4 | quot_u32(quot_u32(w, 2) + 7, 8) << 9, tile);
    }
    list.put(cmd_tile_size, ((w - 1) * 4) << 12 | (h - 1) * 4);
}

} // namespace game::mesh_lists

namespace {

// The loads of the record's texture, its size kept in the record, then the jump.
void put_record_texture(ListWriter& list, u8* rdram, u32 mesh, bool eight_bit) {
    const u32 texture = read_u32(rdram, mesh + record::texture);
    write_u16(rdram, mesh + record::texture_width, static_cast<u16>(texture_width(rdram, texture)));
    write_u16(rdram, mesh + record::texture_height, static_cast<u16>(texture_height(rdram, texture)));
    put_texture_loads(list, rdram, texture, read_u32(rdram, mesh + record::palette), eight_bit);
    put_triangles_or_end(list, rdram, mesh);
}

// A record without a list or texture data (its block could not be had) gets no list.
GUEST_INLINE bool has_list_and_texture(const u8* rdram, u32 mesh) {
    return read_u32(rdram, mesh + record::texture_list) != 0 && read_u32(rdram, mesh + record::texture) != 0;
}

} // namespace

// Writes a mesh's texture list; a nonzero a1 culls first instead of setting the
// render mode and combiner, which follow the tint flag.
void func_8000DCF0(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const u16 cull = reg_u16(ctx, a1);
    if (!has_list_and_texture(rdram, mesh)) {
        return;
    }
    ListWriter list(rdram, read_u32(rdram, mesh + record::texture_list));
    if (cull != 0) {
        put_cull(list, rdram, mesh);
    } else {
        put_textured_render_state(list, rdram);
    }
    const u32 texture = read_u32(rdram, mesh + record::texture);
    put_record_texture(list, rdram, mesh, has_eight_bit_texels(rdram, texture));
}

// Writes the fixed texture list: 4-bit texels drawn in translucent black.
void func_8000E350(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    if (!has_list_and_texture(rdram, mesh)) {
        return;
    }
    ListWriter list(rdram, read_u32(rdram, mesh + record::texture_list));
    put_cull(list, rdram, mesh);
    list.put(cmd_render_mode, render_mode_fixed);
    list.put(cmd_primitive_colour, fixed_primitive);
    list.put(cmd_combine_fixed_w0, combine_fixed_w1);
    list.put(cmd_cycle_type, one_cycle);
    put_record_texture(list, rdram, mesh, false);
}
