// Images on the 480 x 240 screen, cut into pieces that fit texture memory and
// each drawn right after its load: as texture rectangles scaled vertically, as
// textured quads scaled freely or bent along a wave; and the coordinate table
// the menus take paired offsets from.
#include "emitter_lists.hpp"
#include "game/functions.hpp"
#include "game/overlay_a/images/image_emitters.hpp"

using namespace game::overlay_a_emitters;
using namespace game::image_emitters;

namespace {

constexpr float screen_right = 480.0f;
constexpr float screen_bottom = 240.0f;

constexpr u32 where_position = 0x18;
constexpr u32 where_texture = 0x14;
constexpr u32 rectangle_dsdx = 0x04000000; // one texel a pixel across

GUEST_INLINE s32 coordinate(const u8* rdram, s32 i) {
    return read_s32(rdram, coordinate_table + 4 * (static_cast<u32>(i) & (coordinate_count - 1)));
}

// A corner of a texture rectangle: whole pixels in 10.2.
GUEST_INLINE u32 corner(float x, float y) {
    return (sll(static_cast<u32>(trunc_w_s(x)), 14) & 0xFFC000u) | (static_cast<u32>(trunc_w_s(y)) & 0x3FFu) << 2;
}

GUEST_INLINE u32 texel_start(s32 texel) {
    return static_cast<u32>(trunc_w(texel * 32.0));
}

GUEST_INLINE s32 piece_rows_for(u32 flag) {
    return flag != 0 ? piece_rows_8_bit : piece_rows;
}

// The screen rectangle of a piece lies wholly off one side.
GUEST_INLINE bool off_screen(float x0, float y0, float x1, float y1) {
    return (x0 < 0.0f && x1 < 0.0f) || (y0 < 0.0f && y1 < 0.0f) || (x0 >= screen_right && x1 >= screen_right) ||
           (y0 >= screen_bottom && y1 >= screen_bottom);
}

struct ScaledImage {
    u32 pointer;
    u32 texels;
    u32 flag;
    s32 left, top;
    s32 width, height;
    s32 drawn_width, drawn_height;
    u32 row_length;
};

// Drawn size over stored size, worked in double precision.
GUEST_INLINE float ratio(s32 drawn, s32 stored) {
    return static_cast<float>(static_cast<double>(drawn) / static_cast<double>(stored));
}

// func_800E2EF4 and its twin: the image as quads of 64 columns by 48 or 24 rows.
GUEST_INLINE void draw_scaled(u8* rdram, guest_context* ctx, u32 function) {
    const u32 stack = reg_u32(ctx, sp);
    const ScaledImage im{reg_u32(ctx, a0),
                         reg_u32(ctx, a1),
                         reg_u32(ctx, a2),
                         reg_s32(ctx, a3),
                         read_s32(rdram, stack + 0x10),
                         read_s32(rdram, stack + 0x14),
                         read_s32(rdram, stack + 0x18),
                         read_s32(rdram, stack + 0x1C),
                         read_s32(rdram, stack + 0x20),
                         read_u32(rdram, stack + 0x24)};
    check_divisor(im.width, function);
    const float xs = ratio(im.drawn_width, im.width);
    const float ys = ratio(im.drawn_height, im.height);
    const s32 rows = piece_rows_for(im.flag);
    const float left = static_cast<float>(im.left);
    const float top = static_cast<float>(im.top);

    LocalList list(rdram, ctx, im.pointer);
    list.put(cmd_call, physical(quad_setup_list));
    for (s32 r = 0; r <= im.height; r += rows) {
        for (s32 c = 0; c <= im.width; c += piece_columns) {
            const float x0 = static_cast<float>(c) * xs + left;
            const float x1 = smaller(static_cast<float>(c + piece_columns) * xs + left,
                                     static_cast<float>(im.left + im.drawn_width));
            const float y0 = static_cast<float>(r) * ys + top;
            const float y1 =
                smaller(static_cast<float>(r + rows) * ys + top, static_cast<float>(im.top + im.drawn_height));
            if (off_screen(x0, y0, x1, y1) || x0 == x1 || y0 == y1) {
                continue;
            }
            list.put(cmd_pipe_sync, 0);
            load_piece(rdram, ctx, list.word(),
                       {im.texels, im.flag, im.row_length, im.height, larger(c - 1, 0), larger(r - 1, 0),
                        smaller(c + piece_columns, im.width - 1), smaller(r + rows, im.height - 1)});
            draw_quad(rdram, ctx, list.word(),
                      {trunc_w_s(x0), trunc_w_s(y0), trunc_w_s(x1), trunc_w_s(y1), c, r,
                       smaller(c + piece_columns - 1, im.width - 1), smaller(r + rows - 1, im.height - 1)});
        }
    }
    list.store();
}

// Assumed: the wave emitter's phase offset, amplitudes and phase rate are
// whole numbers (s32), like the other arguments.
struct Wave {
    s32 phase;
    s32 amplitude_top;
    s32 amplitude_bottom;
    s32 rate;
};

// How far a strip edge at height y moves sideways.
GUEST_INLINE s32 wave_offset(u8* rdram, guest_context* ctx, const Wave& wave, float y, float top, s32 drawn_height,
                             u32 angle_scale) {
    const float down = y - top;
    const u32 step =
        static_cast<u32>(trunc_w_s((down + static_cast<float>(wave.phase)) * static_cast<float>(wave.rate))) & 0x3FFu;
    const float angle =
        static_cast<float>(read_f64(rdram, angle_scale) * static_cast<double>(static_cast<s32>(mul_u32(step, 360))));
    const float sine = call_f32(rdram, ctx, func_800312B0, angle);
    const float amplitude =
        static_cast<float>(wave.amplitude_top) +
        down * static_cast<float>(wave.amplitude_bottom - wave.amplitude_top) / static_cast<float>(drawn_height);
    return trunc_w_s(sine * amplitude);
}

} // namespace

// Sets the pairs P (a1) and Q (a2) from the coordinate table at index a0.
void func_800E2810(u8* rdram, guest_context* ctx) {
    const s32 i = reg_s32(ctx, a0);
    const u32 p = reg_u32(ctx, a1);
    const u32 q = reg_u32(ctx, a2);
    write_u32(rdram, p, static_cast<u32>(-coordinate(rdram, i)));
    write_u32(rdram, p + 4, static_cast<u32>(coordinate(rdram, i - 3)));
    write_u32(rdram, q, static_cast<u32>(-coordinate(rdram, i - 4)));
    write_u32(rdram, q + 4, static_cast<u32>(coordinate(rdram, i - 7)));
}

// Moves the pairs P (a1) and Q (a2) by the coordinate table at index a0.
void func_800E2890(u8* rdram, guest_context* ctx) {
    const s32 i = reg_s32(ctx, a0);
    const u32 p = reg_u32(ctx, a1);
    const u32 q = reg_u32(ctx, a2);
    write_u32(rdram, p, read_u32(rdram, p) - static_cast<u32>(coordinate(rdram, i)));
    write_u32(rdram, p + 4, read_u32(rdram, p + 4) + static_cast<u32>(coordinate(rdram, i - 3)));
    write_u32(rdram, q, read_u32(rdram, q) - static_cast<u32>(coordinate(rdram, i - 4)));
    write_u32(rdram, q + 4, read_u32(rdram, q + 4) + static_cast<u32>(coordinate(rdram, i - 7)));
}

// An image as texture rectangles, a texel a pixel across and scaled to the
// drawn height; what lies left of or above the screen is not drawn.
void func_800E2928(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 texels = reg_u32(ctx, a1);
    const u32 flag = reg_u32(ctx, a2);
    const s32 left = reg_s32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const s32 top = read_s32(rdram, stack + 0x10);
    const u32 row_length = read_u32(rdram, stack + 0x14);
    const s32 height = read_s32(rdram, stack + 0x18);
    const s32 width = read_s32(rdram, stack + 0x1C);
    const s32 drawn_height = read_s32(rdram, stack + 0x20);

    const s32 rows = piece_rows_for(flag);
    const s32 dtdy = divide(static_cast<s32>(mul_u32(static_cast<u32>(height), 1024)), drawn_height, 0x800E2928u);
    const float scale = static_cast<float>(read_f64(rdram, rectangle_scale) / static_cast<double>(height) *
                                           static_cast<double>(drawn_height));
    const float top_y = static_cast<float>(top);
    const float last_row_y = top_y + static_cast<float>(height - 1) * scale;

    LocalList list(rdram, ctx, pointer);
    float done = 0.0f;
    for (s32 r = top < 0 ? -top : 0; r < height; r += rows, done += static_cast<float>(rows)) {
        s32 sx = left >= 0 ? left : 0;
        for (s32 c = left < 0 ? -left : 0; c < width; c += piece_columns, sx += piece_columns) {
            load_piece(rdram, ctx, list.word(),
                       {texels, flag, row_length, height, larger(c - 1, 0), larger(r - 1, 0),
                        smaller(c + piece_columns, width - 1), smaller(r + rows, height - 1)});
            const float lrx = smaller(static_cast<float>(smaller(sx + piece_columns, left + width - 1)), screen_right);
            const float lry =
                smaller(smaller(top_y + (done + static_cast<float>(rows)) * scale, last_row_y), screen_bottom);
            const float uly = top_y + done * scale;
            list.put(cmd_rectangle | corner(lrx, lry), corner(static_cast<float>(sx), uly));
            list.put(cmd_rectangle_st, texel_start(c) << 16 | (texel_start(r) & 0xFFFFu));
            list.put(cmd_rectangle_steps, rectangle_dsdx | (static_cast<u32>(dtdy) & 0xFFFFu));
        }
    }
    list.store();
}

// One textured quad: vertices n to n + 3 placed at the corners of (x0, y0)..(x1, y1)
// with texels (s0, t0)..(s1, t1), drawn as two triangles.
void func_800E2D20(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 n = reg_u32(ctx, a1);
    const u32 x0 = reg_u32(ctx, a2);
    const u32 y0 = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u32 x1 = read_u32(rdram, stack + 0x10);
    const u32 y1 = read_u32(rdram, stack + 0x14);
    const u32 s0 = read_u32(rdram, stack + 0x18);
    const u32 t0 = read_u32(rdram, stack + 0x1C);
    const u32 s1 = read_u32(rdram, stack + 0x20);
    const u32 t1 = read_u32(rdram, stack + 0x24);

    const auto modify = [](u32 where, u32 vertex) {
        return cmd_modify_vertex | where << 16 | ((2 * vertex) & 0xFFFFu);
    };
    const auto position = [](u32 x, u32 y) { return sll(x, 18) | (sll(y, 2) & 0xFFFFu); };
    const auto texture = [](u32 s, u32 t) { return sll(s, 21) | (sll(t, 5) & 0xFFFFu); };
    DisplayListWriter list(rdram, read_u32(rdram, pointer));
    list.put(modify(where_position, n), position(x0, y0));
    list.put(modify(where_position, n + 1), position(x1, y0));
    list.put(modify(where_position, n + 2), position(x0, y1));
    list.put(modify(where_position, n + 3), position(x1, y1));
    list.put(modify(where_texture, n), texture(s0, t0));
    list.put(modify(where_texture, n + 1), texture(s1, t0));
    list.put(modify(where_texture, n + 2), texture(s0, t1));
    list.put(modify(where_texture, n + 3), texture(s1, t1));
    const u32 v0 = (2 * n) & 0xFFu;
    const u32 v1 = (2 * n + 2) & 0xFFu;
    const u32 v2 = (2 * n + 4) & 0xFFu;
    const u32 v3 = (2 * n + 6) & 0xFFu;
    list.put(cmd_quad | v0 << 16 | v1 << 8 | v3, v0 << 16 | v3 << 8 | v2);
    write_u32(rdram, pointer, list.cursor());
}

// An image scaled freely to its drawn size, as textured quads; pieces off the
// screen are left out.
void func_800E2EF4(u8* rdram, guest_context* ctx) {
    draw_scaled(rdram, ctx, 0x800E2EF4u);
}

// An image in strips of 4 rows whose edges follow a sine wave down the image,
// its amplitude going from the top's to the bottom's.
void func_800E3354(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 texels = reg_u32(ctx, a1);
    const u32 flag = reg_u32(ctx, a2);
    const u32 stack = reg_u32(ctx, sp);
    const s32 left = read_s32(rdram, stack + 0x10);
    const s32 top = read_s32(rdram, stack + 0x14);
    const s32 width = read_s32(rdram, stack + 0x18);
    const s32 height = read_s32(rdram, stack + 0x1C);
    const s32 drawn_width = read_s32(rdram, stack + 0x20);
    const s32 drawn_height = read_s32(rdram, stack + 0x24);
    const u32 row_length = read_u32(rdram, stack + 0x28);
    const Wave wave{reg_s32(ctx, a3), read_s32(rdram, stack + 0x2C), read_s32(rdram, stack + 0x30),
                    read_s32(rdram, stack + 0x34)};

    check_divisor(width, 0x800E3354u);
    const float xs = ratio(drawn_width, width);
    const float ys = ratio(drawn_height, height);
    const float left_x = static_cast<float>(left);
    const float top_y = static_cast<float>(top);

    LocalList list(rdram, ctx, pointer);
    list.put(cmd_call, physical(quad_setup_list));
    for (s32 r = 0; r < height; r += strip_rows) {
        check_divisor(drawn_height, 0x800E3354u);
        const float y0 = static_cast<float>(r) * ys + top_y;
        const float y1 =
            smaller(static_cast<float>(r + strip_rows) * ys + top_y, static_cast<float>(top + drawn_height));
        const s32 off0 = wave_offset(rdram, ctx, wave, y0, top_y, drawn_height, wave_top_scale);
        const s32 off1 = wave_offset(rdram, ctx, wave, y1, top_y, drawn_height, wave_bottom_scale);
        for (s32 c = 0; c < width; c += strip_columns) {
            const float x0 = static_cast<float>(c) * xs + left_x;
            const float x1 =
                smaller(static_cast<float>(c + strip_columns) * xs + left_x, static_cast<float>(left + drawn_width));
            if (off_screen(x0, y0, x1, y1)) {
                continue;
            }
            list.put(cmd_pipe_sync, 0);
            load_piece(rdram, ctx, list.word(),
                       {texels, flag, row_length, height, larger(c - 1, 0), larger(r - 1, 0),
                        smaller(c + strip_columns, width - 1), smaller(r + strip_rows, height - 1)});
            draw_quad(rdram, ctx, list.word(),
                      {trunc_w_s(x0 + static_cast<float>(off0)), trunc_w_s(y0),
                       trunc_w_s(x1 + static_cast<float>(off1)), trunc_w_s(y1), c, r,
                       smaller(c + strip_columns - 1, width - 1), smaller(r + strip_rows - 1, height - 1)});
        }
    }
    list.store();
}

// The same as func_800E2EF4.
void func_800E38CC(u8* rdram, guest_context* ctx) {
    draw_scaled(rdram, ctx, 0x800E38CCu);
}
