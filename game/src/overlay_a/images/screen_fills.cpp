// Flat colour over the screen or part of it, drawn as strips of texture
// rectangles 4 rows high: a clipped rectangle, the whole screen in a colour,
// two black bars from the bar table, and the signed fade level.
#include "emitter_lists.hpp"
#include "game/functions.hpp"
#include "game/overlay_a/images/screen_fills.hpp"

using namespace game::overlay_a_emitters;

namespace {

constexpr s32 last_column = 479;
constexpr s32 last_row = 239;
constexpr s32 strip_rows = 4;

// Colour = primitive colour, alpha = primitive alpha.
constexpr u32 fill_combine_w0 = 0xFCFFFFFFu;
constexpr u32 fill_combine_w1 = 0xFFFDF6FBu;
constexpr u32 one_texel_steps = 0x04000400u;

// Strips from row top down to row bottom across left..right, each 4 rows high.
GUEST_INLINE void put_strips(DisplayListWriter& list, s32 left, s32 right, s32 top, s32 bottom) {
    const auto x = [](s32 column) { return sll(static_cast<u32>(column), 14) & 0xFFC000u; };
    const auto y = [](s32 row) { return sll(static_cast<u32>(row), 2) & 0xFFCu; };
    for (s32 row = top; row < bottom; row += strip_rows) {
        list.put(cmd_rectangle | x(right) | y(smaller(row + strip_rows, bottom)), x(left) | y(row));
        list.put(cmd_rectangle_st, 0);
        list.put(cmd_rectangle_steps, one_texel_steps);
    }
}

// The pipe sync, primitive-colour combiner and colour that open a fill.
GUEST_INLINE void put_fill_setup(DisplayListWriter& list, u32 colour) {
    list.put(cmd_pipe_sync, 0);
    list.put(fill_combine_w0, fill_combine_w1);
    list.put(cmd_primitive_colour, colour);
    list.put(cmd_pipe_sync, 0);
}

} // namespace

// Strips over a rectangle kept to the screen.
void func_800E519C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    s32 left = reg_s32(ctx, a1);
    s32 top = reg_s32(ctx, a2);
    s32 right = reg_s32(ctx, a3);
    s32 bottom = read_s32(rdram, reg_u32(ctx, sp) + 0x10);
    left = larger(left, 0);
    right = right >= last_column + 1 ? last_column : right;
    top = larger(top, 0);
    bottom = bottom >= last_row + 1 ? last_row : bottom;

    DisplayListWriter list(rdram, read_u32(rdram, pointer));
    list.put(cmd_pipe_sync, 0);
    if (top < bottom) {
        put_strips(list, left, right, top, bottom);
    }
    list.put(cmd_pipe_sync, 0);
    write_u32(rdram, pointer, list.cursor());
}

// The whole screen in primitive colour (a1, a2, a3, alpha the stack word's low byte).
void func_800E529C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 red = reg_u32(ctx, a1);
    const u32 green = reg_u32(ctx, a2);
    const u32 blue = reg_u32(ctx, a3);
    const u32 alpha = read_u32(rdram, reg_u32(ctx, sp) + 0x10);
    const u32 colour = sll(red, 24) | sll(green & 0xFFu, 16) | (sll(blue, 8) & 0xFFFFu) | (alpha & 0xFFu);

    DisplayListWriter list(rdram, read_u32(rdram, pointer));
    put_fill_setup(list, colour);
    put_strips(list, 0, last_column, 0, last_row);
    list.put(cmd_pipe_sync, 0);
    write_u32(rdram, pointer, list.cursor());
}

// Two black bars at alpha a1 AND 0xFF, their heights from bar pair a1 / 256.
void func_800E53F8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 v = reg_s32(ctx, a1);
    const u32 pair = game::screen_fills::bar_table + 2 * static_cast<u32>(quot_s32(v, 256));

    DisplayListWriter list(rdram, read_u32(rdram, pointer));
    put_fill_setup(list, static_cast<u32>(v) & 0xFFu);
    s32 top_height = read_u8(rdram, pair);
    if (top_height >= last_row + 1) {
        top_height = last_row;
    }
    if (top_height != 0) {
        put_strips(list, 0, last_column, 0, top_height);
    }
    list.put(cmd_pipe_sync, 0);
    const s32 bottom_start = read_u8(rdram, pair + 1);
    list.put(cmd_pipe_sync, 0);
    if (bottom_start <= last_row - 1) {
        put_strips(list, 0, last_column, bottom_start, last_row);
    }
    list.put(cmd_pipe_sync, 0);
    write_u32(rdram, pointer, list.cursor());
}

// The screen at a fade level: below -255 an opaque grey, from -255 to -1 black
// at alpha -a1, from 0 on white at alpha a1.
void func_800E561C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 v = reg_s32(ctx, a1);
    u32 grey = 255;
    u32 alpha = static_cast<u32>(v);
    if (v < -255) {
        grey = sub_u32(sub_u32(0, static_cast<u32>(v)), 256);
        alpha = 255;
    } else if (v < 0) {
        grey = 0;
        alpha = sub_u32(0, static_cast<u32>(v));
    }
    call(rdram, ctx, func_800E529C, {pointer, grey, grey, grey, alpha});
}
