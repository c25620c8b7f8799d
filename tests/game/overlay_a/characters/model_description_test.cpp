// A model slot's description from its character's record.

#include "../item_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/overlay_a/characters/model_slot.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace item_test;
namespace slot = game::model_slot;
namespace chars = game::characters;

constexpr u32 slot_at = data_at + 0x4000;

class Description : public ::testing::Test {
protected:
    // The 0xEE fill tells untouched bytes from written ones. It must come before the requested id,
    // which it would overwrite.
    Description() {
        w.load_choice_data();
        w.give_regular_block();
        w.define(6, 0x106);
        w.fill_bytes(slot_at, 0xEE, slot::size);
        w.put_u16(slot_at + slot::requested_id, 0x106);
    }
    // Packs the fields into record 6, the one id 0x106 leads to, and describes the slot from it.
    // Fields a test does not set are 0. The flags are returned; other results are read from the
    // slot.
    u32 describe(const std::array<u16, 50>& profile, const std::array<u16, 169>& items = {}) {
        w.pack(w.regular_record(6), profile, items);
        w.call(func_800F6ED8, {slot_at});
        return w.u32_at(slot_at + slot::flags);
    }

    ItemWorld w;
};

// Fields 0 and 2 are 0 here and add 0x1 and 0x800. Values 7 to 9 fall back to the bit of 0, so 9
// gives 0x809 just as 0 does.
TEST_F(Description, Field1PicksOneBodyBit) {
    const u32 bits[10] = {0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x8, 0x8, 0x8};
    for (u16 v = 0; v < 10; v++) {
        std::array<u16, 50> f{};
        f[1] = v;
        EXPECT_EQ(describe(f), 0x1u | bits[v] | 0x800u) << v;
    }
}

// In field 0 the value 3 acts as 0, field 2 gives 0x400 for 1 alone, and field 8 adds no bit for
// 0, 6 and 7. Field 1 differs from loop to loop, and its bit must stand beside the others
// unchanged.
TEST_F(Description, Fields0And2And8) {
    const u32 list_bits[4] = {0x1, 0x2, 0x4, 0x1};
    for (u16 v = 0; v < 4; v++) {
        std::array<u16, 50> f{};
        f[0] = v;
        f[1] = 1;
        EXPECT_EQ(describe(f), list_bits[v] | 0x10u | 0x800u) << v;
    }
    const u32 variant_bits[4] = {0x800, 0x400, 0x800, 0x800};
    for (u16 v = 0; v < 4; v++) {
        std::array<u16, 50> f{};
        f[2] = v;
        f[1] = 6;
        EXPECT_EQ(describe(f), 0x1u | 0x200u | variant_bits[v]) << v;
    }
    const u32 stance_bits[8] = {0, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0, 0};
    for (u16 v = 0; v < 8; v++) {
        std::array<u16, 50> f{};
        f[8] = v;
        f[1] = 4;
        EXPECT_EQ(describe(f), 0x1u | 0x80u | 0x800u | stance_bits[v]) << v;
    }
}

// The packed values are copied whole, flag bits included, while the walk uses the position without
// them. Item 120's bit becomes 2 and item 122's becomes 1, so 3 means both records have 0x1000000
// set.
TEST_F(Description, ValuesAndChoiceBitsOfItems120And122) {
    int seen[4] = {0, 0, 0, 0};
    for (u16 p120 = 0; p120 < 6; p120++) {
        for (u16 p122 = 0; p122 < 6; p122++) {
            std::array<u16, 169> all{};
            all[120] = static_cast<u16>(p120 | 0x4000);
            all[121] = 0x8005;
            all[122] = static_cast<u16>(p122 | 0x2000);
            describe({}, all);
            EXPECT_EQ(w.u16_at(slot_at + slot::value_120), all[120]);
            EXPECT_EQ(w.u16_at(slot_at + slot::value_121), all[121]);
            EXPECT_EQ(w.u16_at(slot_at + slot::value_122), all[122]);
            const bool b120 = (source_word(record_of(walk(item_categories(120), p120))) & 0x1000000u) != 0;
            const bool b122 = (source_word(record_of(walk(item_categories(122), p122))) & 0x1000000u) != 0;
            EXPECT_EQ(w.u16_at(slot_at + slot::choice_bits), (b120 ? 2 : 0) | (b122 ? 1 : 0)) << p120 << "/" << p122;
            seen[(b120 ? 2 : 0) | (b122 ? 1 : 0)]++;
        }
    }
    for (int s : seen) {
        EXPECT_GT(s, 0) << "the fixture reaches every combination";
    }
}

TEST_F(Description, ListedItemsFillTheAnimationTable) {
    std::mt19937 random(4);
    for (u16 list = 0; list < 4; list++) {
        std::array<u16, 50> f{};
        f[0] = list;
        std::array<u16, 169> all{};
        for (u32 c = 0; c < item_count; c++) {
            // Cut to the number of bits the item has in the record, since the expected entry is
            // worked out from this same value.
            all[c] = static_cast<u16>(random() & ((1u << item_width(c)) - 1));
        }
        describe(f, all);
        const u32 used = list == 3 ? 0 : list;
        // Slots that no item of the list fills must come out 0, so the 0xEE fill has to be cleared
        // over the whole table.
        std::vector<u16> expected(292, 0);
        for (u8 c : item_list(used)) {
            // A later item with the same slot overwrites an earlier one (items 3 and 50 of list 0).
            expected[item_slot(c)] = animation_of(record_of(walk(listed_categories(c, used, false), all[c])));
        }
        for (u32 s = 0; s < 292; s++) {
            ASSERT_EQ(w.u16_at(slot_at + 4 + 2 * s), expected[s]) << list << " slot " << s;
        }
    }
    EXPECT_EQ(item_slot(3), item_slot(50));
}

TEST_F(Description, TheFrameAndSavedRegistersComeBack) {
    w.set_reg(guest::s0, 0x1234);
    w.set_reg(guest::s1, 0x5678);
    w.set_reg(guest::s2, 0x9ABC);
    w.set_reg(guest::ra, 0x80001234);
    std::array<u16, 50> f{};
    f[1] = 9;
    // Taken before the call, as the bytes from position on are compared with it afterwards.
    const std::vector<u8> rest = w.bytes_at(slot_at + slot::position, slot::size - slot::position);
    describe(f);
    EXPECT_EQ(w.reg(guest::s0), 0x1234u);
    EXPECT_EQ(w.reg(guest::s1), 0x5678u);
    EXPECT_EQ(w.reg(guest::s2), 0x9ABCu);
    EXPECT_EQ(w.reg(guest::ra), 0x80001234u);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    // Only the described fields change.
    EXPECT_EQ(w.bytes_at(slot_at + slot::position, slot::size - slot::position), rest);
}

TEST_F(Description, AnUnknownIdDescribesTheDefaultRecord) {
    std::array<u16, 50> f{};
    f[0] = 2;
    f[8] = 3;
    // No character is defined for 0xFFFF, so the default record is read: field 0 = 2 gives 0x4,
    // field 1 = 0 gives 0x8, field 2 = 0 gives 0x800 and field 8 = 3 gives 0x10000.
    w.pack(chars::default_record, f, {});
    w.put_u16(slot_at + slot::requested_id, 0xFFFF);
    w.call(func_800F6ED8, {slot_at});
    EXPECT_EQ(w.u32_at(slot_at + slot::flags), 0x4u | 0x8u | 0x800u | 0x10000u);
}

} // namespace
