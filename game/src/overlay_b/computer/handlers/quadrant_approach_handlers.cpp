// Control handlers that approach the target by its quadrant or a direction
// quarter: C down toward a free quadrant and the reaction to the target at
// its end, the line-up on the quarter's angle with A, and the closing of
// the gap on the axis of a shared quarter with A.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../approach_measures.hpp"
#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
using game::pad_a;
using game::pad_r;

namespace {

constexpr u16 c_up_down = 0x000C;
constexpr s16 reacting_index = 58;
constexpr s32 run_frames = 31;
constexpr s32 lined_up = 341;
// flag half A
constexpr u16 guarded = 0x0001;
constexpr u16 low_posture = 0x0008;
constexpr u16 high_posture = 0x0010;
// Both posture bits together (0x0008 and 0x0010), so one test tells whether the actor is in either
// posture.
constexpr u16 postures = 0x0018;
// options and settings
constexpr u32 pair_rules = 0x0200;
constexpr u32 free_rules = 0x0040;
// Two option bits, 0x10000 and 0x0400; either one set is enough to end func_801151B8 at its step
// 0.
constexpr u32 no_quarter_approach = 0x10400;
constexpr u8 single_role = 0x08;
constexpr u8 held_by_second = 0x03;
constexpr u8 held_by_second_b = 0x02;

// True when the option bit 0x0200 is clear, when the rule flag 0x0040 is set, or when the actor
// carries bit 0x08. Where it is false, both callers turn to the actor's hold_flags, but in
// opposite senses: a bit of 0x03 bars the quadrant run, while 0x02 is needed for the line-up.
GUEST_INLINE bool pair_rules_free(const u8* rdram, const Scene& s) {
    return !any(read_u32(rdram, game::overlay_b_setup_words::match_option), pair_rules) ||
           any(read_u32(rdram, game::overlay_b_setup_words::rule_flags), free_rules) ||
           any(read_u8(rdram, s.a + actor::actor_flags), single_role);
}

// The start of the quadrant run: C down and the quadrant's corner kept.
void start_run(u8* rdram, const Scene& s) {
    press(rdram, s, game::pad_c_down);
    set_step(rdram, s, 1);
    // The mask is stored once here and held again through kept() in steps 1 and 2, so a target
    // that changes quadrant during the run does not turn the actor.
    keep(rdram, s,
         read_u16(rdram, data::corner_buttons + 2 * static_cast<u32>(half(rdram, s.c + rec::target_quadrant))) |
             game::pad_c_down);
    hold(rdram, s, kept(rdram, s));
}

GUEST_INLINE void c_down_r(u8* rdram, const Scene& s) {
    hold(rdram, s, game::pad_c_down);
    press(rdram, s, game::pad_r);
}

// Step 4's reaction to the target's state.
void end_reaction(u8* rdram, guest_context* ctx, const Scene& s) {
    // Step 4 comes here on each call while the actor is in state 10 and its mark_block_bits are
    // not 8; the step itself is not changed here. The order of the branches matters: target state
    // 141 is taken out before the guarded test, and the guarded test comes before the distance
    // test. When no branch applies, no button is set.
    const s16 t = state_of(rdram, s.t);
    const bool reacting = handler_of(rdram, s) == reacting_index;
    // Under handler 58 any target state but 141 ends here, so the branches for 52, 53, 121, 122,
    // 158 and 159 serve the other handlers that share this step.
    if (reacting && t != 141) {
        c_down_r(rdram, s);
    } else if (!reacting && (t == 52 || t == 53)) {
        // chance() stands last, so it is reached only when trait_27 is not 2, the actor's meter
        // flag 0x02 is clear and the estimate is at least 31. An estimate of 30 returns without
        // touching the pad.
        if (read_s8(rdram, trait_27) == 2 || any(read_u8(rdram, s.a + actor::meter_flags), 0x02) ||
            half(rdram, s.c + rec::target_state_estimate) < 31 || !chance(rdram, ctx, 200)) {
            return;
        }
        hold(rdram, s, game::pad_c_down);
        call(rdram, ctx, func_80119804);
    } else if (!reacting && (t == 121 || t == 122 || t == 158 || t == 159)) {
        c_down_r(rdram, s);
    } else if (t == 141) {
        if (!any(read_u8(rdram, s.t + actor::contact_block_bits), 0x02)) {
            hold(rdram, s, game::pad_c_down);
        }
    } else if (any(flags_of(rdram, s.t), guarded)) {
        // A guarded target gets C down without R, whatever its distance, because the distance test
        // comes later.
        hold(rdram, s, game::pad_c_down);
    } else if (!(slot_reach(rdram, s, 12) > read_f32(rdram, s.c + rec::target_distance)) ||
               !seen_beyond(rdram, s, data::quadrant_end_near) || t == 3) {
        // The negated comparison counts a distance equal to the reach of slot 12 as out of reach.
        c_down_r(rdram, s);
    }
}

} // namespace

// C down toward the target's quadrant while it is free, then along the own
// states to a reaction to the target's state.
void func_80114BA4(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0: {
        // Cleared ahead of step 1, where count_up() limits the run. Other handlers use the same
        // record field, such as the one that counts its R frames in it, so an old value may still
        // be there.
        set_half(rdram, s.c + rec::countdown, 0);
        const u16 f = flags_of(rdram, s.a);
        if (any(f, low_posture)) {
            // The quadrant is sign-extended into the argument register and read back there as a
            // signed 16-bit side. Only the low byte of the answer counts, and 0 means that another
            // actor has taken the quadrant.
            const u32 quadrant = static_cast<u32>(static_cast<s32>(half(rdram, s.c + rec::target_quadrant)));
            if ((call(rdram, ctx, func_8011505C, {quadrant}) & 0xFF) == 0) {
                switch_to(rdram, 0);
            } else {
                start_run(rdram, s);
            }
        } else if (!any(f, high_posture)) {
        } else if (pair_rules_free(rdram, s) || !any(read_u8(rdram, s.a + actor::hold_flags), held_by_second)) {
            // High posture does not ask whether the quadrant is free; the pair rules and the hold
            // bits decide instead. With neither posture, the empty branch above leaves step 0 in
            // place, to be tried again on the next call.
            start_run(rdram, s);
        } else {
            switch_to(rdram, 0);
        }
        break;
    }
    case 1:
        if (state == 3) {
            set_step(rdram, s, 2);
        } else if (state == 1) {
            // The actor has not left state 1 yet, so C down is pressed anew with the kept
            // direction until count_up() reports 31 and handler 0 takes over.
            if (count_up(rdram, s) >= run_frames) {
                switch_to(rdram, 0);
            } else {
                press(rdram, s, game::pad_c_down);
                hold(rdram, s, kept(rdram, s));
            }
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 2:
        if (state == 10) {
            set_step(rdram, s, 3);
        } else if (state == 3 || state == 162 || state == 163) {
            hold(rdram, s, kept(rdram, s));
        } else if (state == 4) {
            set_step(rdram, s, 4);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 3:
        if (state != 10) {
            switch_to(rdram, 0);
            break;
        }
        hold(rdram, s, game::pad_c_down);
        // Compared as a whole byte, not as a bit: 2 leads to step 4, where 8 keeps C down held. A
        // value such as 0x0A matches neither.
        if (read_u8(rdram, s.a + actor::mark_block_bits) == 2) {
            set_step(rdram, s, 4);
        }
        break;
    case 4:
        if (state != 10) {
            switch_to(rdram, 0);
        } else if (read_u8(rdram, s.a + actor::mark_block_bits) == 8) {
            hold(rdram, s, game::pad_c_down);
        } else {
            end_reaction(rdram, ctx, s);
        }
        break;
    case 5: whole_pad_while(rdram, s, state, 4, 4); break;
    default: break;
    }
}

// v0 = 1 when no other actor in play on side a0 is in a state that takes
// the quadrant.
void func_8011505C(u8* rdram, guest_context* ctx) {
    const s16 side = reg_s16(ctx, a0);
    // The controlled actor is left out of the search, since its own state 10 could otherwise mark
    // the quadrant as taken.
    const u32 own = index_arg(rdram, read_u32(rdram, cc::controlled_actor));
    u32 free = 1;
    for (u32 j = 0; j < actor::count && free != 0; j++) {
        const u32 x = actor::at(j);
        if (half(rdram, x + actor::pad_index) == actor::no_pad || index_arg(rdram, x) == own ||
            half(rdram, x + actor::target_quarter) != side) {
            continue;
        }
        const s16 state = state_of(rdram, x);
        // State 24 takes the quadrant only while its sub-step is below 5, and state 3 only with
        // style bit 0x0008. States 10 and 28 and frame mark 0x08 take it without a further
        // condition.
        if ((state == 24 && sub_step(rdram, x) < 5) || state == 10 || state == 28 ||
            any(read_u8(rdram, x + actor::frame_marks), 0x08) ||
            (state == 3 && any(read_u16(rdram, x + actor::move_style_bits), 0x0008))) {
            free = 0;
        }
    }
    set_reg(ctx, v0, free);
}

// From the own posture: C up and down toward the target's quarter, or the
// line-up on the own quarter's angle and A.
void func_801151B8(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    const u16 f = flags_of(rdram, s.a);
    // Read afresh on each call, so steps 2 and 3 aim by the quarter the record holds now, not by
    // the one it held at step 0.
    const s16 own_quarter = half(rdram, s.c + rec::own_side);
    switch (step_of(rdram, s)) {
    case 0:
        if (any(read_u32(rdram, game::overlay_b_setup_words::match_option), no_quarter_approach) || !any(f, postures)) {
            switch_to(rdram, 0);
            break;
        }
        if (any(f, high_posture)) {
            if (pair_rules_free(rdram, s)) {
                set_step(rdram, s, 2);
            } else if (any(read_u8(rdram, s.a + actor::hold_flags), held_by_second_b) &&
                       (call(rdram, ctx, func_8014416C, {index_arg(rdram, s.a)}) & 0xFF) != 0 &&
                       (half(rdram, read_u32(rdram, cc::second_actor) + actor::gauge) < 128 ||
                        half(rdram, read_u32(rdram, cc::second_target) + actor::gauge) <= 127) &&
                       chance(rdram, ctx, 200)) {
                // Both gauge tests have the same limit, and one gauge below 128 is enough: 200 and
                // 127 pass, 128 and 128 do not. If any of the conditions fails, the step stays 0
                // and they are all tried again on the next call.
                set_step(rdram, s, 2);
            }
        } else {
            set_step(rdram, s, 1);
            keep(rdram, s, table_u16(rdram, data::quarter_buttons, half(rdram, s.c + rec::target_side)) | c_up_down);
            hold(rdram, s, kept(rdram, s));
        }
        break;
    case 1:
        if (state == 51 || state == 121 || state == 158) {
        } else if (state == 3 || state == 162 || state == 163) {
            hold(rdram, s, kept(rdram, s));
        } else if (state == 4) {
            set_step(rdram, s, 5);
        } else if (state == 1 && any(f, high_posture)) {
            // State 1 leads on to the line-up only in high posture; in low posture it falls
            // through to handler 0.
            set_step(rdram, s, 2);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 2: {
        if (!any(f, high_posture) || !any(flags_of(rdram, s.t), low_posture)) {
            switch_to(rdram, 0);
            break;
        }
        const u32 toward = direction_between(rdram, ctx, cc::actor_point, cc::target_point);
        if (angle_gap(rdram, ctx, toward, table_u32(rdram, game::direction_codes::quarter_angles_b, own_quarter)) <
            lined_up) {
            // Once lined up on a guarded target, the handler stays in this step and holds no
            // direction until the guard flag clears.
            if (!any(flags_of(rdram, s.t), guarded)) {
                set_step(rdram, s, 3);
            }
        } else {
            hold(rdram, s, pad_toward_on_axis(rdram, own_quarter, cc::actor_point, cc::target_point));
        }
        break;
    }
    case 3:
        press(rdram, s, game::pad_a);
        set_step(rdram, s, 4);
        hold(rdram, s, table_u16(rdram, data::quarter_buttons_c, own_quarter));
        break;
    case 4:
        // The state must be 130 by the first call of this step, since any other value hands over
        // to handler 0 at once.
        if (state != 130) {
            switch_to(rdram, 0);
        }
        break;
    case 5: whole_pad_while(rdram, s, state, 4, 4); break;
    default: break;
    }
}

// While both are in one quarter: closes the gap on its axis, A, and waits
// for state 128.
void func_80116D04(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 q = half(rdram, s.c + rec::own_side);
    const s16 target_quarter = half(rdram, s.c + rec::target_side);
    // Tested before the step on every call, so even the wait in state 128 ends as soon as the two
    // quarters differ. Below this point q and target_quarter are equal.
    if (q != target_quarter) {
        switch_to(rdram, 0);
        return;
    }
    const bool on_z = q == 1 || q == 3;
    const float own = read_f32(rdram, on_z ? cc::actor_point_z : cc::actor_point);
    const float theirs = read_f32(rdram, on_z ? cc::target_point_z : cc::target_point);
    const float gap = magnitude(rdram, ctx, own - theirs);
    switch (step_of(rdram, s)) {
    case 0:
        if (state_of(rdram, s.a) != 1) {
            switch_to(rdram, 0);
        } else if (read_f64(rdram, data::quarter_gap_near) > static_cast<double>(gap)) {
            // The limit must be greater than the gap, so a gap exactly at the limit is still being
            // closed.
            set_step(rdram, s, 1);
        } else {
            // The sign of the difference picks the bit. With q = 1, an own z of 120 and a target z
            // of 40 give 0x0400, and the reverse gives 0x0800. With q = 0 the same numbers on x
            // give 0x0200 and 0x0100.
            const u16 pad = on_z ? (own > theirs ? 0x0400 : 0x0800) : (own > theirs ? 0x0200 : 0x0100);
            keep(rdram, s, pad);
            hold(rdram, s, pad);
        }
        break;
    case 1: {
        // No button is set while the target is guarded, and no count limits the wait; a change of
        // quarter ends it through the test at the top.
        if (any(flags_of(rdram, s.t), guarded)) {
            break;
        }
        const s16 t = state_of(rdram, s.t);
        if (t == 122 || t == 159) {
            switch_to(rdram, 0);
        } else {
            press(rdram, s, game::pad_a);
            set_step(rdram, s, 2);
            hold(rdram, s, table_u16(rdram, data::quarter_buttons, target_quarter));
        }
        break;
    }
    case 2:
        if (state_of(rdram, s.a) != 128) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}
