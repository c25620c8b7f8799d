#pragma once

// The steps every state handler with logic of its own is made of: the actor
// and partner of the current-actor block, this frame's buttons, advancing
// the sub-step, entering a state, releasing, playing an animation and the
// keepers that hold the actors inside the play area and apart.

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include "overlay_terms.hpp"

namespace game::handler_steps {

using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
using overlay_terms::advance;
using overlay_terms::angle_difference;
using overlay_terms::angle_sum;
using overlay_terms::enter;
using overlay_terms::half;
using overlay_terms::index_arg;
using overlay_terms::magnitude;
using overlay_terms::set_half;
using overlay_terms::set_sub_step;
using overlay_terms::sub_step;
using overlay_terms::triggered;
using overlay_terms::widened;
namespace actor = game::actor_record;
namespace context = game::actor_frame_context;

GUEST_INLINE u32 current(const u8* rdram) {
    return guest::read_u32(rdram, context::address + context::current_actor);
}
GUEST_INLINE u32 partner(const u8* rdram) {
    return guest::read_u32(rdram, context::address + context::linked_actor);
}
GUEST_INLINE u16 held(const u8* rdram) {
    return guest::read_u16(rdram, context::address + context::buttons_a);
}
GUEST_INLINE u16 pressed(const u8* rdram) {
    return guest::read_u16(rdram, context::address + context::buttons_b);
}
GUEST_INLINE u32 partner_angle(const u8* rdram) {
    return guest::read_u32(rdram, context::address + context::linked_angle);
}
GUEST_INLINE u32 partner_distance_bits(const u8* rdram) {
    return guest::read_u32(rdram, context::address + context::linked_distance);
}
GUEST_INLINE bool stick_pushed(const u8* rdram) {
    return guest::read_s16(rdram, context::address + context::stick_active) != 0;
}
// The context's buttons and deflection cleared: the triggers see no input.
GUEST_INLINE void hide_input(u8* rdram) {
    guest::write_u32(rdram, context::address + context::buttons_a, 0);
    guest::write_u16(rdram, context::address + context::stick_active, 0);
}

GUEST_INLINE bool animation_done(const u8* rdram, u32 a) {
    return guest::read_s16(rdram, a + actor::animation_frames_left) <= 0;
}
GUEST_INLINE bool has(const u8* rdram, u32 a, u32 field, u16 bits) {
    return (guest::read_u16(rdram, a + field) & bits) != 0;
}
GUEST_INLINE void set_flags(u8* rdram, u32 a, u32 field, u16 bits) {
    guest::write_u16(rdram, a + field, static_cast<u16>(guest::read_u16(rdram, a + field) | bits));
}
GUEST_INLINE void clear_flags(u8* rdram, u32 a, u32 field, u16 bits) {
    guest::write_u16(rdram, a + field, static_cast<u16>(guest::read_u16(rdram, a + field) & ~bits));
}
GUEST_INLINE bool has_byte(const u8* rdram, u32 a, u32 field, u8 bits) {
    return (guest::read_u8(rdram, a + field) & bits) != 0;
}
GUEST_INLINE void set_byte(u8* rdram, u32 a, u32 field, u8 bits) {
    guest::write_u8(rdram, a + field, static_cast<u8>(guest::read_u8(rdram, a + field) | bits));
}
GUEST_INLINE void clear_byte(u8* rdram, u32 a, u32 field, u8 bits) {
    guest::write_u8(rdram, a + field, static_cast<u8>(guest::read_u8(rdram, a + field) & ~bits));
}

// The actor enters state s and runs it again in this frame.
// The actor enters state s once its animation has run out.
GUEST_INLINE void enter_when_done(u8* rdram, guest_context* ctx, u32 a, u32 s) {
    if (animation_done(rdram, a)) {
        enter(rdram, ctx, a, s);
    }
}
// The release with code c: 1 once the animation's last frame has come.
GUEST_INLINE bool release(u8* rdram, guest_context* ctx, u32 code) {
    return (guest::call(rdram, ctx, func_8013B5B0, {context::address, code}) & 0xFF) != 0;
}
GUEST_INLINE void play(u8* rdram, guest_context* ctx, u32 a, s32 id, u32 mode) {
    guest::call(rdram, ctx, func_8013B744, {a, widened(static_cast<s16>(id)), mode});
}
// The animation the chooser gives the current actor for purpose k.
GUEST_INLINE s16 chosen_animation(u8* rdram, guest_context* ctx, u32 k) {
    return static_cast<s16>(guest::call(rdram, ctx, func_8013C3C0, {context::address, k, 0}));
}
// Pushes the actor back inside the limits of the mask, the correction divided by d.
GUEST_INLINE u32 keep_inside(u8* rdram, guest_context* ctx, u32 a, float d, u32 mask) {
    return guest::call(rdram, ctx, func_80139250, {a, guest::bit_cast<u32>(d), 0, mask});
}
// Moves the actor off the actors it overlaps by the overlap divided by d.
GUEST_INLINE void separate(u8* rdram, guest_context* ctx, u32 a, float d) {
    guest::call(rdram, ctx, func_801389B8, {a, guest::bit_cast<u32>(d)});
}
// Keeps actors a and b together, the pair's usual hold.
GUEST_INLINE void keep_pair(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    guest::call(rdram, ctx, func_80139390, {a, b, 0, 0});
}
// The animation of actor x's current action kind: its own (0) or its partner's (1).
GUEST_INLINE s16 kind_animation(u8* rdram, guest_context* ctx, u32 x, u32 which) {
    return static_cast<s16>(guest::call(rdram, ctx, func_8013CA68, {x, which}));
}
// The actor another actor's body reaches, -1 for none.
GUEST_INLINE s32 reached(u8* rdram, guest_context* ctx, u32 a) {
    return static_cast<guest::s8>(guest::call(rdram, ctx, func_80138900, {a, 0, 0xFFFFFFFFu}) & 0xFF);
}

} // namespace game::handler_steps
