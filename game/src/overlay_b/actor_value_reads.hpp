#pragma once

// Reads the actor value routines share: a signed byte of an actor's profile
// or current action record, and a 16-bit result that never goes below 0.

#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

namespace game::actor_value_reads {

GUEST_INLINE guest::s32 profile_byte(const guest::u8* rdram, guest::u32 a, guest::u32 offset) {
    return guest::read_s8(rdram, guest::read_u32(rdram, a + actor_record::profile_record) + offset);
}
GUEST_INLINE guest::s32 action_byte(const guest::u8* rdram, guest::u32 a, guest::u32 offset) {
    return guest::read_s8(rdram, guest::read_u32(rdram, a + actor_record::action_record) + offset);
}
// The value cut to 16 bits, 0 in place of a negative one.
GUEST_INLINE guest::s16 non_negative(guest::s32 v) {
    const auto r = static_cast<guest::s16>(v);
    return r < 0 ? guest::s16{0} : r;
}

} // namespace game::actor_value_reads
