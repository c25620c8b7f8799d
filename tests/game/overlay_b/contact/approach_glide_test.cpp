// The approach: the set-up's lengths, state rows, angle rules by slot, the
// capped and floored distance and the target point; the step's turn about
// the base point, the glide from a joint or a blend of two, the partner cue
// and the end test.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace approach_glide_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ar = game::action_records;
namespace codes = game::direction_codes;
namespace geo = game::plane_geometry;
namespace profile = game::profile_record;

constexpr u32 record = data_at;
constexpr u32 reference = scratch_at;
constexpr u32 reach_scales = 0x8014EF80;
constexpr u32 approach_lift = 0x80153B48;
constexpr u32 joint_blend = 0x80153B50;
constexpr double lift = 45.0;
constexpr double blend = 0.375;
constexpr s32 joint_select = 6;

// Brings an angle into -2048..2047, with 4096 units to a full turn, so that sums such as m + 2048
// can be compared with a stored facing. Half a turn comes out negative: wrap(2048) is -2048, and
// wrap(3000) is -1096.
s32 wrap(s32 a) {
    return ((a + 2048) & 4095) - 2048;
}

class Approach : public ::testing::Test {
protected:
    // Puts A at the origin and B's chosen joint off both axes, then measures the way between them
    // once. The tests state their expectations relative to that angle and distance, so one that
    // moves A's base or B's joint has to measure again.
    Approach() {
        a = w.put_actor(0, 0.0f, 0.0f, 0);
        b = w.put_actor(1, 100.0f, 100.0f, 0);
        w.put_point(b + actor::joint_point(joint_select), 100.0f, 30.0f, 100.0f);
        w.put_u32(a + actor::action_record, record);
        w.put_u32(a + actor::profile_record, profile::at(0));
        w.put_u8(record + ar::joint_select, joint_select);
        w.put_u16(record + ar::reach, 100);
        // The index picks a four-byte float, so index 2 reads the entry at reach_scales + 8
        // written on the next line.
        w.put_u8(profile::at(0) + profile::reach_scale_index, 2);
        w.put_f32(reach_scales + 8, 1.0f);
        w.put_f64(approach_lift, lift);
        w.put_f64(joint_blend, blend);
        // Frames 4 to 9 are the glide window, six frames with both ends counted. The marks 12 and
        // 15 lie past it and serve the end test: 12 for state 124, 15 for state 133.
        w.put_u8(a + actor::anim_approach_frame, 4);
        w.put_u8(a + actor::anim_frame_mark_e, 9);
        w.put_u8(a + actor::anim_frame_mark_b, 12);
        w.put_u8(a + actor::anim_frame_mark_a, 15);
        // The direction and distance the set-up measures.
        distance =
            w.call_f(func_8013A1A8, 0, 0, {a + actor::base_position, b + actor::joint_point(joint_select), reference});
        // The call above leaves the angle in the block at reference, so this read has to follow
        // it.
        m = static_cast<s32>(w.u32_at(reference + geo::offset_angle));
    }

    void set_up() { w.call(func_80144658, {a, b}); }
    void step(u32 setup = 0) { w.call(func_80144C7C, {a, b, setup}); }
    s16 half(u32 field) const { return static_cast<s16>(w.u16_at(a + field)); }
    s32 target() const { return static_cast<s32>(w.u32_at(a + actor::target_facing)); }
    u8 link() const { return w.u8_at(a + actor::link_flags); }
    void slot(s16 s) { w.put_u16(a + actor::action_slot, static_cast<u16>(s)); }
    // A quarter's reference angle is a four-byte word, so quarter 2 lies 8 bytes into the table.
    void quarter(u32 table, u32 q, s32 angle) { w.put_u32(table + 4 * q, static_cast<u32>(angle)); }
    // The target point the set-up gives for angle and distance d.
    std::pair<float, float> point_along(s32 angle, float d) {
        // The distance travels as the bit pattern of a float in an integer argument. The helper
        // leaves a point whose x comes first and whose z lies 8 bytes further on.
        w.call(func_8013A0D8, {static_cast<u32>(angle), std::bit_cast<u32>(d), reference + 0x20});
        return {w.f32_at(reference + 0x20), w.f32_at(reference + 0x28)};
    }
    // The offset is added to A's base, not to its position, and the sums are compared exactly, so
    // the expectation must use the same helper and the same float addition as the set-up.
    void expect_target_point(s32 angle, float d, const char* what) {
        const auto [x, z] = point_along(angle, d);
        EXPECT_EQ(w.f32_at(a + actor::pair_offset), w.f32_at(a + actor::base_x) + x) << what;
        EXPECT_EQ(w.f32_at(a + actor::pair_offset + 8), w.f32_at(a + actor::base_z) + z) << what;
    }

    OverlayBWorld w;
    u32 a = 0;
    u32 b = 0;
    float distance = 0;
    s32 m = 0;
};

// The length is last - first + 1 with a floor of 1: 9 - 4 + 1 = 6, while 4 - 9 + 1 = -4 becomes 1.
// The row 0..255 gives 256, which shows that the count does not wrap in a byte. The turn's length
// stays 6 whatever the window is.
TEST_F(Approach, TheGlideSpansTheApproachWindowAndTheTurnSixFrames) {
    const struct {
        u8 first, last;
        s16 frames;
    } cases[] = {{4, 9, 6}, {4, 4, 1}, {9, 4, 1}, {0, 255, 256}};
    for (const auto& c : cases) {
        w.put_u8(a + actor::anim_approach_frame, c.first);
        w.put_u8(a + actor::anim_frame_mark_e, c.last);
        // The preset has 0x40 clear and several other bits set, so a result of exactly 0x40 proves
        // both that the arm bit was set and that the old bits went.
        w.put_u8(a + actor::link_flags, 0x9F);
        set_up();
        EXPECT_EQ(half(actor::step_frames), c.frames) << int{c.first} << ".." << int{c.last};
        EXPECT_EQ(half(actor::glide_frames), 6);
        EXPECT_EQ(link(), 0x40) << "the whole byte is written";
    }
}

// The set-up only clears state flags: 0xFF67 has lost 0x98, 0xFFEF has lost 0x10, 0xFFF7 has lost
// 0x08 and 0xFF4F has lost 0xB0. States 125 and 128 are the rows that stay unarmed, yet they still
// get a target point and the capped bit.
TEST_F(Approach, EachStateHasItsFlagsAndFloor) {
    const struct {
        s16 state;
        u16 flags; // from 0xFFFF
        float floor;
        bool armed;
        bool lifts;
    } cases[] = {
        {125, 0xFF67, 0.0f, false, false},  {128, 0xFF67, 0.0f, false, false}, {126, 0xFFFF, 100.0f, true, false},
        {131, 0xFFFF, 100.0f, true, false}, {127, 0xFFFF, 50.0f, true, false}, {129, 0xFFEF, 100.0f, true, false},
        {130, 0xFFEF, 100.0f, true, false}, {132, 0xFFEF, 50.0f, true, false}, {134, 0xFFEF, 50.0f, true, false},
        {135, 0xFFEF, 50.0f, true, false},  {133, 0xFFF7, 50.0f, true, true},  {136, 0xFFF7, 50.0f, true, true},
        {185, 0xFF4F, 50.0f, true, false},  {124, 0xFFFF, 0.0f, true, false},
    };
    w.put_u16(record + ar::reach, 0); // a cap of 0: the floor decides
    // Slot 99 has no angle rule, so the direction stays m and the expected point depends on the
    // floor alone.
    slot(99);
    for (const auto& c : cases) {
        w.put_u16(a + actor::state_id, static_cast<u16>(c.state));
        w.put_u16(a + actor::state_flags, 0xFFFF);
        // The preset shows which states write the vertical velocity. The lifting ones store 45 / 6
        // = 7.5 for the six-frame window; the others leave -3 as it was.
        w.put_f32(a + actor::velocity_y, -3.0f);
        set_up();
        EXPECT_EQ(w.u16_at(a + actor::state_flags), c.flags) << c.state;
        EXPECT_EQ((link() & 0x40) != 0, c.armed) << c.state;
        EXPECT_EQ(link() & 0x01, 0x01) << c.state << ": capped at 0";
        expect_target_point(m, c.floor, "the floor");
        EXPECT_EQ(w.f32_at(a + actor::velocity_y), c.lifts ? static_cast<float>(lift / 6.0) : -3.0f) << c.state;
    }
}

// The measured direction m is held within a margin of the reference angle. The margin is 455 for
// slots 256 to 262 and 279, 1251 for 263, 264 and 280, and 227 for 269, 270 and 278. With a
// reference of m + 500, slot 279 gives m + 45 and slot 269 gives m + 273. Slot 73 uses the facing
// turned about instead: m + 30 less 22 is m + 8.
TEST_F(Approach, EachSlotClampsTheDirectionToItsReference) {
    const s32 facing = wrap(m - 2048 + 30); // turned about: m + 30
    // The angle is the direction of the target point and the target is the facing to turn to. They
    // differ by half a turn when A is to arrive with its back to the way, which action bit 0x8
    // asks for in slots 257, 262 and 280, and which slots 73, 269, 270 and 278 do without it.
    const struct {
        s16 slot;
        u32 table;
        u32 bits;
        s32 reference, angle, target;
        u8 link;
    } cases[] = {
        {73, 0, 0, 0, m + 8, wrap(m + 8 + 2048), 0x40},
        {256, codes::quarter_angles_d, 0, m + 300, m, m, 0x40},
        {257, codes::quarter_angles_d, 0x8, m + 300, m, wrap(m + 2048), 0x40},
        {279, codes::quarter_angles_d, 0, m + 500, m + 45, m + 45, 0x40},
        {261, codes::quarter_angles_d, 0, m - 600, m - 145, m - 145, 0x42},
        {262, codes::quarter_angles_d, 0x8, m - 456, m - 1, wrap(m - 1 + 2048), 0x42},
        {263, codes::quarter_angles_c, 0, m + 1300, m + 49, m + 49, 0x40},
        {280, codes::quarter_angles_c, 0x8, m + 1251, m, wrap(m + 2048), 0x40},
        {264, codes::quarter_angles_c, 0, m + 100, m, m, 0x42},
        {269, codes::quarter_angles_b, 0, m + 500, m + 273, wrap(m + 273 + 2048), 0x40},
        {278, codes::quarter_angles_b, 0, m - 227, m, wrap(m + 2048), 0x40},
        {270, codes::quarter_angles_d, 0, m - 228, m - 1, wrap(m - 1 + 2048), 0x40},
        {99, 0, 0, 0, m, 1234, 0x40},
    };
    w.put_u16(a + actor::target_quarter, 2);
    for (const auto& c : cases) {
        w.put_u32(a + actor::facing, static_cast<u32>(facing));
        // A value no other row expects, so the row of slot 99 can show that the target facing is
        // left alone.
        w.put_u32(a + actor::target_facing, 1234);
        w.put_u32(record + ar::action_bits, c.bits);
        if (c.table != 0) {
            quarter(c.table, 2, c.reference);
        }
        slot(c.slot);
        set_up();
        EXPECT_EQ(target(), c.target) << c.slot;
        EXPECT_EQ(link(), c.link) << c.slot;
        expect_target_point(c.angle, distance, "the target point");
    }
}

// These slots read the entry of the direction quarter, 3, and not that of the target quarter, 1.
// Entry 1 holds m + 900, which would pull the result well away from m. The margin is 341: a
// reference of m + 342 gives m + 1, and m - 341 leaves m unchanged.
TEST_F(Approach, TheSideSlotsTakeTheirReferenceFromTheDirectionQuarter) {
    w.put_u16(a + actor::target_quarter, 1);
    w.put_u16(a + actor::direction_quarter, 3);
    quarter(codes::quarter_angles_b, 1, m + 900);
    for (const s16 s : {s16{273}, s16{274}, s16{275}, s16{281}}) {
        quarter(codes::quarter_angles_b, 3, m + 342);
        slot(s);
        set_up();
        EXPECT_EQ(target(), m + 1) << s;
        quarter(codes::quarter_angles_b, 3, m - 341);
        set_up();
        EXPECT_EQ(target(), m) << s << ": within the margin";
    }
}

// The direction is kept in a range of 512 on one side of e, the direction to the far point: e -
// 512 to e normally, e to e + 512 when motion flag 0x0004 is set. For a far point near m + 800 the
// result is about m + 288; for the turned case near m - 900 it is about m - 388.
TEST_F(Approach, SlotTwoSeventyTwoAimsAtTheFarPointOfItsQuarter) {
    slot(272);
    w.put_u16(a + actor::direction_quarter, 2);
    // The direction from A's base to the far point of quarter q's angle.
    const auto far_direction = [&](s32 qc) {
        const u32 p = reference + 0x40;
        // The far point is laid out from the world origin and then seen from A's base, so e is
        // measured and not taken to be equal to qc.
        w.call(func_8013A0D8, {static_cast<u32>(qc), 0x43F06A93u, p});
        w.call(func_8013A1A8, {a + actor::base_position, p, reference + 0x60});
        return static_cast<s32>(w.u32_at(reference + 0x60 + geo::offset_angle));
    };
    const struct {
        bool turned;
        s32 qc;
    } cases[] = {{false, m - 300}, {false, m + 800}, {false, m + 200},
                 {true, m + 300},  {true, m - 900},  {true, m - 200}};
    for (const auto& c : cases) {
        w.put_u16(a + actor::motion_flags, c.turned ? 0x0004 : 0);
        // The turned flag makes the set-up read entry 1 although the direction quarter is 2. The
        // entry that must not be read gets m + 1700, which would change the result.
        quarter(codes::quarter_angles_c, c.turned ? 1 : 2, c.qc);
        quarter(codes::quarter_angles_c, c.turned ? 2 : 1, m + 1700);
        const s32 e = far_direction(c.qc);
        const s32 d = wrap(e - m);
        s32 expected = m;
        if (!c.turned) {
            expected = d < 0 ? e : (d > 512 ? e - 512 : m);
        } else {
            expected = d > 0 ? e : (d < -512 ? e + 512 : m);
        }
        set_up();
        EXPECT_EQ(target(), expected) << c.turned << " " << d;
        expect_target_point(expected, distance, "272");
    }
}

// The cap is twice the reach times the scale: 20 at 1.0 gives 40, and 40 at 0.25 gives 20. A reach
// of 100 gives a cap of 200, longer than the way itself, so the measured distance stands and link
// bit 0x01 stays clear.
TEST_F(Approach, TheCapShortensTheWayAndTheFloorWins) {
    const struct {
        s16 state;
        s16 reach;
        float scale;
        float expected;
        u8 link;
    } cases[] = {
        {124, 100, 1.0f, 0.0f, 0x40}, // 200: the measured distance
        {124, 20, 1.0f, 40.0f, 0x41},
        {124, 40, 0.25f, 20.0f, 0x41},
        {126, 20, 1.0f, 100.0f, 0x41}, // a cap below the floor gives the floor
    };
    slot(99);
    for (const auto& c : cases) {
        w.put_u16(a + actor::state_id, static_cast<u16>(c.state));
        w.put_u16(record + ar::reach, static_cast<u16>(c.reach));
        w.put_f32(reach_scales + 8, c.scale);
        set_up();
        EXPECT_EQ(link(), c.link) << c.reach;
        // An expected value of 0 in the table marks the row that keeps the measured distance.
        expect_target_point(m, c.expected == 0.0f ? distance : c.expected, "capped");
    }
}

class ApproachStep : public Approach {
protected:
    // Slot 99 and state 124 bring no angle rule, floor or flag change into the step tests. A's
    // position lies off its base so that a turn about the base moves it, and joints 2 to 19 get
    // distinct points so that a wrong joint shows in the velocity.
    ApproachStep() {
        slot(99);
        w.put_u16(a + actor::state_id, 124);
        w.put_u16(a + actor::animation_frame, 4);
        w.put_point(a + actor::position, 3.0f, 0.0f, -2.0f);
        for (u32 j = 2; j < 20; j++) {
            w.put_point(a + actor::joint_point(j), 10.0f + static_cast<float>(j), 5.0f, -1.0f * static_cast<float>(j));
        }
    }
    // The glide's velocity from start point (x, z) toward the target point over n frames.
    std::pair<float, float> glide_velocity(float x, float z, s16 n) {
        // Spreads the whole way from the start point to the target point over n frames. The target
        // point is read from A, so the set-up must have run first.
        w.put_point(reference + 0x80, x, 0.0f, z);
        const float d = w.call_f(func_8013A1A8, 0, 0, {reference + 0x80, a + actor::pair_offset, reference + 0x90});
        const s32 angle = static_cast<s32>(w.u32_at(reference + 0x90 + geo::offset_angle));
        return point_along(angle, d / static_cast<float>(n));
    }
};

// The set-up needs both the switch and the approach frame. A switch of 0x10000 counts as off,
// since its low half is zero. Motion flag 0x0040 is set even on steps that do not set up.
TEST_F(ApproachStep, TheSetUpRunsOnTheApproachFrameOnlyWithTheSwitch) {
    for (const u32 setup : {0u, 0x10000u}) {
        step(setup);
        EXPECT_EQ(link(), 0) << setup << ": not set up";
        EXPECT_EQ(w.u16_at(a + actor::motion_flags) & 0x0040, 0x0040) << "approaching";
    }
    w.put_u16(a + actor::animation_frame, 5);
    step(1);
    EXPECT_EQ(link(), 0) << "only on the approach frame";
    w.put_u16(a + actor::animation_frame, 4);
    step(1);
    EXPECT_EQ(link(), 0x40);
    EXPECT_EQ(half(actor::glide_frames), 5) << "set up and turned once";
    EXPECT_EQ(half(actor::step_frames), 5) << "and glided once";
}

// Each step turns by the angle left divided by the frames left: 600 / 6 = 100, then 500 / 5 = 100,
// and so on to 700. The position is carried round with the facing, so its distance from the base
// stays the same.
TEST_F(ApproachStep, TheTurnReachesTheTargetFacingKeepingTheOffsetFromTheBase) {
    set_up();
    w.put_u32(a + actor::target_facing, 700);
    w.put_u32(a + actor::facing, 100);
    // With no glide frames left to travel, the turn alone moves A. This has to follow set_up,
    // which writes the count.
    w.put_u16(a + actor::step_frames, 0);
    const float radius = std::hypot(3.0f, -2.0f);
    const s32 facings[] = {200, 300, 400, 500, 600, 700};
    for (const s32 f : facings) {
        step();
        EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::facing)), f);
        const float dx = w.f32_at(a + actor::position_x) - w.f32_at(a + actor::base_x);
        const float dz = w.f32_at(a + actor::position_z) - w.f32_at(a + actor::base_z);
        EXPECT_NEAR(std::hypot(dx, dz), radius, 1e-3f) << f;
    }
    EXPECT_EQ(half(actor::glide_frames), 0);
    step();
    EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::facing)), 700) << "no turn left";

    w.put_u16(a + actor::glide_frames, 4);
    w.put_u32(a + actor::target_facing, 710);
    step();
    EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::facing)), 702) << "10 / 4 truncates";
}

// Parts up to 19 name a joint directly, 20 stands for the blend of joints 9 and 17, and 21 and 60
// both give the blend of 8 and 15.
TEST_F(ApproachStep, TheGlideStartsAtAJointOrABlendOfTwo) {
    const struct {
        s8 part;
        u32 ja, jb;
    } cases[] = {{3, 3, 3}, {19, 19, 19}, {20, 9, 17}, {21, 8, 15}, {60, 8, 15}};
    for (const auto& c : cases) {
        set_up();
        // A turn would move A's position as well, and the check that x grows by exactly vx would
        // then not hold.
        w.put_u16(a + actor::glide_frames, 0);
        w.put_u16(a + actor::step_frames, 4);
        w.put_u8(record + ar::contact_parts, static_cast<u8>(c.part));
        // For part 20 the joints have x = 19 and 27, so the blend is 19 + 0.375 * 8 = 22. The sum
        // is made in double and rounded once to float, which the exact comparisons below depend
        // on.
        const auto axis = [&](u32 off) {
            const float pa = w.f32_at(a + actor::joint_point(c.ja) + off);
            const float pb = w.f32_at(a + actor::joint_point(c.jb) + off);
            return c.ja == c.jb ? pa
                                : static_cast<float>(blend * static_cast<double>(pb - pa) + static_cast<double>(pa));
        };
        const auto [vx, vz] = glide_velocity(axis(0), axis(8), 4);
        const float x = w.f32_at(a + actor::position_x);
        step();
        EXPECT_EQ(w.f32_at(a + actor::velocity_x), vx) << int{c.part};
        EXPECT_EQ(w.f32_at(a + actor::velocity_z), vz) << int{c.part};
        EXPECT_EQ(w.f32_at(a + actor::position_x), x + vx) << int{c.part};
        EXPECT_EQ(half(actor::step_frames), 3) << int{c.part};
    }
}

// States 133 and 136 go up by 45 / 6 = 7.5 in the first step. State 132 comes last, after set-ups
// that wrote a vertical velocity, and must still stay at 10.
TEST_F(ApproachStep, TheLiftingStatesRiseWithTheGlide) {
    for (const s16 state : {s16{133}, s16{136}, s16{132}}) {
        w.put_u16(a + actor::state_id, static_cast<u16>(state));
        w.put_f32(a + actor::position_y, 10.0f);
        set_up();
        step();
        const float rise = state == 132 ? 0.0f : static_cast<float>(lift / 6.0);
        EXPECT_EQ(w.f32_at(a + actor::position_y), 10.0f + rise) << state;
    }
}

// Frames 3 and 10 lie just outside the window 4 to 9, so neither count goes down even though the
// approach is armed. In states 125 and 128 the frame is right but the arm bit is missing, with the
// same outcome for the turn.
TEST_F(ApproachStep, OutsideTheWindowOrUnarmedNothingMoves) {
    for (const s16 frame : {s16{3}, s16{10}}) {
        set_up();
        w.put_u16(a + actor::animation_frame, static_cast<u16>(frame));
        step();
        EXPECT_EQ(half(actor::glide_frames), 6) << frame;
        EXPECT_EQ(half(actor::step_frames), 6) << frame;
    }
    for (const s16 state : {s16{125}, s16{128}}) {
        w.put_u16(a + actor::state_id, static_cast<u16>(state));
        w.put_u16(a + actor::animation_frame, 4);
        w.put_u16(a + actor::motion_flags, 0);
        step(1);
        EXPECT_EQ(link() & 0x40, 0) << state << ": never armed";
        EXPECT_EQ(half(actor::glide_frames), 6) << state;
        EXPECT_EQ(w.u16_at(a + actor::motion_flags), 0x0040) << state << ": still approaching";
        // Frame 12 is the end mark. Even an unarmed approach ends there: motion flag 0x0040 goes,
        // and of the state flags 0x0030 only 0x0010 is cleared.
        w.put_u16(a + actor::animation_frame, 12);
        w.put_u16(a + actor::state_flags, 0x0030);
        step();
        EXPECT_EQ(w.u16_at(a + actor::motion_flags), 0) << state << ": the end test ran";
        EXPECT_EQ(w.u16_at(a + actor::state_flags), 0x0020) << state;
    }
}

// The end is tested as at or past the mark, so frame 40 ends as well as frame 12. State 133 waits
// for the mark at 15 instead of the one at 12.
TEST_F(ApproachStep, TheEndTestFiresAtTheMarkWithGlideFramesLeft) {
    const struct {
        s16 state;
        s16 frame;
        bool ends;
    } cases[] = {{124, 11, false}, {124, 12, true}, {124, 40, true}, {133, 12, false}, {133, 15, true}};
    for (const auto& c : cases) {
        w.put_u16(a + actor::state_id, static_cast<u16>(c.state));
        // Stretches the window to 4..30, which is 27 frames, so the marks at 12 and 15 come while
        // the glide still has frames left.
        w.put_u8(a + actor::anim_frame_mark_e, 30);
        w.put_u16(a + actor::animation_frame, 4);
        set_up();
        w.put_u16(a + actor::animation_frame, static_cast<u16>(c.frame));
        w.put_u16(a + actor::state_flags, 0x0018);
        step();
        EXPECT_GT(half(actor::step_frames), 0) << c.state << " " << c.frame;
        EXPECT_EQ(w.u16_at(a + actor::motion_flags) & 0x0040, c.ends ? 0 : 0x0040) << c.state << " " << c.frame;
        EXPECT_EQ(w.u16_at(a + actor::state_flags) & 0x0010, c.ends ? 0 : 0x0010) << c.state << " " << c.frame;
    }
}

// Cue bit 0x10 is dropped only when side bit 0x02 is set too. It survives when B is in state 52 at
// sub step 3; the same state at sub step 2, or state 51 at sub step 3, does not keep it.
TEST_F(ApproachStep, ASideApproachClearsThePartnerCueUnlessThePartnerHoldsIt) {
    const struct {
        u8 link;
        s16 state, sub;
        u8 expected;
    } cases[] = {{0x12, 51, 3, 0x02}, {0x12, 52, 2, 0x02}, {0x12, 52, 3, 0x12}, {0x10, 51, 3, 0x10}};
    for (const auto& c : cases) {
        w.put_u8(a + actor::link_flags, c.link);
        w.put_u16(b + actor::state_id, static_cast<u16>(c.state));
        w.put_u16(b + actor::sub_step, static_cast<u16>(c.sub));
        // Frame 2 lies before the window and no row has the arm bit, so neither turn nor glide
        // plays a part here.
        w.put_u16(a + actor::animation_frame, 2);
        step();
        EXPECT_EQ(link(), c.expected) << int{c.link} << " " << c.state << " " << c.sub;
    }
}

} // namespace
} // namespace approach_glide_cases
