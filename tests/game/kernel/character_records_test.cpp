/*
 * Follows a character from id to index to record address, and covers the allocation and release of
 * the blocks that hold the records. Lookups depend on block pointers in guest memory: while a
 * pointer is zero, or when an id is unknown, they answer with a fixed default record. Indices up
 * to 75 belong to the regular block and 76 to 91 to the custom blocks. The tests plant definitions
 * with define, then check returned addresses, recorded allocations and frees, and the bytes left
 * behind.
 */
#include "character_world.hpp"
#include "heap_view.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"

#include <gtest/gtest.h>

namespace {

using namespace character_test;
namespace chars = game::characters;

constexpr u32 default_record = 0x8005A978;
// The fallback for 66-byte sub-records, 72 bytes ahead of default_record.
constexpr u32 default_sub_record = 0x8005A930;

TEST(CharacterIds, IdOfAnIndex) {
    CharacterWorld w;
    w.define(1, 0x201);
    w.define(75, 0x275);
    struct Case {
        u32 index;
        u32 id;
    };
    // Custom ids follow from the index without a definition: 76 gives 0xD01 and 91 gives 0xD10.
    // Index 0 and anything past 91 give 0.
    for (const Case c : {Case{76, 0xD01}, Case{91, 0xD10}, Case{0, 0}, Case{92, 0}, Case{1, 0x201}, Case{75, 0x275},
                         Case{0xFFFFFFFFu, 0}}) {
        EXPECT_EQ(w.call(func_80009EB4, {c.index}), c.id) << c.index;
    }
}

TEST(CharacterIds, IndexOfAnId) {
    CharacterWorld w;
    w.define(0, 0x300);
    w.define(5, 0x305);
    w.define(9, 0x777);
    w.define(12, 0x777);
    struct Case {
        u32 id;
        u32 index;
    };
    // An id defined twice yields the lower index, 9 and not 12. Result 0 is ambiguous, being both
    // the index of 0x300 and the answer for an unknown id. Ids around 0xD00 are computed as id -
    // 0xD00 + 75, so 0xD11 gives 92, past the last custom index.
    for (const Case c : {Case{0x305, 5}, Case{0x777, 9}, Case{0x300, 0}, Case{0x999, 0}, Case{0xD00, 75},
                         Case{0xD01, 76}, Case{0xD10, 91}, Case{0xD11, 92}}) {
        EXPECT_EQ(w.call(func_80009EF4, {c.id}), c.index) << std::hex << c.id;
    }
}

TEST(CharacterIds, ClassOfAnId) {
    CharacterWorld w;
    EXPECT_EQ(w.call(func_8000A100, {0xA05}), 0xFFFFFFFFu);
    EXPECT_EQ(w.call(func_8000A100, {0xC01}), 0u);
    EXPECT_EQ(w.call(func_8000A100, {0xD01}), 1u);
    EXPECT_EQ(w.call(func_8000A100, {0x105}), 1u);
}

TEST(CharacterRecords, UnknownIdsAndMissingBlocksGiveTheDefaultRecord) {
    CharacterWorld w;
    w.define(7, 0x407);
    // Nothing allocated yet: every id falls back.
    EXPECT_EQ(w.call(func_8000A784, {0x407}), default_record);
    EXPECT_EQ(w.call(func_8000A784, {0xD01}), default_record);

    const u32 regular = w.give_regular_block();
    // Records are 188 bytes apart, so index 7 starts 1316 bytes into the block.
    EXPECT_EQ(w.call(func_8000A784, {0x407}), regular + 188 * 7);
    EXPECT_EQ(w.call(func_8000A784, {0x999}), default_record);
    EXPECT_EQ(w.call(func_8000A784, {0xD01}), default_record);

    const u32 custom = w.give_custom_blocks();
    EXPECT_EQ(w.call(func_8000A784, {0xD01}), custom);
    // Custom records count from index 76, which makes 0xD10, index 91, number 15.
    EXPECT_EQ(w.call(func_8000A784, {0xD10}), custom + 188 * 15);
    EXPECT_EQ(w.call(func_8000A784, {0xD11}), default_record);
    // Index 0 gets the default even though the regular block exists.
    EXPECT_EQ(w.call(func_8000A708, {0}), default_record);
    EXPECT_EQ(w.call(func_8000A708, {75}), regular + 188 * 75);
    EXPECT_EQ(w.call(func_8000A708, {92}), default_record);
}

TEST(CharacterRecords, SubRecordAddresses) {
    CharacterWorld w;
    w.define(5, 0x405);
    EXPECT_EQ(w.call(func_8000A5D4, {80, 1}), default_sub_record);
    // The variant wraps at four: 6 becomes 2, which is 2 * 66 = 132 bytes in.
    EXPECT_EQ(w.call(func_8000A5D4, {5, 6}), 0x80090320u + 264 * 5 + 132);
    EXPECT_EQ(w.call(func_8000A5D4, {0, 0}), default_sub_record);
    EXPECT_EQ(w.call(func_8000A63C, {0x405, 3}), 0x80090320u + 264 * 5 + 198);
    w.give_custom_blocks();
    const u32 subs = w.u32_at(chars::custom_sub_record_block);
    // Custom sub-records also come four to a character: (77 - 76) * 4 + 2 = 6.
    EXPECT_EQ(w.call(func_8000A5D4, {77, 2}), subs + 66 * 6);
    EXPECT_EQ(w.call(func_8000A63C, {0xD01, 0}), subs);
}

TEST(CharacterLists, PositionOfTheIndexInEachList) {
    CharacterWorld w;
    w.define(3, 0x403);
    w.define(7, 0x407);
    w.define(9, 0x409);
    w.put_bytes(game::character_group_table::lockable, {3, 7, 0});
    w.put_bytes(chars::index_list_b, {9, 0});
    // Positions count from 1, leaving 0 to mean not found. The index that was searched for stays
    // in v1.
    EXPECT_EQ(w.call(func_80009FF0, {0x407}), 2u);
    EXPECT_EQ(w.reg(guest::v1), 7u);
    EXPECT_EQ(w.call(func_80009FF0, {0x409}), 0u);
    EXPECT_EQ(w.call(func_8000A078, {0x409}), 1u);
    // No definition: index 0 is never in a list, since 0 ends it.
    EXPECT_EQ(w.call(func_80009FF0, {0x999}), 0u);
    // A zero in the first place empties the list, whatever follows it.
    w.put_u8(game::character_group_table::lockable, 0);
    EXPECT_EQ(w.call(func_80009FF0, {0x403}), 0u);
}

TEST(CharacterBlocks, StartingAllocatesOnceAndAlwaysResetsTheGroups) {
    CharacterWorld w;
    // Gives the default records nonzero contents, so that finding zeros later proves they were
    // cleared.
    w.fill_defaults();
    w.put_u16(game::character_group_table::table + game::character_group_row::count, 5);
    EXPECT_EQ(w.call(func_8000A414), 1u);
    ASSERT_EQ(neighbours().allocations.size(), 1u);
    // Room for indices 0 to 75: 76 * 188 = 14288.
    EXPECT_EQ(neighbours().allocations[0].size, 14288u);
    const u32 block = w.u32_at(chars::regular_record_block);
    EXPECT_EQ(block, neighbours().allocations[0].address);
    EXPECT_TRUE(w.defaults_are_zero());
    EXPECT_EQ(w.u16_at(game::character_group_table::table + game::character_group_row::count), 0u);

    w.fill_defaults();
    w.put_u16(game::character_group_table::table + game::character_group_row::count, 5);
    // 0 means that nothing was allocated this time; the block keeps its address while the defaults
    // and group counts are still reset.
    EXPECT_EQ(w.call(func_8000A414), 0u);
    EXPECT_EQ(neighbours().allocations.size(), 1u);
    EXPECT_EQ(w.u32_at(chars::regular_record_block), block);
    EXPECT_TRUE(w.defaults_are_zero());
    EXPECT_EQ(w.u16_at(game::character_group_table::table + game::character_group_row::count), 0u);
}

TEST(CharacterBlocks, ARecordOfIndexZeroStartsCleared) {
    CharacterWorld w;
    heap_view::dirty(w, 0xEE); // as earlier use leaves the heap
    EXPECT_EQ(w.call(func_8000A414), 1u);
    const u32 block = w.u32_at(chars::regular_record_block);
    EXPECT_EQ(w.bytes_at(block, 188), std::vector<u8>(188, 0));
    // Only record 0 is cleared. Record 1 keeps the old heap bytes, so new records cannot be
    // assumed to be zero.
    EXPECT_EQ(w.u8_at(block + 188), 0xEE);
}

TEST(CharacterBlocks, AnExhaustedHeapLeavesTheBlockAbsent) {
    CharacterWorld w;
    w.define(4, 0x404);
    // Makes even the first allocation fail. The result is 0, as when a block already exists, so
    // only the pointer tells the two apart.
    neighbours().fail_allocations_from = 0;
    EXPECT_EQ(w.call(func_8000A414), 0u);
    EXPECT_EQ(w.u32_at(chars::regular_record_block), 0u);
    EXPECT_EQ(w.call(func_8000A784, {0x404}), default_record);
}

TEST(CharacterBlocks, FreeingClearsThePointers) {
    CharacterWorld w;
    const u32 regular = w.give_regular_block();
    w.call(func_8000A494);
    EXPECT_EQ(w.u32_at(chars::regular_record_block), 0u);
    EXPECT_EQ(neighbours().frees, (std::vector<u32>{regular}));

    neighbours().frees.clear();
    // The sub-record pointer stays zero, and the single recorded free shows that an absent block
    // is not freed.
    w.put_u32(chars::custom_record_block, 0x80520000);
    w.call(func_8000A584);
    EXPECT_EQ(neighbours().frees, (std::vector<u32>{0x80520000}));
    EXPECT_EQ(w.u32_at(chars::custom_sub_record_block), 0u);
    EXPECT_EQ(w.u32_at(chars::custom_record_block), 0u);
}

TEST(CharacterVariants, FirstVariantCopiedOverTheOthers) {
    CharacterWorld w;
    w.define(6, 0x406);
    const u32 first = 0x80090320u + 264 * 6;
    for (u32 i = 0; i < 66; i++) {
        // Distinct nonzero bytes, 1 to 66, reveal a copy that is shifted or too short.
        w.put_u8(first + i, static_cast<u8>(i + 1));
    }
    w.call(func_8000AF38, {0x406});
    for (u32 sub = 1; sub < 4; sub++) {
        EXPECT_EQ(w.bytes_at(first + 66 * sub, 66), w.bytes_at(first, 66)) << sub;
    }
    // The first byte after the fourth variant belongs to the next character and must stay
    // untouched.
    EXPECT_EQ(w.u8_at(first + 264), 0);
}

TEST(CharacterVariants, NoCopyIntoTheDefaultRecord) {
    CharacterWorld w;
    w.fill_defaults();
    // Copying over three variants from the default sub-record would cover the 198 bytes from
    // 0x8005A972, and with them the whole default record, so an unknown id must copy nothing.
    const std::vector<u8> record = w.bytes_at(default_record, 188);
    w.call(func_8000AF38, {0x999});
    EXPECT_EQ(w.bytes_at(default_record, 188), record);
}

} // namespace
