#pragma once

// What overlay A's model slots and S6's services on them share: a slot's
// record by index and a signed guest value as the word a register holds.

#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "zarn/guest.hpp"

namespace game::slot_access {

using namespace guest;

GUEST_INLINE u32 sext16(s32 value) {
    return static_cast<u32>(value);
}

GUEST_INLINE u32 slot_at(const u8* rdram, u32 index) {
    return read_u32(rdram, model_slots::slot_block) + model_slot::size * index;
}

} // namespace game::slot_access
