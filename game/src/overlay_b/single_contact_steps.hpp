#pragma once

// The building blocks of the single-contact state bodies: the set-up of the
// action, the contact step that hands the first actor reached to the contact
// reaction, the closing range step and the simple closing. The single-contact
// bodies and the strikes share them.

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/guest_calls.hpp"

#include "zarn/guest.hpp"

#include "overlay_terms.hpp"

namespace game::single_contact {

using namespace guest;
using overlay_terms::advance;
using overlay_terms::enter;
using overlay_terms::flags_of;
using overlay_terms::status_b;
using overlay_terms::sub_step;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;

inline constexpr float push_light = 2.0f;
inline constexpr float push_firm = 4.0f;
inline constexpr u32 all_boxes = 0xFFFFE;
inline constexpr u32 low_boxes = 14;

GUEST_INLINE u32 current(const u8* rdram, u32 context) {
    return read_u32(rdram, context + frame::current_actor);
}
GUEST_INLINE u32 linked_of(const u8* rdram, u32 context) {
    return read_u32(rdram, context + frame::linked_actor);
}
GUEST_INLINE void or_motion(u8* rdram, u32 x, u16 bits) {
    overlay_terms::or_half(rdram, x + actor::motion_flags, bits);
}
// The profile bit of the heavy actors, who approach and engage their own way.
GUEST_INLINE bool heavy(const u8* rdram, u32 a) {
    return (read_u32(rdram, read_u32(rdram, a + actor::profile_record) + game::profile_record::profile_bits) & 0x04) !=
           0;
}
GUEST_INLINE void animate(u8* rdram, guest_context* ctx, u32 x, s32 id, u32 mode) {
    call(rdram, ctx, func_8013B744, {x, static_cast<u32>(id), mode});
}

// The actor's bits in the replay flags, so that a replay does not start on it.
GUEST_INLINE void clear_replay_bit(u8* rdram, u32 context) {
    const u32 i = read_u8(rdram, context + frame::actor_index);
    const u32 bits = read_u32(rdram, replay_control::actor_replay_bits + 4 * i);
    write_u32(rdram, game::match_state::match_flags, read_u32(rdram, game::match_state::match_flags) & ~bits);
}

// S: the action entry of slot, its kind's animation in mode, the next action.
GUEST_INLINE void set_up(u8* rdram, guest_context* ctx, u32 x, s32 slot, u32 mode, u32 next) {
    call(rdram, ctx, func_800F653C,
         {x, static_cast<u32>(static_cast<s32>(read_s8(rdram, x + actor::index))), static_cast<u32>(slot)});
    const u32 id = call(rdram, ctx, func_8013CA68, {x, 0});
    animate(rdram, ctx, x, static_cast<s16>(id), mode);
    call(rdram, ctx, func_800F67DC, {x, next});
    advance(rdram, x);
}

// C: the contact test of kind n; the first actor reached gets the reaction
// with flags, after the sub-step has moved on. v0 of the test, as a byte.
GUEST_INLINE s8 contact(u8* rdram, guest_context* ctx, u32 context, u32 x, s32 n, u32 flags, bool clear_replay) {
    if (clear_replay) {
        clear_replay_bit(rdram, context);
    }
    const auto c = static_cast<s8>(call(rdram, ctx, func_8012D8E0, {x, static_cast<u32>(n)}));
    if (c != -1) {
        advance(rdram, x);
        call(rdram, ctx, func_8012EB24, {x, actor::linked(c), flags});
    }
    return c;
}

GUEST_INLINE void walls(u8* rdram, guest_context* ctx, u32 x, float divisor, u32 axes, u32 boxes) {
    call(rdram, ctx, func_80139250, {x, game::guest_calls::bits(divisor), axes, boxes});
}

// K: after the body's own pre-test, the walls by the actor's state, then the
// control code.
GUEST_INLINE void closing(u8* rdram, guest_context* ctx, u32 context, u32 x, u32 code) {
    if ((read_u16(rdram, x + actor::state_flags) & 0x0020) != 0) {
        walls(rdram, ctx, x, push_light, 0, all_boxes);
    } else {
        const bool past_mark = static_cast<s32>(read_s16(rdram, x + actor::animation_frame)) >
                               static_cast<s32>(read_u8(rdram, x + actor::anim_frame_mark_b));
        switch (read_s16(rdram, x + actor::state_id)) {
        case 7:
        case 35:
        case 36:
        case 37:
        case 40:
        case 41:
        case 42:
        case 108:
        case 109:
            if (past_mark) {
                walls(rdram, ctx, x, push_firm, 0, all_boxes);
            } else {
                walls(rdram, ctx, x, push_light, 0, low_boxes);
            }
            break;
        case 8:
        case 34:
        case 38:
        case 39:
        case 43:
        case 44: walls(rdram, ctx, x, push_light, 0, low_boxes); break;
        case 26:
            if (past_mark) {
                walls(rdram, ctx, x, push_light, 0, low_boxes);
            }
            break;
        default: break;
        }
    }
    call(rdram, ctx, func_8013B5B0, {context, code});
}

// The zone overlap pre-test of K with a push divisor.
GUEST_INLINE void overlap(u8* rdram, guest_context* ctx, u32 x, float divisor) {
    call(rdram, ctx, func_801389B8, {x, game::guest_calls::bits(divisor)});
}

// K2: overlap, walls with box flags, control code 0.
GUEST_INLINE void simple_closing(u8* rdram, guest_context* ctx, u32 context, u32 x, u32 boxes) {
    overlap(rdram, ctx, x, push_light);
    walls(rdram, ctx, x, push_light, 0, boxes);
    call(rdram, ctx, func_8013B5B0, {context, 0});
}

} // namespace game::single_contact
