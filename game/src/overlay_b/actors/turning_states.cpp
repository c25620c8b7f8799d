// An actor turning over several frames: the guard that turns toward the
// partner while R is held, a two-animation step into state 79, and the
// turns in six or twenty equal steps.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/state_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::handler_steps;
using namespace game::state_handlers;

namespace {

constexpr u16 guard_mark = 0x0100; // motion_flags
constexpr u32 guard_turn = 341;
constexpr u32 turn_arrived = 0x0200;
// Four guarded frames pass before R counts: the count starts at 0 and guard_step raises it before
// the test, so the fifth call of sub-step 1 is the first that can end the guard.
constexpr s16 guard_least_frames = 5;
constexpr s16 guard_held_frames = 100;
constexpr s16 guard_end_frames = 106;
// A quarter turn, as 4096 units make a full one.
constexpr s32 facing_away = 1024;
constexpr s32 half_turn = 2048;
constexpr s32 six_steps = 6;
constexpr s32 twenty_steps = 20;
constexpr s16 lying_turn = 6294, rising_turn = 6295;

// Shared by the held and the ending sub-steps, so the actor keeps its mark and keeps turning
// during the last six frames too. The count goes up here, and callers compare the value that
// already includes this frame.
void guard_step(u8* rdram, guest_context* ctx, u32 a) {
    set_flags(rdram, a, actor::motion_flags, guard_mark);
    call(rdram, ctx, func_800F5610, {a, partner_angle(rdram), guard_turn, turn_arrived});
    set_half(rdram, a + actor::move_frames, half(rdram, a + actor::move_frames) + 1);
}

// The count and sub-step are written after enter, so that whatever enter leaves in them does not
// stand. The pair matches a guard already held to its cap in func_800F1BA4: sub-step 0, which
// would zero the count, is passed over, and a count of 100 is beyond the five-frame wait.
void step_into_79(u8* rdram, guest_context* ctx, u32 a) {
    play(rdram, ctx, a, chosen_animation(rdram, ctx, purpose_guard), 3);
    enter(rdram, ctx, a, 79);
    set_half(rdram, a + actor::move_frames, guard_held_frames);
    set_sub_step(rdram, a, 1);
}

} // namespace

// State handler: the guard; turns toward the partner while R is held, then
// six frames more before standing.
void func_800F1BA4(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    separate(rdram, ctx, a, 4.0f);
    keep_inside(rdram, ctx, a, 1.0f, floor_limit);
    switch (sub_step(rdram, a)) {
    case 0:
        set_flags(rdram, a, actor::motion_flags, guard_mark);
        play(rdram, ctx, a, chosen_animation(rdram, ctx, purpose_guard), 3);
        set_half(rdram, a + actor::move_frames, 0);
        advance(rdram, a);
        break;
    case 1:
        guard_step(rdram, ctx, a);
        if (half(rdram, a + actor::move_frames) < guard_least_frames) {
            break;
        }
        // The cap keeps a long hold from running the signed 16-bit count over into negative
        // values, which would fall under the least and stop R from being read.
        if (half(rdram, a + actor::move_frames) >= guard_held_frames) {
            set_half(rdram, a + actor::move_frames, guard_held_frames);
        }
        // func_800F7BD8 is called only while R is held; a released R ends the guard without it.
        if ((held(rdram) & game::pad_r) == 0 || triggered(call(rdram, ctx, func_800F7BD8))) {
            play(rdram, ctx, a, chosen_animation(rdram, ctx, purpose_rise), 3);
            // Sets the same starting count for a short guard as for a long one. Released at 5, the
            // count would otherwise need 101 more frames to reach the end mark.
            set_half(rdram, a + actor::move_frames, guard_held_frames);
            advance(rdram, a);
        }
        break;
    case 2:
        guard_step(rdram, ctx, a);
        // From 100 the count reads 101 on the first call here and 106 on the sixth, which enters
        // state 1.
        if (half(rdram, a + actor::move_frames) >= guard_end_frames) {
            enter(rdram, ctx, a, 1);
        }
        break;
    case 3:
        play(rdram, ctx, a, 5938, 3);
        advance(rdram, a);
        break;
    case 4: release(rdram, ctx, release_common_4); break;
    default: break;
    }
}

// State handler: two step animations (common action 3 applied after the
// first), then state 79 from its sub-step 1.
void func_800F1DE4(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    switch (sub_step(rdram, a)) {
    // Sub-steps 0 and 1 form one path, 2 and 3 another: each starts a step animation, waits for
    // its end and goes to state 79. Sub-step 1 does not lead on to 2, and only the first path
    // makes the two calls with action 3.
    case 0:
    case 2:
        play(rdram, ctx, a, chosen_animation(rdram, ctx, purpose_step), 1);
        advance(rdram, a);
        break;
    case 1:
        keep_inside(rdram, ctx, a, 1.0f, floor_limit);
        if (animation_done(rdram, a)) {
            call(rdram, ctx, func_800F6744, {a, 3});
            call(rdram, ctx, func_8012018C, {a, a, a});
            step_into_79(rdram, ctx, a);
        }
        break;
    case 3:
        keep_inside(rdram, ctx, a, 1.0f, floor_limit);
        if (animation_done(rdram, a)) {
            step_into_79(rdram, ctx, a);
        }
        break;
    default: break;
    }
}

// State handler: turns to face the partner in six equal steps, leaving the
// partner the angle to turn to.
void func_800F4370(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    call(rdram, ctx, func_80139390, {a, b, 0, 0});
    if (sub_step(rdram, a) == 0) {
        const u32 angle = partner_angle(rdram);
        const u32 partner_facing = read_u32(rdram, b + actor::facing);
        // The angle runs from the actor to the partner, so a partner facing within a quarter turn
        // of it has its back to the actor. Its target is then the opposite angle, toward the
        // actor; otherwise the target is the angle itself, away from the actor. With angle 0 and a
        // partner facing 1900, the target is 0, the partner's turn is -1900 and the actor plays
        // 6298.
        const bool facing_actor =
            magnitude(rdram, ctx, angle_difference(rdram, ctx, angle, partner_facing)) < facing_away;
        const u32 target = facing_actor ? angle_sum(rdram, ctx, angle, widened(half_turn)) : angle;
        // The partner's turn_step holds a whole target angle here, while the actor's own, written
        // below, holds the turn of one frame.
        write_u32(rdram, b + actor::turn_step, target);
        const s32 partner_turn = angle_difference(rdram, ctx, read_u32(rdram, b + actor::turn_step), partner_facing);
        play(rdram, ctx, a, partner_turn < 0 ? 6298 : 6299, 3);
        const s32 turn = angle_difference(rdram, ctx, angle, read_u32(rdram, a + actor::facing));
        // The quotient rounds toward zero: a turn of 1000 gives steps of 166, 996 in all.
        write_u32(rdram, a + actor::turn_step, widened(quot_s32(turn, six_steps)));
        set_half(rdram, a + actor::move_frames, 0);
        advance(rdram, a);
    }
    // Read again after the setup, so the first step is taken in the same call that prepared it.
    if (sub_step(rdram, a) != 1) {
        return;
    }
    set_half(rdram, a + actor::move_frames, half(rdram, a + actor::move_frames) + 1);
    // Counts 1 to 6 turn the actor; from 7 on the facing stays while the state waits to be
    // released.
    if (half(rdram, a + actor::move_frames) < six_steps + 1) {
        write_u32(rdram, a + actor::facing,
                  angle_sum(rdram, ctx, read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)));
    }
    release(rdram, ctx, release_standing);
}

// State handler: turns to the prepared angle in twenty equal steps, then
// stands or lies by its animation.
void func_800F4504(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    call(rdram, ctx, func_80139390, {a, partner(rdram), 0, 0});
    if (sub_step(rdram, a) == 0) {
        set_half(rdram, a + actor::move_frames, 0);
        // turn_step comes in as the target angle and is overwritten with the turn per frame, so
        // this must run just once per turn. A second pass would take the small step for an angle.
        const s32 turn =
            angle_difference(rdram, ctx, read_u32(rdram, a + actor::turn_step), read_u32(rdram, a + actor::facing));
        write_u32(rdram, a + actor::turn_step, widened(quot_s32(turn, twenty_steps)));
        advance(rdram, a);
    }
    if (sub_step(rdram, a) != 1) {
        return;
    }
    write_u32(rdram, a + actor::facing,
              angle_sum(rdram, ctx, read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)));
    // Only 6295 is followed by the rise animation. 6294 has to stay in animation_id, since the
    // choice of the next state below reads it.
    if (half(rdram, a + actor::animation_id) == rising_turn && animation_done(rdram, a)) {
        play(rdram, ctx, a, chosen_animation(rdram, ctx, purpose_rise), 2);
    }
    set_half(rdram, a + actor::move_frames, half(rdram, a + actor::move_frames) + 1);
    if (half(rdram, a + actor::move_frames) >= twenty_steps + 1) {
        enter(rdram, ctx, a, half(rdram, a + actor::animation_id) == lying_turn ? 53 : 1);
    }
}
