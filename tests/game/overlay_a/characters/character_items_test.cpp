// A character's packed profile and item areas, the category table, the choice
// data and the conversions between stored data and the record.

#include "../item_world.hpp"

#include "character_world.hpp"
#include "heap_view.hpp"
#include "game/kernel/characters/character_definition.hpp"
#include "game/functions.hpp"
#include "game/kernel/characters/character_packing.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/overlay_a/characters/character_items.hpp"
#include "game/overlay_b/action_records.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace item_test;
using character_test::neighbours;
namespace items = game::character_items;
namespace packing = game::character_packing;
namespace chars = game::characters;
namespace def = game::character_definition;

// Offsets used from here on: the item area is the 154 bytes at +12 and the profile area the 19
// bytes at +166, so the two touch (12 + 154 = 166) and end at +185. The tests that check for stray
// writes treat the record as 188 bytes long.
constexpr u32 record_at = data_at + 0x2000; // a record with guard bytes around it
constexpr u32 guard = 0x100;
constexpr u8 guard_fill = 0x5A;

// Each value is masked to its field's width, so packing loses nothing and the round trip can be
// compared for equality. A field of width 0 gets the mask (1 << 0) - 1 = 0 and therefore stays 0.
std::array<u16, 50> random_profile(std::mt19937& random) {
    std::array<u16, 50> f{};
    for (u32 i = 0; i < field_count; i++) {
        f[i] = static_cast<u16>(random() & ((1u << profile_width(i)) - 1));
    }
    return f;
}

std::array<u16, 169> random_items(std::mt19937& random) {
    std::array<u16, 169> all{};
    for (u32 i = 0; i < item_count; i++) {
        // The low part holds a value that fits the item's width, and 0xE000 lets the three flag
        // bits 13 to 15 vary freely. The two random() calls may run in either order, which does
        // not matter because the result is only compared with itself after packing.
        all[i] = static_cast<u16>((random() & ((1u << item_width(i)) - 1)) | (random() & 0xE000u));
    }
    return all;
}

// ---- Profile and item areas ----

TEST(ProfileArea, FieldsLieEndToEndFromBitZero) {
    ItemWorld w;
    std::array<u16, 50> f{};
    f[0] = 3;   // bits 0-1
    f[1] = 0xA; // bits 2-5
    f[2] = 1;   // bits 6-7
    f[3] = 5;   // bits 8-10
    f[49] = 2;  // the last two of the 150 bits
    // Filling the area with ones first means a bit the packer fails to clear shows up. The 150
    // bits take 18 full bytes and 6 bits of the 19th, and the two spare bits are expected to be
    // zero as well.
    w.fill_bytes(record_at + 166, 0xFF, 19);
    w.pack(record_at, f, {});
    std::vector<u8> expected(19, 0);
    // Fields 0 to 2 share this byte: 3 + (0xA << 2) + (1 << 6) = 0x03 + 0x28 + 0x40 = 0x6B. Field
    // 3 starts at bit 8, so its 5 is the whole of the next byte.
    expected[0] = 0x6B;
    expected[1] = 0x05;
    expected[18] = 0x20; // bit 149 (field 49 = binary 10 at bits 148-149)
    EXPECT_EQ(w.bytes_at(record_at + 166, 19), expected);
}

TEST(ProfileArea, WidthsDecideWhatAFieldKeeps) {
    ItemWorld w;
    std::array<u16, 50> f{};
    // The neighbours 19 and 21 are set too, so that a zero-width field which shifted or overwrote
    // the bits next to it would be noticed.
    f[20] = 5; // width 0: occupies nothing
    f[19] = 0x3;
    f[21] = 0x2;
    f[1] = 0x1F;   // 4 bits wide: keeps 0xF
    f[40] = 0x1A5; // 8 bits wide: keeps 0xA5
    w.pack(record_at, f, {});
    const std::array<u16, 50> back = w.profile_of(record_at);
    EXPECT_EQ(back[20], 0);
    EXPECT_EQ(back[19], 3);
    EXPECT_EQ(back[21], 2);
    EXPECT_EQ(back[1], 0xF);
    EXPECT_EQ(back[40], 0xA5);
    EXPECT_EQ(w.call(func_800F66BC_s4, {record_at + 166, 50}), 0u) << "field 50 is past the end";
    // Read as a signed number this index is -1 and would pass a plain "less than 50" test, so the
    // bound has to hold for the unsigned value.
    EXPECT_EQ(w.call(func_800F66BC_s4, {record_at + 166, 0xFFFFFFFF}), 0u);
}

TEST(ProfileArea, RandomInRangeValuesComeBackByFieldAndWhole) {
    ItemWorld w;
    // The fixed seed makes every run draw the same profiles, so the round number in a failure
    // message is enough to reproduce it.
    std::mt19937 random(5);
    for (int round = 0; round < 8; round++) {
        const std::array<u16, 50> f = random_profile(random);
        w.pack(record_at, f, {});
        ASSERT_EQ(w.profile_of(record_at), f) << round;
        const u32 values = data_at + 0x3000;
        // These 100 bytes are the 50 halfwords the whole-profile reader has to write. One that it
        // left out would still read 0xEEEE.
        w.fill_bytes(values, 0xEE, 100);
        w.call(func_800F6630, {values, record_at + 166});
        for (u32 i = 0; i < field_count; i++) {
            ASSERT_EQ(w.u16_at(values + 2 * i), f[i]) << round << "/" << i;
        }
    }
}

TEST(ItemArea, ValueThenThreeFlagBitsPerItem) {
    ItemWorld w;
    std::array<u16, 169> all{};
    // In an unpacked item the flags sit at bits 13 to 15, while in the area they follow the value
    // directly. The first byte is thus 5 + (0b101 << 3) = 0x2D before item 1 adds its lowest bit
    // at bit 6.
    all[0] = 5 | 0x2000 | 0x8000; // width 3, flag field 101 at bits 3-5
    all[1] = 0x9 | 0x4000;        // width 4 at bit 6, flag field 010 at bits 10-12
    w.fill_bytes(record_at + 12, 0xFF, 154);
    w.pack(record_at, {}, all);
    std::vector<u8> expected(154, 0);
    expected[0] = 0x2D | 0x40; // 5, 101, and the low bit of 9 at bit 6
    expected[1] = 0x02 | 0x08; // the rest of 9 (bits 7-9 = 100), flag 010 at bits 10-12
    EXPECT_EQ(w.bytes_at(record_at + 12, 154), expected);
    const std::array<u16, 169> back = w.items_of(record_at);
    EXPECT_EQ(back[0], all[0]);
    EXPECT_EQ(back[1], all[1]);
    EXPECT_EQ(w.call(func_800F6534_s4, {record_at + 12, 0}), 5u) << "the value without its flags";
    EXPECT_EQ(w.call(func_800F6534_s4, {record_at + 12, 1}), 9u);
}

TEST(ItemArea, EachFlagBitHasItsOwnFlag) {
    ItemWorld w;
    // One flag is set at a time beside a value of 3, so a flag that moved to another position or
    // leaked into the value would change one of the two results.
    for (u16 flag : {u16{0x2000}, u16{0x4000}, u16{0x8000}}) {
        std::array<u16, 169> all{};
        all[100] = static_cast<u16>(flag | 3);
        w.pack(record_at, {}, all);
        EXPECT_EQ(w.items_of(record_at)[100], flag | 3);
        EXPECT_EQ(w.call(func_800F6534_s4, {record_at + 12, 100}), 3u);
    }
}

TEST(ItemArea, TooWideValuesKeepTheirLowBitsAndItem169ReadsZero) {
    ItemWorld w;
    std::array<u16, 169> all{};
    // Items 0 and 2 are both too wide and enclose item 1, which stays 0. Cutting 0x1F to three
    // bits gives 7, and cutting 0xFFF to five bits gives 0x1F, while the flag at bit 13 is kept
    // apart from the cut.
    all[0] = 0x1F;           // width 3
    all[2] = 0xFFF | 0x2000; // width 5
    all[168] = 0x7;
    w.pack(record_at, {}, all);
    const std::array<u16, 169> back = w.items_of(record_at);
    EXPECT_EQ(back[0], 0x7);
    EXPECT_EQ(back[1], 0) << "the cut bits do not spill into the next item";
    EXPECT_EQ(back[2], 0x1F | 0x2000);
    EXPECT_EQ(w.call(func_800F6534_s4, {record_at + 12, 168}), 7u);
    EXPECT_EQ(w.call(func_800F6534_s4, {record_at + 12, 169}), 0u);
}

TEST(ItemArea, RandomInRangeItemsComeBack) {
    ItemWorld w;
    std::mt19937 random(9);
    for (int round = 0; round < 8; round++) {
        const std::array<u16, 169> all = random_items(random);
        w.pack(record_at, {}, all);
        ASSERT_EQ(w.items_of(record_at), all) << round;
        // The whole array was compared above, so the single-item reader is only sampled, at items
        // 0, 13, 26 and so on. The 0xFFF mask removes the flags, which that reader does not
        // return.
        for (u32 i = 0; i < item_count; i += 13) {
            ASSERT_EQ(w.call(func_800F6534_s4, {record_at + 12, i}), all[i] & 0xFFFu) << i;
        }
    }
}

// These two readers take the character id 0x104 instead of an area address, so the record must be
// found through the definition. That is why the data is packed into the regular record of index 4
// and not at record_at. Item 57 reads 6, without its 0x8000 flag.
TEST(ItemArea, TheKernelsFieldReadersReachTheOverlay) {
    ItemWorld w;
    w.define(4, 0x104);
    w.give_regular_block();
    const u32 rec = w.regular_record(4);
    std::array<u16, 50> f{};
    f[33] = 77;
    std::array<u16, 169> all{};
    all[57] = 6 | 0x8000;
    w.pack(rec, f, all);
    EXPECT_EQ(w.call(func_80009C38, {0x104, 33}), 77u);
    EXPECT_EQ(w.call(func_80009C70, {0x104, 57}), 6u);
}

// ---- Category table ----

std::vector<u8> expected_table(u32 list, bool late_items) {
    // The table has four category bytes for each of the 169 items, 676 in all, and item c starts
    // at byte 4 * c. Items without categories stay at four zeros.
    std::vector<u8> table(676, 0);
    for (u32 c = 0; c < item_count; c++) {
        const std::array<u8, 4> cats = listed_categories(c, list, late_items);
        std::copy(cats.begin(), cats.end(), table.begin() + 4 * c);
    }
    return table;
}

TEST(CategoryTable, ListedItemsTakeTheirCategories) {
    // Arguments other than 0, 1 and 2 are expected to select list 0, as 3 and 0xFFFFFFFF do here.
    // The late items count as enabled only when the switch is exactly 1, so the case with 2
    // expects the same table as the one with 0.
    struct Case {
        u32 argument;
        u32 list;
        u16 late_switch;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 2, 0}, Case{0, 0, 1}, Case{3, 0, 0},
                          Case{0xFFFFFFFF, 0, 1}, Case{0, 0, 2}}) {
        ItemWorld w;
        // The fill makes an entry that the call skips read as 0xCC, so items without categories
        // must be zeroed explicitly.
        w.fill_bytes(items::item_category_table, 0xCC, 676);
        w.put_u16(items::late_items_switch, c.late_switch);
        w.call(func_800F62E8, {c.argument});
        EXPECT_EQ(w.bytes_at(items::item_category_table, 676), expected_table(c.list, c.late_switch == 1))
            << c.argument << " / " << c.late_switch;
        EXPECT_EQ(w.u32_at(items::category_list_number), c.list);
    }
}

// ---- Choice data ----

TEST(ChoiceData, FilesLoadAsStoredAndRecordsAreCompacted) {
    ItemWorld w;
    w.load_choice_data();
    const u32 list = w.list_file();
    ASSERT_NE(list, 0u);
    EXPECT_EQ(w.u16_at(list), 10u);
    // The file starts with the category count, then has four bytes per category: the index of its
    // first id and the number of its ids. With ten categories the ids begin at 2 + 40 = 42, so
    // category 3's first id is at 42 + 2 * 6 = 54.
    EXPECT_EQ(w.u16_at(list + 2 + 4 * 3), 6u) << "category 3 starts after 1 + 3 + 2 ids";
    EXPECT_EQ(w.u16_at(list + 2 + 4 * 3 + 2), 4u);
    EXPECT_EQ(w.u16_at(list + 2 + 40 + 2 * 6), 31u);
    ASSERT_NE(w.index_file(), 0u);
    EXPECT_EQ(w.u16_at(w.index_file() + 2 * 22), record_of(22));
    EXPECT_EQ(w.u16_at(w.index_file() + 2 * 61), record_of(61));

    const u32 records = w.records();
    ASSERT_NE(records, 0u);
    // Each of the 1702 source records of 32 bytes shrinks to 8 bytes, and 1702 * 8 = 13616. The
    // loop below checks what is kept: source bytes 6, 9 and 10 at offsets 0 to 2, and one word at
    // offset 4.
    EXPECT_EQ(heap_view::units_at(w, records), heap_view::units_for(13616));
    for (u32 r = 0; r < 1702; r++) {
        const std::array<u8, 32> s = source_record(r);
        const u32 at = records + 8 * r;
        ASSERT_EQ(w.u8_at(at), s[6]) << r;
        ASSERT_EQ(w.u8_at(at + 1), s[9]) << r;
        ASSERT_EQ(w.u8_at(at + 2), s[10]) << r;
        ASSERT_EQ(w.u32_at(at + 4), source_word(r)) << r;
    }
    // The source file's block is given back.
    EXPECT_EQ(heap_view::units_at(w, neighbours().allocations.back().address), 0u);
}

TEST(ChoiceData, TheReleaseFreesTheThreeBlocksInOrder) {
    ItemWorld w;
    w.load_choice_data();
    const std::vector<u32> blocks = {w.list_file(), w.index_file(), w.records()};
    // Loading already frees the source file's block, so the frees are counted from here to compare
    // only those made by the release call.
    const std::size_t before = neighbours().frees.size();
    w.call(func_800F62AC);
    const std::vector<u32> freed(neighbours().frees.begin() + static_cast<std::ptrdiff_t>(before),
                                 neighbours().frees.end());
    EXPECT_EQ(freed, blocks);
    for (u32 b : blocks) {
        EXPECT_EQ(heap_view::units_at(w, b), 0u);
    }
}

TEST(ChoiceData, BlocksTheHeapCannotGiveStayZero) {
    // Allocations in order: file 147, file 148, the records, file 941's source block.
    for (int failing = 0; failing < 4; failing++) {
        ItemWorld w;
        // A nonzero value is planted first, so that a zero after a failed load must have been
        // written by the load and cannot be left over from the start.
        w.put_u32(items::choice_list_file, 0x11111111);
        // The limit counts from the allocations already made. With failing = 2 both files load and
        // the records block is refused. With failing = 3 the records block is granted but its
        // source is not, and records() must still be 0.
        neighbours().fail_allocations_from = static_cast<int>(neighbours().allocations.size()) + failing;
        w.load_choice_data();
        EXPECT_EQ(w.list_file() != 0, failing > 0) << failing;
        EXPECT_EQ(w.index_file() != 0, failing > 1) << failing;
        EXPECT_EQ(w.records(), 0u) << failing;
        if (failing > 0) {
            EXPECT_EQ(w.u16_at(w.list_file()), 10u);
        }
        // Nothing the heap gave is kept but the two files.
        u32 kept = 0;
        for (const heap_view::Block& b : heap_view::allocated(w)) {
            // A heap block's address is that of its header, 16 bytes before the address the loader
            // keeps, hence the + 16 in both comparisons.
            kept += b.address + 16 == w.list_file() || b.address + 16 == w.index_file() ? 1 : 0;
        }
        EXPECT_EQ(kept, static_cast<u32>(std::min(failing, 2))) << failing;
    }
}

// ---- Conversions ----

// The kernel's stored form: field 0 coded by the kind masks, and every listed
// slot of a kind coded as a position among the choice ids 0..255.
constexpr u32 kernel_tables_at = data_at + 0xA000;

// The code table maps each id from 0 to 255 to itself in 8 bits, so the coding loses no id in that
// range. The rest of the setup gives each of the three kinds one mask bit and a list of the slots
// its items use, and the conversions depend on these tables being in place first.
void put_kernel_tables(ItemWorld& w) {
    for (u32 kind = 0; kind < 3; kind++) {
        w.put_u32(packing::kind_masks + 4 * kind, 1u << kind);
    }
    w.put_u16(packing::category_ranges + 2, 0);
    w.put_u16(packing::category_ranges + 4, 256);
    w.put_u16(game::action_records::action_value_widths + 2, 8);
    u32 next = kernel_tables_at;
    w.put_u32(game::action_records::action_code_tables + 4, next);
    for (u32 id = 0; id < 256; id++) {
        w.put_u16(next, static_cast<u16>(id));
        next += 2;
    }
    w.put_u16(next, 0xFFFF);
    next += 2;
    for (u32 kind = 0; kind < 3; kind++) {
        w.put_u32(game::action_records::action_schema_lists + 4 * kind, next);
        for (u8 c : item_list(kind)) {
            w.put_halves(next, {item_slot(c), 1, 0, 0, 0});
            next += 10;
        }
        w.put_u16(next, 0xFFFF);
        // The end mark is a single halfword, but a full entry is skipped. Even if each of the
        // three lists named all 169 items, the tables would take 514 + 3 * 1700 = 5614 bytes,
        // which fits in the 0x2000 bytes before images_at.
        next += 10;
    }
}

// In guest memory a slot entry takes six bytes: the id, three flag bytes and one byte that is not
// compared. The 292 slots of an image therefore fill 1752 bytes.
struct SlotEntry {
    u16 id;
    u8 flag0, flag1, flag2;
    bool operator==(const SlotEntry&) const = default;
};

constexpr u32 images_at = data_at + 0xC000;
constexpr u32 stored_at = data_at + 0xE000; // 200 slot bytes, then 40 profile bytes

// Stored data of a profile image and a slot image, through the kernel's packer.
std::pair<std::vector<u8>, std::vector<u8>> stored(ItemWorld& w, const std::array<u16, 50>& profile,
                                                   const std::vector<std::pair<u16, SlotEntry>>& slots) {
    const u32 profile_image = images_at;
    const u32 slot_image = images_at + 0x100;
    // Slots the caller does not name must be packed as choice 0 without flags, so the whole image
    // is cleared before the named ones are written.
    w.fill_bytes(slot_image, 0, 1752);
    for (u32 f = 0; f < field_count; f++) {
        w.put_u16(profile_image + 2 * f, profile[f]);
    }
    for (const auto& [slot, e] : slots) {
        w.put_u16(slot_image + 6 * slot, e.id);
        w.put_bytes(slot_image + 6 * slot + 2, {e.flag0, e.flag1, e.flag2});
    }
    w.call(func_80004CD0, {slot_image, stored_at, profile_image, stored_at + 200});
    return {w.bytes_at(stored_at, 200), w.bytes_at(stored_at + 200, 40)};
}

// Stored data back into images, through the kernel's unpacker.
std::pair<std::array<u16, 50>, std::vector<SlotEntry>> images_of(ItemWorld& w, u32 slot_data, u32 profile_data) {
    // The unpacked images get their own memory, past the end of the ones stored() fills (0x100 +
    // 1752 is below 0x1000), so a comparison cannot read back the packer's input.
    const u32 profile_image = images_at + 0x1000;
    const u32 slot_image = images_at + 0x1100;
    w.call(func_80004D0C, {slot_data, slot_image, profile_data, profile_image});
    std::array<u16, 50> f{};
    for (u32 i = 0; i < field_count; i++) {
        f[i] = w.u16_at(profile_image + 2 * i);
    }
    std::vector<SlotEntry> s;
    for (u32 slot = 0; slot < 292; slot++) {
        const u32 e = slot_image + 6 * slot;
        s.push_back({w.u16_at(e), w.u8_at(e + 2), w.u8_at(e + 3), w.u8_at(e + 4)});
    }
    return {f, s};
}

void put_stored(ItemWorld& w, const std::pair<std::vector<u8>, std::vector<u8>>& data) {
    w.put_bytes(stored_at, data.first);
    w.put_bytes(stored_at + 200, data.second);
}

// The search runs upwards, so the lowest item number wins when several items share a slot. The
// result 0 can mean either item 0 or that no item has the slot.
u32 first_item_with_slot(u16 slot) {
    for (u32 c = 0; c < item_count; c++) {
        if (item_slot(c) == slot) {
            return c;
        }
    }
    return 0;
}

// In stored data the profile fields 40 and 43 name a slot, but in the record they name an item.
// List 1 has its own answer for some slots: slot 50 becomes item 19 there and item 5 in lists 0
// and 2. Slot 126 shows list 1 falling back to the first item with the slot.
TEST(StoredToRecord, SlotFieldsBecomeItemsByTheList) {
    struct Case {
        u16 list;
        u16 slot;
        u32 item;
    };
    for (const Case& c : {Case{1, 50, 19}, Case{0, 50, first_item_with_slot(50)}, Case{2, 50, first_item_with_slot(50)},
                          Case{1, 45, 18}, Case{1, 60, 21}, Case{0, 60, first_item_with_slot(60)},
                          Case{1, 126, first_item_with_slot(126)}, Case{1, 7, 1}, Case{0, 290, 0}}) {
        ItemWorld w;
        w.load_choice_data();
        put_kernel_tables(w);
        std::array<u16, 50> f{};
        f[0] = c.list;
        f[40] = c.slot;
        f[43] = c.slot;
        put_stored(w, stored(w, f, {}));
        // The profile data is passed before the slot data here, whereas the kernel's packer and
        // unpacker take the slot data first. Swapping the two would decode each with the other's
        // layout.
        w.call(func_800F671C_s4, {record_at, stored_at + 200, stored_at});
        const std::array<u16, 50> back = w.profile_of(record_at);
        EXPECT_EQ(back[40], c.item) << c.list << " / " << c.slot;
        EXPECT_EQ(back[43], c.item) << c.list << " / " << c.slot;
    }
    // The list 1 cases only prove something if the plain search gives another answer than 19, so
    // the fixture itself is checked here.
    EXPECT_EQ(first_item_with_slot(50), 5u) << "the fixture has an earlier item with slot 50";
}

TEST(StoredToRecord, ItemPositionsComeFromTheirSlotsChoices) {
    ItemWorld w;
    w.load_choice_data();
    put_kernel_tables(w);
    std::array<u16, 50> f{};
    f[0] = 2;
    // List 2: items 7, 8, 9, 120, 122.
    put_stored(w, stored(w, f,
                         {{item_slot(7), {walk(item_categories(7), 2), 1, 0, 1}},
                          {item_slot(8), {walk(item_categories(8), 4), 0, 1, 0}},
                          {item_slot(120), {22, 0, 0, 0}},
                          {item_slot(122), {61, 1, 1, 1}}}));
    w.fill_bytes(record_at + 12, 0xFF, 154);
    w.call(func_800F671C_s4, {record_at, stored_at + 200, stored_at});
    const std::array<u16, 169> back = w.items_of(record_at);
    EXPECT_EQ(back[7], 2 | 0x2000 | 0x8000);
    EXPECT_EQ(back[8], 4 | 0x4000);
    EXPECT_EQ(back[9], reverse_walk(item_categories(9), 0)) << "an empty slot is choice 0";
    EXPECT_EQ(back[120], 1u);
    EXPECT_EQ(back[122], 0 | 0xE000);
    // The conversion also has to leave the category table set for the character's list, since
    // positions are only meaningful against those categories.
    EXPECT_EQ(w.bytes_at(items::item_category_table + 4 * 120, 4), (std::vector<u8>{2, 6, 0, 0}));
}

TEST(StoredToRecord, LateItemsWithoutTheSwitchHaveNoCategories) {
    for (u16 late_switch : {u16{0}, u16{1}}) {
        ItemWorld w;
        w.load_choice_data();
        put_kernel_tables(w);
        w.put_u16(items::late_items_switch, late_switch);
        const std::array<u8, 4> cats = item_categories(141);
        put_stored(w, stored(w, {}, {{item_slot(141), {walk(cats, 3), 0, 0, 0}}}));
        w.call(func_800F671C_s4, {record_at, stored_at + 200, stored_at});
        EXPECT_EQ(w.items_of(record_at)[141], late_switch == 1 ? 3u : 0u);

        // Back from a record whose item holds a position: without categories it walks to choice 0.
        std::array<u16, 169> all{};
        all[141] = 3;
        w.pack(record_at, {}, all);
        // Passing stored_at - 4 as the report puts its slot data at stored_at and its profile data
        // at stored_at + 200, behind the four leading bytes. This overwrites the stored input, so
        // it has to come after the first conversion.
        w.call(func_800F6B54_s4, {record_at + 166, record_at + 12, stored_at - 4});
        const auto [profile, slots] = images_of(w, stored_at, stored_at + 200);
        EXPECT_EQ(slots[item_slot(141)].id, late_switch == 1 ? walk(cats, 3) : 0u);
    }
}

TEST(RecordToStored, ItemsBecomeTheirChoicesAndFlagsInTheirSlots) {
    ItemWorld w;
    w.load_choice_data();
    put_kernel_tables(w);
    std::array<u16, 50> f{};
    f[0] = 1;
    f[40] = 19;  // slot 50
    f[43] = 120; // slot of item 120
    std::array<u16, 169> all{};
    all[18] = 2 | 0x4000;
    // Category 3 holds four ids, positions 0 to 3, so position 5 is index 1 of category 1, which
    // is id 12. Flags 0x2000 and 0x8000 become the first and third flag bytes.
    all[40] = 5 | 0x2000 | 0x8000; // position 5 of {3, 1}: the second id of category 1
    all[120] = 6;                  // past the six choices of {2, 6, 0, 0}
    all[122] = 1;
    // An item outside the character's list must not reach its slot, so the entry for item 30 is
    // expected to be empty although the record holds position 3.
    all[30] = 3; // not in list 1
    w.pack(record_at, f, all);
    w.fill_bytes(stored_at - 4, 0xEE, 244);
    w.call(func_800F6B54_s4, {record_at + 166, record_at + 12, stored_at - 4});
    const auto [profile, slots] = images_of(w, stored_at, stored_at + 200);
    EXPECT_EQ(profile[0], 1);
    EXPECT_EQ(profile[40], 50);
    EXPECT_EQ(profile[43], item_slot(120));
    EXPECT_EQ(slots[item_slot(18)], (SlotEntry{walk(item_categories(18), 2), 0, 1, 0}));
    EXPECT_EQ(slots[item_slot(40)], (SlotEntry{12, 1, 0, 1}));
    EXPECT_EQ(slots[item_slot(120)], (SlotEntry{0, 0, 0, 0}));
    EXPECT_EQ(slots[item_slot(122)], (SlotEntry{62, 0, 0, 0}));
    EXPECT_EQ(slots[item_slot(30)], (SlotEntry{0, 0, 0, 0}));
    EXPECT_EQ(w.bytes_at(stored_at - 4, 4), std::vector<u8>(4, 0xEE)) << "the report's first four bytes stay";
}

// Images of a character whose every listed item holds a choice of its categories.
struct Character {
    std::array<u16, 50> profile{};
    std::vector<std::pair<u16, SlotEntry>> slots;
};

Character random_character(u16 list, std::mt19937& random) {
    Character ch;
    ch.profile[0] = list;
    ch.profile[4] = static_cast<u16>(random() % 8);
    ch.profile[31] = 0x103; // index 3
    ch.profile[32] = 0x777; // no character: comes back as 0
    ch.profile[33] = 0xD01; // custom slot 76
    // Slot 50 must come back unchanged for every list, although the record in between holds item
    // 19 for list 1 and item 5 for the others.
    ch.profile[40] = 50;
    ch.profile[43] = item_slot(item_list(list).back());
    const std::vector<u8>& listed = item_list(list);
    for (std::size_t i = 0; i < listed.size(); i++) {
        const u16 slot = item_slot(listed[i]);
        // The last item with a slot decides it; that one's choice is kept.
        const bool last = std::none_of(listed.begin() + static_cast<std::ptrdiff_t>(i) + 1, listed.end(),
                                       [&](u8 c) { return item_slot(c) == slot; });
        if (!last) {
            continue;
        }
        const std::array<u8, 4> cats = item_categories(listed[i]);
        u32 total = 0;
        for (u8 k : cats) {
            total += static_cast<u32>(categories()[k].size());
        }
        // The position must exist in the categories and also fit the item's bits. Item 1 with {2,
        // 1, 0, 0} has 2 + 3 + 1 + 1 = 7 choices and four bits, so it draws from 0 to 6. Positions
        // 5 and 6 are the same id there, which is harmless because the round trip compares ids.
        const u32 position = random() % std::min(total, 1u << item_width(listed[i]));
        ch.slots.push_back({slot,
                            {static_cast<u16>(walk(cats, position)), static_cast<u8>(random() % 2),
                             static_cast<u8>(random() % 2), static_cast<u8>(random() % 2)}});
    }
    return ch;
}

TEST(StoredRoundTrip, RecordLoaderAndReportKeepEveryListedItem) {
    std::mt19937 random(21);
    for (u16 list = 0; list < 3; list++) {
        for (int round = 0; round < 3; round++) {
            ItemWorld w;
            w.load_choice_data();
            put_kernel_tables(w);
            // Without the switch the late items have no categories, and their choices would come
            // back as 0 instead of the ids drawn above.
            w.put_u16(items::late_items_switch, 1);
            w.give_regular_block();
            w.give_custom_blocks();
            w.define(3, 0x103);
            const u32 d = w.define(9, 0x109);
            // The field called profile_file gets the asset with the 200 slot bytes, and
            // choice_file the one with the 40 profile bytes. The names suggest the opposite, so
            // keep this pairing.
            w.put_u16(d + def::profile_file, 300);
            w.put_u16(d + def::choice_file, 301);
            const Character ch = random_character(list, random);
            const auto [slot_data, profile_data] = stored(w, ch.profile, ch.slots);
            w.put_asset(300, slot_data);
            w.put_asset(301, profile_data);

            const std::size_t allocations = neighbours().allocations.size();
            w.call(func_8000ABE4, {0x109, w.regular_record(9)});
            const u32 report = data_at + 0x7000;
            w.call(func_8000B048, {0x109, 0, report});
            // The report has four leading bytes, then 200 bytes of slot data and 40 of profile
            // data, hence the offsets 4 and 204.
            const auto [profile, slots] = images_of(w, report + 4, report + 204);

            EXPECT_EQ(profile[0], list);
            EXPECT_EQ(profile[4], ch.profile[4]);
            EXPECT_EQ(profile[31], 0x103);
            EXPECT_EQ(profile[32], 0);
            EXPECT_EQ(profile[33], 0xD01);
            EXPECT_EQ(profile[40], 50);
            EXPECT_EQ(profile[43], ch.profile[43]);
            for (const auto& [slot, e] : ch.slots) {
                EXPECT_EQ(slots[slot], e) << list << " slot " << slot;
            }
            // Every work block the conversions took is given back.
            for (std::size_t i = allocations; i < neighbours().allocations.size(); i++) {
                EXPECT_EQ(heap_view::units_at(w, neighbours().allocations[i].address), 0u);
            }
            // The guest stack pointer must be back at the top, which shows that the nested guest
            // calls released all their stack frames.
            EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
        }
    }
}

TEST(Conversions, WithoutHeapRoomNothingIsWritten) {
    // With 0 the first work block is already refused. With 1 the first is granted and the next
    // refused, so the conversion has to give the first one back before it leaves.
    for (int failing = 0; failing < 2; failing++) {
        ItemWorld w;
        w.load_choice_data();
        put_kernel_tables(w);
        std::array<u16, 50> f{};
        f[0] = 1;
        // The stored data is deliberately nonzero, with list 1, a choice and all flags, so that
        // even a partial conversion would change the record.
        put_stored(w, stored(w, f, {{50, {12, 1, 1, 1}}}));
        w.fill_bytes(record_at - guard, guard_fill, 188 + 2 * guard);
        const std::vector<u8> record_before = w.bytes_at(record_at - guard, 188 + 2 * guard);
        const std::vector<u8> table_before = w.bytes_at(items::item_category_table, 676);
        const std::size_t start = neighbours().allocations.size();
        neighbours().fail_allocations_from = static_cast<int>(start) + failing;
        w.call(func_800F671C_s4, {record_at, stored_at + 200, stored_at});
        EXPECT_EQ(w.bytes_at(record_at - guard, 188 + 2 * guard), record_before) << failing;
        EXPECT_EQ(w.bytes_at(items::item_category_table, 676), table_before) << failing;

        const std::vector<u8> report_before = w.bytes_at(stored_at - 4, 244);
        w.call(func_800F6B54_s4, {record_at + 166, record_at + 12, stored_at - 4});
        EXPECT_EQ(w.bytes_at(stored_at - 4, 244), report_before) << failing;
        // A block that was given is given back.
        for (std::size_t i = start; i < neighbours().allocations.size(); i++) {
            EXPECT_EQ(heap_view::units_at(w, neighbours().allocations[i].address), 0u);
        }
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    }
}

TEST(Conversions, MalformedStoredDataGivesZeroAndStaysInTheRecordAreas) {
    ItemWorld w;
    w.load_choice_data();
    put_kernel_tables(w);
    std::array<u16, 50> f{};
    f[0] = 0;
    f[31] = 0x0BAD; // no such character
    f[40] = 250;    // no item has this slot
    std::vector<std::pair<u16, SlotEntry>> slots;
    for (u8 c : item_list(0)) {
        // Id 200 still fits the kernel's 8-bit coding, so it reaches the conversion intact and
        // only fails when its position is looked up. The position becomes 0 while the first flag
        // is kept, which gives the 0x2000 expected below.
        slots.push_back({item_slot(c), {200, 1, 0, 0}}); // an id no category holds
    }
    put_stored(w, stored(w, f, slots));
    w.fill_bytes(record_at - guard, guard_fill, 188 + 2 * guard);
    w.call(func_800F671C_s4, {record_at, stored_at + 200, stored_at});
    const std::vector<u8> after = w.bytes_at(record_at - guard, 188 + 2 * guard);
    for (u32 i = 0; i < after.size(); i++) {
        // For the leading guard bytes this subtraction wraps around, which is why i >= guard is
        // tested before the offset. The cast in the message turns the wrapped value back into a
        // negative one: i = 0 prints as -256.
        const u32 offset = i - guard;
        // Only the item and profile areas, bytes 12 to 184, may change. The record's first 12
        // bytes and its last three count as guard bytes too.
        const bool in_areas = i >= guard && offset >= 12 && offset < 185;
        if (!in_areas) {
            ASSERT_EQ(after[i], guard_fill) << "byte " << static_cast<int>(offset);
        }
    }
    const std::array<u16, 50> profile = w.profile_of(record_at);
    EXPECT_EQ(profile[31], 0);
    EXPECT_EQ(profile[40], 0);
    const std::array<u16, 169> all = w.items_of(record_at);
    for (u8 c : item_list(0)) {
        EXPECT_EQ(all[c], 0x2000) << static_cast<int>(c);
    }

    // Positions past every category report choice 0; the report's 244 bytes hold everything.
    std::array<u16, 169> far{};
    for (u8 c : item_list(0)) {
        // This is the largest position the item's bits can hold. Item 1 is then set to 7 instead
        // of 15, because its choices end at position 6 and the first value past the end is the one
        // most easily missed.
        far[c] = static_cast<u16>((1u << item_width(c)) - 1);
    }
    far[1] = 7; // {2, 1, 0, 0} hold seven choices: 7 is past them
    w.pack(record_at, {}, far);
    w.fill_bytes(stored_at - 4 - guard, guard_fill, 244 + 2 * guard);
    w.call(func_800F6B54_s4, {record_at + 166, record_at + 12, stored_at - 4});
    const std::vector<u8> report = w.bytes_at(stored_at - 4 - guard, 244 + 2 * guard);
    for (u32 i = 0; i < guard; i++) {
        ASSERT_EQ(report[i], guard_fill);
        ASSERT_EQ(report[guard + 244 + i], guard_fill);
    }
    const auto [unused, back] = images_of(w, stored_at, stored_at + 200);
    EXPECT_EQ(back[item_slot(1)].id, 0u);
}

} // namespace
