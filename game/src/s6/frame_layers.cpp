// S6's frame drawing into its scene nodes: the 2D layer (caption images,
// screen fades, bars, overlay A's captions, the framed panel), the 3D layer's
// two blocks with the four picture nodes, and the trail pictures of the
// effect kinds 5 to 7.

#include "picture_commands.hpp"

#include "game/functions.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/images/draw_requests.hpp"
#include "game/overlay_a/images/fade_entry.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/s6/frame_drawing.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "game/s6/step_machine.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::s6_drawing;
using namespace game::s6_picture_commands;
using game::overlay_a_emitters::LocalList;
namespace picture = game::s6_picture_node;
namespace object = game::scene_object;
namespace fade = game::fade_entry;

namespace {

struct Colour {
    s32 r, g, b;
};
constexpr Colour cool_trail = {0xF0, 0xFF, 0xFF}; // kind 7
constexpr Colour warm_trail = {0xFF, 0xFF, 0};    // kinds 5 and 6
constexpr u32 trail_pulse_frames = 0x1F;

GUEST_INLINE u32 word_of(s32 v) {
    return static_cast<u32>(v);
}

// The trail image's texels into tile 7 and render tile 0.
GUEST_INLINE void put_trail_texture(const ListWord& list, u32 texels, u32 w, u32 h) {
    const u32 n = quot_u32(mul_u32(w, h) + 3, 4);
    const u32 lrs = n > 0x800 ? 0x7FFu : n - 1;
    const u32 words = quot_u32(w, 16);
    const u32 dxt = w < 16 ? 0x800u : quot_u32(words + 0x7FF, words);
    put_texel_block(list, texels, 0x07000000u | sll(lrs, 12) | dxt);
    list.put(0xF5400000u | ((mul_u32(w, 32) + 0x1C0) & 0x3FE00u), 0);
    list.put(cmd_tile_size, sll(mul_u32(w - 1, 4), 12) | mul_u32(h - 1, 4));
}

// The trail image (w x h) about (cx, cy) over the loaded vertices.
GUEST_INLINE void put_trail_quad(const ListWord& list, s32 cx, s32 cy, s32 hw, s32 hh, s32 w, s32 h) {
    const Point p[4] = {{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx - hw, cy + hh}, {cx + hw, cy + hh}};
    put_positions(list, p);
    put_texels_and_quad(list, 0, 0, w, h);
}

GUEST_INLINE u32 scaled_colour(const Colour& c, s32 v, bool sixteenths) {
    const auto part = [&](s32 x) {
        const s32 product = static_cast<s32>(mul_u32(word_of(v), word_of(x)));
        return word_of(sixteenths ? quot_s32(product, 16) : sra(product, 8));
    };
    return sll(part(c.r), 24) | sll(part(c.g), 16) | sll(part(c.b), 8);
}

// One trail list entry: fifteen fading copies behind a pulsing one, or the
// image as a full-size backdrop.
GUEST_INLINE void trail_entry(u8* rdram, guest_context* ctx, const LocalList& local, u32 e, const Colour& c, s32 f) {
    const ListWord& list = local.list();
    const u32 texels = call(rdram, ctx, func_800EBF2C, {read_u16(rdram, e + trail_key), 0});
    if (texels == 0) {
        return;
    }
    const u16 flags = read_u16(rdram, e + trail_flags);
    const u32 pair = trail_directions + mul_u32(2, flags & direction_mask);
    const s32 bx = read_s8(rdram, pair);
    const s32 by = read_s8(rdram, pair + 1);
    const s32 x = read_s16(rdram, e + trail_x);
    const s32 y = read_s16(rdram, e + trail_y);
    const s32 w = read_u16(rdram, e + trail_width);
    const s32 h = read_u16(rdram, e + trail_height);
    const s32 hw = quot_s32(w * screen_width, 640);
    const s32 hh = quot_s32(h, 2);
    const bool backdrop = (flags & trail_backdrop) != 0;
    s32 cx = x + bx * f;
    s32 cy = y + by * f;
    if (!backdrop) {
        put_trail_texture(list, texels, word_of(w), word_of(h));
        for (s32 t = 1; t <= static_cast<s32>(trail_copies); t++) {
            const s32 m = f + 2 * t - 32;
            list.put(cmd_primitive_colour, scaled_colour(c, t, true) | word_of(8 * t));
            put_trail_quad(list, x + 4 * bx * m, y + 4 * by * m, hw, hh, w, h);
        }
        cx = x + 4 * bx * f;
        cy = y + 4 * by * f;
    }
    // Assumed: the pulse's scale and offset are single-precision, as its sine.
    const float phase =
        static_cast<float>(read_f64(rdram, trail_pulse) * static_cast<double>(8 * (f & trail_pulse_frames)));
    const s32 v = trunc_w_s(64.0f * call_f32(rdram, ctx, func_800312B0, phase) + 127.0f);
    list.put(cmd_primitive_colour, scaled_colour(c, v, false) | 0xFFu);
    if (!backdrop) {
        put_trail_quad(list, cx, cy, hw, hh, w, h);
        return;
    }
    const s32 left = trunc_w(static_cast<double>(cx) - read_f64(rdram, trail_backdrop_x));
    const s32 top = trunc_w(static_cast<double>(cy) - read_f64(rdram, trail_backdrop_y));
    call(rdram, ctx, func_800E2EF4,
         {local.word(), texels, 0, word_of(left), word_of(top), word_of(w), word_of(h), word_of(backdrop_width),
          word_of(backdrop_height), word_of(w)});
}

// Whether the list at `pointer` has room for one more caption and the rest of
// the frame; a list outside S6's block of two halves is not S6's to limit.
GUEST_INLINE bool caption_fits(const u8* rdram, u32 pointer) {
    const u32 block = read_u32(rdram, list_block);
    const u32 at = read_u32(rdram, pointer);
    if (at - block >= 2 * list_half) {
        return true;
    }
    const u32 used = at - (block + mul_u32(read_u32(rdram, list_half_index) & 1u, list_half));
    return used <= list_half && list_half - used >= caption_room + tail_room;
}

// Ages overlay A's captions: drawn while their level lasts, released a few
// frames after it has run out. A caption the frame's half has no room for is
// aged without being drawn, so the frame never writes into the other half.
GUEST_INLINE void draw_captions(u8* rdram, guest_context* ctx, u32 pointer) {
    const u32 table = read_u32(rdram, game::draw_requests::fade_table);
    for (u32 i = 0; i < fade::count; i++) {
        const u32 e = table + fade::size * i;
        const u32 key = read_u32(rdram, e + fade::key);
        if (key == 0) {
            continue;
        }
        const s32 t = read_s16(rdram, e + fade::level);
        if (t <= 0) {
            if (t < release_below) {
                call(rdram, ctx, func_800E4D04, {e});
            }
            write_u16(rdram, e + fade::level, static_cast<u16>(t - 1));
        } else {
            const u16 flags = read_u16(rdram, e + fade::flags);
            if (read_u32(rdram, e + fade::touched) == 0 && (flags & drop_untouched) != 0) {
                write_u16(rdram, e + fade::level, 0);
            }
            const s32 level = read_s16(rdram, e + fade::level);
            if (caption_fits(rdram, pointer)) {
                call(rdram, ctx, func_80121DBC, {pointer, key, word_of(level), flags});
            }
            const s32 step = static_cast<s32>(call(rdram, ctx, func_800E4B1C, {flags, fade_step}));
            const s32 left = static_cast<s16>(level - step);
            write_u16(rdram, e + fade::level, static_cast<u16>(left < 0 ? 0 : left));
        }
        write_u32(rdram, e + fade::touched, 0);
    }
}

GUEST_INLINE void fill(u8* rdram, guest_context* ctx, u32 pointer, s32 level) {
    call(rdram, ctx, func_800E561C, {pointer, word_of(level)});
}

} // namespace

// Trail pictures of kind a1 (5 to 7) for node a2 at the list whose end the word at a0 holds.
void func_8011F67C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 kind = reg_u32(ctx, a1);
    const u32 n = reg_u32(ctx, a2);
    const LocalList local(rdram, ctx, pointer);
    const ListWord& list = local.list();
    list.put(cmd_call, picture_list);
    list.put(cmd_call, clip_list);
    call(rdram, ctx, func_800E7B3C, {local.word()});
    const bool cool = kind == 7;
    list.put(cmd_call, cool ? cool_list : warm_list);
    const s32 f = read_s16(rdram, n + picture::frame_value);
    for (u32 e = read_u32(rdram, trail_lists + mul_u32(4, kind)); read_u16(rdram, e + trail_key) != end_key;
         e += trail_size) {
        trail_entry(rdram, ctx, local, e, cool ? cool_trail : warm_trail, f);
    }
    call(rdram, ctx, func_800E7B64, {local.word()});
    local.store();
}

// The 2D layer at fade level a1 into the third scene node, at the list whose
// end the word at a0 holds.
void func_80121FA8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    s32 level = reg_s32(ctx, a1);
    const ListWord list{rdram, pointer};
    write_u32(rdram, layer_node + object::display_list, read_u32(rdram, pointer));
    call(rdram, ctx, func_800EEA14, {layer_node + object::local_matrix});
    if (level >= 256) {
        level = fill_full;
    }
    list.put(cmd_call, setup_list);
    const s32 image = read_s32(rdram, game::background_scene::sequence_value);
    if (image > 0) {
        list.put(cmd_call, picture_list);
        const u32 shown =
            call(rdram, ctx, func_800E5D64,
                 {pointer, word_of(image), read_u32(rdram, game::background_scene::sequence_next), caption_level});
        write_u32(rdram, game::background_scene::sequence_next, 0xFFFFFFFFu);
        write_u32(rdram, game::background_scene::sequence_value, shown);
    } else if (read_s32(rdram, game::background_scene::sequence_next) > 0) {
        call(rdram, ctx, func_800EBF2C, {read_u32(rdram, game::background_scene::sequence_next), 0});
        write_u32(rdram, game::background_scene::sequence_next, 0xFFFFFFFFu);
    }
    if (level < 0) {
        fill(rdram, ctx, pointer, level < -255 ? fill_floor : level);
    }
    const u32 bars = read_u32(rdram, game::menu_commands::caption_level);
    if (bars != 0) {
        call(rdram, ctx, func_800E53F8, {pointer, bars});
    }
    draw_captions(rdram, ctx, pointer);
    if (level > 0) {
        fill(rdram, ctx, pointer, level);
    } else if (level < -255) {
        fill(rdram, ctx, pointer, -level - 256);
    }
    if (read_u32(rdram, game::attract_screens::panel_alpha) != 0) {
        call(rdram, ctx, func_800E5714, {pointer, panel_brightness});
    }
    list.put(cmd_end, 0);
    write_u32(rdram, game::draw_requests::anonymous_count, 0);
}

// The 3D layer's two blocks into the second and first scene nodes, then the
// four picture nodes, at the list whose end the word at a0 holds.
void func_80122204(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const ListWord list{rdram, pointer};
    write_u32(rdram, first_block_node + object::display_list, read_u32(rdram, pointer));
    call(rdram, ctx, func_800EEA14, {first_block_node + object::local_matrix});
    list.put(cmd_call, block_list);
    list.put(cmd_filtering, bilinear);
    list.put(cmd_call, game::background_scene::base_list);
    list.put(cmd_end, 0);
    write_u32(rdram, game::s6_steps::scene_nodes + object::display_list, read_u32(rdram, pointer));
    call(rdram, ctx, func_800EEA14, {game::s6_steps::scene_nodes + object::local_matrix});
    list.put(cmd_call, setup_list);
    list.put(cmd_primitive_colour, 0x000000FFu);
    list.put(environment_colour, white);
    list.put(cmd_filtering, bilinear);
    list.put(cmd_call, game::background_scene::base_list);
    list.put(cmd_end, 0);
    for (u32 i = 0; i < picture::count; i++) {
        call(rdram, ctx, func_80121764, {pointer, game::s6_steps::picture_nodes + picture::size * i});
    }
}
