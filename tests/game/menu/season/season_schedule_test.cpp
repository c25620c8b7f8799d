// The block schedule, the title qualification, the weighted challenger and
// the places of a title match. Picks run through the real generator; where
// a case depends on the draws, the expected ones come from its formula.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/menu/match/match_setup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace menu_test {
namespace {

namespace match = game::menu_match;

constexpr s32 frame = 13; // (13 & 7) | 8 = 13 swaps in the second shuffle

// Mirrors the generator's state: the counter moves on by one with each draw while seed and frame
// stay fixed, so a run started at {0, 777} keeps in step with the fixture's pick_state(0, 777,
// frame).
struct Draws {
    u32 counter;
    u32 seed;
    u32 next(u32 m) { return expected_pick(counter++, seed, frame, m); }
};

// The eight ordinary events and the title offset a schedule draws.
struct Schedule {
    std::array<u32, 8> e;
    u32 o;
};
// Repeats the draws of a block in their order: 16 for eight swaps, 5 for replacements, 26 for
// thirteen swaps and one for the title offset, 48 in total. Order matters because each draw takes
// the next counter value; a step moved or left out shifts the draws after it.
Schedule expected_schedule(Draws d) {
    Schedule s{};
    for (u32 i = 0; i < 8; i++) {
        s.e[i] = i;
    }
    for (int k = 0; k < 8; k++) {
        const u32 i = d.next(8);
        const u32 j = d.next(8);
        std::swap(s.e[i], s.e[j]);
    }
    // Places 3 to 7 get one event from each of five runs of three: 8..10, 11..13, 14..16, 17..19
    // and 20..22. The runs do not overlap, and places 0 to 2 keep distinct values below 8 from the
    // first shuffle, so the eight events differ.
    for (u32 n = 0; n < 5; n++) {
        s.e[3 + n] = 8 + 3 * n + d.next(3);
    }
    for (u32 k = 0; k < ((frame & 7) | 8); k++) {
        const u32 i = d.next(8);
        const u32 j = d.next(8);
        std::swap(s.e[i], s.e[j]);
    }
    // The offset is 0 to 4 and is added to a class base of 23, 28, 33, 38 or 43. Title events
    // therefore start just above the highest ordinary event, 8 + 3 * 4 + 2 = 22.
    s.o = d.next(5);
    return s;
}

class SeasonSchedule : public ::testing::Test {
protected:
    SeasonWorld w;

    SeasonSchedule() {
        w.default_roster_and_pairs();
        w.pick_state(0, 777, frame);
    }
    // Writes consecutive two-byte entries, the first one for week from; weeks outside the list
    // keep their entries.
    void weeks(u32 from, std::initializer_list<u16> entries) {
        u32 n = from;
        for (u16 e : entries) {
            w.put_u16(season::week_table + 2 * n++, e);
        }
    }
    std::vector<u8> events() const { return w.bytes_at(work::events, 9); }
    u32 qualifies(u32 t) { return w.call(func_8014D390, {t, 0x77}); }
    // The signed cast lets the tests compare with -1, the result when no challenger is left.
    // Otherwise the number is a roster place, or for t = 1 a pair number.
    s32 challenger(u32 t) { return static_cast<s32>(w.call(func_8014D59C, {t, 0x0300})); }
};

TEST_F(SeasonSchedule, EveryBlockStartsWithFullAppearanceCounters) {
    // The block starts are weeks 1, 10, 19, 28, 37 and 46. The values written first differ from
    // the expected ones, so each pass shows that the call set them.
    for (u8 week = 1; week < 55; week += 9) {
        w.put_u8(work::week, week);
        w.put_u8(work::appearances, 0x12);
        w.put_bytes(work::block_counters, {9, 9, 9, 9, 9});
        w.call(func_8014C610);
        EXPECT_EQ(w.u8_at(work::appearances), 0x44) << int(week);
        EXPECT_EQ(w.bytes_at(work::block_counters, 5), std::vector<u8>(5, 0)) << int(week);
    }
}

TEST_F(SeasonSchedule, AnOrdinaryBlockTakesTheShuffledEventsAndOneTitle) {
    w.put_u8(work::week, 1); // weeks 1..9, week 5 of class 0x400
    w.put_u8(work::roster, 0x5C);
    const Schedule s = expected_schedule({0, 777});
    w.call(func_8014C610);
    // The title fills week 5 without using up an ordinary event, so s.e[4] goes to week 6.
    const std::vector<u8> expected = {u8(s.e[0]), u8(s.e[1]), u8(s.e[2]), u8(s.e[3]), u8(s.o + 33),
                                      u8(s.e[4]), u8(s.e[5]), u8(s.e[6]), u8(s.e[7])};
    EXPECT_EQ(events(), expected);
    std::set<u8> ordinary(expected.begin(), expected.end());
    EXPECT_EQ(ordinary.size(), 9u) << "no event twice";
    // The marker in the first roster byte shows that the schedule did not write there.
    EXPECT_EQ(w.u8_at(work::roster), 0x5C);
    EXPECT_EQ(w.u32_at(match::pick_counter), 8u * 2 + 5 + 13 * 2 + 1);
}

TEST_F(SeasonSchedule, TitleClassesGetTheirEventsFromOneOffset) {
    // 0x4000 marks a block start, so the entry for week 25 ends this block after five events and
    // the last four bytes keep 0xEE. The digit under 0x0F00 picks the base: 3, 6, 4, 2 and 5 give
    // 23, 28, 33, 38 and 43.
    weeks(20, {0x4300, 0x0600, 0x0400, 0x0200, 0x0500, 0x4000});
    w.put_u8(work::week, 20);
    w.put_bytes(work::events, std::vector<u8>(9, 0xEE));
    // The ordinary events are drawn although this block uses none of them, so the shared offset is
    // still the 48th draw.
    const Schedule s = expected_schedule({0, 777});
    w.call(func_8014C610);
    EXPECT_EQ(events(), (std::vector<u8>{u8(s.o + 23), u8(s.o + 28), u8(s.o + 33), u8(s.o + 38), u8(s.o + 43), 0xEE,
                                         0xEE, 0xEE, 0xEE}));
}

TEST_F(SeasonSchedule, AWeekTableWithoutABlockStartStopsAtTheLimits) {
    // Eleven weeks without a start: the ninth ordinary week has no event left.
    weeks(1, {0x4000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    w.put_u8(work::week, 1);
    w.put_bytes(work::events, std::vector<u8>(9, 0xEE));
    w.put_u8(work::roster, 0x5C);
    const Schedule s = expected_schedule({0, 777});
    w.call(func_8014C610);
    std::vector<u8> expected(s.e.begin(), s.e.end());
    expected.push_back(0xEE);
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(w.u8_at(work::roster), 0x5C);

    // With a title week the block fills all nine bytes and stops there.
    weeks(1, {0x4000, 0, 0, 0, 0, 0, 0, 0, 0x0500, 0, 0});
    // Counter and seed go back to their starting values, so the second call draws the same
    // schedule as s and s.o still holds.
    w.put_u32(match::pick_counter, 0);
    w.seed(777);
    w.call(func_8014C610);
    EXPECT_EQ(w.u8_at(work::events + 8), s.o + 43);
    EXPECT_EQ(w.u8_at(work::roster), 0x5C);
}

// The cases sit on both sides of the limits: 12 pair wins pass and 11 fail; 22, 14 and 7 season
// wins pass for t = 2, 3 and 4 while one fewer fails; pair 9 passes and pair 10 fails. The lowest
// digit of the week's entry has to fit as well: 6, 4 and 2 for those three titles.
TEST_F(SeasonSchedule, Qualification) {
    struct Case {
        const char* what;
        u32 t;
        u8 week;
        u16 entry;
        u8 mid, late, pair_wins, season_wins;
        u32 pair_of_a; // the pair holding the user's index 10
        u32 expected;
    };
    const Case cases[] = {
        {"week 22, mid 3", 0, 22, 0, 3, 0, 0, 0, 20, 1},
        {"week 22, mid 2", 0, 22, 0, 2, 3, 0, 0, 20, 0},
        {"week 53, late 3", 0, 53, 0, 0, 3, 0, 0, 20, 1},
        {"week 53, only mid 3", 0, 53, 0, 3, 0, 0, 0, 20, 0},
        {"week 21", 0, 21, 0, 3, 3, 0, 0, 20, 0},
        {"pair title", 1, 35, 0, 0, 0, 12, 0, 9, 1},
        {"pair title, 11 wins", 1, 35, 0, 0, 0, 11, 0, 9, 0},
        {"pair title, pair 10", 1, 35, 0, 0, 0, 12, 0, 10, 0},
        {"pair title, week 34", 1, 34, 0, 0, 0, 12, 0, 9, 0},
        {"title 3", 2, 30, 0x0306, 0, 0, 0, 22, 20, 1},
        {"title 3, 21 wins", 2, 30, 0x0006, 0, 0, 0, 21, 20, 0},
        {"title 3, kind 4", 2, 30, 0x0004, 0, 0, 0, 30, 20, 0},
        {"title 4", 3, 30, 0x0004, 0, 0, 0, 14, 20, 1},
        {"title 4, 13 wins", 3, 30, 0x0004, 0, 0, 0, 13, 20, 0},
        {"title 5", 4, 30, 0x0002, 0, 0, 0, 7, 20, 1},
        {"title 5, 6 wins", 4, 30, 0x0002, 0, 0, 0, 6, 20, 0},
        {"title 5, kind 6", 4, 30, 0x0006, 0, 0, 0, 30, 20, 0},
    };
    for (const Case& c : cases) {
        // The defaults are restored for each case, because a case writes index 10 into a pair and
        // a leftover one could qualify the user in the next.
        w.default_roster_and_pairs();
        w.user(10, 7);
        if (c.pair_of_a < 21) {
            w.put_u8(work::pairs + 2 * c.pair_of_a + 1, 10);
        }
        w.put_u8(work::week, c.week);
        w.put_u16(season::week_table + 2 * c.week, c.entry);
        w.put_u8(work::state_mid, c.mid);
        w.put_u8(work::state_late, c.late);
        w.put_u8(work::result(1), c.pair_wins);
        w.put_u8(work::result(5), c.season_wins);
        EXPECT_EQ(qualifies(c.t), c.expected) << c.what;
    }
}

TEST_F(SeasonSchedule, TheChallengerIsNeverTheHolderOrAPlacedCharacter) {
    w.user(10, 7);
    w.put_u8(work::holders + 2, 22); // title 3's holder at place 16 of group 2
    for (u32 k : {17u, 18u, 9u, 40u}) {
        w.mark_roster(k);
    }
    // 0x04 bars index 4 and 0x10 bars index 5, so 0x14 bars both at once.
    w.put_u8(work::flags, 0x14);
    std::set<u32> seen;
    for (u32 seed = 1; seed < 60; seed++) {
        w.pick_state(seed & 7, seed * 7919, frame);
        const s32 p = challenger(2);
        ASSERT_GE(p, 0);
        const u32 x = w.u8_at(work::roster + static_cast<u32>(p));
        // Places 8 to 23 belong to the ordinary part of the roster, and 39 to 48 are the optional
        // places, which may be empty.
        const bool reachable = (p >= 8 && p < 24) || (p >= 39 && p < 49);
        EXPECT_TRUE(reachable) << p;
        EXPECT_NE(x, 22u);
        EXPECT_NE(x, 0u) << "an empty optional place";
        EXPECT_NE(x, 4u) << "barred";
        EXPECT_NE(x, 5u) << "barred";
        EXPECT_FALSE(w.roster_marked(static_cast<u32>(p))) << p;
        seen.insert(static_cast<u32>(p));
    }
    EXPECT_GT(seen.size(), 3u) << "the draw varies";
}

TEST_F(SeasonSchedule, ThePairTitleDrawsAPairByItsSecondMember) {
    w.user(10, 7);
    for (u32 seed = 1; seed < 20; seed++) {
        w.pick_state(seed, seed * 31, frame);
        const s32 p = challenger(1);
        // Pair groups 3 (pairs 12..16), 2 (8..11) and 4 (17..20); pair 0's
        // first member holds the title, its second is no concern.
        EXPECT_GE(p, 8) << seed;
        EXPECT_LE(p, 20) << seed;
    }
    // Its second member placed rules a pair out.
    w.put_bytes(season::challenger_groups + 4, {2, 100, 3, 0});
    w.put_bytes(season::pair_groups + 4, {1, 9});
    // Marks count members, not pairs: the second member of pair 9 is 2 * 9 + 1 = 19.
    w.mark_pair(19);
    EXPECT_EQ(challenger(1), -1) << "pair 9 is the only reachable and its second member is placed";
}

// The one reachable place holds the user, so week 53 finds nobody, while in week 52 the same place
// is drawn. The exclusion depends on the week, not on the group tables.
TEST_F(SeasonSchedule, TheWeekFiftyThreeTitleKeepsTheUserOut) {
    w.user(22, 7);
    w.put_u8(work::week, 53);
    w.put_bytes(season::challenger_groups, {2, 100, 0, 0});
    w.put_bytes(season::roster_groups + 4, {1, 16}); // group 2: only place 16, index 22
    EXPECT_EQ(challenger(0), -1);
    w.put_u8(work::week, 52);
    EXPECT_EQ(challenger(0), 16);
}

TEST_F(SeasonSchedule, BoundedDrawsFallBackToAScanByTheSameRules) {
    w.user(10, 7);
    w.put_bytes(season::challenger_groups + 8, {2, 100, 1, 0});
    // Every draw lands on place 16, the holder; the scan finds place 17.
    w.put_u8(match::kind_1_records + 7 * 16 + 6, 100);
    w.put_u8(work::holders + 2, 22);
    // After 64 failed attempts the scan passes over place 16, whose index 22 holds the title, and
    // takes the next place. The scan itself draws nothing, so the counter stops at 128.
    EXPECT_EQ(challenger(2), 17);
    EXPECT_EQ(w.u32_at(match::pick_counter), 128u) << "64 draws of two picks";
}

TEST_F(SeasonSchedule, TheUserChallengesWhenQualified) {
    w.user(10, 7);
    w.put_u8(work::week, 22);
    w.put_u8(work::state_mid, 3);
    w.put_u8(work::appearances, 0x44);
    // The high digit names the title, counted from 1: 0x10 here, 0x21 for the pair title, 0x30 and
    // 0x33 for title 3.
    w.put_kind(0, 0x10);
    w.call(func_8014DC84, {w.record(0), 0x0000});
    EXPECT_EQ(w.place(0, 0), id_of(10));
    EXPECT_EQ(w.place(0, 1), id_of(44));
    EXPECT_EQ(w.place(0, 2), 0);
    // A single match takes one from the low digit, 0x44 to 0x43; the pair title in the next test
    // takes it from the high digit, 0x44 to 0x34.
    EXPECT_EQ(w.u8_at(work::appearances), 0x43);
    // Default place k holds index k + 6 up to place 38, so index 10 is at place 4 and the holder,
    // 44, at place 38.
    EXPECT_TRUE(w.roster_marked(4));
    EXPECT_TRUE(w.roster_marked(38));
    EXPECT_EQ(w.u32_at(match::pick_counter), 0u) << "nothing drawn";
}

TEST_F(SeasonSchedule, ThePairTitleSetsTheUsersPairAgainstTheHolders) {
    w.user(10, 7);
    // Offset 6 is pair 3, a number below 10, so the user's pair meets the limit that the
    // Qualification cases check.
    w.put_bytes(work::pairs + 6, {10, 7});
    w.put_u8(work::week, 35);
    w.put_u8(work::result(1), 12);
    w.put_u8(work::appearances, 0x44);
    w.put_kind(2, 0x21);
    w.call(func_8014DC84, {w.record(2), 0x1000});
    EXPECT_EQ(w.place(2, 0), id_of(10));
    EXPECT_EQ(w.place(2, 1), id_of(7));
    EXPECT_EQ(w.place(2, 2), SeasonWorld::id_for(50));
    EXPECT_EQ(w.place(2, 3), SeasonWorld::id_for(51));
    EXPECT_EQ(w.u8_at(work::appearances), 0x34);
}

TEST_F(SeasonSchedule, AHolderOfTheTitleFacesADrawnChallenger) {
    w.user(43, 7); // holds title 3
    w.put_u8(work::week, 30);
    w.put_u16(season::week_table + 60, 0x0006);
    // Thirty wins in a kind 6 week would meet title 3's limit, so it is holding the title that
    // keeps the user out of the challenger's place.
    w.put_u8(work::result(5), 30);
    w.put_kind(1, 0x30);
    w.call(func_8014DC84, {w.record(1), 0x0300});
    EXPECT_NE(w.place(1, 0), 0);
    EXPECT_NE(w.place(1, 0), id_of(43));
    EXPECT_EQ(w.place(1, 1), id_of(43));
    EXPECT_EQ(w.place(1, 2), 0);
}

TEST_F(SeasonSchedule, AKindThreeTitleMatchFillsThreePlaces) {
    w.user(10, 7);
    // The low digit 3 asks for a second challenger: two are drawn for places 0 and 1, and the
    // holder moves from place 1 to place 2. The first has to be ruled out before the second draw,
    // or both could be the same character.
    w.put_kind(3, 0x33);
    w.call(func_8014DC84, {w.record(3), 0x0300});
    EXPECT_EQ(w.place(3, 2), id_of(43)) << "the holder in place 2";
    EXPECT_NE(w.place(3, 0), 0);
    EXPECT_NE(w.place(3, 1), 0);
    EXPECT_NE(w.place(3, 0), w.place(3, 1));
    EXPECT_NE(w.place(3, 1), id_of(43));
    EXPECT_EQ(w.place(3, 3), 0);
}

TEST_F(SeasonSchedule, ABarredIndexTakesItsOptionalPlaceAgain) {
    struct Case {
        u8 kind;
        u8 flag;
        u8 index;
        u32 place;
    };
    for (const Case c : {Case{0x10, 0x04, 4, 40}, Case{0x50, 0x10, 5, 42}}) {
        w.default_roster_and_pairs();
        w.user(10, 7);
        // Places 40 and 42 hold indexes 4 and 5 by default. Emptying them first shows that the
        // title match both uses the barred index and writes it back to its own place.
        w.put_u8(work::roster + c.place, 0);
        w.put_u8(work::flags, c.flag);
        w.put_kind(0, c.kind);
        w.put_place(0, 0, 0);
        w.call(func_8014DC84, {w.record(0), 0});
        EXPECT_EQ(w.u8_at(work::roster + c.place), c.index);
        EXPECT_EQ(w.place(0, 0), id_of(c.index));
        EXPECT_TRUE(w.roster_marked(c.place));
    }
}

TEST_F(SeasonSchedule, WithoutAQualifiedChallengerThePlaceStaysEmpty) {
    w.user(10, 7);
    // With the 49 places marked no challenger is left, yet the holder still gets place 1: a mark
    // rules out a challenger, not the holder.
    for (u32 k = 0; k < 49; k++) {
        w.mark_roster(k);
    }
    w.put_kind(0, 0x30);
    w.call(func_8014DC84, {w.record(0), 0x0300});
    EXPECT_EQ(w.place(0, 0), 0);
    EXPECT_EQ(w.place(0, 1), id_of(43));
}

} // namespace
} // namespace menu_test
