// The movement body frame by frame: the steering step's flags and target
// angle, the turn of sub-step 1 and its rate, the moves of sub-steps 4 to 6,
// and the steering's test of standing past a side facing out.
#include "../move_body_world.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

namespace movement_body_cases {
namespace {

using namespace overlay_b_test;
using namespace move_world;
namespace actor = game::actor_record;
namespace fc = game::actor_frame_context;
using Entry = MoveBodyWorld::Entry;

constexpr u32 body = 0x8011CD90;
// Called directly with the frame context and the address of the target word. It writes the angle
// through that address and returns 1 when the steering holds, 0 when it stops.
constexpr u32 steer = 0x8011DC20;
constexpr u32 past_side = 0x8011DFE4;
constexpr u32 target_word = 0x801589B0; // actor 0's
// The answer of func_80138900 when nobody is touched. An answer of 1 counts as contact and makes
// the steering fail.
constexpr u32 no_contact = 0xFF;

class Movement : public ::testing::Test {
protected:
    // The map gives frame counts by animation id and has to reach the world at construction. The
    // answers set here let a steering succeed: no contact and no walls. 777 stands for the angle
    // toward the linked actor, so a test can recognise it wherever it is copied.
    explicit Movement(const std::map<s16, s16>& frames = {}) : w(frames) {
        w.put_state(w.a(), 5, 0);
        w.put_u32(block + fc::linked_angle, 777);
        neighbours().answers["func_80138900"] = {no_contact};
        neighbours().answers["func_801391B8"] = {0};
        neighbours().answers["func_80139250"] = {0};
        neighbours().calls.clear();
    }
    MoveBodyWorld w;
};

TEST_F(Movement, WithoutADirectionTheSteeringSetsOnlyTowardTheLink) {
    // Holding to a side, no D-pad bit: flag 0x0004 alone, aimed at the
    // direction to the linked actor.
    w.put_u16(w.a() + actor::state_flags, 0x0020);
    // All bits are set beforehand, so finding 0x0004 alone shows that the steering rebuilds the
    // word and does not add to it.
    w.put_u16(w.a() + actor::move_style_bits, 0xFFFF);
    w.put_u32(target_word, 5);
    w.held(0x8030);
    EXPECT_EQ(w.call_address(steer, {block, target_word}), 1u);
    EXPECT_EQ(w.u16_at(w.a() + actor::move_style_bits), 0x0004u);
    EXPECT_EQ(w.u32_at(target_word), 777u);
    const auto along = calls_of("func_8013A0D8");
    ASSERT_EQ(along.size(), 1u);
    EXPECT_EQ(first_args(along[0], 3)[0], 777u);
    EXPECT_EQ(first_args(along[0], 3)[2], w.a() + actor::velocity);
}

TEST_F(Movement, OnASideWithoutADirectionTheSteeringFollowsTheSide) {
    // On a side with no side index ahead: steered toward the link, side from
    // the quarter of the point ahead.
    w.put_u16(w.a() + actor::state_flags, 0x0008);
    // As no side is found ahead, the quarter of the point ahead is used and 0x0002 joins 0x0004,
    // which gives the 0x0006 below.
    neighbours().answers["func_80139CCC"] = {static_cast<u32>(-1)};
    w.held(0);
    EXPECT_EQ(w.call_address(steer, {block, target_word}), 1u);
    EXPECT_EQ(w.u16_at(w.a() + actor::move_style_bits), 0x0006u);
    EXPECT_EQ(w.u32_at(target_word), 777u);
}

TEST_F(Movement, ADirectionAlongTheCurrentSideStopsTheSteering) {
    w.put_u16(w.a() + actor::state_flags, 0x0008);
    // 0x0900 is corner 0; the side index answers 0 as well.
    neighbours().answers["func_80139CCC"] = {0};
    w.held(0x0900);
    EXPECT_EQ(w.call_address(steer, {block, target_word}), 0u);
    // The stop comes before any movement: the function that moves along the angle is not reached.
    EXPECT_TRUE(calls_of("func_8013A0D8").empty());
}

TEST_F(Movement, TheSteeringResultAfterTheMove) {
    // Which walls matter depends on the flags. A free actor, 0x0010, is stopped by a bit in the
    // low half. With a side held, 0x0020, the low half is ignored and a bit in the high half stops
    // it. With neither flag the wall bits do not stop the steering.
    const struct {
        const char* name;
        u16 flags;
        u32 contact, walls;
        u32 result;
    } cases[] = {
        {"nothing in the way", 0x0020, no_contact, 0, 1},
        {"contact", 0x0020, 1, 0, 0},
        {"a wall, free actor", 0x0010, no_contact, 0x0001, 0},
        {"a wall in the low half, side held", 0x0020, no_contact, 0x0001, 1},
        {"a wall in the high half, side held", 0x0020, no_contact, 0x00010000, 0},
        {"a wall, neither", 0x0000, no_contact, 0x00010000, 1},
    };
    for (const auto& c : cases) {
        w.put_u16(w.a() + actor::state_flags, c.flags);
        neighbours().answers["func_80138900"] = {c.contact};
        neighbours().answers["func_801391B8"] = {c.walls};
        neighbours().answers["func_8013DCCC"] = {1};
        w.held(0);
        EXPECT_EQ(w.call_address(steer, {block, target_word}), c.result) << c.name;
    }
}

class ZeroFrameTurn : public Movement {
protected:
    // 5651 has no frames and 5652 has five, so the tests reach both ways of turning by choosing
    // which of the two func_8013C3C0 answers.
    ZeroFrameTurn() : Movement({{5651, 0}, {5652, 5}}) {}
};

TEST_F(ZeroFrameTurn, AZeroFrameTurnCopiesTheTargetAngleAtOnce) {
    // A steer toward the link (777) from facing 100: an animation of no
    // frames turns at the whole difference and ends the turn in this frame.
    w.put_u16(w.a() + actor::state_flags, 0x0020);
    w.put_word(w.a(), actor::facing, 100);
    neighbours().answers["func_8013C3C0"] = {5651};
    w.run(body);
    EXPECT_EQ(w.word(w.a(), actor::facing), 777);
    // 777 - 100 = 677, undivided. The frame count is otherwise the divisor of the rate, so an
    // animation of zero frames needs this path of its own.
    EXPECT_EQ(w.word(w.a(), actor::turn_step), 677);
    EXPECT_EQ(w.word(w.a(), actor::aim_facing), 777);
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 2);
    EXPECT_EQ(w.half(w.a(), actor::rest_mark), -1);
    EXPECT_EQ(w.u16_at(w.a() + actor::frame_flags) & 1, 1) << "not free: the step runs again";
}

TEST_F(ZeroFrameTurn, TheTurnRateIsTheDifferenceOverTheFrames) {
    // Five frames: 677 / 5 and -677 / 5 truncated; the facing turns in the
    // same frame only on a side.
    const struct {
        s32 facing;
        u16 flags;
        s32 rate;
        s32 facing_after;
    } cases[] = {
        {100, 0x0020, 135, 235},
        {1454, 0x0020, -135, 1319},
        {100, 0x0010, 135, 100},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 5, 0);
        w.put_u16(w.a() + actor::state_flags, c.flags);
        w.put_word(w.a(), actor::facing, c.facing);
        neighbours().answers["func_8013C3C0"] = {5652};
        neighbours().answers["func_8013DCCC"] = {1};
        w.put_u16(w.a() + actor::animation_id, 5649);
        w.put_u32(block + fc::linked_angle, 777);
        neighbours().calls.clear();
        w.run(body);
        EXPECT_EQ(w.half(w.a(), actor::sub_step), 1) << c.facing;
        if (c.flags == 0x0020) {
            EXPECT_EQ(w.word(w.a(), actor::turn_step), c.rate) << c.facing;
            EXPECT_EQ(w.word(w.a(), actor::facing), c.facing_after) << c.facing;
            EXPECT_EQ(w.u16_at(w.a() + actor::move_style_bits) & 0x8000, 0x8000) << c.facing;
        }
    }
}

TEST_F(Movement, AFailedSteerLeavesForTheStandingStateNextFrame) {
    w.put_u16(w.a() + actor::state_flags, 0x0011);
    w.put_u16(w.a() + actor::animation_id, 5721);
    // Free to move, the move meets a wall.
    neighbours().answers["func_801391B8"] = {1};
    w.held(0);
    w.run(body);
    EXPECT_EQ(w.entries(), (std::vector<Entry>{{w.a(), 1, 'h'}}));
    // From 0x0011 the bit 0x0001 is dropped, 0x0010 is kept, and 0x0800, which the body sets on
    // every frame, is added.
    EXPECT_EQ(w.u16_at(w.a() + actor::state_flags), 0x0810u);
    EXPECT_EQ(w.played(w.a()), (std::vector<std::pair<s16, u32>>{{5649, 2}}));
}

TEST_F(Movement, SubStepFiveReachesSixAtFrame11OnlyWithoutL) {
    // The frame must equal 11: at 10 or 12 the body stays in sub-step 5. An animation that has run
    // out is decided separately and leads to sub-step 2, even on frame 11 and with L held.
    const struct {
        const char* name;
        s16 frame, frames_left;
        u16 held;
        s16 sub_step;
        bool plays_5722;
    } cases[] = {
        {"frame 11", 11, 5, 0x0000, 6, true},         {"frame 11, L held", 11, 5, 0x0020, 5, false},
        {"frame 10", 10, 5, 0x0000, 5, false},        {"frame 12", 12, 5, 0x0000, 5, false},
        {"ran out, L held", 11, 0, 0x0020, 2, false}, {"ran out at frame 10", 10, 0, 0x0000, 2, false},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 5, 5);
        w.start(w.a(), 5721);
        w.put_u16(w.a() + actor::animation_frame, static_cast<u16>(c.frame));
        w.put_u16(w.a() + actor::animation_frames_left, static_cast<u16>(c.frames_left));
        w.held(c.held);
        // Starting 5721 above is part of the setup. Without this clear it could be counted as an
        // animation played by the body.
        neighbours().calls.clear();
        w.run(body);
        EXPECT_EQ(w.half(w.a(), actor::sub_step), c.sub_step) << c.name;
        const auto played = w.played(w.a());
        EXPECT_EQ(played.size(), c.plays_5722 ? 1u : 0u) << c.name;
        // The size check above does not stop the test when it fails, so the emptiness is tested
        // again before played[0] is read.
        if (c.plays_5722 && !played.empty()) {
            EXPECT_EQ(played[0], (std::pair<s16, u32>{5722, 1})) << c.name;
        }
        EXPECT_TRUE(w.codes().empty()) << c.name;
    }
}

TEST_F(Movement, SubStepFourStartsTheMoveAndRunsFiveAtOnce) {
    w.put_state(w.a(), 5, 4);
    w.put_f32(w.a() + actor::velocity_x, 1.5f);
    w.run(body);
    EXPECT_EQ(w.played(w.a()), (std::vector<std::pair<s16, u32>>{{5721, 3}}));
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 5);
    // This single call, with 34 as its fourth argument, comes from the move of sub-step 5, made in
    // the same run that started the animation in sub-step 4.
    ASSERT_EQ(calls_of("func_80139250").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_80139250")[0], 4)[3], 34u);
}

TEST_F(Movement, SubStepsThreeAndSixApplyCodeZero) {
    for (const s16 k : {3, 6}) {
        w.put_state(w.a(), 5, k);
        // Sub-step 3 plays the chooser's animation: already playing, on its last frame.
        w.start(w.a(), chosen);
        // With one frame left the code takes effect in this run, which is why the state already
        // reads 51 below.
        w.put_u16(w.a() + actor::animation_frames_left, 1);
        neighbours().calls.clear();
        w.run(body);
        EXPECT_EQ(w.codes(), (std::vector<u32>{0})) << k;
        EXPECT_EQ(w.half(w.a(), actor::state_id), 51) << k;
    }
}

TEST_F(Movement, EveryFrameMarksTheActorAndUnknownStepsDoNothingMore) {
    // No sub-step 7 exists in the body. The flag 0x0800 is still set, so it is written before the
    // sub-step is looked at, and no neighbour is called.
    w.put_state(w.a(), 5, 7);
    w.run(body);
    EXPECT_EQ(w.u16_at(w.a() + actor::state_flags) & 0x0800, 0x0800);
    EXPECT_TRUE(neighbours().calls.empty());
}

TEST_F(Movement, TheSideTestAccepts966AndRejects967) {
    // The limits of the sides: z above 100 for side 0, x above 110 for side 1, and the shared -120
    // for z on side 2 and x on side 3, where the actor must be below it.
    w.put_f64(0x80151700, 100.0);
    w.put_f64(0x80151708, 110.0);
    w.put_f64(0x80151710, -120.0);
    // Three conditions must hold together: flag 0x0008, a position strictly past the limit, so z =
    // 100 is refused and 101 accepted, and a facing no more than 966 from the side's outward angle
    // in either direction. Each refused row breaks one of them.
    const struct {
        s16 side;
        u16 flags;
        float x, z;
        s32 off;
        u32 result;
    } cases[] = {
        {0, 0x0008, 0.0f, 101.0f, 966, 1},  {0, 0x0008, 0.0f, 101.0f, -966, 1}, {0, 0x0008, 0.0f, 101.0f, 967, 0},
        {0, 0x0008, 0.0f, 101.0f, -967, 0}, {0, 0x0008, 0.0f, 100.0f, 0, 0},    {0, 0x0000, 0.0f, 101.0f, 0, 0},
        {1, 0x0008, 111.0f, 0.0f, 0, 1},    {1, 0x0008, 109.0f, 0.0f, 0, 0},    {2, 0x0008, 0.0f, -121.0f, 0, 1},
        {2, 0x0008, 0.0f, -119.0f, 0, 0},   {3, 0x0008, -121.0f, 0.0f, 0, 1},   {3, 0x0008, -119.0f, 0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        w.put_u16(w.a() + actor::target_quarter, static_cast<u16>(c.side));
        w.put_u16(w.a() + actor::state_flags, c.flags);
        w.put_f32(w.a() + actor::base_x, c.x);
        w.put_f32(w.a() + actor::base_z, c.z);
        w.put_word(w.a(), actor::facing, outward_angles[c.side] + c.off);
        EXPECT_EQ(w.call_address(past_side, {w.a()}), c.result) << c.side << " " << c.off;
    }
}

} // namespace
} // namespace movement_body_cases
