#pragma once

// The calls the side-plane step and states make over and over: playing an
// animation, entering a state, releasing the actor, the bounds keeper and
// the separation step, the move by the actor's vector, its meter and the
// chance test.

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include "overlay_terms.hpp"

namespace game::side_plane_calls {

using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
using overlay_terms::advance;
using overlay_terms::chance;
using overlay_terms::enter;

GUEST_INLINE void play(u8* rdram, guest_context* ctx, u32 a, s16 id, u32 mode) {
    guest::call(rdram, ctx, func_8013B744, {a, static_cast<u32>(static_cast<s32>(id)), mode});
}
// Enters a state that first runs in the next frame.
GUEST_INLINE void enter_next(u8* rdram, guest_context* ctx, u32 a, s16 state) {
    guest::call(rdram, ctx, func_800F4EC0, {a, static_cast<u32>(static_cast<s32>(state))});
}
GUEST_INLINE void release(u8* rdram, guest_context* ctx, u32 code) {
    guest::call(rdram, ctx, func_8013B5B0, {actor_frame_context::address, code});
}
// v0 of the bounds keeper: the limits it pushed the actor back from.
GUEST_INLINE u32 keep_in(u8* rdram, guest_context* ctx, u32 a, float divisor, u32 mask) {
    return guest::call(rdram, ctx, func_80139250, {a, guest::bit_cast<u32>(divisor), 0, mask});
}
GUEST_INLINE void separate(u8* rdram, guest_context* ctx, u32 a, float divisor) {
    guest::call(rdram, ctx, func_801389B8, {a, guest::bit_cast<u32>(divisor)});
}
GUEST_INLINE void move_by_vector(u8* rdram, guest_context* ctx, u32 a) {
    guest::call(rdram, ctx, func_8013DA40, {a, a + actor_record::velocity});
}
GUEST_INLINE void meter(u8* rdram, guest_context* ctx, u32 a, s32 change) {
    guest::call(rdram, ctx, func_8012A9F4, {a, static_cast<u32>(change)});
}

} // namespace game::side_plane_calls
