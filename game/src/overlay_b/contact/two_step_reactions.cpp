// The short reactions of an actor to its partner: an animation chosen on the
// first frame (from the partner's animation or flags, with a timed move, a
// placement on the side or an action), then the control code that ends the
// state once the animation has run out.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/contact/movement_body.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"

#include "../movement_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::movement_steps;
namespace mb = game::movement_body;
namespace dc = game::direction_codes;

namespace {

constexpr s32 side_turn_step = 341;

GUEST_INLINE Body body(const u8* rdram, const guest_context* ctx) {
    return body_of(rdram, reg_u32(ctx, a0));
}
// The timed move toward the partner starts, or goes on, then code 0.
GUEST_INLINE void start_move(u8* rdram, guest_context* ctx, const Body& b) {
    call(rdram, ctx, func_80140570, {b.a, b.l, 0});
    advance(rdram, b.a);
}
GUEST_INLINE void keep_moving(u8* rdram, guest_context* ctx, const Body& b) {
    call(rdram, ctx, func_8014156C, {b.a, 0});
    code(rdram, ctx, b, 0);
}
// The moving reaction: the animation by the partner's contact bit (one
// animation when both are the same).
void moving_reaction(u8* rdram, guest_context* ctx, s16 touched, s16 untouched) {
    const Body b = body(rdram, ctx);
    switch (sub_step(rdram, b.a)) {
    case 0:
        play(rdram, ctx, b.a, has(rdram, b.l, actor::motion_flags, 0x0001) ? touched : untouched, 2);
        start_move(rdram, ctx, b);
        [[fallthrough]];
    case 1: keep_moving(rdram, ctx, b); break;
    default: break;
    }
}

// An animation on the first frame, then the control code.
void play_then_code(u8* rdram, guest_context* ctx, const Body& b, s32 id, u32 mode, u32 c) {
    switch (sub_step(rdram, b.a)) {
    case 0:
        play(rdram, ctx, b.a, id, mode);
        advance(rdram, b.a);
        break;
    case 1: code(rdram, ctx, b, c); break;
    default: break;
    }
}

} // namespace

// Reaction with a timed move, animation 5895 or 5893.
void func_8011C0F0(u8* rdram, guest_context* ctx) {
    moving_reaction(rdram, ctx, 5895, 5893);
}

// Reaction that follows the partner's animation with the next id.
void func_8011C188(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    play_then_code(rdram, ctx, b, half(rdram, b.l + actor::animation_id) + 1, 2, 512);
}

// Reaction with a timed move, animation 5899 or 5897.
void func_8011C200(u8* rdram, guest_context* ctx) {
    moving_reaction(rdram, ctx, 5899, 5897);
}

// Reaction that waits while the partner is still responding.
void func_8011C298(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    switch (sub_step(rdram, b.a)) {
    case 0:
        if (has_byte(rdram, b.l, actor::response_bits, 0x06)) {
            play(rdram, ctx, b.a, 5910, 3);
            break;
        }
        play(rdram, ctx, b.a, 5901, 3);
        advance(rdram, b.a);
        code(rdram, ctx, b, 0);
        break;
    case 1: code(rdram, ctx, b, 0); break;
    default: break;
    }
}

// Reaction with a timed move, animation 5904.
void func_8011C460(u8* rdram, guest_context* ctx) {
    moving_reaction(rdram, ctx, 5904, 5904);
}

// Reaction released with the action effects.
void func_8011C714(u8* rdram, guest_context* ctx) {
    play_then_code(rdram, ctx, body(rdram, ctx), 6344, 3, 3018);
}

// Placed on its side and turned to the side's facing before the release.
void func_8011CB24(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (sub_step(rdram, a)) {
    case 0: {
        const s16 s = side_of(rdram, a);
        const u32 at = side_entry(s, game::state_bodies::quarter_points_b, mb::side_position_size);
        write_f32(rdram, a + actor::position_x, read_f32(rdram, at));
        write_f32(rdram, a + actor::position_z, read_f32(rdram, at + 4));
        play(rdram, ctx, a, 5881, 0);
        const u32 angle = static_cast<u32>(table_word(rdram, dc::quarter_angles_c, s));
        if (call(rdram, ctx, func_800F5610, {a, angle, side_turn_step, 0}) != 0) {
            advance(rdram, a);
        }
        break;
    }
    case 1: code(rdram, ctx, b, 195); break;
    default: break;
    }
}

// Reaction that starts action 208 of the actor's own tables.
void func_8011D964(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (sub_step(rdram, a)) {
    case 0:
        call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), 208});
        play(rdram, ctx, a, static_cast<s16>(call(rdram, ctx, func_8013CA68, {a, 0})), 1);
        call(rdram, ctx, func_800F67DC, {a, 0});
        call(rdram, ctx, func_800F6964, {a});
        advance(rdram, a);
        break;
    case 1:
        situation(rdram, ctx, a, 1.0f, 0xFFFFE);
        code(rdram, ctx, b, 0);
        break;
    default: break;
    }
}
