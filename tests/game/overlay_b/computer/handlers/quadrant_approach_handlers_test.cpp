// The quadrant approach handlers run by the real control step frame by
// frame: C down toward a free quadrant and the end reaction, the line-up on
// the own quarter's angle with A, and the gap closed in a shared quarter.
#include "../../approach_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quadrant_approach_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// These are the numbers under which handlers are installed and entered, and they come back as the
// first value of an expected frame. A frame that expects handler 0 means the run was given up.
constexpr u16 quadrant_index = 57, reacting_index = 58, line_up_index = 59, shared_quarter_index = 60;
// Both bounds are written into game memory as doubles by the constructor. The comparisons are
// strict, so a distance of exactly 60 and a gap of exactly 30 fall on the far side of the branch
// from 61 and 29.
constexpr double end_near = 60.0, gap_near = 30.0;
constexpr u32 options = 0x8008DC00, settings = 0x8009EE18;

// The fixture joins the scene, which supplies the world, the two actors and step(), with helpers
// for a third actor and for the moment of the push. Most tests enter a handler at a chosen step,
// set the state it reads, run one frame and compare the whole frame.
class QuadrantApproach : public ::testing::Test, public ApproachScene {
protected:
    QuadrantApproach() {
        w.put_f64(0x80151318, end_near);
        w.put_f64(0x801514A8, gap_near);
        // Two numbers share one function, which tells them apart by the number it is entered
        // under. TheEndReactionToTheTargetsState shows the difference: with the target in state 1
        // and flags 0, number 58 presses 0x0010 and number 57 does nothing.
        install(quadrant_index, func_80114BA4);
        install(reacting_index, func_80114BA4);
        install(line_up_index, func_801151B8);
        install(shared_quarter_index, func_80116D04);
        // The hook notes how many random draws the pool has given at the moment of the call. That
        // makes the order of draw and push testable, which a count taken after the frame could not
        // show.
        neighbours().effects["func_80119804"] = [this](u8*, guest_context*) { push_draws.push_back(w.pool().draws()); };
    }
    u32 pushes() { return static_cast<u32>(calls_of("func_80119804").size()); }
    // Actor j standing on side `side`, in play unless `pad` is -1.
    void put_other(u32 j, s16 side, s16 state, s16 sub_step = 0) {
        // The side and states are signed halves stored through a u16 cast, so a negative value
        // keeps its bits. Sub-step is rewritten too, with 0 by default, so a value from an earlier
        // call cannot leak into the next case.
        const u32 x = OverlayBWorld::actor(j);
        w.put_u16(x + actor::target_quarter, static_cast<u16>(side));
        w.put_u16(x + actor::state_id, static_cast<u16>(state));
        w.put_u16(x + actor::sub_step, static_cast<u16>(sub_step));
    }
    // Calls the quadrant test directly, without running a control step. The scene is published
    // anew on each call, after the test's writes, and the side is sign-extended to fill a 32-bit
    // argument register. The answer is 1 for free and 0 for taken.
    u32 quadrant_free(s16 side) {
        w.publish(0);
        return w.call(func_8011505C, {static_cast<u32>(static_cast<s32>(side))});
    }
    // Writes the half at offset 0x18 of the target's record. After a step, the chance test expects
    // the same number in the control record's target_state_estimate.
    void target_value_18(s16 v) { w.put_u16(t + 0x18, static_cast<u16>(v)); }
    std::vector<u32> push_draws;
};

// State 10 or 28 takes the quadrant, and so does 24 at sub-step 4 but not at 5. Mark 0x08 takes it
// even from 24 at sub-step 5. Style bit 0x0008 counts in state 3 but not in state 1. The
// complements 0xF7 and 0xFFF7 set the other bits and leave the quadrant free, which pins the test
// to that one bit.
TEST_F(QuadrantApproach, TheQuadrantIsFreeUnlessAnotherActorOnItTakesIt) {
    const struct {
        s16 state, sub_step;
        u8 marks;
        u16 style;
        u32 free;
    } cases[] = {
        {24, 4, 0, 0, 0},   {24, 5, 0, 0, 1},     {10, 0, 0, 0, 0},     {28, 0, 0, 0, 0},     {1, 0, 0x08, 0, 0},
        {1, 0, 0xF7, 0, 1}, {3, 0, 0, 0x0008, 0}, {3, 0, 0, 0xFFF7, 1}, {1, 0, 0, 0x0008, 1}, {24, 5, 0x08, 0, 0},
    };
    // The three other actors start on side 3 in state 1, away from sides 1 and 2. Actor 2 is then
    // the one that can change either answer.
    for (u32 j = 1; j < 4; j++) {
        put_other(j, 3, 1);
    }
    for (const auto& k : cases) {
        put_other(2, 1, k.state, k.sub_step);
        w.put_u8(OverlayBWorld::actor(2) + actor::frame_marks, k.marks);
        w.put_u16(OverlayBWorld::actor(2) + actor::move_style_bits, k.style);
        EXPECT_EQ(quadrant_free(1), k.free) << k.state << " sub-step " << k.sub_step;
        EXPECT_EQ(quadrant_free(2), 1u) << "another side";
    }
}

// The last check matters for the scan itself: actor 3 is found although actor 2 before it is out
// of play and actor 0 is the controlled one. Skipping an actor must therefore go on to the next
// and not end the search.
TEST_F(QuadrantApproach, TheQuadrantTestSkipsActorsOutOfPlayAndTheControlledActor) {
    put_other(2, 1, 10);
    EXPECT_EQ(quadrant_free(1), 0u);
    w.leave_out(2);
    // The blocker's fields are written again after it leaves play, so being out of play is what
    // turns the answer from 0 to 1.
    put_other(2, 1, 10);
    EXPECT_EQ(quadrant_free(1), 1u) << "pad -1";
    put_other(0, 1, 10);
    EXPECT_EQ(quadrant_free(1), 1u) << "the controlled actor itself";
    put_other(3, 1, 28);
    EXPECT_EQ(quadrant_free(1), 0u);
}

// With own flag 0x0008 a free quadrant starts the run and a taken one drops it, while own flags of
// 0 stay in step 0. With 0x0010 the hold flags may refuse: either low bit is enough, but only with
// option 0x200 on, setting 0x40 off and role bit 0x08 off. The last three rows change one of those
// at a time and the run starts.
TEST_F(QuadrantApproach, StepZeroStartsTheRunFromTheOwnPosture) {
    const s16 quadrant = quadrant_of(t);
    const u16 start = corner_pad[quadrant] | 0x0004;
    // The expected values read in the order handler, step, buttons held, buttons pressed and
    // random draws. Trailing values left out stand for none, so a short frame also asserts that
    // nothing was held, pressed or drawn.
    const struct {
        u16 own;
        u32 options, settings;
        u8 role, hold;
        s16 blocker_state;
        HandlerFrame expected;
    } cases[] = {
        {0x0008, 0, 0, 0, 0, 1, frame(quadrant_index, 1, start, 0x0004)},
        {0x0008, 0, 0, 0, 0, 10, frame(0, 0)},
        {0x0000, 0, 0, 0, 0, 10, frame(quadrant_index, 0)},
        {0x0010, 0x200, 0, 0, 0x03, 1, frame(0, 0)},
        {0x0010, 0x200, 0, 0, 0x01, 1, frame(0, 0)},
        {0x0010, 0x200, 0, 0, 0xFC, 1, frame(quadrant_index, 1, start, 0x0004)},
        {0x0010, 0x000, 0, 0, 0x03, 1, frame(quadrant_index, 1, start, 0x0004)},
        {0x0010, 0x200, 0x40, 0, 0x03, 1, frame(quadrant_index, 1, start, 0x0004)},
        {0x0010, 0x200, 0, 0x08, 0x03, 1, frame(quadrant_index, 1, start, 0x0004)},
    };
    for (const auto& k : cases) {
        // Actor 2 stands on the target's quadrant in each case. State 1 leaves it free and state
        // 10 takes it, as the quadrant test above shows.
        put_other(2, quadrant, k.blocker_state);
        own_flags(k.own);
        w.put_u32(options, k.options);
        w.put_u32(settings, k.settings);
        w.put_u8(a + actor::actor_flags, k.role);
        w.put_u8(a + actor::hold_flags, k.hold);
        enter(quadrant_index);
        // The count is set to 9 beforehand, so a 0 afterwards proves that step zero clears it,
        // even when the run stays in step 0.
        set_record_half(rec::countdown, 9);
        EXPECT_EQ(step(), k.expected) << k.own << " " << k.options << " " << int(k.hold);
        if (k.expected.handler == quadrant_index) {
            EXPECT_EQ(countdown(), 0);
        }
        // The pad must be kept as well as held, because the next step replays it from the record
        // without working out the quadrant again.
        if (k.expected.step == 1) {
            EXPECT_EQ(kept_buttons(), start);
        }
    }
}

// Step 1 replays the kept pad and counts its frames upward in the countdown field. Frames 1 to 30
// leave 1 to 30 there, and frame 31 gives the run up because the actor never left its standing
// state.
TEST_F(QuadrantApproach, ThirtyOneFramesStandingEndTheRunWithoutAPress) {
    enter(quadrant_index, 1);
    w.put_u16(c + rec::kept_buttons, 0x0A04);
    for (s16 n = 1; n <= 30; n++) {
        EXPECT_EQ(step(), frame(quadrant_index, 1, 0x0A04, 0x0004)) << n;
        EXPECT_EQ(countdown(), n);
    }
    EXPECT_EQ(step(), frame(0, 0));
}

// The rows read step, own state, target state and expected frame. The normal path is step 1 to 2
// in state 3, then 2 to 3 in state 10; state 4 in step 2 goes straight to step 4. Steps 6 and -1
// belong to no branch and must leave the handler, step and pad alone.
TEST_F(QuadrantApproach, EachStepOfTheQuadrantRunByOwnState) {
    const StepCase cases[] = {
        {1, 3, 1, frame(quadrant_index, 2)},
        {1, 4, 1, frame(0, 0)},
        {2, 10, 1, frame(quadrant_index, 3)},
        {2, 3, 1, frame(quadrant_index, 2, 0x0A04)},
        {2, 162, 1, frame(quadrant_index, 2, 0x0A04)},
        {2, 163, 1, frame(quadrant_index, 2, 0x0A04)},
        {2, 4, 1, frame(quadrant_index, 4)},
        {2, 1, 1, frame(0, 0)},
        {3, 10, 1, frame(quadrant_index, 3, 0x0004)},
        {3, 3, 1, frame(0, 0)},
        {4, 1, 1, frame(0, 0)},
        {5, 4, 1, frame(quadrant_index, 5)},
        {5, 3, 1, frame(quadrant_index, 5, 0, 0x0F00)},
        {5, 10, 1, frame(0, 0)},
        {6, 3, 1, frame(quadrant_index, 6)},
        {-1, 3, 1, frame(quadrant_index, -1)},
    };
    for (const StepCase& k : cases) {
        enter(quadrant_index, k.step);
        // The pad 0x0A04 is put in after entering, so where a row expects it held, it can only
        // have come from the record.
        w.put_u16(c + rec::kept_buttons, 0x0A04);
        own_state(k.own_state);
        target_state(k.target_state);
        // Rows share one control record, so the wait count is reset before the step and no row
        // starts with what the one before it left.
        set_record_half(rec::state_wait_frames, 0);
        EXPECT_EQ(step(), k.expected) << ::testing::PrintToString(k);
    }
}

// The same step and state without the mark stay in step 3, as the table above shows. The mark
// moves the run to step 4, and C down is still held in the frame of the change.
TEST_F(QuadrantApproach, StepThreeGoesOnWhenTheOwnMarkIsTwo) {
    own_state(10);
    enter(quadrant_index, 3);
    w.put_u8(a + actor::mark_block_bits, 2);
    EXPECT_EQ(step(), frame(quadrant_index, 4, 0x0004));
}

// A value of 31 is the first that allows a draw: 30 takes none. A draw of 200 passes and 201
// fails. Trait 2 or condition bit 0x02 stops the chance before a number is drawn, which the
// expected count of 0 proves; condition 0xFD, with the other bits set, does not.
TEST_F(QuadrantApproach, AtTargetValueThirtyOneTheChanceIsDrawnBeforeThePush) {
    const struct {
        s16 value;
        s8 trait;
        u8 condition;
        s16 draw;
        u32 draws, pushes;
        u16 held;
    } cases[] = {
        {31, 0, 0x00, 200, 1, 1, 0x0004}, {31, 0, 0x00, 201, 1, 0, 0}, {30, 0, 0x00, 0, 0, 0, 0},
        {40, 2, 0x00, 0, 0, 0, 0},        {40, 1, 0x02, 0, 0, 0, 0},   {40, 1, 0xFD, 0, 1, 1, 0x0004},
    };
    own_state(10);
    // Both target states must give the same results, so the whole table runs once for each.
    for (const s16 state : {52, 53}) {
        for (const auto& k : cases) {
            target_state(state);
            target_value_18(k.value);
            own_trait_27(k.trait);
            w.put_u8(a + actor::meter_flags, k.condition);
            // The list is emptied for each case, so its size of 1 below counts this frame's push
            // alone.
            push_draws.clear();
            enter(quadrant_index, 4);
            EXPECT_EQ(step({k.draw}), frame(quadrant_index, 4, k.held, 0, k.draws)) << state << " value " << k.value;
            EXPECT_EQ(pushes(), k.pushes);
            EXPECT_EQ(record_half(rec::target_state_estimate), k.value) << "perceived exactly";
            if (k.pushes != 0) {
                ASSERT_EQ(push_draws.size(), 1u);
                // The frame's own count is 1 and the pool's is 8, so the frame does not include
                // the seven draws of the perception. A push made before the chance was drawn would
                // have seen 7 here.
                EXPECT_EQ(push_draws[0], 8u) << "seven for the perception, one for the chance, then the push";
            }
        }
    }
}

// Step 4 answers the target's state with R (0x0010), with C down held, or with nothing. State 141
// gives C down until block bit 0x02 is set; 0xFD, the other seven bits, leaves it held. With
// target state 1, flag 0x0001 makes number 57 hold C down, and without it the pad stays empty.
TEST_F(QuadrantApproach, TheEndReactionToTheTargetsState) {
    own_state(10);
    // The target stands at distance 100 to begin with, so a reach of 150 lies beyond it and keeps
    // the distance rule out of the table.
    slot_reach(12, 150.0f);
    const struct {
        u16 index;
        s16 target;
        u8 block;
        u16 flags;
        HandlerFrame expected;
    } cases[] = {
        {reacting_index, 1, 0, 0, frame(reacting_index, 4, 0x0004, 0x0010)},
        {reacting_index, 52, 0, 0, frame(reacting_index, 4, 0x0004, 0x0010)},
        {reacting_index, 141, 0, 0, frame(reacting_index, 4, 0x0004)},
        {reacting_index, 141, 0x02, 0, frame(reacting_index, 4)},
        {quadrant_index, 141, 0x02, 0, frame(quadrant_index, 4)},
        {quadrant_index, 141, 0xFD, 0, frame(quadrant_index, 4, 0x0004)},
        {quadrant_index, 121, 0, 0, frame(quadrant_index, 4, 0x0004, 0x0010)},
        {quadrant_index, 122, 0, 0, frame(quadrant_index, 4, 0x0004, 0x0010)},
        {quadrant_index, 158, 0, 0, frame(quadrant_index, 4, 0x0004, 0x0010)},
        {quadrant_index, 159, 0, 0, frame(quadrant_index, 4, 0x0004, 0x0010)},
        {quadrant_index, 1, 0, 0x0001, frame(quadrant_index, 4, 0x0004)},
        {quadrant_index, 1, 0, 0, frame(quadrant_index, 4)},
        {quadrant_index, 3, 0, 0, frame(quadrant_index, 4, 0x0004, 0x0010)},
    };
    for (const auto& k : cases) {
        target_state(k.target);
        w.put_u8(t + actor::contact_block_bits, k.block);
        target_flags(k.flags);
        enter(k.index, 4);
        EXPECT_EQ(step(), k.expected) << k.index << " target " << k.target;
    }
    // Beyond the reach, or the target within the near bound: R.
    target_state(1);
    target_flags(0);
    // Reach now equals the distance of 100. The run stays idle only if the reach is greater than
    // the distance and the distance is greater than 60, so an equal value on either side brings R.
    slot_reach(12, 100.0f);
    enter(quadrant_index, 4);
    EXPECT_EQ(step(), frame(quadrant_index, 4, 0x0004, 0x0010)) << "reach 100 is not beyond 100";
    slot_reach(12, 150.0f);
    place_target(0.0f, 60.0f);
    enter(quadrant_index, 4);
    EXPECT_EQ(step(), frame(quadrant_index, 4, 0x0004, 0x0010)) << "60 is not beyond 60";
    // At 61 both strict tests pass, with 150 above 61 and 61 above 60, so nothing is pressed.
    place_target(0.0f, 61.0f);
    enter(quadrant_index, 4);
    EXPECT_EQ(step(), frame(quadrant_index, 4));
    // Distance and reach are unchanged from the idle frame before, so the own mark alone is what
    // holds C down here.
    w.put_u8(a + actor::mark_block_bits, 8);
    enter(quadrant_index, 4);
    EXPECT_EQ(step(), frame(quadrant_index, 4, 0x0004)) << "own mark 8";
}

// Options 0x10000 and 0x400 and own flags 0x0004 end the run. Own flag 0x0010 goes to step 2 and
// 0x0008 to step 1. With option 0x200 on and setting 0x40 off, hold bit 0x02 makes it a matter of
// chance: 200 passes, 201 stays in step 0.
TEST_F(QuadrantApproach, TheLineUpStartsFromTheOwnPosture) {
    const s16 tq = quarter_of(t);
    w.put_u16(OverlayBWorld::actor(2) + actor::gauge, 100);
    w.put_u16(OverlayBWorld::actor(3) + actor::gauge, 200);
    const struct {
        u32 options, settings;
        u16 own;
        u8 hold;
        // The first goes to actor 2 and the second to actor 3. One of them below 128 is enough for
        // a draw: 100 with 200 and 128 with 127 both take one, while 128 with 128 takes none.
        s16 second_gauge, second_target_gauge;
        // An empty list goes with an expected draw count of 0, so those rows also prove that no
        // chance was taken.
        std::vector<s16> draws;
        HandlerFrame expected;
    } cases[] = {
        {0x10000, 0, 0x0010, 0, 100, 100, {}, frame(0, 0)},
        {0x00400, 0, 0x0010, 0, 100, 100, {}, frame(0, 0)},
        {0, 0, 0x0004, 0, 100, 100, {}, frame(0, 0)},
        {0, 0, 0x0010, 0, 100, 100, {}, frame(line_up_index, 2)},
        {0x200, 0x40, 0x0010, 0, 100, 100, {}, frame(line_up_index, 2)},
        {0x200, 0, 0x0010, 0x02, 100, 200, {200}, frame(line_up_index, 2, 0, 0, 1)},
        {0x200, 0, 0x0010, 0x02, 100, 200, {201}, frame(line_up_index, 0, 0, 0, 1)},
        {0x200, 0, 0x0010, 0x02, 128, 127, {0}, frame(line_up_index, 2, 0, 0, 1)},
        {0x200, 0, 0x0010, 0x02, 128, 128, {}, frame(line_up_index, 0)},
        {0x200, 0, 0x0010, 0x01, 100, 100, {}, frame(line_up_index, 0)},
        {0x200, 0, 0x0018, 0x00, 100, 100, {}, frame(line_up_index, 0)},
        {0, 0, 0x0008, 0, 100, 100, {}, frame(line_up_index, 1, quarter_pad[tq] | 0x000C)},
    };
    for (const auto& k : cases) {
        w.put_u32(options, k.options);
        w.put_u32(settings, k.settings);
        own_flags(k.own);
        w.put_u8(a + actor::hold_flags, k.hold);
        w.put_u16(OverlayBWorld::actor(2) + actor::gauge, static_cast<u16>(k.second_gauge));
        w.put_u16(OverlayBWorld::actor(3) + actor::gauge, static_cast<u16>(k.second_target_gauge));
        enter(line_up_index);
        EXPECT_EQ(step(k.draws), k.expected) << k.options << " " << k.own << " " << int(k.hold);
    }
}

// In step 1, states 51, 121 and 158 wait with an empty pad, while 3, 162 and 163 hold the kept
// one. State 1 goes on to step 2 only with own flag 0x0010, and state 6 ends the run even with it.
// State 4 leads to step 5, where state 3 presses 0x0F00.
TEST_F(QuadrantApproach, EachStepOfTheLineUpByOwnState) {
    const struct {
        s16 step, state;
        u16 own;
        HandlerFrame expected;
    } cases[] = {
        {1, 51, 0, frame(line_up_index, 1)},
        {1, 121, 0, frame(line_up_index, 1)},
        {1, 158, 0, frame(line_up_index, 1)},
        {1, 3, 0, frame(line_up_index, 1, 0x0A0C)},
        {1, 162, 0, frame(line_up_index, 1, 0x0A0C)},
        {1, 163, 0, frame(line_up_index, 1, 0x0A0C)},
        {1, 4, 0, frame(line_up_index, 5)},
        {1, 1, 0x0010, frame(line_up_index, 2)},
        {1, 1, 0x0008, frame(0, 0)},
        {1, 6, 0x0010, frame(0, 0)},
        {4, 130, 0, frame(line_up_index, 4)},
        {4, 1, 0, frame(0, 0)},
        {5, 3, 0, frame(line_up_index, 5, 0, 0x0F00)},
        {5, 4, 0, frame(line_up_index, 5)},
        {5, 1, 0, frame(0, 0)},
        {6, 1, 0, frame(line_up_index, 6)},
        {-1, 1, 0, frame(line_up_index, -1)},
    };
    for (const auto& k : cases) {
        own_flags(k.own);
        own_state(k.state);
        enter(line_up_index, k.step);
        w.put_u16(c + rec::kept_buttons, 0x0A0C);
        set_record_half(rec::state_wait_frames, 0);
        EXPECT_EQ(step(), k.expected) << k.step << " in " << k.state;
    }
    own_flags(0);
    own_state(1);
    enter(line_up_index, 3);
    const s16 dq = quarter_of(a);
    // Step 3 takes a single frame: it holds the pad of the actor's own quarter, presses A and
    // moves to step 4 at once. Step 4 then waits in state 130.
    EXPECT_EQ(step(), frame(line_up_index, 4, quarter_pad_c[dq], 0x8000));
}

// A gap of up to 340 either way counts as lined up and goes to step 3, while 341 steers. Target
// flags 0x0009 at gap 0 stay in step 2 with an empty pad, and 0x0001 ends the run.
TEST_F(QuadrantApproach, AnAngleGapOfThreeFortyOneSteersWithoutAdvancing) {
    own_flags(0x0010);
    target_flags(0x0008);
    place_actor(0, 40.0f, 120.0f);
    place_actor(1, 100.0f, 90.0f);
    const s16 dq = quarter_of(a);
    w.put_point(scratch_at, 0.0f, 0.0f, 0.0f);
    const u32 out = scratch_at + 0x20;
    // The game's own function measures the direction from actor to target, so the test needs no
    // angle worked out by hand. The angle is the word at offset 12 of the result.
    w.call(func_8013A1A8, {a + actor::base_position, t + actor::base_position, out});
    const s32 toward = static_cast<s32>(w.u32_at(out + 12));
    const u16 steer = (dq & 1) != 0 ? 0x0800 : 0x0100; // the actor below the target on both axes: toward +
    ASSERT_EQ(dq & 1, 0) << "quarter 0 here: steered on x";
    const struct {
        s32 gap;
        u16 target_flags;
        HandlerFrame expected;
    } cases[] = {
        {341, 0x0008, frame(line_up_index, 2, steer)}, {-341, 0x0008, frame(line_up_index, 2, steer)},
        {340, 0x0008, frame(line_up_index, 3)},        {-340, 0x0008, frame(line_up_index, 3)},
        {0, 0x0009, frame(line_up_index, 2)},          {0, 0x0001, frame(0, 0)},
    };
    for (const auto& k : cases) {
        // The quarter's table entry is set from the measured direction. For a gap of 341 it
        // becomes toward - 341, so the handler finds a difference of exactly 341 whatever the
        // direction is.
        w.put_u32(0x8014E600 + 4 * static_cast<u32>(dq), static_cast<u32>(toward - k.gap));
        target_flags(k.target_flags);
        enter(line_up_index, 2);
        EXPECT_EQ(step(), k.expected) << k.gap;
        // When the flags end the run, the angle must not have been asked for at all, so the flag
        // test comes first.
        EXPECT_EQ(angle_calls(), k.expected.handler == 0 ? 0u : 1u);
    }
    own_flags(0x0008);
    target_flags(0x0008);
    enter(line_up_index, 2);
    EXPECT_EQ(step(), frame(0, 0)) << "without the own flag 0x0010";
}

// The first two rows steer on x and the last two on z. The other coordinate also differs by 50 in
// each row, so the held button shows which axis the actor's quarter selects.
TEST_F(QuadrantApproach, TheSteeringOnEachAxis) {
    own_flags(0x0010);
    target_flags(0x0008);
    const struct {
        float x, z, tx, tz;
        u16 held;
    } cases[] = {
        {40.0f, 150.0f, 90.0f, 200.0f, 0x0100},
        {90.0f, 150.0f, 40.0f, 200.0f, 0x0200},
        {150.0f, 40.0f, 200.0f, 90.0f, 0x0800},
        {150.0f, 90.0f, 200.0f, 40.0f, 0x0400},
    };
    for (const auto& k : cases) {
        place_actor(0, k.x, k.z);
        place_actor(1, k.tx, k.tz);
        const u32 out = scratch_at + 0x20;
        w.call(func_8013A1A8, {a + actor::base_position, t + actor::base_position, out});
        const u32 away = w.u32_at(out + 12) + 1000; // far from the direction toward the target
        // The four entries get the same angle, 1000 away from the true direction and so well past
        // 340. The actor steers whichever quarter it stands in.
        for (u32 q = 0; q < 4; q++) {
            w.put_u32(0x8014E600 + 4 * q, away);
        }
        enter(line_up_index, 2);
        EXPECT_EQ(step(), frame(line_up_index, 2, k.held)) << k.x << "," << k.z << " quarter " << quarter_of(a);
    }
}

// Numbers with no branch of their own are included on purpose. In a shared quarter an unknown step
// such as 3 stays where it is, so its ending here shows that the quarters are compared before the
// step is looked at.
TEST_F(QuadrantApproach, DifferingQuartersSwitchBeforeAnyStep) {
    place_actor(0, 0.0f, 150.0f);
    place_actor(1, 150.0f, 0.0f);
    ASSERT_NE(quarter_of(a), quarter_of(t));
    for (const s16 k : {0, 1, 2, 7, -1}) {
        enter(shared_quarter_index, k);
        EXPECT_EQ(step(), frame(0, 0)) << k;
    }
}

// The target's x is 60 and the gap must be under 30. From x = 31 or 89 it is 29 and the run goes
// on; from 30 or 90 it is exactly 30 and the actor still walks, toward higher x with 0x0100 or
// lower x with 0x0200.
TEST_F(QuadrantApproach, InASharedQuarterTheGapIsClosedThenA) {
    place_actor(1, 60.0f, 160.0f);
    const s16 q = quarter_of(t);
    ASSERT_EQ(q, 0);
    const struct {
        float x;
        HandlerFrame expected;
    } cases[] = {
        {20.0f, frame(shared_quarter_index, 0, 0x0100)}, {30.0f, frame(shared_quarter_index, 0, 0x0100)},
        {31.0f, frame(shared_quarter_index, 1)},         {89.0f, frame(shared_quarter_index, 1)},
        {90.0f, frame(shared_quarter_index, 0, 0x0200)},
    };
    for (const auto& k : cases) {
        place_actor(0, k.x, 150.0f);
        ASSERT_EQ(quarter_of(a), q);
        enter(shared_quarter_index);
        EXPECT_EQ(step(), k.expected) << k.x;
        if (k.expected.step == 0) {
            EXPECT_EQ(kept_buttons(), k.expected.held);
        }
    }
    own_state(3);
    enter(shared_quarter_index);
    EXPECT_EQ(step(), frame(0, 0)) << "not standing";
}

// A gap of 0 is not below a bound of 0, so the run steers although neither direction is nearer.
// The tie takes the pad that raises the coordinate: 0x0100 on x in quarter 0 and 0x0800 on z in
// quarter 1.
TEST_F(QuadrantApproach, NoGapAndABoundOfZeroTakeTheLowerPad) {
    w.put_f64(0x801514A8, 0.0);
    place_actor(0, 60.0f, 150.0f);
    place_actor(1, 60.0f, 160.0f);
    ASSERT_EQ(quarter_of(a), 0);
    ASSERT_EQ(quarter_of(t), 0);
    enter(shared_quarter_index);
    EXPECT_EQ(step(), frame(shared_quarter_index, 0, 0x0100));
    place_actor(0, 150.0f, 60.0f);
    place_actor(1, 160.0f, 60.0f);
    ASSERT_EQ(quarter_of(a), 1);
    enter(shared_quarter_index);
    EXPECT_EQ(step(), frame(shared_quarter_index, 0, 0x0800));
}

// In quarter 1 the gap is taken on z. From 100 and from 20 it is 40 to the target's 60, so both
// cases walk, the first down with 0x0400 and the second up with 0x0800.
TEST_F(QuadrantApproach, InASharedQuarterAlongZ) {
    place_actor(1, 160.0f, 60.0f);
    const s16 q = quarter_of(t);
    ASSERT_EQ(q, 1);
    place_actor(0, 150.0f, 100.0f);
    ASSERT_EQ(quarter_of(a), q);
    enter(shared_quarter_index);
    EXPECT_EQ(step(), frame(shared_quarter_index, 0, 0x0400));
    place_actor(0, 150.0f, 20.0f);
    enter(shared_quarter_index);
    EXPECT_EQ(step(), frame(shared_quarter_index, 0, 0x0800));
}

// Step 1 waits while target flag 0x0001 is set and gives up for target state 122 or 159. Own state
// 3 brings A with the quarter's pad and step 2, which lasts while the own state is 128. Step 3 has
// no branch and stays as it is.
TEST_F(QuadrantApproach, TheSharedQuarterPressAndItsWait) {
    place_actor(0, 50.0f, 150.0f);
    place_actor(1, 60.0f, 160.0f);
    const s16 q = quarter_of(t);
    const struct {
        s16 step, own, target;
        u16 flags;
        HandlerFrame expected;
    } cases[] = {
        {1, 1, 1, 0x0001, frame(shared_quarter_index, 1)},
        {1, 1, 122, 0, frame(0, 0)},
        {1, 1, 159, 0, frame(0, 0)},
        {1, 3, 1, 0, frame(shared_quarter_index, 2, quarter_pad[q], 0x8000)},
        {2, 128, 1, 0, frame(shared_quarter_index, 2)},
        {2, 1, 1, 0, frame(0, 0)},
        {3, 1, 1, 0, frame(shared_quarter_index, 3)},
    };
    for (const auto& k : cases) {
        own_state(k.own);
        target_state(k.target);
        target_flags(k.flags);
        enter(shared_quarter_index, k.step);
        set_record_half(rec::state_wait_frames, 0);
        EXPECT_EQ(step(), k.expected) << k.step << " " << k.target;
    }
}

} // namespace
} // namespace quadrant_approach_handlers_cases
