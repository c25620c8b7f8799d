// Character availability, the class queries of the grid screens, the
// position among a group's available members and the group exchange.
#include "../logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace {

namespace match = game::menu_match;
namespace selection = game::menu_selection_state;

// Each test gets a fresh LogicWorld, so groups, locks and selections set in one test never reach
// the next. The functions under test read that guest memory directly.
class CharacterGroups : public ::testing::Test {
protected:
    LogicWorld w;

    s32 result(zarn::GuestFunction* f, std::initializer_list<u32> args) { return static_cast<s32>(w.call(f, args)); }
    // Entries are filled from 0 upwards and the count is written last, so the exchange takes the
    // final two ids given here as its pair. Entries past the count keep what they held.
    void select(std::initializer_list<s16> ids) {
        u32 n = 0;
        for (s16 id : ids) {
            w.entry(n++, id, 0x02, 0);
        }
        w.put_u32(game::menu::word_800B1380, n);
    }
};

TEST_F(CharacterGroups, AvailabilityNeedsAnIndexAndTheUnlockBitOfALockableCharacter) {
    w.lockable({9, 12}, 0b10); // 9 is lockable character 1 (locked), 12 character 2 (unlocked)
    struct Case {
        u32 id;
        s32 expected;
    };
    // -1 means available and 0 means not. The mask 0b10 leaves bit 0 clear for character 9 and
    // sets bit 1 for character 12, while character 5 is not lockable and needs no bit.
    for (const Case c : {Case{id_of(5), -1}, Case{id_of(9), 0}, Case{id_of(12), -1}, Case{0x999, 0}, Case{0xD03, -1}}) {
        EXPECT_EQ(result(func_80147AAC, {c.id}), c.expected) << std::hex << c.id;
    }
}

TEST_F(CharacterGroups, PositionCountsOnlyAvailableMembers) {
    w.lockable({9}, 0);
    w.group(3, {id_of(9), id_of(4), id_of(5)});
    EXPECT_EQ(result(func_80147B3C, {3, id_of(4)}), 0) << "the locked member before it is skipped";
    EXPECT_EQ(result(func_80147B3C, {3, id_of(5)}), 1);
    // 0 is also the answer for the first available member, so a caller can't use the result to
    // learn whether the character is in the group.
    EXPECT_EQ(result(func_80147B3C, {3, id_of(7)}), 0) << "absent";
    EXPECT_EQ(result(func_80147B3C, {3, id_of(9)}), 0) << "the locked member itself is never found";
}

TEST_F(CharacterGroups, ClassQueriesFollowTheGridSubMode) {
    struct Case {
        s32 grid;
        u32 id;
        s32 a34;
        s32 a6c;
    };
    // The first query goes by the id alone in these cases. The second is 0 just for 0xA01 in
    // sub-mode 1; the same id in sub-mode 0 or 4 gives -1, as does 0xC05 in sub-mode 1.
    for (const Case c : {Case{4, 0xA01, -1, -1}, Case{0, 0xA01, -1, -1}, Case{0, 0xC05, 0, -1},
                         Case{0, id_of(3), 1, -1}, Case{1, 0xA01, -1, 0}, Case{1, 0xC05, 0, -1}}) {
        w.put_u32(game::menu::word_8017197C, static_cast<u32>(c.grid));
        EXPECT_EQ(result(func_80147A34, {c.id}), c.a34) << c.grid << " " << std::hex << c.id;
        EXPECT_EQ(result(func_80147A6C, {c.id}), c.a6c) << c.grid << " " << std::hex << c.id;
    }
}

TEST_F(CharacterGroups, SaveBitTestReadsTheKeptWord) {
    // 0x120 has bits 5 and 8 set. The test returns the masked bit itself and not 1, so bit 5 gives
    // 0x20.
    w.put_u32(w.SaveWorld::image() + match::save_bits, 0x00000120u);
    EXPECT_EQ(w.call(func_80147B0C, {5}), 0x20u);
    EXPECT_EQ(w.call(func_80147B0C, {8}), 0x100u);
    EXPECT_EQ(w.call(func_80147B0C, {0}), 0u);
}

TEST_F(CharacterGroups, ExchangeWithAnEmptyPlaceMovesTheCharacterIntoTheCurrentRow) {
    w.group(2, {id_of(1), id_of(2), id_of(3)});
    w.group(6, {id_of(7)});
    w.put_u16(game::menu::selection_word_a, 6);
    // The pair is the last two entries. Entry 0 has no part in the exchange and must survive it,
    // with the count falling from 3 to 1.
    select({0x11, static_cast<s16>(id_of(2)), 0x1003});
    w.forget();
    w.call(func_8014827C);
    EXPECT_EQ(w.group_ids(2), (std::vector<u16>{id_of(1), id_of(3)}));
    EXPECT_EQ(w.group_ids(6), (std::vector<u16>{id_of(7), id_of(2)})) << "written at column 7, then compacted";
    EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 1u);
    for (u32 n : {1u, 2u}) {
        EXPECT_EQ(w.u16_at(selection::entry(n)), 0xFFFF);
        EXPECT_EQ(w.u8_at(selection::entry(n) + 2), 0xFF);
    }
    EXPECT_EQ(w.u16_at(selection::entry(0)), 0x11);
    EXPECT_FALSE(w.writes().empty()) << "the groups are saved";
}

TEST_F(CharacterGroups, ExchangeOfTwoCharactersSwapsThem) {
    w.group(2, {id_of(1), id_of(2)});
    w.group(5, {id_of(8), id_of(9)});
    w.put_u16(game::menu::selection_word_a, 5);
    select({static_cast<s16>(id_of(1)), static_cast<s16>(id_of(9))});
    w.call(func_8014827C);
    // Each character takes the exact column of the other, so the order of the remaining members
    // doesn't change.
    EXPECT_EQ(w.group_ids(2), (std::vector<u16>{id_of(9), id_of(2)}));
    EXPECT_EQ(w.group_ids(5), (std::vector<u16>{id_of(8), id_of(1)}));
    EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 0u);
}

TEST_F(CharacterGroups, ExchangeOfACharacterInNoGroupTouchesNeitherTableNorSave) {
    w.group(2, {id_of(1), id_of(2)});
    w.put_u16(game::menu::selection_word_a, 2);
    const auto table = w.bytes_at(0x8009EE50u, 11 * 56);
    // One pair lacks its first character, the other its second. In the second case character 1 is
    // found in row 2, yet nothing may be written before both sides are known.
    for (std::initializer_list<s16> pair :
         {std::initializer_list<s16>{static_cast<s16>(id_of(40)), 0x1001},
          std::initializer_list<s16>{static_cast<s16>(id_of(1)), static_cast<s16>(id_of(41))}}) {
        select(pair);
        w.forget();
        w.call(func_8014827C);
        EXPECT_EQ(w.bytes_at(0x8009EE50u, 11 * 56), table);
        EXPECT_TRUE(w.writes().empty());
        EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 0u) << "the selections are still dropped";
    }
}

} // namespace
} // namespace menu_test
