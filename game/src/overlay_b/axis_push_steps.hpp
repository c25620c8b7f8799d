#pragma once

// The two steps the axis push and sequence handlers share: the band keep,
// which holds one D-pad direction until the actor's point lies between two
// bounds on one axis, and the side choice by position, which adds to a
// quarter's mask the D-pad bit toward the target's side; and the return to
// the handler named by the parameter.

#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "control_handler_steps.hpp"
#include "overlay_terms.hpp"
#include "zarn/guest.hpp"

namespace game::axis_push {

using overlay_terms::below;

using namespace game::control_handler;
namespace cc = game::control_context;

inline constexpr guest::u16 all_pad = 0x0F00;

GUEST_INLINE bool z_axis(guest::s32 q) {
    return q == 1 || q == 3;
}
GUEST_INLINE bool x_axis(guest::s32 q) {
    return q == 0 || q == 2;
}

// bounds: x upper, x lower, z upper, z lower (f64 of the overlay's data). A
// coordinate on a bound counts as inside; a selector outside 0..3 does nothing.
GUEST_INLINE void band_keep(guest::u8* rdram, const Scene& s, guest::s32 selector, const guest::u32 (&bounds)[4]) {
    const double x = static_cast<double>(guest::read_f32(rdram, cc::actor_point));
    const double z = static_cast<double>(guest::read_f32(rdram, cc::actor_point_z));
    if (z_axis(selector)) {
        if (z > guest::read_f64(rdram, bounds[2])) {
            hold(rdram, s, game::pad_down);
        } else if (z < guest::read_f64(rdram, bounds[3])) {
            hold(rdram, s, game::pad_up);
        } else {
            advance(rdram, s);
        }
    } else if (x_axis(selector)) {
        if (x > guest::read_f64(rdram, bounds[0])) {
            hold(rdram, s, game::pad_left);
        } else if (x < guest::read_f64(rdram, bounds[1])) {
            hold(rdram, s, game::pad_right);
        } else {
            advance(rdram, s);
        }
    }
}

// Kept := table[q] with the bit toward the target's side of the axis.
GUEST_INLINE void side_choice(guest::u8* rdram, const Scene& s, guest::s32 q, guest::u32 table) {
    const guest::u16 mask = guest::read_u16(rdram, table + 2 * static_cast<guest::u32>(q));
    if (z_axis(q)) {
        const bool beyond = guest::read_f32(rdram, cc::actor_point_z) > guest::read_f32(rdram, cc::target_point_z);
        keep(rdram, s, mask | (beyond ? game::pad_up : game::pad_down));
    } else if (x_axis(q)) {
        const bool beyond = guest::read_f32(rdram, cc::actor_point) > guest::read_f32(rdram, cc::target_point);
        keep(rdram, s, mask | (beyond ? game::pad_right : game::pad_left));
    }
}

// Back to the handler the parameter names (it stays); handler 2 resumes at its step 1.
GUEST_INLINE void return_to_parameter(guest::u8* rdram, const Scene& s) {
    const guest::s16 back = half(rdram, s.c + rec::handler_parameter);
    control::switch_handler(rdram, static_cast<guest::u16>(back));
    if (back == 2) {
        set_step(rdram, s, 1);
    }
}

// The closing step of the C-down chains: all of the pad in state 3, a wait
// in state 4, else handler 0.
GUEST_INLINE void pad_in_state_3(guest::u8* rdram, const Scene& s, guest::s16 state) {
    if (state == 3) {
        press(rdram, s, all_pad);
    } else if (state != 4) {
        switch_to(rdram, 0);
    }
}

GUEST_INLINE guest::s16 own_quarter(const guest::u8* rdram, const Scene& s) {
    return half(rdram, s.c + rec::own_side);
}
GUEST_INLINE guest::s16 quarter_half(const guest::u8* rdram, guest::u32 x) {
    return half(rdram, x + actor::direction_quarter);
}
GUEST_INLINE guest::u32 direction_mask(const guest::u8* rdram, guest::u32 x) {
    return guest::read_u32(rdram, x + actor::quarter_test_bits);
}
GUEST_INLINE guest::u16 table_entry(const guest::u8* rdram, guest::u32 table, guest::s32 q) {
    return guest::read_u16(rdram, table + 2 * static_cast<guest::u32>(q));
}
GUEST_INLINE float floor_distance(const guest::u8* rdram, const Scene& s) {
    return guest::read_f32(rdram, s.c + rec::target_floor_distance);
}
GUEST_INLINE guest::s32 eighth_to_target(guest::u8* rdram, guest_context* ctx) {
    return eighth_toward(rdram, ctx, cc::actor_point, cc::target_point);
}

} // namespace game::axis_push
