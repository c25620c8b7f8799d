/*
 * Turns character ids into indices, and indices into guest addresses of records and sub-records. A
 * caller holding an id goes through index_of_id first and passes the result to a lookup. The
 * lookups read the block pointers from rdram on every call, so they follow allocation and freeing,
 * and end at a shared default when no range fits.
 */
#pragma once

// The id, index and table rules every character routine carries its own copy of.

#include "game/kernel/characters/character_definition.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/overlay_a/character_record.hpp"
#include "game/overlay_a/character_sub_record.hpp"
#include "zarn/guest.hpp"

namespace game::characters {

// The index is not range-checked; entries are four-byte guest addresses, so index 3 reads at
// offset 12.
GUEST_INLINE guest::u32 definition_of(const guest::u8* rdram, guest::s32 index) {
    return guest::read_u32(rdram, definition_table + 4u * static_cast<guest::u32>(index));
}

GUEST_INLINE guest::u16 definition_id(const guest::u8* rdram, guest::s32 index) {
    return guest::read_u16(rdram, definition_of(rdram, index) + character_definition::id);
}

// Custom ids map by arithmetic (unchecked here); the rest by the first matching
// definition, where a match at entry 0 means no character.
GUEST_INLINE guest::s32 index_of_id(const guest::u8* rdram, guest::u16 id) {
    if ((id & class_mask) == class_custom) {
        return static_cast<guest::s32>(id) - static_cast<guest::s32>(custom_index_bias);
    }
    for (guest::s32 i = 0; i < static_cast<guest::s32>(definition_count); i++) {
        if (definition_id(rdram, i) == id) {
            return i;
        }
    }
    return 0;
}

GUEST_INLINE bool is_custom_index(guest::s32 index) {
    return index >= custom_first && index <= custom_last;
}

GUEST_INLINE bool is_regular_index(guest::s32 index) {
    return index >= 1 && index <= regular_last;
}

GUEST_INLINE guest::u32 record_of_index(const guest::u8* rdram, guest::s32 index) {
    const guest::u32 custom = guest::read_u32(rdram, custom_record_block);
    // A zero pointer means no block, so a custom index must not be turned into an address here.
    if (is_custom_index(index) && custom != 0) {
        return custom + character_record::size * static_cast<guest::u32>(index - custom_first);
    }
    const guest::u32 regular = guest::read_u32(rdram, regular_record_block);
    if (is_regular_index(index) && regular != 0) {
        // Unlike the custom block, this one is addressed by the index itself, leaving slot 0
        // unused by this lookup.
        return regular + character_record::size * static_cast<guest::u32>(index);
    }
    return default_record;
}

GUEST_INLINE guest::u32 sub_record_of_index(const guest::u8* rdram, guest::s32 index, guest::u32 sub) {
    // The mask wraps the variant into 0 to 3: 5 selects variant 1.
    const guest::u32 variant = character_sub_record::size * (sub & 3u);
    const guest::u32 custom = guest::read_u32(rdram, custom_sub_record_block);
    if (is_custom_index(index) && custom != 0) {
        return custom +
               character_sub_record::size * character_sub_record::per_character *
                   static_cast<guest::u32>(index - custom_first) +
               variant;
    }
    if (is_regular_index(index)) {
        // sub_records_per_index is added unscaled, so it acts as a byte stride.
        return regular_sub_records + sub_records_per_index * static_cast<guest::u32>(index) + variant;
    }
    // The variant is dropped here; func_8000AF38 compares against this exact address.
    return default_sub_record;
}

} // namespace game::characters
