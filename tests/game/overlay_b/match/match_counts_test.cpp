// The clocks and counts: the hold count (three seconds mark the actor, a
// release from 2 s 20 f starts event 110), the match time with its stop, its
// wrap, its limit and the late-match draws, and the area count's intervals,
// reset, pause and decision. The display and sound routines and the ending
// decision answer at the link; the random pool is scripted.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"
#include "../scripted_pool.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace match_counts_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

// The first argument of each recorded call of one routine, in call order.
std::vector<u32> first_of(const std::string& name) {
    std::vector<u32> v;
    for (const Call& c : calls_of(name)) {
        v.push_back(c.args[0]);
    }
    return v;
}

class MatchCounts : public ::testing::Test {
protected:
    MatchCounts() {
        for (u32 k = 0; k < 4; k++) {
            w.put_actor(k, 0.0f, 0.0f);
            w.put_u8(a(k) + actor::actor_flags, 0x08);
            w.put_u16(a(k) + actor::gauge, 100);
        }
        // These routines do nothing here, but their calls are still recorded, and the tests read
        // what was shown or played from those records.
        for (const char* shown : {"func_800E9504", "func_800E9490", "func_800EA74C", "func_800E9D8C", "func_800E9E54",
                                  "func_800E91E4", "func_80015E3C"}) {
            neighbours().effects[shown] = [](u8*, guest_context*) {};
        }
        // By default the area count is not paused and the ending decision says yes; a test that
        // needs otherwise replaces the answer.
        neighbours().answers["func_800F7BD8"] = {0};
        neighbours().answers["func_80124668"] = {1};
        // Indexed by the match style: style 1, set below, starts the area count at 7, and style 2
        // at 5.
        w.put_bytes(rules::count_starts, {0, 7, 5, 1});
        // Indexed by the seconds held, from 1 to 3. Entry 0 is a marker that would stand out in
        // the recorded sounds if it were ever played.
        w.put_halves(rules::hold_sounds, {0xEEEE, 0x501, 0x502, 0x503});
        // Minutes, indexed by the rule value; 0 means no limit.
        w.put_halves(rules::time_limits, {0, 3, 5});
        w.put_u8(game::overlay_b_setup_words::match_style, 1);
        w.put_u8(rules::hold_actor, 0xFF);
        // Runs after the tables and the style are in place, because it takes the starting count
        // from them. The calls it makes are then dropped, so that each test counts only its own.
        w.call(func_80123AFC);
        neighbours().calls.clear();
    }
    u32 a(u32 k) { return OverlayBWorld::actor(k); }
    // Changes bit 0x0400 alone and keeps the actor's other motion flags.
    void hold(u32 k, bool on) {
        const u16 c = w.u16_at(a(k) + actor::motion_flags);
        w.put_u16(a(k) + actor::motion_flags, static_cast<u16>(on ? c | 0x0400 : c & ~0x0400));
    }
    void hold_frames(u32 n) {
        for (u32 f = 0; f < n; f++) {
            w.call(func_801237C8);
        }
    }
    s8 holder() { return static_cast<s8>(w.u8_at(rules::hold_actor)); }
    // Only the low byte of the result is the answer, here and in time().
    u32 area() { return w.call(func_80123B48) & 0xFF; }
    u32 time() { return w.call(func_80123D64) & 0xFF; }
    // A clock is three signed halves in a row: minutes, seconds and frames, with 30 frames to the
    // second.
    void put_clock(u32 c, s16 m, s16 s, s16 f) {
        w.put_halves(c, {static_cast<u16>(m), static_cast<u16>(s), static_cast<u16>(f)});
    }
    std::vector<s16> clock(u32 c) {
        return {static_cast<s16>(w.u16_at(c)), static_cast<s16>(w.u16_at(c + 2)), static_cast<s16>(w.u16_at(c + 4))};
    }

    OverlayBWorld w;
    // Declared after the world because it is built from it, and members are built in the order of
    // their declaration.
    ScriptedPool pool{w};
};

TEST_F(MatchCounts, TheCountSetUpStartsTheAreaCountAtItsTableValue) {
    w.put_u8(game::overlay_b_setup_words::match_style, 2);
    put_clock(rules::count_clock, 1, 2, 3);
    w.call(func_80123AFC);
    EXPECT_EQ(w.u8_at(rules::count_remaining), 5u);
    EXPECT_EQ(clock(rules::count_clock), (std::vector<s16>{0, 0, 0}));
    EXPECT_EQ(calls_of("func_800E9D8C").size(), 1u);
}

// The first call only takes the holder, so the count fills on call 91: one call, then 89 that
// leave the mark unset, then one that sets it. Actor 3 is held as well, but the lower index wins.
TEST_F(MatchCounts, NinetyFramesHeldMarkTheActorAndEndTheHoldCount) {
    w.put_u16(a(2) + actor::gauge, 49);
    hold(2, true);
    hold(3, true);
    hold_frames(1);
    EXPECT_EQ(holder(), 2) << "the first actor held";
    EXPECT_TRUE(calls_of("func_800E9504").empty());
    // One frame short of three seconds.
    hold_frames(89);
    EXPECT_EQ(w.u16_at(a(2) + actor::extra_flags) & 0x0008, 0);
    hold_frames(1);
    EXPECT_EQ(w.u16_at(a(2) + actor::extra_flags) & 0x0008, 0x0008);
    EXPECT_EQ(holder(), -1);
    EXPECT_EQ(w.u8_at(rules::hold_seconds_shown), 0u);
    EXPECT_EQ(clock(rules::actor_clock(2)), (std::vector<s16>{0, 0, 0}));
    EXPECT_EQ(first_of("func_800E9504"), (std::vector<u32>{1, 2, 3}));
    std::vector<std::vector<u32>> sounds;
    for (const Call& c : calls_of("func_80015E3C")) {
        sounds.push_back(first_args(c, 2));
    }
    EXPECT_EQ(sounds, (std::vector<std::vector<u32>>{{2, 0x501}, {2, 0x502}, {2, 0x503}}));
}

// The count's start is 7 for this style. At 6 the area count is already under way, and no holder
// is taken however long the bit stays set.
TEST_F(MatchCounts, AHoldStartsOnlyWhileTheAreaCountIsAtItsStart) {
    hold(1, true);
    w.put_u8(rules::count_remaining, 6);
    hold_frames(3);
    EXPECT_EQ(holder(), -1);
    w.leave_out(1);
    w.put_u8(rules::count_remaining, 7);
    hold_frames(1);
    EXPECT_EQ(holder(), -1) << "an actor out of play is not held";
}

// Two seconds and twenty frames are 80 counted frames, so 80 starts the event and 79 does not. A
// gauge below 50 adds two sound calls to the event; at 50 the event comes without them.
TEST_F(MatchCounts, AReleaseFromTwoSecondsTwentyFramesStartsEvent110) {
    struct Case {
        u32 frames_held;
        s16 value;
        bool event;
        u32 sounds;
    };
    const Case cases[] = {{80, 49, true, 2}, {79, 49, false, 0}, {85, 50, true, 0}, {30, 10, false, 0}};
    for (const Case& c : cases) {
        w.put_u16(a(0) + actor::gauge, static_cast<u16>(c.value));
        hold(0, true);
        // The extra frame is the one that takes the holder and counts nothing.
        hold_frames(1 + c.frames_held);
        // Drops the sounds of the seconds held, so that what follows comes from the release alone.
        neighbours().calls.clear();
        hold(0, false);
        hold_frames(1);
        EXPECT_EQ(calls_of("func_800E9490").size(), 1u);
        EXPECT_EQ(calls_of("func_800EA74C").size(), c.event ? 1u : 0u) << c.frames_held;
        // The parentheses matter: this is a list of c.sounds zeros, each the index of actor 0.
        EXPECT_EQ(first_of("func_80015E3C"), std::vector<u32>(c.sounds, 0));
        for (const Call& s : calls_of("func_80015E3C")) {
            EXPECT_EQ(s.args[1], 0xFFFFFFFFu);
        }
        // The release must leave no holder and a zero clock, which the next case also needs to
        // start its own count from nothing.
        EXPECT_EQ(holder(), -1);
        EXPECT_EQ(clock(rules::actor_clock(0)), (std::vector<s16>{0, 0, 0}));
    }
}

TEST_F(MatchCounts, WithoutALimitTheClockStopsAt1000MinutesAndTheDisplayWrapsAt60) {
    w.put_u8(game::overlay_b_setup_words::rule_value, 0);
    put_clock(rules::match_clock, 999, 59, 29);
    put_clock(rules::display_clock, 59, 59, 29);
    // The second that ends here reaches minute 1000, late enough for a draw; 999 fails it.
    pool.script({999});
    EXPECT_EQ(time(), 0u);
    EXPECT_EQ(clock(rules::match_clock), (std::vector<s16>{1000, 0, 0}));
    EXPECT_EQ(clock(rules::display_clock), (std::vector<s16>{0, 0, 0}));
    for (int n = 0; n < 45; n++) {
        time();
    }
    EXPECT_EQ(clock(rules::match_clock), (std::vector<s16>{1000, 0, 0}));
    // The display clock goes on after the match clock has stopped: 45 frames are one second and 15
    // frames.
    EXPECT_EQ(clock(rules::display_clock), (std::vector<s16>{0, 1, 15}));
    const std::vector<Call> shown = calls_of("func_800E91E4");
    ASSERT_EQ(shown.size(), 46u);
    EXPECT_EQ(first_args(shown.back(), 2), (std::vector<u32>{1, 0})) << "seconds, then minutes of the display clock";
}

// Rule value 2 gives a limit of five minutes. The first call reaches 4:59:29 and ends nothing; the
// next completes the minute. With a limit set the display gets the match clock's own time, 59
// seconds and 4 minutes.
TEST_F(MatchCounts, AtTheLimitTheTimedOptionEndsTheMatchOtherwiseTheEndingDecisionRuns) {
    w.put_u8(game::overlay_b_setup_words::rule_value, 2);
    put_clock(rules::match_clock, 4, 59, 28);
    EXPECT_EQ(time(), 0u);
    EXPECT_EQ(first_args(calls_of("func_800E91E4").back(), 2), (std::vector<u32>{59, 4}));
    w.put_u32(game::overlay_b_setup_words::match_option, 0x8000);
    EXPECT_EQ(time(), 1u);
    EXPECT_EQ(w.u8_at(game::match_state::match_status) & 0x10, 0x10);
    EXPECT_TRUE(calls_of("func_80124668").empty());
    w.put_u8(game::match_state::match_status, 0);
    w.put_u32(game::overlay_b_setup_words::match_option, 0);
    // The clock is now past 5:00:00, and the decision is still asked on each call. 0x100 is not
    // zero as a word, but its low byte is, so the match goes on.
    neighbours().answers["func_80124668"] = {0x100};
    EXPECT_EQ(time(), 0u) << "the decision's low byte";
    neighbours().answers["func_80124668"] = {0x101};
    EXPECT_EQ(time(), 1u);
    EXPECT_EQ(first_of("func_80124668"), (std::vector<u32>{0x4000, 0x4000}));
    EXPECT_EQ(w.u8_at(game::match_state::match_status), 0u);
}

// Draws are made as a second completes, and a draw passes when it is no higher than the limit: 250
// passes and 251 fails with option 0x1000, 500 passes and 501 fails without it.
TEST_F(MatchCounts, FromMinuteTenTheLateDrawIsOneQuarterTestOnceOrAnEvenTestEverySecond) {
    put_clock(rules::match_clock, 9, 58, 0);
    pool.script({});
    for (int n = 0; n < 30; n++) {
        time();
    }
    EXPECT_EQ(pool.draws(), 0u) << "a second of minute 9 passes without a draw";
    EXPECT_EQ(calls_of("func_8011FFCC").size(), 1u);
    // Option 0x1000: one test of 250 on the first second of minute 10.
    w.put_u32(game::overlay_b_setup_words::match_option, 0x1000);
    pool.script({250, 0, 0});
    for (int n = 0; n < 90; n++) {
        time();
    }
    EXPECT_EQ(pool.draws(), 1u);
    // 0x100 records that the single test was made and 0x30 that it passed. The 90 frames complete
    // three seconds, yet the first bit keeps the other two scripted values from being drawn.
    EXPECT_EQ(w.u16_at(game::match_state::shared_event_bits), 0x130u);
    // With the bits cleared the test is made again, now as 10:00:00 turns to 10:00:01, so it hangs
    // on the 0x100 bit and not on the exact start of minute 10.
    w.put_u16(game::match_state::shared_event_bits, 0);
    put_clock(rules::match_clock, 10, 0, 0);
    pool.script({251});
    for (int n = 0; n < 30; n++) {
        time();
    }
    EXPECT_EQ(pool.draws(), 1u);
    EXPECT_EQ(w.u16_at(game::match_state::shared_event_bits), 0x100u) << "failed, but made";
    // Without it: a test of 500 every second.
    w.put_u32(game::overlay_b_setup_words::match_option, 0);
    w.put_u16(game::match_state::shared_event_bits, 0);
    pool.script({501, 900, 500});
    for (int n = 0; n < 60; n++) {
        time();
    }
    EXPECT_EQ(pool.draws(), 2u);
    // Two failed draws leave no trace, not even 0x100, so the next second draws again.
    EXPECT_EQ(w.u16_at(game::match_state::shared_event_bits), 0u);
    for (int n = 0; n < 30; n++) {
        time();
    }
    EXPECT_EQ(pool.draws(), 3u);
    EXPECT_EQ(w.u16_at(game::match_state::shared_event_bits), 0x30u);
}

TEST_F(MatchCounts, TheAreaCountsIntervalsLengthenAsTheCountRunsDown) {
    // Flag 0x0020 on an actor with role bit 0x08 is what lets the area count run.
    w.put_u16(a(1) + actor::state_flags, 0x0020);
    std::vector<u32> counted_at;
    u32 decided_at = 0;
    // The limit of 700 frames only keeps the loop finite if no decision comes; the expected one is
    // at 630.
    for (u32 f = 1; f <= 700 && decided_at == 0; f++) {
        const size_t before = calls_of("func_800E9E54").size();
        if (area() != 0) {
            decided_at = f;
        }
        if (calls_of("func_800E9E54").size() > before) {
            counted_at.push_back(f);
        }
    }
    // 7 left: every 2 s (60 frames) while 6 or more remain, 3 s for 3..5, 4 s below.
    EXPECT_EQ(counted_at, (std::vector<u32>{60, 120, 210, 300, 390, 510, 630}));
    EXPECT_EQ(first_of("func_800E9E54"), (std::vector<u32>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(decided_at, 630u);
    EXPECT_EQ(first_of("func_80124668"), (std::vector<u32>{0x10000}));
    EXPECT_EQ(w.u8_at(rules::count_remaining), 0u);
    neighbours().answers["func_80124668"] = {0};
    EXPECT_EQ(area(), 0u) << "at 0 the decision is asked again";
    EXPECT_EQ(calls_of("func_80124668").size(), 2u);
}

TEST_F(MatchCounts, TheAreaCountResetsWithoutAQualifyingActorAndPausesWhileAsked) {
    w.put_u16(a(3) + actor::state_flags, 0x0020);
    // 65 frames are one step, from 7 to 6, and five frames into the next interval, so the pause
    // has a partly run clock to preserve.
    for (int f = 0; f < 65; f++) {
        area();
    }
    EXPECT_EQ(w.u8_at(rules::count_remaining), 6u);
    neighbours().answers["func_800F7BD8"] = {1};
    const std::vector<s16> paused = clock(rules::count_clock);
    for (int f = 0; f < 100; f++) {
        EXPECT_EQ(area(), 0u);
    }
    EXPECT_EQ(clock(rules::count_clock), paused);
    EXPECT_EQ(w.u8_at(rules::count_remaining), 6u);
    // Down but not in the rules, or not in play: no actor qualifies.
    w.put_u8(a(3) + actor::actor_flags, 0);
    neighbours().calls.clear();
    EXPECT_EQ(area(), 0u);
    EXPECT_EQ(w.u8_at(rules::count_remaining), 7u);
    EXPECT_EQ(clock(rules::count_clock), (std::vector<s16>{0, 0, 0}));
    EXPECT_EQ(calls_of("func_800E9D8C").size(), 1u);
    EXPECT_TRUE(calls_of("func_800F7BD8").empty()) << "the reset comes before the pause test";
}

TEST_F(MatchCounts, NoAreaCountWithoutASettingWithTheRuleBitOrDuringAHold) {
    w.put_u16(a(0) + actor::state_flags, 0x0020);
    // At 0 the decision would be asked at once, so each 0 below means that the count was never
    // reached. The blocks are set one at a time, each lifted before the next, and the last call
    // shows that nothing else held it back.
    w.put_u8(rules::count_remaining, 0);
    w.put_u8(game::overlay_b_setup_words::match_style, 0);
    EXPECT_EQ(area(), 0u);
    w.put_u8(game::overlay_b_setup_words::match_style, 1);
    w.put_u32(game::overlay_b_setup_words::rule_flags, 0x04);
    EXPECT_EQ(area(), 0u);
    w.put_u32(game::overlay_b_setup_words::rule_flags, 0);
    w.put_u8(rules::hold_actor, 2);
    EXPECT_EQ(area(), 0u);
    EXPECT_TRUE(calls_of("func_80124668").empty());
    w.put_u8(rules::hold_actor, 0xFF);
    EXPECT_EQ(area(), 1u) << "count 0: the decision";
}

} // namespace
} // namespace match_counts_cases
