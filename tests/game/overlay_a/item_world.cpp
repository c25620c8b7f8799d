/*
 * Builds the guest tables and ROM files for item records and computes the values tests expect from
 * the game. The constructor writes everything from the same small functions that tests later call,
 * so both sides agree by construction and a function changed here changes both. The walk functions
 * model the choice lookup on the host, without running guest code. The pack and unpack methods do
 * run the guest's own routines, passing values through scratch areas in the data region.
 */
#include "item_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/characters/character_items.hpp"
#include "game/overlay_a/characters/choice_record.hpp"

#include <gtest/gtest.h>

namespace item_test {

namespace items = game::character_items;

namespace {

// Overlay A's fixture place for the item lists.
constexpr u32 lists_at = data_at + 0x8000;

// Writes the high byte first, as the guest reads it, and drops anything above 16 bits.
void put_be16(std::vector<u8>& bytes, u32 value) {
    bytes.push_back(static_cast<u8>(value >> 8));
    bytes.push_back(static_cast<u8>(value));
}

// Layout: the number of categories, a pair of first index and size per category, then all ids in a
// row. The first index counts ids, not bytes: sizes 1, 3 and 2 give the pairs (0, 1), (1, 3) and
// (4, 2).
std::vector<u8> choice_list_file() {
    const auto& cats = categories();
    std::vector<u8> file;
    put_be16(file, static_cast<u32>(cats.size()));
    u32 first = 0;
    for (const auto& ids : cats) {
        put_be16(file, first);
        put_be16(file, static_cast<u32>(ids.size()));
        first += static_cast<u32>(ids.size());
    }
    for (const auto& ids : cats) {
        for (u16 id : ids) {
            put_be16(file, id);
        }
    }
    return file;
}

// One u16 per choice id, so the id itself is the index; ids from 256 up have no entry.
std::vector<u8> choice_index_file() {
    std::vector<u8> file;
    for (u32 id = 0; id < 256; id++) {
        put_be16(file, record_of(id));
    }
    return file;
}

// A text file: a u16 offset per text, then the zero-terminated texts.
std::vector<u8> text_file(const std::vector<std::string>& texts) {
    std::vector<u8> file;
    // Offsets count from the start of the file, so the first text begins right after the offset
    // table. The single text "c" gives the bytes 00 02 63 00.
    u32 offset = 2 * static_cast<u32>(texts.size());
    for (const std::string& t : texts) {
        put_be16(file, offset);
        // The extra byte is the terminating zero.
        offset += static_cast<u32>(t.size()) + 1;
    }
    for (const std::string& t : texts) {
        file.insert(file.end(), t.begin(), t.end());
        file.push_back(0);
    }
    EXPECT_LE(file.size(), 0x1000u) << "a name file keeps to its ROM slot";
    return file;
}

std::vector<std::string> names(u32 count, const std::string& prefix) {
    std::vector<std::string> all;
    for (u32 i = 0; i < count; i++) {
        all.push_back(prefix + std::to_string(i));
    }
    return all;
}

} // namespace

// The position in this list is the category number, and lookups don't check it, so it must stay
// below 10. Id 90 is in both of the last two categories, which makes a reverse lookup over them
// depend on their order.
const std::vector<std::vector<u16>>& categories() {
    static const std::vector<std::vector<u16>> c = {
        {0}, {11, 12, 13}, {21, 22}, {31, 32, 33, 34}, {41}, {51, 52, 53}, {61, 62}, {71, 72, 73}, {80, 90}, {90, 100},
    };
    return c;
}

// The argument must be 0 to 2. No list may contain item 0, because the guest copy ends at a zero
// byte.
const std::vector<u8>& item_list(u32 list) {
    static const std::vector<u8> lists[3] = {
        {1, 2, 3, 19, 39, 40, 50, 120, 121, 122, 140, 141, 143, 144, 168},
        {5, 18, 19, 20, 21, 40, 120, 122},
        {7, 8, 9, 120, 122},
    };
    return lists[list];
}

// Field 20 has width 0, so it takes no room in the packed profile and a value given for it can't
// be kept.
u32 profile_width(u32 field) {
    switch (field) {
    case 0: return 2;
    case 1: return 4;
    case 2: return 2;
    case 20: return 0;
    case 40:
    case 43: return 8;
    case 49: return 2;
    default: break;
    }
    if (field >= 31 && field <= 34) {
        return 7;
    }
    if ((field >= 9 && field <= 19) || (field >= 21 && field <= 30)) {
        return 2;
    }
    return 3;
}

// Widths cycle through 3, 4 and 5, so neighbouring items differ and reading with the wrong item's
// width shows up.
u32 item_width(u32 item) {
    return item % 3 + 3;
}

// Item 2 has a 0 between two real categories, and items 120 and 122 hold the same pair in opposite
// order. The rest follow the formula: item 9 gives 1 + 2 = 3 and 1 + 1 = 2, so {3, 2, 0, 0}.
std::array<u8, 4> item_categories(u32 c) {
    switch (c) {
    case 2: return {5, 0, 7, 0};
    case 40: return {3, 1, 0, 0};
    case 120: return {2, 6, 0, 0};
    case 122: return {6, 2, 0, 0};
    default: return {static_cast<u8>(1 + c % 7), static_cast<u8>(1 + (c / 7) % 7), 0, 0};
    }
}

// Items 5 and 19 share slot 50, and items 3 and 50 share slot 21, so a slot doesn't identify one
// item. The formula keeps the others below 292.
u16 item_slot(u32 c) {
    switch (c) {
    case 5:
    case 19: return 50;
    case 18: return 45;
    case 20: return 55;
    case 21: return 60;
    case 50: return 21; // the slot of item 3 as well
    default: return static_cast<u16>(c * 7 % 292);
    }
}

// Even ids give odd records up to 509, odd ids give records from 1025 to 1279. The two ranges
// don't meet, so no two ids below 256 share a record, and both name files get used.
u32 record_of(u32 id) {
    return id % 2 == 0 ? 2 * id + 1 : 1024 + id;
}

u16 animation_of(u32 r) {
    return static_cast<u16>(5000 + r);
}

// Pseudo-random but fixed by r, so the bytes placed in the ROM and those recomputed for a check
// are the same. The unsigned arithmetic wraps at 32 bits.
std::array<u8, 32> source_record(u32 r) {
    std::array<u8, 32> bytes{};
    u32 state = 0x2545F491u ^ (r * 0x9E3779B9u);
    for (u8& b : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after a few steps.
        b = static_cast<u8>(state >> 24);
    }
    // Bytes 9 and 10 are nonzero for every third and every fifth record, so records with both, one
    // or neither occur.
    bytes[9] = r % 3 == 0 ? 0x21 : 0;
    bytes[10] = r % 5 == 0 ? 0x42 : 0;
    // Bit 0x1000000 (byte 28's low bit) for every third pair of records.
    bytes[28] = static_cast<u8>((bytes[28] & ~1u) | (r / 2 % 3 == 0 ? 1u : 0u));
    return bytes;
}

// Bytes 28 to 31 as one big-endian word, which is why byte 28's low bit shows up as 0x1000000.
u32 source_word(u32 r) {
    const std::array<u8, 32> b = source_record(r);
    return static_cast<u32>(b[28]) << 24 | static_cast<u32>(b[29]) << 16 | static_cast<u32>(b[30]) << 8 | b[31];
}

// Category 0 counts as one position holding choice 0. With {3, 1, 0, 0}, position 5 passes the
// four ids of category 3 and lands on index 1 of category 1, choice 12.
u16 walk(const std::array<u8, 4>& cats, u32 position) {
    for (u8 k : cats) {
        const auto& ids = categories()[k];
        if (position < ids.size()) {
            return ids[position];
        }
        // Can't wrap below zero, since position is at least the size here.
        position -= static_cast<u32>(ids.size());
    }
    return 0;
}

// The first match wins for an id found twice. With {5, 0, 7, 0}, id 72 has three ids of category 5
// and one of category 0 before it, so its position is 3 + 1 + 1 = 5. A result of 0 can also mean
// the first position.
u32 reverse_walk(const std::array<u8, 4>& cats, u32 id) {
    u32 before = 0;
    for (u8 k : cats) {
        const auto& ids = categories()[k];
        for (u32 j = 0; j < ids.size(); j++) {
            if (ids[j] == id) {
                return before + j;
            }
        }
        before += static_cast<u32>(ids.size());
    }
    return 0;
}

// An item outside the list gets four zeros, and so do items 140 to 143 while the switch is off;
// 144 is the first one the switch doesn't touch.
std::array<u8, 4> listed_categories(u32 c, u32 list, bool late_items) {
    for (u8 listed : item_list(list)) {
        if (listed == c) {
            return c >= 140 && c < 144 && !late_items ? std::array<u8, 4>{} : item_categories(c);
        }
    }
    return {};
}

// Bits from 10 up choose the name file and the low ten bits the text in it: record 7 is "a7",
// record 1027 is "b3".
std::string record_name(u32 r) {
    return (r >> 10 == 0 ? "a" : "b") + std::to_string(r & 0x3FF);
}

std::string item_name(u32 c) {
    return "item" + std::to_string(c);
}

ItemWorld::ItemWorld() {
    for (u32 f = 0; f < field_count; f++) {
        put_u8(items::profile_field_widths + f, static_cast<u8>(profile_width(f)));
    }
    for (u32 i = 0; i < item_count; i++) {
        const u32 entry = items::item_field_table + 5 * i;
        put_u8(entry, static_cast<u8>(item_width(i)));
        // Entry i holds the categories of item i + 1 but the width of index i, while the slot
        // table below is indexed by the item number itself.
        const std::array<u8, 4> cats = item_categories(i + 1);
        for (u32 k = 0; k < 4; k++) {
            put_u8(entry + 1 + k, cats[k]);
        }
        put_u16(items::item_slot_table + 2 * i, item_slot(i));
    }
    // The list table follows the item table; its first byte is the last item's fourth category.
    u32 at = lists_at;
    // Must come after the item table. The last entry's fourth category is 0, and writing it later
    // would clear the first byte of list 0's pointer.
    for (u32 list = 0; list < 3; list++) {
        put_u32(items::item_list_table + 4 * list, at);
        for (u8 c : item_list(list)) {
            put_u8(at++, c);
        }
        // The zero ends the list, so list 1 starts 16 bytes after list 0 with its 15 items.
        put_u8(at++, 0);
    }
    for (u32 r = 0; r < game::choice_record::count; r++) {
        put_u16(items::animation_id_table + 2 * r, animation_of(r));
    }

    put_file(items::choice_list_asset, choice_list_file());
    put_file(items::choice_index_asset, choice_index_file());
    std::vector<u8> sources;
    for (u32 r = 0; r < game::choice_record::count; r++) {
        const std::array<u8, 32> b = source_record(r);
        sources.insert(sources.end(), b.begin(), b.end());
    }
    put_file(items::choice_source_asset, std::move(sources));
    // 512 names need 1024 bytes of offsets and 2450 of text, 3474 in all, which stays under the
    // 0x1000 limit checked in text_file.
    put_file(149, text_file(names(512, "a")));
    put_file(150, text_file(names(256, "b")));
    put_file(151, text_file({"c"}));
    put_file(152, text_file({"d"}));
    std::vector<std::string> item_names;
    for (u32 c = 0; c < item_count; c++) {
        item_names.push_back(item_name(c));
    }
    put_file(153, text_file(item_names));
}

void ItemWorld::load_choice_data() {
    call(func_800F6180);
}

// Asks for the files in order from 149 and ends the frame once, after the last request; a count of
// 2 asks for 149 and 150.
void ItemWorld::load_name_files(u32 count) {
    for (u32 f = 0; f < count; f++) {
        image(static_cast<s32>(149 + f));
    }
    end_frame();
}

// Like the two getters after it, reads the guest's pointer anew at each call, so it shows what the
// guest holds at that moment.
u32 ItemWorld::list_file() const {
    return u32_at(items::choice_list_file);
}

u32 ItemWorld::index_file() const {
    return u32_at(items::choice_index_file);
}

u32 ItemWorld::records() const {
    return u32_at(items::choice_records);
}

void ItemWorld::pack(u32 record, const std::array<u16, 50>& profile, const std::array<u16, 169>& items_in) {
    const u32 values = data_at + 0x9000;
    for (u32 f = 0; f < field_count; f++) {
        put_u16(values + 2 * f, profile[f]);
    }
    // The profile has to be packed before the next loop, which reuses the same scratch area for
    // the items.
    call(func_800F65A0_s4, {values, record + 166});
    for (u32 i = 0; i < item_count; i++) {
        put_u16(values + 2 * i, items_in[i]);
    }
    call(func_800F63D0_s4, {values, record + 12});
}

// Asks the guest for one field at a time, unlike items_of, which expands the whole area in one
// call.
std::array<u16, 50> ItemWorld::profile_of(u32 record) {
    std::array<u16, 50> f{};
    for (u32 i = 0; i < field_count; i++) {
        f[i] = static_cast<u16>(call(func_800F66BC_s4, {record + 166, i}));
    }
    return f;
}

std::array<u16, 169> ItemWorld::items_of(u32 record) {
    // Lies beyond the scratch area of pack, whose 169 values end at 0x9152, so the two don't
    // overlap.
    const u32 values = data_at + 0x9400;
    call(func_800F6480, {values, record + 12});
    std::array<u16, 169> all{};
    for (u32 i = 0; i < item_count; i++) {
        all[i] = u16_at(values + 2 * i);
    }
    return all;
}

} // namespace item_test
