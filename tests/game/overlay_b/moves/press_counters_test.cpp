// The press counter and its thresholds, the release countdowns, and the hold
// trigger with its chance test.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/moves/press_counters.hpp"
#include "game/overlay_b/helpers/random_pool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace press_counters_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace press = game::press_counters;
namespace pool = game::random_pool;

// One of the four bits that count as a press; the others are 0x0020, 0x4000 and 0x8000.
constexpr u16 press_bit = 0x0010;

// The subject is actor 2, so its entry in each table of 16-bit halves lies 4 bytes in. The offsets
// of 4 in these tests come from that.
class Presses : public ::testing::Test {
protected:
    Presses() { a = w.put_actor(2, 0.0f, 0.0f); }
    // The mode is widened with its sign, so -1 reaches the routine as 0xFFFFFFFF. Mode 0 resets, 1
    // counts with a pause, 2 tallies and 3 reads the tally.
    u32 counter(u32 input, s16 mode) {
        return w.call(func_8013EE44, {a, input, static_cast<u32>(static_cast<s32>(mode))});
    }
    // A frame of mode 1 with or without a press.
    u32 frame(bool pressed) { return counter(pressed ? press_bit : 0x0F00, 1); }
    void settings(s16 selector, s16 level) {
        // Each actor's entry is 6 bytes, and 6 * 2 reaches actor 2. The selector is its second
        // half and the level its third.
        w.put_u16(game::match_rules::actor_clocks + 6 * 2 + 2, static_cast<u16>(selector));
        w.put_u16(game::match_rules::actor_clocks + 6 * 2 + 4, static_cast<u16>(level));
    }
    s16 release() const { return static_cast<s16>(w.u16_at(a + actor::recovery_count)); }
    // Every slot of the pool holds the same value, whichever the draw takes.
    void pool_all(u16 value) {
        for (u32 k = 0; k < pool::slot_count; k++) {
            w.put_u16(pool::slot(k), value);
        }
    }

    OverlayBWorld w;
    u32 a = 0;
};

// 2 means counted, 1 means the threshold was reached and 0 means nothing was counted. With
// threshold 4 the counted presses fall on frames 0, 3, 7 and 10. The press on frame 11 gives 0, so
// the completing press starts the two-frame pause as well.
TEST_F(Presses, APressCountsAndTheNextTwoFramesDoNot) {
    w.put_u16(a + actor::state_id, 9); // threshold 4
    counter(0, 0);
    const struct {
        bool pressed;
        u32 result;
    } frames[] = {{true, 2},  {true, 0}, {true, 0},  {true, 2},  {false, 0}, {false, 0},
                  {false, 0}, {true, 2}, {false, 0}, {false, 0}, {true, 1},  {true, 0}};
    int k = 0;
    for (const auto& f : frames) {
        EXPECT_EQ(frame(f.pressed), f.result) << "frame " << k++;
    }
    EXPECT_EQ(w.u16_at(press::press_counts + 4), 0) << "reached: the count starts again";
    for (const u16 other : {u16{0x8000}, u16{0x4000}, u16{0x0020}}) {
        // The reset also ends the pause; otherwise the press right after it would give 0.
        counter(0, 0);
        EXPECT_EQ(counter(other, 1), 2u) << std::hex << other;
    }
    counter(0, 0);
    // 0x3FCF is every bit except the four press bits.
    EXPECT_EQ(counter(0x3FCF, 1), 0u) << "no press bit";
}

// State 74 needs 8 presses and state 9 needs 4. In 72 and 78 the selector decides: 0 asks for 2, 1
// and 2 for a single press, and the out-of-range 5 and -1 for 4. With selector 2 the completing
// press returns 3 or 4 in place of 1.
TEST_F(Presses, EachStateNeedsItsNumberOfPresses) {
    const struct {
        s16 state, selector, level;
        int presses; // until the result below
        u32 result;
    } cases[] = {
        {74, 0, 0, 8, 1},  {9, 0, 0, 4, 1},   {72, 1, 0, 1, 1}, {78, 0, 0, 2, 1},
        {72, 2, 15, 1, 3}, {78, 2, 16, 1, 4}, {72, 5, 0, 4, 1}, {78, -1, 0, 4, 1},
    };
    for (const auto& c : cases) {
        w.put_u16(a + actor::state_id, static_cast<u16>(c.state));
        settings(c.selector, c.level);
        counter(0, 0);
        const std::string what = "state " + std::to_string(c.state) + " selector " + std::to_string(c.selector);
        for (int p = 1; p < c.presses; p++) {
            EXPECT_EQ(frame(true), 2u) << what << " press " << p;
            // Two idle frames use up the pause, so that the next press is counted.
            frame(false);
            frame(false);
        }
        EXPECT_EQ(frame(true), c.result) << what;
        frame(false);
        frame(false);
        // Completion clears the count, so a further press gives 2 again, unless one press is
        // enough, in which case it completes once more.
        EXPECT_EQ(frame(true), c.presses == 1 ? c.result : 2u) << what << ": it counts again";
    }
}

// Mode 2 has no pause: the third call comes two calls after the first press and still counts. Mode
// 3 then gives 2 for the two presses without changing them.
TEST_F(Presses, TheTallyAndOtherModes) {
    counter(0, 0);
    EXPECT_EQ(counter(press_bit, 2), 2u);
    EXPECT_EQ(counter(0x0040, 2), 0u);
    EXPECT_EQ(counter(0x8000, 2), 2u);
    EXPECT_EQ(counter(0, 3), 2u);
    for (const s16 mode : {s16{4}, s16{-1}, s16{100}}) {
        EXPECT_EQ(counter(press_bit, mode), 0u) << mode;
    }
    EXPECT_EQ(counter(0, 3), 2u) << "other modes change nothing";
    counter(0, 0);
    EXPECT_EQ(counter(0, 3), 0u);
}

TEST_F(Presses, TheCountdownsLowerTheReleaseCounter) {
    w.put_u16(a + actor::state_id, 72);
    // With selector 1 each counted press completes, but the pause still applies. The count goes
    // from 3 to 1 on the first press, and only to 0 on the next because that press is ignored.
    settings(1, 0); // every counted press completes
    counter(0, 0);
    w.put_u16(a + actor::recovery_count, 3);
    EXPECT_EQ(w.call(func_8013F06C, {a, press_bit}), 0u);
    EXPECT_EQ(release(), 1) << "two on a completed press";
    EXPECT_EQ(w.call(func_8013F06C, {a, press_bit}), 0u);
    EXPECT_EQ(release(), 0) << "one in the frames after it";
    // The release is reported when the counter goes below 0, not when it reaches 0.
    EXPECT_EQ(w.call(func_8013F06C, {a, 0}), 1u);
    EXPECT_EQ(release(), -1);

    // The clamp sets a counter past the limit to 0 and reports nothing.
    for (const bool clamp : {false, true}) {
        w.put_u16(a + actor::recovery_count, 0);
        // Only the low byte of the clamp argument is read, so 0x101 clamps and 0x100 does not.
        EXPECT_EQ(w.call(func_8013F0CC, {a, 0, clamp ? 0x101u : 0x100u}), clamp ? 0u : 1u) << clamp;
        EXPECT_EQ(release(), clamp ? 0 : -1) << clamp;
        w.put_u16(a + actor::recovery_count, 2);
        EXPECT_EQ(w.call(func_8013F0CC, {a, 0, clamp ? 1u : 0u}), 0u) << clamp;
        EXPECT_EQ(release(), 1) << clamp;
    }
}

// Each call takes one off and a drawn value up to 750 gives it back, so 1 stays 1 with 750 and
// falls to 0 with 751. Unlike the plain countdown, this one already reports at 0. With the clamp
// on, neither row reports.
TEST_F(Presses, TheChancedCountdownGivesOneBackOnAPassAndStopsAtZero) {
    counter(0, 0);
    const struct {
        s16 before;
        u16 drawn;
        u8 clamp;
        u32 result;
        s16 after;
    } cases[] = {{1, 750, 0, 0, 1},  {1, 751, 0, 1, 0}, {2, 751, 0, 0, 1}, {0, 0, 0, 1, 0},
                 {0, 999, 0, 1, -1}, {0, 999, 1, 0, 0}, {1, 999, 1, 0, 0}};
    for (const auto& c : cases) {
        w.put_u16(a + actor::recovery_count, static_cast<u16>(c.before));
        pool_all(c.drawn);
        EXPECT_EQ(w.call(func_8013F15C, {a, 0, c.clamp}), c.result) << c.before << " " << c.drawn;
        EXPECT_EQ(release(), c.after) << c.before << " " << c.drawn;
    }
}

// The hold trigger keeps flags and a frame count per actor. Code 1 arms and counts a frame, code 0
// disarms, and codes 2 to 4 ask whether the hold fires for one button each.
class Holds : public Presses {
protected:
    u32 hold(u16 held, u16 pressed, s16 code) {
        return w.call(func_8013F314, {a, held, pressed, static_cast<u32>(static_cast<s32>(code))});
    }
    u16 flags() const { return w.u16_at(press::hold_step_flags + 4); }
    s16 frames() const { return static_cast<s16>(w.u16_at(press::hold_frames + 4)); }
};

TEST_F(Holds, TheStartingButtonAndTheStateAreRecorded) {
    const struct {
        u16 pressed;
        s16 state, sub_step;
        u16 flags;
    } cases[] = {
        {0x0030, 9, 0, 0x0008 | 0x0001},           {0x0020, 54, 0, 0x0010 | 0x0001 | 0x0100},
        {0x8000, 56, 0, 0x0004 | 0x0001 | 0x0080}, {0x8020, 53, 1, 0x0010 | 0x0001 | 0x0020},
        {0x8000, 53, 2, 0x0004 | 0x0001 | 0x0040}, {0x8010, 53, 0, 0x0008 | 0x0001 | 0x0040},
    };
    for (const auto& c : cases) {
        w.put_u16(a + actor::state_id, static_cast<u16>(c.state));
        w.put_u16(a + actor::sub_step, static_cast<u16>(c.sub_step));
        w.put_u16(press::hold_frames + 4, 9);
        EXPECT_EQ(hold(c.pressed, c.pressed, 1), 0u);
        EXPECT_EQ(flags(), c.flags) << std::hex << c.pressed << " " << std::dec << c.state;
        EXPECT_EQ(frames(), 1) << "restarted and counted this frame";
    }
    // Released: the flags start again, armed.
    hold(0x0040, 0, 1);
    EXPECT_EQ(flags(), 0x0001 | 0x0040);
    hold(0, 0, 0);
    EXPECT_EQ(flags(), 0x0040) << "code 0 disarms";
}

TEST_F(Holds, AShortHoldOfTheStartingButtonFiresTheChance) {
    w.put_u16(a + actor::state_id, 54);
    neighbours().answers["func_80120BA0"] = {1};
    hold(0x0010, 0x0010, 1);
    EXPECT_EQ(hold(0x0010, 0, 2), 1u) << "held one frame, code 2 for 0x0010";
    ASSERT_EQ(calls_of("func_80120BA0").size(), 1u);
    const std::vector<u32> args = calls_of("func_80120BA0")[0].args;
    EXPECT_EQ(std::vector<u32>(args.begin(), args.begin() + 3), (std::vector<u32>{a, 0, 17}))
        << "class 17 for state 54";
    EXPECT_EQ(hold(0x0010, 0, 3), 0u) << "code 3 asks for 0x0020";
    EXPECT_EQ(hold(0x0010, 0, 4), 0u);
    hold(0x0010, 0, 1);
    // The count is 2 although three questions came in between: only code 1 advances it. Holds of
    // one and two frames can fire, and three is too long.
    EXPECT_EQ(frames(), 2);
    EXPECT_EQ(hold(0x0010, 0, 2), 1u);
    hold(0x0010, 0, 1);
    EXPECT_EQ(frames(), 3);
    EXPECT_EQ(hold(0x0010, 0, 2), 0u) << "a hold of three frames never fires";
    EXPECT_EQ(calls_of("func_80120BA0").size(), 2u);
    // The chance decides; the blocked actor and the disarmed hold never draw.
    hold(0x8000, 0x8000, 1);
    // 0x100 has a low byte of 0 and so counts as a failed chance, but the draw is still made. That
    // makes it the third and last recorded call.
    neighbours().answers["func_80120BA0"] = {0x100};
    EXPECT_EQ(hold(0x8000, 0, 4), 0u) << "only the low byte counts";
    neighbours().answers["func_80120BA0"] = {1};
    w.put_u8(a + actor::actor_flags, 0x01);
    EXPECT_EQ(hold(0x8000, 0, 4), 0u);
    w.put_u8(a + actor::actor_flags, 0);
    hold(0, 0, 0);
    EXPECT_EQ(hold(0x8000, 0, 4), 0u);
    EXPECT_EQ(calls_of("func_80120BA0").size(), 3u);
}

TEST_F(Holds, TheLastStateBitGivesTheClassAndNoneDrawsNothing) {
    neighbours().answers["func_80120BA0"] = {1};
    const struct {
        u16 state_bits;
        u32 test_class;
    } cases[] = {{0x0020, 14}, {0x0040, 15}, {0x0080, 16}, {0x0100, 17}, {0x0060, 15}, {0x01E0, 17}, {0x00A0, 16}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_u16(press::hold_frames + 4, 0);
        w.put_u16(press::hold_step_flags + 4, static_cast<u16>(0x0001 | 0x0008 | c.state_bits));
        EXPECT_EQ(hold(0, 0, 2), 1u) << std::hex << c.state_bits;
        ASSERT_EQ(calls_of("func_80120BA0").size(), 1u);
        EXPECT_EQ(calls_of("func_80120BA0")[0].args[2], c.test_class) << std::hex << c.state_bits;
    }
    neighbours().calls.clear();
    w.put_u16(press::hold_step_flags + 4, 0x0001 | 0x0008);
    // Without a state bit there is no class to test, so the answer is 0 before any chance is
    // drawn.
    EXPECT_EQ(hold(0, 0, 2), 0u) << "armed without a state bit";
    EXPECT_TRUE(calls_of("func_80120BA0").empty());
    for (const s16 code : {s16{5}, s16{-1}}) {
        w.put_u16(press::hold_step_flags + 4, 0x0001 | 0x0008 | 0x0020);
        EXPECT_EQ(hold(0, 0, code), 0u) << code;
        // Unknown codes leave the flags alone even with no button held, whereas code 1 would
        // rebuild them.
        EXPECT_EQ(flags(), 0x0001 | 0x0008 | 0x0020) << code;
    }
    EXPECT_TRUE(calls_of("func_80120BA0").empty());
}

} // namespace
} // namespace press_counters_cases
