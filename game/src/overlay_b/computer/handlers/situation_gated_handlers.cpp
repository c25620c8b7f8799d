// Control handlers that run only while the target's situation stays what
// they were chosen for: along the side with room behind the actor (timed by
// the target's animation or by an estimate of the frames the run takes),
// along the target's quarter with A once the direction fits, and to the
// corner of the target's quadrant.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../approach_measures.hpp"
#include "../../control_handler_steps.hpp"
#include "../../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
using game::pad_a;
using game::overlay_terms::frames_left;

namespace {

constexpr u16 whole_pad = 0x0F00;
constexpr s16 timed_situation = 13;
constexpr s16 valued_situation = 9;
constexpr s16 run_situation = 5;
constexpr s16 held_situation = 8;
constexpr s32 lined_up = 341;
constexpr s32 repeated_frames = 16;
constexpr u32 estimate_slot = 13;
constexpr u32 estimate_lead = 18;

struct SidePair {
    s16 side;
    s8 count;
};
GUEST_INLINE SidePair side_pair(const u8* rdram, u32 pair) {
    return {read_s16(rdram, pair), read_s8(rdram, pair + 2)};
}
// The measuring routine's flag for the pair it fills.
GUEST_INLINE bool measured(u8* rdram, guest_context* ctx, zarn::GuestFunction* measure, u32 pair) {
    return (call(rdram, ctx, measure, {pair}) & 0xFF) != 0;
}

// The gap on the axis of the side's pad: z for the side pads, x for up and
// down; 0 for a mask that is no single pad bit.
float side_axis_gap(u8* rdram, guest_context* ctx, u16 pad) {
    u32 own = 0, theirs = 0;
    if (pad == 0x0100 || pad == 0x0200) {
        own = cc::actor_point_z, theirs = cc::target_point_z;
    } else if (pad == 0x0400 || pad == 0x0800) {
        own = cc::actor_point, theirs = cc::target_point;
    } else {
        return 0.0f;
    }
    return magnitude(rdram, ctx, read_f32(rdram, own) - read_f32(rdram, theirs));
}

// The run's last steps: A (or the whole pad) in state 3 until state 4 or 131.
void side_run_press(u8* rdram, const Scene& s, s16 next, u16 pressed) {
    const s16 state = state_of(rdram, s.a);
    if (state == 4 || state == 131) {
        set_step(rdram, s, next);
    } else if (state == 3) {
        press(rdram, s, pressed);
    } else {
        switch_to(rdram, 0);
    }
}

GUEST_INLINE void hold_side(u8* rdram, const Scene& s, s16 side) {
    hold(rdram, s, static_cast<u16>(table_u16(rdram, data::quarter_buttons, side) | game::pad_c_down));
}

} // namespace

// Along the side with room behind the actor while the target's animation or
// its value outlasts the count, then C down, A and state 4 or 131.
void func_801170AC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 t = target_class(rdram, s);
    const SidePair pair = side_pair(rdram, data::first_side_pair);
    switch (static_cast<u16>(step_of(rdram, s))) {
    case 0: {
        if (!measured(rdram, ctx, func_80103F80, data::first_side_pair)) {
            switch_to(rdram, 0);
            break;
        }
        const SidePair now = side_pair(rdram, data::first_side_pair);
        if (t == timed_situation) {
            set_step(rdram, s, frames_left(rdram, s.t) > now.count ? 1 : 2);
        } else if (t == valued_situation && half(rdram, s.c + rec::target_state_estimate) > now.count) {
            set_step(rdram, s, 2);
        } else {
            switch_to(rdram, 0);
        }
        break;
    }
    case 1:
        if (t == timed_situation) {
            const float gap = side_axis_gap(rdram, ctx, table_u16(rdram, data::quarter_buttons, pair.side));
            if (above(rdram, gap, data::side_run_axis_near)) {
                switch_to(rdram, 0);
            } else if (!(frames_left(rdram, s.t) > pair.count)) {
                set_step(rdram, s, 2);
            }
        } else if (t == valued_situation) {
            set_step(rdram, s, 2);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 2:
        if ((t | 4) != timed_situation) {
            switch_to(rdram, 0);
        } else {
            set_step(rdram, s, 3);
            hold_side(rdram, s, pair.side);
        }
        break;
    case 3: side_run_press(rdram, s, 4, game::pad_a); break;
    case 4: whole_pad_while(rdram, s, state_of(rdram, s.a), 4, 131); break;
    default: break;
    }
}

// Along the side with room behind the actor once the estimated frames of
// the run have passed, while the target is in situation 5.
void func_801173C8(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const SidePair pair = side_pair(rdram, data::second_side_pair);
    switch (step_of(rdram, s)) {
    case 0:
        if (!measured(rdram, ctx, func_80103E5C, data::second_side_pair)) {
            switch_to(rdram, 0);
            break;
        }
        set_half(rdram, s.c + rec::countdown,
                 static_cast<s32>(
                     call(rdram, ctx, func_801175D4,
                          {static_cast<u32>(static_cast<s32>(side_pair(rdram, data::second_side_pair).count))})));
        set_step(rdram, s, 1);
        break;
    case 1:
        if (target_class(rdram, s) != run_situation) {
            switch_to(rdram, 0);
        } else if (half(rdram, s.c + rec::countdown) > 0) {
            count_down(rdram, s);
        } else {
            set_step(rdram, s, 2);
            hold_side(rdram, s, pair.side);
        }
        break;
    case 2: side_run_press(rdram, s, 3, target_class(rdram, s) != run_situation ? whole_pad : game::pad_a); break;
    case 3: whole_pad_while(rdram, s, state_of(rdram, s.a), 4, 131); break;
    default: break;
    }
}

// v0 = the frames to wait before the run along the side: the target's way
// to its edge at its rate, less the count a0 and the actor's own move.
void func_801175D4(u8* rdram, guest_context* ctx) {
    const s8 n = reg_s8(ctx, a0);
    const u32 actor_index = index_arg(rdram, read_u32(rdram, cc::controlled_actor));
    const u32 slot = cc::move_slot(actor_index, estimate_slot);
    const s32 lead = n + static_cast<s32>(read_u16(rdram, slot + cc::move_slot_uses));
    const s32 h = quot_s32(static_cast<s32>(call(rdram, ctx, func_80139F68, {cc::actor_point, cc::target_point})), 2);
    const double tx = static_cast<double>(read_f32(rdram, cc::target_point));
    const double tz = static_cast<double>(read_f32(rdram, cc::target_point_z));
    const double far = read_f64(rdram, data::estimate_edge_far);
    const double near = read_f64(rdram, data::estimate_edge_near);
    float edge = 0.0f;
    switch (h) {
    case 0: edge = static_cast<float>(far - tz); break;
    case 1: edge = static_cast<float>(far - tx); break;
    case 2: edge = static_cast<float>(near + tz); break;
    default: edge = static_cast<float>(near + tx); break;
    }
    const u32 target = read_u32(rdram, cc::target);
    call(rdram, ctx, func_8013DB00, {target, 0, 2});
    const float rate = reg_f32(ctx, 0);
    // IEEE division: a rate of 0 gives an infinite quotient, which the
    // truncations turn into the console's invalid-conversion value.
    const double frames =
        (static_cast<double>(edge) - read_f64(rdram, data::estimate_edge_bias)) / static_cast<double>(rate);
    const float g = static_cast<float>(read_f64(rdram, data::estimate_reach_bias) +
                                       static_cast<double>(read_f32(rdram, slot + cc::move_slot_reach)));
    const float room = static_cast<float>(read_f64(rdram, data::estimate_reach_room) - static_cast<double>(g));
    const auto i = static_cast<s16>(add_u32(static_cast<u32>(trunc_w(frames)), estimate_lead));
    const auto result = static_cast<s16>(
        sub_u32(static_cast<u32>(trunc_w_s(static_cast<float>(i) + room / rate)), static_cast<u32>(lead)));
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(result)));
}

// Along the target's quarter while it is held, C down when the direction
// toward it fits the quarter, then the line-up on the own quarter and A.
void func_801177A0(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    const s16 dq = half(rdram, s.c + rec::own_side);
    switch (step_of(rdram, s)) {
    case 0:
        set_half(rdram, s.c + rec::countdown, 0);
        set_step(rdram, s, 1);
        keep(rdram, s, table_u16(rdram, data::quarter_buttons, half(rdram, s.c + rec::target_side)));
        hold(rdram, s, kept(rdram, s));
        break;
    case 1: {
        if (target_class(rdram, s) != held_situation) {
            switch_to(rdram, 0);
            break;
        }
        const u16 pad = kept(rdram, s);
        if (state == 1) {
            const u32 mask = direction_mask(rdram, s.a);
            if (mask != 0) {
                if (!any(mask, pad)) {
                    switch_to(rdram, 0);
                } else {
                    write_u32(rdram, data::recorded_walk_distance, read_u32(rdram, s.c + rec::target_floor_distance));
                    set_step(rdram, s, 2);
                }
            } else if (!(read_f32(rdram, s.c + rec::shape_measure) >
                         read_f32(rdram, s.c + rec::target_floor_distance))) {
                hold(rdram, s, pad);
            } else if (eighth_button(rdram, eighth_toward(rdram, ctx, cc::actor_point, cc::target_point)) == pad) {
                press(rdram, s, game::pad_c_down);
                hold(rdram, s, static_cast<u16>(pad | game::pad_c_down));
            } else {
                hold(rdram, s, pad);
            }
        } else if (state == 162 || state == 163) {
            hold(rdram, s, pad);
        } else {
            switch_to(rdram, 0);
        }
        break;
    }
    case 2:
        if (state == 1) {
            if (target_class(rdram, s) != held_situation) {
                switch_to(rdram, 0);
                break;
            }
            const u32 toward = direction_between(rdram, ctx, cc::actor_point, cc::target_point);
            if (angle_gap(rdram, ctx, toward, table_u32(rdram, game::direction_codes::quarter_angles_b, dq)) <
                lined_up) {
                press(rdram, s, game::pad_a);
                hold(rdram, s, table_u16(rdram, data::quarter_buttons, dq));
                break;
            }
            if (direction_mask(rdram, s.a) != 0) {
                if (count_up(rdram, s) >= repeated_frames) {
                    press(rdram, s, game::pad_a);
                    hold(rdram, s, table_u16(rdram, data::quarter_buttons, dq));
                    break;
                }
            }
            hold(rdram, s, pad_toward_on_axis(rdram, dq, cc::actor_point, cc::target_point));
        } else if (state == 126) {
            set_step(rdram, s, 3);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 3:
        if (state != 126) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// To the corner of the target's quadrant while the target is held, then A
// when the actor's way fits the corner.
void func_80117B44(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    const auto tq = static_cast<u32>(static_cast<s32>(half(rdram, s.c + rec::target_quadrant)));
    const u16 corner_pad = read_u16(rdram, data::corner_buttons + 2 * tq);
    switch (step_of(rdram, s)) {
    case 0:
        keep(rdram, s, corner_pad | game::pad_c_down);
        hold(rdram, s, kept(rdram, s));
        set_step(rdram, s, 1);
        break;
    case 1:
        if (target_class(rdram, s) != held_situation) {
            switch_to(rdram, 0);
        } else if (state == 4) {
            set_step(rdram, s, 3);
        } else if (state == 1) {
            const Frame frame(ctx, 16);
            pair_as_point(rdram, game::direction_codes::quarter_points + 8 * tq, frame.address());
            if (read_f64(rdram, data::corner_walk_reached) >
                static_cast<double>(floor_distance(rdram, ctx, frame.address(), cc::actor_point))) {
                set_step(rdram, s, 2);
            } else {
                hold(rdram, s, kept(rdram, s));
            }
        } else if (state == 3 || state == 51) {
        } else if (state == 162 || state == 163) {
            hold(rdram, s, kept(rdram, s));
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 2:
        if (state == 1) {
            if (target_class(rdram, s) != held_situation) {
                switch_to(rdram, 0);
                break;
            }
            hold(rdram, s, corner_pad);
            if (any(direction_mask(rdram, s.a), corner_pad)) {
                press(rdram, s, game::pad_a);
            }
        } else if (state == 127) {
            set_step(rdram, s, 3);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 3: whole_pad_while(rdram, s, state, 4, 127); break;
    default: break;
    }
}
