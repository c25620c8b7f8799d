// The item choice accessors of the menus.

#include "../item_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/characters/character_items.hpp"
#include "game/overlay_a/characters/item_choices.hpp"

#include <gtest/gtest.h>

namespace {

using namespace item_test;
namespace items = game::character_items;
namespace choices = game::item_choices;

constexpr u32 minus_one = 0xFFFFFFFFu;

// Overlay A with its choice data and the category table of list 0.
class Choices : public ::testing::Test {
protected:
    // Expected values come from listed_categories(item, 0, false), so the table built here must be
    // that of list 0.
    Choices() {
        w.load_choice_data();
        w.call(func_800F62E8, {0});
    }
    u32 record(u32 r) const { return w.records() + 8 * r; }
    // Items 39 to 43 read the record one past their choice's own; the animation is looked up
    // without this shift.
    u32 shifted(u32 item) const { return item >= 39 && item <= 43 ? 1 : 0; }

    ItemWorld w;
};

struct Menu {
    std::vector<u16> ids;
    std::vector<u16> positions;
};

// A copy of the guest's menu as it stands: call it again after each func_800F73E0, which builds a
// new one.
Menu menu_of(const ItemWorld& w) {
    Menu m;
    const u32 n = w.u16_at(choices::menu_length);
    for (u32 i = 0; i < n; i++) {
        m.ids.push_back(w.u16_at(choices::menu_ids + 2 * i));
        m.positions.push_back(w.u16_at(choices::menu_positions + 2 * i));
    }
    return m;
}

// walk lays the item's categories end to end and counts the position through them, which gives the
// choice id.
TEST_F(Choices, RecordsAnimationsAndWordsOfPositions) {
    struct Case {
        u32 item;
        u32 position;
    };
    // Item 40 ({3, 1, 0, 0}) holds nine choices; 9 and above are past them.
    for (const Case& c : {Case{40, 0}, Case{40, 3}, Case{40, 5}, Case{40, 7}, Case{40, 8}, Case{40, 9}, Case{40, 200},
                          Case{1, 1}, Case{2, 4}, Case{120, 3}, Case{144, 2}}) {
        const std::array<u8, 4> cats = listed_categories(c.item, 0, false);
        const u32 id = walk(cats, c.position);
        const u32 r = record_of(id) + shifted(c.item);
        EXPECT_EQ(w.call(func_800F7A94, {c.item, c.position}), record(r)) << c.item << "/" << c.position;
        EXPECT_EQ(w.call(func_800F7B70, {c.item, c.position}), source_word(r)) << c.item << "/" << c.position;
        EXPECT_EQ(w.call(func_800F781C, {c.item, c.position}), animation_of(record_of(id)))
            << c.item << "/" << c.position;
    }
    EXPECT_EQ(w.call(func_800F7A94, {40, 5}), record(record_of(12) + 1)) << "the record after choice 12's";
}

// With a negative item the second argument is a choice id, and no record shift applies.
TEST_F(Choices, NegativeItemsTakeAChoiceId) {
    for (u32 id : {0u, 12u, 61u, 100u}) {
        EXPECT_EQ(w.call(func_800F7A94, {minus_one, id}), record(record_of(id)));
        EXPECT_EQ(w.call(func_800F781C, {minus_one, id}), animation_of(record_of(id)));
        EXPECT_EQ(w.call(func_800F7B70, {minus_one, id}), source_word(record_of(id)));
    }
    // A choice whose record has no animation has no word either.
    w.put_u16(items::animation_id_table + 2 * record_of(41), 0);
    EXPECT_EQ(w.call(func_800F7B70, {minus_one, 41}), 0u);
    EXPECT_NE(source_word(record_of(41)), 0u);
}

TEST_F(Choices, ANegativePositionGivesTheEditedItemsChoiceId) {
    // The top three bits are flags and must be masked off: 0xE005 is position 5, choice 12.
    // Position 9 is past item 40's nine choices and gives 0.
    w.put_u16(choices::edited_items + 2 * 40, 0xE000 | 5);
    EXPECT_EQ(w.call(func_800F781C, {40, minus_one}), 12u);
    w.put_u16(choices::edited_items + 2 * 40, 9);
    EXPECT_EQ(w.call(func_800F781C, {40, minus_one}), 0u);
}

// Category 5 holds positions 0 to 2, category 0 position 3, and category 7 starts at 4 with choice
// 71. The walk gets there; func_800F7BE4 stops at the first 0 and answers 3. Without the name
// files it would answer 0.
TEST_F(Choices, TheWalkCountsCategoryZeroButTheChoiceCountStopsThere) {
    // Item 2: categories 5, 0, 7, 0.
    w.load_name_files();
    EXPECT_EQ(w.call(func_800F7BE4, {2}), 3u);
    EXPECT_EQ(w.call(func_800F781C, {2, 3}), animation_of(record_of(0)));
    EXPECT_EQ(w.call(func_800F781C, {2, 4}), animation_of(record_of(71)));
    EXPECT_EQ(w.call(func_800F7BE4, {40}), 7u);
    EXPECT_EQ(w.call(func_800F7BE4, {5}), 0u) << "not in list 0: no categories";
}

// A skipped first choice still uses up its position. Item 40 has four choices in category 3 and
// three in category 1, so positions 0 and 4 are missing. Position 1 is choice 32, listed as 34.
TEST_F(Choices, MenuLeavesOutEachCategorysFirstChoice) {
    EXPECT_EQ(w.call(func_800F73E0, {40}), 5u);
    Menu m = menu_of(w);
    EXPECT_EQ(m.ids, (std::vector<u16>{34, 35, 36, 14, 15})) << "item 40's menu ids are 2 up";
    EXPECT_EQ(m.positions, (std::vector<u16>{1, 2, 3, 5, 6}));

    EXPECT_EQ(w.call(func_800F73E0, {1}), 3u);
    m = menu_of(w);
    // Item 1: {2, 1, 0, 0}.
    EXPECT_EQ(m.ids, (std::vector<u16>{22, 12, 13}));
    EXPECT_EQ(m.positions, (std::vector<u16>{1, 3, 4}));

    // Listed among the first-choice items, the very first choice is kept too.
    w.put_bytes(choices::first_choice_items, {7, 9, 40});
    EXPECT_EQ(w.call(func_800F73E0, {40}), 6u);
    m = menu_of(w);
    EXPECT_EQ(m.ids.front(), 33);
    EXPECT_EQ(m.positions.front(), 0);
    EXPECT_EQ(m.positions.back(), 6);
}

TEST_F(Choices, MenuIndexOfAPosition) {
    w.put_halves(choices::menu_positions, {1, 2, 5});
    w.put_u16(choices::menu_length, 3);
    const std::vector<std::pair<u32, s32>> cases = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {7, 2}};
    for (const auto& [position, index] : cases) {
        EXPECT_EQ(static_cast<s32>(w.call(func_800F75CC, {position})), index) << position;
    }
    w.put_u16(choices::menu_length, 0);
    EXPECT_EQ(w.call(func_800F75CC, {0}), 0u);
}

// Bit 13 comes from record byte 10 and bit 14 from byte 9. The old value 0x6FFF has both set and
// bit 15 clear, so stale flags would show. The menu must be built first, as the pick takes an
// index into it.
TEST_F(Choices, APickKeepsTheTopFlagAndTakesTheOthersFromItsRecord) {
    bool saw_a = false;
    bool saw_b = false;
    for (u32 item : {40u, 1u, 120u, 3u}) {
        w.call(func_800F73E0, {item});
        const Menu m = menu_of(w);
        for (u32 i = 0; i < m.ids.size(); i++) {
            for (u16 old : {u16{0xE123}, u16{0x6FFF}}) {
                w.put_u16(choices::edited_items + 2 * item, old);
                w.call(func_800F752C, {item, i});
                const std::array<u8, 32> s = source_record(record_of(m.ids[i]));
                const u32 expected =
                    (old & 0x8000u) | m.positions[i] | (s[10] != 0 ? 0x2000u : 0u) | (s[9] != 0 ? 0x4000u : 0u);
                EXPECT_EQ(w.u16_at(choices::edited_items + 2 * item), expected) << item << "/" << i;
                saw_a = saw_a || s[10] != 0;
                saw_b = saw_b || s[9] != 0;
            }
        }
    }
    EXPECT_TRUE(saw_a && saw_b) << "the menu reaches records with either flag";
}

// A call asks for the next file and the end of the frame loads it, so the two must alternate until
// a name is answered.
TEST_F(Choices, NamesWaitForEveryTextFile) {
    w.load_name_files(2);
    EXPECT_EQ(w.call(func_800F7660, {40, 1}), 0u) << "file 151 is still loading";
    EXPECT_NE(w.u32_at(choices::text_files), 0u);
    EXPECT_NE(w.u32_at(choices::text_files + 4), 0u);
    EXPECT_EQ(w.u32_at(choices::text_files + 8), 0u);
    EXPECT_EQ(w.call(func_800F7BE4, {40}), 0u);

    w.end_frame(); // 151 loads; 152 is asked for next
    w.call(func_800F7660, {40, 1});
    w.end_frame();
    w.call(func_800F7660, {40, 1});
    w.end_frame();
    const u32 name = w.call(func_800F7660, {40, 1});
    ASSERT_NE(name, 0u);
    EXPECT_EQ(w.string_at(name), record_name(record_of(32)));
    EXPECT_EQ(w.string_at(w.call(func_800F7660, {40, 5})), record_name(record_of(12)));
    EXPECT_EQ(w.string_at(w.call(func_800F7660, {minus_one, 61})), record_name(record_of(61)));
    EXPECT_EQ(w.string_at(w.call(func_800F7660, {minus_one, 22})), record_name(record_of(22)));
    EXPECT_EQ(w.string_at(w.call(func_800F7660, {120, minus_one})), item_name(120));
    EXPECT_EQ(w.call(func_800F7660, {minus_one, minus_one}), 0u);
}

// A page entry holds its count at +2 and its list address at +4. The count of 6 shuts out the
// seventh byte, 40; 5, 140 and 0 have no category. The old length of 99 is replaced, not added to.
TEST_F(Choices, PageListKeepsItemsWithACategory) {
    const u32 page_items = data_at + 0x100;
    w.put_bytes(page_items, {1, 2, 5, 140, 144, 0, 40});
    w.put_u16(choices::page_table + 8 * 3 + 2, 6);
    w.put_u32(choices::page_table + 8 * 3 + 4, page_items);
    w.put_u32(choices::page_length, 99);
    EXPECT_EQ(w.call(func_800F7334, {3}), 3u);
    EXPECT_EQ(w.u32_at(choices::page_length), 3u);
    EXPECT_EQ(w.bytes_at(choices::page_items, 3), (std::vector<u8>{1, 2, 144}));
}

// The argument is a slot. An item before 107 gives 0, item 107 or a later one 1, and a slot of no
// listed item -1, as does an empty list.
TEST_F(Choices, OrderListTellsWhetherItem107CameFirst) {
    w.put_bytes(choices::item_order, {3, 107, 19, 5});
    w.put_u16(choices::item_order_length, 4);
    EXPECT_EQ(w.call(func_800F7CE4, {item_slot(3)}), 0u);
    EXPECT_EQ(w.call(func_800F7CE4, {item_slot(107)}), 1u);
    EXPECT_EQ(w.call(func_800F7CE4, {50}), 1u) << "item 19 comes after 107";
    EXPECT_EQ(w.call(func_800F7CE4, {289}), minus_one);
    w.put_u16(choices::item_order_length, 0);
    EXPECT_EQ(w.call(func_800F7CE4, {item_slot(3)}), minus_one);
}

// A kept item answers 0. Otherwise the record at the edited position decides: 0 when its word has
// a bit of 0x280, else -1. Bit 15 of the stored value must not disturb the position.
TEST_F(Choices, KeptItemsAndRecordBits) {
    const u32 kept = data_at + 0x200;
    w.put_bytes(kept, {7, 120});
    w.put_u32(choices::kept_items, kept);
    w.put_u16(choices::kept_item_count, 2);
    w.put_u16(choices::edited_items + 2 * 120, 0);
    EXPECT_EQ(w.call(func_800F7D54, {120}), 0u);
    int both[2] = {0, 0};
    for (u32 item : {40u, 1u, 3u, 122u, 144u}) {
        for (u32 position = 0; position < 9; position++) {
            w.put_u16(choices::edited_items + 2 * item, static_cast<u16>(0x8000 | position));
            const u32 r = record_of(walk(listed_categories(item, 0, false), position)) + shifted(item);
            const bool keeps = (source_word(r) & 0x280u) != 0;
            both[keeps ? 1 : 0]++;
            EXPECT_EQ(w.call(func_800F7D54, {item}), keeps ? 0u : minus_one) << item << "/" << position;
        }
    }
    EXPECT_TRUE(both[0] > 0 && both[1] > 0);
}

// The value is cut to its tens, the last category holding that number gives a class byte, and the
// class picks the value: 85 becomes 80, category 8, class 11, value 1011.
TEST_F(Choices, ClassValueOfTheLastCategoryHoldingTheTens) {
    for (u32 k = 0; k < 129; k++) {
        w.put_u8(choices::category_classes + k, static_cast<u8>(k < 10 ? k + 3 : 20));
    }
    // The value table ends where the class bytes begin.
    for (u32 c = 0; c < 24; c++) {
        w.put_u16(choices::class_values + 2 * c, static_cast<u16>(1000 + c));
    }
    const std::vector<std::pair<u32, u32>> cases = {
        {0, 0},           // 0 answers 0 at once
        {85, 1000 + 11},  // 80: category 8
        {95, 1000 + 12},  // 90: categories 8 and 9, the last wins
        {100, 1000 + 12}, // category 9
        {5, 1000 + 3},    // 0: category 0 only; the scan stops at the file's ten categories
        {13, 0},          // 10: no category
        {44, 0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(w.call(func_800F797C, {value}), expected) << value;
    }
}

// The first pair with the key wins, so 5 gives 50 and not 55, and values are sign-extended. Both
// -1 and -2 end the list when they stand as a key.
TEST_F(Choices, PairValueByKey) {
    w.put_halves(choices::key_pairs, {5, 50, 7, static_cast<u16>(-70), 5, 55, static_cast<u16>(-1), 9});
    EXPECT_EQ(w.call(func_800F7A4C, {5}), 50u);
    EXPECT_EQ(static_cast<s32>(w.call(func_800F7A4C, {7})), -70);
    EXPECT_EQ(w.call(func_800F7A4C, {9}), 0u) << "past the end key";
    EXPECT_EQ(w.call(func_800F7A4C, {3}), 0u);
    w.put_u16(choices::key_pairs, static_cast<u16>(-2));
    EXPECT_EQ(w.call(func_800F7A4C, {7}), 0u);
}

// Text n starts after the nth zero byte. Text 2 is empty but still takes the zero at offset 5, so
// text 3 starts at 6.
TEST_F(Choices, TextOfPackedTexts) {
    const u32 texts = data_at + 0x300;
    w.put_bytes(texts, {'a', 'b', 0, 'c', 0, 0, 'd', 0});
    const std::vector<std::pair<u32, u32>> cases = {{0, 0}, {1, 3}, {2, 5}, {3, 6}};
    for (const auto& [n, offset] : cases) {
        EXPECT_EQ(w.call(func_800F7620, {texts, n}), texts + offset) << n;
    }
}

} // namespace
