// Control handlers written for several table indices that press through a
// chain of the computer player's states, choosing buttons and follow-ups by
// their own index: the C-left opener and angle-judged A press, the C-down
// chain with a reach-judged press, C down then C up or C right, the timed or
// side push, and the kept quarter mask with its band keep.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/computer/handlers/push_sequence_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../axis_push_steps.hpp"
#include "../../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::axis_push;
namespace data = game::control_handlers;
namespace push = game::push_sequence_handlers;
using game::overlay_terms::facing_of;

namespace {

constexpr u16 held_down = 0x0001;   // the target's motion_flags
constexpr u16 standing_up = 0x0200; // the target's state_flags
constexpr u16 wide_stance = 0x0400;
constexpr u8 weakened = 0x02;    // meter_flags
constexpr u16 own_move = 0x8000; // control flags
constexpr s16 mask_frames = 16;

GUEST_INLINE s32 eighth_of(u8* rdram, guest_context* ctx, s32 angle) {
    return static_cast<s32>(call(rdram, ctx, func_80139F50, {static_cast<u32>(angle)}));
}

// Step 4 of the opener: A once the wall test has answered 16 frames, or by
// the gap between the target's facing and the way to it.
void judge_angle(u8* rdram, guest_context* ctx, const Scene& s) {
    const u16 target_flags = read_u16(rdram, s.t + actor::state_flags);
    if (!any(target_flags, standing_up) || !any(target_flags, wide_stance)) {
        switch_to(rdram, 0);
        return;
    }
    if (direction_mask(rdram, s.a) != 0) {
        const s16 n = static_cast<s16>(half(rdram, s.c + rec::countdown) + 1);
        set_half(rdram, s.c + rec::countdown, n);
        if (n >= mask_frames) {
            hold(rdram, s, game::pad_a);
            advance(rdram, s);
            return;
        }
    }
    const s32 facing = facing_of(rdram, s.t);
    const s32 d = angle_gap(rdram, ctx, read_u32(rdram, s.c + rec::target_angle), static_cast<u32>(facing));
    switch (handler_of(rdram, s)) {
    case 90:
    case 93:
        if (d < 739) {
            hold(rdram, s, game::pad_a);
            advance(rdram, s);
        } else if (d >= 1764) {
            hold(rdram, s, game::pad_c_down);
            set_step(rdram, s, 6);
        } else {
            hold(rdram, s, eighth_button(rdram, eighth_of(rdram, ctx, facing) ^ 4));
        }
        break;
    case 91:
    case 92:
        if (d >= 1309) {
            hold(rdram, s, game::pad_a);
            advance(rdram, s);
        } else if (d < 284) {
            hold(rdram, s, game::pad_c_down);
            set_step(rdram, s, 6);
        } else {
            hold(rdram, s, eighth_button(rdram, eighth_of(rdram, ctx, facing)));
        }
        break;
    default: break;
    }
}

// The entry of the index move table for the running handler, or 0.
u32 index_move(const u8* rdram, s16 handler) {
    for (u32 e = 0; e < push::index_move_count; e++) {
        const u32 entry = push::index_moves + push::index_move_size * e;
        if (read_s16(rdram, entry) == handler) {
            return entry;
        }
    }
    return 0;
}

} // namespace

// Handlers 90 to 93: C left by the target's lying flag, the chain 57-51-1,
// then A judged by angle or C down and a retry.
void func_80118338(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    const s16 index = handler_of(rdram, s);
    switch (step_of(rdram, s)) {
    case 0: {
        set_half(rdram, s.c + rec::countdown, 0);
        set_half(rdram, s.c + rec::handler_parameter, 0);
        if (target_class(rdram, s) != 8) {
            switch_to(rdram, 0);
            break;
        }
        const bool lying = any(read_u16(rdram, s.t + actor::motion_flags), held_down);
        const bool opens = (index == 91 || index == 93) ? !lying : (index == 90 || index == 92) ? lying : false;
        if (opens) {
            hold(rdram, s, game::pad_c_left);
            advance(rdram, s);
        } else {
            set_step(rdram, s, 3);
        }
        break;
    }
    case 1:
        if (state == 57) {
            advance(rdram, s);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 2:
        if (state == 51 || state == 57 || state == 81) {
            break;
        }
        if (state == 1) {
            advance(rdram, s);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 3: {
        const u16 target_flags = read_u16(rdram, s.t + actor::state_flags);
        if (!any(target_flags, standing_up)) {
            switch_to(rdram, 0);
        } else if (any(target_flags, wide_stance)) {
            advance(rdram, s);
        } else {
            switch_returning(rdram, s, 86);
        }
        break;
    }
    case 4: judge_angle(rdram, ctx, s); break;
    case 5:
        if (state != 73 && state != 75) {
            switch_to(rdram, 0);
        }
        break;
    case 6:
        if (state == 1 || state == 3) {
            hold(rdram, s, game::pad_c_down);
        } else if (state == 162 || state == 163) {
            advance(rdram, s);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 7:
        if (state == 1) {
            set_step(rdram, s, 4);
        } else if (state != 3 && state != 51 && state != 162 && state != 163) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// The index move table's handlers: kept buttons and the slot's reach by
// index, the C-down chain 3-4, then R or L, or the kept buttons, in reach.
void func_80119AA8(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    const s16 index = handler_of(rdram, s);
    switch (step_of(rdram, s)) {
    case 0: {
        if (const u32 entry = index_move(rdram, index); entry != 0) {
            keep(rdram, s, read_u16(rdram, entry + 4));
            write_f32(rdram, push::slot_reach,
                      slot_reach(rdram, s, static_cast<u32>(static_cast<s32>(read_s16(rdram, entry + 2)))));
        }
        if (index <= 100 || index >= 105) {
            break;
        }
        if (index <= 102) {
            hold(rdram, s, game::pad_c_down);
            set_step(rdram, s, 3);
        } else if (state == 3) {
            set_step(rdram, s, 3);
        } else {
            const s32 d = eighth_to_target(rdram, ctx);
            hold(rdram, s,
                 static_cast<u16>(table_entry(rdram, data::quarter_buttons_c, quot_s32(d, 2)) | game::pad_c_down));
            set_step(rdram, s, 1);
        }
        break;
    }
    case 1:
        if (state == 4) {
            advance(rdram, s);
        } else if (state != 3) {
            switch_to(rdram, 0);
        }
        break;
    case 2:
        if (state == 3) {
            advance(rdram, s);
        } else if (state != 4) {
            switch_to(rdram, 0);
        }
        break;
    case 3: {
        if (state == 4) {
            advance(rdram, s);
            break;
        }
        if (state != 3) {
            switch_to(rdram, 0);
            break;
        }
        if (sub_step(rdram, s.a) != 2) {
            break;
        }
        const s16 situation = target_class(rdram, s);
        if (seen_within(rdram, s, push::reach_press_seen) && skill_test(rdram, ctx, s) &&
            (situation == 10 || situation == 6)) {
            hold(rdram, s, chance(rdram, ctx, 500) ? game::pad_r : game::pad_l);
            advance(rdram, s);
        } else if (static_cast<double>(floor_distance(rdram, s)) <
                   read_f64(rdram, push::reach_press_margin) + static_cast<double>(read_f32(rdram, push::slot_reach))) {
            hold(rdram, s, kept(rdram, s));
            advance(rdram, s);
        }
        break;
    }
    case 4:
        if (state == 3) {
            press(rdram, s, all_pad);
        } else if (state != 4 && state != 7) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// Handlers 110 and 111: C down toward the target's quarter, then C up (110)
// or C right (111) in state 3, then all of the pad.
void func_8011AD74(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        press(rdram, s, game::pad_c_down);
        hold(rdram, s, static_cast<u16>(quarter_button(rdram, quarter_half(rdram, s.t)) | game::pad_c_down));
        set_step(rdram, s, 1);
        break;
    case 1:
        if (state == 4) {
            set_step(rdram, s, 2);
        } else if (state == 3) {
            const s16 index = handler_of(rdram, s);
            if (index == 110) {
                press(rdram, s, game::pad_c_up);
                hold(rdram, s, game::pad_c_up);
            }
            if (index == 111) {
                press(rdram, s, game::pad_c_right);
                hold(rdram, s, game::pad_c_right);
            }
        } else if (state != 121) {
            switch_to(rdram, 0);
        }
        break;
    case 2: pad_in_state_3(rdram, s, state); break;
    default: break;
    }
}

// Handlers 113 to 115: D-pad up or down for a drawn time until the wall test
// answers, or a side push that C right ends once the side mask answers.
void func_8011B0E8(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0: {
        const s16 k = quarter_half(rdram, s.a);
        const bool ahead = read_s32(rdram, s.c + rec::target_angle) > 0;
        const u16 side = ahead == (k == 2) ? game::pad_left : game::pad_right;
        keep(rdram, s, side);
        if (any(side, game::pad_right)) {
            write_u16(rdram, push::side_mask, table_entry(rdram, push::side_masks_right, k));
        }
        if (any(side, game::pad_left)) {
            write_u16(rdram, push::side_mask, table_entry(rdram, push::side_masks_left, k));
        }
        set_half(rdram, s.c + rec::countdown, draw(rdram, ctx) & 12);
        set_step(rdram, s, 1);
        break;
    }
    case 1: {
        if (count_down(rdram, s) <= 0 || state != 1) {
            switch_to(rdram, 0);
            break;
        }
        const u32 mask = direction_mask(rdram, s.a);
        switch (handler_of(rdram, s)) {
        case 114:
            if (any(mask, 0x0010)) {
                switch_to(rdram, 0);
            } else {
                hold(rdram, s, game::pad_down);
            }
            break;
        case 113:
            if (any(mask, 0x0020)) {
                switch_to(rdram, 0);
            } else {
                hold(rdram, s, game::pad_up);
            }
            break;
        case 115:
            if (seen_distance(rdram, s) <= read_f64(rdram, push::side_push_near)) {
                switch_to(rdram, 121);
            } else if (!any(read_u16(rdram, push::side_mask), mask)) {
                hold(rdram, s, kept(rdram, s));
            } else if (!any(control_flags(rdram, s), own_move)) {
                switch_to(rdram, 0);
            } else if (quarter_half(rdram, s.a) == quarter_half(rdram, s.t)) {
                switch_to(rdram, 0);
            } else {
                advance(rdram, s);
            }
            break;
        default: break;
        }
        break;
    }
    case 2:
        if (state == 1) {
            press(rdram, s, game::pad_c_right);
            hold(rdram, s, kept(rdram, s));
        } else if (state == 2) {
            set_step(rdram, s, 3);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 3:
        if (state != 2 && state != 51) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// Handlers 116 to 118: a kept quarter mask, the band keep of the actor's
// axis while standing, then C up with the mask.
void func_8011B414(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0: {
        const s16 index = handler_of(rdram, s);
        const bool weak = any(read_u8(rdram, s.a + actor::meter_flags), weakened);
        if (index == 117 || index == 116) {
            if (weak) {
                switch_to(rdram, 42);
                break;
            }
            keep(rdram, s, quarter_button(rdram, index == 117 ? quarter_half(rdram, s.t) : own_quarter(rdram, s)));
            set_step(rdram, s, 1);
        } else if (index == 118) {
            keep(rdram, s, game::pad_up);
            set_step(rdram, s, 2);
        }
        break;
    }
    case 1:
        if (state != 1) {
            switch_to(rdram, 0);
        } else {
            // The band's axis by the actor's own index, as the control step leaves it.
            band_keep(rdram, s, static_cast<s32>(index_arg(rdram, s.a)), push::kept_band);
        }
        break;
    case 2:
        if (state == 1) {
            press(rdram, s, game::pad_c_up);
            hold(rdram, s, kept(rdram, s));
        } else {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}
