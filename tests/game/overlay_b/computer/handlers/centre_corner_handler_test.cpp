// The centre and corner manoeuvre run by the real control step frame by
// frame: the decision of its first step, both routes and the returns to the
// handler of its parameter; and its corner-route test called alone.
#include "../../approach_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace centre_corner_handler_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// Index the handler is installed under. A frame carrying 101 means the manoeuvre still runs, while
// one carrying the parameter with step 0 means control went back to that handler.
constexpr u16 manoeuvre_index = 101;
// The constructor stores these limits in the world, and the cases sit on both sides of each. All
// four compare strictly: a target at 120 is not yet far, and one at exactly 20 from the origin is
// not yet near.
constexpr double target_far = 120.0, target_near = 30.0, origin_near = 20.0, corner_near = 25.0;
// point_z lies 8 bytes after point_x, so point_x can be passed to the direction call as the
// address of a whole position, just like base_position.
constexpr u32 options = 0x8008DC00, settings = 0x8009EE18, point_x = 0x80158980, point_z = 0x80158988;
// The four pairs differ in both coordinates, so the point the handler writes shows which corner
// index it used.
constexpr float corners[4][2] = {{100.0f, 200.0f}, {-150.0f, 50.0f}, {30.0f, -170.0f}, {-90.0f, -60.0f}};
constexpr s16 entry_action = 20;

// Drives the handler with actor 0 as the actor, actor 1 as its target and actor 2 as the second
// actor. The constructor fills the tables and opens the early conditions of the decision, so a
// test need only break or add the one it is about. Tests expecting a draw must also raise the
// target's value, which the constructor leaves alone.
class CentreCorner : public ::testing::Test, public ApproachScene {
protected:
    CentreCorner() {
        w.put_f64(0x801515A8, target_far);
        w.put_f64(0x801515B0, target_near);
        w.put_f64(0x801515B8, origin_near);
        w.put_f64(0x801515C0, corner_near);
        // Each corner takes 8 bytes, x first and z 4 bytes later. The table starts where the eight
        // 4-byte parameter entries end: 0x8014DDBC + 32 = 0x8014DDDC.
        for (u32 k = 0; k < 4; k++) {
            w.put_f32(0x8014DDDC + 8 * k, corners[k][0]);
            w.put_f32(0x8014DDE0 + 8 * k, corners[k][1]);
        }
        // Parameter entries: none match parameter 7 but the first.
        for (u32 n = 0; n < 8; n++) {
            // Parameters 200 to 207 are outside those the tests run with, so an entry matches only
            // after action_entry has rewritten it.
            w.put_u16(0x8014DDBC + 4 * n, static_cast<u16>(30 + n));
            w.put_u16(0x8014DDBE + 4 * n, static_cast<u16>(200 + n));
        }
        install(manoeuvre_index, func_80119E3C);
        // What lets the decision reach its chance: the posture pair 0x0010,
        // manoeuvres allowed, a level above 0.
        posture(0x0010);
        w.put_u32(settings, 0x0002);
        set_record_half(rec::level, 1);
    }
    void parameter(s16 p) { set_record_half(rec::handler_parameter, p); }
    // Entry n names action `id` for parameter p; that action of actor 0 has flags f.
    void action_entry(u32 n, s16 id, s16 p, u32 f) {
        w.put_u16(0x8014DDBC + 4 * n, static_cast<u16>(id));
        w.put_u16(0x8014DDBE + 4 * n, static_cast<u16>(p));
        w.put_u32(game::action_records::action_records + 32 * static_cast<u32>(id) + 0x1C, f);
    }
    // The corner route's conditions for the target actor 1 (partner actor 0).
    void corner_route(bool on) {
        w.put_u32(options, on ? 0x0200 : 0);
        w.put_u16(OverlayBWorld::actor(2) + actor::state_flags, 0x0010);
        w.put_u16(a + actor::frame_flags, 0x0010);
        place_actor(1, -50.0f, -80.0f); // quadrant 2
    }
    void value_18_above() { target_state(49); }
    void choosing(bool on) { w.put_u8(cc::move_choice_flag(0), on ? 1 : 0); }
    // Runs one frame from the first step. The last field of the returned frame counts the draws
    // used, so offering {0} and expecting a count of 0 proves that the handler decided without
    // chance.
    HandlerFrame decide(s16 p, const std::vector<s16>& draws = {}) {
        parameter(p);
        set_record_half(rec::level, w.u16_at(c + rec::level));
        enter(manoeuvre_index);
        return step(draws);
    }
    // Asks the game's own direction function, so the expected buttons follow the real rounding of
    // angles. The mask keeps the result inside the eight entries of eighth_pad.
    u32 eighth(u32 from, u32 to) { return w.call(func_80139F68, {from, to}) & 7; }
};

// The first case meets every condition and the next five each break one. The last sets every
// settings bit except 0x40 and all partner flags, showing that the other bits do not matter.
TEST_F(CentreCorner, TheCornerRouteTest) {
    const struct {
        u32 options, settings;
        s16 quadrant;
        u16 second, partner;
        u32 expected;
    } cases[] = {
        {0x200, 0, 2, 0x0010, 0x0010, 1},      {0x200, 0, 2, 0x0010, 0x0000, 0},    {0x200, 0, 0, 0x0010, 0x0010, 0},
        {0x000, 0, 2, 0x0010, 0x0010, 0},      {0x200, 0x40, 2, 0x0010, 0x0010, 0}, {0x200, 0, 2, 0x0000, 0x0010, 0},
        {0x200, 0xFFBF, 2, 0x0010, 0xFFFF, 1},
    };
    for (const auto& k : cases) {
        publish_scene();
        w.put_u32(options, k.options);
        w.put_u32(settings, k.settings);
        set_record_half(rec::target_quadrant, k.quadrant);
        w.put_u16(OverlayBWorld::actor(2) + actor::state_flags, k.second);
        w.put_u16(a + actor::frame_flags, k.partner);
        EXPECT_EQ(w.call(func_8011A5E4), k.expected) << k.options << " " << k.settings << " " << k.quadrant;
    }
    // Actor 2's target is actor 3, whose index has bit 0x02: quadrant 0, partner actor 2.
    w.publish(2);
    // set_record_half serves actor 0's record, so actor 2's is written by address. The roles shift
    // with the actor: the second actor is now 0, and the required quadrant changes from 2 to 0.
    const u32 r2 = ControlWorld::record(2);
    w.put_u32(options, 0x200);
    w.put_u32(settings, 0);
    w.put_u16(OverlayBWorld::actor(0) + actor::state_flags, 0x0010);
    w.put_u16(OverlayBWorld::actor(2) + actor::frame_flags, 0x0010);
    w.put_u16(r2 + rec::target_quadrant, 0);
    EXPECT_EQ(w.call(func_8011A5E4), 1u);
    w.put_u16(r2 + rec::target_quadrant, 2);
    EXPECT_EQ(w.call(func_8011A5E4), 0u);
}

// A draw of 0 would pass the chance, so the draw count of 0 is what shows that the corner route
// was taken first. With the route off, a draw of 150 against a chance of 150 still succeeds: the
// comparison includes equality.
TEST_F(CentreCorner, ParameterFiveWithTheCornerRouteGoesToStepFourWithoutADraw) {
    corner_route(true);
    EXPECT_EQ(decide(5, {0}), frame(manoeuvre_index, 4));
    corner_route(false);
    value_18_above();
    EXPECT_EQ(decide(5, {150}), frame(manoeuvre_index, 1, 0, 0, 1)) << "otherwise the chance of 150";
}

TEST_F(CentreCorner, AJointActionEntryTakesARouteWithoutAChance) {
    action_entry(0, entry_action, 7, 0x0200);
    value_18_above();
    place_actor(1, 0.0f, 130.0f);
    EXPECT_EQ(decide(7, {0}), frame(manoeuvre_index, 1)) << "the target beyond 120";
    place_actor(1, 0.0f, 120.0f);
    EXPECT_EQ(decide(7, {999}), frame(7, 0, 0, 0, 1)) << "at 120: on to the chance of 50";
    // This also brings the target in to about 94, inside 120, so step 4 can come only from the
    // corner conditions and not from the distance.
    corner_route(true);
    EXPECT_EQ(decide(7, {0}), frame(manoeuvre_index, 4));
    // Reuses slot 0, so parameter 7 no longer has an entry. Even a target at 130 then takes no
    // route.
    action_entry(0, entry_action, 8, 0x0200);
    place_actor(1, 0.0f, 130.0f);
    w.put_u32(options, 0);
    EXPECT_EQ(decide(7, {0}), frame(7, 0)) << "no entry for 7: chance 0, no draw";
}

// Each refusal breaks one condition and expects no draw, so these tests come before the chance.
// The condition is restored before the next case, otherwise a later refusal could have the wrong
// cause.
TEST_F(CentreCorner, TheDecisionsReturnsToTheParameterHandler) {
    value_18_above();
    choosing(true);
    place_actor(1, 0.0f, 29.0f);
    EXPECT_EQ(decide(5, {0}), frame(5, 0)) << "the target within 30 of the centre";
    place_actor(1, 0.0f, 100.0f);
    posture(0x0000);
    EXPECT_EQ(decide(5, {0}), frame(5, 0)) << "no posture pair 0x0010";
    posture(0x0010);
    w.put_u32(settings, 0);
    EXPECT_EQ(decide(5, {0}), frame(5, 0)) << "manoeuvres not allowed";
    w.put_u32(settings, 0x0002);
    set_record_half(rec::level, 0);
    EXPECT_EQ(decide(5, {0}), frame(5, 0)) << "level 0";
    set_record_half(rec::level, 2);
    place_actor(0, 0.0f, -101.0f);
    EXPECT_EQ(decide(5, {0}), frame(5, 0)) << "the actor farther out than the target";
    // 60 and 80 give a distance of 100, equal to the target's. Only an actor strictly farther out
    // is refused, as at 101 above.
    place_actor(0, 60.0f, 80.0f);
    EXPECT_EQ(decide(5, {300}), frame(manoeuvre_index, 1, 0, 0, 1)) << "as far out: the chance is made";
    EXPECT_EQ(decide(5, {301}), frame(5, 0, 0, 0, 1));
}

// The limit is exclusive: 30 refuses without a draw, 31 goes on to the chance of 150 used when the
// move choice flag is clear.
TEST_F(CentreCorner, ATargetValueOfThirtyMakesNoDraw) {
    target_state(52);
    w.put_u16(t + 0x18, 30);
    EXPECT_EQ(decide(5, {0}), frame(5, 0));
    w.put_u16(t + 0x18, 31);
    EXPECT_EQ(decide(5, {150}), frame(manoeuvre_index, 1, 0, 0, 1));
}

// With the flag set, an entry whose action equals the profile value gives 1000 and another entry
// 150. With it clear, a value of 1 in either trait byte gives 200, while 2 leaves the base of 50.
// Without an entry parameter 7 gets 0, whatever the traits.
TEST_F(CentreCorner, TheChanceByMoveChoiceParameterAndEntries) {
    value_18_above();
    w.put_u16(cc::profile_value_20(0), static_cast<u16>(entry_action));
    const struct {
        bool choosing;
        s16 p;
        bool entry;
        s16 entry_id;
        s8 trait_1e, trait_1f;
        s16 chance;
    } cases[] = {
        {true, 5, false, 0, 0, 0, 300},  {true, 7, true, entry_action, 0, 0, 1000},
        {true, 7, true, 21, 0, 0, 150},  {true, 7, false, 0, 0, 0, 0},
        {false, 5, false, 0, 0, 0, 150}, {false, 7, true, 21, 1, 0, 200},
        {false, 7, true, 21, 0, 1, 200}, {false, 7, true, 21, 2, 0, 50},
        {false, 7, false, 0, 1, 1, 0},
    };
    for (const auto& k : cases) {
        choosing(k.choosing);
        // Drops the match left by the previous case, so a case without an entry really has none.
        w.put_u16(0x8014DDBE, 200);
        if (k.entry) {
            // Flag 0x0400 is used here because 0x0200 would open the routes that skip the chance.
            action_entry(0, k.entry_id, 7, 0x0400);
        }
        w.put_u8(profile_at(0) + 0x1E, static_cast<u8>(k.trait_1e));
        w.put_u8(profile_at(0) + 0x1F, static_cast<u8>(k.trait_1f));
        // A draw of 0 would pass a chance of 0 if one were made, so a zero chance must return
        // before drawing.
        if (k.chance == 0) {
            EXPECT_EQ(decide(k.p, {0}), frame(static_cast<u16>(k.p), 0)) << k.choosing << " " << k.p;
            continue;
        }
        EXPECT_EQ(decide(k.p, {static_cast<s16>(k.chance > 999 ? 999 : k.chance)}), frame(manoeuvre_index, 1, 0, 0, 1))
            << k.choosing << " " << k.p << " " << k.chance;
        if (k.chance < 999) {
            EXPECT_EQ(decide(k.p, {static_cast<s16>(k.chance + 1)}), frame(static_cast<u16>(k.p), 0, 0, 0, 1))
                << k.choosing << " " << k.p << " " << k.chance;
        }
    }
}

// The halfword at 0x800863E8 selects the entry of animation_bases, here 3. Base 2507 advances
// parameter 74 without a draw, 2508 does not, and parameter 73 ignores the base.
TEST_F(CentreCorner, ParameterSeventyFourAdvancesByItsAnimationBase) {
    w.put_u16(0x800863E8, 3);
    w.put_u16(cc::animation_bases + 2 * 3, 2507);
    EXPECT_EQ(decide(74, {0}), frame(manoeuvre_index, 1));
    w.put_u16(cc::animation_bases + 2 * 3, 2508);
    EXPECT_EQ(decide(74, {0}), frame(74, 0)) << "on to the chance: value 18 is 0";
    w.put_u16(cc::animation_bases + 2 * 3, 2507);
    EXPECT_EQ(decide(73, {0}), frame(73, 0));
}

TEST_F(CentreCorner, TheOriginRoute) {
    place_actor(1, 70.0f, 90.0f);
    // Worked out before 55 is stored in point_x, because the handler must reset the point to the
    // origin and steer there, not toward the old value.
    const u16 toward = static_cast<u16>(0x0002 | eighth_pad[eighth(t + actor::base_position, point_x)]);
    w.put_f32(point_x, 55.0f);
    enter(manoeuvre_index, 1);
    parameter(7);
    EXPECT_EQ(step(), frame(manoeuvre_index, 2, toward));
    EXPECT_EQ(w.f32_at(point_x), 0.0f);
    EXPECT_EQ(w.f32_at(point_z), 0.0f);
    // For step 2, (12, 15.9) is about 19.9 from the origin and ends the steering, while (12, 16)
    // is exactly 20 and continues it. Standing state 1 returns to handler 7 even when near. Steps
    // 6 and -1 have no action and stay as they are.
    const struct {
        s16 step, state;
        float tx, tz;
        HandlerFrame expected;
    } cases[] = {
        {1, 3, 70.0f, 90.0f, frame(7, 0)},
        {2, 73, 70.0f, 90.0f, frame(manoeuvre_index, 2, toward)},
        {2, 75, 12.0f, 15.9f, frame(manoeuvre_index, 3)},
        {2, 75, 12.0f, 16.0f, frame(manoeuvre_index, 2, 0xFFFF)}, // steered: held worked out below
        {2, 1, 12.0f, 15.0f, frame(7, 0)},
        {3, 73, 0.0f, 100.0f, frame(manoeuvre_index, 3)},
        {3, 75, 0.0f, 100.0f, frame(manoeuvre_index, 3)},
        {3, 51, 0.0f, 100.0f, frame(manoeuvre_index, 3)},
        {3, 81, 0.0f, 100.0f, frame(manoeuvre_index, 3)},
        {3, 1, 0.0f, 100.0f, frame(7, 0)},
        {6, 1, 0.0f, 100.0f, frame(manoeuvre_index, 6)},
        {-1, 1, 0.0f, 100.0f, frame(manoeuvre_index, -1)},
    };
    for (const auto& k : cases) {
        place_actor(1, k.tx, k.tz);
        own_state(k.state);
        enter(manoeuvre_index, k.step);
        parameter(7);
        HandlerFrame expected = k.expected;
        // 0xFFFF marks a case whose buttons depend on the target's position, known only once the
        // loop has placed it.
        if (expected.held == 0xFFFF) {
            expected.held = static_cast<u16>(0x0002 | eighth_pad[eighth(t + actor::base_position, point_x)]);
        }
        EXPECT_EQ(step(), expected) << k.step << " in " << k.state << " target at " << k.tx << "," << k.tz;
    }
}

// The second actor's quarter selects the corner, and together with the actor's index decides the
// next step. For actor 0, quarters 0 and 1 lead to step 2 and 2 and 3 to step 5; for actor 2 the
// sides swap, so 3 leads to step 2 and 1 to step 5.
TEST_F(CentreCorner, TheCornerRouteByTheSecondActorsQuarter) {
    const struct {
        u32 i;
        s16 k;
        s16 step_after;
    } cases[] = {{0, 1, 2}, {0, 0, 2}, {0, 3, 5}, {0, 2, 5}, {2, 3, 2}, {2, 2, 2}, {2, 1, 5}};
    for (const auto& k : cases) {
        const u32 self = OverlayBWorld::actor(k.i);
        const u32 second = OverlayBWorld::actor((k.i + 2) % 4);
        w.put_u16(second + actor::direction_quarter, static_cast<u16>(k.k));
        w.put_u16(self + actor::state_id, 1);
        enter(manoeuvre_index, 4, k.i);
        w.put_u16(ControlWorld::record(k.i) + rec::handler_parameter, 7);
        const HandlerFrame f = step({}, k.i);
        EXPECT_EQ(w.f32_at(point_x), corners[k.k][0]);
        EXPECT_EQ(w.f32_at(point_z), corners[k.k][1]);
        // Must follow the step, since it reads the point the handler has just written.
        const u16 toward = static_cast<u16>(0x0002 | eighth_pad[eighth(self + actor::base_position, point_x)]);
        EXPECT_EQ(f, frame(manoeuvre_index, k.step_after, toward)) << "actor " << k.i << " k " << k.k;
    }
    own_state(3);
    enter(manoeuvre_index, 4);
    parameter(7);
    EXPECT_EQ(step(), frame(7, 0));
}

// Step 5 ends either by distance or by the direction mask. A point at x 24 is near enough and 25
// is not, but at 25 a mask holding the bits of the second actor's quarter 1 also leads to step 3.
// The complement of those bits changes nothing, and state 1 returns to handler 7 even at 24.
TEST_F(CentreCorner, TheCornerRoutesApproach) {
    w.put_u16(OverlayBWorld::actor(2) + actor::direction_quarter, 1);
    w.put_f32(point_x, 24.0f);
    w.put_f32(point_z, 0.0f);
    const u16 steer = static_cast<u16>(0x0002 | eighth_pad[eighth(a + actor::base_position, point_x)]);
    const struct {
        s16 state;
        float px;
        u32 mask;
        HandlerFrame expected;
    } cases[] = {
        {73, 24.0f, 0, frame(manoeuvre_index, 3)},
        {75, 25.0f, 0, frame(manoeuvre_index, 5, steer)},
        {75, 25.0f, quarter_pad[1], frame(manoeuvre_index, 3)},
        {73, 25.0f, static_cast<u32>(~quarter_pad[1] & 0xFFFFu), frame(manoeuvre_index, 5, steer)},
        {1, 24.0f, 0, frame(7, 0)},
    };
    for (const auto& k : cases) {
        w.put_f32(point_x, k.px);
        own_state(k.state);
        direction_mask(k.mask);
        enter(manoeuvre_index, 5);
        parameter(7);
        EXPECT_EQ(step(), k.expected) << k.state << " " << k.px << " mask " << k.mask;
    }
}

} // namespace
} // namespace centre_corner_handler_cases
