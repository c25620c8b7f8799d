// An actor playing one action animation on its own: a strike, a step of
// recovery, a reaction to its partner; each leaves when its animation ends.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/actors/state_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::handler_steps;
using namespace game::state_handlers;
namespace profile = game::profile_record;

namespace {

constexpr u16 input_off = 0x0001;     // state_flags
constexpr u16 reach_guard = 0x0200;   // state_flags of a reached actor
constexpr u16 window_mark = 0x0001;   // state_marks: in the strike's window
constexpr u16 raise_blocked = 0x0002; // state_marks of the actor whose count is raised
constexpr u8 counter_window = 0x02;   // response_bits
constexpr s16 gentle_from_frame = 14;

// Adds the frames of the animation just started to the count of the actor
// the target link names; a link outside the four actors names no one.
void raise_target_count(u8* rdram, u32 a) {
    const s8 t = read_s8(rdram, a + actor::target_index);
    if (t < 0 || t >= static_cast<s8>(actor::count)) {
        return;
    }
    const u32 target = actor::linked(t);
    if (has(rdram, target, actor::state_marks, raise_blocked)) {
        return;
    }
    set_half(rdram, target + actor::recovery_count,
             half(rdram, target + actor::recovery_count) + read_u8(rdram, a + actor::base_frames));
}

// The actor is handed over to state 3 at its sub-step 2.
void hand_to_recovery(u8* rdram, guest_context* ctx, u32 a) {
    enter(rdram, ctx, a, 3);
    set_sub_step(rdram, a, 2);
    clear_byte(rdram, a, actor::response_bits, counter_window);
}

} // namespace

// State handler: action 232 with its animation and movement; released with
// the action applied.
void func_800F0138(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    set_flags(rdram, a, actor::state_flags, input_off);
    if (sub_step(rdram, a) == 0) {
        clear_flags(rdram, a, actor::action_entry_flags, 0x0080);
        call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), 232});
        clear_flags(rdram, a, actor::motion_flags, 0x0001);
        play(rdram, ctx, a, static_cast<s16>(call(rdram, ctx, func_8013CA68, {a, 0})), 2);
        call(rdram, ctx, func_80140570, {a, 0, 0});
        call(rdram, ctx, func_800F67DC, {a, 0});
        call(rdram, ctx, func_800F6964, {a});
        advance(rdram, a);
    }
    if (sub_step(rdram, a) == 1) {
        call(rdram, ctx, func_8014156C, {a, 0});
        if (release(rdram, ctx, release_applied)) {
            set_flags(rdram, a, actor::action_entry_flags, 0x0080);
        }
    }
}

// State handler: a strike whose active window catches an actor just handed
// over to state 3, linking it and sending it to state 30.
void func_800F0268(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    clear_flags(rdram, a, actor::state_marks, window_mark);
    const s16 step = sub_step(rdram, a);
    if (step == 0) {
        play(rdram, ctx, a, (held(rdram) & d_pad) != 0 ? 5814 : 5813, 3);
        call(rdram, ctx, func_800F67DC, {a, 76});
        advance(rdram, a);
        return;
    }
    if (step != 1 && step != 2) {
        return;
    }
    const s16 frame = half(rdram, a + actor::animation_frame);
    const s16 window_last = read_u8(rdram, a + actor::anim_frame_mark_b);
    if (step == 1 && frame >= read_u8(rdram, a + actor::anim_frame_mark_a) && frame <= window_last) {
        set_flags(rdram, a, actor::state_marks, window_mark);
        const s32 r = reached(rdram, ctx, a);
        if (r != -1) {
            const u32 other = actor::linked(static_cast<s8>(r));
            if (half(rdram, other + actor::state_id) == 3 && sub_step(rdram, other) == 2) {
                const u8 own = read_u8(rdram, a + actor::index);
                write_u8(rdram, other + actor::linked_index, own);
                write_u8(rdram, other + actor::leader_index, own);
                enter(rdram, ctx, other, 30);
                call(rdram, ctx, func_800F6964, {a});
                advance(rdram, a);
            }
        }
    }
    if (half(rdram, a + actor::animation_frame) > window_last) {
        separate(rdram, ctx, a, 4.0f);
    }
    keep_inside(rdram, ctx, a, 2.0f, all_limits);
    release(rdram, ctx, release_standing);
}

// State handler: animation 5816 with common action 43 applied, then state 3
// from its sub-step 2.
void func_800F0414(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    if (sub_step(rdram, a) == 0) {
        call(rdram, ctx, func_8014BC98, {a});
        play(rdram, ctx, a, 5816, 2);
        set_flags(rdram, a, actor::move_style_bits, 0x01A0);
        call(rdram, ctx, func_800F6744, {a, 43});
        call(rdram, ctx, func_8012018C, {a, partner(rdram), a});
        advance(rdram, a);
    }
    if (sub_step(rdram, a) != 1) {
        return;
    }
    call(rdram, ctx, func_8011EFC0, {context::address, 1});
    if (!animation_done(rdram, a)) {
        return;
    }
    clear_flags(rdram, a, actor::move_style_bits, 0x0100);
    if (half(rdram, a + actor::state_counter_b) > 0) {
        clear_flags(rdram, a, actor::move_style_bits, 0x0080);
    } else {
        set_half(rdram, a + actor::state_counter_a, 0);
    }
    set_half(rdram, a + actor::state_counter_b, half(rdram, a + actor::state_counter_b) + 1);
    hand_to_recovery(rdram, ctx, a);
}

// State handler: animation 5751 inside the play area; released to standing.
void func_800F32A4(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    set_flags(rdram, a, actor::state_flags, input_off);
    switch (sub_step(rdram, a)) {
    case 0:
        play(rdram, ctx, a, 5751, 3);
        advance(rdram, a);
        break;
    case 1:
        keep_inside(rdram, ctx, a, 1.0f, all_limits);
        release(rdram, ctx, release_standing);
        break;
    default: break;
    }
}

// State handler: animation 5745, its frames counted; released to standing.
void func_800F380C(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    keep_inside(rdram, ctx, a, 1.0f, floor_limit);
    switch (sub_step(rdram, a)) {
    case 0:
        play(rdram, ctx, a, 5745, 3);
        set_half(rdram, a + actor::move_frames, 0);
        advance(rdram, a);
        break;
    case 1:
        set_half(rdram, a + actor::move_frames, half(rdram, a + actor::move_frames) + 1);
        release(rdram, ctx, release_standing);
        break;
    default: break;
    }
}

// State handler: animation 5749 against a partner holding with the trait, else
// 5747; released to standing.
void func_800F38B0(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    keep_inside(rdram, ctx, a, 1.0f, floor_limit);
    switch (sub_step(rdram, a)) {
    case 0: {
        const u32 b = partner(rdram);
        const u32 traits = read_u32(rdram, read_u32(rdram, b + actor::profile_record) + profile::profile_bits);
        const bool holds =
            (traits & profile::long_hold) != 0 && (read_u32(rdram, b + actor::status_bits_b) & profile::long_hold) != 0;
        play(rdram, ctx, a, holds ? 5749 : 5747, 3);
        advance(rdram, a);
        break;
    }
    case 1: release(rdram, ctx, release_standing); break;
    default: break;
    }
}

// State handler: the animation after the partner's; released to rest.
void func_800F3968(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    keep_inside(rdram, ctx, a, 1.0f, floor_limit);
    switch (sub_step(rdram, a)) {
    case 0:
        play(rdram, ctx, a, half(rdram, partner(rdram) + actor::animation_id) + 1, 3);
        advance(rdram, a);
        break;
    case 1: release(rdram, ctx, release_resting); break;
    default: break;
    }
}

// State handler: animation 5817 facing the prepared angle, raising the
// target's count once; kept apart more gently from a guarded actor.
void func_800F46F8(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    keep_inside(rdram, ctx, a, 1.0f, floor_limit);
    if (sub_step(rdram, a) == 0) {
        play(rdram, ctx, a, 5817, 3);
        raise_target_count(rdram, a);
        write_u32(rdram, a + actor::facing, read_u32(rdram, a + actor::turn_step));
        advance(rdram, a);
    }
    if (sub_step(rdram, a) != 1) {
        return;
    }
    const s32 r = reached(rdram, ctx, a);
    if (r != -1) {
        if (has(rdram, actor::linked(static_cast<s8>(r)), actor::state_flags, reach_guard)) {
            if (half(rdram, a + actor::animation_frame) >= gentle_from_frame) {
                separate(rdram, ctx, a, 8.0f);
            }
        } else {
            separate(rdram, ctx, a, 4.0f);
        }
    }
    release(rdram, ctx, release_standing);
}

// State handler: animation 5818 raising the target's count once, then state
// 3 on C-down or a closing animation.
void func_800F4888(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    set_flags(rdram, a, actor::state_flags, 0x0800);
    keep_inside(rdram, ctx, a, 1.0f, floor_limit);
    switch (sub_step(rdram, a)) {
    case 0:
        play(rdram, ctx, a, 5818, 3);
        raise_target_count(rdram, a);
        advance(rdram, a);
        break;
    case 1: {
        const s32 r = reached(rdram, ctx, a);
        if (r != -1 && !has(rdram, actor::linked(static_cast<s8>(r)), actor::state_flags, reach_guard)) {
            separate(rdram, ctx, a, 4.0f);
        }
        if (!animation_done(rdram, a)) {
            break;
        }
        call(rdram, ctx, func_8013BF8C, {a});
        if ((held(rdram) & game::pad_c_down) != 0) {
            play(rdram, ctx, a, chosen_animation(rdram, ctx, purpose_close), 3);
            hand_to_recovery(rdram, ctx, a);
        } else {
            play(rdram, ctx, a, chosen_animation(rdram, ctx, purpose_follow), 1);
            advance(rdram, a);
        }
        break;
    }
    case 2:
        separate(rdram, ctx, a, 12.0f);
        keep_inside(rdram, ctx, a, 1.0f, floor_limit);
        release(rdram, ctx, release_standing);
        break;
    default: break;
    }
}
