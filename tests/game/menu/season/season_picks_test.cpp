// The week's opponent picks: a free member of a slot code's group or of the
// groups after it, the placing into a record and the masks, the membership
// test and the placing of the user's character and partner.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/menu/match/match_setup.hpp"

#include <gtest/gtest.h>

#include <set>

namespace menu_test {
namespace {

namespace match = game::menu_match;

// Holds ten 16-bit slot codes, one for each match record, and is passed by address to the call
// that places the user.
constexpr u32 row_at = 0x80C50000u; // a week's event row of the tests
constexpr u32 place_word = 0x80C50100u;

class SeasonPicks : public ::testing::Test {
protected:
    SeasonWorld w;

    // The counter starts at 0, so counter() reads directly as the number of draws made so far.
    SeasonPicks() {
        w.default_roster_and_pairs();
        w.pick_state(0, 0x1234567u, 7);
    }
    // The result is a definition index for a single pick, first member << 8 | second member for a
    // pair, and 0 when nobody is found.
    u32 pick(u32 code) { return w.call(func_8014CBE8, {code}); }
    u32 counter() const { return w.u32_at(match::pick_counter); }
    // Every roster place of [first, first + n) marked except `free_place`.
    void mark_all_but(u32 first, u32 n, u32 free_place) {
        for (u32 k = first; k < first + n; k++) {
            // A free_place outside the range, such as 99, marks the whole range and so fills the
            // group.
            if (k != free_place) {
                w.mark_roster(k);
            }
        }
    }
    // Codes are signed so that a test can write -1 for a negative entry, which is stored as
    // 0xFFFF.
    void row(const std::array<s16, 10>& codes) {
        for (u32 r = 0; r < 10; r++) {
            w.put_u16(row_at + 2 * r, static_cast<u16>(codes[r]));
        }
    }
    // All ten kinds are set first and the listed exceptions written over them, so no record keeps
    // a kind from earlier.
    void kinds(u8 all, std::initializer_list<std::pair<u32, u8>> some) {
        for (u32 r = 0; r < 10; r++) {
            w.put_kind(r, all);
        }
        for (const auto& [r, k] : some) {
            w.put_kind(r, k);
        }
    }
};

// Group 0 begins with index 6, so the free place 5 holds 11. The pick shuffles the group first,
// which costs two draws for each of its eight members.
TEST_F(SeasonPicks, ASingleGroupGivesItsOnlyFreeMember) {
    mark_all_but(0, 8, 5);
    EXPECT_EQ(pick(0x0000), 11u);
    EXPECT_EQ(counter(), 16u) << "eight swaps of two picks";
}

// The full group is shuffled before it is given up, so the draws add up to 16 + 16. Place 10 is
// the third of group 1, 14 + 2 = 16.
TEST_F(SeasonPicks, AFullGroupPassesToTheNext) {
    mark_all_but(0, 8, 99);
    mark_all_but(8, 8, 10);
    EXPECT_EQ(pick(0x0000), 16u);
    EXPECT_EQ(counter(), 32u);
}

// The group number is the high byte of the code. Group 6 has no members, which ends the walk at
// once with no draw, even though further groups follow it.
TEST_F(SeasonPicks, AGroupWithoutMembersEndsThePickWithNone) {
    EXPECT_EQ(pick(0x0600), 0u);
    EXPECT_EQ(counter(), 0u);
    mark_all_but(39, 10, 99);
    EXPECT_EQ(pick(0x0500), 0u) << "the optional group full, then group 6 is empty";
}

// Index 4 stands at place 40 and is barred by flag 0x04; index 5 stands at place 42 and is barred
// by 0x10. The barred index is the one unmarked member of group 5, so the walk goes on to the
// empty group 6 and gives 0.
TEST_F(SeasonPicks, BarredIndexesAreNeverPicked) {
    struct Case {
        u32 free_place;
        u8 index;
        u8 flag;
    };
    for (const Case c : {Case{40, 4, 0x04}, Case{42, 5, 0x10}}) {
        for (u8 flags : {u8{0}, c.flag, u8{0x14}}) {
            SeasonWorld fresh;
            fresh.default_roster_and_pairs();
            fresh.pick_state(3, 99, 1);
            for (u32 k = 39; k < 49; k++) {
                if (k != c.free_place) {
                    fresh.mark_roster(k);
                }
            }
            fresh.put_u8(work::flags, flags);
            const u32 expected = (flags & c.flag) != 0 ? 0u : c.index;
            EXPECT_EQ(fresh.call(func_8014CBE8, {0x0500}), expected) << int(c.index) << " flags " << int(flags);
        }
    }
}

// Being free depends on the index and not on one place: 11 is unmarked in the roster but marked as
// a pair member, so the pick moves on to place 12, index 18.
TEST_F(SeasonPicks, AnIndexPlacedInTheOtherListIsNotFree) {
    mark_all_but(0, 8, 5);         // index 11 free in the roster mask
    w.put_u8(work::pairs + 4, 11); // but pair 2's first member
    w.mark_pair(4);
    mark_all_but(8, 8, 12);
    EXPECT_EQ(pick(0x0000), 18u);
}

// Slots 0 and 1 take pair 0, slot 2 spoils pair 1 and slot 7 spoils pair 3, which leaves 54 and
// 55. Marking 55 through the roster then removes that pair too.
TEST_F(SeasonPicks, APairNeedsBothMembersFree) {
    for (u32 k : {0u, 1u, 2u, 7u}) {
        w.mark_pair(k);
    }
    EXPECT_EQ(pick(0x1000), (54u << 8) | 55u);
    // One member of each pair placed through the roster mask instead.
    w.put_u8(work::roster + 3, 55);
    w.mark_roster(3);
    const u32 next = pick(0x1000);
    EXPECT_GE(next >> 8, 58u) << "group 17: pairs 4..7";
    EXPECT_LE(next >> 8, 64u);
    EXPECT_EQ(next & 0xFF, (next >> 8) + 1);
}

// Every table entry becomes a one-member group at place 0. Groups from 16 on look in the pair
// list, so pair slots 0 and 1 must be marked as well as roster place 0. The limit is needed
// because no empty group ends this walk.
TEST_F(SeasonPicks, TheGroupWalkStopsAfterThirtyTwoGroups) {
    for (u32 g = 0; g < 32; g++) {
        w.put_bytes(season::pick_groups + 2 * g, {1, 0});
    }
    w.mark_roster(0);
    w.mark_pair(0);
    w.mark_pair(1);
    EXPECT_EQ(pick(0x0000), 0u);
    EXPECT_EQ(counter(), 64u) << "one swap in each of the 32 groups";
}

// Index 11 is in both lists, and placing it must mark both, or it could be found again through the
// other one. The word is filled with ones before each call so that a written id, even 0, can be
// told from no write.
TEST_F(SeasonPicks, PlacingWritesIdsAndMarksBothLists) {
    mark_all_but(0, 8, 5);
    w.put_u8(work::pairs + 9, 11); // index 11 also pair 4's second member
    w.put_u16(place_word, 0xFFFF);
    w.call(func_8014D11C, {place_word, 0x0000});
    EXPECT_EQ(w.u16_at(place_word), id_of(11));
    EXPECT_TRUE(w.roster_marked(5));
    EXPECT_TRUE(w.pair_marked(9));

    for (u32 k = 0; k < 8; k++) {
        if (k != 4 && k != 5) {
            w.mark_pair(k);
        }
    }
    w.put_u32(place_word, 0xFFFFFFFFu);
    w.call(func_8014D11C, {place_word, 0x1000});
    EXPECT_EQ(w.u16_at(place_word), SeasonWorld::id_for(55)) << "the second member first";
    EXPECT_EQ(w.u16_at(place_word + 2), SeasonWorld::id_for(54));
    EXPECT_TRUE(w.pair_marked(4));
    EXPECT_TRUE(w.pair_marked(5));

    w.put_u16(place_word, 0xFFFF);
    w.call(func_8014D11C, {place_word, 0x0600});
    EXPECT_EQ(w.u16_at(place_word), 0) << "no pick writes id 0";
}

// The first row tries both ends of group 1, 14 and 21, and their neighbours outside; the second
// does so for pair group 17, 58 to 65. Index 14 with a pair code fails because the pair list is
// searched instead of the roster.
TEST_F(SeasonPicks, MembershipOfAGroup) {
    struct Case {
        u32 index;
        u32 code;
        u32 expected;
    };
    const Case cases[] = {
        {14, 0x0100, 1}, {21, 0x0100, 1}, {22, 0x0100, 0}, {13, 0x0100, 0}, {90, 0x0100, 0},
        {58, 0x1100, 1}, {65, 0x1100, 1}, {66, 0x1100, 0}, {57, 0x1100, 0}, {14, 0x1100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.call(func_8014E4FC, {c.index, c.code}), c.expected) << c.index << " " << std::hex << c.code;
    }
}

// The high four bits count pair appearances and the low four single ones. If just one is above
// zero it decides, and it drops by one. If they are equal, a draw decides: 0x44 becomes 0x34 for a
// pair or 0x43 for a single, while 0x00 stays 0x00.
TEST_F(SeasonPicks, TheAppearanceCountersChoosePairOrSingle) {
    struct Case {
        u8 before;
        bool random;
        u8 after_pair;
        u8 after_single;
    };
    const Case cases[] = {
        {0x40, false, 0x30, 0x30}, {0x04, false, 0x03, 0x03}, {0x44, true, 0x34, 0x43}, {0x00, true, 0x00, 0x00}};
    for (const Case& c : cases) {
        SeasonWorld fresh;
        fresh.default_roster_and_pairs();
        fresh.user(10, 7);
        fresh.pick_state(5, 4242, -3);
        fresh.put_u8(work::appearances, c.before);
        const std::array<s16, 10> codes = {0, 0, 0, 0, 0, 0x1000, 0x1000, 0x1000, 0x1000, 0x1000};
        for (u32 r = 0; r < 10; r++) {
            fresh.put_u16(row_at + 2 * r, static_cast<u16>(codes[r]));
            fresh.put_kind(r, r < 5 ? 0 : 1);
        }
        u32 seed = 4242;
        // The prediction uses counter 5, the starting value, so the choice between pair and single
        // must be the first draw of the call. A draw of 0 means a pair.
        const bool pair = c.random ? expected_pick(5, seed, -3, 2) == 0 : (c.before >> 4) != 0;
        const s32 r = static_cast<s32>(fresh.call(func_8014E5F4, {0, row_at}));
        EXPECT_EQ(fresh.u8_at(work::appearances), pair ? c.after_pair : c.after_single) << std::hex << int(c.before);
        ASSERT_GE(r, 0);
        EXPECT_EQ(r >= 5, pair) << std::hex << int(c.before);
    }
}

// Record 6 is the only pair match, so the result is certain. The user and partner take places 0
// and 1, and the opponents take 2 and 3 with the second member first. Both users are marked in the
// roster, at places 4 and 14.
TEST_F(SeasonPicks, APairWeekPlacesBothUsersAndAPairOfOpponents) {
    w.user(10, 20);
    w.put_u8(work::appearances, 0x40);
    row({0, 0, 0, 0, 0, 0, 0x1000, 0, 0, 0});
    kinds(0, {{6, 1}});
    EXPECT_EQ(static_cast<s32>(w.call(func_8014E5F4, {0, row_at})), 6);
    EXPECT_EQ(w.place(6, 0), id_of(10));
    EXPECT_EQ(w.place(6, 1), id_of(20));
    const u32 second = w.place(6, 2);
    const u32 first = w.place(6, 3);
    EXPECT_EQ(second, first + 1u);
    EXPECT_GE(first, SeasonWorld::id_for(50));
    EXPECT_LE(first, SeasonWorld::id_for(56)) << "group 16: pairs 0..3";
    EXPECT_TRUE(w.roster_marked(4)) << "index 10";
    EXPECT_TRUE(w.roster_marked(14)) << "index 20";
}

// Code 0x1000 alone would limit the search to pairs 0 to 3 and the groups after them. With slots 0
// to 39 marked, the pair in slots 40 and 41, 90 and 91, must be found.
TEST_F(SeasonPicks, AFlaggedPairMatchTakesOpponentsFromTheWholePairList) {
    w.user(10, 20);
    w.put_u8(work::appearances, 0x10);
    for (u32 k = 0; k < 40; k++) {
        w.mark_pair(k);
    }
    row({0, 0x1000, 0, 0, 0, 0, 0, 0, 0, 0});
    kinds(0, {{1, 0x81}});
    EXPECT_EQ(static_cast<s32>(w.call(func_8014E5F4, {0, row_at})), 1);
    EXPECT_EQ(w.place(1, 2), SeasonWorld::id_for(91));
    EXPECT_EQ(w.place(1, 3), SeasonWorld::id_for(90));
}

// Records 3 and 8 are the ones a single appearance can use, and 8 wins because its code names the
// user's group 0. The partner is the last free member there, so he must be marked before opponents
// are drawn; the search then passes to group 1. Kind 3 fills three places and leaves the fourth at
// 0.
TEST_F(SeasonPicks, ASingleWeekKeepsThePartnerOutOfEveryMatch) {
    w.user(10, 7); // both in group 0
    w.put_u8(work::appearances, 0x01);
    mark_all_but(0, 8, 1); // only the partner's place 1 left in group 0
    row({0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0000, 0x0100});
    kinds(1, {{3, 0}, {8, 3}});
    EXPECT_EQ(static_cast<s32>(w.call(func_8014E5F4, {0, row_at})), 8) << "the user's own group first";
    EXPECT_EQ(w.place(8, 0), id_of(10));
    EXPECT_TRUE(w.roster_marked(1)) << "the partner is placed";
    const std::set<u32> group_1 = {id_of(14), id_of(15), id_of(16), id_of(17),
                                   id_of(18), id_of(19), id_of(20), id_of(21)};
    EXPECT_TRUE(group_1.count(w.place(8, 1))) << w.place(8, 1);
    EXPECT_TRUE(group_1.count(w.place(8, 2))) << w.place(8, 2);
    EXPECT_NE(w.place(8, 1), w.place(8, 2));
    EXPECT_EQ(w.place(8, 3), 0);
    for (u32 p = 0; p < 4; p++) {
        EXPECT_NE(w.place(8, p), id_of(7)) << p;
    }
}

TEST_F(SeasonPicks, ExcludedNegativeAndSpecialMatchesAreSkipped) {
    w.user(10, 20);
    w.put_u8(work::appearances, 0x01);
    row({0, -1, 0, 0, 0, 0, 0, 0, 0, 0});
    kinds(0, {{0, 4}, {2, 0x10}, {3, 0x20}, {4, 0x40}, {5, 5}, {6, 1}, {7, 7}});
    // Record 1: negative entry; 0 and 5: special kinds; 2..4: titles; 6: a
    // pair match; 7: kind 7; 9 excluded by the mask: only 8 fits.
    EXPECT_EQ(static_cast<s32>(w.call(func_8014E5F4, {1u << 9, row_at})), 8);
}

// The counters call for a pair match but every record is a single one, so the result is -1 and the
// user is neither written into a record nor marked in the roster.
TEST_F(SeasonPicks, AWeekWithoutAFittingMatchPlacesTheUserNowhere) {
    w.user(10, 20);
    w.put_u8(work::appearances, 0x40);
    row({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    kinds(0, {});
    EXPECT_EQ(static_cast<s32>(w.call(func_8014E5F4, {0, row_at})), -1);
    for (u32 r = 0; r < 10; r++) {
        EXPECT_EQ(w.place(r, 0), 0) << r;
    }
    EXPECT_FALSE(w.roster_marked(4));
}

} // namespace
} // namespace menu_test
