// The situation-gated approach handlers run by the real control step frame
// by frame: the two side runs over the measures of the room behind the
// actor (answered at the link with the side and count a test chooses), the
// frame estimate, the walk along the target's quarter and the corner walk.
#include "../../approach_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace situation_gated_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// Entry numbers for the four handlers under test. The first two are side runs that each begin with
// a measure, and the last two walk by the target's quarter or quadrant.
constexpr u16 timed_index = 88, estimated_index = 89, quarter_walk_index = 90, corner_walk_index = 91;
constexpr double axis_near = 20.0;
// These five feed the frame estimate. The edges give the room left beyond the target, the bias of
// 10 is taken off that room, and 5 and 50 turn the move's reach into a second distance.
constexpr double edge_far = 230.0, edge_near = 228.0, edge_bias = 10.0, reach_bias = 5.0, reach_room = 50.0;
constexpr double corner_near = 40.0;
// A pair is a signed half for the side followed by a signed byte for the count. Each side run has
// its own, so one run's measure does not overwrite the other's. The third address receives a
// float.
constexpr u32 first_pair = 0x8015896C, second_pair = 0x80158970, walk_distance = 0x80158974;

// The fixture installs the four handlers with their bounds and answers the outside calls they
// depend on. A test can thus choose the measured side, count and rate freely and does not have to
// build a position that yields them.
class SituationGated : public ::testing::Test, public ApproachScene {
protected:
    SituationGated() {
        w.put_f64(0x801514C8, axis_near);
        w.put_f64(0x801514D0, edge_far);
        w.put_f64(0x801514D8, edge_near);
        w.put_f64(0x801514E0, edge_bias);
        w.put_f64(0x801514E8, reach_bias);
        w.put_f64(0x801514F0, reach_room);
        w.put_f64(0x801514F8, corner_near);
        install(timed_index, func_801170AC);
        install(estimated_index, func_801173C8);
        install(quarter_walk_index, func_801177A0);
        install(corner_walk_index, func_80117B44);
    }
    // The measure named answers flag `found` and, when found, the side and count.
    void measure(const char* name, bool found, s16 side = 0, s8 count = 0) {
        // The flag is the call's return value; the side and count travel through the pointer in
        // the first argument. With nothing found, the pair is left untouched, so a handler that
        // read it anyway would see old values.
        neighbours().answers[name] = {found ? 1u : 0u};
        // The values are captured by copy because the lambda runs in a later step, long after this
        // helper's parameters are gone.
        neighbours().effects[name] = [=](u8* rdram, guest_context* ctx) {
            if (found) {
                const u32 pair = guest::reg_u32(ctx, guest::a0);
                guest::write_u16(rdram, pair, static_cast<u16>(side));
                guest::write_u8(rdram, pair + 2, static_cast<u8>(count));
            }
        };
    }
    void rate(float r) {
        // The result goes into floating-point register 0, where the caller looks for a float
        // return value.
        neighbours().effects["func_8013DB00"] = [=](u8*, guest_context* ctx) { guest::set_f32(ctx, 0, r); };
    }
    void target_countdown(s16 v) { w.put_u16(t + actor::animation_frames_left, static_cast<u16>(v)); }
    void timed_target(s16 sub_step = 4) {
        target_state(52);
        w.put_u16(t + actor::sub_step, static_cast<u16>(sub_step));
    }
    // Writes the layout that the measure would have left, so a test can enter a later step without
    // running step zero first.
    void put_pair(u32 pair, s16 side, s8 count) {
        w.put_u16(pair, static_cast<u16>(side));
        w.put_u8(pair + 2, static_cast<u8>(count));
    }
};

// Target state 52 at sub-step 4 or 6 goes by the frames left: 3 or fewer go straight to step 2,
// while 4 waits in step 1. State 53 needs the value at 0x18 to be above the count, so 4 against 3
// passes and 3 against 3 ends. Nothing found, state 1 or sub-step 7 also end the run.
TEST_F(SituationGated, TheTimedRunStartsByTheTargetsSituation) {
    const struct {
        bool found;
        s16 target_state, sub_step, countdown, value;
        // The count is signed, which the row with value 2 and count -1 checks: read as an unsigned
        // byte it would be 255, and the run would end.
        s8 count;
        HandlerFrame expected;
    } cases[] = {
        {false, 52, 4, 9, 0, 3, frame(0, 0)},
        {true, 52, 4, 4, 0, 3, frame(timed_index, 1)},
        {true, 52, 4, 3, 0, 3, frame(timed_index, 2)},
        {true, 52, 6, 2, 0, 3, frame(timed_index, 2)},
        {true, 53, 0, 0, 4, 3, frame(timed_index, 2)},
        {true, 53, 0, 9, 3, 3, frame(0, 0)},
        {true, 53, 0, 9, 2, -1, frame(timed_index, 2)},
        {true, 1, 0, 9, 9, 3, frame(0, 0)},
        {true, 52, 7, 9, 9, 3, frame(0, 0)},
    };
    for (const auto& k : cases) {
        measure("func_80103F80", k.found, 1, k.count);
        target_state(k.target_state);
        w.put_u16(t + actor::sub_step, static_cast<u16>(k.sub_step));
        target_countdown(k.countdown);
        w.put_u16(t + 0x18, static_cast<u16>(k.value));
        enter(timed_index);
        EXPECT_EQ(step(), k.expected) << k.target_state << " countdown " << k.countdown << " value " << k.value;
        ASSERT_EQ(calls_of("func_80103F80").size(), 1u);
        // The pointer handed to the measure decides where the side is stored, and the later steps
        // read it back from there.
        EXPECT_EQ(calls_of("func_80103F80")[0].args[0], first_pair);
    }
}

// The bound is inclusive: a gap of 20.0 goes on and 20.5 ends the run. Within it, 3 or fewer
// frames left lead to step 2. The row for side 2 has gaps of 19 on x and 150 on z and still goes
// on, so its pad also compares x.
TEST_F(SituationGated, TheTimedRunWaitsOnTheAxisOfTheSidesPad) {
    // quarter_pad: side 1 is 0x0100 (gap on z), side 0 is 0x0800 (gap on x).
    const struct {
        s16 side;
        float x, z;
        s16 countdown;
        HandlerFrame expected;
    } cases[] = {
        {1, 50.0f, 20.0f, 9, frame(timed_index, 1)}, {1, 50.0f, 20.5f, 9, frame(0, 0)},
        {1, 50.0f, 20.0f, 3, frame(timed_index, 2)}, {0, 20.0f, 50.0f, 9, frame(timed_index, 1)},
        {0, 21.0f, 50.0f, 9, frame(0, 0)},           {2, 19.0f, 150.0f, 2, frame(timed_index, 2)},
    };
    place_actor(1, 0.0f, 0.0f);
    timed_target();
    for (const auto& k : cases) {
        place_actor(0, k.x, k.z);
        put_pair(first_pair, k.side, 3);
        target_countdown(k.countdown);
        enter(timed_index, 1);
        EXPECT_EQ(step(), k.expected) << k.side << " at " << k.x << "," << k.z;
    }
    // State 53 needs no more waiting and leads to step 2 at once, while a target in neither 52 nor
    // 53 ends the run.
    target_state(53);
    enter(timed_index, 1);
    EXPECT_EQ(step(), frame(timed_index, 2));
    target_state(1);
    enter(timed_index, 1);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(SituationGated, APadThatIsNoSinglePadBitComparesNoGap) {
    // The pad table holds halves, so entry 3 lies 6 bytes in. Its value 0x0300 has two direction
    // bits set and so equals no single one.
    w.put_u16(0x8014E630 + 2 * 3, 0x0300);
    // The two actors are 300 apart on both axes. Had either gap been compared with 20, the run
    // would have ended.
    place_actor(0, 150.0f, 150.0f);
    place_actor(1, -150.0f, -150.0f);
    timed_target();
    put_pair(first_pair, 3, 3);
    target_countdown(9);
    enter(timed_index, 1);
    EXPECT_EQ(step(), frame(timed_index, 1)) << "far on both axes, yet no switch";
    // Leaving out the gap does not leave out the timing: with 3 frames left the run still goes to
    // step 2.
    target_countdown(3);
    enter(timed_index, 1);
    EXPECT_EQ(step(), frame(timed_index, 2));
}

// Both side runs end in the same way: state 4 or 131 means the jump to the last step, and there
// state 3 presses 0x0F00. Before that, state 3 makes the timed run press A, while the second run
// presses 0x0F00. Steps without a branch keep their number and press nothing.
TEST_F(SituationGated, TheSideRunsPressSteps) {
    const struct {
        u16 index;
        s16 step, own, target, target_sub;
        HandlerFrame expected;
    } cases[] = {
        {timed_index, 2, 1, 52, 4, frame(timed_index, 3, quarter_pad[2] | 0x0004)},
        {timed_index, 2, 1, 53, 0, frame(timed_index, 3, quarter_pad[2] | 0x0004)},
        {timed_index, 2, 1, 52, 0, frame(0, 0)},
        {timed_index, 3, 4, 1, 0, frame(timed_index, 4)},
        {timed_index, 3, 131, 1, 0, frame(timed_index, 4)},
        {timed_index, 3, 3, 1, 0, frame(timed_index, 3, 0, 0x8000)},
        {timed_index, 3, 1, 1, 0, frame(0, 0)},
        {timed_index, 4, 4, 1, 0, frame(timed_index, 4)},
        {timed_index, 4, 131, 1, 0, frame(timed_index, 4)},
        {timed_index, 4, 3, 1, 0, frame(timed_index, 4, 0, 0x0F00)},
        {timed_index, 4, 1, 1, 0, frame(0, 0)},
        {timed_index, 5, 1, 1, 0, frame(timed_index, 5)},
        {timed_index, -1, 1, 1, 0, frame(timed_index, -1)},
        {estimated_index, 2, 4, 1, 0, frame(estimated_index, 3)},
        {estimated_index, 2, 131, 1, 0, frame(estimated_index, 3)},
        {estimated_index, 2, 3, 1, 0, frame(estimated_index, 2, 0, 0x0F00)},
        {estimated_index, 3, 4, 1, 0, frame(estimated_index, 3)},
        {estimated_index, 3, 3, 1, 0, frame(estimated_index, 3, 0, 0x0F00)},
        {estimated_index, 3, 1, 1, 0, frame(0, 0)},
        {estimated_index, 2, 1, 1, 0, frame(0, 0)},
        {estimated_index, 4, 1, 1, 0, frame(estimated_index, 4)},
    };
    for (const auto& k : cases) {
        // Side 2 comes from the stored pair, so the expected quarter_pad[2] shows that the press
        // uses the measured side and not the present positions.
        put_pair(first_pair, 2, 3);
        own_state(k.own);
        target_state(k.target);
        w.put_u16(t + actor::sub_step, static_cast<u16>(k.target_sub));
        set_record_half(rec::state_wait_frames, 0);
        enter(k.index, k.step);
        EXPECT_EQ(step(), k.expected) << k.index << " step " << k.step << " in " << k.own;
    }
    // With the target in situation 5, the second run presses A in state 3.
    target_situation(5);
    own_state(3);
    enter(estimated_index, 2);
    EXPECT_EQ(step(), frame(estimated_index, 2, 0, 0x8000));
}

// The estimate adds two travel times, each a distance divided by the rate, plus 18, cuts off the
// fraction and then subtracts the count argument and the half stored in the move slot.
TEST_F(SituationGated, TheFrameEstimate) {
    // Target at (0, 100) straight ahead: eighth 0, side 0, room 230 - 100.
    place_actor(1, 0.0f, 100.0f);
    const u32 slot = cc::move_slot(0, 13);
    // The 15 here gives the second distance: 15 + 5 is 20, and 50 - 20 leaves 30. The 3 written
    // after it is the part subtracted along with the argument.
    w.put_f32(slot, 15.0f);
    w.put_u16(slot + 4, 3);
    // The estimate is called directly and not through a step, so the scene is published by hand
    // once the positions and the slot are in place.
    publish_scene();
    const struct {
        s8 n;
        float rate;
        s16 expected;
    } cases[] = {
        // a = (130 - 10) / 4 = 30; i = 48; g = 20, g2 = 30; 48 + 7.5 -> 55; less 2 + 3.
        {2, 4.0f, 50},
        {100, 4.0f, 55 - 103},
        {-5, 4.0f, 57},
        // a = 120 / 5 = 24; i = 42; 42 + 6 = 48; less 3.
        {0, 5.0f, 45},
        // A rate of 0: both quotients infinite; the conversions give 0x7FFFFFFF,
        // so i = (s16)(0x7FFFFFFF + 18) = 17 and the result (s16)(0x7FFFFFFF - 5).
        {2, 0.0f, static_cast<s16>(0xFFFA)},
    };
    for (const auto& k : cases) {
        rate(k.rate);
        EXPECT_EQ(static_cast<s16>(w.call(func_801175D4, {static_cast<u32>(static_cast<s32>(k.n))})), k.expected)
            << int(k.n) << " at rate " << k.rate;
        // Stops the test before back() is used, since calling it on an empty list would be
        // undefined.
        ASSERT_FALSE(calls_of("func_8013DB00").empty());
        EXPECT_EQ(first_args(calls_of("func_8013DB00").back(), 3), (std::vector<u32>{t, 0, 2}));
    }
}

// A rate of 1 leaves both distances undivided, and a zero slot half and argument subtract nothing.
// What remains depends on the edge: the positive sides use 230 and give 130 - 10 + 18 + 30 = 168,
// while the negative sides use 228 and give 166.
TEST_F(SituationGated, TheFrameEstimateBySide) {
    const u32 slot = cc::move_slot(0, 13);
    w.put_f32(slot, 15.0f);
    w.put_u16(slot + 4, 0);
    rate(1.0f);
    const struct {
        float tx, tz;
        double room;
    } cases[] = {
        {0.0f, 100.0f, edge_far - 100.0},
        {100.0f, 0.0f, edge_far - 100.0},
        {0.0f, -100.0f, edge_near - 100.0},
        {-100.0f, 0.0f, edge_near - 100.0},
    };
    for (const auto& k : cases) {
        place_actor(1, k.tx, k.tz);
        publish_scene();
        // i = room - 10 + 18; g2 = 50 - 20 = 30: i + 30.
        const auto expected = static_cast<s16>(static_cast<s32>(k.room) - 10 + 18 + 30);
        EXPECT_EQ(static_cast<s16>(w.call(func_801175D4, {0})), expected) << k.tx << "," << k.tz;
    }
}

// The entering frame stores 4. Four more frames bring the count down to 0, and the frame that
// finds 0 holds the side, six frames in all. The count is tested before it is lowered, which is
// why the frame that reaches 0 still waits.
TEST_F(SituationGated, TheEstimatedRunWaitsItsFramesThenHoldsTheSide) {
    place_actor(1, 0.0f, 100.0f);
    w.put_f32(cc::move_slot(0, 13), 15.0f);
    w.put_u16(cc::move_slot(0, 13) + 4, 3);
    rate(4.0f);
    // Step 1 goes on only while the target is in this situation;
    // AnEstimateOfZeroOrBelowHoldsTheSideAtOnce shows situation 1 ending it.
    target_situation(5);
    // count 48: the estimate is 55 - 51 = 4.
    measure("func_80103E5C", true, 3, 48);
    enter(estimated_index);
    EXPECT_EQ(step(), frame(estimated_index, 1));
    EXPECT_EQ(countdown(), 4);
    ASSERT_EQ(calls_of("func_80103E5C").size(), 1u);
    EXPECT_EQ(calls_of("func_80103E5C")[0].args[0], second_pair);
    for (s16 n = 3; n >= 0; n--) {
        EXPECT_EQ(step(), frame(estimated_index, 1)) << n;
        EXPECT_EQ(countdown(), n);
    }
    EXPECT_EQ(step(), frame(estimated_index, 2, quarter_pad[3] | 0x0004));
    // With no side found, step zero gives the run up and does not enter the wait.
    measure("func_80103E5C", false);
    enter(estimated_index);
    EXPECT_EQ(step(), frame(0, 0));
}

// An estimate can come out negative, as 55 - 103 = -48 does above, so the wait must treat zero and
// below as run out. The count is then left as it was and not lowered further.
TEST_F(SituationGated, AnEstimateOfZeroOrBelowHoldsTheSideAtOnce) {
    target_situation(5);
    for (const s16 left : {0, -1, -300}) {
        put_pair(second_pair, 1, 0);
        enter(estimated_index, 1);
        set_record_half(rec::countdown, left);
        EXPECT_EQ(step(), frame(estimated_index, 2, quarter_pad[1] | 0x0004)) << left;
        EXPECT_EQ(countdown(), left);
    }
    // The situation is tested before the count: the run ends and the 5 stays unchanged.
    target_situation(1);
    enter(estimated_index, 1);
    set_record_half(rec::countdown, 5);
    EXPECT_EQ(step(), frame(0, 0));
    EXPECT_EQ(countdown(), 5);
}

// The pad is stored as well as held, because step 1 compares it with the direction mask and with
// the eighth toward the target. The count goes from 6 to 0, ready for the steering frames of step
// 2.
TEST_F(SituationGated, TheQuarterWalkStartsOnTheTargetsQuarter) {
    const s16 tq = quarter_of(t);
    enter(quarter_walk_index);
    set_record_half(rec::countdown, 6);
    EXPECT_EQ(step(), frame(quarter_walk_index, 1, quarter_pad[tq]));
    EXPECT_EQ(kept_buttons(), quarter_pad[tq]);
    EXPECT_EQ(countdown(), 0);
}

// In state 1 a mask that shares a bit with the kept pad leads to step 2, and one that shares none
// ends the walk: 0x0500 contains the kept 0x0100 and 0x0400 does not. States 162 and 163 just go
// on holding the pad, whatever the mask.
TEST_F(SituationGated, TheQuarterWalkFollowsTheDirectionMask) {
    target_situation(8);
    const struct {
        s16 state;
        u32 mask;
        HandlerFrame expected;
    } cases[] = {
        {1, 0x0400, frame(0, 0)},
        {1, 0x0500, frame(quarter_walk_index, 2)},
        {162, 0x0500, frame(quarter_walk_index, 1, 0x0100)},
        {163, 0, frame(quarter_walk_index, 1, 0x0100)},
        {3, 0, frame(0, 0)},
    };
    for (const auto& k : cases) {
        own_state(k.state);
        direction_mask(k.mask);
        set_record_half(rec::state_wait_frames, 0);
        // Zeroed before each case, so the checks below can tell a distance saved on the way to
        // step 2 from one that was never written.
        w.put_u32(walk_distance, 0);
        enter(quarter_walk_index, 1);
        w.put_u16(c + rec::kept_buttons, 0x0100);
        EXPECT_EQ(step(), k.expected) << k.state << " mask " << k.mask;
        if (k.expected.step == 2) {
            // The words are compared as raw bits, so the distance must be an exact copy of the one
            // in the control record.
            EXPECT_EQ(w.u32_at(walk_distance), w.u32_at(c + rec::target_floor_distance));
            EXPECT_EQ(w.f32_at(walk_distance), 100.0f);
        } else {
            EXPECT_EQ(w.u32_at(walk_distance), 0u);
        }
    }
    // The mask would have something to offer here, but the target's situation alone ends the walk.
    target_situation(1);
    own_state(1);
    direction_mask(0x0100);
    enter(quarter_walk_index, 1);
    EXPECT_EQ(step(), frame(0, 0));
}

// C down is added when two things hold: the kept pad is that of the eighth toward the target, and
// the shape measure is greater than the floor distance. Otherwise the walk goes on with the kept
// pad. The mask is 0, which neither ends the walk nor leads to step 2.
TEST_F(SituationGated, TheQuarterWalkPressesCDownWhereTheDirectionFitsInsideTheMeasure) {
    target_situation(8);
    direction_mask(0);
    std::set<bool> seen;
    for (const float dz : {100.0f, 40.0f, 10.0f, 3.0f}) {
        place_target(0.0f, dz);
        const u32 e = w.call(func_80139F68, {a + actor::base_position, t + actor::base_position}) & 7;
        // Each distance is tried with the fitting pad and with that of the next eighth, where & 7
        // wraps from 7 back to 0. The second pad must never bring the press.
        for (const u16 kept : {eighth_pad[e], static_cast<u16>(eighth_pad[(e + 1) & 7])}) {
            enter(quarter_walk_index, 1);
            w.put_u16(c + rec::kept_buttons, kept);
            const HandlerFrame f = step();
            // Whether the target is inside is read from the record after the step, so the test
            // follows the values the handler had and needs no fixed distance.
            const bool inside = w.f32_at(c + rec::shape_measure) > w.f32_at(c + rec::target_floor_distance);
            seen.insert(inside);
            const HandlerFrame expected = inside && kept == eighth_pad[e]
                                              ? frame(quarter_walk_index, 1, kept | 0x0004, 0x0004)
                                              : frame(quarter_walk_index, 1, kept);
            EXPECT_EQ(f, expected) << dz << " kept " << kept;
        }
    }
    // If the four distances all fell on one side, one branch would go untested while the loop
    // still passed. This check prevents that.
    EXPECT_EQ(seen.size(), 2u) << "both sides of the measure were met";
}

// The tolerance is that of the line-up in step 2 of the other quarter handler, 340 either way, but
// here the press comes in the same step. The run stays in step 2 until the own state changes.
TEST_F(SituationGated, TheQuarterLineUpPressesAtThreeFortyAndSteersAtThreeFortyOne) {
    target_situation(8);
    place_actor(0, 40.0f, 120.0f);
    place_actor(1, 100.0f, 90.0f);
    const s16 dq = quarter_of(a);
    ASSERT_EQ(dq, 0);
    const u32 out = scratch_at + 0x20;
    w.call(func_8013A1A8, {a + actor::base_position, t + actor::base_position, out});
    const s32 toward = static_cast<s32>(w.u32_at(out + 12));
    const struct {
        s32 gap;
        HandlerFrame expected;
    } cases[] = {
        {340, frame(quarter_walk_index, 2, quarter_pad[0], 0x8000)},
        {-340, frame(quarter_walk_index, 2, quarter_pad[0], 0x8000)},
        {341, frame(quarter_walk_index, 2, 0x0100)},
        {-700, frame(quarter_walk_index, 2, 0x0100)},
    };
    for (const auto& k : cases) {
        // Entry 0 is enough because the actor was asserted to stand in quarter 0. As the entry is
        // toward - gap, the handler finds exactly the gap of the row.
        w.put_u32(0x8014E600, static_cast<u32>(toward - k.gap));
        enter(quarter_walk_index, 2);
        EXPECT_EQ(step(), k.expected) << k.gap;
    }
    // With a direction mask the steering counts its frames: A on the 16th.
    w.put_u32(0x8014E600, static_cast<u32>(toward - 1000));
    direction_mask(0x2);
    enter(quarter_walk_index, 2);
    // Fifteen frames steer with the count going up, and the sixteenth presses A although the angle
    // still does not fit.
    for (s16 n = 1; n < 16; n++) {
        EXPECT_EQ(step(), frame(quarter_walk_index, 2, 0x0100)) << n;
    }
    EXPECT_EQ(step(), frame(quarter_walk_index, 2, quarter_pad[0], 0x8000));
    EXPECT_EQ(countdown(), 16);
}

// State 126 moves step 2 on to step 3 even in situation 1, so the own state is looked at before
// the situation. Standing in situation 1, or state 3, ends the walk instead. Step 3 lasts as long
// as state 126.
TEST_F(SituationGated, TheQuarterWalksOtherStates) {
    const struct {
        s16 step, state, situation;
        HandlerFrame expected;
    } cases[] = {
        {2, 126, 8, frame(quarter_walk_index, 3)},
        {2, 126, 1, frame(quarter_walk_index, 3)},
        {2, 1, 1, frame(0, 0)},
        {2, 3, 8, frame(0, 0)},
        {3, 126, 8, frame(quarter_walk_index, 3)},
        {3, 1, 8, frame(0, 0)},
        {4, 1, 8, frame(quarter_walk_index, 4)},
        {-1, 1, 8, frame(quarter_walk_index, -1)},
    };
    for (const auto& k : cases) {
        own_state(k.state);
        target_situation(k.situation);
        set_record_half(rec::state_wait_frames, 0);
        enter(quarter_walk_index, k.step);
        EXPECT_EQ(step(), k.expected) << k.step << " in " << k.state;
    }
}

// The walk holds the corner's pad with C down until the actor is less than 40 from the corner
// point: 39 goes on and 40 keeps walking. State 4 goes straight to step 3, states 3 and 51 wait
// with an empty pad, 162 and 163 keep the pad held, and 6 ends the walk.
TEST_F(SituationGated, TheCornerWalk) {
    target_situation(8);
    const s16 tq = quadrant_of(t);
    const u16 start = corner_pad[tq] | 0x0004;
    enter(corner_walk_index);
    EXPECT_EQ(step(), frame(corner_walk_index, 1, start));
    EXPECT_EQ(kept_buttons(), start);
    // The corner point of the target's quadrant, 40 within.
    const float cx = w.f32_at(0x8014E5B0 + 8 * static_cast<u32>(tq));
    const float cz = w.f32_at(0x8014E5B4 + 8 * static_cast<u32>(tq));
    const struct {
        s16 state;
        float dx;
        HandlerFrame expected;
    } cases[] = {
        {1, 39.0f, frame(corner_walk_index, 2)},         {1, 40.0f, frame(corner_walk_index, 1, start)},
        {4, 0.0f, frame(corner_walk_index, 3)},          {3, 0.0f, frame(corner_walk_index, 1)},
        {51, 0.0f, frame(corner_walk_index, 1)},         {162, 0.0f, frame(corner_walk_index, 1, start)},
        {163, 0.0f, frame(corner_walk_index, 1, start)}, {6, 0.0f, frame(0, 0)},
    };
    for (const auto& k : cases) {
        // The actor shares the corner's z and is moved on x alone, so its distance from the corner
        // is dx itself.
        place_actor(0, cx - k.dx, cz);
        ASSERT_EQ(quadrant_of(t), tq);
        own_state(k.state);
        set_record_half(rec::state_wait_frames, 0);
        enter(corner_walk_index, 1);
        w.put_u16(c + rec::kept_buttons, start);
        EXPECT_EQ(step(), k.expected) << k.state << " " << k.dx;
    }
    // The actor is still on the corner point, where state 1 would otherwise lead to step 2, so the
    // end comes from the situation.
    target_situation(1);
    own_state(1);
    enter(corner_walk_index, 1);
    EXPECT_EQ(step(), frame(0, 0));
}

// At the corner C down is released and the corner's pad is held alone. One direction bit shared
// with the mask is enough for A, and the run stays in step 2 until state 127 takes it to step 3.
// There states 4 and 127 wait, state 3 presses 0x0F00 and state 1 ends the run.
TEST_F(SituationGated, TheCornerWalksPressAndWait) {
    const s16 tq = quadrant_of(t);
    const struct {
        s16 step, state, situation;
        u32 mask;
        HandlerFrame expected;
    } cases[] = {
        {2, 1, 8, 0, frame(corner_walk_index, 2, corner_pad[tq])},
        {2, 1, 8, corner_pad[tq] & 0x0300u, frame(corner_walk_index, 2, corner_pad[tq], 0x8000)},
        {2, 1, 8, static_cast<u32>(~corner_pad[tq] & 0xFFFFu), frame(corner_walk_index, 2, corner_pad[tq])},
        {2, 1, 1, 0, frame(0, 0)},
        {2, 127, 1, 0, frame(corner_walk_index, 3)},
        {2, 3, 8, 0, frame(0, 0)},
        {3, 4, 1, 0, frame(corner_walk_index, 3)},
        {3, 127, 1, 0, frame(corner_walk_index, 3)},
        {3, 3, 1, 0, frame(corner_walk_index, 3, 0, 0x0F00)},
        {3, 1, 1, 0, frame(0, 0)},
        {4, 1, 1, 0, frame(corner_walk_index, 4)},
    };
    for (const auto& k : cases) {
        own_state(k.state);
        target_situation(k.situation);
        direction_mask(k.mask);
        set_record_half(rec::state_wait_frames, 0);
        enter(corner_walk_index, k.step);
        EXPECT_EQ(step(), k.expected) << k.step << " in " << k.state << " mask " << k.mask;
    }
}

} // namespace
} // namespace situation_gated_handlers_cases
