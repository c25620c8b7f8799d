#pragma once

// What the cue-signalling pair bodies do over and over on top of the pair
// body steps: flag bits, the sub-step moves, angle sums, the positioning
// tests against the partner and a point placed by an offset turned by an
// angle.

#include "overlay_terms.hpp"
#include "pair_body_steps.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include "zarn/guest.hpp"

namespace game::cue_pair {

using overlay_terms::advance;
using overlay_terms::angle_difference;
using overlay_terms::angle_sum;
using overlay_terms::clear_half;
using overlay_terms::facing_of;
using overlay_terms::floor_distance;
using overlay_terms::magnitude;
using overlay_terms::or_byte;
using overlay_terms::or_half;
using overlay_terms::state_of;
using overlay_terms::status_b;

using namespace guest;
namespace actor = actor_record;

GUEST_INLINE void set_facing(u8* rdram, u32 x, s32 facing) {
    write_u32(rdram, x + actor::facing, static_cast<u32>(facing));
}

// Sub-step `step` (-1: the next), run again in this frame.
GUEST_INLINE void step_now(u8* rdram, guest_context* ctx, u32 x, s32 step) {
    call(rdram, ctx, func_800F5460, {x, static_cast<u32>(step)});
}
// Partner l's animation id plus one, as the 16-bit id the setter takes.
GUEST_INLINE s32 partner_next(const u8* rdram, u32 l) {
    return static_cast<s16>(read_s16(rdram, l + actor::animation_id) + 1);
}

GUEST_INLINE u32 end_of_move(u8* rdram, guest_context* ctx, u32 context, u32 code) {
    return call(rdram, ctx, func_8013B5B0, {context, code});
}

// Keeps a inside with partner b moved along (divisor k, box flags m).
GUEST_INLINE void keep_inside(u8* rdram, guest_context* ctx, u32 a, u32 b, float k, u32 m) {
    call(rdram, ctx, func_80139298, {a, b, 0, bit_cast<u32>(k), m});
}
// The same with the partner moved only up to the animation's gate frame (axis mask m).
GUEST_INLINE void keep_in_contact(u8* rdram, guest_context* ctx, u32 a, u32 b, float k, u32 m) {
    call(rdram, ctx, func_801392D0, {a, b, 0, bit_cast<u32>(k), m, 0xFFFFE});
}

// Writes to `out` the point `from` moved by (x, z) turned by `angle`.
GUEST_INLINE void place_by(u8* rdram, guest_context* ctx, u32 from, float x, float z, s32 angle, u32 out) {
    const Frame offset(ctx, 16);
    write_f32(rdram, offset.address(0), x);
    write_f32(rdram, offset.address(4), 0.0f);
    write_f32(rdram, offset.address(8), z);
    call(rdram, ctx, func_8013A758, {from, offset.address(), static_cast<u32>(angle), out});
}

} // namespace game::cue_pair
