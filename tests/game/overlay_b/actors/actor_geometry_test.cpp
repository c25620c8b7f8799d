// Distance, reach, turning, step vectors, shifts and sides of actors.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actors/actor_geometry.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/zone_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace actor_geometry_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace geometry = game::actor_geometry;
namespace geo = game::plane_geometry;

constexpr u32 angle_at = data_at;
constexpr u32 distance_at = data_at + 4;
constexpr u32 point_at = data_at + 0x10;

// Float arguments that travel in integer registers, and results that must match to the last bit,
// are handled as raw words.
u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

class ActorGeometry : public ::testing::Test {
protected:
    // Computes the expected angle with the game's own arctangent and scale, cut toward zero, so
    // the tests can ask for equality and need no tolerance.
    s32 floor_angle(float dx, float dz) {
        const float radians = w.call_f(func_80004228, dx, dz);
        return static_cast<s32>(std::trunc(helper_double(geo::floor_offset_scale) * static_cast<double>(radians)));
    }
    // The margin goes in as raw bits, the fourth argument receives the direction, and the fifth
    // asks for the body zone; its default of 0 leaves the choice to the actor's flags.
    u32 reach(u32 x, u32 y, float margin, u32 body = 0) {
        return w.call(func_800F54F0, {x, y, bits(margin), angle_at, body});
    }

    OverlayBWorld w;
};

TEST_F(ActorGeometry, DistanceAndDirectionBetweenReferencePoints) {
    const u32 x = w.put_actor(0, 12.0f, -3.0f);
    const u32 y = w.put_actor(1, -8.0f, 18.0f);
    // A height far from the other actor's must not enter the distance: the plane differences are
    // -20 and 21, and the root of 400 + 441 is 29.
    w.put_f32(x + actor::base_y, 500.0f);
    w.call(func_800F5494, {x, y, angle_at, distance_at});
    const float distance = w.call_f(func_8002FCB0, 21.0f * 21.0f + 20.0f * 20.0f);
    EXPECT_EQ(w.u32_at(distance_at), bits(distance));
    EXPECT_EQ(static_cast<s32>(w.u32_at(angle_at)), floor_angle(-20.0f, 21.0f));
    w.put_u32(angle_at, 0xAAAAAAAA);
    // With null for both results nothing is stored, which the marker shows, but the distance still
    // comes back in f0.
    w.call(func_800F5494, {x, y, 0, 0});
    EXPECT_EQ(w.f0_bits(), bits(distance));
    EXPECT_EQ(w.u32_at(angle_at), 0xAAAAAAAAu);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

// At 30 the other actor is within reach, at 36 it is not, and a margin of 5 makes up the
// difference.
TEST_F(ActorGeometry, ReachWithTheDefaultCircle) {
    const u32 x = w.put_actor(0, 0.0f, 0.0f);
    const u32 y = w.put_actor(1, 30.0f, 0.0f, 700);
    EXPECT_EQ(reach(x, y, 0.0f), 1u);
    EXPECT_EQ(w.f0(), 30.0f);
    EXPECT_EQ(static_cast<s32>(w.u32_at(angle_at)), floor_angle(30.0f, 0.0f));
    w.put_actor(1, 0.0f, 36.0f, -300);
    EXPECT_EQ(reach(x, y, 0.0f), 0u);
    EXPECT_EQ(reach(x, y, 5.0f), 1u);
    // Heights do not count.
    w.put_f32(y + actor::base_y, 900.0f);
    w.put_f32(x + actor::base_y, -40.0f);
    EXPECT_EQ(reach(x, y, 0.0f), 0u);
    EXPECT_EQ(reach(x, y, 5.0f), 1u);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(ActorGeometry, ReachWithTheBodyZone) {
    const u32 x = w.put_actor(2, 0.0f, 0.0f);
    const u32 y = w.put_actor(3, 60.0f, 0.0f);
    // A body stretched toward x: joint 5 at 20 along x, the others on y's
    // reference point, so the body zone's centre lies near x.
    for (const u32 k : {8u, 9u, 15u, 17u}) {
        // The joints that shape the zone are placed by hand, so the zone does not depend on a
        // pose.
        w.put_point(y + actor::joint_point(k), 60.0f, 0.0f, 0.0f);
    }
    w.put_point(y + actor::joint_point(5), 20.0f, 0.0f, 0.0f);
    const u32 body = scratch_at;
    // The expected centre comes from the zone function itself, run on the same joints.
    w.call(func_8013AA20, {y, body, 0});
    const float cx = w.f32_at(body + game::zone_record::centre_x);
    const float cz = w.f32_at(body + game::zone_record::centre_z);
    // Guards the premise: if the centre lay near y's reference point, the checks below could not
    // tell the zone from the default circle.
    ASSERT_LT(cx, 33.0f) << "the body zone is not the circle";
    // Actor x stands at the origin, so the centre's coordinates are already the differences.
    const float to_centre = w.call_f(func_8002FCB0, cz * cz + cx * cx);
    // Four ways to ask for the body zone: a state flag, a motion flag, or 1 in the low half of the
    // last argument, which 0x70001 has as well.
    const struct {
        u16 state_flags, motion_flags;
        u32 body;
    } ways[] = {{0x0200, 0, 0}, {0, 0x2000, 0}, {0, 0, 1}, {0, 0, 0x70001}};
    for (const auto& way : ways) {
        w.put_u16(y + actor::state_flags, way.state_flags);
        w.put_u16(y + actor::motion_flags, way.motion_flags);
        EXPECT_EQ(reach(x, y, 0.0f, way.body), 1u);
        EXPECT_EQ(w.f0(), to_centre) << "the distance to the body zone's centre";
    }
    // Both flags go back to 0 so that only the argument counts. The value 2 does not ask for the
    // zone, and the circle 60 away is out of reach.
    w.put_u16(y + actor::state_flags, 0);
    w.put_u16(y + actor::motion_flags, 0);
    EXPECT_EQ(reach(x, y, 0.0f, 2), 0u) << "the default circle 60 away";
}

// A full turn is 4096 units. The function returns 1 and sets the given motion bits when the
// remaining difference is smaller than the step; otherwise it turns by one step and returns 0.
TEST_F(ActorGeometry, TurnsStopAtTheTarget) {
    const u32 a = w.put_actor(0, 0.0f, 0.0f, 1000);
    w.put_u16(a + actor::motion_flags, 0x0100);
    // A difference equal to the step turns by the step and does not arrive.
    EXPECT_EQ(w.call(func_800F5610, {a, 1300, 300, 0x10006}), 0u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::facing)), 1300);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags), 0x0100u);
    // Arrival keeps the target as given, unwrapped, and sets the low half of a3.
    w.put_u32(a + actor::facing, 2900);
    // The remaining 100 is below the step of 300, so the facing becomes 3000 even though that is
    // beyond 2048. Of 0x10006 the low half is added: 0x0100 becomes 0x0106.
    EXPECT_EQ(w.call(func_800F5610, {a, 3000, 300, 0x10006}), 1u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::facing)), 3000);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags), 0x0106u);
    // A partial turn wraps: from 2000 up by 300 the other way round.
    w.put_u32(a + actor::facing, 2000);
    // The target -1700 is the same direction as 2396, 396 ahead, so the turn goes up: 2000 + 300 =
    // 2300, stored as 2300 - 4096 = -1796.
    EXPECT_EQ(w.call(func_800F5610, {a, static_cast<u32>(-1700), 300, 0}), 0u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::facing)), -1796);
    w.put_u32(a + actor::facing, 100);
    EXPECT_EQ(w.call(func_800F5610, {a, static_cast<u32>(-500), 200, 0}), 0u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::facing)), -100);
    // A step of 0 never arrives, not even at the target itself.
    for (const s32 facing : {100, 40}) {
        w.put_u32(a + actor::facing, static_cast<u32>(facing));
        EXPECT_EQ(w.call(func_800F5610, {a, 40, 0, 1}), 0u);
        EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::facing)), facing);
    }
}

TEST_F(ActorGeometry, StepVectorsAndShifts) {
    const u32 a = w.put_actor(1, 4.0f, -6.0f);
    w.put_point(point_at, 10.0f, 77.0f, 3.0f);
    w.put_u32(a + actor::velocity_y, 0x5A5A5A5A);
    // The difference to the point is spread over the frames: (10 - 4) / 3 = 2 and (3 + 6) / 3 = 3.
    // The marker in the vertical velocity has to survive.
    w.call(func_800F56B4, {a, point_at, 3});
    EXPECT_EQ(w.f32_at(a + actor::velocity_x), 2.0f);
    EXPECT_EQ(w.f32_at(a + actor::velocity_z), 3.0f);
    EXPECT_EQ(w.u32_at(a + actor::velocity_y), 0x5A5A5A5Au);
    // The low half of the count is 0, and the function must then skip the division.
    w.call(func_800F56B4, {a, point_at, 0x10000});
    EXPECT_EQ(w.f32_at(a + actor::velocity_x), 6.0f) << "no frames: the whole difference";
    EXPECT_EQ(w.f32_at(a + actor::velocity_z), 9.0f);

    // The figure moves so its position lands on its reference point.
    w.put_point(a + actor::position, 1.0f, 2.0f, 3.0f);
    w.put_point(a + actor::joint_point(5), 8.0f, 5.0f, 8.0f);
    // The shift is the reference point minus the position, 3 in x and -9 in z. Position and joints
    // move by it together, so joint 5 goes from (8, 8) to (11, -1), and the height of the position
    // stays.
    w.call(func_800F56E0, {a});
    EXPECT_EQ(w.f32_at(a + actor::position_x), 4.0f);
    EXPECT_EQ(w.f32_at(a + actor::position_y), 2.0f);
    EXPECT_EQ(w.f32_at(a + actor::position_z), -6.0f);
    EXPECT_EQ(w.f32_at(a + actor::joint_point(5)), 11.0f);
    EXPECT_EQ(w.f32_at(a + actor::joint_point(5) + 8), -1.0f);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

// The point gets the actor's reference x and z, with one of them replaced by 265 or -265 for sides
// 0 to 3. Other sides leave the plain reference point, and the point's own height is not written.
TEST_F(ActorGeometry, PointsOnTheFloorsEdge) {
    const u32 a = w.put_actor(0, 7.0f, -9.0f);
    const struct {
        s16 side;
        float x, z;
    } cases[] = {{0, 7.0f, 265.0f},   {1, 265.0f, -9.0f}, {2, 7.0f, -265.0f},
                 {3, -265.0f, -9.0f}, {4, 7.0f, -9.0f},   {-1, 7.0f, -9.0f}};
    for (const auto& c : cases) {
        w.put_point(point_at, 0.0f, 55.0f, 0.0f);
        w.put_u16(a + actor::direction_quarter, static_cast<u16>(c.side));
        w.call(func_800F571C, {a, point_at});
        EXPECT_EQ(w.f32_at(point_at), c.x) << c.side;
        EXPECT_EQ(w.f32_at(point_at + 4), 55.0f) << c.side;
        EXPECT_EQ(w.f32_at(point_at + 8), c.z) << c.side;
    }
}

// Sides follow from the direction minus the facing of 100. Differences up to 511 either way are
// side 0, from 512 to 1536 side 1 or 3 by sign, and beyond that side 2, so a difference of exactly
// 512 already belongs to the flank.
TEST_F(ActorGeometry, TheSideAnIncomingDirectionMeets) {
    const u32 a = w.put_actor(0, 0.0f, 0.0f, 100);
    const struct {
        s32 direction;
        u32 side;
    } cases[] = {{100, 0},        {100 + 511, 0},  {100 - 511, 0},  {100 - 512, 3},  {100 + 512, 1},
                 {100 + 1536, 1}, {100 - 1536, 3}, {100 + 1537, 2}, {100 - 1537, 2}, {100 + 2048, 2}};
    for (const auto& c : cases) {
        w.put_u16(a + actor::motion_flags, 0);
        EXPECT_EQ(w.call(func_800F57D0, {a, static_cast<u32>(c.direction)}), c.side) << c.direction;
        w.put_u16(a + actor::motion_flags, 0x0001);
        // Motion bit 0x0001 turns the answer half round: the exclusive or with 2 swaps 0 with 2
        // and 1 with 3.
        EXPECT_EQ(w.call(func_800F57D0, {a, static_cast<u32>(c.direction)}), c.side ^ 2) << c.direction;
    }
}

// The four plain codes name a side whatever the facing. A diagonal is two of them together, and
// the facing decides between its two sides.
TEST_F(ActorGeometry, TheSideADirectionCodeSelects) {
    // The reference angles of sides 0 to 3 go into the ROM image first, and the overlay is loaded
    // after that.
    w.rom().overlay().put_words(game::direction_codes::quarter_angles_a, {0, 1024, 2048, static_cast<u32>(-1024)});
    w.load_overlay();
    const u32 a = w.put_actor(0, 0.0f, 0.0f);
    // Side 2 is the fallback that codes outside the list have to return.
    w.put_u16(a + actor::direction_quarter, 2);
    const struct {
        u16 code;
        s32 facing;
        u32 side;
    } cases[] = {
        {0x0800, 900, 0},
        {0x0100, 900, 1},
        {0x0400, 900, 2},
        {0x0200, 900, 3},
        // Diagonals: the side when the facing is within 512 of its reference angle, else the next.
        {0x0900, 512, 0},
        {0x0900, -512, 0},
        {0x0900, 513, 1},
        {0x0500, 1024, 1},
        {0x0500, 0, 2},
        {0x0600, 2048, 2},
        {0x0600, 1000, 3},
        {0x0A00, -1024, 3},
        {0x0A00, 1000, 0},
        // Codes no case lists give the actor's own side.
        {0x0000, 0, 2},
        {0x0300, 0, 2},
        {0x0F00, 0, 2},
        {0x0905, 0, 2},
        {0x0801, 0, 2},
    };
    for (const auto& c : cases) {
        w.put_u32(a + actor::facing, static_cast<u32>(c.facing));
        // The upper half of the argument is filled, so a comparison of the whole word would match
        // no code.
        EXPECT_EQ(w.call(func_800F5FF8, {a, 0xFFFF0000u | c.code}), c.side)
            << std::hex << c.code << std::dec << " " << c.facing;
    }
}

// The side is the quarter of the floor that holds the point, centred on the axes: (100, 110) is
// nearer the z axis and gives 0, (110, 100) gives 1. The origin gives 0.
TEST_F(ActorGeometry, TheSideOfTheFloorAPointLiesOn) {
    const struct {
        float x, z;
        u32 side;
    } cases[] = {{0.0f, 0.0f, 0},    {0.0f, 100.0f, 0},   {100.0f, 0.0f, 1},   {0.0f, -100.0f, 2},
                 {-100.0f, 0.0f, 3}, {-1.0f, -100.0f, 2}, {100.0f, 110.0f, 0}, {110.0f, 100.0f, 1}};
    for (const auto& c : cases) {
        w.put_point(point_at, c.x, 9.0f, c.z);
        EXPECT_EQ(w.call(func_800F60EC, {point_at}), c.side) << c.x << " " << c.z;
        const float radians = w.call_f(func_80004228, c.x, c.z);
        const auto angle = static_cast<s32>(std::trunc(helper_double(geo::point_angle_scale) * radians));
        // The 4608 is 4096 + 512: a full turn keeps the sum positive, so the division rounds down,
        // and half a quarter centres the sides on the axes. An angle of -1024 gives 3584 / 1024 =
        // 3.
        EXPECT_EQ(w.call(func_800F60EC, {point_at}), static_cast<u32>((angle + 4608) / 1024 & 3));
    }
}

class SideShift : public ActorGeometry {
protected:
    // The tables differ in sign and in each value, so a result tells which table and which frame
    // was used. They have to be in the ROM image before the overlay is loaded.
    SideShift() {
        w.rom().overlay().put_f32s(geometry::shift_table_a, {1.5f, 2.5f, 3.5f});
        w.rom().overlay().put_f32s(geometry::shift_table_b, {-4.0f, -5.0f, -6.0f});
        w.load_overlay();
        a = w.put_actor(3, 10.0f, 20.0f);
    }
    // Runs one shift from a fixed start and returns position x and z, then base x and z, since
    // both points have to move alike.
    std::vector<float> shifted(s16 animation, s16 frame, s16 side) {
        w.put_point(a + actor::position, 10.0f, 1.0f, 20.0f);
        w.put_point(a + actor::base_position, 10.0f, 0.0f, 20.0f);
        w.put_u16(a + actor::animation_id, static_cast<u16>(animation));
        w.put_u16(a + actor::animation_frame, static_cast<u16>(frame));
        w.put_u16(a + actor::target_quarter, static_cast<u16>(side));
        // The function uses s0 for its own work, so the caller's value has to come back, as does
        // the stack pointer.
        w.set_reg(guest::s0, 0x5EED0);
        w.call(func_800F6270, {a});
        EXPECT_EQ(w.reg(guest::s0), 0x5EED0u);
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
        return {w.f32_at(a + actor::position_x), w.f32_at(a + actor::position_z), w.f32_at(a + actor::base_x),
                w.f32_at(a + actor::base_z)};
    }
    u32 a = 0;
};

// Animations 5807 and 5809 read the first table, 5808 and 5810 the second, with the frame as
// index. Sides 0 and 1 add the value to z and x, sides 2 and 3 subtract it: 5808 at frame 0 on
// side 2 gives 20 - (-4) = 24.
TEST_F(SideShift, TheFourAnimationsShiftAlongTheTargetSide) {
    EXPECT_EQ(shifted(5807, 1, 0), (std::vector<float>{10.0f, 22.5f, 10.0f, 22.5f}));
    EXPECT_EQ(shifted(5809, 2, 1), (std::vector<float>{13.5f, 20.0f, 13.5f, 20.0f}));
    EXPECT_EQ(shifted(5808, 0, 2), (std::vector<float>{10.0f, 24.0f, 10.0f, 24.0f}));
    EXPECT_EQ(shifted(5810, 1, 3), (std::vector<float>{15.0f, 20.0f, 15.0f, 20.0f}));
    EXPECT_EQ(shifted(5808, 2, 1), (std::vector<float>{4.0f, 20.0f, 4.0f, 20.0f}));
    EXPECT_EQ(shifted(5807, 0, 2), (std::vector<float>{10.0f, 18.5f, 10.0f, 18.5f}));
}

// The animations just outside the four and the sides just outside 0 to 3 must change neither
// point.
TEST_F(SideShift, AnyOtherAnimationOrSideLeavesTheActor) {
    for (const auto& [animation, side] : {std::pair<s16, s16>{5806, 0}, {5811, 1}, {0, 2}, {5807, 4}, {5808, -1}}) {
        neighbours() = Neighbours{};
        EXPECT_EQ(shifted(animation, 1, side), (std::vector<float>{10.0f, 20.0f, 10.0f, 20.0f}))
            << animation << " " << side;
    }
}

TEST_F(SideShift, TheSideOneCaseEntryFinishesTheShift) {
    // Entered on the frame and registers the shift holds there.
    const u32 frame = zarn::test::GuestMachine::stack_top - 0x28;
    // The word at +0x24 is where the shift keeps the caller's s0, so this value has to turn up in
    // s0 at the end.
    w.put_u32(frame + 0x24, 0xC0FFEE);
    w.set_reg(guest::sp, frame);
    w.set_reg(guest::s0, a);
    // The entry finds the table index in v0: entry 2 of the second table is -6, and 10 - 6 = 4.
    w.set_reg(guest::v0, 2);
    w.put_point(a + actor::position, 10.0f, 1.0f, 20.0f);
    // Called directly on the prepared context, because the stack pointer must already stand at the
    // frame, 0x28 below the top, when the entry begins.
    func_800F63D0_s9(w.rdram(), w.ctx());
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    EXPECT_EQ(w.reg(guest::s0), 0xC0FFEEu);
    EXPECT_EQ(w.f32_at(a + actor::position_x), 4.0f);
    EXPECT_EQ(w.f32_at(a + actor::position_z), 20.0f);
    EXPECT_EQ(w.f32_at(a + actor::base_x), 4.0f) << "the body points move with it";
}

} // namespace
} // namespace actor_geometry_cases
