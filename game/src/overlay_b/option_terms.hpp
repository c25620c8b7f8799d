#pragma once

// What the option mode's gates and its paired entries both test: the group
// opened by the mode's word and not closed by the rules', and an actor whose
// second link names itself.

#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/moves/option_gates.hpp"

#include "overlay_terms.hpp"

#include "zarn/guest.hpp"

namespace game::option_terms {

GUEST_INLINE bool mode_open(const guest::u8* rdram) {
    return overlay_terms::any(overlay_terms::mode_options(rdram), option_gates::option_mode);
}
GUEST_INLINE bool mode_off(const guest::u8* rdram) {
    return overlay_terms::any(overlay_terms::play_options(rdram), option_gates::option_mode_off);
}
GUEST_INLINE bool alone(const guest::u8* rdram, guest::u32 a) {
    return guest::read_s8(rdram, a + actor_record::second_link_index) == guest::read_s8(rdram, a + actor_record::index);
}

} // namespace game::option_terms
