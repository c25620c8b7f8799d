// S6's picture nodes drawn: each node's own list of render state, effect kind
// and picture, its matrix and band; the effect kinds (white mask, animated
// backdrops, picture sequence, trails, corner diamonds, bars) and the
// diamonds that trade the screen corners.

#include "picture_commands.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "game/s6/frame_drawing.hpp"
#include "game/s6/s6_picture_def.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/kernel/draw_node.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::s6_drawing;
using namespace game::s6_picture_commands;
using game::overlay_a_emitters::LocalList;
namespace def = game::s6_picture_def;
namespace picture = game::s6_picture_node;
namespace object = game::scene_object;

namespace {

// The effect drawer's frame: the local list word, ra and s0 to s4. s0 holds
// the list pointer word, s1 the node, s2 the picture; in kind 8 s3 holds the
// frame counter and s4 the first diamond image.
constexpr u32 effect_frame_size = 48;
constexpr u32 effect_list = 16;
constexpr u32 effect_saved = 20;
constexpr unsigned effect_registers[] = {ra, s0, s1, s2, s3, s4};

// Diamond centres by the corner bits, and the half extents.
constexpr s32 right_x = 400, left_x = 79, top_y = 48, bottom_y = 192;
constexpr s32 diamond_half_width = 48, diamond_half_height = 32;
constexpr u32 diamond_slots[4] = {0, 1, 3, 2}; // vertex v takes slot diamond_slots[v]
constexpr s32 texture_size = 64;

struct Corners {
    s32 sa, sb, ta, tb;
};
constexpr Corners kind_2_corners = {8, 56, 20, 42};
constexpr Corners kind_3_corners = {18, 46, 10, 42};

GUEST_INLINE u32 word_of(s32 v) {
    return static_cast<u32>(v);
}

GUEST_INLINE ListWord effect_local(u8* rdram, const guest_context* ctx) {
    return {rdram, reg_u32(ctx, sp) + effect_list};
}

// The local list into the caller's word, then the effect drawer's epilogue.
GUEST_INLINE void finish_effect(u8* rdram, guest_context* ctx) {
    close_frame(rdram, ctx, effect_frame_size, effect_saved, effect_list, effect_registers);
}

GUEST_INLINE void diamond(u8* rdram, guest_context* ctx, const ListWord& list, u32 i) {
    call(rdram, ctx, func_8011FEB4, {list.word, i});
}

// Kind 8's second image on the other two diamonds, then the close.
GUEST_INLINE void second_diamonds(u8* rdram, guest_context* ctx) {
    const ListWord list = effect_local(rdram, ctx);
    const u32 image = call(rdram, ctx, func_800EBF2C, {diamond_image_b, 0});
    if (image != 0) {
        const u32 c = reg_u32(ctx, s3) & 2u;
        put_palette(list, image + image_header, true);
        put_texels_64(list, image + image_header + small_palette);
        diamond(rdram, ctx, list, c ^ 2u);
        diamond(rdram, ctx, list, c ^ 3u);
    }
    finish_effect(rdram, ctx);
}

// A full-screen 64 x 64 texture of image `image` between the textured lists.
GUEST_INLINE void full_screen(u8* rdram, guest_context* ctx, const ListWord& list, u32 image, const Corners& c) {
    list.put(cmd_call, picture_list);
    list.put(cmd_call, clip_list);
    call(rdram, ctx, func_800E7B3C, {list.word});
    list.put(cmd_call, warm_list);
    put_texels_64(list, image);
    for (u32 v = 0; v < 4; v++) {
        list.put(vertex_field(position_command, v), screen_quad[v]);
    }
    put_texels_and_quad(list, c.sa, c.ta, c.sb, c.tb);
    call(rdram, ctx, func_800E7B64, {list.word});
}

GUEST_INLINE void band(u8* rdram, guest_context* ctx, const ListWord& list, s32 x0, s32 y0, s32 x1, s32 y1) {
    call(rdram, ctx, func_800E519C, {list.word, word_of(x0), word_of(y0), word_of(x1), word_of(y1)});
}

// Kind 1: the screen white at the node's alpha around the centred box.
GUEST_INLINE void white_mask(u8* rdram, guest_context* ctx, const ListWord& list, u32 n, u32 d) {
    list.put(cmd_primitive_colour, white | read_u8(rdram, n + picture::level + 1));
    list.put(primitive_combiner, primitive_combiner_w1);
    const s32 w = read_u16(rdram, d + def::visible_width);
    const s32 h = read_u16(rdram, d + def::height);
    const s32 y = read_u16(rdram, d + def::offset);
    const s32 x = quot_s32(screen_width - w, 2);
    const s32 bottom = y + h;
    if (y >= 1) {
        band(rdram, ctx, list, 0, 0, screen_right, y);
    }
    if (bottom <= screen_bottom - 1) {
        band(rdram, ctx, list, 0, bottom, screen_right, screen_bottom);
    }
    const s32 t = y >= 1 ? y : 0;
    const s32 b = bottom <= screen_bottom - 1 ? bottom : screen_bottom;
    if (x >= 1) {
        band(rdram, ctx, list, 0, t, x, b);
    }
    if (x + w < screen_right) {
        band(rdram, ctx, list, x + w, t, screen_right, b);
    }
}

// Kinds 2 and 3: the twenty waiting images in turn, the next one asked for.
GUEST_INLINE void waiting(u8* rdram, guest_context* ctx, const ListWord& list, u32 kind) {
    const s32 n = rem_s32(read_s32(rdram, game::main_loop::frame_counter), static_cast<s32>(wait_image_count));
    const u32 image = call(rdram, ctx, func_800EBF2C, {wait_images + word_of(n), 0});
    if (image != 0) {
        full_screen(rdram, ctx, list, image, kind == 2 ? kind_2_corners : kind_3_corners);
    }
    const s32 next = rem_s32(n + 1, static_cast<s32>(wait_image_count));
    call(rdram, ctx, func_800EBF2C, {wait_images + word_of(next), 0});
}

// Kind 4: the picture's sequence by the node's frame counter, the next one asked for.
GUEST_INLINE void sequence(u8* rdram, guest_context* ctx, const ListWord& list, u32 n, u32 d) {
    const s32 f = read_s16(rdram, n + picture::frame_value);
    const u32 key = add_u32(read_u16(rdram, d + def::key), word_of(f));
    const u32 image = call(rdram, ctx, func_800EBF2C, {key, 0});
    if (image != 0) {
        full_screen(rdram, ctx, list, image, {0, texture_size, 0, texture_size});
    }
    if (f <= last_sequence_frame) {
        call(rdram, ctx, func_800EBF2C, {key + 1, 0});
    }
}

} // namespace

// Diamond a1 (0 to 3) over the loaded vertices, at the list whose end the word at a0 holds.
void func_8011FEB4(u8* rdram, guest_context* ctx) {
    const u8 b = read_u8(rdram, diamond_corners + reg_u32(ctx, a1));
    set_reg(ctx, t6, word_of((b & 1) != 0 ? right_x : left_x));
    set_reg(ctx, t7, word_of((b & 2) != 0 ? top_y : bottom_y));
    func_8011FF74(rdram, ctx);
}

// The diamond about centre (t6, t7), its points turned a slot a step by a1.
void func_8011FF74(u8* rdram, guest_context* ctx) {
    const u32 i = reg_u32(ctx, a1);
    const s32 x = reg_s32(ctx, t6);
    const s32 y = reg_s32(ctx, t7);
    const Point points[4] = {{x, y - diamond_half_height},
                             {x + diamond_half_width, y},
                             {x, y + diamond_half_height},
                             {x - diamond_half_width, y}};
    Point slots[4];
    for (u32 j = 0; j < 4; j++) {
        slots[(i + j) & 3u] = points[j];
    }
    const Point p[4] = {slots[diamond_slots[0]], slots[diamond_slots[1]], slots[diamond_slots[2]],
                        slots[diamond_slots[3]]};
    const ListWord list{rdram, reg_u32(ctx, a0)};
    put_positions(list, p);
    put_texels_and_quad(list, 0, 0, texture_size, texture_size);
}

// The effect kind of node a1's picture at the list whose end the word at a0 holds.
void func_801200DC(u8* rdram, guest_context* ctx) {
    const u32 frame = open_frame(rdram, ctx, effect_frame_size, effect_saved, effect_registers);
    const u32 n = reg_u32(ctx, a1);
    const u32 d = read_u32(rdram, n + picture::picture);
    set_reg(ctx, s0, reg_u32(ctx, a0));
    set_reg(ctx, s1, n);
    set_reg(ctx, s2, d);
    write_u32(rdram, frame + effect_list, read_u32(rdram, reg_u32(ctx, s0)));
    const ListWord list = effect_local(rdram, ctx);
    const u32 kind = read_u16(rdram, d + def::flags) & def::effect_mask;
    switch (kind) {
    case 1: white_mask(rdram, ctx, list, n, d); break;
    case 2:
    case 3: waiting(rdram, ctx, list, kind); break;
    case 4: sequence(rdram, ctx, list, n, d); break;
    case 5:
    case 6:
    case 7: call(rdram, ctx, func_8011F67C, {list.word, kind, n}); break;
    case 8: {
        list.put(cmd_call, picture_list);
        list.put(cmd_call, clip_list);
        set_reg(ctx, s3, read_u32(rdram, game::main_loop::frame_counter));
        set_reg(ctx, s4, call(rdram, ctx, func_800EBF2C, {diamond_image_a, 0}));
        if (reg_u32(ctx, s4) != 0) {
            put_palette(list, reg_u32(ctx, s4) + image_header, true);
            func_801208C8_s6(rdram, ctx);
        } else {
            second_diamonds(rdram, ctx);
        }
        return;
    }
    case 9:
        list.put(cmd_call, rectangle_list);
        call(rdram, ctx, func_800E53F8, {list.word, kind_9_bars});
        break;
    default: break;
    }
    finish_effect(rdram, ctx);
}

// Kind 8 from the texel load of the first image (s4): its two diamonds, then the second image's.
void func_801208C8_s6(u8* rdram, guest_context* ctx) {
    const ListWord list = effect_local(rdram, ctx);
    const u32 c = reg_u32(ctx, s3) & 2u;
    put_texels_64(list, reg_u32(ctx, s4) + image_header + small_palette);
    diamond(rdram, ctx, list, c);
    diamond(rdram, ctx, list, c | 1u);
    second_diamonds(rdram, ctx);
}

// Node a1's own list at the list whose end the word at a0 holds: its matrix,
// band and render state, its effect and its picture; a hidden node's list is
// only an end.
void func_80121764(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 n = reg_u32(ctx, a1);
    const u32 d = read_u32(rdram, n + picture::picture);
    const u32 g = read_u32(rdram, pointer);
    write_u32(rdram, n + object::display_list, g);
    call(rdram, ctx, func_800EEA14, {n + object::local_matrix});
    const u16 node_flags = read_u16(rdram, n + picture::state);
    if ((node_flags & node_shown_mask) == 0) {
        write_u8(rdram, n + object::draw_class, read_u8(rdram, n + object::draw_class) | hidden_class);
        write_u32(rdram, g, cmd_end);
        write_u32(rdram, g + 4, 0);
        return;
    }
    // A node that never had a picture has none to read: only a shown one does.
    const u16 f = read_u16(rdram, d + def::flags);
    s32 x = 0, y = 0, alpha = 255;
    const s32 offset = read_u16(rdram, d + def::offset);
    if ((f & def::centred) != 0) {
        y = offset;
        x = quot_s32(screen_width - static_cast<s32>(read_u16(rdram, d + def::visible_width)), 2);
        alpha = read_s16(rdram, n + picture::level);
    } else if ((f & def::beside_node) != 0) {
        x = read_s16(rdram, n + picture::offset_a) + offset;
        y = read_s16(rdram, n + picture::offset_b);
        alpha = read_s16(rdram, n + picture::level);
    } else if ((f & def::no_image) == 0) {
        x = read_s16(rdram, n + picture::offset_a);
        y = read_s16(rdram, n + picture::offset_b) + offset;
        alpha = read_s16(rdram, n + picture::level);
    }
    u32 key = read_u16(rdram, d + def::key);
    if ((f & def::beside_node) != 0) {
        key = add_u32(key, word_of(read_s16(rdram, n + picture::frame_value)));
    }
    const LocalList local(rdram, ctx, pointer);
    const ListWord& list = local.list();
    const u32 scene_file = read_u32(rdram, game::s6_steps::entry_image);
    const bool sixteen = (f & def::four_bit) != 0;
    u32 texels = 0, palette = 0;
    bool skip = false;
    if ((f & def::no_image) != 0) {
        skip = (f & def::from_cache) == 0 && scene_file == 0;
    } else if ((f & def::from_cache) != 0 && (f & def::animated_quad) != 0) {
        texels = call(rdram, ctx, func_800EBF2C, {key, 0});
    } else if ((f & def::from_cache) != 0) {
        const Frame words(ctx, 8);
        skip = alpha == 0 || call(rdram, ctx, func_800ED17C, {key, words.address(0), words.address(4)}) == 0;
        palette = read_u32(rdram, words.address(4));
        texels = palette + (sixteen ? small_palette : large_palette);
    } else if (scene_file == 0) {
        skip = true;
    } else {
        const u32 e = call(rdram, ctx, func_800EC434, {scene_file, key});
        palette = e + image_header;
        texels = e + image_header + (sixteen ? small_palette : large_palette);
    }
    if (!skip) {
        const bool near = (node_flags & node_near) != 0;
        write_u8(rdram, n + object::draw_class, near ? near_class : far_class);
        write_f32(rdram, read_u32(rdram, n + object::first_node) + game::draw_node::depth_bias,
                  near ? near_band : far_band);
        list.put(cmd_call, setup_list);
        list.put(alpha_compare_off, 0);
        list.put(cmd_render_mode, translucent_mode);
        list.put(cmd_filtering, bilinear);
        if ((f & def::effect_mask) != 0) {
            call(rdram, ctx, func_801200DC, {local.word(), n, 1});
        }
        if ((f & def::animated_quad) != 0) {
            call(rdram, ctx, func_80120B28, {local.word(), n, texels});
        } else if ((f & def::no_image) == 0) {
            list.put(environment_colour, 0);
            list.put(cmd_primitive_colour, word_of(alpha) & 0xFFu);
            bool eight_bit = !sixteen;
            if ((f & def::scene_palette) != 0 && (node_flags & node_palette) != 0) {
                put_palette(list, call(rdram, ctx, func_800EC434, {scene_file, palette_entry}), false);
                eight_bit = true;
            } else {
                put_palette(list, palette, sixteen);
            }
            const u32 w = read_u16(rdram, d + def::width);
            const u32 h = read_u16(rdram, d + def::height);
            const u32 size = eight_bit ? 1 : 0;
            if ((f & def::unscaled) != 0) {
                list.put(cmd_call, rectangle_list);
                call(rdram, ctx, func_800E2928, {local.word(), texels, size, word_of(x), word_of(y), w, h, w, h});
            } else {
                const u32 scale = read_u16(rdram, n + picture::scale);
                const u32 drawn_w =
                    word_of(quot_s32(static_cast<s32>(mul_u32(scale, read_u16(rdram, d + def::visible_width))), 256));
                const u32 drawn_h = word_of(quot_s32(static_cast<s32>(mul_u32(scale, h)), 256));
                list.put(cmd_call, picture_list);
                call(rdram, ctx, func_800E2EF4,
                     {local.word(), texels, size, word_of(x), word_of(y), w, h, drawn_w, drawn_h, w});
            }
        }
    }
    list.put(cmd_call, game::sprites::node_list);
    list.put(cmd_end, 0);
    local.store();
}
