// The selection box in the lower right: one of twelve images while a value
// is chosen, sliding in from the right edge and out again when it is cleared.
#include "game/functions.hpp"
#include "game/overlay_b/hud/hud.hpp"

#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::selection_box;
namespace screen = game::screen_nodes;

// Clears the selection; v0 = -1.
void func_800E9B60(u8* rdram, guest_context* ctx) {
    write_u8(rdram, value, 0xFF);
    set_reg(ctx, v0, 0xFFFFFFFFu);
}

// Chooses value a0 (s16): its sound for 0..3, its image in the box, the box shown.
void func_800E9B70(u8* rdram, guest_context* ctx) {
    const s16 v = reg_s16(ctx, a0);
    // A negative value has no image or sound to show: it is ignored like a value past the table.
    if (v < 0 || v >= value_count || v == read_s8(rdram, value)) {
        return;
    }
    write_u8(rdram, value, static_cast<u8>(v));
    const u32 n = static_cast<u32>(v);
    if (v <= 3) {
        call(rdram, ctx, func_80015C24, {static_cast<u32>(static_cast<s32>(read_s16(rdram, sounds + 2 * n)))});
    }
    screen::share_image(rdram, ctx, box_sprite, images + 8 * n);
    screen::show(rdram, box_node);
    screen::show(rdram, frame_node);
}

// Slides the box in while a value is chosen and out after; places it when
// its offset changed.
void func_800E9C50(u8* rdram, guest_context* ctx) {
    s8 o = read_s8(rdram, offset);
    if (read_s8(rdram, value) >= 0) {
        if (o > 0) {
            o = static_cast<s8>(o + 1 - (o >> 2));
        }
    } else if (o < hidden_offset) {
        o = static_cast<s8>(o + 1 + ((hidden_offset - o) >> 2));
    } else {
        screen::hide(rdram, box_node);
        screen::hide(rdram, frame_node);
        o = hidden_offset;
    }
    write_u8(rdram, offset, static_cast<u8>(o));
    if (o == read_s8(rdram, placed_offset)) {
        return;
    }
    write_u8(rdram, placed_offset, static_cast<u8>(o));
    const screen::Placement p{static_cast<s16>(o + left_edge), bottom, 0.0f, 1.0f, 1.0f, 1.0f, 255, 255, 255, 255};
    screen::place(rdram, ctx, box_node, box_sprite, p);
    screen::place(rdram, ctx, frame_node, frame_sprite, p);
}
