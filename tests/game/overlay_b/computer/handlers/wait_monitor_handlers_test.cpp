// The wait and monitor handlers run by the real control step frame by
// frame: C down while the target is in state 24, the watch with a drawn
// countdown and its decision, the stick push and wait for state 27 as
// handlers 41 and 42, and the wait of at most 150 calls.
#include "../../control_handler_scene.hpp"
#include "../../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace wait_monitor_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;

// Handlers 41 and 42 are installed with the same function, func_80112A64, so whatever differs
// between them must come from the handler number the control record holds.
constexpr u16 state_24_index = 92, watch_index = 93, push_index = 41, weak_index = 42, wait_index = 94;
constexpr double far_own = 55.0, far_plain = 65.0, near_answer = 45.0;
constexpr u32 saved_state = 0x80158964, match_options = 0x8008DC00;

class WaitMonitor : public ::testing::Test, public HandlerScene {
protected:
    WaitMonitor() {
        // The decision cases stand around these limits: a distance of 60 is past 55 but not past
        // 65, so the own rule alone can draw, while 70 is past both. 55.0 and 45.0 are used as
        // they are to show that a distance equal to its limit does not count.
        w.put_f64(0x80151050, far_own);
        w.put_f64(0x80151058, far_plain);
        w.put_f64(0x80151060, near_answer);
        install(state_24_index, func_801100C4);
        install(watch_index, func_8011075C);
        install(push_index, func_80112A64);
        install(weak_index, func_80112A64);
        install(wait_index, func_8011385C);
    }
    void own_state(s16 state) { w.put_u16(a + actor::state_id, static_cast<u16>(state)); }
    void target_state(s16 state) { w.put_u16(t + actor::state_id, static_cast<u16>(state)); }
    // Copies the target's present state into the control record as the state noted at the switch.
    // The handlers compare the two, and a mismatch ends them, so a test that wants a handler to
    // stay must call this after its last change of the target's state.
    void note_target_state() { w.put_u16(c + rec::switch_target_state, w.u16_at(t + actor::state_id)); }
};

TEST_F(WaitMonitor, CDownWhileTheTargetIsInState24) {
    enter(state_24_index);
    EXPECT_EQ(step(), frame(0, 1)) << "not in state 24: handler 0 at step 1";
    enter(state_24_index);
    target_state(24);
    EXPECT_EQ(step(), frame(state_24_index, 1, game::pad_c_down));
    own_situation(2);
    EXPECT_EQ(step(), frame(state_24_index, 1)) << "own situation 2 stays";
    own_situation(0);
    EXPECT_EQ(step(), frame(state_24_index, 2));
    EXPECT_EQ(step(), frame(state_24_index, 2)) << "state 24, not standing: nothing";
    // Step 2 leaves in two ways: own situation 1 goes to handler 2 while the target is still in
    // state 24, and a target out of state 24 goes to handler 0.
    own_situation(1);
    EXPECT_EQ(step(), frame(2, 0));
    enter(state_24_index, 2);
    target_state(7);
    EXPECT_EQ(step(), frame(0, 0));
    // Step 3 is not one the handler knows, so the record stays as it is, even with the target out
    // of state 24.
    enter(state_24_index, 3);
    EXPECT_EQ(step(), frame(state_24_index, 3));
}

TEST_F(WaitMonitor, TheWatchsCountdownIsEightToThirtyFive) {
    // The countdown is 8 plus the draw modulo 28: 27 gives 35, 28 wraps to 8, 55 leaves 27 and
    // gives 35 again, and 999 leaves 19 and gives 27.
    const struct { s16 r, countdown; } cases[] = {{27, 35}, {28, 8}, {0, 8}, {999, 8 + 999 % 28}, {55, 35}};
    for (const auto& k : cases) {
        enter(watch_index);
        target_state(7);
        EXPECT_EQ(step({k.r}), frame(watch_index, 1, 0, 0, 1)) << k.r;
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), k.countdown) << k.r;
        // The first step also saves the target's state at this fixed address, outside the control
        // record.
        EXPECT_EQ(w.u16_at(saved_state), 7u);
    }
}

TEST_F(WaitMonitor, TheWatchDecidesWhileTheTargetKeepsItsState) {
    struct Case {
        const char* name;
        u8 stance;
        s8 trait_26;
        s16 situation;
        u16 pair;
        float distance;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // The last number of a frame counts the draws taken. At 70 with the own stance the own chance
    // comes first and the plain one second, so two failures of 201 against 200 cost two draws.
    // With pair 0x0020 the draw of 0 would pass, so it is the flags that refuse handler 8, and the
    // draw is spent all the same.
    const Case cases[] = {
        {"own rule: handler 8", 1, 3, 12, 0x0010, 60.0f, {200}, frame(8, 0, 0, 0, 1)},
        {"no chance passing: 0 after two tests", 1, 3, 12, 0x0010, 70.0f, {201, 201}, frame(0, 0, 0, 0, 2)},
        {"plain rule: handler 8", 0, 3, 12, 0x1000, 70.0f, {200}, frame(8, 0, 0, 0, 1)},
        {"plain rule without the flags", 0, 3, 12, 0x0020, 70.0f, {0}, frame(0, 0, 0, 0, 1)},
        {"held target: no own test", 1, 3, 8, 0x0010, 70.0f, {201}, frame(0, 0, 0, 0, 1)},
        {"not far: no test at all", 1, 3, 12, 0x0010, 55.0f, {0}, frame(0, 0)},
    };
    for (const Case& k : cases) {
        enter(watch_index, 1);
        // 20 leaves room for the decision; a countdown of 1 would end the watch on this step
        // before any chance is drawn.
        w.put_u16(c + rec::countdown, 20);
        w.put_u8(a + actor::stance_flags, k.stance);
        w.put_u8(profile_at(0) + 0x26, static_cast<u8>(k.trait_26));
        target_situation(k.situation);
        posture(k.pair);
        place_target(0.0f, k.distance);
        note_target_state();
        EXPECT_EQ(step(k.draws), k.next) << k.name;
    }
}

TEST_F(WaitMonitor, TheWatchAnswersATargetThatLeftState27) {
    struct Case {
        const char* name;
        s16 saved;
        u16 entry_flags;
        float distance;
        s16 situation;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // Handler 39, 34 or 35 needs a saved state of 27, a distance below 45 and entry flag 0x0080
    // clear. Situation 6 then answers without a draw, while situation 10 draws once and takes 34
    // up to 500 and 35 above it.
    const Case cases[] = {
        {"from 27, situation 6, close: 39", 27, 0, 40.0f, 6, {}, frame(39, 0)},
        {"situation 10, 500 passes: 34", 27, 0, 40.0f, 10, {500}, frame(34, 0, 0, 0, 1)},
        {"situation 10, 500 fails: 35", 27, 0, 40.0f, 10, {501}, frame(35, 0, 0, 0, 1)},
        {"another situation", 27, 0, 40.0f, 12, {}, frame(0, 0)},
        {"at the limit", 27, 0, 45.0f, 6, {}, frame(0, 0)},
        {"answered already", 27, 0x0080, 40.0f, 6, {}, frame(0, 0)},
        {"from another state", 26, 0, 40.0f, 6, {}, frame(0, 0)},
    };
    for (const Case& k : cases) {
        enter(watch_index);
        target_state(k.saved);
        note_target_state();
        // Step 0 must run first, because it saves the target's state. The draw of 3 sets the
        // countdown to 11, so it cannot run out on the next step.
        step({3});
        w.put_u16(a + actor::action_entry_flags, k.entry_flags);
        target_situation(k.situation);
        place_target(0.0f, k.distance);
        EXPECT_EQ(step(k.draws), k.next) << k.name;
    }
}

TEST_F(WaitMonitor, TheWatchEndsOutOfState1OrUnderTheOptionRules) {
    enter(watch_index, 1);
    w.put_u16(c + rec::countdown, 20);
    // The countdown still has 20 to go, so it is the actor's own state 3 that ends the watch.
    own_state(3);
    EXPECT_EQ(step({0}), frame(0, 0));
    // The option rules with no option actor down: the match-mode test gives 0.
    enter(watch_index, 1);
    own_state(1);
    w.put_u16(c + rec::countdown, 20);
    w.put_u32(match_options, 0x200);
    note_target_state();
    // At 70 the decision cases spend at least one draw. The expected frame has none, so the option
    // bit ends the watch before a chance is tried.
    place_target(0.0f, 70.0f);
    posture(0x0010);
    EXPECT_EQ(step({0}), frame(0, 0));
    // The countdown running out.
    w.put_u32(match_options, 0);
    enter(watch_index, 1);
    w.put_u16(c + rec::countdown, 1);
    EXPECT_EQ(step({0}), frame(0, 0));
}

TEST_F(WaitMonitor, HandlerFortyOnePushesTheStickAndWaitsForState27) {
    enter(push_index);
    // A value other than 0, so that the 0 read after the push must have been written by the
    // handler.
    w.put_u16(c + rec::countdown, 9);
    // The push takes one draw: 2 pushes right.
    HandlerFrame pushed = frame(push_index, 1, 0, 0, 1);
    pushed.stick_x = 80;
    EXPECT_EQ(step({2}), pushed);
    EXPECT_EQ(calls_of("func_80119804").size(), 1u);
    EXPECT_EQ(w.u16_at(c + rec::countdown), 0u);
    note_target_state();
    own_state(27);
    // 80 frames go past the 60 after which handler 42 gives up, which shows that 41 does not share
    // that limit.
    for (int n = 0; n < 80; n++) {
        ASSERT_EQ(step(), frame(push_index, 1)) << "41 has no frame limit: " << n;
    }
    // The noted state no longer matches the target's, and that ends the wait although the actor
    // itself is still in state 27.
    target_state(7);
    EXPECT_EQ(step(), frame(0, 0));
    // Barred: weakened, or profile byte 2.
    for (const bool weak : {true, false}) {
        enter(push_index);
        w.put_u8(a + actor::meter_flags, weak ? 0x02 : 0x00);
        // Each pass sets one bar and clears the other, so either is enough alone to stop the push.
        w.put_u8(profile_at(0) + 0x27, weak ? 0 : 2);
        EXPECT_EQ(step(), frame(0, 0)) << weak;
        EXPECT_EQ(calls_of("func_80119804").size(), 0u);
    }
}

TEST_F(WaitMonitor, HandlerFortyTwoPushesUpWeakenedAndGivesUpAfterSixtyFramesBarOnePad) {
    for (const s16 pad : {0x0202, -1, 0, 1, 2, 3}) {
        // A new scene for each pad, so that the state 27 and the noted target state of one pass do
        // not reach the next.
        HandlerScene x;
        x.install(weak_index, func_80112A64);
        x.w.put_u16(x.a + actor::pad_index, static_cast<u16>(pad));
        x.w.put_u8(x.a + actor::meter_flags, 0x02);
        x.enter(weak_index);
        HandlerFrame first = frame(weak_index, 1);
        first.stick_y = 80;
        EXPECT_EQ(x.step(), first) << pad;
        EXPECT_EQ(calls_of("func_80119804").size(), 0u) << "no push as 42";
        // note_target_state() writes to the fixture's own scene, so the same copy is made by hand
        // for x.
        x.w.put_u16(x.c + rec::switch_target_state, x.w.u16_at(x.t + actor::state_id));
        x.w.put_u16(x.a + actor::state_id, 27);
        u32 calls = 0;
        // Counts the steps that stay in 42: after 60 of them the next one leaves. The bound of 200
        // ends the loop for pad 0x0202, which does not give up.
        while (calls < 200 && x.step().handler == weak_index) {
            calls++;
        }
        EXPECT_EQ(calls, pad == 0x0202 ? 200u : 60u) << pad;
    }
    // Not weakened: handler 0 at once.
    HandlerScene x;
    x.install(weak_index, func_80112A64);
    x.enter(weak_index);
    EXPECT_EQ(x.step(), frame(0, 0));
}

TEST_F(WaitMonitor, TheWaitSwitchesOnThe151stCallOfItsStep1) {
    enter(wait_index);
    EXPECT_EQ(step(), frame(wait_index, 1));
    // Without this the noted state could differ from the target's, and the wait would end on that
    // instead of on its count.
    note_target_state();
    for (int n = 1; n <= 150; n++) {
        ASSERT_EQ(step(), frame(wait_index, 1)) << n;
    }
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(WaitMonitor, TheWaitEndsOnTheTargetsSituationOrState) {
    // Each pass starts from a state in which the wait would go on and breaks one condition: the
    // target's situation, the actor's own, or the noted target state.
    for (const int k : {0, 1, 2}) {
        enter(wait_index, 1);
        w.put_u16(c + rec::countdown, 50);
        target_situation(6);
        own_situation(1);
        note_target_state();
        if (k == 0) {
            target_situation(9);
        } else if (k == 1) {
            own_situation(2);
        } else {
            w.put_u16(c + rec::switch_target_state, 77);
        }
        EXPECT_EQ(step(), frame(0, 0)) << k;
        // The end conditions are tested before the count is touched, so 50 is still there after
        // the switch.
        EXPECT_EQ(w.u16_at(c + rec::countdown), 50u) << k << ": the countdown stays";
    }
}

} // namespace
} // namespace wait_monitor_handlers_cases
