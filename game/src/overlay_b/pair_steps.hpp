#pragma once

// The two glide steps of a pair, which the glide routines run and several
// pair bodies repeat in their own code: the leading actor's step with its
// range test and hold time, and the following actor's step.

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pair_hold.hpp"
#include "../kernel/graphics/graphics_calls.hpp"

#include "zarn/guest.hpp"

namespace game::pair_steps {

using namespace guest;

GUEST_INLINE u32 status_b(const u8* rdram, u32 a) {
    return read_u32(rdram, a + game::actor_record::status_bits_b);
}
GUEST_INLINE u16 flags_of(const u8* rdram, u32 a) {
    return read_u16(rdram, a + game::actor_record::state_flags);
}

// Leading actor A beside B: true on the frame the glide ends, the hold time
// then in A's move_frames.
GUEST_INLINE bool leading_glide_step(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    namespace actor = game::actor_record;
    if (read_s16(rdram, a + actor::move_frames) < read_s16(rdram, a + actor::glide_frames)) {
        call(rdram, ctx, func_8013D9B0, {a, a + actor::velocity});
        write_u32(rdram, a + actor::facing,
                  call(rdram, ctx, func_80139EB0, {read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)}));
        if ((status_b(rdram, a) & game::pair_hold::turning) != 0) {
            call(rdram, ctx, func_80139298, {a, b, 0, game::graphics::bits(16.0f), 0xFFFFE});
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
    write_u32(rdram, a + actor::facing,
              call(rdram, ctx, func_80139EB0, {read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)}));
    return false;
}

} // namespace game::pair_steps
