#pragma once

// The two glide steps of a pair, which the glide routines run and several
// pair bodies repeat in their own code: the leading actor's step with its
// range test and hold time, and the following actor's step.

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/pair_hold.hpp"
#include "game/guest_calls.hpp"

#include "zarn/guest.hpp"

#include "overlay_terms.hpp"

namespace game::pair_steps {

using namespace guest;
using overlay_terms::advance;
using overlay_terms::enter;
using overlay_terms::flags_of;
using overlay_terms::status_b;

// One frame of a pair body: the frame context and its two actors, A the
// current one and B its partner (the leader, for a following body).
struct PairFrame {
    u8* rdram;
    guest_context* ctx;
    u32 context, a, b;

    s16 step() const { return read_s16(rdram, a + game::actor_record::sub_step); }
    void go(s16 s) const { write_u16(rdram, a + game::actor_record::sub_step, static_cast<u16>(s)); }
    bool playing() const { return read_s16(rdram, a + game::actor_record::animation_frames_left) > 0; }
    void plays(u32 who, s32 id, u32 mode) const { call(rdram, ctx, func_8013B744, {who, static_cast<u32>(id), mode}); }
    s32 kind_animation(u32 who, u32 offset) const {
        return static_cast<s16>(call(rdram, ctx, func_8013CA68, {who, offset}));
    }
};

GUEST_INLINE PairFrame pair_frame(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    return {rdram, ctx, context, read_u32(rdram, context + game::actor_frame_context::current_actor),
            read_u32(rdram, context + game::actor_frame_context::linked_actor)};
}
// The current actor's index as the frame block holds it, sign-extended for a call.
GUEST_INLINE u32 own_index(const PairFrame& p) {
    return static_cast<u32>(static_cast<s32>(read_s8(p.rdram, p.context + game::actor_frame_context::actor_index)));
}

// A's animation played out.
GUEST_INLINE bool ran_out(const PairFrame& p) {
    return !p.playing();
}

// Leading actor A beside B: true on the frame the glide ends, the hold time
// then in A's move_frames.
GUEST_INLINE bool leading_glide_step(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    namespace actor = game::actor_record;
    if (read_s16(rdram, a + actor::move_frames) < read_s16(rdram, a + actor::glide_frames)) {
        call(rdram, ctx, func_8013D9B0, {a, a + actor::velocity});
        write_u32(rdram, a + actor::facing,
                  call(rdram, ctx, func_80139EB0,
                       {read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)}));
        if ((status_b(rdram, a) & game::pair_hold::turning) != 0) {
            call(rdram, ctx, func_80139298, {a, b, 0, game::guest_calls::bits(16.0f), 0xFFFFE});
        }
        write_u16(rdram, a + actor::move_frames, static_cast<u16>(read_s16(rdram, a + actor::move_frames) + 1));
        return false;
    }
    write_u32(rdram, a + actor::facing, read_u32(rdram, a + actor::target_facing));
    write_u16(rdram, a + actor::move_frames, static_cast<u16>(call(rdram, ctx, func_80136018, {a, b})));
    return true;
}

// Following actor A beside leading actor L (A's move_frames counted by the
// caller): true once the glide's frames are passed.
GUEST_INLINE bool following_glide_step(u8* rdram, guest_context* ctx, u32 a, u32 l) {
    namespace actor = game::actor_record;
    if (read_s16(rdram, a + actor::move_frames) > read_s16(rdram, a + actor::glide_frames)) {
        write_u32(rdram, a + actor::facing, read_u32(rdram, a + actor::target_facing));
        return true;
    }
    if ((status_b(rdram, l) & game::pair_hold::in_place) != 0) {
        call(rdram, ctx, func_8013D9B0, {a, a + actor::velocity});
    }
    write_u32(
        rdram, a + actor::facing,
        call(rdram, ctx, func_80139EB0, {read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)}));
    return false;
}

} // namespace game::pair_steps
