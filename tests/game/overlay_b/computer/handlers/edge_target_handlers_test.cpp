// The edge and second-target handlers run by the real control step frame by
// frame: C down toward a quadrant by corner distance, the edge mask from the
// room behind the actor, B timed from the target's animation, the C-down
// chain with B, and the press toward the point beside the second target.
#include "../../push_sequence_scene.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

namespace edge_target_handlers_cases {
namespace {

using namespace overlay_b_test;
using namespace overlay_b_test::push_scene;

// The constructor installs one handler under each of these indexes, and the expected frames name
// them again. A frame that still shows the index means the handler kept control, while frame(0, 0)
// means it gave control up.
constexpr u16 corner_index = 80, edge_index = 81, timed_b = 82, chain_index = 83, side_index = 84;
// The four direction bits 0x0800, 0x0400, 0x0200 and 0x0100 together. The tests expect them as
// newly pressed with nothing held.
constexpr u16 all_pad = 0x0F00;
// The four values differ, so reading the wrong quarter's entry shows up in the held buttons. The
// handler adds C down on top: quarter 1 gives 0x0002 | 0x0004 = 0x0006, while entry 2 already
// contains that bit and stays 0x0104.
constexpr u16 side_push[4] = {0x0001, 0x0002, 0x0004 | 0x0100, 0x0008};

class EdgeTarget : public PushScene {
protected:
    // Besides installing the handlers, this writes the bounds and tables they read from the
    // emulated memory. A test that changes one of them must do so before the step that reads it.
    EdgeTarget() {
        install(corner_index, func_8011A7B0);
        install(edge_index, func_8011A984);
        install(timed_b, func_8011B854);
        install(chain_index, func_8011BA28);
        install(side_index, func_8011BC94);
        w.put_f64(push::room_high, 70.0);
        w.put_f64(push::room_low, 50.0);
        // The edge tests have a room of 50, so this value of 60 makes the room short and lets the
        // chance be drawn.
        w.put_f64(push::room_needed, 60.0);
        w.put_f64(push::turned_near, 150.0);
        w.put_f64(push::timed_b_far, 50.0);
        // Four different offsets show which entry was used and with which sign: 11 and 12 are
        // subtracted for quarters 0 and 1, 15 and 17 are added for quarters 2 and 3.
        const double offsets[4] = {11.0, 12.0, 15.0, 17.0};
        for (u32 k = 0; k < 4; k++) {
            w.put_f64(push::side_offsets[k], offsets[k]);
            w.put_u16(push::side_push_table + 2 * k, side_push[k]);
        }
        w.put_f64(push::side_point_near, 40.0);
        w.put_f64(push::side_point_near_b, 45.0);
        // The bound itself still counts as near: a target at 121 leads to handler 60, one at 120
        // ends the sequence.
        w.put_f64(push::side_point_far, 120.0);
    }
    u16 edge_mask() const { return w.u16_at(push::edge_mask); }
    // The point is stored as consecutive floats, x first and z eight bytes later.
    float side_x() const { return w.f32_at(push::side_point); }
    float side_z() const { return w.f32_at(push::side_point + 8); }
};

// ---- C down toward a quadrant.

TEST_F(EdgeTarget, TheCornerPushPicksTheQuadrantByCornerDistance) {
    enter(corner_index, 9);
    step();
    const s16 q = record_half(rec::target_quadrant);
    ASSERT_TRUE(q >= 0 && q < 4);
    // Flipping bit 1 gives the opposite quadrant, 0 with 2 and 1 with 3. With its corner farther
    // than the bound the handler holds quadrant q; at exactly the bound it takes q ^ 1, the
    // neighbour, so the comparison is strict.
    const float f = w.f32_at(c + rec::corner_distance(static_cast<u32>(q ^ 2)));
    w.put_f64(push::corner_far, static_cast<double>(f) - 0.5);
    enter(corner_index);
    EXPECT_EQ(step(), frame(corner_index, 1, quarter_pad_b[q] | game::pad_c_down, game::pad_c_down));
    w.put_f64(push::corner_far, static_cast<double>(f));
    enter(corner_index);
    EXPECT_EQ(step(), frame(corner_index, 1, quarter_pad_b[q ^ 1] | game::pad_c_down, game::pad_c_down))
        << "at the bound";
}

TEST_F(EdgeTarget, AWeakenedActorOrTrait27Of2PressesNothing) {
    w.put_u8(profile_at(0) + 0x27, 2);
    enter(corner_index);
    EXPECT_EQ(step(), frame(0, 0));
    // The trait goes back to 1 so that the meter flag alone has to stop the press in the second
    // half.
    w.put_u8(profile_at(0) + 0x27, 1);
    w.put_u8(a + actor::meter_flags, 0x02);
    enter(corner_index);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(EdgeTarget, TheCornerPushsChain) {
    enter(corner_index, 1);
    own_state(3);
    // The stick is not among the arguments given to frame(), so the expected value is set on a
    // copy. State 3 pushes the stick up in step 1, state 51 waits, and state 4 moves on to step 2,
    // where state 3 presses the pad instead.
    HandlerFrame up = frame(corner_index, 1);
    up.stick_y = 80;
    EXPECT_EQ(step(), up);
    own_state(51);
    EXPECT_EQ(step(), frame(corner_index, 1));
    own_state(4);
    EXPECT_EQ(step(), frame(corner_index, 2));
    own_state(3);
    EXPECT_EQ(step(), frame(corner_index, 2, 0, all_pad));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

// ---- The edge mask.

TEST_F(EdgeTarget, WithTheOptionBitsClearNothingIsKeptAndNothingDrawn) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0);
    // A recognisable old value: finding 0 afterwards proves that the handler cleared the kept
    // buttons rather than leaving them alone.
    keep(0x5555);
    enter(edge_index);
    // The target ahead: eighth 0, the quarter behind is 2.
    EXPECT_EQ(step({0}), frame(edge_index, 1, 0, 0, 0));
    EXPECT_EQ(kept(), 0u);
    EXPECT_EQ(edge_mask(), quarter_pad[2]);
    // The non-L path holds 0 AND the mask: nothing.
    w.put_u32(t + actor::facing, 1024);
    target_situation(2);
    w.put_u32(t + actor::facing, 1024);
    EXPECT_EQ(step(), frame(edge_index, 1));
}

// Either option bit enables the draw, and a draw up to 700 keeps the mask while 701 drops it. The
// room must be strictly less than needed: 50 against 50 draws nothing, 50 against 50.5 does.
TEST_F(EdgeTarget, AShortRoomKeepsTheEdgeMaskByChance) {
    struct Case {
        u32 options;
        double needed;
        std::vector<s16> draws;
        u16 kept;
        u32 drawn;
    };
    // Behind: quarter 2, the room 50 + z = 50.
    const Case cases[] = {{0x00400, 60.0, {700}, quarter_pad[2], 1},
                          {0x20000, 60.0, {701}, 0, 1},
                          {0x00400, 50.0, {0}, 0, 0},
                          {0x00400, 50.5, {0}, quarter_pad[2], 1}};
    for (const Case& k : cases) {
        w.put_u32(game::overlay_b_setup_words::match_option, k.options);
        w.put_f64(push::room_needed, k.needed);
        enter(edge_index);
        EXPECT_EQ(step(k.draws), frame(edge_index, 1, 0, 0, k.drawn)) << k.options << " " << k.needed;
        EXPECT_EQ(kept(), k.kept) << k.options << " " << k.needed;
    }
    w.put_u32(game::overlay_b_setup_words::match_option, 0);
}

// The first step stores the edge mask, the second picks the buttons from it. Profile bit 0x80000
// adds the mask to L without a draw; 0x200000 adds it for draws up to 500, so 501 leaves L alone.
TEST_F(EdgeTarget, TurnedAwayTheActorPressesLWithTheEdgeMask) {
    struct Case {
        const char* what;
        u32 profile_bits;
        std::vector<s16> draws;
        u16 held;
        u32 drawn;
    };
    const u16 m = quarter_pad[2];
    const Case cases[] = {
        {"L alone", 0, {}, game::pad_l, 0},
        {"L with the mask", 0x80000, {}, static_cast<u16>(m | game::pad_l), 0},
        {"the mask by chance", 0x200000, {500}, static_cast<u16>(m | game::pad_l), 1},
        {"no chance", 0x200000, {501}, game::pad_l, 1},
    };
    for (const Case& k : cases) {
        w.put_u32(profile_at(0) + 0x30, k.profile_bits);
        enter(edge_index);
        step({0});
        EXPECT_EQ(step(k.draws), frame(edge_index, 2, k.held, 0, k.drawn)) << k.what;
    }
    // Exactly 1024 apart: the non-L path, held kept; another situation ends it.
    w.put_u32(profile_at(0) + 0x30, 0);
    w.put_u32(game::overlay_b_setup_words::match_option, 0x400);
    // Facing runs 4096 to a full turn, so 1024 is a quarter turn, and at exactly that difference L
    // is not pressed.
    w.put_u32(t + actor::facing, 1024);
    enter(edge_index);
    step({0});
    ASSERT_EQ(kept(), m);
    EXPECT_EQ(step(), frame(0, 0, m)) << "switched, the kept mask held all the same";
    target_situation(5);
    w.put_u32(t + actor::facing, 1024);
    enter(edge_index);
    step({0});
    EXPECT_EQ(step(), frame(edge_index, 1, m));
    // Once the quarter test bits match the kept mask, the direction is dropped from the held
    // buttons, but the handler stays in step 1.
    w.put_u32(a + actor::quarter_test_bits, m);
    EXPECT_EQ(step(), frame(edge_index, 1)) << "the wall answers the mask";
    w.put_u32(game::overlay_b_setup_words::match_option, 0);
}

TEST_F(EdgeTarget, AfterTheTurnHandler9) {
    enter(edge_index, 2);
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
    // Step 3 is entered directly. It waits through state 51 and hands over to handler 9 when the
    // actor is back in state 1.
    enter(edge_index, 3);
    own_state(51);
    EXPECT_EQ(step(), frame(edge_index, 3));
    own_state(1);
    EXPECT_EQ(step(), frame(9, 0));
}

// ---- The timed B.

TEST_F(EdgeTarget, TheTimedBCountsFromTheTargetsAnimation) {
    struct Case {
        u16 left, uses;
        std::vector<HandlerFrame> frames;
    };
    target_state(123);
    const u16 toward = eighth_pad[eighth_to_target()];
    const Case cases[] = {
        {6, 0, {frame(timed_b, 1), frame(timed_b, 2, game::pad_b)}},
        {3, 0, {frame(timed_b, 1), frame(timed_b, 2, game::pad_b)}},
        {10,
         2,
         {frame(timed_b, 1), frame(timed_b, 1, toward), frame(timed_b, 1, toward), frame(timed_b, 2, game::pad_b)}},
    };
    for (const Case& k : cases) {
        w.put_u16(t + actor::animation_frames_left, k.left);
        w.put_u16(cc::move_slot(0, 0) + cc::move_slot_uses, k.uses);
        enter(timed_b);
        for (std::size_t n = 0; n < k.frames.size(); n++) {
            EXPECT_EQ(step(), k.frames[n]) << k.left << " " << k.uses << " frame " << n;
        }
    }
    // Close to the target nothing is held while counting.
    w.put_u16(t + actor::animation_frames_left, 8);
    w.put_u16(cc::move_slot(0, 0) + cc::move_slot_uses, 0);
    place_target(0.0f, 50.0f);
    enter(timed_b);
    step();
    EXPECT_EQ(step(), frame(timed_b, 1));
    // The opening needs the target in state 123; in state 1 the handler gives up on its first
    // call.
    target_state(1);
    enter(timed_b);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(EdgeTarget, TheTimedBHoldsOnInState34) {
    enter(timed_b, 2);
    own_state(34);
    EXPECT_EQ(step(), frame(timed_b, 2, game::pad_b));
    own_state(35);
    EXPECT_EQ(step(), frame(timed_b, 2));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

// ---- The C-down chain.

TEST_F(EdgeTarget, TheCDownChainThroughStates3And4) {
    own_state(3);
    enter(chain_index);
    EXPECT_EQ(step(), frame(chain_index, 0, game::pad_c_down));
    own_state(4);
    EXPECT_EQ(step(), frame(chain_index, 1));
    own_state(3);
    EXPECT_EQ(step(), frame(chain_index, 2, game::pad_c_down));
    EXPECT_EQ(step(), frame(chain_index, 2, game::pad_c_down));
    own_state(4);
    EXPECT_EQ(step(), frame(chain_index, 3));
    own_state(3);
    EXPECT_EQ(step(), frame(chain_index, 4, game::pad_c_down));
    own_state(4);
    EXPECT_EQ(step(), frame(chain_index, 5));
    own_state(3);
    EXPECT_EQ(step(), frame(chain_index, 5, 0, all_pad));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

// Once step 4 is under way, B replaces C down when the measure is strictly greater than the floor
// distance: 101 against 100 presses it, 100 against 100 does not.
TEST_F(EdgeTarget, TheChainsBWantsTheTargetWithinItsMeasure) {
    own_state(3);
    enter(chain_index, 4);
    step();
    for (const float measure : {99.0f, 100.0f, 101.0f}) {
        put_record_half(rec::handler_step, 4);
        w.put_f32(c + rec::shape_measure, measure);
        w.put_f32(c + rec::target_floor_distance, 100.0f);
        // The handler is called directly because a full control step would work out the measure
        // and the distance again and overwrite the values just written.
        call_again(func_8011BA28);
        const u16 b = measure > 100.0f ? game::pad_b : 0;
        EXPECT_EQ(w.u16_at(c + rec::buttons_held), b) << measure;
        EXPECT_EQ(w.u16_at(c + rec::buttons_pressed), b) << measure;
        EXPECT_EQ(record_half(rec::handler_step), 4) << measure;
    }
}

// ---- The side point.

TEST_F(EdgeTarget, TheSidePointLiesBesideTheSecondTarget) {
    const u32 second = OverlayBWorld::actor(3);
    w.put_point(second + actor::base_position, 40.0f, 0.0f, -70.0f);
    struct Case {
        s16 quarter;
        float x, z;
    };
    const Case cases[] = {{0, 40.0f - 11.0f, 265.0f},
                          {1, 265.0f, -70.0f - 12.0f},
                          {2, 15.0f + 40.0f, -265.0f},
                          {3, -265.0f, 17.0f - 70.0f}};
    for (const Case& k : cases) {
        w.put_u16(a + actor::direction_quarter, static_cast<u16>(k.quarter));
        enter(side_index);
        EXPECT_EQ(step(), frame(side_index, 1, side_push[k.quarter] | game::pad_c_down)) << k.quarter;
        EXPECT_EQ(kept(), quarter_pad_c[k.quarter]) << k.quarter;
        EXPECT_EQ(side_x(), k.x) << k.quarter;
        EXPECT_EQ(side_z(), k.z) << k.quarter;
    }
}

TEST_F(EdgeTarget, AQuarterHalfOutsideTheTablesLeavesBothMasks0) {
    // Old values that must survive: with a quarter outside 0 to 3 the point is not written at all,
    // whereas the kept mask is cleared and C down is still held.
    w.put_f32(push::side_point, 1.5f);
    w.put_f32(push::side_point + 8, -2.5f);
    for (const s16 q : {-1, 4, 100}) {
        w.put_u16(a + actor::direction_quarter, static_cast<u16>(q));
        keep(0x7777);
        enter(side_index);
        EXPECT_EQ(step(), frame(side_index, 1, game::pad_c_down)) << q;
        EXPECT_EQ(kept(), 0u) << q;
        EXPECT_EQ(side_x(), 1.5f) << q;
        EXPECT_EQ(side_z(), -2.5f) << q;
    }
}

TEST_F(EdgeTarget, TheSidePointGivesTheStanding100Calls) {
    w.put_u16(a + actor::direction_quarter, 1);
    enter(side_index);
    step();
    // State 3 moves step 1 to step 2 and loads the countdown with 100. Back in state 1, the
    // handler then stays for exactly 100 calls before it ends.
    own_state(3);
    EXPECT_EQ(step().step, 2);
    EXPECT_EQ(record_half(rec::countdown), 100);
    own_state(1);
    for (int n = 1; n <= 100; n++) {
        ASSERT_EQ(step(), frame(side_index, 2)) << n;
    }
    EXPECT_EQ(step(), frame(0, 0)) << "the 101st call";
}

TEST_F(EdgeTarget, TheSidePointsPadNeedsTheActorClose) {
    w.put_u16(a + actor::direction_quarter, 0);
    // The second target's x of 11 cancels quarter 0's offset of 11, which puts the point straight
    // ahead at x 0. Moving the actor along z then changes the distance directly: 265 at first, 265
    // - 226 = 39 later.
    const u32 second = OverlayBWorld::actor(3);
    // The side point (0, 265) far, then (0 - 11 + 11, 265) moved near the actor.
    w.put_point(second + actor::base_position, 11.0f, 0.0f, 0.0f);
    enter(side_index);
    step();
    own_state(3);
    EXPECT_EQ(step(), frame(side_index, 2)) << "far: no pad";
    place_actor(0.0f, 226.0f);
    EXPECT_EQ(step(), frame(side_index, 2, 0, all_pad)) << "39 away, the second bound 45: the pad";
}

TEST_F(EdgeTarget, AfterTheSidePointCRightOrHandler60) {
    enter(side_index, 2);
    own_state(122);
    EXPECT_EQ(step(), frame(side_index, 3));
    own_state(1);
    // With flag 0x08 on the target the handler presses C right and stays in step 3. With the flag
    // clear, the distance decides between handler 60 and the end.
    w.put_u8(t + actor::actor_flags, 0x08);
    EXPECT_EQ(step(), frame(side_index, 3, 0, 0x0001));
    w.put_u8(t + actor::actor_flags, 0);
    place_target(0.0f, 121.0f);
    EXPECT_EQ(step(), frame(60, 0));
    enter(side_index, 3);
    place_target(0.0f, 120.0f);
    EXPECT_EQ(step(), frame(0, 0));
}

} // namespace
} // namespace edge_target_handlers_cases
