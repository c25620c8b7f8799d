// Flat screen pictures: colour-indexed images of any size drawn as grids of
// texture rectangles, each cell loaded into texture memory on its own, and
// full-screen colour fills drawn as strips.
#include "../kernel_calls.hpp"
#include "../textures/mesh_lists.hpp"
#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/images/images.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/kernel/images/sprite_image.hpp"
#include "game/kernel/textures/textures.hpp"
#include "zarn/guest.hpp"

#include <cstdio>

using namespace guest;
using namespace game::images;
using namespace game::kernel_calls;
using namespace game::mesh_lists;
namespace sprite = game::sprite_image;
namespace object = game::scene_object;
namespace node = game::draw_node;
namespace file = game::texture_file;

namespace {

constexpr u32 cmd_set_image_8 = 0xFD080000;
constexpr u32 cmd_set_image_16 = 0xFD100000;
constexpr u32 cmd_set_tile_8 = 0xF5080000;
constexpr u32 cmd_set_tile_16 = 0xF5100000;
constexpr u32 cmd_set_tile_4 = 0xF5000000;
constexpr u32 load_tile_word = 0x07080200;
constexpr u32 render_tile_word = 0x00080200;
constexpr u32 cmd_load_tile = 0xF4000000;
constexpr u32 load_tile_index = 0x07000000;
constexpr u32 one_texel_steps = 0x04000400;
constexpr u32 sprite_render_mode = 0x0F0A7008;
constexpr u32 fill_render_mode = 0x00504240;
constexpr u32 cmd_combine = 0xFCFFFFFF;
constexpr u32 sprite_combine = 0xFFFCF279;
constexpr u32 fill_combine = 0xFFFDF6FB;
constexpr u32 point_sampling = 0;
constexpr u32 bilinear = 0x00002000;
constexpr u32 no_perspective = 0;
constexpr u32 perspective_on = 0x00080000;
constexpr u32 sprite_format = 2;

constexpr u32 mode_4 = 0;
constexpr u32 mode_8 = 1;

constexpr u32 texture_keep_below = game::textures::min_texture_buffer + 1;
constexpr u32 palette_keep_below = game::textures::min_palette_buffer + 1;
constexpr u32 list_frame_cursor = 0x18;

GUEST_INLINE s32 smaller_unsigned(s32 a, s32 b) {
    return static_cast<u32>(a) < static_cast<u32>(b) ? a : b;
}
GUEST_INLINE s32 at_most(s32 value, s32 limit) {
    return value > limit ? limit : value;
}

// A texture-rectangle coordinate: the cell's start less the offset, in 10.5.
GUEST_INLINE u32 start_coordinate(s32 at, double offset) {
    const float shifted = static_cast<float>(static_cast<double>(at) - offset);
    return static_cast<u32>(trunc_w_s(shifted * 32.0f));
}

// The loads of one cell of a texture rectangle grid, with one texel more on
// each side where the image has one.
struct CellLoad {
    u32 address;
    u32 format;
    u32 mode;
    s32 width;
    s32 s_lo, s_hi, t_lo, t_hi;
};

void put_cell_load(ListWriter& list, const CellLoad& c) {
    const u32 n = static_cast<u32>(c.s_hi - c.s_lo + 1);
    const u32 width = static_cast<u32>(c.width);
    const u32 s_lo = static_cast<u32>(c.s_lo);
    const u32 s_hi = static_cast<u32>(c.s_hi);
    const u32 t_lo = (static_cast<u32>(c.t_lo) << 2) & 0xFFCu;
    const u32 t_hi = (static_cast<u32>(c.t_hi) & 0x3FFu) << 2;
    u32 image;
    u32 tile;
    u32 render_tile;
    u32 load_lo;
    u32 load_hi;
    if (c.mode == mode_4) {
        // Two texels a byte: loaded as bytes at half the width.
        const u32 line = (n + 14) >> 4;
        image = cmd_set_image_8 | c.format | ((static_cast<u32>(sra(c.width, 1)) - 1) & 0xFFFu);
        tile = cmd_set_tile_8 | c.format | line << 9;
        render_tile = cmd_set_tile_4 | c.format | line << 9;
        load_lo = (s_lo & 0x7FFu) << 13;
        load_hi = (s_hi & 0x7FFu) << 13;
    } else {
        const bool eight = c.mode == mode_8;
        const u32 line = eight ? (n + 7) >> 3 : (2 * n + 7) >> 3;
        image = (eight ? cmd_set_image_8 : cmd_set_image_16) | c.format | ((width - 1) & 0xFFFu);
        tile = (eight ? cmd_set_tile_8 : cmd_set_tile_16) | c.format | line << 9;
        render_tile = tile;
        load_lo = (s_lo & 0x3FFu) << 14;
        load_hi = (s_hi & 0x3FFu) << 14;
    }
    list.put(image, c.address ^ 0x80000000u);
    list.put(tile, load_tile_word);
    list.put(cmd_load_sync, 0);
    list.put(cmd_load_tile | load_lo | t_lo, load_tile_index | load_hi | t_hi);
    list.put(cmd_pipe_sync, 0);
    list.put(render_tile, render_tile_word);
    list.put(cmd_tile_size | (s_lo & 0x3FFu) << 14 | t_lo, (s_hi & 0x3FFu) << 14 | t_hi);
}

// Keeps the block at field while a file of size fits below keep_below, else
// replaces it with one of at least minimum bytes; then loads the file.
void load_reusing(u8* rdram, guest_context* ctx, u32 description, u16 id, u32 field, u32 keep_below, u32 minimum) {
    const u32 size = file_size(rdram, ctx, description, id);
    u32 block = read_u32(rdram, field);
    if (block != 0 && size >= keep_below) {
        release(rdram, ctx, block);
        block = 0;
    }
    if (block == 0) {
        block = allocate(rdram, ctx, size > minimum ? size : minimum);
        write_u32(rdram, field, block);
    }
    if (block != 0) {
        load_file(rdram, ctx, description, id, block);
    }
}

// The commands of a picture's sprite list: the render state and the palette
// load, ten for each cell (its loads and its rectangle), the closing state
// and the end.
constexpr u32 sprite_state_commands = 5 + 6;
constexpr u32 cell_commands = 7 + 3;
constexpr u32 sprite_closing_commands = 3 + 1;
GUEST_INLINE u32 cells_along(u32 texels, s32 cell) {
    return quot_u32(texels + static_cast<u32>(cell) - 1, static_cast<u32>(cell));
}
GUEST_INLINE u32 sprite_list_commands(u32 width, u32 height, s32 cell_width) {
    return sprite_state_commands +
           cell_commands * cells_along(width, cell_width) * cells_along(height, sprite_cell_height) +
           sprite_closing_commands;
}

// Gives the object its own list of bytes bytes, drawn without colour commands;
// v0 = the list (0 when the heap could not give it).
u32 make_list(u8* rdram, guest_context* ctx, u32 s, u32 bytes) {
    const u32 list = allocate(rdram, ctx, bytes);
    write_u32(rdram, s + object::display_list, list);
    call(rdram, ctx, func_80001814, {s, 0});
    call(rdram, ctx, func_800017AC, {s});
    write_u8(rdram, s + object::no_colour, 1);
    return list;
}

} // namespace

// Appends the cell loads and rectangles of a texel grid to the list at the
// cursor word a0: a1 texels, a2 format, a3 size mode (0 4-bit, 1 8-bit, 2
// 16-bit), then on the stack image width and height, cell width and height,
// first column and row, end column and row (exclusive), and screen x and y.
void func_8000E8A8(u8* rdram, guest_context* ctx) {
    const u32 cursor = reg_u32(ctx, a0);
    const u32 texels = reg_u32(ctx, a1);
    const u32 format = (reg_u32(ctx, a2) & 7u) << 21;
    const u32 mode = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const s32 width = read_s32(rdram, stack + 16);
    const s32 cell_width = read_s32(rdram, stack + 24);
    const s32 cell_height = read_s32(rdram, stack + 28);
    const s32 first_column = read_s32(rdram, stack + 32);
    const s32 first_row = read_s32(rdram, stack + 36);
    const s32 end_column = read_s32(rdram, stack + 40);
    const s32 end_row = read_s32(rdram, stack + 44);
    const s32 x0 = trunc_w_s(read_f32(rdram, stack + 48));
    const s32 y0 = trunc_w_s(read_f32(rdram, stack + 52));
    const double offset = read_f64(rdram, texture_coordinate_offset);
    const s32 screen_right = static_cast<s32>(game::graphics::screen_width);
    const s32 screen_bottom = static_cast<s32>(game::graphics::screen_height);

    ListWriter list(rdram, read_u32(rdram, cursor));
    for (s32 ta = first_row; ta < end_row; ta += cell_height) {
        const s32 y = y0 + (ta - first_row);
        for (s32 sa = first_column; sa < end_column; sa += cell_width) {
            const s32 x = x0 + (sa - first_column);
            put_cell_load(list, {texels, format, mode, width, sa - 1 > 0 ? sa - 1 : 0,
                                 smaller_unsigned(sa + cell_width, end_column - 1), ta - 1 > 0 ? ta - 1 : 0,
                                 smaller_unsigned(ta + cell_height, end_row - 1)});
            const s32 right = at_most(smaller_unsigned(x + cell_width, x + (end_column - sa)), screen_right);
            const s32 bottom = at_most(smaller_unsigned(y + cell_height, y + (end_row - ta)), screen_bottom);
            list.put(cmd_rectangle | (static_cast<u32>(right) & 0x3FFu) << 14 |
                         (static_cast<u32>(bottom) & 0x3FFu) << 2,
                     (static_cast<u32>(x) & 0x3FFu) << 14 | (static_cast<u32>(y) & 0x3FFu) << 2);
            list.put(cmd_rectangle_st, start_coordinate(sa, offset) << 16 | (start_coordinate(ta, offset) & 0xFFFFu));
            list.put(cmd_rectangle_steps, one_texel_steps);
        }
    }
    write_u32(rdram, cursor, list.cursor());
}

// Loads a texture (a1) and a palette (a2) into the picture's blocks, keeping
// each block while the new file fits; an id of 0 keeps that file.
void func_8000EE3C(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const u16 texture_id = reg_u16(ctx, a1);
    const u16 palette_id = reg_u16(ctx, a2);
    const Frame frame(ctx, loader_frame_size);
    const u32 description = frame.address(frame_info);
    if (texture_id != 0) {
        load_reusing(rdram, ctx, description, texture_id, m + sprite::texture, texture_keep_below,
                     game::textures::min_texture_buffer);
    }
    if (palette_id != 0) {
        load_reusing(rdram, ctx, description, palette_id, m + sprite::palette, palette_keep_below,
                     game::textures::min_palette_buffer);
    }
}

// Writes the object's sprite list drawing the picture a1 at screen x, y (a2,
// a3). The first call makes the list: 2560 bytes for a picture at x 0, else x
// commands, so a call without a picture sets the capacity.
void func_8000EF44(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 m = reg_u32(ctx, a1);
    const u32 x_bits = reg_u32(ctx, a2);
    const u32 y_bits = reg_u32(ctx, a3);
    const float x = bit_cast<float>(x_bits);
    const Frame frame(ctx, 0x20);
    if (read_u32(rdram, s + object::display_list) == 0) {
        make_list(rdram, ctx, s, m != 0 && x == 0.0f ? sprite_list_bytes : trunc_uw(x) * 8);
    }
    const u32 start = read_u32(rdram, s + object::display_list);
    if (start == 0) {
        return;
    }
    ListWriter list(rdram, start);
    const u32 texture = m != 0 ? read_u32(rdram, m + sprite::texture) : 0;
    // A picture whose texture could not be had draws nothing.
    if (texture != 0) {
        const bool eight = has_eight_bit_texels(rdram, texture);
        const u32 width = read_u8(rdram, texture + file::width_minus_one) + 1u;
        const u32 height = read_u8(rdram, texture + file::height_minus_one) + 1u;
        const s32 cell_width = eight ? sprite_cell_width_8 : sprite_cell_width_4;
        // A picture whose commands would run past the list's block is refused:
        // the list keeps only its end, and nothing past the block is written.
        const u32 capacity = block_capacity(rdram, start);
        const u32 needed = 8 * sprite_list_commands(width, height, cell_width);
        if (capacity != 0 && needed > capacity) {
            std::fprintf(stderr,
                         "[vosk][trap] func_8000EF44 a %ux%u picture needs %u bytes of list, its list at 0x%08X "
                         "holds %u: drawn empty\n",
                         width, height, needed, start, capacity);
            list.put(cmd_end, 0);
            return;
        }
        list.put(cmd_render_mode, sprite_render_mode);
        list.put(cmd_combine, sprite_combine);
        list.put(cmd_cycle_type, one_cycle);
        list.put(cmd_filtering, point_sampling);
        list.put(cmd_perspective, no_perspective);
        put_palette_load(list, read_u32(rdram, m + sprite::palette), eight);

        const u32 cursor = frame.address(list_frame_cursor);
        write_u32(rdram, cursor, list.cursor());
        call(rdram, ctx, func_8000E8A8,
             {cursor, physical(texture + file::texels), sprite_format, eight ? mode_8 : mode_4, width, height,
              static_cast<u32>(cell_width), static_cast<u32>(sprite_cell_height), 0, 0, width, height, x_bits, y_bits});
        list = ListWriter(rdram, read_u32(rdram, cursor));
        list.put(cmd_pipe_sync, 0);
        list.put(cmd_perspective, perspective_on);
        list.put(cmd_filtering, bilinear);
    }
    list.put(cmd_end, 0);
}

// Writes the object's full-screen fill list in colour a1..a3 (red, green, blue)
// with alpha on the stack; the first call makes the list, drawn behind all.
void func_8000F33C(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 red = reg_u8(ctx, a1);
    const u32 green = reg_u8(ctx, a2);
    const u32 blue = reg_u8(ctx, a3);
    const u32 alpha = static_cast<u8>(read_u32(rdram, reg_u32(ctx, sp) + 16));
    const OriginalDepth stack_depth(ctx, 0x20);
    if (read_u32(rdram, s + object::display_list) == 0) {
        make_list(rdram, ctx, s, fill_list_bytes);
        write_f32(rdram, read_u32(rdram, s + object::first_node) + node::depth_bias, fill_depth_bias);
    }
    const u32 start = read_u32(rdram, s + object::display_list);
    if (start == 0) {
        return;
    }
    ListWriter list(rdram, start);
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_primitive_colour, red << 24 | green << 16 | blue << 8 | alpha);
    list.put(cmd_render_mode, fill_render_mode);
    list.put(cmd_combine, fill_combine);
    list.put(cmd_cycle_type, one_cycle);
    // Strips four rows high across the whole width.
    for (u32 i = 0; i < fill_strips; i++) {
        list.put(cmd_fill_rectangle | (((i + 1) << 4) & 0xFF0u), (i << 4) & 0xFF0u);
    }
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_end, 0);
}

// Frees the object's vertex block and display list.
void func_8000F4D4(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const OriginalDepth stack_depth(ctx, 0x18);
    release_word(rdram, ctx, s + object::vertices);
    release_word(rdram, ctx, s + object::display_list);
}

// Frees the picture's texture and palette blocks.
void func_8000F610(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const OriginalDepth stack_depth(ctx, 0x18);
    release_word(rdram, ctx, m + sprite::texture);
    release_word(rdram, ctx, m + sprite::palette);
}
