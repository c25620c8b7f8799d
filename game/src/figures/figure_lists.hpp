/*
 * Turns set and part numbers into guest addresses of model slots, and wraps the small reads,
 * copies and sign extensions used when passing asset reference entries around. The address helpers
 * build on one another: the set number gives the set, set and part give the slot, and the slot
 * gives the pointer to its data. No range is checked here, so callers must pass valid sets and
 * parts.
 */
#pragma once

// Helpers the figure code shares: slot addresses and list calls.

#include "game/figures/figures.hpp"
#include "game/figures/model_slot_set.hpp"
#include "game/functions.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "zarn/guest.hpp"

namespace game::figure_lists {

using namespace guest;

GUEST_INLINE u32 slot_set(s16 set) {
    return game::figures::model_slot_sets + static_cast<u32>(static_cast<s32>(set)) * game::model_slot_set::size;
}
GUEST_INLINE u32 part_slot(s16 set, s32 part) {
    return slot_set(set) + static_cast<u32>(part) * game::model_slot_set::part_slot_size;
}
GUEST_INLINE u32 slot_data(const u8* rdram, s16 set, s32 part) {
    return read_u32(rdram, part_slot(set, part) + game::model_slot_set::data);
}
// Guest registers are 32 bits wide, so a signed halfword is passed with its sign spread: -1
// becomes 0xFFFFFFFF, not 0x0000FFFF.
GUEST_INLINE u32 sext16(s16 value) {
    return static_cast<u32>(static_cast<s32>(value));
}
GUEST_INLINE u32 sext8(s8 value) {
    return static_cast<u32>(static_cast<s32>(value));
}

// An AssetRefEntry's id, at any alignment.
GUEST_INLINE s16 entry_id(const u8* rdram, u32 entry) {
    return static_cast<s16>(read_u16_unaligned(rdram, entry));
}
// Bytes are moved singly, so neither address has to be aligned.
GUEST_INLINE void copy_entry(u8* rdram, u32 destination, u32 source) {
    for (u32 i = 0; i < game::asset_ref_entry::size; i++) {
        write_u8(rdram, destination + i, read_u8(rdram, source + i));
    }
}
GUEST_INLINE s8 part_type(const u8* rdram, s32 part) {
    return read_s8(rdram, game::figures::part_types + static_cast<u32>(part));
}
GUEST_INLINE void copy_bytes(u8* rdram, guest_context* ctx, u32 source, u32 destination, u32 length) {
    call(rdram, ctx, func_80031450, {source, destination, length});
}

} // namespace game::figure_lists
