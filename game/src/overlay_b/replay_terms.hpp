#pragma once

// The words the replay's recording and its playback share: the halves of
// the control block and the replay flags.

#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "zarn/guest.hpp"

namespace game::replay_terms {

using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;

GUEST_INLINE s16 field(const u8* rdram, u32 offset) {
    return guest::read_s16(rdram, replay_control::control + offset);
}
GUEST_INLINE void set_field(u8* rdram, u32 offset, s32 value) {
    guest::write_u16(rdram, replay_control::control + offset, static_cast<u16>(value));
}
GUEST_INLINE u32 flags(const u8* rdram) {
    return guest::read_u32(rdram, game::match_state::match_flags);
}
GUEST_INLINE void set_flags(u8* rdram, u32 value) {
    guest::write_u32(rdram, game::match_state::match_flags, value);
}

} // namespace game::replay_terms
