#pragma once

// What the approach, edge-run and tracking handlers measure beside the
// control record: directions and distances between points, the corner
// points as points, the axis of a quarter and whether the target can be
// approached at all.

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"

#include "control_handler_steps.hpp"
#include "overlay_terms.hpp"
#include "zarn/guest.hpp"

namespace game::control_handler {

using overlay_terms::above;
using overlay_terms::below;
using overlay_terms::flags_of;
using overlay_terms::floor_distance;
using overlay_terms::magnitude;

// The profile byte +0x27 the control step copied.
using control_context::trait_27;

GUEST_INLINE guest::u32 direction_mask(const guest::u8* rdram, guest::u32 x) {
    return guest::read_u32(rdram, x + actor::quarter_test_bits);
}

// A target that is not standing open to an approach, or is being held.
GUEST_INLINE bool target_open(const guest::u8* rdram, const Scene& s) {
    const guest::s16 state = state_of(rdram, s.t);
    return any(flags_of(rdram, s.t), 0x0020) && state != 122 && state != 159;
}

// The direction from point p toward point q.
GUEST_INLINE guest::u32 direction_between(guest::u8* rdram, guest_context* ctx, guest::u32 p, guest::u32 q) {
    const guest::Frame out(ctx, 16);
    guest::call(rdram, ctx, func_8013A1A8, {p, q, out.address()});
    return guest::read_u32(rdram, out.address(12));
}

// An {x, z} pair of a table written as a point (x at +0, z at +8).
GUEST_INLINE void pair_as_point(guest::u8* rdram, guest::u32 pair, guest::u32 point) {
    guest::write_u32(rdram, point, guest::read_u32(rdram, pair));
    guest::write_u32(rdram, point + 8, guest::read_u32(rdram, pair + 4));
}

// Quarters 1 and 3 run along z, 0 and 2 along x.
GUEST_INLINE bool along_z(guest::s32 quarter) {
    return (quarter & 1) != 0;
}
// The pad toward point t on the axis of the quarter, from point p.
GUEST_INLINE guest::u16 pad_toward_on_axis(const guest::u8* rdram, guest::s32 quarter, guest::u32 p, guest::u32 t) {
    if (along_z(quarter)) {
        return guest::read_f32(rdram, p + 8) > guest::read_f32(rdram, t + 8) ? 0x0400 : 0x0800;
    }
    return guest::read_f32(rdram, p) > guest::read_f32(rdram, t) ? 0x0200 : 0x0100;
}

GUEST_INLINE guest::u16 table_u16(const guest::u8* rdram, guest::u32 table, guest::s32 k) {
    return guest::read_u16(rdram, table + 2 * static_cast<guest::u32>(k));
}
GUEST_INLINE guest::u32 table_u32(const guest::u8* rdram, guest::u32 table, guest::s32 k) {
    return guest::read_u32(rdram, table + 4 * static_cast<guest::u32>(k));
}

// The countdown plus one, stored; returns it (the frames a condition held).
GUEST_INLINE guest::s16 count_up(guest::u8* rdram, const Scene& s) {
    const auto frames = static_cast<guest::s16>(half(rdram, s.c + rec::countdown) + 1);
    set_half(rdram, s.c + rec::countdown, frames);
    return frames;
}

// The last step of many runs: the whole pad in the own state 3, waiting in
// the states given, handler 0 in any other.
GUEST_INLINE void whole_pad_while(guest::u8* rdram, const Scene& s, guest::s16 state, guest::s16 waiting,
                                  guest::s16 also_waiting) {
    if (state == 3) {
        press(rdram, s, 0x0F00); // all four pad bits
    } else if (state != waiting && state != also_waiting) {
        switch_to(rdram, 0);
    }
}

// The hand-over with the running handler's index as the parameter.
GUEST_INLINE void hand_over(guest::u8* rdram, const Scene& s, guest::u16 handler) {
    switch_returning(rdram, s, handler);
}

} // namespace game::control_handler
