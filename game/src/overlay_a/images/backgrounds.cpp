// Menu backdrops over the whole screen: a white veil, the saved full-screen
// picture at its level, a tint flash, 64 x 64 pictures stretched over the
// screen and cross-faded, and the calls of two fixed lists.
#include "emitter_lists.hpp"
#include "game/functions.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/images/backgrounds.hpp"
#include "game/overlay_a/images/image_emitters.hpp"
#include "game/overlay_a/images/indexed_image_header.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "texture_commands.hpp"

#include "../../kernel/textures/mesh_lists.hpp"

using namespace game::overlay_a_emitters;
using namespace game::backgrounds;
namespace header = game::indexed_image_header;
namespace textures = game::overlay_a_textures;

namespace {

constexpr u32 point_sampling = 0;
constexpr u32 bilinear = 0x00002000;
constexpr u32 palette_none = 0;
constexpr u32 palette_rgba16 = 0x00008000;
// Colour and alpha = texel 0 x primitive, in both cycles.
constexpr u32 texel_combine_w0 = 0xFC119623u;
constexpr u32 texel_combine_w1 = 0xFF2FFFFFu;
// Render modes of the saved picture: blended by its alpha, or laid over the
// frame with the primitive alpha.
constexpr u32 blend_by_alpha = 0x00442048u;
constexpr u32 blend_over = 0x004041C8u;
// Vertices 0, 1, 3 and 0, 3, 2 as func_800E2D20 leaves them.
constexpr u32 quad_w0 = 0x07000206u;
constexpr u32 quad_w1 = 0x00000604u;

constexpr s32 screen_width = 480;
constexpr s32 screen_height = 240;
constexpr u32 picture_format_16_bit = 2;

GUEST_INLINE void fill(u8* rdram, guest_context* ctx, u32 pointer, u32 red, u32 green, u32 blue, u32 alpha) {
    call(rdram, ctx, func_800E529C, {pointer, red, green, blue, alpha});
}

} // namespace

// A white veil at alpha a1, then 16-bit palettes for what follows.
void func_800E56B0(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 alpha = reg_u32(ctx, a1);
    fill(rdram, ctx, pointer, 255, 255, 255, alpha);
    DisplayListWriter list(rdram, read_u32(rdram, pointer));
    list.put(cmd_texture_lookup, palette_rgba16);
    write_u32(rdram, pointer, list.cursor());
}

// The saved full-screen picture at its level, as a brightness (a1 nonzero) or
// an alpha (a1 0), inset from the screen's edges when an inset is set; the list ends here.
void func_800E5714(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 mode = reg_u32(ctx, a1);
    const u32 level = read_u8(rdram, saved_picture_level);
    const s32 inset = read_s32(rdram, saved_picture_inset);
    const u32 picture = read_u32(rdram, game::main_loop::shown_picture);

    const LocalList list(rdram, ctx, pointer);
    list.put(cmd_call, physical(saved_picture_setup_list));
    list.put(cmd_filtering, point_sampling);
    list.put(cmd_texture_lookup, palette_none);
    list.put(texel_combine_w0, texel_combine_w1);
    if (mode != 0) {
        list.put(cmd_render_mode, blend_by_alpha);
        list.put(cmd_primitive_colour, level << 24 | level << 16 | level << 8 | 255u);
    } else {
        list.put(cmd_render_mode, blend_over);
        list.put(cmd_primitive_colour, 0xFFFFFF00u | level);
    }
    if (inset != 0) {
        list.put(cmd_perspective, perspective_on);
        const u32 edge = static_cast<u32>(inset);
        call(rdram, ctx, func_800E2EF4,
             {list.word(), picture, picture_format_16_bit, edge, edge, screen_width, screen_height,
              static_cast<u32>(screen_width - 2 * inset), static_cast<u32>(screen_height - 2 * inset), screen_width});
    } else {
        list.put(cmd_perspective, perspective_off);
        call(rdram, ctx, func_800E2928,
             {list.word(), picture, picture_format_16_bit, 0, 0, screen_width, screen_height, screen_width,
              screen_height});
    }
    list.put(cmd_filtering, bilinear);
    list.put(cmd_call, game::background_scene::base_list);
    list.put(cmd_end, 0);
    list.store();
}

// A flash of the tint levels at a2 (three s16): each level from 128 on gives
// twice its value in the fill colour, opaque.
void func_800E5958(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 levels = reg_u32(ctx, a2);
    u32 out[3] = {0, 0, 0};
    u32 alpha = 0;
    for (u32 i = 0; i < 3; i++) {
        const s32 t = read_s16(rdram, levels + 2 * i);
        if (t >= 128) {
            out[i] = (2 * static_cast<u32>(t)) & 0xFFu;
            alpha = 255;
        }
    }
    if (out[0] != 0 || out[1] != 0 || out[2] != 0) {
        fill(rdram, ctx, pointer, out[0], out[1], out[2], alpha);
    }
}

// The 64 x 64 picture of header a1 (pixels a2, palette a3) over the whole
// screen: 8-bit pictures in four bands, 4-bit ones at once.
void func_800E5A08(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 h = reg_u32(ctx, a1);
    const u32 pixels = reg_u32(ctx, a2);
    const u32 palette = reg_u32(ctx, a3);
    const bool eight_bit = read_u8(rdram, h + header::bits) == header::eight_bit;

    const LocalList list(rdram, ctx, pointer);
    list.append([&](DisplayListWriter& l) { game::mesh_lists::put_palette_load(l, palette, eight_bit); });
    const s32 last = picture_size - 1;
    if (eight_bit) {
        for (s32 k = 0; k < 4; k++) {
            load_backdrop_band(rdram, ctx, list.word(), pixels, k);
            draw_quad(rdram, ctx, list.word(), {0, 60 * k, screen_width, 60 * k + 60, 0, 16 * k, last, 16 * k + 16});
            list.put(quad_w0, quad_w1);
        }
    } else {
        list.append([&](DisplayListWriter& l) { textures::put_whole_backdrop_picture(l, pixels); });
        draw_quad(rdram, ctx, list.word(), {0, 0, screen_width, screen_height, 0, 0, last, last});
        list.put(quad_w0, quad_w1);
    }
    list.store();
}

// Cross-fade: the cached back picture a2 (unless level a3 is 255 or more),
// the front picture a1 over it at alpha a3; opaque black when neither is
// cached. v0 = a1, the front picture's id.
void func_800E5D64(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 front = reg_u32(ctx, a1);
    const u32 back = reg_u32(ctx, a2);
    const s32 level = reg_s32(ctx, a3);
    const Frame addresses(ctx, 16 + 8);
    const u32 pixels_word = addresses.address(16);
    const u32 palette_word = addresses.address(20);

    const LocalList list(rdram, ctx, pointer);
    list.put(cmd_call, physical(game::image_emitters::quad_setup_list));
    list.put(cmd_primitive_colour, 0x000000FFu);
    const auto draw = [&](u32 h) {
        call(rdram, ctx, func_800E5A08, {list.word(), h, read_u32(rdram, pixels_word), read_u32(rdram, palette_word)});
    };
    bool drawn = false;
    const u32 back_header = call(rdram, ctx, func_800ED17C, {back, pixels_word, palette_word});
    if (back_header != 0 && level < 255) {
        draw(back_header);
        list.put(cmd_primitive_colour, static_cast<u32>(level));
        drawn = true;
    }
    const u32 front_header = call(rdram, ctx, func_800ED17C, {front, pixels_word, palette_word});
    if (front_header != 0) {
        draw(front_header);
        drawn = true;
    }
    if (!drawn) {
        fill(rdram, ctx, list.word(), 0, 0, 0, 255);
    }
    list.store();
    set_reg(ctx, v0, front);
}

// Calls one of overlay A's fixed lists.
void func_800E7B3C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    DisplayListWriter list(rdram, read_u32(rdram, pointer));
    list.put(cmd_call, fixed_list_a);
    write_u32(rdram, pointer, list.cursor());
}

// Calls the other.
void func_800E7B64(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    DisplayListWriter list(rdram, read_u32(rdram, pointer));
    list.put(cmd_call, fixed_list_b);
    write_u32(rdram, pointer, list.cursor());
}
