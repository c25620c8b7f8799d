/*
 * Plants heights, styles, packed fields and group rows in emulated guest memory and checks what
 * the guest lookup functions make of them. Each case builds its own CharacterWorld, writes the
 * bytes it needs, then runs a function through w.call with 32-bit arguments. A case that reads a
 * character's record first ties an index to an id with define and then allocates the block with
 * give_regular_block. Group cases fill rows through member instead.
 */
#include "character_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/character_record.hpp"

#include <gtest/gtest.h>

namespace character_lookups_cases {
namespace {

using namespace character_test;
namespace chars = game::characters;
namespace row = game::character_group_row;
namespace rec = game::character_record;

constexpr u32 row_at(u32 r) {
    return game::character_group_table::table + row::size * r;
}

// The count is only ever raised, to slot + 1, so members may be added in any order. Adding slot 3
// to an empty row makes the count 4 and leaves slots 0 to 2 as they were.
void member(CharacterWorld& w, u32 r, u32 slot, u16 id) {
    w.put_u16(row_at(r) + 4 * slot, id);
    if (w.u16_at(row_at(r) + row::count) < slot + 1) {
        w.put_u16(row_at(r) + row::count, static_cast<u16>(slot + 1));
    }
}

TEST(CharacterHeights, ScaledForDisplay) {
    CharacterWorld w;
    // From 60 to 95 the result matches (value - 60) * 255 / 35 without its fraction: 77 gives 17 *
    // 255 / 35 = 123. For 59 it is -7, cut toward zero, while 96 and 98 do not follow the formula.
    for (const auto& [value, shown] : {std::pair{60, 0}, std::pair{95, 255}, std::pair{77, 123}, std::pair{96, 0},
                                       std::pair{98, 174}, std::pair{59, -7}}) {
        EXPECT_EQ(static_cast<std::int32_t>(w.call(func_800099E4, {static_cast<u32>(value)})), shown) << value;
    }
}

TEST(CharacterHeights, RecordHeightOnTheDisplayScale) {
    CharacterWorld w;
    w.define(3, 0x403);
    w.give_regular_block();
    // The record stores height less 60, so 35 here matches 95 in the case above, and 38 matches 98
    // with its 174.
    for (const auto& [height, shown] : {std::pair{35, 255}, std::pair{0, 0}, std::pair{7, 51}, std::pair{38, 174}}) {
        w.put_u16(w.regular_record(3) + rec::height, static_cast<u16>(height));
        EXPECT_EQ(w.call(func_80009A34, {0x403}), static_cast<u32>(shown)) << height;
    }
}

TEST(CharacterHeights, DuringAMatchFromTheMatchTable) {
    CharacterWorld w;
    // Position 3 in the list of two-byte ids selects the 244-byte match entry 3. No record block
    // exists here, so the values can only come from the match tables.
    w.put_u16(game::match_character_list::ids + 2 * 3, 0x403);
    w.put_u8(chars::match_height + 244 * 3, 200);
    w.put_u8(game::match_character_list::records + 244 * 3, 9);
    EXPECT_EQ(w.call(func_80009A34, {0x403}), 200u);
    // An id that is not in the match list gets the middle value 128 for height, and all ones for
    // style below.
    EXPECT_EQ(w.call(func_80009A34, {0x404}), 128u);
    EXPECT_EQ(w.call(func_80009B7C, {0x403}), 9u);
    EXPECT_EQ(w.call(func_80009B7C, {0x404}), 0xFFFFFFFFu);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

class CharacterStyle : public ::testing::TestWithParam<Block> {};

TEST_P(CharacterStyle, RecordStyleUnlessModeOverlayAOverridesIt) {
    CharacterWorld w(GetParam());
    w.define(3, 0x403);
    w.give_regular_block();
    w.put_u8(w.regular_record(3) + rec::style, 4);
    // A recognisable return address lets the check after the call notice a function that does not
    // restore it.
    w.set_reg(guest::ra, 0x80001234);
    EXPECT_EQ(w.call(func_80009B7C, {0x403}), 4u);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    EXPECT_EQ(w.reg(guest::ra), 0x80001234u);

    // A pair word of 2 makes the overlay byte win over the record's 4. With all ones in the word
    // the record counts again, although the byte still holds 17.
    w.put_u32(game::attract_screens::pair_word, 2);
    w.put_u8(chars::overlay_style_bytes + 12, 17);
    EXPECT_EQ(w.call(func_80009B7C, {0x403}), 17u);
    w.put_u32(game::attract_screens::pair_word, 0xFFFFFFFFu);
    EXPECT_EQ(w.call(func_80009B7C, {0x403}), 4u);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

INSTANTIATE_TEST_SUITE_P(BothBlocks, CharacterStyle, ::testing::Values(Block::section2, Block::section3), BlockName());

TEST(CharacterFields, RecordFieldsByCharacterId) {
    CharacterWorld w;
    w.define(8, 0x408);
    w.give_regular_block();
    const u32 r = w.regular_record(8);
    w.put_u16(r + rec::height, 12);
    // 0xFFF6 is -10 as a signed halfword, and the weight read below is 100 - 10 = 90. Height
    // likewise comes back as 60 + 12 = 72.
    w.put_u16(r + rec::weight, 0xFFF6);
    w.put_u8(r + rec::byte_4, 0x34);
    w.put_u8(r + rec::byte_5, 0x12);
    w.put_u8(r + rec::style_extra, 0x99);
    w.put_u32(r + rec::attributes, 0xCAFEF00D);
    EXPECT_EQ(w.call(func_800099C0, {0x408}), 72u);
    EXPECT_EQ(w.call(func_80009B00, {0x408}), 90u);
    EXPECT_EQ(w.call(func_80009BF8, {0x408}), 0x99u);
    EXPECT_EQ(w.call(func_80009C18, {0x408}), 0xCAFEF00Du);
    EXPECT_EQ(w.call(func_80009B24, {0x408, 0}), 0x1234u);
}

TEST(CharacterFields, WithoutARecordBlockTheSecondArgumentIsTheRecord) {
    CharacterWorld w;
    w.put_u8(scratch_at + 4, 0x78);
    w.put_u8(scratch_at + 5, 0x56);
    // Bytes 4 and 5 are joined with byte 5 on top: 0x56 and 0x78 make 0x5678.
    EXPECT_EQ(w.call(func_80009B24, {0x408, scratch_at}), 0x5678u);
}

TEST(CharacterFields, PackedFieldsAreReadByModeOverlayA) {
    CharacterWorld w;
    w.define(8, 0x408);
    w.give_regular_block();
    const u32 r = w.regular_record(8);
    EXPECT_EQ(w.call(func_80009C38, {0x408, 17}), 0x1000u + 17);
    EXPECT_EQ(w.call(func_80009C70, {0x408, 168}), 0x1000u + 168);
    ASSERT_EQ(neighbours().read_field.size(), 2u);
    // The two functions hand on the field number unchanged but start from different places in the
    // record, 166 and 12 bytes in.
    EXPECT_EQ(neighbours().read_field[0].args, (std::vector<u32>{r + 166, 17}));
    EXPECT_EQ(neighbours().read_field[1].args, (std::vector<u32>{r + 12, 168}));
}

TEST(CharacterFields, VariantTexts) {
    CharacterWorld w;
    w.define(2, 0x402);
    // A character takes 264 bytes, four variants of 66. Index 2 with variant 3 therefore starts
    // 528 + 198 = 726 bytes in.
    const u32 sub = 0x80090320u + 264 * 2 + 66 * 3;
    EXPECT_EQ(w.call(func_80009964, {0x402, 3}), sub);
    EXPECT_EQ(w.call(func_80009980, {0x402, 3}), sub + 29);
    EXPECT_EQ(w.call(func_800099A0, {0x402, 3}), sub + 45);
}

TEST(CharacterFields, StubsGiveZero) {
    CharacterWorld w;
    for (zarn::GuestFunction* stub : {func_80009CA8, func_80009CB0, func_80009CB8, func_80009CC0}) {
        // Starting from 5 exposes a stub that returns without setting v0.
        w.set_reg(guest::v0, 5);
        EXPECT_EQ(w.call(stub, {1, 2}), 0u);
    }
}

TEST(CharacterGroupSearch, RowAndSlotOfAnId) {
    CharacterWorld w;
    member(w, 2, 3, 0xC01);
    member(w, 7, 1, 0xC01);
    member(w, 9, 0, 0xC01);
    member(w, 5, 0, 0x777);
    w.put_u16(row_at(5) + row::count, 0); // a row without members is skipped
    member(w, 4, 2, 0x888);
    w.put_u16(row_at(4) + row::count, 2); // slots past the count are not members

    // The row is in the high byte and the slot in the low byte. The first search stops at row 2,
    // slot 3; the second finds the last match, row 9, slot 0.
    EXPECT_EQ(w.call(func_80009870, {0xC01}), 0x0203u);
    EXPECT_EQ(w.call(func_800098EC, {0xC01}), 0x0900u);
    EXPECT_EQ(w.call(func_80009870, {0x777}), 0xFFFFFFFFu);
    EXPECT_EQ(w.call(func_80009870, {0x888}), 0xFFFFFFFFu);

    EXPECT_EQ(w.call(func_80009DBC, {0xC01}), 2u);
    // Adding 0x1000 to the id asks for the last match instead of the first. When nothing matches,
    // the row comes back as 15 and the slot as 255.
    EXPECT_EQ(w.call(func_80009DBC, {0x1C01}), 9u);
    EXPECT_EQ(w.call(func_80009DBC, {0x777}), 15u);
    EXPECT_EQ(w.call(func_80009CC8, {0xC01}), 3u);
    EXPECT_EQ(w.call(func_80009CC8, {0x1C01}), 0u);
    EXPECT_EQ(w.call(func_80009CC8, {0x1777}), 255u);
}

} // namespace
} // namespace character_lookups_cases
