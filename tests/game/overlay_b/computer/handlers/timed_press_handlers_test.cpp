// The timed press handlers run by the real control step frame by frame: L, A
// or R pressed when the calls before the target's marked animation frame
// have run out, R held while the target's animation has frames to go, and C
// left; each then watches that the actor's own state follows.
#include "../../control_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace timed_press_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;

// The tests also see handlers 1 and 38, which the A and R handlers switch to; the fixture installs
// nothing of its own for those two.
constexpr u16 l_index = 50, a_index = 51, r_index = 52, held_r_index = 53, c_index = 54;

class TimedPress : public ::testing::Test, public HandlerScene {
protected:
    TimedPress() {
        install(l_index, func_80111F94);
        install(a_index, func_801120FC);
        install(r_index, func_801126FC);
        install(held_r_index, func_8011260C);
        install(c_index, func_80112FAC);
        // A skill of 600 is the bar for the random draws the tests pass to the step: 0 and 600
        // pass, 601 fails.
        set_skill(600);
    }
    // The mark is an unsigned byte, so 200 means 200, while the elapsed frames are signed and may
    // lie below 0. The length matters to the held R test, which gives its own.
    void target_animation(u8 mark, s16 elapsed, u8 length = 40) {
        w.put_u8(t + actor::anim_frame_mark_a, mark);
        w.put_u16(t + actor::animation_frame, static_cast<u16>(elapsed));
        w.put_u8(t + actor::base_frames, length);
    }
    void own_state(s16 state) { w.put_u16(a + actor::state_id, static_cast<u16>(state)); }
    void target_state(s16 state) { w.put_u16(t + actor::state_id, static_cast<u16>(state)); }
    // Calls of step 1 up to and including the press, at most `limit`.
    u32 calls_to_press(u16 n, u32 limit) {
        // The count starts after step 0, which the caller runs itself. Calls before the press must
        // stay at step 1 with nothing held; a result of 0 means no press came within the limit.
        for (u32 k = 1; k <= limit; k++) {
            const HandlerFrame f = step();
            if (f.held != 0) {
                return k;
            }
            EXPECT_EQ(f, frame(n, 1)) << "call " << k;
        }
        return 0;
    }
};

// The wait is mark - elapsed - 1, not below 0: 10 - 4 - 1 = 5, 200 - 0 - 1 = 199, and 0 + 5 - 1 =
// 4 for an elapsed count of -5. Mark 10 with 30 elapsed would give -21 and is held at 0. The draw
// of 600 equals the skill and still passes, and the frame's last value counts that one draw.
TEST_F(TimedPress, TheWaitIsTheFramesBeforeTheMarkLessOne) {
    const struct {
        u8 mark;
        s16 elapsed;
        s16 wait;
    } cases[] = {{10, 4, 5}, {10, 8, 1}, {10, 9, 0}, {10, 10, 0}, {10, 30, 0}, {200, 0, 199}, {0, -5, 4}};
    for (const auto& k : cases) {
        enter(l_index);
        target_state(83);
        target_animation(k.mark, k.elapsed);
        EXPECT_EQ(step({600}), frame(l_index, 1, 0, 0, 1)) << int{k.mark} << " " << k.elapsed;
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), k.wait) << int{k.mark} << " " << k.elapsed;
    }
}

// The wait of 5 is counted down on each call of step 1, and L goes down on the call that reaches
// 0, which also moves to step 2. There the handler stays for as long as the own state is 118.
TEST_F(TimedPress, MarkTenElapsedFourPressesLOnTheFifthCallThenWatchesState118) {
    enter(l_index);
    target_state(83);
    target_animation(10, 4);
    step({0});
    EXPECT_EQ(calls_to_press(l_index, 10), 5u);
    EXPECT_EQ(w.u16_at(c + rec::buttons_held), game::pad_l);
    EXPECT_EQ(w.u16_at(c + rec::handler_step), 2u);
    own_state(118);
    EXPECT_EQ(step(), frame(l_index, 2));
    EXPECT_EQ(step(), frame(l_index, 2));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

// Mark 30 with 2 elapsed would give a wait of 27, so a countdown of 0 shows the wait was skipped.
// The first two cases offer a draw that would pass, yet none is taken: the state and a skill of 0
// are settled before drawing. The failed test does spend its draw.
TEST_F(TimedPress, NoWaitWithoutATargetInStateEightyThreeOrAPassedSkillTest) {
    const struct {
        const char* name;
        s16 state;
        s16 skill;
        std::vector<s16> draws;
        u32 taken;
    } cases[] = {
        {"the target not in state 83", 84, 600, {0}, 0},
        {"skill 0", 83, 0, {0}, 0},
        {"the skill test fails", 83, 600, {601}, 1},
    };
    for (const auto& k : cases) {
        enter(l_index);
        target_state(k.state);
        target_animation(30, 2);
        set_skill(k.skill);
        EXPECT_EQ(step(k.draws), frame(l_index, 1, 0, 0, k.taken)) << k.name;
        EXPECT_EQ(w.u16_at(c + rec::countdown), 0u) << k.name;
        EXPECT_EQ(step(), frame(l_index, 2, game::pad_l)) << k.name << ": L on the next call";
        own_state(1);
        EXPECT_EQ(step(), frame(0, 0)) << k.name << ": not in state 118";
        own_state(1);
    }
}

TEST_F(TimedPress, TheTimedAHandsOverToHandlerOneAtItsStepOne) {
    enter(a_index);
    target_state(83);
    target_animation(5, 1);
    // Both low flag bits, and below it a step counter of 9, are set beforehand so that their
    // clearing at the handover can be seen.
    w.put_u16(c + rec::control_flags, 0x0003);
    EXPECT_EQ(step({0}), frame(a_index, 1, 0, 0, 1));
    EXPECT_EQ(w.u16_at(c + rec::countdown), 3u);
    EXPECT_EQ(step(), frame(a_index, 1));
    EXPECT_EQ(step(), frame(a_index, 1));
    w.put_u16(c + rec::step_counter, 9);
    // The wait was 5 - 1 - 1 = 3, so the third call presses. That same call switches to handler 1
    // at step 1 and records the target's state, 83, for the handler taking over.
    EXPECT_EQ(step(), frame(1, 1, game::pad_a));
    EXPECT_EQ(w.u16_at(c + rec::step_counter), 0u);
    EXPECT_EQ(w.u16_at(c + rec::switch_target_state), 83u);
    EXPECT_EQ(w.u16_at(c + rec::control_flags) & 3u, 0u);
    // Its wait draws as the L handler's does.
    enter(a_index);
    target_state(82);
    EXPECT_EQ(step({0}), frame(a_index, 1));
    EXPECT_EQ(step(), frame(1, 1, game::pad_a));
}

// In situations 6, 17 and 22 a passed draw gives a wait of 12 - 8 - 1 = 3. Situations 9 and 10
// pass straight to handler 38 at step 0 without a draw; 22 goes there too when its draw fails, but
// only after spending it.
TEST_F(TimedPress, TheTimedRWaitsBySituation) {
    const struct {
        s16 situation;
        std::vector<s16> draws;
        HandlerFrame first;
        s16 countdown;
    } cases[] = {
        {6, {0}, frame(r_index, 1, 0, 0, 1), 3},
        {17, {0}, frame(r_index, 1, 0, 0, 1), 3},
        {22, {0}, frame(r_index, 1, 0, 0, 1), 3},
        {22, {601}, frame(38, 0, 0, 0, 1), 0},
        {9, {0}, frame(38, 0), 0},
        {10, {0}, frame(38, 0), 0},
    };
    for (const auto& k : cases) {
        enter(r_index);
        target_situation(k.situation);
        target_animation(12, 8);
        EXPECT_EQ(step(k.draws), k.first) << k.situation;
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), k.countdown) << k.situation;
    }
}

// The third call presses R and moves to step 2. That step accepts own state 79 only, so 80 ends it
// here, unlike in the held R handler.
TEST_F(TimedPress, TheTimedRPressesOnTheLastCallThenWatchesState79) {
    enter(r_index);
    target_situation(6);
    target_animation(12, 8);
    step({0});
    EXPECT_EQ(calls_to_press(r_index, 10), 3u);
    EXPECT_EQ(w.u16_at(c + rec::buttons_held), game::pad_r);
    own_state(79);
    EXPECT_EQ(step(), frame(r_index, 2));
    own_state(80);
    EXPECT_EQ(step(), frame(0, 0));
}

// R is held from the first call, whatever the own state. After that it needs own state 79 or 80, a
// target still in the recorded state, and more than two frames left: 17 of 20 leaves three and
// holds, 18 leaves two and ends. The last two cases stand at 10 of 20, so the animation is not
// what ends them.
TEST_F(TimedPress, RIsHeldWhileTheTargetsAnimationHasFramesToGo) {
    const struct {
        const char* name;
        s16 own;
        s16 elapsed;
        bool same_target_state;
        HandlerFrame next;
    } cases[] = {
        {"state 79, elapsed 17 of 20", 79, 17, true, frame(held_r_index, 1, game::pad_r)},
        {"state 80, elapsed 17 of 20", 80, 17, true, frame(held_r_index, 1, game::pad_r)},
        {"elapsed 18 of 20", 79, 18, true, frame(0, 0)},
        {"the target changed state", 79, 10, false, frame(0, 0)},
        {"another own state", 81, 10, true, frame(0, 0)},
    };
    for (const auto& k : cases) {
        enter(held_r_index);
        own_state(1);
        EXPECT_EQ(step(), frame(held_r_index, 1, game::pad_r)) << k.name;
        own_state(k.own);
        target_state(7);
        // The recorded state is set after the first call, so the comparison in step 1 sees exactly
        // this value: 7 matches the target, 6 does not.
        w.put_u16(c + rec::switch_target_state, k.same_target_state ? 7 : 6);
        target_animation(0, k.elapsed, 20);
        EXPECT_EQ(step(), k.next) << k.name;
    }
}

// There is no wait here: C left goes down on the first call and is released on the next, while
// state 57 keeps the handler at step 1.
TEST_F(TimedPress, CLeftThenTheWatchOnState57) {
    enter(c_index);
    EXPECT_EQ(step(), frame(c_index, 1, game::pad_c_left));
    own_state(57);
    EXPECT_EQ(step(), frame(c_index, 1));
    EXPECT_EQ(step(), frame(c_index, 1));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

// Each step is the first one past the handler's last. Index and step must stay as they were, with
// no button held and the offered draw left untaken.
TEST_F(TimedPress, StepsTheHandlersDoNotKnowDoNothing) {
    const struct {
        u16 index;
        s16 step;
    } cases[] = {{l_index, 3}, {a_index, 2}, {r_index, 3}, {held_r_index, 2}, {c_index, 2}};
    for (const auto& k : cases) {
        enter(k.index, k.step);
        EXPECT_EQ(step({0}), frame(k.index, k.step)) << k.index;
    }
}

} // namespace
} // namespace timed_press_handlers_cases
