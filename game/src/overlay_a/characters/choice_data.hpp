#pragma once

// What the character item routines share: the item tables, the category table
// of the current list and the walk between an item's position and a choice id.

#include "game/functions.hpp"
#include "game/overlay_a/characters/character_items.hpp"
#include "game/overlay_a/characters/choice_record.hpp"
#include "zarn/guest.hpp"

namespace game::choice_data {

using namespace guest;
namespace items = game::character_items;

GUEST_INLINE u32 item_width(const u8* rdram, u32 item) {
    return read_u8(rdram, items::item_field_table + items::item_field_size * item + items::item_field_width);
}

// Any list number other than 0, 1, 2 stands for list 0.
GUEST_INLINE u32 clamp_list(u32 list) {
    return list >= items::item_list_count ? 0u : list;
}

GUEST_INLINE u32 item_list(const u8* rdram, u32 list) {
    return read_u32(rdram, items::item_list_table + 4 * clamp_list(list));
}

GUEST_INLINE u32 item_slot(const u8* rdram, u32 item) {
    return read_u16(rdram, items::item_slot_table + 2 * item);
}

GUEST_INLINE u32 item_category(const u8* rdram, u32 item, u32 k) {
    return read_u8(rdram, items::item_category_table + items::categories_per_item * item + k);
}

// Rebuilds the category table for a list; items 140..143 only while the switch is 1.
GUEST_INLINE void build_category_table(u8* rdram, u32 list) {
    list = clamp_list(list);
    zero_words(rdram, items::item_category_table, items::item_category_table_size);
    write_u32(rdram, items::category_list_number, list);
    const bool late_items = read_u16(rdram, items::late_items_switch) == 1;
    for (u32 at = item_list(rdram, list);; at++) {
        const u32 c = read_u8(rdram, at);
        if (c == 0) {
            break;
        }
        if (c >= items::past_late_items || c < items::first_late_item || late_items) {
            const u32 source =
                items::item_field_table + items::item_field_size * (c - 1) + items::item_field_categories;
            for (u32 k = 0; k < items::categories_per_item; k++) {
                write_u8(rdram, items::item_category_table + items::categories_per_item * c + k,
                         read_u8(rdram, source + k));
            }
        }
    }
}

// The choice list file: N categories of {first, count}, then the choice ids.
GUEST_INLINE u32 list_file(const u8* rdram) {
    return read_u32(rdram, items::choice_list_file);
}
GUEST_INLINE u32 category_total(const u8* rdram) {
    return read_u16(rdram, list_file(rdram));
}
GUEST_INLINE u32 category_first(const u8* rdram, u32 k) {
    return read_u16(rdram, list_file(rdram) + 2 + 4 * k);
}
GUEST_INLINE u32 category_count(const u8* rdram, u32 k) {
    return read_u16(rdram, list_file(rdram) + 4 + 4 * k);
}
GUEST_INLINE u32 listed_choice(const u8* rdram, u32 index) {
    const u32 file = list_file(rdram);
    return read_u16(rdram, file + 2 + 4 * read_u16(rdram, file) + 2 * index);
}

// The choice id at an item's position over its four categories; 0 past them.
GUEST_INLINE u32 choice_at(const u8* rdram, u32 item, u32 position) {
    for (u32 k = 0; k < items::categories_per_item; k++) {
        const u32 category = item_category(rdram, item, k);
        const u32 count = category_count(rdram, category);
        if (position < count) {
            return listed_choice(rdram, category_first(rdram, category) + position);
        }
        position -= count;
    }
    return 0;
}

// The item's position of a choice id: where it first occurs; 0 when nowhere.
GUEST_INLINE u32 position_of(const u8* rdram, u32 item, u32 id) {
    u32 before = 0;
    for (u32 k = 0; k < items::categories_per_item; k++) {
        const u32 category = item_category(rdram, item, k);
        const u32 first = category_first(rdram, category);
        const u32 count = category_count(rdram, category);
        for (u32 j = 0; j < count; j++) {
            if (listed_choice(rdram, first + j) == id) {
                return before + j;
            }
        }
        before += count;
    }
    return 0;
}

GUEST_INLINE u32 record_index(const u8* rdram, u32 id) {
    return read_u16(rdram, read_u32(rdram, items::choice_index_file) + 2 * id);
}

GUEST_INLINE u32 record_at(const u8* rdram, u32 index) {
    return read_u32(rdram, items::choice_records) + game::choice_record::size * index;
}

GUEST_INLINE u32 animation_of_record(const u8* rdram, u32 index) {
    return read_u16(rdram, items::animation_id_table + 2 * index);
}

} // namespace game::choice_data
