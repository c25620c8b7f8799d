// The accessors the menus reach a character's item choices through: choice
// ids, records, animation ids and names of an item's positions, the choice
// menu of an item and the pick stored back, and a few table questions.

#include "choice_data.hpp"
#include "game/overlay_a/characters/item_choices.hpp"

using namespace guest;
using namespace game::choice_data;
using namespace game::item_choices;
namespace choice = game::choice_record;

namespace {

GUEST_INLINE bool is_shifted(u32 item) {
    return item >= first_shifted_item && item <= last_shifted_item;
}

GUEST_INLINE u32 edited_item_at(u32 item) {
    return edited_items + 2 * item;
}

GUEST_INLINE u32 edited_position(const u8* rdram, u32 item) {
    return read_u16(rdram, edited_item_at(item)) & items::item_value_mask;
}

// Asks the image cache for the five text files in order, keeping each answer;
// false at the first that is not loaded yet.
GUEST_INLINE bool text_files_loaded(u8* rdram, guest_context* ctx) {
    for (u32 f = 0; f < text_file_count; f++) {
        const u32 file = call(rdram, ctx, func_800EBF2C, {first_text_file + f, 0});
        write_u32(rdram, text_files + 4 * f, file);
        if (file == 0) {
            return false;
        }
    }
    return true;
}

// Text i of a text file: the file starts with a u16 offset per text.
GUEST_INLINE u32 text_in_file(const u8* rdram, u32 f, u32 i) {
    const u32 file = read_u32(rdram, text_files + 4 * f);
    return file + read_u16(rdram, file + 2 * i);
}

GUEST_INLINE bool byte_list_holds(const u8* rdram, u32 list, u32 length, u32 item) {
    for (u32 i = 0; i < length; i++) {
        if (read_u8(rdram, list + i) == item) {
            return true;
        }
    }
    return false;
}

} // namespace

// Lists the items of page a0 that have a category; v0 = how many.
void func_800F7334(u8* rdram, guest_context* ctx) {
    const u32 page = page_table + page_record_size * reg_u32(ctx, a0);
    write_u32(rdram, page_length, 0);
    const u32 count = read_u16(rdram, page + page_record_count);
    const u32 list = read_u32(rdram, page + page_record_items);
    u32 length = 0;
    for (u32 i = 0; i < count; i++) {
        const u32 c = read_u8(rdram, list + i);
        if (item_category(rdram, c, 0) != 0) {
            write_u8(rdram, page_items + length, static_cast<u8>(c));
            length++;
            write_u32(rdram, page_length, length);
        }
    }
    set_reg(ctx, v0, length);
}

// Builds the choice menu of item a0: every choice but the first of each
// category, the item's very first one kept for the listed items; v0 = its length.
void func_800F73E0(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const bool keeps_first = byte_list_holds(rdram, first_choice_items, first_choice_item_count, c);
    const u32 id_step = is_shifted(c) ? shifted_menu_step : 0;
    write_u16(rdram, menu_length, 0);
    u32 position = 0;
    u32 length = 0;
    for (u32 k = 0; k < items::categories_per_item; k++) {
        const u32 category = item_category(rdram, c, k);
        const u32 first = category_first(rdram, category);
        const u32 count = category_count(rdram, category);
        for (u32 j = 0; j < count; j++, position++) {
            if (j > 0 || (position == 0 && keeps_first)) {
                write_u16(rdram, menu_ids + 2 * length, static_cast<u16>(listed_choice(rdram, first + j) + id_step));
                write_u16(rdram, menu_positions + 2 * length, static_cast<u16>(position));
                length++;
            }
        }
    }
    write_u16(rdram, menu_length, static_cast<u16>(length));
    set_reg(ctx, v0, length);
}

// Stores menu entry a1's pick into edited item a0: its position and the
// record's two flags; the item's top flag stays.
void func_800F752C(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u32 m = reg_u32(ctx, a1);
    const u32 r = call(rdram, ctx, func_800F7A94, {0xFFFFFFFFu, read_u16(rdram, menu_ids + 2 * m)});
    u32 item = (read_u16(rdram, edited_item_at(c)) & items::item_flag_2) |
               (read_u16(rdram, menu_positions + 2 * m) & items::item_value_mask);
    if (read_u8(rdram, r + choice::flag_a) != 0) {
        item |= items::item_flag_0;
    }
    if (read_u8(rdram, r + choice::flag_b) != 0) {
        item |= items::item_flag_1;
    }
    write_u16(rdram, edited_item_at(c), static_cast<u16>(item));
}

// The menu entry that shows position a0: the last at or below it; -1 below the
// first, 0 for an empty menu.
void func_800F75CC(u8* rdram, guest_context* ctx) {
    const s32 position = reg_s32(ctx, a0);
    const s32 n = read_u16(rdram, menu_length);
    s32 index = 0;
    if (n != 0) {
        index = n - 1;
        for (s32 i = 0; i < n; i++) {
            if (static_cast<s32>(read_u16(rdram, menu_positions + 2 * static_cast<u32>(i))) > position) {
                index = i - 1;
                break;
            }
        }
    }
    set_reg(ctx, v0, static_cast<u32>(index));
}

// Text a1 of the zero-terminated texts packed from a0.
void func_800F7620(u8* rdram, guest_context* ctx) {
    u32 text = reg_u32(ctx, a0);
    const s32 n = reg_s32(ctx, a1);
    for (s32 i = 0; i < n; i++) {
        while (read_u8(rdram, text) != 0) {
            text++;
        }
        text++;
    }
    set_reg(ctx, v0, text);
}

// The name of item a0 (a1 negative), of its choice at position a1, or of choice
// id a1 (a0 negative); 0 while the text files load.
void func_800F7660(u8* rdram, guest_context* ctx) {
    const s32 item = reg_s32(ctx, a0);
    const s32 which = reg_s32(ctx, a1);
    u32 text = 0;
    if (text_files_loaded(rdram, ctx) && (item >= 0 || which >= 0)) {
        if (which < 0) {
            text = text_in_file(rdram, item_name_file, static_cast<u32>(item));
        } else {
            const u32 id =
                item >= 0 ? choice_at(rdram, static_cast<u32>(item), static_cast<u32>(which)) : static_cast<u32>(which);
            const u32 t = record_index(rdram, id);
            text = text_in_file(rdram, srl(t, names_per_file_shift), t & name_in_file_mask);
        }
    }
    set_reg(ctx, v0, text);
}

// The animation id of choice id a1 (a0 negative) or of item a0's choice at
// position a1; with a1 negative, the choice id at the edited item's position.
void func_800F781C(u8* rdram, guest_context* ctx) {
    const s32 item = reg_s32(ctx, a0);
    const s32 which = reg_s32(ctx, a1);
    u32 result;
    if (item < 0) {
        result = animation_of_record(rdram, record_index(rdram, static_cast<u32>(which)));
    } else if (which >= 0) {
        const u32 id = choice_at(rdram, static_cast<u32>(item), static_cast<u32>(which));
        result = animation_of_record(rdram, record_index(rdram, id));
    } else {
        result = choice_at(rdram, static_cast<u32>(item), edited_position(rdram, static_cast<u32>(item)));
    }
    set_reg(ctx, v0, result);
}

// The class value of the category holding a0 rounded down to tens; 0 for 0 and
// for values no category holds.
void func_800F797C(u8* rdram, guest_context* ctx) {
    const s32 value = reg_s32(ctx, a0);
    u32 result = 0;
    if (value != 0) {
        const s32 rounded = value - rem_s32(value, 10);
        const u32 total = category_total(rdram);
        const u32 scanned = total < class_category_count ? total : class_category_count;
        s32 found = -1;
        for (u32 k = 0; k < scanned; k++) {
            const u32 first = category_first(rdram, k);
            const u32 count = category_count(rdram, k);
            for (u32 j = 0; j < count; j++) {
                if (static_cast<s32>(listed_choice(rdram, first + j)) == rounded) {
                    found = read_u8(rdram, category_classes + k);
                    break;
                }
            }
        }
        if (found >= 0) {
            result = read_u16(rdram, class_values + 2 * static_cast<u32>(found));
        }
    }
    set_reg(ctx, v0, result);
}

// The value paired with key a0; 0 when no pair has it.
void func_800F7A4C(u8* rdram, guest_context* ctx) {
    const s32 key = reg_s32(ctx, a0);
    s32 value = 0;
    for (u32 pair = key_pairs;; pair += 4) {
        const s32 k = read_s16(rdram, pair);
        if (k < 0) {
            break;
        }
        if (k == key) {
            value = read_s16(rdram, pair + 2);
            break;
        }
    }
    set_reg(ctx, v0, static_cast<u32>(value));
}

// The choice record of choice id a1 (a0 negative) or of item a0's choice at
// position a1; items 39 to 43 take the record after it.
void func_800F7A94(u8* rdram, guest_context* ctx) {
    const s32 item = reg_s32(ctx, a0);
    const u32 which = reg_u32(ctx, a1);
    u32 r;
    if (item < 0) {
        r = record_index(rdram, which);
    } else {
        r = record_index(rdram, choice_at(rdram, static_cast<u32>(item), which));
        if (is_shifted(static_cast<u32>(item))) {
            r += shifted_record_step;
        }
    }
    set_reg(ctx, v0, record_at(rdram, r));
}

// The word of the choice record func_800F7A94 gives; for a choice id without an
// animation, 0.
void func_800F7B70(u8* rdram, guest_context* ctx) {
    const s32 item = reg_s32(ctx, a0);
    const u32 which = reg_u32(ctx, a1);
    u32 word = 0;
    if (item >= 0) {
        word = read_u32(rdram, call(rdram, ctx, func_800F7A94, {static_cast<u32>(item), which}) + choice::word);
    } else if (call(rdram, ctx, func_800F781C, {0xFFFFFFFFu, which}) != 0) {
        word = read_u32(rdram, record_at(rdram, record_index(rdram, which)) + choice::word);
    }
    set_reg(ctx, v0, word);
}

// How many choices item a0 has, over its categories up to the first 0; 0 while
// the text files load.
void func_800F7BE4(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    u32 total = 0;
    if (text_files_loaded(rdram, ctx)) {
        for (u32 k = 0; k < items::categories_per_item; k++) {
            const u32 category = item_category(rdram, c, k);
            if (category == 0) {
                break;
            }
            total += category_count(rdram, category);
        }
    }
    set_reg(ctx, v0, total);
}

// For animation slot a0, the first item of the order list with that slot: 1
// when item 107 came at or before it, else 0; -1 when none has it.
void func_800F7CE4(u8* rdram, guest_context* ctx) {
    const u32 wanted = reg_u32(ctx, a0);
    const u32 length = read_u16(rdram, item_order_length);
    bool marked = false;
    s32 result = -1;
    for (u32 i = 0; i < length; i++) {
        const u32 c = read_u8(rdram, item_order + i);
        marked = marked || c == order_mark_item;
        if (item_slot(rdram, c) == wanted) {
            result = marked ? 1 : 0;
            break;
        }
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}

// 0 when edited item a0 is in the kept list or its choice's record has a kept
// bit, else -1.
void func_800F7D54(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    s32 result = 0;
    if (!byte_list_holds(rdram, read_u32(rdram, kept_items), read_u16(rdram, kept_item_count), c)) {
        const u32 r = call(rdram, ctx, func_800F7A94, {c, edited_position(rdram, c)});
        if ((read_u32(rdram, r + choice::word) & choice::word_keep_bits) == 0) {
            result = -1;
        }
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}
