// The timed and stateless handlers run by the real control step frame by
// frame: the press after a drawn delay, A or B through state 117, the pad
// down to a line, the side walk by quarter and quadrant, C down and A
// within a reach, the stick held up, and the weighted buttons in states 91
// and 95. The handlers the control step forces for the own states 116, 117
// and 91 stand under those indexes here (61, 62 and 87).
#include "../../approach_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace timed_stateless_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u16 delay_index = 61, chosen_hold_index = 62, pad_down_index = 45, side_walk_index = 46;
constexpr u16 reach_press_index = 47, stick_index = 52, weighted_index = 87;
// The four side walk bounds lie between 5 and 8, so the coordinates 0 and 10 used below fall on
// either side of them, whichever one is read.
constexpr double pad_down_end = -50.0, walk_x = 5.0, walk_z = 6.0, other_x = 7.0, other_z = 8.0, stick_near = 120.0;
constexpr u16 delay_bases[6] = {20, 21, 22, 23, 24, 25};
// Entries other than the fifth give a wait from base - spread to base + spread - 1, so the third
// gives 17 to 26. The 0 leaves a remainder nothing to divide by and has a test of its own.
constexpr u16 delay_spreads[6] = {3, 4, 5, 6, 0, 8};
// One four-byte entry of the guest table. The first threshold that is not below the draw gives the
// buttons, and a threshold of -1 ends the walk with nothing held.
struct WeightedEntry {
    s16 threshold;
    u16 buttons;
};
// Draws up to 100 hold 0x8000, 101 to 400 hold 0x4000 and 401 to 700 hold 0x0010. Higher draws
// reach the -1, whose 0x1234 must stay off the pad.
constexpr WeightedEntry weighted[] = {{100, 0x8000}, {400, 0x4000}, {700, 0x0010}, {-1, 0x1234}};

class TimedStateless : public ::testing::Test, public ApproachScene {
protected:
    TimedStateless() {
        w.put_f64(0x801513E8, pad_down_end);
        w.put_f64(0x801513F0, walk_x);
        w.put_f64(0x801513F8, walk_z);
        w.put_f64(0x80151400, other_x);
        w.put_f64(0x80151408, other_z);
        w.put_f64(0x80151500, stick_near);
        for (u32 k = 0; k < 6; k++) {
            w.put_u16(0x8014DD64 + 2 * k, delay_bases[k]);
            w.put_u16(0x8014DD70 + 2 * k, delay_spreads[k]);
        }
        put_weighted(weighted, 4);
        install(delay_index, func_801158C0);
        install(chosen_hold_index, func_80115ABC);
        install(pad_down_index, func_80115C2C);
        install(side_walk_index, func_80115C94);
        install(reach_press_index, func_80116F8C);
        install(stick_index, func_80117DE8);
        install(weighted_index, func_80117F28);
    }
    // Overwrites the first n entries and no more, so whatever an earlier call wrote stays behind
    // them. A shorter table therefore needs its own terminator, which the cast stores as 0xFFFF.
    void put_weighted(const WeightedEntry* entries, u32 n) {
        for (u32 k = 0; k < n; k++) {
            w.put_u16(0x8014DB54 + 4 * k, static_cast<u16>(entries[k].threshold));
            w.put_u16(0x8014DB56 + 4 * k, entries[k].buttons);
        }
    }
    // Replaces the whole flag byte. The delay handler looks at bit 0x04 of it, which 0xFB leaves
    // clear while setting the others.
    void target_condition(u8 bits) { w.put_u8(t + actor::meter_flags, bits); }
    void own_condition(u8 bits) { w.put_u8(a + actor::meter_flags, bits); }
    void delay_byte(s8 v) { w.put_u8(profile_at(0) + 0x15, static_cast<u8>(v)); }
};

TEST_F(TimedStateless, AQuickTargetWithDrawZeroPressesOnTheNinthFrame) {
    // The flag skips the chance of 100 and fixes base 15 and spread 7, so a draw of 0 gives the
    // shortest wait of this kind, 15 - 7 = 8.
    target_condition(0x04);
    enter(delay_index);
    EXPECT_EQ(step({0}), frame(delay_index, 1, 0, 0, 1)) << "no chance of 100 first";
    EXPECT_EQ(countdown(), 8);
    for (int n = 1; n <= 8; n++) {
        ASSERT_EQ(step(), frame(delay_index, 1)) << n;
    }
    // The countdown reaches 0 after eight silent frames, and the ninth draws for the button: up to
    // 500 gives 0x8000, above that 0x4000. The move to step 2 keeps the press to one frame.
    EXPECT_EQ(step({500}), frame(delay_index, 2, 0, 0x8000, 1)) << "the ninth";
    EXPECT_EQ(countdown(), -1);
    enter(delay_index, 1);
    set_record_half(rec::countdown, 0);
    EXPECT_EQ(step({501}), frame(delay_index, 2, 0, 0x4000, 1));
}

// The wait is base - spread + r mod (2 x spread). Byte 7 with a failed chance picks entry 7 / 3 =
// 2, so draw 13 gives 22 - 5 + 13 mod 10 = 20. A passed chance uses base 15 and spread 5 and
// leaves the byte out of it, hence 15 - 5 + 3 = 13.
TEST_F(TimedStateless, TheDelayByTheProfileUnlessTheChanceOfOneHundredPasses) {
    const struct {
        u8 quick;
        s8 byte;
        std::vector<s16> draws;
        s16 countdown;
    } cases[] = {
        {0x04, 7, {13}, 15 - 7 + 13},      // quick: 15 and 7, r mod 14
        {0x00, 7, {100, 13}, 15 - 5 + 3},  // the chance passes: 15 and 5, r mod 10
        {0x00, 7, {101, 13}, 22 - 5 + 3},  // k = 2: 22 and 5
        {0x00, 2, {999, 7}, 20 - 3 + 1},   // k = 0: 20 and 3, r mod 6
        {0x00, 17, {999, 40}, 25 - 8 + 8}, // k = 5: 25 and 8, r mod 16
        {0xFB, 9, {101, 40}, 23 - 6 + 4},  // bit 0x04 clear; k = 3
    };
    for (const auto& k : cases) {
        target_condition(k.quick);
        delay_byte(k.byte);
        enter(delay_index);
        // The draw count tells the two ways apart: a quick target costs one draw, while otherwise
        // the chance of 100 is drawn first and makes it two.
        EXPECT_EQ(step(k.draws), frame(delay_index, 1, 0, 0, static_cast<u32>(k.draws.size()))) << int(k.byte);
        EXPECT_EQ(countdown(), k.countdown) << int(k.byte) << " " << k.draws[0];
    }
}

TEST_F(TimedStateless, ASpreadOfZeroGivesTheBase) {
    delay_byte(12); // k = 4: base 24, spread 0
    // The remainder by 2 x 0 must not be taken, yet r is still drawn: the count stays 2, so later
    // draws keep their place in the sequence.
    for (const s16 r : {0, 7, 999}) {
        enter(delay_index);
        EXPECT_EQ(step({101, r}), frame(delay_index, 1, 0, 0, 2)) << r;
        EXPECT_EQ(countdown(), 24) << r;
    }
}

// Step 2 of the delay waits in state 116 and ends in state 1; step 1 of the chosen hold does the
// same with state 117. Steps beyond the last one, and -1, leave handler and step as they are even
// in state 1.
TEST_F(TimedStateless, TheDelaysLastStepAndTheChosenHold) {
    const struct {
        u16 index;
        s16 step, state;
        HandlerFrame expected;
    } cases[] = {
        {delay_index, 2, 116, frame(delay_index, 2)},
        {delay_index, 2, 1, frame(0, 0)},
        {delay_index, 3, 1, frame(delay_index, 3)},
        {delay_index, -1, 1, frame(delay_index, -1)},
        {chosen_hold_index, 1, 117, frame(chosen_hold_index, 1, 0x4000)},
        {chosen_hold_index, 1, 1, frame(0, 0)},
        {chosen_hold_index, 2, 1, frame(chosen_hold_index, 2)},
        {chosen_hold_index, -1, 1, frame(chosen_hold_index, -1)},
    };
    for (const auto& k : cases) {
        own_state(k.state);
        enter(k.index, k.step);
        // Set for the delay rows too, where it must not show: of these rows, the one at step 1 in
        // state 117 is the only one to put the kept buttons on the pad.
        w.put_u16(c + rec::kept_buttons, 0x4000);
        EXPECT_EQ(step(), k.expected) << k.index << " step " << k.step << " in " << k.state;
    }
    for (const auto& [draw, kept] : std::vector<std::pair<s16, u16>>{{500, 0x8000}, {501, 0x4000}}) {
        // Step 0 works outside state 117: it stores the drawn button in the record and presses
        // nothing. The hold begins with the first frame in state 117.
        own_state(1);
        enter(chosen_hold_index);
        EXPECT_EQ(step({draw}), frame(chosen_hold_index, 1, 0, 0, 1)) << draw;
        EXPECT_EQ(kept_buttons(), kept);
        own_state(117);
        EXPECT_EQ(step(), frame(chosen_hold_index, 1, kept));
    }
}

TEST_F(TimedStateless, ThePadDownIsStillHeldInTheFrameOfItsSwitch) {
    // The end needs z below the bound: -50 itself walks on and -50.5 stops. The pad does not
    // depend on that test, so the frame that hands over to handler 0 still holds 0x0400.
    for (const auto& [z, expected] :
         std::vector<std::pair<float, HandlerFrame>>{{-49.0f, frame(pad_down_index, 0, 0x0400)},
                                                     {-50.0f, frame(pad_down_index, 0, 0x0400)},
                                                     {-50.5f, frame(0, 0, 0x0400)}}) {
        place_actor(0, 0.0f, z);
        enter(pad_down_index);
        EXPECT_EQ(step(), expected) << z;
    }
}

// The rows come in pairs that differ in one coordinate, 0 against 10, which changes either the pad
// or the ending. Actor 2 at z = 150 turns from 0x0400 to 0x0200, while actor 0 there keeps 0x0100
// but ends the walk at x = 10. A walk that ends still holds its direction in that frame.
TEST_F(TimedStateless, TheSideWalkByActorQuarterAndQuadrant) {
    const struct {
        u32 i;
        float x, z;
        HandlerFrame expected;
    } cases[] = {
        {2, 0.0f, 150.0f, frame(side_walk_index, 0, 0x0400)},
        {2, 10.0f, 150.0f, frame(side_walk_index, 0, 0x0200)},
        {2, 150.0f, 0.0f, frame(side_walk_index, 0, 0x0200)},
        {2, 150.0f, 10.0f, frame(side_walk_index, 0, 0x0400)},
        {2, 0.0f, -150.0f, frame(0, 0, 0x0200)},
        {2, 10.0f, -150.0f, frame(side_walk_index, 0, 0x0200)},
        {2, -150.0f, 0.0f, frame(0, 0, 0x0400)},
        {2, -150.0f, 10.0f, frame(side_walk_index, 0, 0x0400)},
        {0, 10.0f, 150.0f, frame(0, 0, 0x0100)},
        {0, 0.0f, 150.0f, frame(side_walk_index, 0, 0x0100)},
        {0, 150.0f, 10.0f, frame(0, 0, 0x0800)},
        {0, 150.0f, 0.0f, frame(side_walk_index, 0, 0x0800)},
        {0, 0.0f, -150.0f, frame(side_walk_index, 0, 0x0100)},
        {0, 10.0f, -150.0f, frame(side_walk_index, 0, 0x0800)},
        {0, -150.0f, 0.0f, frame(side_walk_index, 0, 0x0800)},
        {0, -150.0f, 10.0f, frame(side_walk_index, 0, 0x0100)},
    };
    for (const auto& k : cases) {
        place_actor(k.i, k.x, k.z);
        // This x is the actor's guest address, not a coordinate. The quarter and quadrant read
        // from it go into the failure message and play no part in the expectation.
        const u32 x = OverlayBWorld::actor(k.i);
        const s16 q = quarter_of(x);
        const s16 quadrant = quadrant_of(x);
        enter(side_walk_index, 0, k.i);
        EXPECT_EQ(step({}, k.i), k.expected) << "actor " << k.i << " quarter " << q << " quadrant " << quadrant;
    }
}

TEST_F(TimedStateless, CDownThenAWithinTheReach) {
    enter(reach_press_index);
    EXPECT_EQ(step(), frame(reach_press_index, 1, 0x0004));
    const struct {
        s16 own, target;
        float reach;
        HandlerFrame expected;
    } cases[] = {
        {3, 1, 101.0f, frame(reach_press_index, 2, 0x8000, 0x8000)},
        {3, 1, 100.0f, frame(reach_press_index, 1)},
        {3, 122, 101.0f, frame(reach_press_index, 1, 0, 0x0F00)},
        {3, 159, 101.0f, frame(reach_press_index, 1, 0, 0x0F00)},
        {1, 1, 101.0f, frame(0, 0)},
    };
    // In own state 3 the reach of slot 12 must exceed the distance of 100: 101 presses A and moves
    // on, 100 waits. Against a target in state 122 or 159 the step presses 0x0F00 instead and
    // stays at 1, so A can still follow.
    for (const auto& k : cases) {
        own_state(k.own);
        target_state(k.target);
        slot_reach(12, k.reach);
        set_record_half(rec::state_wait_frames, 0);
        enter(reach_press_index, 1);
        EXPECT_EQ(step(), k.expected) << k.own << " " << k.target << " " << k.reach;
    }
    // After the press, step 2 waits through state 129 and gives up in state 3, the state the press
    // was made from.
    own_state(129);
    enter(reach_press_index, 2);
    EXPECT_EQ(step(), frame(reach_press_index, 2));
    own_state(3);
    enter(reach_press_index, 2);
    EXPECT_EQ(step(), frame(0, 0));
}

// Step 0 needs the own flag 0x04 and puts the stick up in the same frame, so none is lost; without
// the flag the handler ends with the stick at 0. At step 1 the flag 0x08 ends the hold, with or
// without 0x04: to handler 2 below a distance of 120, to handler 0 from 120 on. The stick is still
// at 80 in those frames. Steps 2 and -1 do nothing.
TEST_F(TimedStateless, TheStickIsUpEvenInTheFrameOfASwitch) {
    const struct {
        s16 step, own;
        u8 condition;
        float dz;
        u16 handler;
        s16 step_after;
        s8 stick_y;
    } cases[] = {
        {0, 27, 0x04, 100.0f, stick_index, 1, 80},
        {0, 27, 0xFB, 100.0f, 0, 0, 0},
        {1, 27, 0x04, 100.0f, stick_index, 1, 80},
        {1, 1, 0x04, 100.0f, 0, 0, 80},
        {1, 27, 0x0C, 100.0f, 2, 0, 80},
        {1, 27, 0x0C, 120.0f, 0, 0, 80},
        {1, 27, 0x08, 119.0f, 2, 0, 80},
        {2, 27, 0x0C, 100.0f, stick_index, 2, 0},
        {-1, 27, 0x0C, 100.0f, stick_index, -1, 0},
    };
    for (const auto& k : cases) {
        own_state(k.own);
        own_condition(k.condition);
        place_target(0.0f, k.dz);
        enter(stick_index, k.step);
        EXPECT_EQ(step(), (HandlerFrame{k.handler, k.step_after, 0, 0, 0, k.stick_y, 0}))
            << k.step << " in " << k.own << " flags " << int(k.condition) << " at " << k.dz;
    }
}

// The step stays at 0, so a new draw is made on each call in states 91 and 95. State 93 keeps the
// handler but draws and holds nothing, and state 1 ends it.
TEST_F(TimedStateless, TheWeightedButtonsInStatesNinetyOneAndNinetyFive) {
    const struct {
        s16 state;
        std::vector<s16> draws;
        HandlerFrame expected;
    } cases[] = {
        {91, {100}, frame(weighted_index, 0, 0x8000, 0, 1)},
        {95, {101}, frame(weighted_index, 0, 0x4000, 0, 1)},
        {91, {700}, frame(weighted_index, 0, 0x0010, 0, 1)},
        {95, {701}, frame(weighted_index, 0, 0, 0, 1)},
        {91, {0}, frame(weighted_index, 0, 0x8000, 0, 1)},
        {93, {}, frame(weighted_index, 0)},
        {1, {}, frame(0, 0)},
    };
    for (const auto& k : cases) {
        own_state(k.state);
        enter(weighted_index);
        EXPECT_EQ(step(k.draws), k.expected) << k.state << " " << (k.draws.empty() ? -1 : k.draws[0]);
    }
}

TEST_F(TimedStateless, AWeightedTableOfATerminatorAloneHoldsNothingAfterADraw) {
    // The constructor's later entries are still in memory behind this one: a walk that ran past
    // the terminator would meet the threshold 400 next and hold 0x4000 for the draw 0. Its own
    // 0x8000 must not show either.
    const WeightedEntry alone[] = {{-1, 0x8000}};
    put_weighted(alone, 1);
    own_state(91);
    enter(weighted_index);
    EXPECT_EQ(step({0}), frame(weighted_index, 0, 0, 0, 1));
}

TEST_F(TimedStateless, AWeightedTableWithoutTerminatorEndsOnItsLastEntryWithinTheWalk) {
    std::vector<WeightedEntry> long_table;
    // The walk stops after 64 entries and then takes the last one it looked at, 0x100 + 63 =
    // 0x13F, although 999 is above its threshold. With 80 entries a longer walk would show as
    // another value. They end at 0x8014DC94, below the delay table at 0x8014DD64.
    for (u32 k = 0; k < 80; k++) {
        long_table.push_back({static_cast<s16>(k), static_cast<u16>(0x100 + k)});
    }
    put_weighted(long_table.data(), static_cast<u32>(long_table.size()));
    own_state(95);
    enter(weighted_index);
    EXPECT_EQ(step({999}), frame(weighted_index, 0, 0x100 + 63, 0, 1)) << "the 64th entry ends the walk";
    enter(weighted_index);
    EXPECT_EQ(step({20}), frame(weighted_index, 0, 0x100 + 20, 0, 1));
}

} // namespace
} // namespace timed_stateless_handlers_cases
