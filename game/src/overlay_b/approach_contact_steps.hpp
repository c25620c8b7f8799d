#pragma once

// What the approach contact bodies and the special approach share: the zone
// step that narrows the push as the animation runs out, the contact try
// through the slot dispatch, and the end with its miss path.

#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/replay_control.hpp"

#include "pair_steps.hpp"

#include "zarn/guest.hpp"

namespace game::approach_contact {

using namespace guest;
using game::pair_steps::PairFrame;

inline constexpr u16 lying_motion = 0x6000; // motion_flags

// The zone test with a push of D1 x share + D2 (in double, stored as single),
// share = frames left over the span, a float division: a span of 0 gives the
// IEEE result. assumed: the share is a float division in the special
// approach's zone step as well.
GUEST_INLINE void zone_step(const PairFrame& p, u32 d1, u32 d2, float span) {
    namespace actor = game::actor_record;
    const float share = static_cast<float>(read_s16(p.rdram, p.a + actor::animation_frames_left)) / span;
    const auto f = static_cast<float>(read_f64(p.rdram, d1) * static_cast<double>(share) + read_f64(p.rdram, d2));
    call(p.rdram, p.ctx, func_801389B8, {p.a, game::guest_calls::bits(f)});
    if ((call(p.rdram, p.ctx, func_8013C0D8, {p.a}) & 0xFF) != 0) {
        write_u16(p.rdram, p.a + actor::motion_flags,
                  static_cast<u16>(read_u16(p.rdram, p.a + actor::motion_flags) | lying_motion));
    }
}

// The span of the closing: the frames after the mark.
GUEST_INLINE float closing_span(const u8* rdram, u32 a) {
    namespace actor = game::actor_record;
    return static_cast<float>(static_cast<s32>(read_u8(rdram, a + actor::base_frames)) -
                              static_cast<s32>(read_u8(rdram, a + actor::anim_frame_mark_b)));
}
GUEST_INLINE bool past_mark_b(const u8* rdram, u32 a) {
    namespace actor = game::actor_record;
    return static_cast<s32>(read_s16(rdram, a + actor::animation_frame)) >
           static_cast<s32>(read_u8(rdram, a + actor::anim_frame_mark_b));
}

GUEST_INLINE void clear_replay_bit(const PairFrame& p) {
    namespace rc = game::replay_control;
    const u32 i = read_u8(p.rdram, p.context + game::actor_frame_context::actor_index);
    write_u32(p.rdram, game::match_state::match_flags,
              read_u32(p.rdram, game::match_state::match_flags) & ~read_u32(p.rdram, rc::actor_replay_bits + 4 * i));
}

// No contact by the end: the meter step, the lying actor's slot 35 and
// conditions, and the hand-over by posture.
GUEST_INLINE void miss_path(const PairFrame& p) {
    namespace actor = game::actor_record;
    const s8 step = read_s8(p.rdram, read_u32(p.rdram, p.a + actor::action_record) + action_records::meter_step);
    call(p.rdram, p.ctx, func_8012A9F4, {p.a, static_cast<u32>(static_cast<s32>(step))});
    if ((call(p.rdram, p.ctx, func_8013C0E8, {p.a}) & 0xFF) != 0) {
        call(p.rdram, p.ctx, func_800F6744, {p.a, 35});
        call(p.rdram, p.ctx, func_8012018C, {p.a, p.a, p.a});
    }
    call(p.rdram, p.ctx, func_800F76E8, {p.a});
}

// The end test of a closing: a hit enters state 51, a miss (the sub-step
// still the contact's) the miss path.
GUEST_INLINE void end_test(const PairFrame& p, s16 miss) {
    namespace actor = game::actor_record;
    if (read_s16(p.rdram, p.a + actor::animation_frames_left) >= 1) {
        return;
    }
    call(p.rdram, p.ctx, func_8013BF8C, {p.a});
    if (p.step() == miss) {
        miss_path(p);
    } else {
        call(p.rdram, p.ctx, func_800F4F50, {p.a, 51});
    }
}

} // namespace game::approach_contact
