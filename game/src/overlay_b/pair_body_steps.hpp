#pragma once

// What the state bodies that run two actors together do over and over: read
// the pair from the frame context, the cue flags both keep for each other,
// the sub-step, the animation clock, and start an animation.

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include "zarn/guest.hpp"

#include "overlay_terms.hpp"

namespace game::pair_body {

using overlay_terms::chance;
using overlay_terms::frames_left;
using overlay_terms::half;
using overlay_terms::set_half;
using overlay_terms::set_sub_step;
using overlay_terms::sub_step;
namespace actor = actor_record;

// The frame context, its current actor and partner, and their indices.
struct Pair {
    guest::u32 context, a, l;
    guest::u32 i, li;
};
GUEST_INLINE Pair pair_of(const guest::u8* rdram, guest_context* ctx) {
    const guest::u32 context = guest::reg_u32(ctx, guest::a0);
    return {context, guest::read_u32(rdram, context + actor_frame_context::current_actor),
            guest::read_u32(rdram, context + actor_frame_context::linked_actor),
            static_cast<guest::u32>(static_cast<guest::s32>(guest::read_s8(rdram, context))),
            static_cast<guest::u32>(static_cast<guest::s32>(guest::read_s8(rdram, context + 1)))};
}

GUEST_INLINE guest::u16 cues(const guest::u8* rdram, guest::u32 x) {
    return guest::read_u16(rdram, x + actor::pair_step_bits);
}
GUEST_INLINE bool cue(const guest::u8* rdram, guest::u32 x, guest::u16 bits) {
    return (cues(rdram, x) & bits) != 0;
}
GUEST_INLINE void set_cues(guest::u8* rdram, guest::u32 x, guest::u16 bits) {
    guest::write_u16(rdram, x + actor::pair_step_bits, static_cast<guest::u16>(cues(rdram, x) | bits));
}
GUEST_INLINE void clear_cues(guest::u8* rdram, guest::u32 x, guest::u16 bits) {
    guest::write_u16(rdram, x + actor::pair_step_bits, static_cast<guest::u16>(cues(rdram, x) & ~bits));
}

// Starts animation id (its low half, signed) on actor x in mode `mode`.
GUEST_INLINE void play(guest::u8* rdram, guest_context* ctx, guest::u32 x, guest::u32 id, guest::u32 mode) {
    guest::call(rdram, ctx, func_8013B744,
                {x, static_cast<guest::u32>(static_cast<guest::s32>(static_cast<guest::s16>(id))), mode});
}
GUEST_INLINE void play(guest::u8* rdram, guest_context* ctx, guest::u32 x, guest::s32 id, guest::u32 mode) {
    play(rdram, ctx, x, static_cast<guest::u32>(id), mode);
}
// The first animation of actor x's action kind plus k.
GUEST_INLINE guest::u32 kind_animation(guest::u8* rdram, guest_context* ctx, guest::u32 x, guest::u32 k) {
    return guest::call(rdram, ctx, func_8013CA68, {x, k});
}

// The pad bits that answer partner l's action, by its strength byte.
inline constexpr guest::u32 direction_table = 0x8014D930u;
GUEST_INLINE guest::u16 strength_bits(const guest::u8* rdram, guest::u32 l) {
    return guest::read_u16(rdram,
                           direction_table + 2 * static_cast<guest::u32>(guest::read_u8(rdram, l + actor::byte_61)));
}

// A chance in thousandths (its low half, signed); 0 draws nothing.

} // namespace game::pair_body
