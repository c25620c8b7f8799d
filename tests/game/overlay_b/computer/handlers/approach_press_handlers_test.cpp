// The approach press handlers run by the real control step frame by frame:
// the walk to the centre as handlers 25 and 26, C up along the own quarter,
// the edge or target approach, and C down toward or away from the target
// with the whole pad in state 3.
#include "../../control_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace approach_press_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;

constexpr u16 whole_pad = 0x0F00;
// Indexed by the eighth of the turn. Odd entries combine their two neighbours (0x0900 is 0x0800
// and 0x0100), and an entry four places on is the opposite direction, which is why the lookups
// mask with 7 after adding an offset.
constexpr u16 eighth_pad[8] = {0x0800, 0x0900, 0x0100, 0x0500, 0x0400, 0x0600, 0x0200, 0x0A00};
// One separate bit per quarter, so an expectation built from the wrong quarter cannot match by
// accident.
constexpr u16 quarter_pad[4] = {0x0080, 0x0040, 0x0200, 0x0100};
constexpr u16 up_walk = 25, down_walk = 26, quarter_index = 80, edge_index = 81, down_index = 82, away_index = 83;
constexpr u32 match_options = 0x8008DC00, settings = 0x8009EE18, count_setting = 0x8009E98C,
              count_remaining = 0x8016ECC0;
// The limits the handlers compare against. The constructor writes them into guest memory, so the
// expected frames below depend on these numbers and a changed value here moves the boundaries the
// cases are placed around.
constexpr double edge_far = 60.0, edge_near = 45.0, edge_margin = 30.0, down_near = 40.0, away_centre = 150.0;

class ApproachPress : public ::testing::Test, public HandlerScene {
protected:
    // The direction tables and limits must be in guest memory before a handler is stepped, because
    // the handlers read them there. Handlers 25 and 26 get the same function, so what differs
    // between them comes from the index they run under.
    ApproachPress() {
        for (u32 v = 0; v < 8; v++) {
            w.put_u16(0x8014E670 + 2 * v, eighth_pad[v]);
        }
        for (u32 q = 0; q < 4; q++) {
            w.put_u16(0x8014E630 + 2 * q, quarter_pad[q]);
        }
        w.put_f64(0x80151080, edge_far);
        w.put_f64(0x80151088, edge_near);
        w.put_f64(0x80151090, edge_margin);
        w.put_f64(0x801510D0, down_near);
        w.put_f64(0x801510F0, away_centre);
        install(up_walk, func_80110ABC);
        install(down_walk, func_80110ABC);
        install(quarter_index, func_80110E3C);
        install(edge_index, func_80110F6C);
        install(down_index, func_80111A24);
        install(away_index, func_80112200);
    }
    void own_state(s16 state) { w.put_u16(a + actor::state_id, static_cast<u16>(state)); }
    // The pad toward the centre from the actor's position, by the geometry.
    u16 pad_to_centre() {
        // The first call leaves the angle in v0, which has to be read before the next guest call
        // can overwrite it. The second turns the angle into an eighth, and the mask keeps the
        // index inside the table.
        w.call_f(func_8013A000, w.f32_at(a + actor::position_x), w.f32_at(a + actor::position_z));
        const u32 angle = w.reg(guest::v0);
        return eighth_pad[w.call(func_80139F14, {angle}) & 7];
    }
    // The direction runs from the first actor to the second, so the order of the arguments
    // matters: (a, t) is toward the target and (t, a) is away from it.
    u16 pad_between(u32 from, u32 to) {
        return eighth_pad[w.call(func_80139F68, {from + actor::base_position, to + actor::base_position}) & 7];
    }
    // Both points are written because the two helpers above read different ones: pad_to_centre
    // uses position, pad_between uses base_position. Moving only one would make their directions
    // describe different places.
    void place_actor(float x, float z) {
        w.put_point(a + actor::position, x, 0.0f, z);
        w.put_point(a + actor::base_position, x, 0.0f, z);
    }
    // Record halves are read as signed, so a negative quarter would fail the range checks instead
    // of looking like a large index.
    s16 record_half(u32 field) { return static_cast<s16>(w.u16_at(c + field)); }
};

TEST_F(ApproachPress, TheCentreWalksFirstStep) {
    struct Case {
        const char* name;
        u16 index;
        s16 state;
        u16 events;
        HandlerFrame next;
    };
    // State 79 leaves the handler where it is and state 2 drops it to handler 0. State 1 moves on
    // to step 1 unless event bit 0x0001 is set.
    const Case cases[] = {
        {"state 79: nothing", up_walk, 79, 0, frame(up_walk, 0)},
        {"another state: handler 0", down_walk, 2, 0, frame(0, 0)},
        {"stopped: handler 0", up_walk, 1, 0x0001, frame(0, 0)},
        {"standing: on", down_walk, 1, 0x0000, frame(down_walk, 1)},
    };
    for (const Case& k : cases) {
        enter(k.index);
        own_state(k.state);
        w.put_u16(a + actor::extra_flags, k.events);
        // A marker value of 9 shows whether step 0 touched the countdown. It survives in states 79
        // and 2, and is cleared in state 1 even when the stop event then ends the handler.
        w.put_u16(c + rec::countdown, 9);
        EXPECT_EQ(step(), k.next) << k.name;
        EXPECT_EQ(record_half(rec::countdown), k.state == 79 || k.state == 2 ? 9 : 0) << k.name;
    }
}

TEST_F(ApproachPress, HandlerTwentySixTurnsIntoTwentyFiveUnderTheTeamRules) {
    struct Case {
        const char* name;
        u32 options, settings;
        u8 role;
        bool option_actor_down;
        u16 handler;
    };
    // The first row has everything the change needs: option 0x200 set, setting 0x40 clear, and no
    // flag 0x08 on this actor or on actor 2 in play. Each later row breaks one of these and stays
    // at 26.
    const Case cases[] = {
        {"team rules: 25", 0x200, 0, 0, false, up_walk},
        {"without 0x200", 0, 0, 0, false, down_walk},
        {"team rules off", 0x200, 0x40, 0, false, down_walk},
        {"an option actor itself", 0x200, 0, 0x08, false, down_walk},
        {"an option actor down in play", 0x200, 0, 0, true, down_walk},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        x.install(up_walk, func_80110ABC);
        x.install(down_walk, func_80110ABC);
        x.w.put_u32(match_options, k.options);
        x.w.put_u32(settings, k.settings);
        x.w.put_u8(x.a + actor::actor_flags, static_cast<u8>(x.w.u8_at(x.a + actor::actor_flags) | k.role));
        if (k.option_actor_down) {
            const u32 other = OverlayBWorld::actor(2);
            x.w.put_u8(other + actor::actor_flags, static_cast<u8>(x.w.u8_at(other + actor::actor_flags) | 0x08));
            x.w.put_u16(other + actor::state_flags, 0x0020);
        }
        // The R hold of a B-only actor returns before the step.
        x.w.put_u8(x.a + actor::stance_flags, 0x01);
        // With 2 in this profile byte the call ends holding R at step 0, yet the handler number
        // has already become 25. This shows that the change of handler comes before the hold.
        x.w.put_u8(profile_at(0) + 0x26, 2);
        x.enter(down_walk);
        EXPECT_EQ(x.step(), frame(k.handler, 0, game::pad_r)) << k.name;
        // Profile byte 3: no R hold, the step goes on.
        x.w.put_u8(profile_at(0) + 0x26, 3);
        // The first call may have rewritten the handler number, so the scene enters 26 again
        // before the second half.
        x.enter(down_walk);
        EXPECT_EQ(x.step(), frame(k.handler, 1)) << k.name;
    }
}

TEST_F(ApproachPress, TheCentreWalkIsReAimedEveryThirtyTwoCalls) {
    for (const u16 index : {up_walk, down_walk}) {
        enter(index, 1);
        // A countdown of zero makes the very next call take a new aim, and that call sets it to
        // 32.
        w.put_u16(c + rec::countdown, 0);
        own_state(3);
        place_actor(120.0f, 90.0f);
        const u16 first = pad_to_centre();
        const HandlerFrame f = step();
        // Both walks hold the direction, but 25 presses C up while 26 holds C down together with
        // the pad.
        EXPECT_EQ(f,
                  index == up_walk ? frame(index, 1, first, game::pad_c_up) : frame(index, 1, first | game::pad_c_down))
            << index;
        EXPECT_EQ(record_half(rec::countdown), 32);
        // The actor moves to the far side: the old aim stands 31 more calls.
        place_actor(-100.0f, -140.0f);
        const u16 second = pad_to_centre();
        // If both places gave the same direction, the loop below could not tell an old aim from a
        // new one.
        ASSERT_NE(first, second);
        for (int n = 0; n < 31; n++) {
            // The mask removes the C down bit that handler 26 holds as well, leaving just the
            // direction. From 32, the 31 calls here bring the countdown to 1, and the next one
            // reaches zero and aims again.
            EXPECT_EQ(step().held & 0x0F00, first) << index << " call " << n;
        }
        EXPECT_EQ(step().held & 0x0F00, second) << index;
    }
}

TEST_F(ApproachPress, TheCentreWalkFollowsTheActorsState) {
    struct Case {
        const char* name;
        s16 state;
        u16 own_flags;
        u32 options;
        u16 events;
        HandlerFrame next;
    };
    // Flag 0x0010 ends the walk only together with option 0x200: the same flag without the option
    // stays at step 1.
    const Case cases[] = {
        {"state 122: on to step 2", 122, 0, 0, 0, frame(up_walk, 2)},
        {"state 159: on to step 2", 159, 0, 0, 0, frame(up_walk, 2)},
        {"standing", 1, 0, 0x200, 0, frame(up_walk, 1)},
        {"standing, ready under the team rules", 1, 0x0010, 0x200, 0, frame(0, 0)},
        {"standing, ready without them", 1, 0x0010, 0, 0, frame(up_walk, 1)},
        {"another state", 5, 0, 0, 0, frame(0, 0)},
        {"stopped in state 3", 3, 0, 0, 0x0001, frame(0, 0)},
    };
    for (const Case& k : cases) {
        enter(up_walk, 1);
        // A countdown of 10 keeps this call from aiming again, so the 0x0600 stored below must
        // come back as the held pad. It does so even on the calls that leave for handler 0.
        w.put_u16(c + rec::countdown, 10);
        own_state(k.state);
        w.put_u16(a + actor::state_flags, k.own_flags);
        w.put_u32(match_options, k.options);
        w.put_u16(a + actor::extra_flags, k.events);
        w.put_u16(c + rec::kept_buttons, 0x0600);
        const HandlerFrame f = step();
        EXPECT_EQ(f.handler, k.next.handler) << k.name;
        EXPECT_EQ(f.step, k.next.step) << k.name;
        EXPECT_EQ(f.held, 0x0600u) << k.name << ": held on every call";
        EXPECT_EQ(f.pressed, game::pad_c_up) << k.name;
    }
    // Past the walk itself, step 2 gives up to handler 0 on its next call, while step 3 stays and
    // holds nothing.
    enter(up_walk, 2);
    EXPECT_EQ(step(), frame(0, 0));
    enter(up_walk, 3);
    EXPECT_EQ(step(), frame(up_walk, 3));
}

TEST_F(ApproachPress, CUpAlongTheOwnQuarterUnlessLockedOrTheCountIsClose) {
    struct Case {
        const char* name;
        u32 options, settings;
        s8 setting, remaining;
        u16 target_flags;
        s16 own;
        bool presses;
        u16 handler;
    };
    // The count blocks at 3 but not at 4, and not at all with a setting of 0. The lock needs 0x400
    // in both the options and the settings. These checks and the target's flag come before the
    // press, whereas the own state is judged after it: state 2 still presses and then ends.
    const Case cases[] = {
        {"three to go under a count setting", 0, 0, 5, 3, 0, 1, false, 0},
        {"four to go", 0, 0, 5, 4, 0, 1, true, quarter_index},
        {"no count setting", 0, 0, 0, 0, 0, 1, true, quarter_index},
        {"the option lock", 0x400, 0x400, 0, 0, 0, 1, false, 0},
        {"half the lock", 0x400, 0, 0, 0, 0, 121, true, quarter_index},
        {"the target ready", 0, 0, 0, 0, 0x0008, 1, false, 0},
        {"another own state", 0, 0x400, 0, 0, 0, 2, true, 0},
    };
    for (const Case& k : cases) {
        enter(quarter_index);
        w.put_u32(match_options, k.options);
        w.put_u32(settings, k.settings);
        w.put_u8(count_setting, static_cast<u8>(k.setting));
        w.put_u8(count_remaining, static_cast<u8>(k.remaining));
        w.put_u16(t + actor::state_flags, k.target_flags);
        own_state(k.own);
        const HandlerFrame f = step();
        // The quarter is read back after the step, since the control step is what fills it in. The
        // assertion then protects the table lookup.
        const s16 q = record_half(rec::own_side);
        ASSERT_TRUE(q >= 0 && q < 4);
        EXPECT_EQ(f, frame(k.handler, 0, k.presses ? quarter_pad[q] : 0, k.presses ? game::pad_c_up : 0)) << k.name;
    }
}

TEST_F(ApproachPress, TheEdgeMeasureByTheTargetsQuarter) {
    // The actor off the centre; targets around it give each quarter.
    place_actor(12.0f, -21.0f);
    const float around[8][2] = {{0, 150},   {150, 0},     {0, -150},   {-150, 0},
                                {100, 100}, {-100, -100}, {100, -100}, {-100, 100}};
    bool seen[4] = {};
    for (const auto& p : around) {
        place_target(p[0], p[1]);
        // Stepping index 120 is a way to let the control step work out the target's quarter
        // without running the edge handler. That quarter decides which coordinate and limit the
        // expected measure uses.
        enter(120);
        step();
        const s16 k = record_half(rec::target_side);
        ASSERT_TRUE(k >= 0 && k < 4);
        seen[k] = true;
        const double x = 12.0f, z = -21.0f;
        // With the actor at (12, -21) the four measures are 60 + 21 = 81, 60 - 12 = 48, 45 - 21 =
        // 24 and 45 + 12 = 57. They all differ, so a mixed-up quarter or sign shows.
        const float q = static_cast<float>(k == 0   ? edge_far - z
                                           : k == 1 ? edge_far - x
                                           : k == 2 ? edge_near + z
                                                    : edge_near + x);
        // The margin equal to q: C down (strict); just above it: C up.
        w.put_f64(0x80151090, q);
        enter(edge_index);
        EXPECT_EQ(step(), frame(edge_index, 1, game::pad_c_down)) << "quarter " << k;
        // The smallest double above q puts the measure just under the margin, which pins the
        // comparison to strictly less.
        w.put_f64(0x80151090, std::nextafter(static_cast<double>(q), 1e9));
        enter(edge_index);
        EXPECT_EQ(step(), frame(edge_index, 3, pad_between(a, t), game::pad_c_up)) << "quarter " << k;
    }
    // Without this the loop could pass while some quarter's formula was never tried.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST_F(ApproachPress, TheEdgeApproachStandsDownLockedOrClose) {
    // The lock is asked at each of the steps 0 to 5, including step 5, which otherwise just stays.
    for (const s16 k : {0, 1, 2, 3, 4, 5}) {
        enter(edge_index, k);
        w.put_u32(match_options, 0x400);
        w.put_u32(settings, 0x400);
        own_state(3);
        EXPECT_EQ(step(), frame(0, 0)) << k;
    }
    // Clearing the option alone lifts the lock, although the settings word still holds 0x400. What
    // stops the next call is therefore the count.
    w.put_u32(match_options, 0);
    enter(edge_index);
    w.put_u8(count_setting, 1);
    w.put_u8(count_remaining, 3);
    EXPECT_EQ(step(), frame(0, 0));
    // Only step 0 asks about the count.
    enter(edge_index, 1);
    own_state(3);
    EXPECT_EQ(step(), frame(edge_index, 1, game::pad_c_down));
}

TEST_F(ApproachPress, TheEdgeApproachsLaterSteps) {
    struct Case {
        s16 step, state;
        u16 target_flags;
        std::vector<s16> draws;
        HandlerFrame next;
        bool pad_to_target;
    };
    // Step 3 presses C up before it looks at states and flags, so the rows ending in handler 0
    // still show the press. Step 4 takes one draw first: 500 holds C up, 501 does not, and only
    // then does state 1 end it.
    const Case cases[] = {
        {1, 4, 0, {}, frame(edge_index, 2), false},
        {1, 3, 0, {}, frame(edge_index, 1, game::pad_c_down), false},
        {1, 158, 0, {}, frame(edge_index, 1), false},
        {1, 1, 0, {}, frame(0, 0), false},
        {2, 3, 0, {}, frame(edge_index, 2, 0, whole_pad), false},
        {2, 4, 0, {}, frame(edge_index, 2), false},
        {2, 7, 0, {}, frame(0, 0), false},
        {3, 121, 0, {}, frame(edge_index, 4, 0, game::pad_c_up), true},
        {3, 1, 0, {}, frame(edge_index, 3, 0, game::pad_c_up), true},
        {3, 1, 0x0008, {}, frame(0, 0, 0, game::pad_c_up), true},
        {3, 2, 0, {}, frame(0, 0, 0, game::pad_c_up), true},
        {4, 121, 0, {500}, frame(edge_index, 4, game::pad_c_up, 0, 1), false},
        {4, 121, 0, {501}, frame(edge_index, 4, 0, 0, 1), false},
        {4, 1, 0, {500}, frame(0, 0, game::pad_c_up, 0, 1), false},
        {5, 3, 0, {}, frame(edge_index, 5), false},
    };
    for (const Case& k : cases) {
        enter(edge_index, k.step);
        own_state(k.state);
        w.put_u16(t + actor::state_flags, k.target_flags);
        HandlerFrame expected = k.next;
        // The direction depends on where the scene has put the actors, so it is worked out here
        // instead of being written in the table.
        if (k.pad_to_target) {
            expected.held = pad_between(a, t);
        }
        EXPECT_EQ(step(k.draws), expected) << k.step << " " << k.state;
    }
    // In state 1 at step 3 it presses every call.
    enter(edge_index, 3);
    own_state(1);
    for (int n = 0; n < 3; n++) {
        EXPECT_EQ(step(), frame(edge_index, 3, pad_between(a, t), game::pad_c_up));
    }
}

TEST_F(ApproachPress, CDownThenThePadInStateThreeWhenClose) {
    enter(down_index);
    EXPECT_EQ(step(), frame(down_index, 1, game::pad_c_down));
    own_state(3);
    // The limit is 40: at 45 the handler waits at step 1, at 39 it goes to step 2 and presses the
    // whole pad.
    place_target(0.0f, 45.0f);
    EXPECT_EQ(step(), frame(down_index, 1)) << "not close yet";
    place_target(0.0f, 39.0f);
    EXPECT_EQ(step(), frame(down_index, 2, 0, whole_pad));
    EXPECT_EQ(step(), frame(down_index, 2, 0, whole_pad));
    own_state(4);
    EXPECT_EQ(step(), frame(down_index, 2));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
    enter(down_index, 1);
    // State 4 moves step 1 on to step 2 without any press, as the pad belongs to state 3.
    own_state(4);
    EXPECT_EQ(step(), frame(down_index, 2));
    enter(down_index, 1);
    own_state(5);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(ApproachPress, CDownWithTheTargetsQuarterUnderFlagOneThousand) {
    place_actor(150.0f, 150.0f);
    place_target(-300.0f, -250.0f);
    posture(0x1000);
    enter(down_index);
    const HandlerFrame f = step();
    const s16 own = record_half(rec::own_side);
    const s16 other = record_half(rec::target_side);
    // The quarters must differ, or the expected direction could equally have come from the actor's
    // own quarter.
    ASSERT_NE(own, other);
    EXPECT_EQ(f, frame(down_index, 1, quarter_pad[other & 3] | game::pad_c_down));
    posture(0x0010);
    enter(down_index);
    EXPECT_EQ(step(), frame(down_index, 1, game::pad_c_down));
}

TEST_F(ApproachPress, AwayWithCDownThenThePadOnTheNinthCallOfStateThree) {
    for (const s16 r : {0, 7}) {
        enter(away_index);
        place_target(30.0f, -50.0f);
        const u16 pad = pad_between(t, a);
        EXPECT_EQ(step({r}), frame(away_index, 1, pad | game::pad_c_down, 0, 1)) << r;
        const s16 countdown = record_half(rec::countdown);
        // The draw gives three low bits and 8 is always added, so the wait runs from 8 to 15: a
        // draw of 0 gives 8 and 7 gives 15. The pad follows on the call after the countdown is
        // used up.
        EXPECT_EQ(countdown, (r & 7) | 8);
        own_state(3);
        for (s16 n = 0; n < countdown; n++) {
            EXPECT_EQ(step(), frame(away_index, 1)) << r << " call " << n;
        }
        EXPECT_EQ(step(), frame(away_index, 2, 0, whole_pad)) << r;
        EXPECT_EQ(step(), frame(away_index, 2, 0, whole_pad)) << r;
        own_state(1);
        EXPECT_EQ(step(), frame(0, 0));
    }
    // State 4 goes to step 2 at once, whatever is left of the countdown.
    enter(away_index, 1);
    own_state(4);
    EXPECT_EQ(step(), frame(away_index, 2));
}

TEST_F(ApproachPress, AwayFarFromTheCentreTurnsFromTheEdge) {
    // The actor out at 200, the target between it and the centre.
    place_actor(0.0f, 200.0f);
    place_target(0.0f, -100.0f);
    // Eight angles 512 apart, 4096 in all, one for each eighth of the turn.
    for (u32 v = 0; v < 8; v++) {
        w.put_u32(0x8014E650 + 4 * v, 512 * v);
    }
    const u32 e1 = w.call(func_80139F68, {t + actor::base_position, a + actor::base_position}) & 7;
    enter(away_index);
    // At 200 the actor is beyond the 150 limit, so an extra draw picks the side. Up to 500 it
    // turns two eighths one way, and from 501 six eighths, which is two the other way. The near
    // case above takes a single draw.
    EXPECT_EQ(step({500, 0}), frame(away_index, 1, eighth_pad[(e1 + 2) & 7] | game::pad_c_down, 0, 2));
    enter(away_index);
    EXPECT_EQ(step({501, 0}), frame(away_index, 1, eighth_pad[(e1 + 6) & 7] | game::pad_c_down, 0, 2));
}

} // namespace
} // namespace approach_press_handlers_cases
