// The index-keyed family handlers run by the real control step frame by
// frame under each of their indexes: the opening on the target's flag, the
// check and the hand-overs, and each family's own ending.
#include "../../approach_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace family_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// Bound on the actor's distance from the centre in the away run: the tests stand at (30, 40), 50
// out, for the inside case and at 200 for the outside one.
constexpr double away_centre = 100.0;
// The lowest hold index and the highest facing index. Both are installed like their neighbours,
// but the handlers have no choice for them, so they stay where they are.
constexpr u16 outside_hold = 64, outside_facing = 78;

class Families : public ::testing::Test, public ApproachScene {
protected:
    Families() {
        w.put_f64(0x80151468, away_centre);
        // The margin that the away run compares with distance minus measure. The running test
        // overwrites it for each of its cases.
        w.put_f64(0x80151470, 0.0);
        // Each handler serves five consecutive indexes and tells its members apart by the index it
        // runs under, so the same function must be installed under all five.
        for (u16 n = 64; n <= 68; n++) {
            install(n, func_80115E70);
        }
        for (u16 n = 69; n <= 73; n++) {
            install(n, func_80116138);
        }
        for (u16 n = 74; n <= 78; n++) {
            install(n, func_80116688);
        }
    }
    s16 parameter() const { return record_half(rec::handler_parameter); }
    // Clearing sets every bit except the lowest, which shows that no other bit of the half is
    // taken for the flag.
    void flag_c(bool set) { target_flags_c(set ? 0x0001 : 0xFFFE); }
    // Asks the game's own direction function, so the expected buttons follow its rounding, and
    // keeps the low three bits for use as an index into the eight directions.
    u32 eighth(u32 from, u32 to) { return w.call(func_80139F68, {from, to}) & 7; }
};

// The first step of each family's opening: the choice, straight on or C left.
TEST_F(Families, TheChoiceJumpsOnOppositeFlagsForAlternateMembers) {
    const struct {
        u16 index;
        s16 step, jump;
    } members[] = {{65, 0, 3}, {66, 0, 3}, {67, 0, 3}, {68, 0, 3}, {70, 0, 3}, {71, 0, 3},
                   {72, 0, 3}, {73, 0, 3}, {74, 1, 4}, {75, 1, 4}, {76, 1, 4}, {77, 1, 4}};
    // Members that jump when the flag is set; the others jump when it is clear. Index 65 with the
    // flag clear goes from step 0 to 3, and with it set goes to step 1 holding C left.
    const std::set<u16> set_jumps = {66, 68, 71, 73, 75, 77};
    // The facing members need the target in situation 8, or they would end before making the
    // choice.
    target_situation(8);
    for (const auto& m : members) {
        for (const bool flag : {false, true}) {
            flag_c(flag);
            enter(m.index, m.step);
            // A leftover value, so that a parameter of 0 afterwards proves the opening in step 0
            // cleared it.
            set_record_half(rec::handler_parameter, 9);
            const bool jumps = flag == (set_jumps.count(m.index) != 0);
            const HandlerFrame expected =
                jumps ? frame(m.index, m.jump) : frame(m.index, static_cast<s16>(m.step + 1), 0x0002);
            EXPECT_EQ(step(), expected) << m.index << " flag " << flag;
            if (m.step == 0) {
                EXPECT_EQ(parameter(), 0) << m.index;
            }
        }
    }
}

TEST_F(Families, IndexSixtySixWithTheFlagGoesStraightToItsCheckWithoutCLeft) {
    flag_c(true);
    enter(66);
    EXPECT_EQ(step(), frame(66, 3));
}

// Index 69 jumps from step 0 to step 4 whatever the flag says. Placed in step 3 by hand it stays
// there, even with flags 0x0600, which let the other members pass.
TEST_F(Families, IndexSixtyNineGoesStraightToTheRunAndIgnoresTheCheck) {
    for (const bool flag : {false, true}) {
        flag_c(flag);
        enter(69);
        EXPECT_EQ(step(), frame(69, 4)) << flag;
    }
    target_flags(0x0600);
    enter(69, 3);
    EXPECT_EQ(step(), frame(69, 3));
}

TEST_F(Families, AnIndexOutsideItsFamilyChoosesNothing) {
    flag_c(true);
    enter(outside_hold);
    set_record_half(rec::handler_parameter, 9);
    EXPECT_EQ(step(), frame(outside_hold, 0));
    EXPECT_EQ(parameter(), 0);
    target_situation(8);
    enter(outside_facing, 1);
    EXPECT_EQ(step(), frame(outside_facing, 1));
}

// The two waits treat other states differently. The first accepts 57 and ends on anything else
// tried here; the second moves on at state 1, keeps waiting in 51, 57 and 81, and ends in state 3.
TEST_F(Families, TheOpeningWaitsForStateFiftySevenThenOne) {
    const struct {
        u16 index;
        s16 wait_57, wait_1;
    } members[] = {{65, 1, 2}, {72, 1, 2}, {76, 2, 3}};
    const struct {
        bool second;
        s16 state;
        bool advances, stays;
    } cases[] = {
        {false, 57, true, false}, {false, 1, false, false}, {false, 51, false, false}, {true, 1, true, false},
        {true, 51, false, true},  {true, 57, false, true},  {true, 81, false, true},   {true, 3, false, false},
    };
    for (const auto& m : members) {
        for (const auto& k : cases) {
            const s16 at = k.second ? m.wait_1 : m.wait_57;
            own_state(k.state);
            // Cleared for each case so that waiting counted in one case cannot carry over into the
            // next.
            set_record_half(rec::state_wait_frames, 0);
            enter(m.index, at);
            const HandlerFrame expected = k.advances ? frame(m.index, static_cast<s16>(at + 1))
                                          : k.stays  ? frame(m.index, at)
                                                     : frame(0, 0);
            EXPECT_EQ(step(), expected) << m.index << " step " << at << " state " << k.state;
        }
    }
}

// Bit 0x0200 is required, so 0xFDFF, everything but that bit, ends the handler. Indexes 67, 68, 72
// and 73 also want 0x0400; without it they hand over to handler 86 and leave their own index as
// the parameter.
TEST_F(Families, TheCheckGoesOnOrHandsOverWithTheIndex) {
    const struct {
        u16 index;
        u16 flags;
        HandlerFrame expected;
        s16 parameter;
    } cases[] = {
        {65, 0x0000, frame(0, 0), 0},   {65, 0x0200, frame(65, 4), 0},  {66, 0x0200, frame(66, 4), 0},
        {67, 0x0600, frame(67, 4), 0},  {68, 0x0600, frame(68, 4), 0},  {67, 0x0200, frame(86, 0), 67},
        {68, 0x0200, frame(86, 0), 68}, {68, 0x0400, frame(0, 0), 0},   {64, 0x0200, frame(64, 3), 0},
        {70, 0x0200, frame(70, 4), 0},  {71, 0x0200, frame(71, 4), 0},  {72, 0x0600, frame(72, 4), 0},
        {72, 0x0200, frame(86, 0), 72}, {73, 0x0200, frame(86, 0), 73}, {73, 0xFDFF, frame(0, 0), 0},
    };
    for (const auto& k : cases) {
        target_flags(k.flags);
        enter(k.index, 3);
        set_record_half(rec::handler_parameter, 0);
        EXPECT_EQ(step(), k.expected) << k.index << " flags " << k.flags;
        EXPECT_EQ(parameter(), k.parameter) << k.index;
    }
}

TEST_F(Families, TheHoldFamilyHoldsBOneFrameThenWaitsForStateOneHundredEight) {
    const StepCase cases[] = {
        {4, 1, 1, frame(65, 5, 0x4000)}, {5, 108, 1, frame(65, 5)}, {5, 1, 1, frame(0, 0)},
        {6, 1, 1, frame(65, 6)},         {-1, 1, 1, frame(65, -1)},
    };
    for (const StepCase& k : cases) {
        target_flags(0x0200);
        own_state(k.own_state);
        enter(65, k.step);
        EXPECT_EQ(step(), k.expected) << ::testing::PrintToString(k);
    }
    // Step 4 tests bit 0x0200 again before it holds B, so losing the bit between the check and the
    // press ends the handler with no button held.
    target_flags(0xFDFF);
    own_state(1);
    enter(65, 4);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(Families, TheAwayRunInsideTheCentreBoundMakesNoChance) {
    place_actor(0, 30.0f, 40.0f);
    place_actor(1, -20.0f, 100.0f);
    // The direction from the target to the actor, which is the way to run when moving away.
    const u32 away = eighth(t + actor::base_position, a + actor::base_position);
    enter(70, 4);
    // A draw is offered but the expected count is 0, so the test fails if the handler asks for a
    // chance this near the centre.
    EXPECT_EQ(step({0}), frame(70, 5));
    EXPECT_EQ(kept_buttons(), eighth_pad[away]);
}

// At 200 from the centre and heading outward, a draw up to 500 turns the run by two eighths, a
// quarter turn. A draw of 501 turns it by six, which is a quarter turn the other way.
TEST_F(Families, TheAwayRunFarFromTheCentreTurnsByTheChance) {
    place_actor(0, 200.0f, 0.0f);
    place_actor(1, 100.0f, 0.0f);
    const u32 away = eighth(t + actor::base_position, a + actor::base_position);
    for (const auto& [draw, turn] : std::vector<std::pair<s16, u32>>{{500, 2}, {501, 6}}) {
        enter(70, 4);
        EXPECT_EQ(step({draw}), frame(70, 5, 0, 0, 1)) << draw;
        EXPECT_EQ(kept_buttons(), eighth_pad[(away + turn) & 7]) << draw;
    }
    // Heading back toward the centre: no chance.
    place_actor(1, 300.0f, 0.0f);
    const u32 back = eighth(t + actor::base_position, a + actor::base_position);
    enter(71, 4);
    EXPECT_EQ(step({500}), frame(71, 5));
    EXPECT_EQ(kept_buttons(), eighth_pad[back]);
}

// The run is over and goes to step 6 once distance minus measure exceeds the margin; below it the
// kept buttons stay held. A direction mask, another state of the actor or another state of the
// target ends the handler.
TEST_F(Families, TheAwayRunKeepsRunningOnlyWhileTheTargetIsInStateFiftyTwo) {
    target_state(52);
    enter(70, 5);
    w.put_u16(c + rec::kept_buttons, 0x0A00);
    step();
    const float distance = w.f32_at(c + rec::target_floor_distance);
    const float measure = w.f32_at(c + rec::shape_measure);
    // Taken from values the control step has just recorded, so half a unit either way puts the
    // bound on a known side of the comparison.
    const double margin = static_cast<double>(distance) - static_cast<double>(measure);
    const struct {
        double margin;
        u32 mask;
        s16 own, target;
        HandlerFrame expected;
    } cases[] = {
        {margin - 0.5, 0, 1, 52, frame(70, 6)},        {margin + 0.5, 0, 1, 52, frame(70, 5, 0x0A00)},
        {margin + 0.5, 0x10, 1, 52, frame(0, 0)},      {margin - 0.5, 0, 1, 1, frame(0, 0)},
        {margin + 0.5, 0, 1, 53, frame(0, 0, 0x0A00)}, {margin + 0.5, 0, 3, 52, frame(0, 0)},
    };
    for (const auto& k : cases) {
        w.put_f64(0x80151470, k.margin);
        direction_mask(k.mask);
        own_state(k.own);
        target_state(k.target);
        enter(70, 5);
        EXPECT_EQ(step(), k.expected) << k.margin << " mask " << k.mask << " target " << k.target;
        // The margins were worked out from this measure; if it changed between cases, their
        // expected sides would no longer hold.
        EXPECT_EQ(w.f32_at(c + rec::shape_measure), measure) << "the scene is unchanged";
    }
}

TEST_F(Families, TheAwayRunsLastSteps) {
    const StepCase cases[] = {
        {6, 1, 1, frame(70, 7, 0x0004)},
        {7, 4, 1, frame(70, 8)},
        {7, 109, 1, frame(70, 8)},
        {7, 1, 1, frame(0, 0)},
        {8, 4, 1, frame(70, 8)},
        {8, 109, 1, frame(70, 8)},
        {8, 3, 1, frame(70, 8, 0, 0x0F00)},
        {8, 1, 1, frame(0, 0)},
        {9, 1, 1, frame(70, 9)},
        {-1, 1, 1, frame(70, -1)},
    };
    for (const StepCase& k : cases) {
        own_state(k.own_state);
        set_record_half(rec::state_wait_frames, 0);
        enter(70, k.step);
        EXPECT_EQ(step(), k.expected) << ::testing::PrintToString(k);
    }
    // State 3 in step 7: B while the offset measure is beyond the distance.
    own_state(3);
    // Collects both outcomes of the comparison, so the loop cannot pass with distances that all
    // fall on one side.
    std::set<bool> seen;
    for (const float dz : {100.0f, 30.0f, 10.0f, 2.0f}) {
        place_target(0.0f, dz);
        set_record_half(rec::state_wait_frames, 0);
        enter(70, 7);
        const HandlerFrame f = step();
        const bool beyond = w.f32_at(c + rec::shape_measure) > w.f32_at(c + rec::target_floor_distance);
        seen.insert(beyond);
        EXPECT_EQ(f, beyond ? frame(70, 7, 0x4000, 0x4000) : frame(70, 7)) << dz;
    }
    EXPECT_EQ(seen.size(), 2u) << "both sides of the comparison were met";
}

// Situation 8 comes first: in situation 9 even flag 0x0400 ends the handler. In situation 8 that
// flag hands over to handler 15 with the index as parameter. The countdown is cleared in every
// case.
TEST_F(Families, TheFacingFamilyGate) {
    const struct {
        s16 situation;
        u16 flags;
        u16 index;
        HandlerFrame expected;
        s16 parameter;
    } cases[] = {
        {8, 0x0000, 74, frame(74, 1), 0}, {8, 0x0400, 74, frame(15, 0), 74}, {8, 0x0400, 77, frame(15, 0), 77},
        {1, 0x0000, 75, frame(0, 0), 0},  {9, 0x0400, 76, frame(0, 0), 0},
    };
    for (const auto& k : cases) {
        target_situation(k.situation);
        target_flags(k.flags);
        enter(k.index);
        set_record_half(rec::countdown, 7);
        set_record_half(rec::handler_parameter, 3);
        EXPECT_EQ(step(), k.expected) << k.index;
        EXPECT_EQ(parameter(), k.parameter);
        EXPECT_EQ(countdown(), 0);
    }
}

// Indexes 74 and 77 hold the eighth opposite the target's facing, 75 and 76 the eighth itself. For
// 77 at 1763, (1763 + 256) >> 9 is 3, and 3 ^ 4 gives 7; one unit more and it presses C down
// instead.
TEST_F(Families, TheFacingAnswerAtItsBounds) {
    target_situation(8);
    place_target(0.0f, 100.0f);
    const struct {
        u16 index;
        s32 facing;
        HandlerFrame expected;
    } cases[] = {
        {74, 795, frame(74, 5, 0x8000)},
        {74, 796, frame(74, 4, eighth_pad[6])},
        {77, 1763, frame(77, 4, eighth_pad[(((1763 + 256) >> 9) & 7) ^ 4])},
        {77, 1764, frame(77, 6, 0x0004)},
        {75, 283, frame(75, 6, 0x0004)},
        {75, 284, frame(75, 4, eighth_pad[1])},
        {76, 1251, frame(76, 4, eighth_pad[((1251 + 256) >> 9) & 7])},
        {76, 1252, frame(76, 5, 0x8000)},
        {75, -1252, frame(75, 5, 0x8000)},
        {outside_facing, 0, frame(outside_facing, 4)},
    };
    for (const auto& k : cases) {
        // The facing is stored as an unsigned word, so -1252 goes in as its two's complement
        // pattern and must be read back as signed.
        w.put_u32(t + actor::facing, static_cast<u32>(k.facing));
        enter(k.index, 4);
        EXPECT_EQ(step(), k.expected) << k.index << " facing " << k.facing;
        EXPECT_EQ(w.u32_at(c + rec::target_angle), 0u) << "straight ahead";
        EXPECT_EQ(angle_calls(), 1u);
    }
    target_situation(1);
    enter(74, 4);
    EXPECT_EQ(step(), frame(0, 0));
}

// The countdown goes up by one for each frame with a direction mask. Frames 1 to 15 hold the side
// direction and test the angle once each; the 16th holds A and moves to step 5 without that test.
TEST_F(Families, ADirectionMaskHeldSixteenFramesHoldsAWithoutTheAngleTest) {
    target_situation(8);
    w.put_u32(t + actor::facing, 1200);
    direction_mask(0x4);
    enter(74, 4);
    const u16 side = eighth_pad[(((1200 + 256) >> 9) & 7) ^ 4];
    for (s16 n = 1; n < 16; n++) {
        EXPECT_EQ(step(), frame(74, 4, side)) << n;
        EXPECT_EQ(angle_calls(), 1u) << n;
        EXPECT_EQ(countdown(), n);
    }
    EXPECT_EQ(step(), frame(74, 5, 0x8000));
    EXPECT_EQ(angle_calls(), 0u);
    direction_mask(0);
    enter(74, 4);
    set_record_half(rec::countdown, 0);
    for (int n = 0; n < 20; n++) {
        step();
    }
    EXPECT_EQ(countdown(), 0) << "counted only with a mask";
}

// Step 5 waits in states 73 and 75 but not in 74 between them. Step 6 holds C down until state 162
// or 163 leads to step 7, and state 1 there returns to step 4 for another answer.
TEST_F(Families, TheFacingFamilysLastSteps) {
    const StepCase cases[] = {
        {5, 73, 1, frame(75, 5)},        {5, 75, 1, frame(75, 5)},  {5, 74, 1, frame(0, 0)},
        {5, 71, 1, frame(0, 0)},         {5, 79, 1, frame(0, 0)},   {6, 3, 1, frame(75, 6, 0x0004)},
        {6, 1, 1, frame(75, 6, 0x0004)}, {6, 162, 1, frame(75, 7)}, {6, 163, 1, frame(75, 7)},
        {6, 4, 1, frame(0, 0)},          {7, 51, 1, frame(75, 7)},  {7, 3, 1, frame(75, 7)},
        {7, 162, 1, frame(75, 7)},       {7, 163, 1, frame(75, 7)}, {7, 4, 1, frame(0, 0)},
        {8, 4, 1, frame(75, 8)},         {-1, 4, 1, frame(75, -1)},
    };
    target_situation(8);
    for (const StepCase& k : cases) {
        own_state(k.own_state);
        set_record_half(rec::state_wait_frames, 0);
        enter(75, k.step);
        EXPECT_EQ(step(), k.expected) << ::testing::PrintToString(k);
    }
    own_state(1);
    w.put_u32(t + actor::facing, 600);
    enter(75, 7);
    EXPECT_EQ(step(), frame(75, 4)) << "back to the answer, not in this frame";
}

} // namespace
} // namespace family_handlers_cases
