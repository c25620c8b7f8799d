// The post-match step and its level groups: the sides by option (pairs with
// their tie inside a pair, two actors with one even test, the groups), the
// entrants placed in the out slots first and then at the lowest level, the
// result code's tests, the added time, and the draws in their order. The
// random pool is scripted; a missing or extra draw fails.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"
#include "../scripted_pool.hpp"

#include "game/functions.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace post_match_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

// Winner and loser are actor indices, with -1 where there is none.
struct Result {
    s8 winner, loser;
    u32 code;
    bool operator==(const Result&) const = default;
};
// The indices are widened to int because a stream would print an s8 as a character.
void PrintTo(const Result& r, std::ostream* out) {
    *out << "{" << int{r.winner} << " over " << int{r.loser} << " 0x" << std::hex << r.code << "}";
}

class PostMatch : public ::testing::Test {
protected:
    PostMatch() {
        for (u32 k = 0; k < 4; k++) {
            w.put_actor(k, 0.0f, 0.0f);
            w.put_u8(a(k) + actor::actor_flags, 0x08);
        }
        neighbours().effects["func_800EA1A0"] = [](u8*, guest_context*) {};
        // The result is caught where the step hands it on. Winner and loser arrive as pointers to
        // signed byte lists ended by -1, so the byte after each first entry must be -1: one name
        // per side. These expectations run at every result, in whichever test is active.
        neighbours().watchers["func_80124B60"] = [this](const u8* rdram, const guest_context* ctx) {
            results.push_back({guest::read_s8(rdram, guest::reg_u32(ctx, guest::a0)),
                               guest::read_s8(rdram, guest::reg_u32(ctx, guest::a1)), guest::reg_u32(ctx, guest::a2)});
            EXPECT_EQ(guest::read_s8(rdram, guest::reg_u32(ctx, guest::a0) + 1), -1);
            EXPECT_EQ(guest::read_s8(rdram, guest::reg_u32(ctx, guest::a1) + 1), -1);
            EXPECT_EQ(guest::reg_u32(ctx, guest::a3) & 0xFF, 1u);
        };
    }
    u32 a(u32 k) { return OverlayBWorld::actor(k); }
    void put_levels(std::array<s16, 4> levels) {
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(game::overlay_b_setup_words::slot_halfwords + 2 * k, static_cast<u16>(levels[k]));
        }
    }
    // Draws are used up in the order given, so the list must match the step's own order: ties or
    // picks first, then the code test, then minutes and seconds. Only results from this run are
    // kept, while actor flags and the clock carry over from one run to the next.
    void run(u32 options, const std::vector<s16>& draws) {
        w.put_u32(game::overlay_b_setup_words::match_option, options);
        results.clear();
        pool.script(draws);
        w.call(func_80122F2C);
    }

    OverlayBWorld w;
    ScriptedPool pool{w};
    std::vector<Result> results;
};

TEST_F(PostMatch, ATieInsideAPairMakesTheChosenActorBothBestAndSecond) {
    put_levels({1, 1, 2, 0});
    // Pair A is actors 0 and 1, tied at level 1. A draw of 400 is within the even test's 500 and
    // picks actor 0. Pair B wins through actor 2 at level 2, and 999 fails the 600 test, which
    // leaves code 0x101000.
    run(0x200, {400, 999, 0, 0});
    EXPECT_EQ(pool.draws(), 4u) << "the tie in pair A, the 600 test, two time draws";
    EXPECT_EQ(results, (std::vector<Result>{{2, 0, 0x101000}})) << "actor 0 chosen, so also A's loser";
    run(0x200, {501, 999, 0, 0});
    EXPECT_EQ(results, (std::vector<Result>{{2, 1, 0x101000}}));
    // Equal bests: one more even test, success for pair A.
    put_levels({2, 0, 1, 2});
    // Actors 0 and 3 are the best of their pairs, both at level 2. The draw of 100 gives the win
    // to A, and 600 just passes the next test, which turns the code into 0x102000.
    run(0x200, {100, 600, 0, 0});
    EXPECT_EQ(pool.draws(), 4u);
    EXPECT_EQ(results, (std::vector<Result>{{0, 2, 0x102000}})) << "A wins over B's second";
}

TEST_F(PostMatch, TwoActorsWithEqualLevelsTakeOneEvenTest) {
    put_levels({1, 1, 0, 0});
    // 500 is the last draw that favours actor 0; 501 below is the first that favours actor 1.
    run(0x100, {500, 999, 0, 0});
    EXPECT_EQ(pool.draws(), 4u);
    EXPECT_EQ(results, (std::vector<Result>{{0, 1, 0x101000}}));
    run(0x100, {501, 999, 0, 0});
    EXPECT_EQ(results, (std::vector<Result>{{1, 0, 0x101000}}));
    put_levels({0, 2, 0, 0});
    // This option fixes the code at 0x300000, and levels 2 and 0 leave no tie, so only the two
    // time draws remain.
    run(0x20000, {0, 0});
    EXPECT_EQ(pool.draws(), 2u) << "no tie test, no code test";
    EXPECT_EQ(results, (std::vector<Result>{{1, 0, 0x300000}}));
}

TEST_F(PostMatch, TheCodeTestsComeInOrder) {
    put_levels({2, 1, 0, 0});
    w.put_u8(game::overlay_b_setup_words::match_style, 1);
    // With style 1 a test for 50 comes before the one for 600. A draw of 50 passes and ends the
    // tests, while 51 fails and leads on to the second, costing one more draw. With style 0 the
    // first test is left out altogether.
    run(0x100, {50, 0, 0});
    EXPECT_EQ(pool.draws(), 3u);
    EXPECT_EQ(results.at(0).code, 0x110000u);
    run(0x100, {51, 600, 0, 0});
    EXPECT_EQ(pool.draws(), 4u);
    EXPECT_EQ(results.at(0).code, 0x102000u);
    w.put_u8(game::overlay_b_setup_words::match_style, 0);
    run(0x100, {601, 0, 0});
    EXPECT_EQ(pool.draws(), 3u);
    EXPECT_EQ(results.at(0).code, 0x101000u);
}

TEST_F(PostMatch, TheAddedTimeStaysUnderThirtyMinutesAndSixtySecondsAndWraps) {
    struct Case {
        s16 minutes, seconds, r1, r2, minutes_after, seconds_after;
    };
    // The draws are reduced modulo 30 and 60, added, and each sum wraps at 60 by itself. From
    // 50:40, 999 adds 9 minutes and 959 adds 59 seconds: 59 minutes, and 99 seconds become 39.
    // Nothing is carried into the minutes, which would otherwise have wrapped to 0.
    const Case cases[] = {
        {0, 0, 29, 59, 29, 59}, {0, 0, 30, 60, 0, 0},    {50, 40, 999, 959, 59, 39},
        {45, 30, 15, 30, 0, 0}, {10, 5, 989, 7, 39, 12},
    };
    put_levels({2, 1, 0, 0});
    for (const Case& c : cases) {
        w.put_halves(rules::match_clock, {static_cast<u16>(c.minutes), static_cast<u16>(c.seconds), 0});
        run(0x20000, {c.r1, c.r2});
        EXPECT_EQ(static_cast<s16>(w.u16_at(rules::match_clock)), c.minutes_after) << c.r1;
        EXPECT_EQ(static_cast<s16>(w.u16_at(rules::match_clock + 2)), c.seconds_after) << c.r2;
    }
}

TEST_F(PostMatch, TheGroupsGiveTheWinnerFromTheHighestAndTheLoserFromTheLowestLevel) {
    put_levels({1, 2, 0, 2});
    // The winner: actors 1 and 3 at level 2, draw 7 -> 7 mod 2 = 1 -> actor 3;
    // the loser: actor 2 alone at level 0.
    run(0x10000, {7, 3, 999, 0, 0});
    EXPECT_EQ(pool.draws(), 5u);
    EXPECT_EQ(results, (std::vector<Result>{{3, 2, 0x101000}}));
    // All at one level: the loser is drawn again until it differs. The last
    // result put actor 2 out: everyone back in.
    for (u32 k = 0; k < 4; k++) {
        w.put_u16(a(k) + actor::extra_flags, 0);
    }
    put_levels({1, 1, 1, 1});
    run(0x10000, {2, 6, 10, 1, 999, 0, 0});
    // One draw for the winner, three for the loser, one for the code and two for the time.
    EXPECT_EQ(pool.draws(), 7u);
    EXPECT_EQ(results, (std::vector<Result>{{2, 1, 0x101000}})) << "2, then 2 again (6 mod 4), then 2 (10), then 1";
}

TEST_F(PostMatch, WithFewerThanTwoActorsLeftTheLoserDrawStops) {
    w.leave_out(1);
    w.leave_out(2);
    // The out flag counts the same as an actor that was left out, so only actor 0 remains. No draw
    // is spent on a loser, and its list is empty.
    w.put_u16(a(3) + actor::extra_flags, 0x0001);
    put_levels({0, 0, 0, 0});
    run(0x10000, {0, 999, 0, 0});
    EXPECT_EQ(pool.draws(), 4u);
    EXPECT_EQ(results, (std::vector<Result>{{0, -1, 0x101000}}));
}

TEST_F(PostMatch, EntrantsRefillTheOutSlotsFirstThenTheLowestLevel) {
    for (u32 e = 0; e < 8; e++) {
        w.put_u16(game::match_character_list::ids + 2 * e, static_cast<u16>(0x200 + e));
    }
    // These bytes belong to entrants 4, 5 and 6. A byte of 2 or 0 is taken as the level itself,
    // while 5 makes the level a draw modulo 3. Entrant 4 fills slot 1 at level 2 and entrant 5
    // fills slot 3 at level 0. No slot is out by then, so entrant 6 replaces the lowest, which is
    // slot 3 again.
    w.put_bytes(game::match_character_list::entry_bytes + 4, {2, 0, 5});
    w.put_u16(rules::next_entrant, 4);
    w.put_u16(rules::entrant_count, 7);
    put_levels({1, 0, 2, 0});
    w.put_u16(a(1) + actor::extra_flags, 0x0001);
    w.put_u16(a(3) + actor::extra_flags, 0x0001);
    // Draws: the lowest group {3} (any value), the level of entrant 6 (7 mod 3
    // = 1), the winner from {1, 2} (1 -> actor 2), the loser from {0, 3} (0 ->
    // actor 0), two time draws; code 0x10000 needs no test.
    run(0x400, {0, 7, 1, 0, 0, 0});
    EXPECT_EQ(pool.draws(), 6u);
    EXPECT_EQ(results, (std::vector<Result>{{2, 0, 0x110000}}));
    EXPECT_EQ(w.u16_at(a(1) + actor::character_id), 0x204u);
    EXPECT_EQ(w.u16_at(a(3) + actor::character_id), 0x206u);
    EXPECT_EQ(w.u32_at(rules::stats_of(1) + 0x18), 4u);
    EXPECT_EQ(w.u32_at(rules::stats_of(3) + 0x18), 6u);
    std::vector<s16> levels;
    for (u32 k = 0; k < 4; k++) {
        levels.push_back(static_cast<s16>(w.u16_at(game::overlay_b_setup_words::slot_halfwords + 2 * k)));
    }
    // Slots 0 and 2 keep their levels; slot 1 has entrant 4's 2 and slot 3 the drawn 1.
    EXPECT_EQ(levels, (std::vector<s16>{1, 2, 2, 1}));
    // The next entrant now equals the count, so the list is used up.
    EXPECT_EQ(w.u16_at(rules::next_entrant), 7u);
    // A refilled slot is no longer out; without this its new actor could not be picked as winner
    // or loser.
    EXPECT_EQ(w.u16_at(a(1) + actor::extra_flags) & 1, 0);
}

TEST_F(PostMatch, WithoutARuleOptionNothingIsDecidedOrDrawn) {
    put_levels({2, 1, 0, 0});
    // The single scripted value is there to stay unused.
    run(0x0, {0});
    EXPECT_EQ(pool.draws(), 0u);
    EXPECT_TRUE(results.empty());
}

TEST_F(PostMatch, TheGroupRoutinesOnTheirOwn) {
    const u32 table = data_at;
    put_levels({2, 0, 2, 1});
    w.leave_out(2);
    w.put_u16(a(3) + actor::extra_flags, 0x0001);
    // Filled with a pattern so that bytes the routine fails to write would show.
    w.fill(table, 0x55, 15);
    w.call(func_8012353C, {table});
    // Three rows of five bytes, one per level from 0 to 2: up to four actor indices, then their
    // count. Row 0 holds actor 1, row 1 is empty and row 2 holds actor 0. Actors 2 and 3 are out
    // and appear nowhere, although their levels are set.
    EXPECT_EQ(w.bytes_at(table, 15), (std::vector<u8>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    w.fill(table, 0, 15);
    pool.script({});
    // With all counts zero the two routines fall back to fixed answers, 0 and 1, without touching
    // the pool; the empty script would fail on any draw.
    EXPECT_EQ(w.call(func_80123680, {table}), 0u);
    EXPECT_EQ(w.call(func_80123720, {table}), 1u);
    EXPECT_EQ(pool.draws(), 0u) << "no draw from empty groups";
}

} // namespace
} // namespace post_match_cases
