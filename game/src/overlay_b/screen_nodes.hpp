#pragma once

// What the match's screen elements share: a scene node set up for the 480 x
// 240 screen space, hidden; showing and hiding nodes through their render
// node's flags; placing a quad sprite from a placement record on the stack;
// a quad drawing an image it does not own; the strongest component of a
// palette and the head commands of an image drawn as intensity.

#include "game/display_list_writer.hpp"
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "zarn/guest.hpp"

namespace game::screen_nodes {

using guest::s16;
using guest::u32;
using guest::u8;

using guest_calls::bits;
GUEST_INLINE u32 render_node(const u8* rdram, u32 node) {
    return guest::read_u32(rdram, node + game::scene_object::first_node);
}
GUEST_INLINE bool hidden(const u8* rdram, u32 node) {
    return (guest::read_u32(rdram, render_node(rdram, node)) & game::screen_node::hidden) != 0;
}
GUEST_INLINE void hide(u8* rdram, u32 node) {
    const u32 r = render_node(rdram, node);
    guest::write_u32(rdram, r, guest::read_u32(rdram, r) | game::screen_node::hidden);
}
GUEST_INLINE void show(u8* rdram, u32 node) {
    const u32 r = render_node(rdram, node);
    guest::write_u32(rdram, r, guest::read_u32(rdram, r) & ~game::screen_node::hidden);
}

// A node of screen space: orthographic 480 x 240, seen from above the screen's
// top edge, colour commands off, hidden and sorted in front.
GUEST_INLINE void set_up(u8* rdram, guest_context* ctx, u32 node) {
    using guest::call;
    call(rdram, ctx, func_80001740, {node, 5, 0, 0, 0});
    call(rdram, ctx, func_80001814, {node, 0});
    call(rdram, ctx, func_800017AC, {node});
    const guest::Frame frame(ctx, 16 + 2 * 64);
    const u32 projection = frame.address(16);
    const u32 view = frame.address(16 + 64);
    call(rdram, ctx, func_800308C0,
         {projection, bits(0.0f), bits(480.0f), bits(0.0f), bits(240.0f), bits(-1.0f), bits(10.0f), bits(1.0f)});
    call(rdram, ctx, func_800301B0,
         {view, bits(0.0f), bits(240.0f), bits(-1.0f), bits(0.0f), bits(240.0f), bits(0.0f), bits(0.0f), bits(-1.0f),
          bits(0.0f)});
    call(rdram, ctx, func_80002048, {view, projection, node + game::scene_object::view_matrix});
    guest::write_u8(rdram, node + game::scene_object::no_colour, 1);
    hide(rdram, node);
    const u32 r = render_node(rdram, node);
    guest::write_f32(rdram, r + game::screen_node::far_bias, -5000.0f);
    guest::write_f32(rdram, r + game::screen_node::near_bias, 100.0f);
}

struct Placement {
    s16 x, y;
    float anchor_x, anchor_y, scale_x, scale_y;
    u8 r, g, b, a;
};

// Places sprite on node (0: none) from a placement record on the guest stack.
GUEST_INLINE void place(u8* rdram, guest_context* ctx, u32 node, u32 sprite, const Placement& p) {
    namespace q = game::quad_sprite;
    const guest::Frame frame(ctx, 16 + q::placement_size);
    const u32 at = frame.address(16);
    guest::write_u16(rdram, at + q::x, static_cast<guest::u16>(p.x));
    guest::write_u16(rdram, at + q::y, static_cast<guest::u16>(p.y));
    guest::write_f32(rdram, at + q::anchor_x, p.anchor_x);
    guest::write_f32(rdram, at + q::anchor_y, p.anchor_y);
    guest::write_f32(rdram, at + q::scale_x, p.scale_x);
    guest::write_f32(rdram, at + q::scale_y, p.scale_y);
    guest::write_u8(rdram, at + q::colour + 0, p.r);
    guest::write_u8(rdram, at + q::colour + 1, p.g);
    guest::write_u8(rdram, at + q::colour + 2, p.b);
    guest::write_u8(rdram, at + q::colour + 3, p.a);
    guest::call(rdram, ctx, func_800E47B0, {node, sprite, at});
}

// Sprite draws image's buffers, which stay the image's: the sprite's texture
// commands are built from them, then its words are cleared so that releasing
// the sprite leaves them.
GUEST_INLINE void share_image(u8* rdram, guest_context* ctx, u32 sprite, u32 image) {
    namespace q = game::quad_sprite;
    guest::write_u32(rdram, sprite + q::texture, guest::read_u32(rdram, image));
    guest::write_u32(rdram, sprite + q::palette, guest::read_u32(rdram, image + 4));
    guest::call(rdram, ctx, func_8000BBAC, {sprite, 0, 0});
    guest::write_u32(rdram, sprite + q::texture, 0);
    guest::write_u32(rdram, sprite + q::palette, 0);
}

// The largest 5-bit component of the sprite's palette entries (0xFFFF
// skipped): its entry and which component held it; a tie keeps the first
// one found.
struct Strongest {
    u32 value;
    guest::u16 entry;
    u32 component;
};
GUEST_INLINE Strongest strongest_component(const u8* rdram, u32 sprite) {
    namespace q = game::quad_sprite;
    constexpr guest::u16 clear_entry = 0xFFFF;
    const u32 palette = guest::read_u32(rdram, sprite + q::palette);
    Strongest best{0, 0, 0};
    for (u32 n = 0; n < q::palette_entries; n++) {
        const guest::u16 e = guest::read_u16(rdram, palette + 2 * n);
        if (e == clear_entry) {
            continue;
        }
        for (u32 c = 0; c < 3; c++) {
            const u32 v = (e >> guest::read_u8(rdram, q::component_shifts + c)) & 0x1Fu;
            if (v > best.value) {
                best = {v, e, c};
            }
        }
    }
    return best;
}

// The sprite's head list's first three commands for an intensity image.
GUEST_INLINE void tinted_head(u8* rdram, u32 sprite) {
    namespace dl = game::display_list;
    game::DisplayListWriter out(rdram, guest::read_u32(rdram, sprite + game::quad_sprite::head_list));
    out.put(dl::cmd_render_mode, 0x00504240);
    out.put(0xFC121824, 0xFF33FFFF);
    out.put(dl::cmd_cycle_type, 0x00000000);
}

} // namespace game::screen_nodes
