// The walk-and-press and returning handlers run by the real control step
// frame by frame: the pad toward a held target while it is farther than the
// offset measure, then L or R; and R or B held while the actor's state shows
// the press, then back to the handler that called them.
#include "../../control_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

namespace walk_press_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// The same eight values go into the game's table at 0x8014E670 and serve here to work out the
// expected pad, so a test compares the choice of the eighth and not the masks themselves.
constexpr u16 eighth_pad[8] = {0x0800, 0x0900, 0x0100, 0x0500, 0x0400, 0x0600, 0x0200, 0x0A00};
constexpr u16 walk_l_index = 31, walk_r_index = 32, r_index = 33, b_index = 34;
// The handler number kept in the handler parameter. The R and B presses switch back to it when
// their state ends, and put 0 there when they give up.
constexpr u16 caller = 47;
constexpr u32 offset_bias = 0x8014FAD0;

class WalkPress : public ::testing::Test, public HandlerScene {
protected:
    WalkPress() {
        for (u32 v = 0; v < 8; v++) {
            w.put_u16(0x8014E670 + 2 * v, eighth_pad[v]);
        }
        install(walk_l_index, func_8010C190);
        install(walk_r_index, func_8010D3C8);
        install(r_index, func_8010D4F4);
        install(b_index, func_8010D7B0);
        w.put_u16(c + rec::handler_parameter, caller);
    }
    // The offset measure `gap` short of the target distance the control step
    // measures: the bias the step adds is set to make it so.
    void offset_short_by(float gap) {
        w.put_f64(offset_bias, 0.0);
        // The handler and step are kept because the measuring step needs the record for slot 120;
        // the last line enters them again.
        const u16 h = w.u16_at(c + rec::handler), k = w.u16_at(c + rec::handler_step);
        install(120, nullptr);
        enter(120);
        step();
        const float zone = w.f32_at(c + rec::shape_measure);
        const float distance = w.f32_at(c + rec::target_floor_distance);
        w.put_f64(offset_bias, static_cast<double>(distance - gap) - static_cast<double>(zone));
        enter(h, static_cast<s16>(k));
    }
    // The direction the geometry gives from the actor to the target.
    u16 pad_toward_target() {
        const u32 d = w.call(func_80139F68, {a + actor::base_position, t + actor::base_position});
        EXPECT_LT(d, 8u);
        // EXPECT_LT does not stop the test, so the mask keeps the index inside the table even when
        // the check has failed.
        return eighth_pad[d & 7];
    }
    void own_state(s16 state, s16 sub_step = 0) {
        w.put_u16(a + actor::state_id, static_cast<u16>(state));
        w.put_u16(a + actor::sub_step, static_cast<u16>(sub_step));
    }
};

TEST_F(WalkPress, TheWalkFollowsTheTargetWhileItIsFartherThanTheMeasure) {
    target_situation(8);
    enter(walk_l_index);
    offset_short_by(5.0f);
    const float points[3][2] = {{0.0f, 100.0f}, {70.0f, 70.0f}, {-90.0f, -30.0f}};
    for (const auto& p : points) {
        place_target(p[0], p[1]);
        // The distance changes with the point, so the bias must be set again each time or the
        // measure would no longer be 5 short.
        offset_short_by(5.0f);
        const u16 pad = pad_toward_target();
        EXPECT_EQ(step(), frame(walk_l_index, 0, pad)) << p[0] << "," << p[1];
        EXPECT_EQ(w.u16_at(c + rec::handler_parameter), 0u) << "the first walk clears the parameter";
    }
    // Distinct points give distinct pads here, so the pad is really re-chosen.
    place_target(0.0f, 100.0f);
    const u16 first = pad_toward_target();
    place_target(-90.0f, -30.0f);
    EXPECT_NE(first, pad_toward_target());
}

TEST_F(WalkPress, AtTheMeasureTheWalkEndsAndLOrRFollows) {
    target_situation(8);
    enter(walk_l_index);
    offset_short_by(0.0f);
    EXPECT_EQ(step(), frame(walk_l_index, 1)) << "equal: no pad";
    // The bias goes through a float and a double, so this confirms that the two measures came out
    // exactly equal and that the step above tested the limit itself.
    EXPECT_EQ(w.f32_at(c + rec::shape_measure), w.f32_at(c + rec::target_floor_distance));
    EXPECT_EQ(step(), frame(walk_l_index, 2, game::pad_l));
    EXPECT_EQ(step(), frame(0, 0));

    // The L walk has set the parameter to 0, so it is put back before the R walk is checked for
    // leaving it alone.
    w.put_u16(c + rec::handler_parameter, caller);
    enter(walk_r_index);
    offset_short_by(-3.0f);
    EXPECT_EQ(step(), frame(walk_r_index, 1));
    EXPECT_EQ(w.u16_at(c + rec::handler_parameter), caller) << "only the L walk clears it";
    EXPECT_EQ(step(), frame(walk_r_index, 2, game::pad_r));
}

TEST_F(WalkPress, TheWalksEndOnAnotherSituation) {
    target_situation(9);
    enter(walk_l_index);
    EXPECT_EQ(step(), frame(0, 0));
    // The L walk clears the parameter even when it ends on its first step without walking.
    EXPECT_EQ(w.u16_at(c + rec::handler_parameter), 0u);
    w.put_u16(c + rec::handler_parameter, caller);
    enter(walk_r_index);
    EXPECT_EQ(step(), frame(0, 0));
    EXPECT_EQ(w.u16_at(c + rec::handler_parameter), caller);
}

TEST_F(WalkPress, TheRWalkHoldsRThroughStateFiftyNineUpToSubStepThree) {
    // In state 59 the handler stays at step 2 whatever the sub-step, and sub-step 4 only lets go
    // of R. Another state, even the neighbouring 58, ends it.
    const struct {
        s16 state, sub_step;
        HandlerFrame next;
    } cases[] = {
        {59, 0, frame(walk_r_index, 2, game::pad_r)},
        {59, 3, frame(walk_r_index, 2, game::pad_r)},
        {59, 4, frame(walk_r_index, 2)},
        {58, 0, frame(0, 0)},
        {1, 0, frame(0, 0)},
    };
    for (const auto& k : cases) {
        enter(walk_r_index, 2);
        own_state(k.state, k.sub_step);
        EXPECT_EQ(step(), k.next) << k.state << " " << k.sub_step;
    }
}

TEST_F(WalkPress, TheRPressReturnsToItsCallerWhenStateFiftyNineEnds) {
    enter(r_index);
    EXPECT_EQ(step(), frame(r_index, 1, game::pad_r));
    own_state(59);
    EXPECT_EQ(step(), frame(r_index, 2));
    EXPECT_EQ(step(), frame(r_index, 2));
    // Both low control flags are set beforehand so that the return can be seen to clear them.
    w.put_u16(c + rec::control_flags, 0x0003);
    // The return notes the target's state anew, as a switch does, so the caller starts with 7 as
    // the state to compare against.
    w.put_u16(t + actor::state_id, 7);
    own_state(1);
    EXPECT_EQ(step(), frame(caller, 0));
    EXPECT_EQ(w.u16_at(c + rec::handler_parameter), caller) << "the parameter keeps its value";
    EXPECT_EQ(w.u16_at(c + rec::switch_target_state), 7u);
    EXPECT_EQ(w.u16_at(c + rec::control_flags) & 3u, 0u);
}

TEST_F(WalkPress, TheRPressThatDoesNotTakeGivesUp) {
    enter(r_index);
    step();
    // At step 1 a state other than 59 means that the press did not take: the handler goes to 0
    // instead of the caller and clears the parameter.
    own_state(2);
    EXPECT_EQ(step(), frame(0, 0));
    EXPECT_EQ(w.u16_at(c + rec::handler_parameter), 0u);
    // A parameter of 0 returns to handler 0 and stays 0.
    enter(r_index, 2);
    EXPECT_EQ(step(), frame(0, 0));
    EXPECT_EQ(w.u16_at(c + rec::handler_parameter), 0u);
}

TEST_F(WalkPress, TheBPressAgainstAHeldTargetReturnsWhenItsStateEnds) {
    for (const s16 state : {40, 108}) {
        w.put_u16(c + rec::handler_parameter, caller);
        target_situation(8);
        enter(b_index);
        own_state(1);
        EXPECT_EQ(step(), frame(b_index, 1, game::pad_b)) << state;
        own_state(state);
        EXPECT_EQ(step(), frame(b_index, 2)) << state;
        // Going from one accepted state to the other does not end the press; step 2 asks for
        // either of them, not for the one it began with.
        own_state(state == 40 ? 108 : 40);
        EXPECT_EQ(step(), frame(b_index, 2)) << state;
        own_state(1);
        EXPECT_EQ(step(), frame(caller, 0)) << state;
        EXPECT_EQ(w.u16_at(c + rec::handler_parameter), caller);
    }
}

TEST_F(WalkPress, TheBPressGivesUpOnAnotherSituationOrAMissedPress) {
    target_situation(6);
    enter(b_index);
    EXPECT_EQ(step(), frame(0, 0));
    EXPECT_EQ(w.u16_at(c + rec::handler_parameter), 0u);
    w.put_u16(c + rec::handler_parameter, caller);
    target_situation(8);
    enter(b_index);
    step();
    // 41 lies between the accepted 40 and 108, so this also shows that the two are compared one by
    // one and not as a range.
    own_state(41);
    EXPECT_EQ(step(), frame(0, 0));
    EXPECT_EQ(w.u16_at(c + rec::handler_parameter), 0u);
}

TEST_F(WalkPress, StepsTheHandlersDoNotKnowDoNothing) {
    for (const u16 n : {walk_l_index, walk_r_index, r_index, b_index}) {
        // Step 3 is past the last step of each handler; the record must stay as it is, with no pad
        // and no switch.
        enter(n, 3);
        EXPECT_EQ(step(), frame(n, 3)) << n;
    }
}

} // namespace
} // namespace walk_press_handlers_cases
