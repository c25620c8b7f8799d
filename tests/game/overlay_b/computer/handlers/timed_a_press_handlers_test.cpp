// The timed A-press handlers run by the real control step frame by frame:
// the one that tells handlers 10, 11 and 12 apart, waits for facing actors
// and a short distance and holds A a few frames; and the one that first asks
// whether the target's pose suits handler 13, then presses A, A and B, or R
// at the end of the count.
#include "../../control_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace timed_a_press_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// The two limits lie ten apart so that a distance between them, such as 40, shows which one a
// handler reads. The constructor writes them to the addresses the handlers read, long first and
// short eight bytes on.
constexpr double long_near = 45.0, short_near = 35.0;
constexpr u16 pose_index = 36;
// The moves the pose test looks up, by k; none is a move of the world's lists.
constexpr s16 test_moves[8] = {20, 21, 22, 23, 24, 25, 26, 27};

class TimedAPress : public ::testing::Test, public HandlerScene {
protected:
    TimedAPress() {
        w.put_f64(0x80150F60, long_near);
        w.put_f64(0x80150F68, short_near);
        for (u32 k = 0; k < 8; k++) {
            w.put_u16(0x8014DC1C + 2 * k, static_cast<u16>(test_moves[k]));
        }
        // One function serves all four indexes and tells them apart by the index it runs under. 30
        // is there as an index it has no branch for.
        for (const u16 n : {10, 11, 12, 30}) {
            install(n, func_8010D118);
        }
        install(pose_index, func_8010D8C8);
        // Situation 5 is the one in which the waits go on, so every test starts in it and changes
        // it only to see the waits end.
        target_situation(5);
    }
    // The actors' facings `gap` apart.
    void facings_apart(s32 gap) {
        w.put_u32(a + actor::facing, 100);
        w.put_u32(t + actor::facing, static_cast<u32>(100 + gap));
    }
    void own_state(s16 state) { w.put_u16(a + actor::state_id, static_cast<u16>(state)); }
    // The target angle the control step gives the scene's target.
    s32 seen_angle() {
        install(120, nullptr);
        enter(120);
        step();
        return static_cast<s32>(w.u32_at(c + rec::target_angle));
    }
};

// The limit is strict: a gap of 1793 either way leaves step 0, and 1792 does not. Handler 11 goes
// on to step 1, handlers 10 and 12 to step 2, and index 30 stays at 0 even at 2048. The angle is
// worked out once per call in the waiting cases too.
TEST_F(TimedAPress, FacingTheTargetEachHandlerIndexGoesOnToItsDistanceStep) {
    const struct {
        u16 index;
        s32 gap;
        s16 next;
    } cases[] = {
        {11, 1793, 1}, {11, -1793, 1}, {11, 1792, 0}, {10, 1793, 2}, {12, 2048, 2},
        {12, 1792, 0}, {10, -2000, 2}, {30, 2048, 0}, {30, 1793, 0},
    };
    for (const auto& k : cases) {
        enter(k.index);
        facings_apart(k.gap);
        EXPECT_EQ(step(), frame(k.index, k.next)) << k.index << " " << k.gap;
        EXPECT_EQ(angle_calls(), 1u);
    }
}

TEST_F(TimedAPress, UnderAnotherIndexTheFirstStepNeverAdvances) {
    enter(30);
    facings_apart(2048);
    // Five calls rather than one show that the handler really stays put and is not merely a few
    // frames late.
    for (int n = 0; n < 5; n++) {
        EXPECT_EQ(step(), frame(30, 0));
    }
}

// Situation 6 sends steps 0, 1 and 2 alike back to handler 0, step 0. The gap of 2048 would let
// step 0 advance, so leaving instead shows that the situation is tested first, and the zero angle
// calls confirm it.
TEST_F(TimedAPress, AnotherSituationEndsTheWaits) {
    for (const s16 k : {0, 1, 2}) {
        enter(11, k);
        place_target(0.0f, 80.0f);
        target_situation(6);
        facings_apart(2048);
        EXPECT_EQ(step(), frame(0, 0)) << k;
        EXPECT_EQ(angle_calls(), 0u) << "no angle work on the way out";
    }
    // While the situation lasts, a far target keeps the distance steps waiting.
    target_situation(5);
    for (const s16 k : {1, 2}) {
        enter(10, k);
        // 80 is beyond both limits, 45 and 35, so neither step can move on whichever limit it
        // reads.
        place_target(0.0f, 80.0f);
        EXPECT_EQ(step(), frame(10, k)) << k;
    }
}

// At 44, under the long limit of 45, the step only sets the countdown to 15 and presses nothing.
// Each later call counts down first and then holds A while the result is above 0: 15 becomes 14 on
// the first press and 1 on the fourteenth. The next call reaches 0 without a press, and the one
// after goes on to -1.
TEST_F(TimedAPress, HandlerElevenHoldsAFourteenFramesOnceClose) {
    enter(11, 1);
    place_target(0.0f, 44.0f);
    EXPECT_EQ(step(), frame(11, 3));
    EXPECT_EQ(w.u16_at(c + rec::countdown), 15u);
    for (int n = 0; n < 14; n++) {
        EXPECT_EQ(step(), frame(11, 3, game::pad_a)) << n;
    }
    EXPECT_EQ(step(), frame(11, 3)) << "the countdown reached 0";
    EXPECT_EQ(step(), frame(11, 3));
    EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), -1);
}

// The countdown starts at 3. The first call takes it to 2 and holds A; the second takes it to 1,
// still holds A, and moves to step 4 because the own state is now 83. Step 4 takes it to 0 with no
// press, then gives up once the state is no longer 83.
TEST_F(TimedAPress, HandlerTenHoldsATwoFramesAndWaitsForStateEightyThree) {
    enter(10, 2);
    place_target(0.0f, 34.0f);
    EXPECT_EQ(step(), frame(10, 3));
    EXPECT_EQ(w.u16_at(c + rec::countdown), 3u);
    EXPECT_EQ(step(), frame(10, 3, game::pad_a));
    own_state(83);
    EXPECT_EQ(step(), frame(10, 4, game::pad_a)) << "pressed, then on once in state 83";
    EXPECT_EQ(step(), frame(10, 4)) << "step 4: the countdown is spent";
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(TimedAPress, TheDistanceLimitsAreStrictAndTheirOwn) {
    // At the limit: no press; handler 11 reads the long limit, 10 the short.
    enter(11, 1);
    place_target(0.0f, 45.0f);
    EXPECT_EQ(step(), frame(11, 1));
    enter(10, 2);
    // 40 is under 45 but not under 35, so handler 10 would leave step 2 here if it read the long
    // limit.
    place_target(0.0f, 40.0f);
    EXPECT_EQ(step(), frame(10, 2)) << "within the long limit only";
    place_target(0.0f, 35.0f);
    EXPECT_EQ(step(), frame(10, 2));
}

// A set bit in the actor's meter flags changes the input of step 3: the stick goes to 80 upward
// and A stays released. With the flags at 0 handler 12 holds A as handler 10 does.
TEST_F(TimedAPress, HandlerTwelveWeakenedPushesTheStickUpInstead) {
    for (const u8 condition : {u8{0x04}, u8{0x00}}) {
        enter(12, 2);
        w.put_u8(a + actor::meter_flags, condition);
        place_target(0.0f, 30.0f);
        // This call only passes the distance step and sets the countdown; the input to check comes
        // with the next one.
        step();
        const HandlerFrame f = step();
        EXPECT_EQ(f.held, condition != 0 ? 0u : game::pad_a) << int{condition};
        EXPECT_EQ(f.stick_y, condition != 0 ? 80 : 0) << int{condition};
        EXPECT_EQ(f.stick_x, 0);
    }
}

// The countdown has no floor: from 0 it runs to -1, -2 and -3, and A stays released throughout. It
// has to be read back as signed, since the record holds it as 16 raw bits.
TEST_F(TimedAPress, StepThreeWithASpentCountdownOnlyCountsOn) {
    enter(10, 3);
    w.put_u16(c + rec::countdown, 0);
    for (s16 n = 1; n <= 3; n++) {
        EXPECT_EQ(step(), frame(10, 3));
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), -n);
    }
    // Step 4 in state 83 holds A while the countdown is above 0.
    enter(10, 4);
    own_state(83);
    // From 3 the calls leave 2, 1 and 0, so A is held twice and released on the third.
    w.put_u16(c + rec::countdown, 3);
    EXPECT_EQ(step(), frame(10, 4, game::pad_a));
    EXPECT_EQ(step(), frame(10, 4, game::pad_a));
    EXPECT_EQ(step(), frame(10, 4));
    enter(10, 5);
    EXPECT_EQ(step(), frame(10, 5)) << "a step outside 0..4";
}

// The expected k is a sum: 4 for flag 0x0400, 1 for motion bit 0x0001, and 2 when exactly one of
// "d is 1024 or more" and "reversed" holds. Reversed at 1023 gives 2 + 1 = 3, and at 1024 only 1.
// The sign of the gap does not matter. Between them the cases cover each k from 0 to 7.
TEST_F(TimedAPress, ThePoseTestPicksItsMoveByFlagsAndFacing) {
    struct Case {
        const char* name;
        u16 target_flags;
        u16 target_motion;
        s32 gap;
        u32 k;
    };
    const Case cases[] = {
        {"reversed, d = 1023", 0x0200, 0x0001, 1023, 3},
        {"reversed, d = 1023, second pose", 0x0600, 0x0001, 1023, 7},
        {"reversed, d = 1024", 0x0200, 0x0001, 1024, 1},
        {"reversed, d = 1024, second pose", 0x0600, 0x0001, -1024, 5},
        {"not reversed, d = 1023", 0x0200, 0x0000, -1023, 0},
        {"not reversed, d = 1024", 0x0200, 0x0000, 1024, 2},
        {"not reversed, second pose, d = 2000", 0x0600, 0x0000, 2000, 6},
        {"second pose, d = 0", 0x0600, 0x0000, 0, 4},
    };
    for (const Case& c0 : cases) {
        // Each case runs once per test move with only that move flagged. Handler 13 must follow
        // for k alone, which shows that the right move is read and that no other one counts.
        for (u32 flagged = 0; flagged < 8; flagged++) {
            // A fresh scene per run keeps an earlier run's flag byte from answering for this one.
            // It gets nothing from the fixture's constructor, so limit, moves and handler are set
            // again.
            HandlerScene x;
            x.w.put_f64(0x80150F60, long_near);
            for (u32 k = 0; k < 8; k++) {
                x.w.put_u16(0x8014DC1C + 2 * k, static_cast<u16>(test_moves[k]));
            }
            x.install(pose_index, func_8010D8C8);
            // An empty handler lets the control step fill in the target angle without acting on
            // it. The facing is then set to that angle less the gap, so the difference comes out
            // as the gap wanted.
            x.install(120, nullptr);
            x.enter(120);
            x.step();
            const s32 seen = static_cast<s32>(x.w.u32_at(x.c + rec::target_angle));
            x.w.put_u32(x.t + actor::facing, static_cast<u32>(seen - c0.gap));
            x.w.put_u16(x.t + actor::state_flags, c0.target_flags);
            x.w.put_u16(x.t + actor::motion_flags, c0.target_motion);
            x.w.put_u8(cc::move_flag_byte(0, static_cast<u32>(test_moves[flagged])), 0x02);
            x.enter(pose_index);
            const HandlerFrame f = x.step();
            EXPECT_EQ(f.handler, flagged == c0.k ? 13u : pose_index) << c0.name << " flagged " << flagged;
        }
    }
}

// With no move flagged, a kind whose base is 2507 still leads to handler 13, while 2506 does not.
// Target flag 0x0200 is needed as well: without it 2507 is refused. All eight moves share one
// kind, so the result does not hang on which k is picked.
TEST_F(TimedAPress, ThePoseTestAlsoAnswersToTheMovesKind) {
    struct Case {
        u16 target_flags;
        s16 base;
        u16 handler;
    };
    const Case cases[] = {{0x0200, 2507, 13}, {0x0200, 2506, pose_index}, {0x0000, 2507, pose_index}};
    for (const Case& k : cases) {
        HandlerScene x;
        for (u32 j = 0; j < 8; j++) {
            x.w.put_u16(0x8014DC1C + 2 * j, static_cast<u16>(test_moves[j]));
        }
        x.install(pose_index, func_8010D8C8);
        // Every test move of actor 0 is of kind 9; kind 9's base is given.
        for (const s16 m : test_moves) {
            x.w.put_u16(cc::action_kind(0, static_cast<u32>(m)), 9);
        }
        // The bases are two-byte entries, so kind 9 lies 18 bytes into the table.
        x.w.put_u16(cc::animation_bases + 2 * 9, static_cast<u16>(k.base));
        x.w.put_u16(x.t + actor::state_flags, k.target_flags);
        x.enter(pose_index);
        EXPECT_EQ(x.step().handler, k.handler) << k.base << " " << k.target_flags;
    }
}

// 0xC000 is A and B together. It takes both a target meter below 10 and the actor's flag 0x04;
// with 10, or with the flag clear, A alone is held. The target's meter is also copied into the
// record's estimate on each of these calls.
TEST_F(TimedAPress, StandingThePoseHandlerPressesAOrAAndB) {
    const struct {
        s16 target_meter;
        u8 condition;
        u16 held;
    } cases[] = {{9, 0x04, 0xC000}, {10, 0x04, game::pad_a}, {9, 0x00, game::pad_a}, {0, 0x04, 0xC000}};
    for (const auto& k : cases) {
        enter(pose_index, 1);
        w.put_u16(t + actor::meter, static_cast<u16>(k.target_meter));
        w.put_u8(a + actor::meter_flags, k.condition);
        EXPECT_EQ(step(), frame(pose_index, 1, k.held)) << k.target_meter << " " << int{k.condition};
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::target_meter_estimate)), k.target_meter);
    }
    // States 73 and 75 lead on to step 2 with no button; state 2 ends the handler.
    for (const s16 state : {73, 75}) {
        enter(pose_index, 1);
        own_state(state);
        EXPECT_EQ(step(), frame(pose_index, 2)) << state;
    }
    enter(pose_index, 1);
    own_state(2);
    EXPECT_EQ(step(), frame(0, 0));
}

// R needs the own flag 0x0020, a count setting other than 0, settings bit 0x100 clear, and the
// count low enough: 2 brings R, 3 does not. 0xFEFF sets the other low sixteen bits and changes
// nothing. A remaining count of -1 is stored as 0xFF and must be taken as signed, or it would look
// like 255 to go.
TEST_F(TimedAPress, InTheCountStatesRIsPressedNearTheCountsEnd) {
    constexpr u32 settings = 0x8009EE18, count_setting = 0x8009E98C, count_remaining = 0x8016ECC0;
    struct Case {
        const char* name;
        s16 state;
        u16 own_flags;
        u32 settings;
        s8 setting, remaining;
        // R is expected in the frame's fourth value, with the held buttons in the third staying 0.
        HandlerFrame next;
    };
    const Case cases[] = {
        {"two to go", 73, 0x0020, 0, 3, 2, frame(pose_index, 2, 0, game::pad_r)},
        {"none to go, state 75", 75, 0x0020, 0, 3, -1, frame(pose_index, 2, 0, game::pad_r)},
        {"three to go", 73, 0x0020, 0, 3, 3, frame(pose_index, 2)},
        {"no count setting", 73, 0x0020, 0, 0, 1, frame(pose_index, 2)},
        {"counts off", 73, 0x0020, 0x100, 3, 1, frame(pose_index, 2)},
        {"other settings", 73, 0x0020, 0xFEFF, 3, 1, frame(pose_index, 2, 0, game::pad_r)},
        {"without the own flag", 73, 0x0000, 0, 3, 1, frame(pose_index, 2)},
        {"another state", 1, 0x0020, 0, 3, 1, frame(0, 0)},
    };
    for (const Case& k : cases) {
        enter(pose_index, 2);
        own_state(k.state);
        w.put_u16(a + actor::state_flags, k.own_flags);
        w.put_u32(settings, k.settings);
        w.put_u8(count_setting, static_cast<u8>(k.setting));
        w.put_u8(count_remaining, static_cast<u8>(k.remaining));
        EXPECT_EQ(step(), k.next) << k.name;
    }
}

} // namespace
} // namespace timed_a_press_handlers_cases
