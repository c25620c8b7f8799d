// The wall constraint: boxes, region kinds and their masks as a table, the
// push and what moves with the actor, the fixed-parameter entries, the
// per-state table and the quarter points' ranges.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace wall_constraint_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace wall = game::wall_constraint;

// Scratch records: the three points are written 0x10 apart, so the last one ends below 0x40, where
// the single point begins.
constexpr u32 points_at = data_at;       // a record of three point pairs
constexpr u32 point_at = data_at + 0x40; // a point
constexpr u32 vector_at = data_at + 0x60;
constexpr u32 full_box = 0xFFFFE;

u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

// The walls are those of place_walls: kind k's x upper bound at 210 + k.

class Walls : public ::testing::Test {
protected:
    // The walls go into the overlay's ROM data first, because load_overlay then brings that data
    // into the memory the calls read. The tests change masks and actors in memory afterwards.
    Walls() {
        place_walls(w.rom().overlay());
        w.load_overlay();
        a = w.put_actor(0, 0.0f, 0.0f);
        b = w.put_actor(1, 1.0f, 1.0f);
        c = w.put_actor(2, 2.0f, 2.0f);
    }

    // The core with its ten arguments.
    u32 core(u32 divisor_bits, u32 axes, u32 flags, u32 push, u32 with_b = 0, u32 with_c = 0, u32 gate = 0,
             u32 points = 0, u32 point = 0) {
        // The order here is the callee's, not the helper's. The trailing helper arguments default
        // to 0, which means no partners, no gate record and no points to carry along.
        return w.call(func_80139508, {a, with_b, with_c, divisor_bits, gate, points, point, axes, flags, push});
    }
    // With push 0 the divisor has no effect on the result, so the returned crossing mask is all
    // that matters.
    u32 test_only(u32 flags = 0, u32 axes = 0) { return core(bits(1.0f), axes, flags, 0); }
    // Writes both position and base position, since the state decides which of them is the
    // reference point. Joint points stay where they were, so a test using box flags must place its
    // joints itself.
    void stand(float x, float y, float z) {
        w.put_point(a + actor::position, x, y, z);
        w.put_point(a + actor::base_position, x, y, z);
    }
    // Reads the position only; the base position and the joints are checked separately where a
    // test needs them.
    std::vector<float> where(u32 who) const {
        return {w.f32_at(who + actor::position_x), w.f32_at(who + actor::position_y),
                w.f32_at(who + actor::position_z)};
    }

    OverlayBWorld w;
    u32 a = 0, b = 0, c = 0;
};

// One row per way of choosing the region kind. In the results 0x0100 and 0x0200 are x upper and
// lower, 0x0400 and 0x0800 z lower and upper, 0x0010 and 0x0020 low and high. A floor crossing
// outside its kind's mask moves up 16 bits: x upper past kind 4's 214 gives 0x0100 when the mask
// holds it and 0x01000000 when it does not.
TEST_F(Walls, MasksOfBoxesAndRegionKinds) {
    const struct {
        const char* what;
        u16 state_flags, motion_flags;
        s16 quarter;
        float base_x, base_y, base_z;
        float pos_x, pos_z;
        u32 flags;
        u32 masks[4]; // wall_masks of kinds 3..6
        u32 expected;
    } cases[] = {
        {"kind 0 inside", 0x0008, 0, 0, 100, 0, 0, 100, 0, 0, {}, 0},
        {"kind 0 past x upper", 0x0008, 0, 0, 215, 0, 0, 215, 0, 0, {}, 0x0100},
        {"kind 0 touching x upper", 0x0008, 0, 0, 210, 0, 0, 210, 0, 0, {}, 0},
        {"kind 0 touching x lower", 0x0008, 0, 0, -230, 0, 0, -230, 0, 0, {}, 0},
        {"kind 0 past x lower and z lower", 0x0008, 0, 0, -231, 0, -221, -231, -221, 0, {}, 0x0600},
        {"kind 0 box widened past z upper", 0x0008, 0, 0, 0, 0, 196, 0, 196, wall::widen_box, {}, 0x0800},
        {"kind 0 box of joint 4", 0x0008, 0, 0, 0, 0, 0, 0, 0, 1u << 4, {}, 0x0200},
        {"raised: the position, kind 8", 0x0010, 0, 0, 300, 0, 0, 219, 0, 0, {}, 0x0100},
        {"raised on the base, quarter 1 takes position x", 0x0010, 0x0800, 1, 219, 0, 0, 0, 0, 0, {}, 0},
        {"raised on the base, quarter 0", 0x0010, 0x0800, 0, 219, 0, 0, 0, 0, 0, {}, 0x0100},
        {"vertical kind 12, low", 0x0080, 0, 1, 0, 5, 0, 0, 0, 0, {}, 0x0010},
        {"vertical kind 11, high and past x upper", 0x0080, 0, 0, 250, 130, 0, 250, 0, 0, {}, 0x0120},
        {"floor kind 4 in its mask", 0, 0, 0, 300, 0, 0, 300, 0, 0, {0, 0x0100, 0, 0}, 0x0100},
        {"floor kind 4 outside its mask", 0, 0, 0, 300, 0, 0, 300, 0, 0, {0, 0x0800, 0, 0}, 0x01000000},
        {"floor kind 4 both", 0, 0, 0, 300, 0, 205, 300, 205, 0, {0, 0x0100, 0, 0}, 0x08000100},
        {"floor kind 3 far side without a crossing", 0, 0, 0, 0, 0, 180, 0, 180, 0, {}, 0},
        {"floor kind 3 far side past z upper", 0, 0, 0, 0, 0, 220, 0, 220, 0, {}, 0x28000000},
        {"floor kind 3 near band, z lower", 0, 0, 0, 4, 0, 100, 4, 100, 0, {}, 0x0400},
        {"floor kind 3 near band, z lower and x upper", 0, 0, 0, 10, 0, 100, 10, 100, 0, {}, 0x01000400},
        {"floor kind 3 outside the band", 0, 0, 0, 60, 0, 100, 60, 100, 0, {}, 0},
    };
    for (const auto& t : cases) {
        for (u32 k = 0; k < 4; k++) {
            // A row's 0 becomes 0x8000, a bit that none of the four side crossings uses, so kinds
            // a row does not name report those crossings in the high half. The near band's z lower
            // is the exception: its 0x0400 stays plain even then.
            w.put_u32(wall::wall_masks + 4 * (3 + k), t.masks[k] != 0 ? t.masks[k] : 0x8000);
        }
        w.put_u16(a + actor::state_flags, t.state_flags);
        w.put_u16(a + actor::motion_flags, t.motion_flags);
        w.put_u16(a + actor::direction_quarter, static_cast<u16>(t.quarter));
        w.put_point(a + actor::base_position, t.base_x, t.base_y, t.base_z);
        w.put_point(a + actor::position, t.pos_x, t.base_y, t.pos_z);
        // Counts only when flag bit 4 is set. The box then runs from x -240 to 0, with centre -120
        // and half-extent 120; the lower bound -230 moves in to -110, which the centre passes,
        // giving 0x0200.
        w.put_point(a + actor::joint_point(4), -240.0f, 0.0f, 0.0f);
        const std::vector<float> before = where(a);
        EXPECT_EQ(test_only(t.flags), t.expected) << t.what;
        EXPECT_EQ(where(a), before) << t.what << ": a test alone moves nothing";
    }
}

TEST_F(Walls, AKindChangeTakesASecondPassThatEnds) {
    // The reference point is in quarter 1 (kind 4); joint 2 stretches the box
    // into quarter 0 (kind 3), whose mask is asked on the second pass.
    stand(100.0f, 0.0f, 0.0f);
    // The box now runs from z 0 to 400, so its centre is (100, 200) with half-depth 200. There z
    // exceeds x, which puts the centre in quarter 0 although the reference point is in quarter 1.
    w.put_point(a + actor::joint_point(2), 100.0f, 0.0f, 400.0f);
    w.put_u32(wall::wall_masks + 4 * 4, 0x0800);
    w.put_u32(wall::wall_masks + 4 * 3, 0x0200);
    // Kind 4's mask holds 0x0800 in both calls, so only the mask of the second pass can make the
    // difference between the high and the plain result.
    EXPECT_EQ(test_only(1u << 2), 0x08000000u) << "kind 3's mask leaves the z upper crossing high";
    w.put_u32(wall::wall_masks + 4 * 3, 0x0800);
    EXPECT_EQ(test_only(1u << 2), 0x0800u) << "kind 3 keeps it plain";
}

TEST_F(Walls, TheSecondPassKeepsTheFirstKindsBounds) {
    // The reference point (60, 120) is in quarter 0 (kind 3); joint 2 at
    // (213.5, 0) stretches the box to the centre (136.75, 60), in quarter 1
    // (kind 4), half-extents 76.75 and 60. Kind 3's x upper bound is
    // 213 - 76.75 = 136.25, which the centre passes; kind 4's, 214 - 76.75,
    // it does not. Kind 3's mask holds the crossing, kind 4's does not: the
    // second pass, on kind 3's bounds, reports it high and pushes it back.
    stand(60.0f, 0.0f, 120.0f);
    w.put_point(a + actor::joint_point(2), 213.5f, 0.0f, 0.0f);
    w.put_u32(wall::wall_masks + 4 * 3, 0x0100);
    w.put_u32(wall::wall_masks + 4 * 4, 0x0800);
    EXPECT_EQ(test_only(1u << 2), 0x01000000u);
    EXPECT_EQ(where(a), (std::vector<float>{60.0f, 0.0f, 120.0f})) << "a test alone moves nothing";
    // The actor needs no new placing, because the call before it moved nothing; joint 2 still
    // stretches the same box.
    EXPECT_EQ(core(bits(2.0f), 0, 1u << 2, 1), 0x01000000u);
    EXPECT_EQ(where(a), (std::vector<float>{60.0f - 0.25f, 0.0f, 120.0f})) << "(136.25 - 136.75) / 2 along x";
}

// The push is (bound - centre) / divisor on each axis. For x 220 and divisor 2 that is (210 - 220)
// / 2 = -5, and for z -225 it is (-220 + 225) / 2 = 2.5. An axes value of 0 lets both through;
// otherwise a crossing pushes only if its own bit is set, so x lower (0x0200) is dropped by
// 0x0100.
TEST_F(Walls, ThePushMovesBackInsideByTheDivisorAlongTheAxesAsked) {
    w.put_u16(a + actor::state_flags, 0x0008);
    const struct {
        const char* what;
        float x, z;
        u32 axes;
        float moved_x, moved_z;
    } cases[] = {
        {"both axes", 220.0f, -225.0f, 0, -5.0f, 2.5f},
        {"x upper kept", 220.0f, -225.0f, 0x0100, -5.0f, 0.0f},
        {"x lower not kept by x upper", -240.0f, 0.0f, 0x0100, 0.0f, 0.0f},
        {"z only", 220.0f, -225.0f, 0x0C00, 0.0f, 2.5f},
    };
    for (const auto& t : cases) {
        stand(t.x, 3.0f, t.z);
        // Joint 7 is outside the box, as the flags are 0, but it must still be shifted by the same
        // amount as the actor.
        w.put_point(a + actor::joint_point(7), 1.0f, 1.0f, 1.0f);
        w.put_point(b + actor::position, 0.0f, 0.0f, 0.0f);
        core(bits(2.0f), t.axes, 0, 1);
        EXPECT_EQ(where(a), (std::vector<float>{t.x + t.moved_x, 3.0f, t.z + t.moved_z})) << t.what;
        EXPECT_EQ(w.f32_at(a + actor::joint_point(7)), 1.0f + t.moved_x) << t.what << ": the body points move too";
        EXPECT_EQ(w.f32_at(a + actor::base_x), t.x + t.moved_x) << t.what;
        EXPECT_EQ(where(b), (std::vector<float>{0.0f, 0.0f, 0.0f})) << t.what << ": nobody else";
    }
    // The same crossing shifted to the high half is kept by the x upper axis.
    w.put_u16(a + actor::state_flags, 0);
    // Kind 4's mask leaves out 0x0100, so the crossing is reported as 0x01000000. The axes value
    // still names the plain bit, and the push must match it against the shifted one.
    w.put_u32(wall::wall_masks + 4 * 4, 0x0800);
    stand(300.0f, 0.0f, 0.0f);
    EXPECT_EQ(core(bits(4.0f), 0x0100, 0, 1), 0x01000000u);
    EXPECT_EQ(w.f32_at(a + actor::position_x), 300.0f + (214.0f - 300.0f) / 4.0f);
    // The height push is never masked.
    w.put_u16(a + actor::state_flags, 0x0080);
    // The low bound is 10, so from height 4 with divisor 2 the actor rises by (10 - 4) / 2 = 3, to
    // 7, although the axes value names x upper alone.
    w.put_u16(a + actor::direction_quarter, 2);
    stand(0.0f, 4.0f, 0.0f);
    EXPECT_EQ(core(bits(2.0f), 0x0100, 0, 1), 0x0010u);
    EXPECT_EQ(where(a), (std::vector<float>{0.0f, 7.0f, 0.0f}));
    stand(0.0f, 4.0f, 0.0f);
    EXPECT_EQ(core(bits(2.0f), 0x2100, 0, 1), 0u) << "0x2000 skips the height test";
    EXPECT_EQ(where(a), (std::vector<float>{0.0f, 4.0f, 0.0f}));
}

// Partners and point records get the actor's own displacement, here 210 - 220 = -10 along x. The
// partners are held back once the animation frame is past mark d; the records are not.
TEST_F(Walls, PartnersAndRecordsMoveWithTheActorUpToTheGateFrame) {
    w.put_u16(a + actor::state_flags, 0x0008);
    w.put_u8(a + actor::anim_frame_mark_d, 6);
    for (const s16 frame : {5, 6, 7}) {
        stand(220.0f, 0.0f, 0.0f);
        w.put_point(b + actor::position, 1.0f, 1.0f, 1.0f);
        w.put_point(c + actor::position, 2.0f, 2.0f, 2.0f);
        w.put_point(points_at, 10.0f, 11.0f, 12.0f);
        w.put_point(points_at + 0x10, 20.0f, 21.0f, 22.0f);
        w.put_point(points_at + 0x20, 30.0f, 31.0f, 32.0f);
        w.put_point(point_at, 40.0f, 41.0f, 42.0f);
        w.put_u16(a + actor::animation_frame, static_cast<u16>(frame));
        EXPECT_EQ(core(bits(1.0f), 0, 0, 1, b, c, a + actor::anim_record, points_at, point_at), 0x0100u);
        // The gate includes the mark itself: frames 5 and 6 carry the partners, frame 7 does not.
        const bool along = frame <= 6;
        EXPECT_EQ(where(b), (std::vector<float>{along ? -9.0f : 1.0f, 1.0f, 1.0f})) << frame;
        EXPECT_EQ(where(c), (std::vector<float>{along ? -8.0f : 2.0f, 2.0f, 2.0f})) << frame;
        EXPECT_EQ(w.f32_at(points_at), 0.0f) << "the records move at any frame";
        EXPECT_EQ(w.f32_at(points_at + 0x10), 10.0f);
        EXPECT_EQ(w.f32_at(points_at + 0x20), 20.0f);
        // Offset 0x24 is the y of the third point, which an x push must leave alone.
        EXPECT_EQ(w.f32_at(points_at + 0x24), 31.0f);
        EXPECT_EQ(w.f32_at(point_at), 30.0f);
        EXPECT_EQ(w.f32_at(point_at + 4), 41.0f);
    }
    // Without the gate the partners always move; with push 0 nothing does.
    stand(220.0f, 0.0f, 0.0f);
    w.put_point(b + actor::position, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(core(bits(1.0f), 0, 0, 0, b, c, 0, points_at, point_at), 0x0100u);
    EXPECT_EQ(where(a), (std::vector<float>{220.0f, 0.0f, 0.0f}));
    EXPECT_EQ(where(b), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    // The frame is still 7, past mark 6, from the last round of the loop, so this shows that a
    // gate argument of 0 switches the comparison off. The actor is still at 220 because the call
    // before had push 0.
    core(bits(1.0f), 0, 0, 1, b, 0, 0, 0, 0);
    EXPECT_EQ(where(b), (std::vector<float>{-9.0f, 1.0f, 1.0f}));
}

// Frame 9 is past mark 3 throughout, so an entry that passes the gate record leaves its partners
// behind and one that does not carries them. That difference is how the entries are told apart.
TEST_F(Walls, TheEntriesPassTheirFixedParameters) {
    w.put_u16(a + actor::state_flags, 0x0008);
    w.put_u16(a + actor::animation_frame, 9);
    w.put_u8(a + actor::anim_frame_mark_d, 3);
    const auto reset = [&] {
        stand(220.0f, 0.0f, 0.0f);
        w.put_point(b + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(c + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(point_at, 0.0f, 0.0f, 0.0f);
        w.put_point(points_at, 0.0f, 0.0f, 0.0f);
    };
    reset();
    // The mask 0x0C00 allows z alone: the crossing is still reported, but x does not move, so the
    // next call can start without a reset.
    EXPECT_EQ(w.call(func_80139250, {a, bits(2.0f), 0x0C00, 0}), 0x0100u);
    EXPECT_EQ(where(a)[0], 220.0f) << "the axis mask";
    EXPECT_EQ(w.call(func_80139250, {a, bits(2.0f), 0, 0}), 0x0100u);
    EXPECT_EQ(where(a)[0], 215.0f) << "the divisor";

    reset();
    // The push is (210 - 220) / 5 = -2. Both partners get it at frame 9, so this entry passes no
    // gate.
    EXPECT_EQ(w.call(func_80139298, {a, b, c, bits(5.0f), 0}), 0x0100u);
    EXPECT_EQ(where(b)[0], -2.0f);
    EXPECT_EQ(where(c)[0], -2.0f);

    reset();
    EXPECT_EQ(w.call(func_801392D0, {a, b, c, bits(5.0f), 0, 0}), 0x0100u);
    EXPECT_EQ(where(a)[0], 218.0f);
    EXPECT_EQ(where(b)[0], 0.0f) << "past the gate frame";

    reset();
    EXPECT_EQ(w.call(func_80139310, {a, b, c, bits(5.0f), point_at, 0}), 0x0100u);
    EXPECT_EQ(w.f32_at(point_at), -2.0f);
    EXPECT_EQ(where(c)[0], -2.0f);

    reset();
    EXPECT_EQ(w.call(func_8013934C, {a, b, bits(5.0f), points_at, 0}), 0x0100u);
    EXPECT_EQ(w.f32_at(points_at), -2.0f);
    EXPECT_EQ(where(b)[0], -2.0f);

    // The box flags reach the core: joint 3 far out.
    reset();
    // The box spans x 220 to 300, with centre 260 and half-extent 40. The bound becomes 210 - 40 =
    // 170 and the push 170 - 260 = -90, so the actor ends at 130 rather than at the 210 a bare
    // point would reach.
    w.put_point(a + actor::joint_point(3), 300.0f, 0.0f, 0.0f);
    EXPECT_EQ(w.call(func_80139250, {a, bits(1.0f), 0, 1u << 3}), 0x0100u);
    EXPECT_EQ(where(a)[0], 220.0f + (210.0f - 40.0f - 260.0f)) << "the box of joint 3";
}

// The probe adds the vector, tests and takes it away again. 200.5 + 12.5 = 213 is past 210, while
// 200.5 + 0.5 = 201 is inside. These fractions are exact in binary, so the return must match to
// the bit.
TEST_F(Walls, TheProbeMovesTestsAndMovesBack) {
    w.put_u16(a + actor::state_flags, 0x0008);
    stand(200.5f, 0.0f, 10.25f);
    w.put_point(vector_at, 12.5f, 99.0f, -0.75f);
    EXPECT_EQ(w.call(func_801391B8, {a, 0, vector_at}), 0x0100u);
    EXPECT_EQ(where(a), (std::vector<float>{200.5f, 0.0f, 10.25f}));
    EXPECT_EQ(w.f32_at(a + actor::base_x), 200.5f);
    w.put_point(vector_at, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(w.call(func_801391B8, {a, 0, vector_at}), 0u);
}

TEST_F(Walls, TheTableGivesEachStateItsParameters) {
    // {state, B's state, C's state, -, partner divisor, box flags, alone divisor}
    const u32 list = wall::wall_test_list;
    // Writes one 20-byte entry: four halves, then the partner divisor at 8, the flags at 12 and
    // the divisor without partners at 16.
    const auto entry = [&](u32 n, s16 s, s16 sb, s16 sc, float with, u32 flags, float alone) {
        const u32 e = list + 20 * n;
        w.put_halves(e, {static_cast<u16>(s), static_cast<u16>(sb), static_cast<u16>(sc), 0});
        w.put_f32(e + 8, with);
        w.put_u32(e + 12, flags);
        w.put_f32(e + 16, alone);
    };
    entry(0, 30, 31, 32, 5.0f, 0, 2.0f);
    entry(1, 40, 41, 42, 10.0f, 1u << 3, 4.0f);
    // State -1 ends the list; the entry for state 50 behind it must never be found, which the row
    // "no entry" checks.
    entry(2, -1, 0, 0, 0.0f, 0, 0.0f);
    entry(3, 50, 0, 0, 1.0f, 0, 1.0f); // past the end
    w.put_u16(a + actor::state_flags, 0x0008);
    w.put_u16(a + actor::animation_frame, 0);
    w.put_u8(a + actor::anim_frame_mark_d, 3);
    // A partner counts only if it is passed and is in the state its entry names. Alone, the actor
    // moves -10 / 2 = -5; with either or both partners, everyone who counts moves -10 / 5 = -2. In
    // the second entry joint 3 makes the box 220 to 320, so the push is (210 - 50 - 270) / 10 =
    // -11.
    const struct {
        const char* what;
        s16 state, b_state, c_state;
        bool with_c;
        float a_x, b_x, c_x;
    } cases[] = {
        {"alone", 30, 0, 0, true, 215.0f, 0.0f, 0.0f},
        {"with B", 30, 31, 0, true, 218.0f, -2.0f, 0.0f},
        {"with C", 30, 0, 32, true, 218.0f, 0.0f, -2.0f},
        {"C not passed", 30, 0, 32, false, 215.0f, 0.0f, 0.0f},
        {"both", 30, 31, 32, true, 218.0f, -2.0f, -2.0f},
        {"the second entry, its box", 40, 41, 0, true, 209.0f, -11.0f, 0.0f},
        {"no entry", 50, 0, 0, true, 220.0f, 0.0f, 0.0f},
    };
    for (const auto& t : cases) {
        stand(220.0f, 0.0f, 0.0f);
        // Placed again for each row, because a push carries the joints along and would shift the
        // next row's box.
        w.put_point(a + actor::joint_point(3), 320.0f, 0.0f, 0.0f);
        w.put_u16(a + actor::state_id, static_cast<u16>(t.state));
        w.put_u16(b + actor::state_id, static_cast<u16>(t.b_state));
        w.put_u16(c + actor::state_id, static_cast<u16>(t.c_state));
        w.put_point(b + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(c + actor::position, 0.0f, 0.0f, 0.0f);
        // The low half of the last argument is 0 and x still moves, so bits in the high half do
        // not restrict the axes.
        const u32 mask = w.call(func_80139390, {a, b, t.with_c ? c : 0, 0xFFFF0000u});
        EXPECT_EQ(mask, t.state == 50 ? 0u : 0x0100u) << t.what;
        EXPECT_EQ(where(a)[0], t.a_x) << t.what;
        EXPECT_EQ(where(b)[0], t.b_x) << t.what;
        EXPECT_EQ(where(c)[0], t.c_x) << t.what;
    }
}

TEST_F(Walls, TheNearestQuarterPointByRangeClass) {
    namespace codes = game::direction_codes;
    // Writes the four quarter points as consecutive x, z pairs, point 0 first.
    const auto corners = [&](std::initializer_list<float> xz) {
        u32 at = codes::quarter_points;
        for (const float v : xz) {
            w.put_f32(at, v);
            at += 4;
        }
    };
    // Built from its bits so that the boundary cases compare against exactly the same float.
    const float range0 = std::bit_cast<float>(0x422F5CCCu);
    corners({0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 500.0f, -500.0f, 0.0f});
    w.put_point(point_at, range0, 0.0f, 0.0f);
    // Point 1 is nearer here, at range0 - 5, yet 0 is returned: among points within range the
    // lowest index wins.
    EXPECT_EQ(w.call(func_80139CCC, {a, point_at, 0}), 0u) << "at the range of class 0; the lower of two";
    w.put_point(point_at, range0 + 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(w.call(func_80139CCC, {a, point_at, 0}), 1u) << "point 1 at exactly the range";
    // One float step beyond the range, so neither point 0 nor point 1 is reached and the result is
    // -1.
    w.put_point(point_at, std::nextafter(range0 + 5.0f, 1000.0f), 0.0f, 0.0f);
    EXPECT_EQ(w.call(func_80139CCC, {a, point_at, 0}), 0xFFFFFFFFu);
    EXPECT_EQ(w.call(func_80139CCC, {a, point_at, 1}), 0u) << "class 1 reaches point 0";
    const u32 classes[] = {0x422F5CCCu, 0x42624630u, 0x42931406u, 0x42C5FD6Au};
    w.put_point(point_at, 0.0f, 0.0f, 0.0f);
    for (u32 k = 0; k < 4; k++) {
        const float r = std::bit_cast<float>(classes[k]);
        // The first three points are out of reach of every class, so point 3 alone decides: found
        // at exactly r, missed one float step farther out.
        corners({1000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f, -r, 0.0f});
        EXPECT_EQ(w.call(func_80139CCC, {a, point_at, k}), 3u) << k;
        corners({1000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f, std::nextafter(-r, -1000.0f), 0.0f});
        EXPECT_EQ(w.call(func_80139CCC, {a, point_at, k}), 0xFFFFFFFFu) << k;
    }
    // Without a point the actor's reference point; a class outside 0..3 finds none.
    corners({1000.0f, 1000.0f, 1000.0f, 1000.0f, 0.0f, 500.0f, 1000.0f, 1000.0f});
    // Point 2 at (0, 500) is 1 away from this base position, well within class 0.
    w.put_point(a + actor::base_position, 0.0f, 0.0f, 499.0f);
    EXPECT_EQ(w.call(func_80139CCC, {a, 0, 0}), 2u);
    EXPECT_EQ(w.call(func_80139CCC, {a, 0, 4}), 0xFFFFFFFFu);
    EXPECT_EQ(w.call(func_80139CCC, {a, 0, 0xFFFFFFFFu}), 0xFFFFFFFFu);
}

} // namespace
} // namespace wall_constraint_cases
