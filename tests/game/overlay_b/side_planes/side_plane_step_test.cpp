// The side-plane step: hanging, climbing and shifting by the held direction
// with the animations, vectors and meter costs each gives, leaving the plane
// on an empty meter, and the bounds keeper's code returned; the partner's
// hit events with their chance columns; the move onto a plane.
#include "../overlay_b_neighbours.hpp"
#include "../side_plane_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace side_plane_step_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

// Each test puts the actor into an animation, runs frames through step() and reads the outcome
// back from guest memory. The world is new for every test, but what neighbours() returns outlives
// it, so the constructor resets it.
class SidePlaneStep : public ::testing::Test {
protected:
    SidePlaneStep() {
        // The two bytes add up to the 15 in factor(); change one and the expected vectors move.
        w.put_u8(a + actor::attributes + 2, 10);
        w.put_u8(a + actor::attributes + 3, 5);
        neighbours() = Neighbours{};
    }
    u32 step(u16 held) { return w.call(func_800F8000, {frame_context, held}); }
    // Kept in double so that a test narrows the product to float once; the vectors are compared
    // for exact equality.
    static double factor() { return plane_trait_factor * (plane_trait_base + plane_trait_scale * 15); }
    // Puts the actor into animation id as if it had been playing it.
    void playing(s16 id, s16 frames_left) {
        // The setter writes mode 14, so the 0xEE put in afterwards is a marker: a step that starts
        // an animation overwrites it, one that lets the current animation run leaves it. The
        // frames left must follow the call too, since a start sets them.
        w.call(func_8013B744, {a, static_cast<u32>(id), 14});
        w.put_u16(a + actor::animation_frames_left, static_cast<u16>(frames_left));
        w.put_u32(game::actor_animation::mode_word(0), 0xEE);
    }
    // A hit event 0 of the partner on the actor's side that a draw of 200
    // knocks the actor off from only when it moves (column 2: 300; column 0: 100).
    void pending_hit() {
        w.put_u16(l + actor::feedback_bits, 0x0001);
        // An event aimed at another side is left without a draw, so a test that changes the
        // actor's side must do it before this call.
        w.put_u16(l + actor::target_quarter, static_cast<u16>(w.u16_at(a + actor::direction_quarter)));
        w.pool().script({200});
    }
    // Whether the step asked the hit events, and with the moving flag.
    void expect_hit_asked(bool moving) {
        // Bit and draw are used up even when the actor stays on. Only the state tells the columns
        // apart: 200 is over 100 and leaves state 0, but within 300 and enters 172.
        EXPECT_EQ(w.u16_at(l + actor::feedback_bits), 0u) << "the event was consumed";
        EXPECT_EQ(w.pool().draws(), 1u);
        EXPECT_EQ(w.u16_at(a + actor::state_id), moving ? 172u : 0u);
    }
    float vx() { return w.f32_at(a + actor::velocity_x); }
    float vy() { return w.f32_at(a + actor::velocity_y); }
    float vz() { return w.f32_at(a + actor::velocity_z); }

    // Declared before a and l, whose initialisers use it; members are initialised in order of
    // declaration.
    SidePlaneWorld w;
    const u32 a = w.a();
    const u32 l = w.l();
};

// The cost falls due on the frame that finds 1 animation frame left; the second step, with 3 left,
// leaves the meter at 48. Held bit 0x8000 is no direction, so the actor goes on hanging.
TEST_F(SidePlaneStep, HangingStillCostsMeterAndAsksTheHitEvents) {
    playing(6482, 1);
    w.put_u16(a + actor::press_count, 9);
    pending_hit();
    step(0x8000);
    EXPECT_EQ(w.u16_at(a + actor::meter), 48u);
    EXPECT_EQ(w.u16_at(a + actor::press_count), 0u);
    expect_hit_asked(false);
    EXPECT_EQ(w.animation(), 6482);
    EXPECT_EQ(w.mode(), 0xEEu) << "no animation started";
    // Later frames cost nothing.
    w.put_u16(a + actor::animation_frames_left, 3);
    step(0);
    EXPECT_EQ(w.u16_at(a + actor::meter), 48u);
}

TEST(SidePlaneKeeper, TheStepReturnsTheLimitsTheBoundsKeeperPushedFrom) {
    // The plane region of side 0 (kind 11) ends at x = 100; the actor's
    // reference point is past it.
    SidePlaneWorld w({}, {{11, {1000.0f, 100.0f, -1000.0f, -1000.0f}}});
    const u32 a = w.a();
    // Both start 20 past the limit, so both have to come back by 120 - 100 = 20.
    w.put_f32(a + actor::base_x, 120.0f);
    w.put_f32(a + actor::position_x, 120.0f);
    w.call(func_8013B744, {a, 6482, 14});
    w.put_u16(a + actor::animation_frames_left, 3);
    EXPECT_EQ(w.call(func_800F8000, {frame_context, 0}), 0x0100u) << "the x upper wall";
    EXPECT_EQ(w.f32_at(a + actor::position_x), 100.0f) << "pushed back by the whole of it";
    EXPECT_EQ(w.f32_at(a + actor::base_x), 100.0f) << "the body moves with it";
    // The actor now stands exactly on the limit, which counts as inside.
    EXPECT_EQ(w.call(func_800F8000, {frame_context, 0}), 0u) << "back inside";
    EXPECT_EQ(w.f32_at(a + actor::position_x), 100.0f);
}

// The hanging cost takes the last 2 of the meter. A hit could also end in state 172 with animation
// 6539, so the partner's bit, still set, is what shows that the meter caused the fall and that the
// step ended before the hit events.
TEST_F(SidePlaneStep, AnEmptyMeterLeavesThePlane) {
    playing(6482, 1);
    w.put_u16(a + actor::meter, 2);
    pending_hit();
    step(0);
    EXPECT_EQ(w.animation(), 6539);
    EXPECT_EQ(w.mode(), 14u);
    EXPECT_EQ(w.u16_at(a + actor::state_id), 172u);
    EXPECT_EQ(w.u16_at(l + actor::feedback_bits), 1u) << "no hit events asked";
}

// The velocity is added once more on the frame that ends the move. The hit is then asked with the
// moving flag although the actor already hangs: the draw of 200 succeeds only against the 300 of
// column 2.
TEST_F(SidePlaneStep, AFinishedMoveSettlesIntoHanging) {
    playing(6487, 0);
    w.put_point(a + actor::velocity, 1.0f, 2.0f, -3.0f);
    w.put_point(a + actor::position, 10.0f, 20.0f, 30.0f);
    pending_hit();
    step(0);
    EXPECT_EQ(w.f32_at(a + actor::position_x), 11.0f);
    EXPECT_EQ(w.f32_at(a + actor::position_y), 22.0f);
    EXPECT_EQ(w.f32_at(a + actor::position_z), 27.0f);
    // It hangs, then the hit of the moving actor knocks it off.
    EXPECT_EQ(w.animation(), 6539);
    expect_hit_asked(true);
}

TEST_F(SidePlaneStep, TheHeldDirectionChoosesAnimationVectorAndCost) {
    struct Case {
        const char* name;
        u16 held;
        s16 side;
        bool second_form;
        s16 meter;
        s16 id;
        float x, y, z; // before the trait factor of the first form
        s16 meter_after;
    };
    // Up costs 5 and picks animation and speed by the meter, sideways costs 3, down nothing; the
    // second form pays for none. Down wins over up and left over right. Sides 0 and 2 move along
    // x, 1 and 3 along z; on side 2 the sideways animations trade places while the vectors keep
    // the signs of side 0. Right and left differ in size, 1.5 and 1.75, so a mixed-up vector
    // shows.
    const Case cases[] = {
        {"up, meter 95", 0x0800, 0, false, 95, 6500, 0, 3.0f, 0, 90},
        {"up, meter 30", 0x0800, 0, false, 30, 6497, 0, 2.25f, 0, 25},
        {"up, meter 19", 0x0800, 0, false, 19, 6496, 0, 2.0f, 0, 14},
        {"up and down: down", 0x0C00, 0, false, 50, 6486, 0, -4.0f, 0, 50},
        {"left and right: left", 0x0300, 0, false, 50, 6488, -1.75f, 0, 0, 47},
        {"right, side 0", 0x0100, 0, false, 50, 6487, 1.5f, 0, 0, 47},
        {"right, side 1", 0x0100, 1, false, 50, 6487, 0, 0, -1.5f, 47},
        {"right, side 2: swapped", 0x0100, 2, false, 50, 6488, 1.5f, 0, 0, 47},
        {"left, side 2: swapped", 0x0200, 2, false, 50, 6487, -1.75f, 0, 0, 47},
        {"right, side 3", 0x0100, 3, false, 50, 6487, 0, 0, 1.5f, 47},
        {"left, side 1", 0x0200, 1, false, 50, 6488, 0, 0, 1.75f, 47},
        {"left, side 3", 0x0200, 3, false, 50, 6488, 0, 0, -1.75f, 47},
        {"up, second form", 0x0800, 0, true, 95, 6492, 0, 2.5f, 0, 95},
        {"down, second form", 0x0400, 0, true, 50, 6493, 0, -3.5f, 0, 50},
        {"right, second form", 0x0100, 0, true, 50, 6494, 1.25f, 0, 0, 50},
        {"left, second form", 0x0200, 0, true, 50, 6495, -1.125f, 0, 0, 50},
    };
    // One world serves all cases, so side, animation, form, meter, vector and position are put
    // back before each step. The state is not: it has to stay 0 to the end.
    for (const Case& k : cases) {
        w.put_u16(a + actor::direction_quarter, static_cast<u16>(k.side));
        playing(6482, 3);
        w.put_u8(a + actor::meter_flags, k.second_form ? 0x04 : 0x00);
        w.put_u16(a + actor::meter, static_cast<u16>(k.meter));
        // Stale values on every axis: a step that wrote only the axis it moves along would fail
        // the zeros expected on the others.
        w.put_point(a + actor::velocity, 9.0f, 9.0f, 9.0f);
        w.put_point(a + actor::position, 0.0f, 0.0f, 0.0f);
        step(k.held);
        EXPECT_EQ(w.animation(), k.id) << k.name;
        EXPECT_EQ(w.mode(), 14u) << k.name;
        const double f = k.second_form ? 1.0 : factor();
        EXPECT_EQ(vx(), static_cast<float>(k.x * f)) << k.name;
        EXPECT_EQ(vy(), static_cast<float>(k.y * f)) << k.name;
        EXPECT_EQ(vz(), static_cast<float>(k.z * f)) << k.name;
        EXPECT_EQ(w.f32_at(a + actor::position_y), vy()) << k.name << ": moved by the new vector";
        EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::meter)), k.meter_after) << k.name;
        EXPECT_EQ(w.u16_at(a + actor::state_id), 0u) << k.name;
    }
}

// Right on side 0 asks for 6487, which is already playing, so the step keeps animation and vector
// and moves by the 0.5 put here, from -150 to -149.5.
TEST_F(SidePlaneStep, ClimbingOnUntilTheAnimationRunsOut) {
    playing(6487, 5);
    w.put_point(a + actor::velocity, 0.5f, 0.0f, 0.0f);
    step(0x0100);
    EXPECT_EQ(w.mode(), 0xEEu) << "no animation started";
    EXPECT_EQ(w.f32_at(a + actor::position_x), -149.5f);
    // Run out in another direction: the new one started afresh.
    playing(6487, 0);
    w.put_u16(a + actor::animation_frame, 7);
    w.put_u16(a + actor::press_count, 4);
    step(0x0400);
    EXPECT_EQ(w.animation(), 6486);
    EXPECT_EQ(w.mode(), 14u);
    EXPECT_EQ(w.u16_at(a + actor::animation_frames_left), static_cast<u16>(plane_animation_frames));
    EXPECT_EQ(w.u16_at(a + actor::animation_frame), 0u);
    EXPECT_EQ(w.u16_at(a + actor::press_count), 0u);
    // The last move of a climb that empties the meter leaves the plane.
    playing(6482, 3);
    // A sideways move costs 3, which takes the meter to exactly 0. That counts as empty, so the
    // step that starts the move also ends in the fall.
    w.put_u16(a + actor::meter, 3);
    step(0x0100);
    EXPECT_EQ(w.animation(), 6539);
    EXPECT_EQ(w.u16_at(a + actor::state_id), 172u);
    EXPECT_EQ(w.u16_at(a + actor::meter), 0u);
}

// Calls func_800FA000 directly, with the moving flag chosen by the test. events() has to run
// before each call, because a call uses up the partner's bits and can change state, sub-step and
// animation.
class HitEvents : public ::testing::Test {
protected:
    HitEvents() {
        w.put_u16(l + actor::target_quarter, 0);
        neighbours() = Neighbours{};
    }
    // Which events land the partner's action is what counts here, not the
    // action's effects: the landing is recorded only.
    static void land_recorded_only() {
        neighbours().effects["func_8012018C"] = [](u8*, guest_context*) {};
    }
    void events(u16 partner_bits, u16 own_bits, bool partner_second_form = false) {
        w.put_u16(l + actor::feedback_bits, partner_bits);
        w.put_u16(a + actor::feedback_bits, own_bits);
        w.put_u8(l + actor::meter_flags, partner_second_form ? 0x04 : 0);
        w.put_u16(a + actor::state_id, 170);
        w.put_u16(a + actor::sub_step, 0);
        w.put_u16(a + actor::animation_id, 6482);
        w.put_u16(game::actor_animation::previous_id(0), 6482);
    }
    SidePlaneWorld w;
    const u32 a = w.a();
    const u32 l = w.l();
};

TEST_F(HitEvents, ChancesByColumnAndWhatEachEventLeads) {
    struct Case {
        const char* name;
        u16 partner_bits, own_bits;
        bool second_form;
        u32 moving;
        std::vector<s16> draws;
        u16 state, sub_step; // 170: nothing entered
        u16 partner_bits_after;
        u32 draws_made;
        bool effects; // the partner's action effects are applied
    };
    // The column is 2 for a moving actor plus 1 for a partner in its second form, and a draw equal
    // to the limit succeeds: event 0 in column 2 allows 300 and fails at 301. Success is a fall
    // (172), or a knock (173) if the actor is stunned. Events 1 and 2 shake the actor (177) when
    // they fail and land the partner's action either way; event 0 does neither, and its failure
    // passes on to the next event.
    const Case cases[] = {
        {"event 0, fall at 100", 0x0001, 0, false, 0, {100}, 172, 0, 0x0000, 1, false},
        {"event 0, column 3", 0x0001, 0, true, 1, {400}, 172, 0, 0x0000, 1, false},
        {"event 0, column 2 fails", 0x0001, 0, false, 1, {301}, 170, 0, 0x0000, 1, false},
        {"event 0 stunned, knocked at 600", 0x0001, 0x0008, true, 0, {600}, 173, 0, 0x0000, 1, false},
        {"event 0 stunned fails, then event 1", 0x0003, 0x0008, false, 0, {501, 510}, 173, 0, 0x0000, 2, true},
        {"event 1 stunned fails: shaken at sub-step 2", 0x0002, 0x0008, false, 0, {511}, 177, 2, 0x0000, 1, true},
        {"event 1, fall at 210", 0x0002, 0, true, 0, {210}, 172, 0, 0x0000, 1, true},
        {"event 1 fails: shaken", 0x0002, 0, false, 0, {111}, 177, 0, 0x0000, 1, true},
        {"event 2 holding: falls without a draw", 0x0004, 0x0010, false, 0, {}, 172, 0, 0x0000, 0, true},
        {"event 2 stunned, knocked at 620", 0x0004, 0x0008, true, 0, {620}, 173, 0, 0x0000, 1, true},
        {"event 2 stunned fails", 0x0004, 0x0008, false, 0, {521}, 177, 2, 0x0000, 1, true},
        {"event 2, column 2", 0x0004, 0, false, 1, {320}, 172, 0, 0x0000, 1, true},
        {"event 2 fails", 0x0004, 0, false, 1, {321}, 177, 0, 0x0000, 1, true},
        {"no event", 0x00F8, 0, false, 0, {}, 170, 0, 0x00F8, 0, false},
    };
    for (const Case& k : cases) {
        neighbours() = Neighbours{};
        land_recorded_only();
        events(k.partner_bits, k.own_bits, k.second_form);
        w.pool().script(k.draws);
        w.call(func_800FA000, {frame_context, k.moving});
        EXPECT_EQ(w.u16_at(a + actor::state_id), k.state) << k.name;
        EXPECT_EQ(w.u16_at(a + actor::sub_step), k.sub_step) << k.name;
        EXPECT_EQ(w.u16_at(l + actor::feedback_bits), k.partner_bits_after) << k.name;
        EXPECT_EQ(w.pool().draws(), k.draws_made) << k.name;
        const std::vector<Call> effects = calls_of("func_8012018C");
        ASSERT_EQ(effects.size(), k.effects ? 1u : 0u) << k.name;
        if (!effects.empty()) {
            EXPECT_EQ(effects[0].args[0], l);
            EXPECT_EQ(effects[0].args[1], l);
            EXPECT_EQ(effects[0].args[2], a);
        }
        // A fall plays its animation; a knock or a shake none.
        EXPECT_EQ(w.animation(), k.state == 172 ? (k.own_bits == 0x0010 ? 6550 : 6539) : 6482) << k.name;
    }
}

TEST_F(HitEvents, AnEventAimedAtAnotherSideIsLeft) {
    events(0x0001, 0);
    w.put_u16(l + actor::target_quarter, 2);
    // A draw of 0 would be a hit, so an event asked by mistake could not go unnoticed on a failed
    // chance.
    w.pool().script({0});
    w.call(func_800FA000, {frame_context, 0});
    EXPECT_EQ(w.u16_at(l + actor::feedback_bits), 0x0001u);
    EXPECT_EQ(w.pool().draws(), 0u);
    // Off the plane nothing is looked at.
    events(0x0007, 0);
    w.put_u16(a + actor::state_flags, 0xFF7F);
    w.call(func_800FA000, {frame_context, 0});
    EXPECT_EQ(w.u16_at(l + actor::feedback_bits), 0x0007u);
}

// Bit 0x0010 of the actor's own feedback decides first; only with it set does bit 0 of the marks
// matter, turning 6550 into 6554. 0xFFEF and 0xFFFE set every bit but the one under test.
TEST_F(HitEvents, TheFallAnimation) {
    const struct {
        u16 own, marks;
        u32 id;
    } cases[] = {{0, 0, 6539}, {0x0010, 0, 6550}, {0x0010, 1, 6554}, {0xFFEF, 1, 6539}, {0x0010, 0xFFFE, 6550}};
    for (const auto& k : cases) {
        w.put_u16(a + actor::feedback_bits, k.own);
        w.put_u16(a + actor::state_marks, k.marks);
        EXPECT_EQ(w.call(func_800FA324, {a}), k.id) << k.own << " " << k.marks;
    }
}

TEST(SidePlaneEntry, TheMoveOntoAPlane) {
    struct Case {
        const char* name;
        u32 options = 0x20000;
        u16 own_flags = 0x0008;
        u16 pressed = 0, held = 0;
        u32 code = 0x0F00;
        u16 partner_flags = 0x0080;
        s16 partner_side = 1;
        float distance = 61.0f, partner_height = 10.0f;
        u32 result = 1;
        s16 side = 1;
    };
    // The distance and height rows sit at the limits: 60 with height 40 is refused, while 61 with
    // 10 or 60 with 40.5 goes through. A strike needs the direction of the partner's side held,
    // 0x0100 for side 1, and the code must contain that bit too: 0x0F00 does, 0x0E00 does not. The
    // side press 0x0001 needs nothing held.
    const Case cases[] = {
        {.name = "the side press", .pressed = 0x0001, .code = 0x0800, .side = -2},
        {.name = "no option", .options = 0xFFFDFFFF, .pressed = 0x0001, .result = 0},
        {.name = "no option, a strike", .options = 0, .pressed = 0x8000, .held = 0x0100, .result = 0},
        {.name = "not on the floor", .own_flags = 0xFFF7, .pressed = 0x0001, .result = 0},
        {.name = "a strike at a partner on its plane", .pressed = 0x8000, .held = 0x0100},
        {.name = "B", .pressed = 0x4000, .held = 0x0100},
        {.name = "no strike", .pressed = 0x3FFE, .held = 0x0100, .result = 0},
        {.name = "partner on the floor", .pressed = 0x8000, .held = 0x0100, .partner_flags = 0xFF7F, .result = 0},
        {.name = "near and low",
         .pressed = 0x8000,
         .held = 0x0100,
         .distance = 60.0f,
         .partner_height = 40.0f,
         .result = 0},
        {.name = "near and high", .pressed = 0x8000, .held = 0x0100, .distance = 60.0f, .partner_height = 40.5f},
        {.name = "not toward its side", .pressed = 0x8000, .held = 0x0200, .result = 0},
        {.name = "the code leaves the side out", .pressed = 0x8000, .held = 0x0100, .code = 0x0E00, .result = 0},
    };
    for (const Case& k : cases) {
        SidePlaneWorld w;
        const u32 a = w.a();
        const u32 l = w.l();
        w.put_u32(0x8008DC00, k.options);
        w.put_u16(a + actor::state_flags, k.own_flags);
        w.pressed(k.pressed);
        w.held(k.held);
        w.put_u16(l + actor::state_flags, k.partner_flags);
        w.put_u16(l + actor::direction_quarter, static_cast<u16>(k.partner_side));
        w.put_f32(frame_context + 0x30, k.distance);
        w.put_f32(l + actor::position_y, k.partner_height);
        // A value no side has, so a refused move is seen to leave the field unwritten.
        w.put_u16(a + actor::target_quarter, 0x7777);
        const u32 side_of_code = k.side == -2 ? w.call(func_800F5FF8, {a, k.code}) : 0;
        // Bit 0x10000 lies above the 16 bits of the code; the expected results are those of the
        // low half alone.
        EXPECT_EQ(w.call(func_800F8310, {frame_context, k.code | 0x10000}), k.result) << k.name;
        EXPECT_EQ(w.u16_at(a + actor::state_id), k.result != 0 ? 171u : 0u) << k.name;
        if (k.result != 0) {
            EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::target_quarter)),
                      k.side == -2 ? static_cast<s16>(side_of_code) : k.side)
                << k.name;
        } else {
            EXPECT_EQ(w.u16_at(a + actor::target_quarter), 0x7777u) << k.name;
        }
    }
}

} // namespace
} // namespace side_plane_step_cases
