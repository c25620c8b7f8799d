// Control handlers that answer a moment: the target's states 3 and 8 (a
// switch, or R near its animation's mark), the own state 98 at its second
// sub-step (A, the stick or B with drawn buttons, by two chances of their
// own) and the target's sub-step 4 in the own state 99.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../approach_measures.hpp"
#include "../../control_handler_steps.hpp"
#include "../../timed_reaction_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
using game::pad_r;

namespace {

constexpr u8 stick_up = 80;
constexpr u16 cue_bit = 0x0200;
constexpr s32 value_step = 50;
constexpr s32 stick_value_top = 250;
constexpr s32 stick_value_step = 25;
// The profile bytes the control step copied.
using game::control_context::trait_23;

GUEST_INLINE s16 reaction_chance(const u8* rdram) {
    return read_s16(rdram, data::reaction_chances + 2 * static_cast<u32>(static_cast<s32>(read_s8(rdram, trait_23))));
}
GUEST_INLINE s32 at_least_one(s32 v) {
    return v == 0 ? 1 : v;
}
GUEST_INLINE bool cued(const u8* rdram, u32 t) {
    return sub_step(rdram, t) == 4 && any(read_u16(rdram, t + actor::pair_step_bits), cue_bit);
}
GUEST_INLINE s16 chance_of(u8* rdram, guest_context* ctx, zarn::GuestFunction* formula) {
    return static_cast<s16>(call(rdram, ctx, formula));
}

} // namespace

// While the target is in state 3 near: handler 3, on, or handler 36; in its
// state 8: on, then R from a frame before its animation's mark.
void func_8011811C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 target = state_of(rdram, s.t);
    switch (step_of(rdram, s)) {
    case 0:
        if (target == 3) {
            if (!seen_within(rdram, s, data::timed_reaction_near)) {
                break;
            }
            if (chance(rdram, ctx, 300)) {
                switch_to(rdram, 3);
                break;
            }
            const auto c = static_cast<s16>(2 * half(rdram, s.c + rec::own_meter_estimate) + reaction_chance(rdram));
            if (chance(rdram, ctx, c)) {
                advance(rdram, s);
            } else {
                switch_to(rdram, 36);
            }
        } else if (target == 8) {
            if (chance(rdram, ctx, reaction_chance(rdram))) {
                advance(rdram, s);
            }
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 1:
        if (target == 8) {
            const auto to_mark = static_cast<s16>(read_u16(rdram, s.t + actor::animation_frame) -
                                                  read_u8(rdram, s.t + actor::anim_frame_mark_a));
            if (to_mark >= -1) {
                hold(rdram, s, game::pad_r);
            }
        } else if (target != 3) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// A few frames into the own state 98, at its second sub-step each frame: A,
// the stick, or B with buttons drawn from the weighted table.
void func_8011949C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        set_half(rdram, s.c + rec::countdown, (draw(rdram, ctx) & 3) + 3);
        set_step(rdram, s, 1);
        break;
    case 1: {
        const s16 state = state_of(rdram, s.a);
        if (state == 92) {
            break;
        }
        if (state != 98) {
            switch_to(rdram, 0);
            break;
        }
        if (count_down(rdram, s) >= 0 || sub_step(rdram, s.a) != 2) {
            break;
        }
        if (chance(rdram, ctx, chance_of(rdram, ctx, func_8011964C))) {
            press(rdram, s, game::pad_a);
        } else if (chance(rdram, ctx, chance_of(rdram, ctx, func_8011975C))) {
            call(rdram, ctx, func_80119804);
        } else {
            press(rdram, s, game::pad_b);
            hold(rdram, s, timed_reaction::weighted_buttons(rdram, draw(rdram, ctx)));
        }
        break;
    }
    default: break;
    }
}

// v0 = the chance of the A answer: the table's chance for the target's held
// value, scaled by the own value over the target's, each by fifties.
void func_8011964C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    auto h = static_cast<s16>(call(rdram, ctx, func_8010A81C, {index_arg(rdram, s.t)}));
    if (h >= 6) {
        h = data::answer_chance_last;
    }
    const s32 mine = at_least_one(quot_s32(half(rdram, s.c + rec::own_gauge_estimate), value_step));
    const s32 theirs = at_least_one(quot_s32(half(rdram, s.c + rec::target_gauge_estimate), value_step));
    const float f = static_cast<float>(mine) / static_cast<float>(theirs);
    const s16 base = read_s16(rdram, data::answer_chances + 2 * static_cast<u32>(static_cast<s32>(h)));
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s16>(trunc_w_s(static_cast<float>(base) * f)))));
}

// v0 = the chance of the stick answer: tens by how far the target's value
// lies below 250, in steps of 25, times the factor of trait 27.
void func_8011975C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s32 v = half(rdram, s.c + rec::target_gauge_estimate);
    const s32 below = v < stick_value_top + 1 ? stick_value_top - v : 0;
    const s32 q = quot_s32(below, stick_value_step);
    const float factor =
        read_f32(rdram, data::stick_factors + 4 * static_cast<u32>(static_cast<s32>(read_s8(rdram, trait_27))));
    const float f = static_cast<float>(q) * factor;
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s16>(10 * trunc_w_s(f)))));
}

// In the own state 99, the answer to the target's sub-step 4: the stick up
// after two frames while its cue holds, else buttons drawn from the table.
void func_801198EC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        if (state == 93) {
            break;
        }
        if (state != 99) {
            switch_to(rdram, 0);
            break;
        }
        if (sub_step(rdram, s.t) != 4) {
            break;
        }
        if (any(read_u16(rdram, s.t + actor::pair_step_bits), cue_bit) && skill_test(rdram, ctx, s)) {
            set_half(rdram, s.c + rec::countdown, 2);
            set_step(rdram, s, 1);
        } else {
            hold(rdram, s, timed_reaction::weighted_buttons(rdram, draw(rdram, ctx)));
        }
        break;
    case 1:
        if (state != 99) {
            switch_to(rdram, 0);
            break;
        }
        if (count_down(rdram, s) >= 0) {
            break;
        }
        if (cued(rdram, s.t)) {
            write_u8(rdram, s.c + rec::stick_y, stick_up);
        } else {
            set_step(rdram, s, 0);
        }
        break;
    default: break;
    }
}
