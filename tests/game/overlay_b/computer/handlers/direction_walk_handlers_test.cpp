// The direction walk handlers run by the real control step frame by frame:
// toward the target for a drawn count, near its direction with the turn
// from the area's edge, away from it, toward it until within a limit, and
// away from a cornered target.
#include "../../control_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace direction_walk_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// Odd entries are the OR of their two neighbours, such as 0x0900 from 0x0800 and 0x0100. All eight
// values differ, so a held pad identifies exactly one eighth.
constexpr u16 eighth_pad[8] = {0x0800, 0x0900, 0x0100, 0x0500, 0x0400, 0x0600, 0x0200, 0x0A00};
// These values share no bit with eighth_pad, so a held value also tells which of the two tables
// the handler read.
constexpr u16 quarter_pad[4] = {0x0008, 0x0004, 0x0002, 0x0001};
constexpr u16 toward_index = 70, near_index = 71, away_index = 72, until_index = 73, cornered_index = 74;
// The two far limits differ on purpose: a distance of 65 lies beyond near_far_own but not beyond
// near_far, so the outcome shows which rule was applied.
constexpr double toward_near = 20.0, near_centre = 150.0, near_far_own = 60.0, near_far = 70.0;
constexpr double away_centre = 140.0;
constexpr u32 offset_bias = 0x8014FAD0, held_margin = 0x80151100;

// The wrapped angle gap the centre rule compares, worked out here.
s32 reference_gap(s32 x, s32 y) {
    // The gap is corrected by one turn at most; it is not a full modulo. 3584 against 0 gives -512
    // and so 512, but 8191 against -4096 gives 12287 and stays at 8191. The angle tables below
    // reach such values, so a real modulo here would predict different turns.
    s32 d = x - y;
    if (d > 2048) {
        d -= 4096;
    } else if (d < -2048) {
        d += 4096;
    }
    return d < 0 ? -d : d;
}

// The handlers take their pads, angles and limits from guest memory, so the constructor has to
// write them before any step runs. A test that builds a HandlerScene of its own gets none of this
// and must write the tables it needs again.
class DirectionWalk : public ::testing::Test, public HandlerScene {
protected:
    DirectionWalk() {
        for (u32 v = 0; v < 8; v++) {
            w.put_u16(0x8014E670 + 2 * v, eighth_pad[v]);
            // Eight steps of 512 make a turn of 4096, the same turn reference_gap wraps by.
            w.put_u32(0x8014E650 + 4 * v, 512 * v);
        }
        for (u32 q = 0; q < 4; q++) {
            w.put_u16(0x8014E630 + 2 * q, quarter_pad[q]);
        }
        w.put_f64(0x801510C8, toward_near);
        w.put_f64(0x801510D8, near_centre);
        w.put_f64(0x801510E0, near_far_own);
        w.put_f64(0x801510E8, near_far);
        w.put_f64(0x801510F8, away_centre);
        // Each handler gets its own index, so the handler field of a returned frame shows whether
        // control stayed, went to 0 or went to 8.
        install(toward_index, func_80111810);
        install(near_index, func_80111BB0);
        install(away_index, func_80112458);
        install(until_index, func_801128C0);
        install(cornered_index, func_80113934);
    }
    // The geometry's eighth from one actor's point toward the other's.
    u32 eighth(u32 from, u32 to) {
        // The expected heading comes from the guest's own geometry function on the base positions,
        // so the tests check which heading a handler picks and not the geometry itself. Argument
        // order matters: eighth(a, t) is toward the target and eighth(t, a) is away from it.
        const u32 d = w.call(func_80139F68, {from + actor::base_position, to + actor::base_position});
        EXPECT_LT(d, 8u);
        // EXPECT_LT does not end the test, so the mask keeps a bad result from indexing past the
        // eight pads.
        return d & 7;
    }
    u32 origin_eighth() {
        // The guest function takes addresses, so the centre has to be written to guest memory
        // first. Each call overwrites scratch_at.
        w.put_point(scratch_at, 0.0f, 0.0f, 0.0f);
        return w.call(func_80139F68, {scratch_at, a + actor::base_position}) & 7;
    }
    void own_state(s16 state) { w.put_u16(a + actor::state_id, static_cast<u16>(state)); }
    // Both points are moved together because the eighth is measured from base_position; moving
    // only one would leave the two disagreeing about where the actor is.
    void place_actor(float x, float z) {
        w.put_point(a + actor::position, x, 0.0f, z);
        w.put_point(a + actor::base_position, x, 0.0f, z);
    }
    // The walking steps end when the target's state differs from this copy in the record. A test
    // that enters at step 1 skips step 0, so it calls this first, or the walk could end for the
    // wrong reason.
    void note_target_state() { w.put_u16(c + rec::switch_target_state, w.u16_at(t + actor::state_id)); }
};

TEST_F(DirectionWalk, TowardTheTargetForTheDrawnCountAndOneFrameMore) {
    // The countdown is the low four bits of the draw: 0x35 gives 5 and 0x30 gives 0. The walk then
    // lasts one call more than the count, six calls for 5 and one for 0, because the call that
    // takes the countdown from 0 to -1 still holds the pad.
    for (const s16 nibble : {0, 5}) {
        enter(toward_index);
        place_target(30.0f, 60.0f);
        const u16 pad = eighth_pad[eighth(a, t)];
        EXPECT_EQ(step({static_cast<s16>(0x30 | nibble)}), frame(toward_index, 1, 0, 0, 1));
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), nibble);
        note_target_state();
        for (s16 n = 0; n < nibble; n++) {
            EXPECT_EQ(step(), frame(toward_index, 1, pad)) << nibble << " call " << n;
        }
        EXPECT_EQ(step(), frame(0, 0, pad)) << nibble << ": switched on the call that still walks";
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), -1);
    }
}

TEST_F(DirectionWalk, TowardTheTargetEndsWhenItsStateChangesStillWalkingThatCall) {
    enter(toward_index);
    place_target(-40.0f, 50.0f);
    const u16 pad = eighth_pad[eighth(a, t)];
    // The draw of 9 leaves plenty of count, so only the state change can end the walk. The
    // countdown goes to 8 on the first walking call and to 7 on the ending one, which shows that
    // the decrement and the pad come even when the handler switches.
    step({9});
    note_target_state();
    EXPECT_EQ(step(), frame(toward_index, 1, pad));
    w.put_u16(t + actor::state_id, 2);
    EXPECT_EQ(step(), frame(0, 0, pad));
    EXPECT_EQ(w.u16_at(c + rec::countdown), 7u) << "decremented on that call";
}

TEST_F(DirectionWalk, TowardTheTargetStopsClose) {
    enter(toward_index, 1);
    // A countdown of 5 cannot run out on this call, so the distance alone decides. The comparison
    // is strict: 19.5 is under the limit of 20 and switches, while 20.0 walks on.
    w.put_u16(c + rec::countdown, 5);
    place_target(0.0f, 19.5f);
    note_target_state();
    EXPECT_EQ(step(), frame(0, 0, eighth_pad[eighth(a, t)])) << "switched, the walk goes on that call";
    enter(toward_index, 1);
    w.put_u16(c + rec::countdown, 5);
    place_target(0.0f, 20.0f);
    EXPECT_EQ(step(), frame(toward_index, 1, eighth_pad[eighth(a, t)])) << "at the limit";
}

TEST_F(DirectionWalk, TowardTheTargetBlockedOrNotStandingStopsAtOnce) {
    enter(toward_index, 1);
    w.put_u16(c + rec::countdown, 5);
    note_target_state();
    // Both the flag and a non-zero quarter test are needed to block. The blocked call returns
    // before the walk, so no pad is held and the countdown stays at 5, unlike the endings by
    // distance or state change.
    w.put_u16(a + actor::state_flags, 0x0020);
    w.put_u32(a + actor::quarter_test_bits, 0x4);
    EXPECT_EQ(step(), frame(0, 0));
    EXPECT_EQ(w.u16_at(c + rec::countdown), 5u);
    // Flag 0x0020 alone does not stop it.
    enter(toward_index, 1);
    w.put_u32(a + actor::quarter_test_bits, 0);
    const HandlerFrame f = step();
    EXPECT_EQ(f.handler, toward_index);
    EXPECT_NE(f.held, 0u);
    enter(toward_index, 1);
    // The actor's own state is also tested before the walk, so this ending holds no pad either.
    own_state(2);
    EXPECT_EQ(step(), frame(0, 0));
    enter(toward_index);
    EXPECT_EQ(step({0}), frame(0, 0)) << "step 0 outside state 1: no draw";
}

TEST_F(DirectionWalk, TowardTheTargetsQuarterUnderFlagOneThousand) {
    // Posture pair 0x1000; the quarters the control step gives the two.
    for (const float dz : {100.0f, -100.0f}) {
        HandlerScene x;
        for (u32 q = 0; q < 4; q++) {
            x.w.put_u16(0x8014E630 + 2 * q, quarter_pad[q]);
        }
        for (u32 v = 0; v < 8; v++) {
            x.w.put_u16(0x8014E670 + 2 * v, eighth_pad[v]);
        }
        x.install(toward_index, func_80111810);
        x.w.put_actor(0, 150.0f, 150.0f, 0);
        // The target is placed by its offset from the actor. With the actor at (150, 150) this
        // puts it at (-150, 100) or (-150, -100).
        x.place_target(-300.0f, dz - 150.0f);
        x.posture(0x1000);
        x.enter(toward_index, 1);
        x.w.put_u16(x.c + rec::countdown, 5);
        x.w.put_u16(x.c + rec::switch_target_state, 1);
        const HandlerFrame f = x.step();
        // The sides are read after the step because the control step writes them into the record
        // during it.
        const s16 own = static_cast<s16>(x.w.u16_at(x.c + rec::own_side));
        const s16 other = static_cast<s16>(x.w.u16_at(x.c + rec::target_side));
        const u32 e = x.w.call(func_80139F68, {x.a + actor::base_position, x.t + actor::base_position}) & 7;
        EXPECT_EQ(f.held, own != other ? quarter_pad[other & 3] : eighth_pad[e]) << dz;
        // Without this check the test could pass on the eighth pad alone and never reach the
        // quarter rule.
        EXPECT_NE(own, other) << "the quarters differ here";
    }
}

TEST_F(DirectionWalk, NearTheTargetAtTheCentreTheFirstDrawChoosesTheHeading) {
    // A first draw below 400 heads straight for the target and uses two draws; from 400 up a third
    // is used. The rows fit a turn of 2 plus the second draw modulo 5, and a countdown of 5 plus
    // the low five bits of the last draw. For {999, 9, 31} that is 2 + 4 = 6 eighths and 5 + 31 =
    // 36 calls; for 0x25 the low bits are 5, giving 10.
    const struct {
        std::vector<s16> draws;
        u32 turn;
        s16 countdown;
    } cases[] = {{{399, 7}, 0, 12}, {{400, 3, 0x25}, 5, 10}, {{999, 9, 31}, 6, 36}, {{500, 5, 0}, 2, 5}};
    for (const auto& k : cases) {
        enter(near_index);
        place_target(50.0f, 80.0f);
        const u32 e1 = eighth(a, t);
        const HandlerFrame f = step(k.draws);
        // Step 0 holds nothing here; it only stores the chosen pad in kept_buttons for step 1 to
        // hold.
        EXPECT_EQ(f, frame(near_index, 1, 0, 0, static_cast<u32>(k.draws.size())));
        EXPECT_EQ(w.u16_at(c + rec::kept_buttons), eighth_pad[(e1 + k.turn) & 7]) << k.draws[0];
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), k.countdown) << k.draws[0];
    }
}

TEST_F(DirectionWalk, NearTheTargetFarFromTheCentreTurnsTwoEighthsFromTheEdge) {
    // The actor out at 200 with the target farther out: both eighths agree.
    place_actor(200.0f, 0.0f);
    place_target(100.0f, 0.0f);
    const u32 e1 = eighth(a, t);
    // The turn depends on the heading agreeing with the direction out from the centre, so a
    // mismatch here would make the checks below meaningless. ASSERT stops the test at once.
    ASSERT_EQ(e1, origin_eighth());
    enter(near_index);
    // On this path the first draw picks the side: 500 adds two eighths, 501 adds six, which modulo
    // 8 is two the other way.
    step({500, 4});
    EXPECT_EQ(w.u16_at(c + rec::kept_buttons), eighth_pad[(e1 + 2) & 7]);
    enter(near_index);
    step({501, 4});
    EXPECT_EQ(w.u16_at(c + rec::kept_buttons), eighth_pad[(e1 + 6) & 7]);
    // Heading back toward the centre: no turn test, the plain choice.
    place_target(-300.0f, 0.0f);
    const u32 back = eighth(a, t);
    enter(near_index);
    EXPECT_EQ(step({0, 4}).draws, 2u);
    EXPECT_EQ(w.u16_at(c + rec::kept_buttons), eighth_pad[back]);
}

TEST_F(DirectionWalk, NearTheTargetWalksItsCountThenDecides) {
    enter(near_index, 1);
    // Entering at step 1 skips the choice of heading, so the pad and the count are written by
    // hand. A countdown of 2 gives two plain walking calls, and the call that finds it at 0 makes
    // the decision.
    w.put_u16(c + rec::kept_buttons, 0x0500);
    w.put_u16(c + rec::countdown, 2);
    note_target_state();
    EXPECT_EQ(step(), frame(near_index, 1, 0x0500));
    EXPECT_EQ(step(), frame(near_index, 1, 0x0500));
    // Expired: the target standing, and the first group fails before its test.
    EXPECT_EQ(step({0, 0}), frame(0, 0, 0x0500));
    // While counting, a state change ends it.
    enter(near_index, 1);
    w.put_u16(c + rec::countdown, 3);
    // The count is still 3, so only the actor's own state can end this. The kept pad is held on
    // that call, where the toward walk would hold nothing.
    own_state(2);
    EXPECT_EQ(step(), frame(0, 0, 0x0500));
}

TEST_F(DirectionWalk, NearTheTargetsEndingChoices) {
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
    // The rows sit on the limits. With stance 1 the far limit is 60, and exactly 60 is not far
    // enough; with stance 0 the limit is 70. A draw of 400 passes and 401 fails, and in the later
    // test 150 passes and 151 fails. Passing that later test restarts this handler at step 0
    // instead of going to handler 0.
    const Case cases[] = {
        {"own rule: handler 8", 1, 3, 0, 0x0010, 65.0f, {400}, frame(8, 0, 0x0500, 0, 1)},
        {"own rule, not far enough: on", 1, 3, 0, 0x0010, 60.0f, {400, 400, 150}, frame(near_index, 0, 0x0500, 0, 3)},
        {"own rule held target: no test", 1, 3, 8, 0x1000, 80.0f, {0, 0}, frame(8, 0, 0x0500, 0, 1)},
        {"plain rule: handler 8", 0, 3, 0, 0x1000, 75.0f, {400}, frame(8, 0, 0x0500, 0, 1)},
        {"plain rule without the flags: 150 passes",
         0,
         3,
         0,
         0x0020,
         75.0f,
         {0, 150},
         frame(near_index, 0, 0x0500, 0, 2)},
        {"plain rule fails, 150 fails", 0, 3, 0, 0x0010, 75.0f, {401, 151}, frame(0, 0, 0x0500, 0, 2)},
    };
    for (const Case& k : cases) {
        enter(near_index, 1);
        w.put_u16(c + rec::kept_buttons, 0x0500);
        // A countdown already at 0 makes the very next call the deciding one.
        w.put_u16(c + rec::countdown, 0);
        w.put_u8(a + actor::stance_flags, k.stance);
        w.put_u8(profile_at(0) + 0x26, static_cast<u8>(k.trait_26));
        target_situation(k.situation);
        posture(k.pair);
        place_target(0.0f, k.distance);
        note_target_state();
        EXPECT_EQ(step(k.draws), k.next) << k.name;
    }
    // The target moved on: handler 0 before any test.
    enter(near_index, 1);
    w.put_u16(c + rec::countdown, 0);
    // 77 is written to the record's copy only, so it no longer matches the target. The offered
    // draw is not used, which shows this test comes before the drawn choices.
    w.put_u16(c + rec::switch_target_state, 77);
    EXPECT_EQ(step({0}), frame(0, 0, 0x0500));
}

TEST_F(DirectionWalk, AwayFromTheTargetHoldsFifteenCallsAndSwitchesOnTheSixteenth) {
    enter(away_index);
    place_target(60.0f, 40.0f);
    const u16 pad = eighth_pad[eighth(t, a)];
    // Unlike the two walks above, this one holds its pad from step 0 on. The countdown of 15 then
    // covers fifteen more calls, and the call after them releases the pad as it switches.
    EXPECT_EQ(step({0x40}), frame(away_index, 1, pad, 0, 1));
    EXPECT_EQ(w.u16_at(c + rec::countdown), 15u);
    for (int n = 0; n < 15; n++) {
        EXPECT_EQ(step(), frame(away_index, 1, pad)) << n;
    }
    EXPECT_EQ(step(), frame(0, 0));
    // Out of state 1 the countdown stays.
    enter(away_index, 1);
    w.put_u16(c + rec::countdown, 6);
    own_state(3);
    EXPECT_EQ(step(), frame(0, 0));
    EXPECT_EQ(w.u16_at(c + rec::countdown), 6u);
}

TEST_F(DirectionWalk, TheTurnFromTheEdgeWrapsItsAnglesAndItsEighths) {
    // The actor out beyond the centre distance in each of the eight
    // directions, the target between it and the centre; the eighth angles
    // tables from -4096 to 8191.
    const s32 tables[3][8] = {{0, 512, 1024, 1536, 2048, 2560, 3072, 3584},
                              {-4096, 4608, -3072, 5632, 6144, -1536, 7168, 8191},
                              {4096, -3584, 1024, -2560, 8000, 2560, -4000, 3584}};
    // These counts prove that both outcomes occurred; otherwise a reference that gave one answer
    // throughout could go unnoticed.
    u32 turned = 0, kept = 0;
    for (const auto& table : tables) {
        for (u32 n = 0; n < 16; n++) {
            const u32 k = n % 8;
            const bool side_on = n >= 8;
            HandlerScene x;
            for (u32 v = 0; v < 8; v++) {
                x.w.put_u16(0x8014E670 + 2 * v, eighth_pad[v]);
                x.w.put_u32(0x8014E650 + 4 * v, static_cast<u32>(table[v]));
            }
            x.w.put_f64(0x801510F8, away_centre);
            x.install(away_index, func_80112458);
            const float dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
            const float dz[8] = {1, 1, 0, -1, -1, -1, 0, 1};
            // The actor is 180 out on the axes and about 255 on the diagonals, beyond the centre
            // distance of 140 in both cases.
            const float x0 = 180.0f * dx[k], z0 = 180.0f * dz[k];
            x.w.put_point(x.a + actor::position, x0, 0.0f, z0);
            x.w.put_point(x.a + actor::base_position, x0, 0.0f, z0);
            // The target between the actor and the centre (the away heading
            // is the centre's), or off to its side (a quarter turn from it).
            if (side_on) {
                x.place_target(-60.0f * dz[k], 60.0f * dx[k]);
            } else {
                x.place_target(-60.0f * dx[k], -60.0f * dz[k]);
            }
            const u32 e1 = x.w.call(func_80139F68, {x.t + actor::base_position, x.a + actor::base_position}) & 7;
            x.w.put_point(scratch_at, 0.0f, 0.0f, 0.0f);
            const u32 e2 = x.w.call(func_80139F68, {scratch_at, x.a + actor::base_position}) & 7;
            const bool turn = reference_gap(table[e2], table[e1]) < 768;
            // 500 and 501 are the two sides of the choice of turn. The draw count checks the
            // branch as well: the side is drawn only when the handler turns.
            for (const s16 side : {500, 501}) {
                x.enter(away_index);
                const HandlerFrame f = x.step({side, 0});
                const u32 heading = !turn ? e1 : side == 500 ? (e1 + 2) % 8 : (e1 + 6) % 8;
                EXPECT_EQ(f.held, eighth_pad[heading]) << "table " << table[0] << " direction " << k;
                EXPECT_EQ(f.draws, turn ? 2u : 1u) << "table " << table[0] << " direction " << k;
            }
            (turn ? turned : kept)++;
        }
    }
    EXPECT_GT(turned, 0u);
    EXPECT_GT(kept, 0u);
}

TEST_F(DirectionWalk, UntilWithinTheLimit) {
    struct Case {
        const char* name;
        s16 situation;
        float distance;
        bool stops;
    };
    // The limit of 120 is strict, so standing exactly on it walks on.
    const Case cases[] = {{"situation 3, 119: stops", 3, 119.0f, true},
                          {"situation 3, 120: on", 3, 120.0f, false},
                          {"situation 3, 121: on", 3, 121.0f, false}};
    for (const Case& k : cases) {
        enter(until_index);
        target_situation(k.situation);
        place_target(0.0f, k.distance);
        const u16 pad = eighth_pad[eighth(a, t)];
        note_target_state();
        // Step 0 only stores the pad; the distance is first tested on the next call, and a call
        // that stops still holds the pad.
        EXPECT_EQ(step(), frame(until_index, 1)) << k.name;
        EXPECT_EQ(w.u16_at(c + rec::kept_buttons), pad);
        EXPECT_EQ(step(), k.stops ? frame(0, 0, pad) : frame(until_index, 1, pad)) << k.name;
    }
}

TEST_F(DirectionWalk, UntilWithinTheHeldTargetsMeasureAndMargin) {
    // The margin equal to the control step's bias, so the limit is the
    // measure the step puts in the record.
    for (const double bias : {-7.5, 4.25}) {
        w.put_f64(offset_bias, bias);
        w.put_f64(held_margin, bias);
        target_situation(8);
        enter(until_index);
        note_target_state();
        step();
        // Both values are read between the two steps. Nothing moves in between, so the second step
        // should compare the same numbers.
        const float measure = w.f32_at(c + rec::shape_measure);
        const float distance = w.f32_at(c + rec::target_floor_distance);
        const HandlerFrame f = step();
        EXPECT_EQ(f.handler, measure > distance ? 0u : until_index) << bias;
        EXPECT_EQ(f.held, w.u16_at(c + rec::kept_buttons));
    }
    // Close by: the measure beyond the distance, it stops.
    w.put_f64(offset_bias, 500.0);
    // The loop above accepts whichever outcome the record predicts. Biases of 500 and -500 force
    // one stop and one walk, so both are certain to be covered.
    w.put_f64(held_margin, 500.0);
    enter(until_index);
    note_target_state();
    step();
    EXPECT_EQ(step().handler, 0u);
    // Far: on.
    w.put_f64(offset_bias, -500.0);
    w.put_f64(held_margin, -500.0);
    enter(until_index);
    note_target_state();
    step();
    EXPECT_EQ(step().handler, until_index);
}

TEST_F(DirectionWalk, UntilEndsOnATargetStateChangeOrOutOfState1) {
    target_situation(3);
    place_target(0.0f, 300.0f);
    enter(until_index);
    step();
    // Changing the record's copy has the same effect as changing the target's state, since only
    // the difference between them is tested.
    w.put_u16(c + rec::switch_target_state, 7);
    EXPECT_EQ(step().handler, 0u);
    enter(until_index);
    note_target_state();
    step();
    EXPECT_EQ(step().handler, until_index);
    own_state(5);
    const HandlerFrame f = step();
    EXPECT_EQ(f.handler, 0u);
    EXPECT_EQ(f.held, w.u16_at(c + rec::kept_buttons));
}

TEST_F(DirectionWalk, AwayFromACorneredTargetReadsTheCornerOfItsSide) {
    target_situation(17);
    w.put_u16(t + actor::target_quarter, 2);
    enter(cornered_index);
    const u16 pad = eighth_pad[eighth(t, a)];
    EXPECT_EQ(step(), frame(cornered_index, 1, pad));
    const float d[4] = {w.f32_at(c + 0x50), w.f32_at(c + 0x54), w.f32_at(c + 0x58), w.f32_at(c + 0x5C)};
    // Side 2 must have the strictly smallest distance, or the limit set below would not separate
    // it from the other three sides.
    ASSERT_LT(d[2], d[0]);
    ASSERT_LT(d[2], d[1]);
    ASSERT_LT(d[2], d[3]);
    // The limit at corner 2's distance: only side 2 is not beyond it.
    w.put_f64(0x80151190, d[2]);
    EXPECT_EQ(step(), frame(cornered_index, 1, pad));
    for (const s16 side : {0, 1, 3}) {
        enter(cornered_index, 1);
        w.put_u16(c + rec::kept_buttons, pad);
        w.put_u16(t + actor::target_quarter, static_cast<u16>(side));
        EXPECT_EQ(step(), frame(0, 0)) << side;
    }
    // Side 2 is restored so that the next two endings can come only from the situation, then only
    // from the actor's own state.
    w.put_u16(t + actor::target_quarter, 2);
    enter(cornered_index, 1);
    target_situation(6);
    EXPECT_EQ(step(), frame(0, 0));
    enter(cornered_index, 1);
    target_situation(17);
    own_state(2);
    EXPECT_EQ(step(), frame(0, 0));
}

} // namespace
} // namespace direction_walk_handlers_cases
