// The position moves after a week and the block end: group shuffles around
// the user, the fixed exchanges, the partner exchange and the cleared block
// results. The draws come from the generator's formula.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/menu/match/match_setup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace menu_test {
namespace season_moves_cases {
namespace {

// The same value goes to pick_state and to expected_pick. The expected draws match the called code
// only while counter, seed and frame agree on both sides.
constexpr s32 frame = 21;

class SeasonMoves : public ::testing::Test {
protected:
    SeasonWorld w;

    // The pick counter starts at 1 and the seed at 0xC0FFEE, so tests that predict draws must
    // begin with these two values, or call pick_state again as the block-end shuffle test does.
    SeasonMoves() {
        w.default_roster_and_pairs();
        w.pick_state(1, 0xC0FFEE, frame);
    }
    // Rows are 7 bytes long and only bytes 2 to 4 are written, so the rest of the row keeps what
    // the table already holds.
    void threshold(u32 table, u32 row, u8 first, u8 wins, u8 percentage) {
        w.put_bytes(table + 7 * row + 2, {first, wins, percentage});
    }
    // Wins sit in byte 0 and the percentage in byte 3 of a result group. Bytes 1 and 2 are left
    // alone, so the percentage need not agree with the counts.
    void results(u32 g, u8 wins, u8 percentage) {
        w.put_u8(work::result(g), wins);
        w.put_u8(work::result(g) + 3, percentage);
    }
    std::vector<u8> group(u32 first, u32 n) const { return w.bytes_at(work::roster + first, n); }
};

// The user, index 18, starts as member 4 of group 1. A move takes 18 out, closes the gap and
// inserts it at the row's member number: with member 2 met, 16 and 17 slip one place back. Wins
// and percentage must both reach the row, so 6 wins with 49 against 50 changes nothing. A row of
// zeros counts as met below the user, but not above.
TEST_F(SeasonMoves, TheUsersRosterPlaceMovesToTheFirstThresholdMet) {
    struct Case {
        const char* what;
        std::vector<std::array<u8, 4>> rows; // member, bytes +2, +3, +4
        u8 wins, percentage;
        std::vector<u8> expected; // group 1 (places 8..15) after the move
    };
    const Case cases[] = {
        {"threshold of member 2 met", {{2, 1, 5, 50}}, 6, 60, {14, 15, 18, 16, 17, 19, 20, 21}},
        {"percentage short", {{2, 1, 5, 50}}, 6, 49, {14, 15, 16, 17, 18, 19, 20, 21}},
        {"zero thresholds after the user", {{6, 0, 0, 0}}, 0, 0, {14, 15, 16, 17, 19, 20, 18, 21}},
        {"zero thresholds before the user", {{1, 0, 0, 0}, {0, 1, 5, 5}}, 0, 0, {14, 15, 16, 17, 18, 19, 20, 21}},
        {"a met threshold below the user", {{7, 1, 1, 1}}, 1, 1, {14, 15, 16, 17, 19, 20, 21, 18}},
    };
    for (const Case& c : cases) {
        SeasonWorld x;
        x.default_roster_and_pairs();
        x.user(18, 7); // place 12: member 4 of group 1
        for (const auto& r : c.rows) {
            // Threshold rows run parallel to the roster places, so member r[0] of group 1 has row
            // 8 + r[0].
            x.put_bytes(game::menu_match::kind_1_records + 7 * (8 + r[0]) + 2, {r[1], r[2], r[3]});
        }
        // The roster move is judged by result group 5, whereas the pair move further down reads
        // group 4.
        x.put_u8(work::result(5), c.wins);
        x.put_u8(work::result(5) + 3, c.percentage);
        const std::vector<u8> pairs = x.pairs();
        x.call(func_801503F4);
        EXPECT_EQ(x.bytes_at(work::roster + 8, 8), c.expected) << c.what;
        EXPECT_EQ(x.bytes_at(work::roster, 8), (std::vector<u8>{6, 7, 8, 9, 10, 11, 12, 13})) << c.what;
        EXPECT_EQ(x.pairs(), pairs) << c.what << ": the user has no pair";
    }
}

// Place 8 borders on group 0, so this also shows that the user does not cross into the group
// above.
TEST_F(SeasonMoves, AUserAtTheTopMeetingNoThresholdStays) {
    w.user(14, 7); // place 8, first of group 1
    w.call(func_801503F4);
    EXPECT_EQ(group(8, 8), (std::vector<u8>{14, 15, 16, 17, 18, 19, 20, 21}));
}

// Pair 6 holds {30, 10}, with the user second. Threshold row 4 asks for 3 wins and 10 percent, and
// equal values are enough. The pair goes to the front of its group, rewritten as user 10 then
// partner 20, so the old 30 disappears. Pairs 4 and 5 slide down one pair, and 64, 65 stay last.
TEST_F(SeasonMoves, TheUsersPairMovesWithThePartnerBehindTheUser) {
    w.user(10, 20);
    w.put_bytes(work::pairs + 12, {30, 10}); // pair 6: member 2 of pair group 1
    threshold(season::default_pairs, 4, 1, 3, 10);
    results(4, 3, 10);
    w.call(func_801503F4);
    EXPECT_EQ(w.bytes_at(work::pairs + 8, 8), (std::vector<u8>{10, 20, 58, 59, 60, 61, 64, 65}));
}

// The block-end shuffle of the roster as its formula gives it.
std::vector<u8> expected_roster(std::vector<u8> r, u8 a, u32& counter, u32& seed) {
    // Entries are {member count, first place}. Together they cover places 0 to 38; the roster
    // places from 39 on take no part in the shuffle.
    const std::pair<u32, u32> groups[] = {{8, 0}, {8, 8}, {8, 16}, {8, 24}, {7, 32}};
    for (const auto& [n, f] : groups) {
        for (u32 k = 0; k < n; k++) {
            // Both picks are taken before the user test, so a swap that is refused still uses up
            // two draws. Taking them later would shift every draw that follows.
            const u32 x = expected_pick(counter++, seed, frame, n);
            const u32 y = expected_pick(counter++, seed, frame, n);
            if (r[f + x] != a && r[f + y] != a) {
                std::swap(r[f + x], r[f + y]);
            }
        }
    }
    // These two exchanges come after the shuffles and do not ask for the user, which is why a user
    // at place 0 ends at 1 and one at 20 ends at 21.
    std::swap(r[0], r[1]);
    std::swap(r[20], r[21]);
    return r;
}

TEST_F(SeasonMoves, TheBlockEndShufflesAroundTheUser) {
    // Place 3 is untouched by the fixed exchanges, while 0 and 20 are each one end of such an
    // exchange.
    for (u32 place : {3u, 0u, 20u}) {
        SeasonWorld x;
        x.default_roster_and_pairs();
        const u8 a = x.u8_at(work::roster + place);
        x.user(a, 7);
        x.put_bytes(work::pairs + 4, {a, 7}); // pair 2
        x.pick_state(1, 0xC0FFEE + place, frame);
        u32 counter = 1, seed = 0xC0FFEE + place;
        const std::vector<u8> expected = expected_roster(x.roster(), a, counter, seed);
        x.call(func_80151818);
        EXPECT_EQ(x.roster(), expected) << place;
        // Only the fixed exchanges move the user.
        const u32 now = place == 0 ? 1 : place == 20 ? 21 : place;
        EXPECT_EQ(x.u8_at(work::roster + now), a) << place;
        EXPECT_EQ(x.u8_at(work::pairs + 4), a) << "the user's pair stays in place";
    }
}

TEST_F(SeasonMoves, TheBlockEndClearsTheBlockResultsOnly) {
    w.user(10, 20);
    for (u32 g = 0; g < 6; g++) {
        // The four bytes differ within a group and from one group to the next, so a clear that
        // hits the wrong group or stops short shows up. Groups 2 and 3 must become zero; 0, 1, 4
        // and 5 must survive.
        w.put_bytes(work::result(g), {u8(g + 1), u8(g + 2), u8(g + 3), u8(g + 4)});
    }
    w.call(func_80151818);
    EXPECT_EQ(w.bytes_at(work::result(0), 8), (std::vector<u8>{1, 2, 3, 4, 2, 3, 4, 5}));
    EXPECT_EQ(w.bytes_at(work::result(2), 8), std::vector<u8>(8, 0));
    EXPECT_EQ(w.bytes_at(work::result(4), 8), (std::vector<u8>{5, 6, 7, 8, 6, 7, 8, 9}));
}

class PartnerExchange : public SeasonMoves {
protected:
    PartnerExchange() {
        w.user(10, 20);
        w.put_bytes(work::pairs + 4, {10, 20}); // the user's pair 2
    }
    // The four candidates are the members of pairs 16 and 17, which start at byte 32 and hold 82
    // to 85 by default.
    std::array<u8, 4> candidates() const {
        const auto b = w.bytes_at(work::pairs + 32, 4);
        return {b[0], b[1], b[2], b[3]};
    }
};

// With 82 and 83 barred, one draw out of two chooses 84 or 85. The old partner 20 drops into the
// place the drawn member left: for d = 0 the candidates become {82, 83, 20, 85}.
TEST_F(PartnerExchange, TheTitleTwoHoldersStayOutOfTheDraw) {
    w.put_u8(work::holders + 1, 82); // pair 16 holds the pair title
    w.put_u8(work::pair_holder_second, 83);
    u32 counter = 1, seed = 0xC0FFEE;
    const u32 d = expected_pick(counter, seed, frame, 2);
    w.call(func_801512AC);
    const u8 partner = d == 0 ? 84 : 85;
    EXPECT_EQ(w.bytes_at(work::pairs + 4, 2), (std::vector<u8>{10, partner}));
    EXPECT_EQ(w.u16_at(work::id_b), SeasonWorld::id_for(partner));
    EXPECT_EQ(w.u16_at(work::id_c), id_of(20)) << "the old partner, few pair wins this block";
    EXPECT_EQ(w.u8_at(work::block_counters), 20);
    const std::array<u8, 4> expected = {82, 83, d == 0 ? u8(20) : u8(84), d == 0 ? u8(85) : u8(20)};
    EXPECT_EQ(candidates(), expected);
}

TEST_F(PartnerExchange, BothCandidatesPresentTradeTheDrawnMember) {
    w.put_u8(work::holders + 1, 10); // the user holds the pair title: no partner kept
    w.put_u8(work::block_counters, 9);
    u32 counter = 1, seed = 0xC0FFEE;
    const u32 d = expected_pick(counter, seed, frame, 4);
    w.call(func_801512AC);
    // The drawn member's place becomes 0, then the members on the same side of the two pairs trade
    // places. For d = 1, {82, 0, 84, 85} turns into {82, 85, 84, 0}.
    std::array<u8, 4> c = {82, 83, 84, 85};
    const u8 partner = c[d];
    c[d] = 0;
    if (d % 2 == 0) {
        std::swap(c[0], c[2]);
    } else {
        std::swap(c[1], c[3]);
    }
    EXPECT_EQ(w.bytes_at(work::pairs + 4, 2), (std::vector<u8>{10, partner}));
    EXPECT_EQ(w.u16_at(work::id_b), SeasonWorld::id_for(partner));
    EXPECT_EQ(candidates(), c);
    EXPECT_EQ(w.u8_at(work::block_counters), 0);
}

// Pair 16 is out as title holder and pair 17 because the user is its member 84. With no candidate
// left the five counter bytes are zeroed, the partner stays, and the pick counter still reads its
// starting 1.
TEST_F(PartnerExchange, BothCandidatesEmptyClearTheBlockCounters) {
    w.user(84, 20);
    w.put_bytes(work::pairs + 4, {50, 51});
    w.put_u8(work::holders + 1, 82);
    w.put_bytes(work::block_counters, {5, 6, 7, 8, 9});
    w.put_u8(work::result(3), 3);
    const std::vector<u8> pairs = w.pairs();
    w.call(func_801512AC);
    EXPECT_EQ(w.bytes_at(work::block_counters, 5), std::vector<u8>(5, 0));
    EXPECT_EQ(w.pairs(), pairs);
    EXPECT_EQ(w.u16_at(work::id_b), id_of(20));
    EXPECT_EQ(w.u32_at(0x80168900u), 1u) << "nothing drawn";
}

// The draw itself is not predicted here: the new partner may be any of 82 to 85, but exactly one
// candidate place must be left at 0.
TEST_F(PartnerExchange, APartnerLeftWithoutPairWinsIsReplacedFromTheCandidates) {
    w.put_u8(work::holders + 1, 1);
    w.put_u8(work::block_counters, 7);
    w.put_u8(work::result(3), 2);
    w.call(func_801512AC);
    const auto users = w.bytes_at(work::pairs + 4, 2);
    EXPECT_EQ(users[0], 10);
    EXPECT_GE(users[1], 82);
    EXPECT_LE(users[1], 85);
    const std::array<u8, 4> c = candidates();
    EXPECT_EQ(std::count(c.begin(), c.end(), 0), 1) << "the user had no partner to give back";
    EXPECT_EQ(w.u8_at(work::block_counters), 0);
}

} // namespace
} // namespace season_moves_cases
} // namespace menu_test
