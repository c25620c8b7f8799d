#pragma once

// What the computer player's control handlers do over and over: read the
// record, the actor and its target the control step published, work through
// the handler's step, press for this frame, test a chance and hand over to
// another handler (inline, as the handler switches do it).

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "control_switch.hpp"
#include "overlay_terms.hpp"
#include "zarn/guest.hpp"

namespace game::control_handler {

using overlay_terms::any;
using overlay_terms::chance;
using overlay_terms::draw;
using overlay_terms::half;
using overlay_terms::index_arg;
using overlay_terms::profile_word;
using overlay_terms::set_half;
using overlay_terms::state_of;
using overlay_terms::sub_step;
namespace rec = actor_control_record;
namespace actor = actor_record;

using control::Scene;
using control::scene;

GUEST_INLINE guest::s16 step_of(const guest::u8* rdram, const Scene& s) {
    return half(rdram, s.c + rec::handler_step);
}
GUEST_INLINE void set_step(guest::u8* rdram, const Scene& s, guest::s32 step) {
    set_half(rdram, s.c + rec::handler_step, step);
}
GUEST_INLINE void advance(guest::u8* rdram, const Scene& s) {
    set_step(rdram, s, step_of(rdram, s) + 1);
}
GUEST_INLINE guest::s16 handler_of(const guest::u8* rdram, const Scene& s) {
    return half(rdram, s.c + rec::handler);
}

// The countdown less one, stored; returns it.
GUEST_INLINE guest::s16 count_down(guest::u8* rdram, const Scene& s) {
    const auto left = static_cast<guest::s16>(half(rdram, s.c + rec::countdown) - 1);
    set_half(rdram, s.c + rec::countdown, left);
    return left;
}

// Buttons for this frame only: the control step clears both before each call.
GUEST_INLINE void hold(guest::u8* rdram, const Scene& s, guest::u16 buttons) {
    guest::write_u16(rdram, s.c + rec::buttons_held, buttons);
}
GUEST_INLINE void press(guest::u8* rdram, const Scene& s, guest::u16 buttons) {
    guest::write_u16(rdram, s.c + rec::buttons_pressed, buttons);
}
GUEST_INLINE guest::u16 kept(const guest::u8* rdram, const Scene& s) {
    return guest::read_u16(rdram, s.c + rec::kept_buttons);
}
GUEST_INLINE void keep(guest::u8* rdram, const Scene& s, guest::u32 buttons) {
    guest::write_u16(rdram, s.c + rec::kept_buttons, static_cast<guest::u16>(buttons));
}

GUEST_INLINE guest::s16 target_class(const guest::u8* rdram, const Scene& s) {
    return half(rdram, s.c + rec::target_class);
}
GUEST_INLINE guest::s16 own_class(const guest::u8* rdram, const Scene& s) {
    return half(rdram, s.c + rec::state_class);
}
// The target has left the state the record saw it in at the switch.
GUEST_INLINE bool target_moved_on(const guest::u8* rdram, const Scene& s) {
    return half(rdram, s.c + rec::switch_target_state) != state_of(rdram, s.t);
}
// The controlled actor's point on the floor, as the control step published it.
GUEST_INLINE float own_x(const guest::u8* rdram) {
    return guest::read_f32(rdram, control_context::actor_point);
}
GUEST_INLINE float own_z(const guest::u8* rdram) {
    return guest::read_f32(rdram, control_context::actor_point_z);
}
GUEST_INLINE guest::u16 control_flags(const guest::u8* rdram, const Scene& s) {
    return guest::read_u16(rdram, s.c + rec::control_flags);
}
GUEST_INLINE bool choosing_own_move(const guest::u8* rdram, const Scene& s) {
    return guest::read_s8(rdram, control_context::move_choice_flag(index_arg(rdram, s.a))) != 0;
}
GUEST_INLINE float slot_reach(const guest::u8* rdram, const Scene& s, guest::u32 slot) {
    return guest::read_f32(rdram,
                           control_context::move_slot(index_arg(rdram, s.a), slot) + control_context::move_slot_reach);
}

// The perceived distance, widened, against a double of the overlay's data.
GUEST_INLINE double seen_distance(const guest::u8* rdram, const Scene& s) {
    return static_cast<double>(guest::read_f32(rdram, s.c + rec::target_distance));
}
GUEST_INLINE bool seen_within(const guest::u8* rdram, const Scene& s, guest::u32 limit) {
    return seen_distance(rdram, s) < guest::read_f64(rdram, limit);
}
GUEST_INLINE bool seen_beyond(const guest::u8* rdram, const Scene& s, guest::u32 limit) {
    return seen_distance(rdram, s) > guest::read_f64(rdram, limit);
}

// One draw of the shared pool, and a chance in thousandths (0 draws nothing).
GUEST_INLINE bool skill_test(guest::u8* rdram, guest_context* ctx, const Scene& s) {
    return chance(rdram, ctx, half(rdram, s.c + rec::skill));
}

// |a - b| with the difference wrapped once into -2048..2048.
GUEST_INLINE guest::s32 angle_gap(guest::u8* rdram, guest_context* ctx, guest::u32 x, guest::u32 y) {
    const guest::u32 d = guest::call(rdram, ctx, func_80139F9C, {x, y});
    return static_cast<guest::s32>(guest::call(rdram, ctx, func_80139E50, {d}));
}

// The chance of skill x factor: f32 product, truncated, as a 16-bit chance.
GUEST_INLINE guest::s32 scaled_skill(const guest::u8* rdram, const Scene& s, float factor) {
    return static_cast<guest::s16>(guest::trunc_w_s(static_cast<float>(half(rdram, s.c + rec::skill)) * factor));
}
// skill x the chance factor of the shared control routines.
GUEST_INLINE bool factor_test(guest::u8* rdram, guest_context* ctx, const Scene& s) {
    guest::call(rdram, ctx, func_80115B8C, {s.c});
    return chance(rdram, ctx, scaled_skill(rdram, s, guest::reg_f32(ctx, 0)));
}

// Direction tables by quarter or eighth (an eighth is taken modulo 8).
GUEST_INLINE guest::u16 eighth_button(const guest::u8* rdram, guest::s32 eighth) {
    return guest::read_u16(rdram, game::control_handlers::eighth_buttons + 2 * static_cast<guest::u32>(eighth & 7));
}
GUEST_INLINE guest::u16 quarter_button(const guest::u8* rdram, guest::s32 quarter) {
    return guest::read_u16(rdram, game::control_handlers::quarter_buttons + 2 * static_cast<guest::u32>(quarter));
}
// The eighth of the direction from point p toward point q.
GUEST_INLINE guest::s32 eighth_toward(guest::u8* rdram, guest_context* ctx, guest::u32 p, guest::u32 q) {
    return static_cast<guest::s32>(guest::call(rdram, ctx, func_80139F68, {p, q}));
}

// A heading e1 that lies toward the actor's side of the area while the actor
// is farther than the f64 at `far` from the centre turns two eighths to a
// side drawn at random; false (no draw) when it does not apply.
GUEST_INLINE bool turn_from_centre(guest::u8* rdram, guest_context* ctx, guest::s32 e1, guest::u32 far,
                                   guest::s32& heading) {
    namespace data = game::control_handlers;
    const guest::Frame frame(ctx, 32);
    const guest::u32 origin = frame.address(0);
    const guest::u32 offset = frame.address(16);
    for (guest::u32 w = 0; w < 4; w++) {
        guest::write_u32(rdram, origin + 4 * w, 0);
    }
    guest::call(rdram, ctx, func_8013A1A8, {origin, control_context::actor_point, offset});
    if (!(static_cast<double>(guest::read_f32(rdram, offset + 4)) > guest::read_f64(rdram, far))) {
        return false;
    }
    const guest::s32 e2 = eighth_toward(rdram, ctx, origin, control_context::actor_point);
    const guest::s32 gap =
        angle_gap(rdram, ctx, guest::read_u32(rdram, data::eighth_angles + 4 * static_cast<guest::u32>(e2 & 7)),
                  guest::read_u32(rdram, data::eighth_angles + 4 * static_cast<guest::u32>(e1 & 7)));
    if (gap >= data::centre_side_width) {
        return false;
    }
    heading = (chance(rdram, ctx, 500) ? e1 + 2 : e1 - 2) & 7;
    return true;
}

// The controlled actor's profile id.
GUEST_INLINE guest::s16 own_profile_id(const guest::u8* rdram, const Scene& s) {
    return guest::read_s16(rdram, control_context::profile_id(index_arg(rdram, s.a)));
}
// Whether move m of the controlled actor is a flagged move.
GUEST_INLINE bool flagged_move(const guest::u8* rdram, const Scene& s, guest::s32 m) {
    return any(
        guest::read_u8(rdram, control_context::move_flag_byte(index_arg(rdram, s.a), static_cast<guest::u32>(m))),
        control_context::flagged_move);
}
GUEST_INLINE bool option_lock(const guest::u8* rdram) {
    return any(guest::read_u32(rdram, game::overlay_b_setup_words::match_option), 0x400) &&
           any(guest::read_u32(rdram, game::overlay_b_setup_words::rule_flags), 0x400);
}

// The eighth away from the target, turned from the area's edge beyond the
// f64 at `far`.
GUEST_INLINE guest::s32 away_heading(guest::u8* rdram, guest_context* ctx, guest::u32 far) {
    const guest::s32 e1 = eighth_toward(rdram, ctx, control_context::target_point, control_context::actor_point);
    guest::s32 heading = e1;
    turn_from_centre(rdram, ctx, e1, far, heading);
    return heading;
}

// The switches, inline: a new handler from its first step; one with the
// running handler given as the one to return to; the return to it.
GUEST_INLINE void switch_to(guest::u8* rdram, guest::u16 handler) {
    control::switch_handler(rdram, handler);
}
GUEST_INLINE void switch_returning(guest::u8* rdram, const Scene& s, guest::u16 handler) {
    guest::write_u16(rdram, s.c + rec::handler_parameter, guest::read_u16(rdram, s.c + rec::handler));
    control::switch_handler(rdram, handler);
}
GUEST_INLINE void return_to_caller(guest::u8* rdram, const Scene& s) {
    control::switch_handler(rdram, guest::read_u16(rdram, s.c + rec::handler_parameter));
}
GUEST_INLINE void give_up(guest::u8* rdram, const Scene& s) {
    set_half(rdram, s.c + rec::handler_parameter, 0);
    control::switch_handler(rdram, 0);
}

} // namespace game::control_handler
