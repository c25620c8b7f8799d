// Control handlers that press one button at a moment timed by the target's
// animation (the frames left before its marked frame) and then watch that
// the actor's own state follows: L, A or R timed, R held while the target's
// animation lasts, and C left.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
using game::pad_a;
using game::pad_l;
using game::pad_r;

namespace {

constexpr s16 target_pressing = 83;
constexpr s16 l_pressing = 118;
constexpr s16 r_pressing = 79;
constexpr s16 r_holding = 80;
constexpr s16 c_pressing = 57;
// The target's animation frames R is held short of its end.
constexpr s32 hold_margin = 3;

// The calls left before the target's marked frame, with the skill test
// passed; 0 when it failed.
s16 timed_wait(u8* rdram, guest_context* ctx, const Scene& s) {
    if (!skill_test(rdram, ctx, s)) {
        return 0;
    }
    const s32 mark = read_u8(rdram, s.t + actor::anim_frame_mark_a);
    const auto gap = static_cast<s16>(mark - half(rdram, s.t + actor::animation_frame) - 1);
    return gap < 0 ? 0 : gap;
}
GUEST_INLINE s16 wait_for_target_press(u8* rdram, guest_context* ctx, const Scene& s) {
    return state_of(rdram, s.t) == target_pressing ? timed_wait(rdram, ctx, s) : 0;
}

// One call of the wait; true on the call that presses.
GUEST_INLINE bool waited(u8* rdram, const Scene& s) {
    const auto left = static_cast<s16>(half(rdram, s.c + rec::countdown) - 1);
    set_half(rdram, s.c + rec::countdown, left);
    return left <= 0;
}
GUEST_INLINE void stay_while(u8* rdram, const Scene& s, s16 state) {
    if (state_of(rdram, s.a) != state) {
        switch_to(rdram, 0);
    }
}

} // namespace

// L timed against a target pressing A, then wait for state 118.
void func_80111F94(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        set_half(rdram, s.c + rec::countdown, static_cast<s16>(call(rdram, ctx, func_80112078)));
        set_step(rdram, s, 1);
        break;
    case 1:
        if (waited(rdram, s)) {
            hold(rdram, s, game::pad_l);
            set_step(rdram, s, 2);
        }
        break;
    case 2: stay_while(rdram, s, l_pressing); break;
    default: break;
    }
}

// v0 = the calls to wait before answering a target pressing A; 0 when the
// target is not pressing or the skill test fails.
void func_80112078(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(wait_for_target_press(rdram, ctx, scene(rdram)))));
}

// A timed against a target pressing A, then handler 1 from its step 1.
void func_801120FC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        set_half(rdram, s.c + rec::countdown, wait_for_target_press(rdram, ctx, s));
        set_step(rdram, s, 1);
        break;
    case 1:
        if (waited(rdram, s)) {
            hold(rdram, s, game::pad_a);
            switch_to(rdram, 1);
            set_step(rdram, s, 1);
        }
        break;
    default: break;
    }
}

// R held while the actor's own R state lasts, the target is as it was at
// the switch and its animation has frames to go.
void func_8011260C(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_r);
        set_step(rdram, s, 1);
        break;
    case 1: {
        const s16 state = state_of(rdram, s.a);
        const s32 last = static_cast<s32>(read_u8(rdram, s.t + actor::base_frames)) - hold_margin;
        if ((state == r_pressing || state == r_holding) &&
            half(rdram, s.c + rec::switch_target_state) == state_of(rdram, s.t) &&
            last >= half(rdram, s.t + actor::animation_frame)) {
            hold(rdram, s, game::pad_r);
        } else {
            switch_to(rdram, 0);
        }
        break;
    }
    default: break;
    }
}

// R timed by the target's situation, then wait for state 79; handler 38 when
// there is nothing to time.
void func_801126FC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        const auto wait = static_cast<s16>(call(rdram, ctx, func_80112814));
        set_half(rdram, s.c + rec::countdown, wait);
        if (wait != 0) {
            set_step(rdram, s, 1);
        } else {
            switch_to(rdram, 38);
        }
        break;
    }
    case 1:
        if (waited(rdram, s)) {
            hold(rdram, s, game::pad_r);
            set_step(rdram, s, 2);
        }
        break;
    case 2: stay_while(rdram, s, r_pressing); break;
    default: break;
    }
}

// v0 = the calls to wait against a target in situation 6, 17 or 22; 0 for
// any other situation or a failed skill test.
void func_80112814(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 seen = target_class(rdram, s);
    const s16 wait = seen == 6 || seen == 17 || seen == 22 ? timed_wait(rdram, ctx, s) : 0;
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(wait)));
}

// C left, then wait for state 57.
void func_80112FAC(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_c_left);
        set_step(rdram, s, 1);
        break;
    case 1: stay_while(rdram, s, c_pressing); break;
    default: break;
    }
}
