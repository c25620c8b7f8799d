#pragma once

// What every state entry does to an actor, shared by the entry helpers and
// the routines that enter states inline; and the animation of an actor's
// current action kind.

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/state_entry.hpp"
#include "overlay_terms.hpp"

#include "zarn/guest.hpp"

namespace game::state_entry {

using overlay_terms::clear_half;
using overlay_terms::or_half;

// The state's counters and work halves cleared and the quarter-hold count
// reset; after the input transitions are asked, the entry's flag bits follow.
GUEST_INLINE void enter_counters(guest::u8* rdram, guest_context* ctx, guest::u32 a, guest::u16 state) {
    namespace actor = game::actor_record;
    guest::write_u16(rdram, a + actor::state_id, state);
    guest::write_u16(rdram, a + actor::sub_step, 0);
    guest::write_u16(rdram, a + actor::state_marks, 0);
    guest::write_u16(rdram, a + actor::pair_step_bits, 0);
    guest::write_u16(rdram, a + actor::state_frames, 0);
    guest::call(rdram, ctx, func_8014904C, {a, 0, 0, 0, 0});
}
GUEST_INLINE void enter_flags(guest::u8* rdram, guest::u32 a) {
    namespace actor = game::actor_record;
    clear_half(rdram, a + actor::frame_flags, run_again);
    clear_half(rdram, a + actor::action_entry_flags, action_entry_clear);
    clear_half(rdram, a + actor::feedback_bits, feedback_clear);
    or_half(rdram, a + actor::state_flags, entered);
    clear_half(rdram, a + actor::motion_flags, motion_clear);
}

// The entry every helper makes; the caller sets the frame_flags bits that say
// when the new state first runs.
GUEST_INLINE void enter(guest::u8* rdram, guest_context* ctx, guest::u32 a, guest::u16 state) {
    enter_counters(rdram, ctx, a, state);
    enter_flags(rdram, a);
}

} // namespace game::state_entry

namespace game::action_animation {

inline constexpr guest::u32 own = 0;
inline constexpr guest::u32 partner = 1;

// Actor `target` plays the animation of actor `source`'s action kind, its own
// or its partner's, in playback mode `mode`.
GUEST_INLINE void play(guest::u8* rdram, guest_context* ctx, guest::u32 target, guest::u32 source, guest::u32 which,
                       guest::u32 mode) {
    const auto id = static_cast<guest::s16>(guest::call(rdram, ctx, func_8013CA68, {source, which}));
    guest::call(rdram, ctx, func_8013B744, {target, static_cast<guest::u32>(static_cast<guest::s32>(id)), mode});
}

} // namespace game::action_animation
