// The tracking and turning handlers run by the real control step frame by
// frame: the corner of the target's side, the B turn, the timed side walk,
// the legs toward the second actor, the turn round the target and the side
// step beside the target's facing.
#include "../../approach_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tracking_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// These three indexes share one function, which tells them apart by index: 49 starts without C
// down and keeps its pad in the record, and 50 goes to handler 0 where the other two go to handler
// 1.
constexpr u16 kept_corner_index = 49, no_return_index = 50, corner_index = 51;
constexpr u16 turn_index = 40, side_walk_index = 41, legs_index = 42, round_index = 43, side_step_index = 44;
// The tests install nothing of their own under this index. A frame run under it fills in the
// perceived distances without a tested handler acting on them.
constexpr u16 idle_index = 120;
constexpr double reach_per_use = 5.5, second_near = 50.0, b_near = 80.0, side_step_far = 150.0;

class Tracking : public ::testing::Test, public ApproachScene {
protected:
    Tracking() {
        w.put_f64(0x801511A0, reach_per_use);
        w.put_f64(0x801511A8, second_near);
        w.put_f64(0x80151338, b_near);
        w.put_f64(0x80151498, side_step_far);
        // The factor that turns the skill into the first chance of the side step's hand-over. The
        // test of that chance writes its own factor for each row.
        w.put_f64(0x801514A0, 0.5);
        for (const u16 n : {kept_corner_index, no_return_index, corner_index}) {
            install(n, func_80113A64);
        }
        install(turn_index, func_80113CEC);
        install(side_walk_index, func_80113E54);
        install(legs_index, func_80113FB8);
        install(round_index, func_801155CC);
        install(side_step_index, func_80116B28);
    }
    const u32 second = OverlayBWorld::actor(2);
    // The corner bound set just beyond (or short of) the perceived corner distance of side k.
    void corner_bound(u32 k, bool within) {
        // A frame has to run first, because the bound is built from the corner distance the
        // control step leaves in the record. It leaves the idle index entered, so the caller must
        // enter its own handler afterwards.
        enter(idle_index);
        step();
        const double d = static_cast<double>(w.f32_at(c + rec::corner_distance(k)));
        // The handler's comparison is strict, so the distance itself counts as not within and d +
        // 1 as within. Widening the float to a double is exact, which keeps that equality
        // reliable.
        w.put_f64(0x80151198, within ? d + 1.0 : d);
    }
    void target_down(u8 mark) {
        target_state(10);
        w.put_u8(t + actor::mark_block_bits, mark);
    }
};

TEST_F(Tracking, TheCornerRunStartsWithOrWithoutCDown) {
    w.put_u16(t + actor::target_quarter, 2);
    enter(kept_corner_index);
    EXPECT_EQ(step(), frame(kept_corner_index, 1, corner_pad[2]));
    EXPECT_EQ(kept_buttons(), corner_pad[2]);
    for (const u16 n : {no_return_index, corner_index}) {
        enter(n);
        // The leftover value proves that the start clears the kept buttons for these two indexes,
        // while 49 stores its pad there.
        w.put_u16(c + rec::kept_buttons, 0x1111);
        EXPECT_EQ(step(), frame(n, 1, corner_pad[2] | 0x0004)) << n;
        EXPECT_EQ(kept_buttons(), 0u);
    }
}

// In own state 1 the kept pad is held while the run goes on, and also in the frame that leaves it:
// to handler 1 with the target in state 10 and the corner within the bound, to handler 0 with the
// target in state 1. Index 50 drops the pad as it leaves. Own state 3 can press 0x0F00 and move to
// step 2, state 4 waits and state 6 gives up.
TEST_F(Tracking, TheCornerTestByOwnState) {
    w.put_u16(t + actor::target_quarter, 2);
    const struct {
        u16 index;
        s16 own;
        s16 target;
        u8 mark;
        bool within;
        HandlerFrame expected;
    } cases[] = {
        {corner_index, 3, 10, 2, true, frame(corner_index, 2, 0, 0x0F00)},
        {corner_index, 3, 10, 1, false, frame(corner_index, 1)},
        {corner_index, 3, 10, 3, true, frame(corner_index, 2, 0, 0x0F00)},
        {corner_index, 3, 1, 0, false, frame(corner_index, 2, 0, 0x0F00)},
        {corner_index, 1, 10, 8, true, frame(1, 0, 0x0A50)},
        {corner_index, 1, 10, 8, false, frame(corner_index, 1, 0x0A50)},
        {corner_index, 1, 1, 0, true, frame(0, 0, 0x0A50)},
        {no_return_index, 1, 10, 8, true, frame(0, 0)},
        {kept_corner_index, 1, 10, 2, true, frame(1, 0, 0x0A50)},
        {corner_index, 4, 1, 0, true, frame(corner_index, 1)},
        {corner_index, 6, 10, 2, true, frame(0, 0)},
    };
    for (const auto& k : cases) {
        corner_bound(2, k.within);
        own_state(k.own);
        target_down(k.mark);
        // Must come after target_down, which sets state 10 along with the mark; the other way
        // round, the rows with target state 1 would run with 10.
        target_state(k.target);
        set_record_half(rec::state_wait_frames, 0);
        enter(k.index, 1);
        w.put_u16(c + rec::kept_buttons, 0x0A50);
        EXPECT_EQ(step(), k.expected) << k.index << " own " << k.own << " target " << k.target << " mark "
                                      << int(k.mark) << " within " << k.within;
    }
}

TEST_F(Tracking, TheCornerRunsLastStep) {
    const StepCase cases[] = {{2, 3, 1, frame(corner_index, 2, 0, 0x0F00)},
                              {2, 4, 1, frame(corner_index, 2)},
                              {2, 1, 1, frame(0, 0)},
                              {3, 1, 1, frame(corner_index, 3)}};
    // Step 2 presses 0x0F00 in state 3 without moving on, waits in state 4 and ends in state 1.
    // Step 3 does nothing, even in state 1.
    for (const StepCase& k : cases) {
        own_state(k.own_state);
        set_record_half(rec::state_wait_frames, 0);
        enter(corner_index, k.step);
        EXPECT_EQ(step(), k.expected) << ::testing::PrintToString(k);
    }
}

// The gap is taken round a circle of 4096: -2000 and 2000 are 4000 apart, which is 96 the short
// way and fails, while 1000 and -1000 are 2000 apart and pass. A quarter turn, 1024, is not
// enough.
TEST_F(Tracking, TheTurnTestsTheReachFromAFacingGapOf1025) {
    target_state(3); // situation 2
    // The slot holds a reach as a float and, in the halfword after it, a count that adds 5.5 to
    // the reach for each unit.
    const u32 slot = cc::move_slot(0, 10);
    w.put_f32(slot, 90.0f);
    w.put_u16(slot + 4, 2); // 90 + 5.5 x 2 = 101 against the distance 100
    const struct {
        s32 own, other;
        HandlerFrame expected;
    } cases[] = {
        {0, 1025, frame(turn_index, 1, 0x4000)},
        {0, 1024, frame(turn_index, 0)},
        {1000, -1000, frame(turn_index, 1, 0x4000)},
        {-2000, 2000, frame(turn_index, 0)},
    };
    for (const auto& k : cases) {
        w.put_u32(a + actor::facing, static_cast<u32>(k.own));
        w.put_u32(t + actor::facing, static_cast<u32>(k.other));
        enter(turn_index);
        EXPECT_EQ(step(), k.expected) << k.own << " " << k.other;
        EXPECT_EQ(angle_calls(), 1u);
    }
    w.put_u16(slot + 4, 1); // 95.5 is not beyond 100
    enter(turn_index);
    EXPECT_EQ(step(), frame(turn_index, 0));
}

TEST_F(Tracking, TheTurnHoldsOnlyWhileTheTargetMoves) {
    // A reach of 200 is well beyond the target, so the rows depend on the situation and the own
    // state alone. Situations 1 and 8 end the handler with B still held in that frame, while own
    // state 3 ends it with nothing held.
    w.put_f32(cc::move_slot(0, 10), 200.0f);
    const struct {
        s16 situation;
        s16 own;
        HandlerFrame expected;
    } cases[] = {
        {2, 1, frame(turn_index, 1, 0x4000)},
        {5, 1, frame(turn_index, 1, 0x4000)},
        {1, 1, frame(0, 0, 0x4000)},
        {8, 1, frame(0, 0, 0x4000)},
        {2, 3, frame(0, 0)},
    };
    for (const auto& k : cases) {
        target_situation(k.situation);
        own_state(k.own);
        enter(turn_index);
        EXPECT_EQ(step(), k.expected) << k.situation;
    }
    // Once B has been held, step 1 waits through the own state 36 and ends in state 1 without
    // touching the pad.
    own_state(36);
    enter(turn_index, 1);
    EXPECT_EQ(step(), frame(turn_index, 1));
    own_state(1);
    enter(turn_index, 1);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(Tracking, TheSideWalkRunsTwentyFiveToFortyTwoFrames) {
    // The length is 25 + r mod 18, so 25 to 42: 18 wraps round to 25, and 999 mod 18 = 9 gives 34.
    // The first frame chooses without holding; the pad is then held for the counted frames and one
    // more, the frame that hands over to handler 0.
    for (const auto& [r, frames] : std::vector<std::pair<s16, s16>>{{17, 42}, {18, 25}, {0, 25}, {999, 34}}) {
        enter(side_walk_index);
        const s16 q = quarter_of(a);
        const u16 pad = (q & 1) != 0 ? 0x0400 : 0x0200;
        EXPECT_EQ(step({r}), frame(side_walk_index, 1, 0, 0, 1)) << r;
        EXPECT_EQ(countdown(), frames) << r;
        EXPECT_EQ(kept_buttons(), pad);
        for (s16 n = 0; n < frames; n++) {
            ASSERT_EQ(step(), frame(side_walk_index, 1, pad)) << r << " frame " << n;
        }
        EXPECT_EQ(step(), frame(0, 0, pad)) << "held in the frame it ends";
    }
}

// The side of the centre does not matter: z = 150 and z = -150 both give actor 2 the pad 0x0100.
// The actor does matter, since actor 0 gets 0x0200 at the same place.
TEST_F(Tracking, TheSideWalkWayByQuarterAndIndex) {
    const struct {
        u32 i;
        float x, z;
        u16 pad;
    } cases[] = {
        {0, 0.0f, 150.0f, 0x0200}, {0, 150.0f, 0.0f, 0x0400},  {2, 0.0f, 150.0f, 0x0100},
        {2, 150.0f, 0.0f, 0x0800}, {2, 0.0f, -150.0f, 0x0100}, {2, -150.0f, 0.0f, 0x0800},
    };
    for (const auto& k : cases) {
        place_actor(k.i, k.x, k.z);
        enter(side_walk_index, 0, k.i);
        step({5}, k.i);
        EXPECT_EQ(w.u16_at(ControlWorld::record(k.i) + rec::kept_buttons), k.pad) << k.i << " " << k.x << "," << k.z;
    }
    // Leaving situation 1 ends the walk.
    place_actor(0, 0.0f, 0.0f);
    enter(side_walk_index);
    // Draw 5 gives a countdown of 30, so the end in the next frame comes from the own state and
    // not from the time.
    step({5});
    own_state(3);
    EXPECT_EQ(step(), frame(0, 0, 0x0200));
}

TEST_F(Tracking, TheLegsTowardTheSecondActor) {
    w.put_u16(second + actor::state_flags, 0x0010);
    // The expected eighth comes from a guest call on the two positions, so the test fixes which
    // pad belongs to an eighth, not the angle itself. The mask keeps the index within the eight
    // pads.
    const u32 e = w.call(func_80139F68, {a + actor::base_position, second + actor::base_position}) & 7;
    enter(legs_index);
    EXPECT_EQ(step(), frame(legs_index, 1));
    EXPECT_EQ(countdown(), 48);
    EXPECT_EQ(kept_buttons(), eighth_pad[e]);
    // A leg holds its pad for 48 frames: 47 that stay in step 1 and a last one on the way back to
    // step 0. The frame after that aims anew without holding, which leaves a gap of one frame
    // between two legs.
    for (s16 n = 47; n > 0; n--) {
        ASSERT_EQ(step(), frame(legs_index, 1, eighth_pad[e])) << n;
    }
    EXPECT_EQ(step(), frame(legs_index, 0, eighth_pad[e])) << "the countdown reached 0";
    place_actor(2, -60.0f, 10.0f);
    const u32 e2 = w.call(func_80139F68, {a + actor::base_position, second + actor::base_position}) & 7;
    EXPECT_EQ(step(), frame(legs_index, 1)) << "a new leg";
    EXPECT_EQ(countdown(), 48);
    EXPECT_EQ(kept_buttons(), eighth_pad[e2]);
    // If both eighths were the same, the check of the new leg would also pass with the old pad
    // left in the record.
    EXPECT_NE(e2, e);
}

// The bound of 50 is strict: (30, 40) is exactly 50 away and walks on, (30, 39) is about 49.2 away
// and counts as near. Near a second actor in state 1 or 153 the handler parks at step 8; near one
// in state 3 it ends. Own state 3 ends it at either distance with the pad still held, but without
// the flag 0x0010 it ends holding nothing.
TEST_F(Tracking, TheLegsEndNearTheSecondActorOrWithoutIt) {
    const struct {
        float x, z;
        s16 second_state, own;
        u16 flags;
        u32 options;
        HandlerFrame expected;
    } cases[] = {
        {30.0f, 39.0f, 1, 1, 0x0010, 0, frame(legs_index, 8, 0x0100)},
        {30.0f, 39.0f, 153, 1, 0x0010, 0, frame(legs_index, 8, 0x0100)},
        {30.0f, 39.0f, 3, 1, 0x0010, 0, frame(0, 0, 0x0100)},
        {30.0f, 40.0f, 3, 1, 0x0010, 0, frame(legs_index, 1, 0x0100)},
        {30.0f, 40.0f, 3, 3, 0x0010, 0, frame(0, 0, 0x0100)},
        {30.0f, 39.0f, 1, 3, 0x0010, 0, frame(0, 0, 0x0100)},
        {30.0f, 39.0f, 1, 1, 0x0000, 0, frame(0, 0)},
    };
    for (const auto& k : cases) {
        place_actor(2, k.x, k.z); // 50 away at z = 40
        w.put_u16(second + actor::state_id, static_cast<u16>(k.second_state));
        w.put_u16(second + actor::state_flags, k.flags);
        own_state(k.own);
        set_record_half(rec::state_wait_frames, 0);
        enter(legs_index, 1);
        set_record_half(rec::countdown, 10);
        w.put_u16(c + rec::kept_buttons, 0x0100);
        EXPECT_EQ(step(), k.expected) << k.z << " second in " << k.second_state << " own " << k.own;
    }
    // Parked: only the checks of the second actor.
    w.put_u16(second + actor::state_flags, 0x0010);
    own_state(3);
    enter(legs_index, 8);
    EXPECT_EQ(step(), frame(legs_index, 8));
    // The second actor kept by the rules ends it.
    w.put_u32(0x8008DC00, 0x200);
    w.put_u8(second + actor::hold_flags, 0x01);
    enter(legs_index, 8);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(Tracking, TheTurnRoundTheTargetStartsWithWhatHandler124Kept) {
    const u32 history = cc::handler_history(0);
    for (const auto& [before, held] : std::vector<std::pair<s16, u16>>{{124, 0x0A04}, {125, 0x0004}, {0, 0x0004}}) {
        // Old entries are wiped, so that a 124 in the history can come only from the row itself.
        for (u32 k = 0; k < 10; k++) {
            w.put_u16(history + 2 * k, 0);
        }
        // Written as the newest entry. Entering the handler and running its step push it one place
        // back, so the handler has to look past its own entry to find 124.
        w.put_u16(history, static_cast<u16>(before));
        enter(round_index);
        // The same leftover stands in all three rows. After 124 it is joined with C down, 0x0A00 |
        // 0x0004 = 0x0A04; after the other handlers it is ignored and C down is held alone.
        w.put_u16(c + rec::kept_buttons, 0x0A00);
        EXPECT_EQ(step(), frame(round_index, 1, held)) << before;
        EXPECT_EQ(static_cast<s16>(w.u16_at(history + 2)), before) << "the handler before this one";
    }
}

TEST_F(Tracking, TheTurnRoundTheTargetByOwnState) {
    own_state(3);
    w.put_u16(a + actor::sub_step, 2);
    place_target(0.0f, 79.0f);
    enter(round_index, 1);
    EXPECT_EQ(step(), frame(round_index, 2, 0x4000)) << "within 80";
    place_target(0.0f, 80.0f);
    enter(round_index, 1);
    EXPECT_EQ(step(), frame(round_index, 1)) << "80 is not within";
    // Apart by 1822 or more: the whole pad.
    w.put_u16(a + actor::move_style_bits, 0x0001);
    // Seen from the actor, the target at (0, 80) and the second actor at (0, -100) lie half a turn
    // apart, 2048 of 4096. With the second actor at (100, 0) the gap is a right angle, 1024, and
    // nothing is pressed.
    place_actor(2, 0.0f, -100.0f);
    enter(round_index, 1);
    EXPECT_EQ(step(), frame(round_index, 2, 0, 0x0F00));
    EXPECT_EQ(angle_calls(), 1u);
    place_actor(2, 100.0f, 0.0f);
    enter(round_index, 1);
    EXPECT_EQ(step(), frame(round_index, 1));
    // With the style bit clear the angle is not even computed. The call count has to show this,
    // because at this position the frame is the same with the bit set.
    w.put_u16(a + actor::move_style_bits, 0);
    enter(round_index, 1);
    EXPECT_EQ(step(), frame(round_index, 1));
    EXPECT_EQ(angle_calls(), 0u);

    const u32 e = w.call(func_80139F68, {a + actor::base_position, t + actor::base_position}) & 7;
    for (const s16 state : {1, 51}) {
        own_state(state);
        enter(round_index, 1);
        EXPECT_EQ(step(), frame(round_index, 3)) << state;
        // Two eighths on from the direction to the target is a right angle to it, so the walk goes
        // round the target and not toward it. The mask wraps 6 and 7 to 0 and 1.
        EXPECT_EQ(kept_buttons(), eighth_pad[(e + 2) & 7]);
        EXPECT_EQ(countdown(), 20);
    }
    own_state(4);
    enter(round_index, 1);
    EXPECT_EQ(step(), frame(round_index, 2));
    own_state(6);
    enter(round_index, 1);
    EXPECT_EQ(step(), frame(0, 0));
}

// State 6 ends step 1 but is waited out at step 2, as are 4, 7 and 42. Step 3, the walk itself,
// ends in own state 3, and step 4 does nothing.
TEST_F(Tracking, TheTurnRoundTheTargetsLastSteps) {
    const StepCase cases[] = {
        {2, 3, 1, frame(round_index, 2, 0, 0x0F00)},
        {2, 4, 1, frame(round_index, 2)},
        {2, 6, 1, frame(round_index, 2)},
        {2, 7, 1, frame(round_index, 2)},
        {2, 42, 1, frame(round_index, 2)},
        {2, 1, 1, frame(0, 0)},
        {3, 3, 1, frame(0, 0)},
        {4, 1, 1, frame(round_index, 4)},
    };
    for (const StepCase& k : cases) {
        own_state(k.own_state);
        set_record_half(rec::state_wait_frames, 0);
        enter(round_index, k.step);
        EXPECT_EQ(step(), k.expected) << ::testing::PrintToString(k);
    }
    own_state(1);
    enter(round_index, 3);
    w.put_u16(c + rec::kept_buttons, 0x0900);
    // The count is lowered before it is tested: 3 falls to 2 and 1 with the pad held and ends at 0
    // without it, so two frames are held. The 20 set at step 1 thus gives 19, unlike the legs,
    // which still hold in the frame their count runs out.
    set_record_half(rec::countdown, 3);
    EXPECT_EQ(step(), frame(round_index, 3, 0x0900));
    EXPECT_EQ(step(), frame(round_index, 3, 0x0900));
    EXPECT_EQ(countdown(), 1);
    EXPECT_EQ(step(), frame(0, 0)) << "a countdown of 1 ends without holding";
    EXPECT_EQ(countdown(), 0);
}

TEST_F(Tracking, TheSideStepChoosesItsSideOnce) {
    for (const auto& [facing, draw, turn] :
         std::vector<std::tuple<s32, s16, s32>>{{0, 500, 2}, {0, 501, -2}, {1300, 0, 2}, {-700, 999, -2}}) {
        w.put_u32(t + actor::facing, static_cast<u32>(facing));
        enter(side_step_index);
        EXPECT_EQ(step({draw}), frame(side_step_index, 1, 0, 0, 1)) << facing;
        // Adding 256, half of an eighth, rounds the facing to the nearest one: 1300 gives 1556 >>
        // 9 = 3. For -700 the shift gives -1, which the mask turns into 7. A draw up to 500 then
        // goes two eighths up, a higher one two down.
        const s32 e = ((facing + 256) >> 9) & 7;
        EXPECT_EQ(kept_buttons(), eighth_pad[(e + turn) & 7]) << facing << " " << draw;
    }
}

// Two draws must pass, the first up to trunc(skill x scale), the second up to 1. The limit of 500
// at scale 0.5 means a skill of 1000, so 0.0004 gives 0.4, cut to 0, and a limit of 0 makes no
// draw. The own flag 0x0010 or a distance of 150 bars the draws too, and the side step simply goes
// on.
TEST_F(Tracking, TheSideStepHandsOverRarelyAndNeverWithoutSkill) {
    const struct {
        double scale;
        u16 own_flags;
        float dz;
        std::vector<s16> draws;
        HandlerFrame expected;
    } cases[] = {
        {0.5, 0, 100.0f, {500, 1}, frame(39, 0, 0, 0, 2)},
        {0.5, 0, 100.0f, {500, 2}, frame(side_step_index, 1, 0x0900, 0, 2)},
        {0.5, 0, 100.0f, {501}, frame(side_step_index, 1, 0x0900, 0, 1)},
        {0.0, 0, 100.0f, {}, frame(side_step_index, 1, 0x0900)},
        {0.0004, 0, 100.0f, {}, frame(side_step_index, 1, 0x0900)},
        {0.5, 0x0010, 100.0f, {}, frame(side_step_index, 1, 0x0900)},
        {0.5, 0, 150.0f, {}, frame(side_step_index, 1, 0x0900)},
    };
    for (const auto& k : cases) {
        w.put_f64(0x801514A0, k.scale);
        own_flags(k.own_flags);
        place_target(0.0f, k.dz);
        enter(side_step_index, 1);
        w.put_u16(c + rec::kept_buttons, 0x0900);
        // The step compares this with the target's present state and ends when they differ. The 1
        // matches here, so the rows get as far as the draws.
        w.put_u16(c + rec::switch_target_state, 1);
        EXPECT_EQ(step(k.draws), k.expected) << k.scale << " " << k.dz;
    }
    // The target's state moved on: handler 0, still holding that frame.
    w.put_f64(0x801514A0, 0.0);
    enter(side_step_index, 1);
    w.put_u16(c + rec::kept_buttons, 0x0900);
    w.put_u16(c + rec::switch_target_state, 2);
    EXPECT_EQ(step(), frame(0, 0, 0x0900));
    // The own state 3 ends the side step with nothing held, unlike a change of the target's state,
    // which keeps the pad for one more frame.
    own_state(3);
    enter(side_step_index, 1);
    EXPECT_EQ(step(), frame(0, 0));
}

} // namespace
} // namespace tracking_handlers_cases
