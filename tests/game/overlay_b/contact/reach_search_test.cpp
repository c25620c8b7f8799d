// The reach search with its window, candidate list and reach paths, the
// engagement choice's refusals and pairs, the pairing by flags and the
// three-actor start.
#include "../contact_body_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace reach_search_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

// Tests how an actor finds and takes hold of another: the reach search, the engagement, the
// pairing by flags and the start that joins three actors. The search takes a candidate list from a
// neighbour function, which give_list() overrides, and returns the index of the first candidate in
// reach or -1. The engagement and the pairing are called directly with a target, and show their
// choice through the states and status bits of both actors. The fixture places everyone out of
// reach, so a test moves in only the actors it needs.
constexpr u32 joint_radii = 0x8016EEF0;
constexpr u32 reach_scale = 0x80153218;
constexpr u32 joint_height_limit = 0x80153220;
constexpr u32 radius_scale = 0x80153228;
constexpr u32 base_height_limit = 0x80153230;

// With these scales the reaches in the tests come out exact in floating point, such as 20 x 0.5 =
// 10 and 3 x 4 = 12, so equality at the limit can be tested.
void reach_data(RomSegment data) {
    data.put_f64(reach_scale, 0.5);
    data.put_f64(joint_height_limit, 50.0);
    data.put_f64(radius_scale, 3.0);
    data.put_f64(base_height_limit, 70.0);
}

// The list the candidate search gives, first in the top byte.
u32 list_of(std::vector<u8> entries) {
    // Short lists are filled up with 0xFF, which marks an empty place: {3, 2} becomes 0x0302FFFF.
    entries.resize(4, 0xFF);
    return (u32{entries[0]} << 24) | (u32{entries[1]} << 16) | (u32{entries[2]} << 8) | entries[3];
}

// The candidate list steered: these entries written to the list at a2 in
// place of the one the routine builds.
void give_list(std::vector<u8> entries) {
    const u32 packed = list_of(std::move(entries));
    neighbours().effects["func_8012E710"] = [packed](u8* rdram, guest_context* ctx) {
        const u32 list = guest::reg_u32(ctx, guest::a2);
        for (u32 k = 0; k < 4; k++) {
            // Shifts run 24, 16, 8, 0, so the top byte lands first and the guest reads the entries
            // in the order they were given.
            guest::write_u8(rdram, list + k, static_cast<u8>(packed >> (24 - 8 * k)));
        }
    };
}

// X starts at frame 4, inside its window of 2 to 6, and the others stand 1000 away. A test that
// sets neither therefore searches and finds nobody.
class Reach : public ContactBodyMatch {
protected:
    Reach() : ContactBodyMatch({{6620, 6621}}, reach_data) {
        // Every actor far from the others; X inside its window.
        for (const u32 who : {l, t, p}) {
            w.put_point(who + actor::base_position, 0.0f, 0.0f, 1000.0f);
        }
        w.put_u8(x + actor::anim_frame_mark_a, 2);
        w.put_u8(x + actor::anim_frame_mark_b, 6);
        w.put_u16(x + actor::animation_frame, 4);
    }
    // The cast makes a search without a find read as -1.
    s32 search() { return static_cast<s32>(w.call(func_8013401C, {x})); }
    u32 engage(u32 target) { return w.call(func_8013457C, {x, target}); }
    // The table has 100 bytes per actor and a 4-byte float per entry, so entry 3 of actor 2 lies
    // 212 bytes in.
    void radius(u32 who, u32 entry, float r) { w.put_f32(joint_radii + 100 * who + 4 * entry, r); }
};

// Both ends of the window belong to it. The marks are unsigned bytes and the frame is signed: 255
// matches a mark of 255, while -1 lies below a mark of 0. Outside the window the candidate list is
// not even asked for.
TEST_F(Reach, OnlyFramesInsideTheWindowSearch) {
    // Bit 0x20 selects the raised reach. With joint 17 at the origin and T 10 away, a search that
    // runs must find actor 2.
    w.put_u32(x + actor::status_bits_b, 0x20);
    w.put_point(x + actor::joint_point(17), 0.0f, 0.0f, 0.0f);
    w.put_point(t + actor::base_position, 10.0f, 0.0f, 0.0f);
    const struct {
        s16 frame;
        u8 mark_a, mark_b;
        bool searched;
    } cases[] = {{2, 2, 6, true},     {6, 2, 6, true}, {1, 2, 6, false},   {7, 2, 6, false},
                 {-1, 0, 255, false}, {0, 0, 0, true}, {255, 0, 255, true}};
    for (const auto& c : cases) {
        // This drops the scripted effect too, so the list has to be given after it.
        neighbours() = Neighbours{};
        give_list({2});
        w.put_u16(x + actor::animation_frame, static_cast<u16>(c.frame));
        w.put_u8(x + actor::anim_frame_mark_a, c.mark_a);
        w.put_u8(x + actor::anim_frame_mark_b, c.mark_b);
        EXPECT_EQ(search(), c.searched ? 2 : -1) << c.frame;
        EXPECT_EQ(calls_of("func_8012E710").size(), c.searched ? 1u : 0u) << c.frame;
    }
}

// An empty list and a list of three actors out of reach give the same -1, so the recorded call is
// what shows that the list was asked for.
TEST_F(Reach, AnEmptyListOrNobodyInReachGivesMinusOne) {
    w.put_u32(x + actor::status_bits_b, 0x20);
    give_list({});
    EXPECT_EQ(search(), -1);
    ASSERT_EQ(calls_of("func_8012E710").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_8012E710")[0], 2), (std::vector<u32>{x, 0}));
    give_list({1, 2, 3});
    EXPECT_EQ(search(), -1);
}

// Both candidates stand at the same distance and the list names 3 before 2, so the answer 3 shows
// that list order decides, not the lower index. Either reaching joint is enough, and a distance
// equal to the radius counts.
TEST_F(Reach, TheFirstCandidateWithinTheRadiusCountsEqualDistanceIncluded) {
    const struct {
        const char* name;
        u32 bits;
        u16 a_flags, w_flags;
        u32 joint; // the second reaching joint
        float r;
    } paths[] = {
        {"raised", 0x20, 0x0000, 0x0000, 18, 35.0f},
        {"over a low target", 0x00, 0x0020, 0x0008, 19, 45.0f},
    };
    for (const auto& path : paths) {
        for (const u32 j : {17u, path.joint}) {
            for (const float d : {path.r, path.r + 0.5f}) {
                w.put_u32(x + actor::status_bits_b, path.bits);
                w.put_u16(x + actor::state_flags, path.a_flags);
                w.put_u16(t + actor::state_flags, path.w_flags);
                w.put_u16(p + actor::state_flags, path.w_flags);
                // Both joints are first parked far away, then the one under test is brought back
                // to the origin; the order matters because j is always one of the two.
                w.put_point(x + actor::joint_point(17), 500.0f, 0.0f, 500.0f);
                w.put_point(x + actor::joint_point(path.joint), 500.0f, 0.0f, 500.0f);
                w.put_point(x + actor::joint_point(j), 0.0f, 0.0f, 0.0f);
                w.put_point(t + actor::base_position, 0.0f, 0.0f, d);
                w.put_point(p + actor::base_position, d, 0.0f, 0.0f);
                give_list({3, 2});
                // An exact float comparison works here because d is a plain copy of the radius.
                const bool within = d == path.r;
                EXPECT_EQ(search(), within ? 3 : -1) << path.name << " joint " << j << " at " << d;
            }
        }
    }
}

// With bit 0x08 the reach is 90.0 inclusive. A facing 226 off the target passes on either side,
// while 300 off fails even at a distance of 50.
TEST_F(Reach, AHoldingActorReachesAheadWithinItsFacing) {
    w.put_u32(x + actor::status_bits_b, 0x08);
    const struct {
        float tx, tz;
        s32 facing;
        bool within;
    } cases[] = {{0.0f, 90.0f, 0, true},
                 {0.0f, 90.5f, 0, false},
                 {0.0f, 50.0f, 226, true},
                 {0.0f, 50.0f, -226, true},
                 {0.0f, 50.0f, 300, false}};
    for (const auto& c : cases) {
        w.put_u32(x + actor::facing, static_cast<u32>(c.facing));
        w.put_point(t + actor::base_position, c.tx, 0.0f, c.tz);
        give_list({2});
        EXPECT_EQ(search(), c.within ? 2 : -1) << c.tz << " facing " << c.facing;
    }
}

// The reach ahead: joint 9 40 ahead of the base, joint 17 20 behind it; the
// reach x = 20 x 0.5 = 10, the point 30 ahead of the base.
TEST_F(Reach, TheReachAheadTestsTheChestThenTheBaseWithTheirHeightLimits) {
    // The point of reach is at z = 30. The chest counts up to 30 + 10 + 5 = 45, the base up to 30
    // + 3 x 4 + 10 = 52.
    w.put_point(x + actor::joint_point(9), 0.0f, 0.0f, 40.0f);
    w.put_point(x + actor::joint_point(17), 0.0f, 0.0f, 20.0f);
    // Entry 3 is the chest's radius, used as it is; entry 1 is the base's, multiplied by the
    // radius scale.
    radius(2, 3, 5.0f);
    radius(2, 1, 4.0f);
    const struct {
        const char* name;
        float chest_z, base_z, height;
        u16 a_flags, w_flags;
        s32 found;
    } cases[] = {
        {"chest at the reach", 45.0f, 1000.0f, 0.0f, 0, 0, 2},
        {"chest beyond", 45.5f, 1000.0f, 0.0f, 0, 0, -1},
        {"base at the reach", 1000.0f, 52.0f, 0.0f, 0, 0, 2}, // 3 x 4 + 10
        {"base beyond", 1000.0f, 52.5f, 0.0f, 0, 0, -1},
        {"chest, high target at the limit", 45.0f, 1000.0f, 50.0f, 0x0008, 0x0080, 2},
        {"chest, high target above it", 45.0f, 1000.0f, 51.0f, 0x0008, 0x0080, -1},
        {"chest, high target, actor not low", 45.0f, 1000.0f, 51.0f, 0x0000, 0x0080, 2},
        {"base, high target under its limit", 1000.0f, 52.0f, 70.0f, 0x0008, 0x0080, 2},
        {"base, high target above it", 1000.0f, 52.0f, 71.0f, 0x0008, 0x0080, -1},
        {"a chest too high leaves the base to try", 45.0f, 30.0f, 60.0f, 0x0008, 0x0080, 2},
    };
    for (const auto& c : cases) {
        w.put_u16(x + actor::state_flags, c.a_flags);
        w.put_u16(t + actor::state_flags, c.w_flags);
        w.put_point(t + actor::joint_point(3), 0.0f, 0.0f, c.chest_z);
        w.put_point(t + actor::base_position, 0.0f, 0.0f, c.base_z);
        // The height is taken from this point, apart from the joint and the base. The limits apply
        // only if the actor has 0x0008 and the target 0x0080: 50 passes for the chest and 51 does
        // not, 70 passes for the base and 71 does not. At 60 the chest is refused but the base is
        // still tried.
        w.put_point(t + actor::position, 0.0f, c.height, 0.0f);
        give_list({2});
        EXPECT_EQ(search(), c.found) << c.name;
    }
}

// Block bit 0x01 refuses unless 0x10 is set beside it, as in 0x11. A target in state 153 at step 3
// is taken only by an actor with flag 0x0008. A refusal returns 0 and leaves both states as they
// were.
TEST_F(Reach, TheEngagementRefusesABlockedTarget) {
    const struct {
        const char* name;
        u16 t_flags;
        u8 block;
        s16 state, step;
        u16 a_flags;
        u32 result;
        s16 a_state, t_state;
    } cases[] = {
        {"guarded", 0x0200, 0, 60, 0, 0x0008, 0, 70, 60},
        {"blocking", 0x0000, 0x01, 60, 0, 0x0008, 0, 70, 60},
        {"blocking but open", 0x0000, 0x11, 153, 3, 0x0008, 1, 0x93, 0x94},
        {"153 at 3, A not low", 0x0000, 0, 153, 3, 0x0000, 0, 70, 153},
        {"153 at 3", 0x0000, 0, 153, 3, 0x0008, 1, 0x93, 0x94},
        {"134 entering", 0x0001, 0, 134, 0, 0x0008, 0, 70, 134},
    };
    for (const auto& c : cases) {
        put_state(x, 70);
        put_state(t, c.state);
        w.put_u16(t + actor::sub_step, static_cast<u16>(c.step));
        w.put_u16(t + actor::state_flags, c.t_flags);
        w.put_u8(t + actor::contact_block_bits, c.block);
        w.put_u16(x + actor::state_flags, c.a_flags);
        // Leftover bits that an accepted engagement has to overwrite; if it merely added bits,
        // 0x123 would still show.
        w.put_u32(x + actor::status_bits_b, 0x123);
        draws(999);
        EXPECT_EQ(engage(t), c.result) << c.name;
        EXPECT_EQ(half(x, actor::state_id), c.a_state) << c.name;
        EXPECT_EQ(half(t, actor::state_id), c.t_state) << c.name;
        if (c.a_state == 0x93) {
            EXPECT_EQ(w.u32_at(x + actor::status_bits_b), 0u) << c.name << ": assigned";
        }
    }
    put_state(t, 153);
    w.put_u16(t + actor::sub_step, 3);
    w.put_u16(t + actor::state_flags, 0);
    w.put_u8(t + actor::contact_block_bits, 0);
    // With this mark on the target the accepted engagement assigns 0x8000000 instead of 0.
    w.put_u8(t + actor::mark_block_bits, 0x02);
    w.put_u16(x + actor::state_flags, 0x0008);
    EXPECT_EQ(engage(t), 1u);
    EXPECT_EQ(w.u32_at(x + actor::status_bits_b), 0x8000000u);
}

// With at most 2 move frames the target enters 0x77 and the actor 0x78, yet the result is 0, just
// as in the refusal at 3 frames. A caller cannot read 0 as nothing having happened.
TEST_F(Reach, AGuardingTargetTurnsThePairRoundYetTheEngagementReturnsZero) {
    for (const s16 frames : {s16{2}, s16{3}}) {
        put_state(x, 70);
        put_state(t, 118);
        w.put_u16(t + actor::move_frames, static_cast<u16>(frames));
        w.put_u16(x + actor::state_flags, 0x0008);
        w.put_u16(t + actor::state_flags, 0x0008);
        w.put_u32(x + actor::status_bits_b, 0);
        // Face to face (T is straight ahead of A): A keeps its bit 0x80 clear.
        w.put_u32(x + actor::facing, 0);
        w.put_u32(t + actor::facing, 2048);
        EXPECT_EQ(engage(t), 0u) << frames;
        EXPECT_EQ(w.u32_at(x + actor::status_bits_b), 0u);
        EXPECT_EQ(half(t, actor::state_id), frames <= 2 ? 0x77 : 118) << frames;
        EXPECT_EQ(half(x, actor::state_id), frames <= 2 ? 0x78 : 70) << frames;
    }
}

// Only the target's facing matters: at 2048 it looks back at A and the bit stays clear, at 0 it
// looks away and 0x80 is set, whichever way A faces.
TEST_F(Reach, ActorsNotFacingEachOtherMarkTheApproach) {
    const struct {
        s32 a_facing, t_facing;
        u32 bits;
    } cases[] = {{0, 2048, 0}, {2048, 2048, 0}, {0, 0, 0x80}, {2048, 0, 0x80}}; // T straight ahead of A
    for (const auto& c : cases) {
        w.put_u32(x + actor::facing, static_cast<u32>(c.a_facing));
        w.put_u32(t + actor::facing, static_cast<u32>(c.t_facing));
        w.put_u32(x + actor::status_bits_b, 0);
        // The guard makes the engagement refuse, so no pairing overwrites the bits; the approach
        // is marked before the refusal.
        w.put_u16(t + actor::state_flags, 0x0200);
        engage(t);
        EXPECT_EQ(w.u32_at(x + actor::status_bits_b), c.bits) << c.a_facing << " " << c.t_facing;
    }
}

// The second argument is -10 as an unsigned word. The meter is charged even though the guard
// refuses the engagement.
TEST_F(Reach, AMeterTargetInState27LosesTen) {
    put_state(t, 27);
    w.put_u16(t + actor::state_flags, 0x0200);
    EXPECT_EQ(engage(t), 0u);
    ASSERT_EQ(calls_of("func_8012A9F4").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_8012A9F4")[0], 2), (std::vector<u32>{t, 0xFFFFFFF6u}));
}

// Without bits the actor gets 0x800 and the pair 0x54 and 0x55, or 0x5C and 0x5D when it is heavy.
TEST_F(Reach, PairingFromNoBitsEndsInTheLastTwoPairs) {
    for (const bool is_heavy : {false, true}) {
        put_state(x, 70);
        put_state(t, 60);
        heavy(0, is_heavy);
        w.put_u16(x + actor::state_flags, 0);
        w.put_u16(t + actor::state_flags, 0);
        w.put_u8(t + actor::frame_marks, 0);
        w.put_u32(x + actor::status_bits_b, 0);
        // A starting value of 0x5 tells the outcomes apart: the light pair replaces it with 0x800,
        // the heavy pair leaves it alone.
        w.put_u32(t + actor::status_bits_b, 0x5);
        w.call(func_80134B34, {x, t});
        EXPECT_EQ(w.u32_at(x + actor::status_bits_b), 0x800u) << is_heavy;
        EXPECT_EQ(half(x, actor::state_id), is_heavy ? 0x5C : 0x54) << is_heavy;
        EXPECT_EQ(half(t, actor::state_id), is_heavy ? 0x5D : 0x55) << is_heavy;
        EXPECT_EQ(w.u32_at(t + actor::status_bits_b), is_heavy ? 0x5u : 0x800u) << is_heavy << ": copied without 0x4";
    }
}

// Some pairs add bits of their own: the hold bit 0x40 becomes 0x840, or 0x140 with a marked
// target. Only some pairs hand the bits to the target, such as 0x20004 for raised over raised. A
// heavy actor with 0x80 gets the pair 0x54 and 0x55, not the heavy one.
TEST_F(Reach, PairingByFlagsChoosesItsPair) {
    const struct {
        const char* name;
        bool is_heavy;
        u16 a_flags, t_flags;
        u8 t_marks;
        u32 bits;
        s16 a_state, t_state;
        u32 bits_after, t_bits_after;
    } cases[] = {
        {"raised, target marked", false, 0x0010, 0, 0x02, 0x4, 0x8A, 0x8B, 0x4, 0x0},
        {"raised over raised", false, 0x0020, 0x0010, 0, 0x4, 0xA0, 0xA1, 0x20004, 0x20004},
        {"raised over low", false, 0x0020, 0x0008, 0, 0x4, 0x91, 0x92, 0x40004, 0x40004},
        {"low under high", false, 0x0008, 0x0080, 0, 0x4, 0xAE, 0xAF, 0x4, 0x0},
        {"counter bit", false, 0, 0, 0, 0x80000, 0x56, 0x57, 0x80000, 0x0},
        {"hold bit", false, 0, 0, 0, 0x40, 0xA4, 0xA5, 0x840, 0x0},
        {"marked target, hold bit", false, 0, 0, 0x04, 0x40, 0xA6, 0xA7, 0x140, 0x0},
        {"heavy with 0x80", true, 0, 0, 0, 0x80, 0x54, 0x55, 0x880, 0x880},
    };
    for (const auto& c : cases) {
        put_state(x, 70);
        put_state(t, 60);
        heavy(0, c.is_heavy);
        w.put_u16(x + actor::state_flags, c.a_flags);
        w.put_u16(t + actor::state_flags, c.t_flags);
        w.put_u8(t + actor::frame_marks, c.t_marks);
        w.put_u16(t + actor::motion_flags, 0);
        w.put_u32(x + actor::status_bits_b, c.bits);
        // Cleared, so whatever the target holds afterwards was given to it by the pairing.
        w.put_u32(t + actor::status_bits_b, 0);
        w.call(func_80134B34, {x, t});
        EXPECT_EQ(half(x, actor::state_id), c.a_state) << c.name;
        EXPECT_EQ(half(t, actor::state_id), c.t_state) << c.name;
        EXPECT_EQ(w.u32_at(x + actor::status_bits_b), c.bits_after) << c.name;
        EXPECT_EQ(w.u32_at(t + actor::status_bits_b), c.t_bits_after) << c.name;
    }
}

TEST_F(Reach, TheThreeActorStartLinksAllThree) {
    // L = actor 3 (T's partner), A = X (actor 0), T = actor 2.
    for (const s32 l_facing : {0, 100, -100}) {
        for (const u32 who : {x, t, p}) {
            w.put_u16(who + actor::state_flags, 0x0008);
            w.put_u16(who + actor::frame_flags, 0);
        }
        put_state(t, 85);
        // 10 frames are still accepted; the next test shows 11 refused.
        w.put_u16(t + actor::move_frames, 10);
        w.put_u32(t + actor::status_bits_b, 0x800);
        // The start value is 0x1F184. The call must keep 0x18080, drop 0x4, 0x100 and the old
        // 0x7000, and then set 0x4000, which leaves 0x1C080.
        w.put_u32(x + actor::status_bits_b, 0x18084 | 0x7000 | 0x100);
        w.put_u32(p + actor::status_bits_b, 0);
        // The call is given only X and T; the third actor is found through this link.
        w.put_u8(t + actor::linked_index, 3);
        w.put_u32(x + actor::facing, 0);
        // X faces 0, so this facing is also the difference that picks the side bit: 0 and above
        // give 0x10000, below 0 gives 0x8000.
        w.put_u32(p + actor::facing, static_cast<u32>(l_facing));
        EXPECT_EQ(w.call(func_80134E34, {x, t}), 1u);
        const u32 side = l_facing >= 0 ? 0x10000 : 0x8000;
        EXPECT_EQ(half(p, actor::state_id), 142);
        EXPECT_EQ(half(x, actor::state_id), 143);
        EXPECT_EQ(half(t, actor::state_id), 144);
        // One of them holds 0x80: bits 0x4000.
        EXPECT_EQ(w.u32_at(p + actor::status_bits_b), side | 0x4 | 0x4000) << l_facing;
        EXPECT_EQ(w.u32_at(x + actor::status_bits_b), ((0x18084 | side) & 0x18080) | 0x4000) << l_facing;
        for (const u32 who : {x, t, p}) {
            EXPECT_EQ(w.u16_at(who + actor::state_flags) & 0x0001, 0x0001);
        }
        // Only the third actor gets both frame flags; the other two get 0x0002 alone.
        EXPECT_EQ(w.u16_at(p + actor::frame_flags) & 0x0006, 0x0006);
        EXPECT_EQ(w.u16_at(x + actor::frame_flags) & 0x0006, 0x0002);
        EXPECT_EQ(w.u16_at(t + actor::frame_flags) & 0x0006, 0x0002);
        // Afterwards the linked and aux indices of each actor name the other two: actor 3 has 2
        // and 0, actor 0 has 2 and 3, actor 2 has 3 and 0.
        EXPECT_EQ(w.u8_at(p + actor::hold_partner_index), 0);
        EXPECT_EQ(w.u8_at(p + actor::hold_second_partner_index), 2);
        EXPECT_EQ(w.u8_at(p + actor::linked_index), 2);
        EXPECT_EQ(w.u8_at(p + actor::aux_link_index), 0);
        EXPECT_EQ(w.u8_at(x + actor::linked_index), 2);
        EXPECT_EQ(w.u8_at(x + actor::aux_link_index), 3);
        EXPECT_EQ(w.u8_at(t + actor::linked_index), 3);
        EXPECT_EQ(w.u8_at(t + actor::leader_index), 3);
        EXPECT_EQ(w.u8_at(t + actor::aux_link_index), 0);
    }
}

// Each row breaks one condition. In the last one the actor has 0x0010 beside 0x0008, which is
// enough to refuse it.
TEST_F(Reach, TheThreeActorTestNeedsTheTargetsStateAndTime) {
    const struct {
        const char* name;
        s16 state;
        u32 t_bits;
        s16 frames;
        u16 a_flags;
    } cases[] = {{"state 84", 84, 0x800, 5, 0x0008},
                 {"no 0x800", 85, 0x000, 5, 0x0008},
                 {"11 frames", 85, 0x800, 11, 0x0008},
                 {"raised actor", 85, 0x800, 5, 0x0018}};
    for (const auto& c : cases) {
        for (const u32 who : {t, p}) {
            w.put_u16(who + actor::state_flags, 0x0008);
        }
        w.put_u16(x + actor::state_flags, c.a_flags);
        put_state(t, c.state);
        put_state(x, 70);
        w.put_u32(t + actor::status_bits_b, c.t_bits);
        w.put_u16(t + actor::move_frames, static_cast<u16>(c.frames));
        // The link is valid in every row, so a refusal cannot come from a missing third actor.
        w.put_u8(t + actor::linked_index, 3);
        EXPECT_EQ(w.call(func_80134E34, {x, t}), 0u) << c.name;
        EXPECT_EQ(half(x, actor::state_id), 70) << c.name;
    }
}

} // namespace
} // namespace reach_search_cases
