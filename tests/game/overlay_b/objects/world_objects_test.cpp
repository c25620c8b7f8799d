// The world objects' records: clearing, the free-record search, the fall and
// flight of a frame, the hand-over to the game's instances, the packed block
// and the attachment point.
#include "../overlay_b_objects.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/objects/world_objects.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace world_objects_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace objects = game::world_objects;
namespace ps = game::prop_state;

// The three output areas lie 0x100 bytes apart in scratch memory, so that one call's result cannot
// run into another's. The distance helper further down uses the space from 0x300 on.
constexpr u32 vector_out = scratch_at;
constexpr u32 block_out = scratch_at + 0x100;
constexpr u32 point_out = scratch_at + 0x200;

// Each test begins with four free records and prepared instances. It fills in records directly,
// runs one of the overlay's functions and reads the records, instances or scratch memory back.
// Clearing comes last in the constructor because it works on the loaded memory.
class WorldObjects : public ::testing::Test {
protected:
    WorldObjects() {
        place_object_doubles(w.rom().overlay());
        w.load_overlay();
        prepare_instances(w);
        w.call(func_8014B678);
    }

    static u32 rec(u32 i) { return objects::record_at(i); }
    u8 flags(u32 i) const { return w.u8_at(rec(i) + objects::object_flags); }
    // The kind byte alone decides whether a record is free. The model and owner bytes are also set
    // to 0xFF on freeing, but are not what is tested.
    bool is_free(u32 i) const { return w.u8_at(rec(i) + objects::kind) == objects::free_kind; }
    // Record i in flight or falling, taken by nobody.
    void put_moving(u32 i, u8 object_flags, float x, float y, float z) {
        w.put_u8(rec(i) + objects::kind, 3);
        w.put_u8(rec(i) + objects::model_kind, 3);
        w.put_u8(rec(i) + objects::object_flags, object_flags);
        w.put_point(rec(i) + objects::position, x, y, z);
    }
    // Clearing leaves the speeds untouched, so a test that lets a record fly has to set them
    // itself.
    void put_flight(u32 i, s32 heading, float speed, float speed_step, float rise, float rise_step) {
        w.put_u32(rec(i) + objects::heading, static_cast<u32>(heading));
        w.put_f32(rec(i) + objects::speed, speed);
        w.put_f32(rec(i) + objects::speed_step, speed_step);
        w.put_f32(rec(i) + objects::rise, rise);
        w.put_f32(rec(i) + objects::rise_step, rise_step);
    }
    // The result is read as signed, because -1 means that no record is given.
    s32 free_search() { return static_cast<s32>(w.call(func_8014C540)); }

    OverlayBWorld w;
};

TEST_F(WorldObjects, ClearingFreesEveryRecordAndKeepsTheFlight) {
    for (u32 i = 0; i < objects::count; i++) {
        // A filler that is neither 0 nor 0xFF tells cleared bytes from untouched ones: the first
        // four become FF FF FF 00, the 28 from the position become 0, and the 16 from the speed
        // keep 0x5A.
        w.fill(rec(i), 0x5A, objects::record_size);
    }
    w.call(func_8014B678);
    for (u32 i = 0; i < objects::count; i++) {
        EXPECT_EQ(w.bytes_at(rec(i), 4), (std::vector<u8>{0xFF, 0xFF, 0xFF, 0})) << i;
        EXPECT_EQ(w.bytes_at(rec(i) + objects::position, 28), std::vector<u8>(28, 0)) << i;
        EXPECT_EQ(w.bytes_at(rec(i) + objects::speed, 16), std::vector<u8>(16, 0x5A)) << i << ": speeds stay";
    }
}

TEST_F(WorldObjects, AFallEndsBelowItsFloorOnly) {
    // A fall lowers y by 2.5 each frame, and the record is freed only when the result is strictly
    // below the floor. With flag 0x08 the floor is 90: 92.5 ends exactly on it and stays, while
    // 92.0 ends at 89.5 and is freed.
    const struct {
        u8 flags;
        float y;
        float after;
        bool freed;
    } cases[] = {
        {0x01, 2.5f, 0.0f, false},                                // exactly on the floor: stays
        {0x01, 2.0f, -0.5f, true},   {0x01, 91.0f, 88.5f, false}, // without 0x08 the floor is 0
        {0x09, 92.5f, 90.0f, false}, {0x09, 92.0f, 89.5f, true},  // 0x09 falls to 90
    };
    for (const auto& c : cases) {
        // The same record serves for every case, so it is taken again here after a case that freed
        // it.
        put_moving(0, c.flags, 4.0f, c.y, -6.0f);
        w.call(func_8014B73C);
        EXPECT_EQ(w.f32_at(rec(0) + objects::position_y), c.after) << int{c.flags} << " from " << c.y;
        EXPECT_EQ(is_free(0), c.freed) << int{c.flags} << " from " << c.y;
        EXPECT_EQ(flags(0), c.freed ? 0 : c.flags);
        if (c.freed) {
            EXPECT_EQ(w.u8_at(rec(0) + objects::model_kind), 0xFF);
            EXPECT_EQ(w.u8_at(rec(0) + objects::owner_index), 0xFF);
        }
    }
}

TEST_F(WorldObjects, AFlightMovesAlongItsHeadingAndSlowsToTheLimit) {
    const s32 heading = 700;
    put_moving(1, objects::flies_low, 10.0f, 50.0f, 20.0f);
    put_flight(1, heading, 3.0f, -1.0f, 4.0f, -1.5f);
    // Record 2 lands exactly on the limit after one step: 1.5 - 1.0 and 2.0 - 1.5 are both 0.5.
    // Only values above 0.5 are kept, so both become 1.0.
    put_moving(2, objects::flies_high, 0.0f, 0.0f, 0.0f);
    put_flight(2, -1500, 1.5f, -1.0f, 2.0f, -1.5f);

    // The vector the helper library gives for the heading and speed.
    w.call(func_8013A0D8, {static_cast<u32>(heading), std::bit_cast<u32>(3.0f), vector_out});
    const float dx = w.f32_at(vector_out);
    const float dz = w.f32_at(vector_out + 8);
    // A sideways part of 0 would let the position check below pass without any movement.
    ASSERT_NE(dx, 0.0f);
    w.call(func_8014B73C);
    // The move uses the speed from before this frame's change, 3.0 and not 2.0, just as the height
    // uses the old rise.
    EXPECT_EQ(w.f32_at(rec(1) + objects::position_x), 10.0f + dx);
    EXPECT_EQ(w.f32_at(rec(1) + objects::position_z), 20.0f + dz);
    EXPECT_EQ(w.f32_at(rec(1) + objects::position_y), 54.0f) << "the rise before its change";
    EXPECT_EQ(w.f32_at(rec(1) + objects::speed), 2.0f);
    EXPECT_EQ(w.f32_at(rec(1) + objects::rise), 2.5f);
    EXPECT_EQ(w.f32_at(rec(2) + objects::speed), 1.0f) << "0.5 is the limit itself";
    EXPECT_EQ(w.f32_at(rec(2) + objects::rise), 1.0f);
    EXPECT_EQ(flags(1), objects::flies_low);

    w.call(func_8014B73C);
    EXPECT_EQ(w.f32_at(rec(1) + objects::speed), 1.0f) << "2 - 1 is above the limit";
    EXPECT_EQ(w.f32_at(rec(1) + objects::rise), 1.0f) << "2.5 - 1.5 likewise";
    // Here the steps give 1.0 - 1.0 = 0 for the speed and 1.0 - 1.5 = -0.5 for the rise, and both
    // are set back to 1.0. A flight therefore never stops or turns downward by itself.
    EXPECT_EQ(w.f32_at(rec(2) + objects::speed), 1.0f) << "at or below the limit: 1.0";
    EXPECT_EQ(w.f32_at(rec(2) + objects::rise), 1.0f);
}

TEST_F(WorldObjects, ARecordFreedByItsFallDoesNotFlyThatFrame) {
    // Both flags are set, so the order matters: the fall takes y from 1.0 to -1.5, frees the
    // record, and the flight is then skipped, leaving x, z and speed as they were.
    put_moving(3, objects::falls | objects::flies_low, 5.0f, 1.0f, 6.0f);
    put_flight(3, 0, 8.0f, 0.0f, 3.0f, 0.0f);
    put_moving(0, 0, 1.0f, -40.0f, 2.0f); // at rest: neither falls nor flies
    put_flight(0, 0, 8.0f, 0.0f, 3.0f, 0.0f);
    w.call(func_8014B73C);
    EXPECT_TRUE(is_free(3));
    EXPECT_EQ(w.f32_at(rec(3) + objects::position_x), 5.0f);
    EXPECT_EQ(w.f32_at(rec(3) + objects::position_z), 6.0f);
    EXPECT_EQ(w.f32_at(rec(3) + objects::position_y), -1.5f) << "the fall is stored";
    EXPECT_EQ(w.f32_at(rec(3) + objects::speed), 8.0f);
    EXPECT_FALSE(is_free(0));
    // The floor is checked only for a falling record, so one at rest may lie far below 0 and still
    // keep its place.
    EXPECT_EQ(w.f32_at(rec(0) + objects::position_y), -40.0f);
    EXPECT_EQ(w.f32_at(rec(0) + objects::speed), 8.0f);
}

TEST_F(WorldObjects, AFreeRecordIsGivenOnlyWhileMoreAreFreeThanActorsOutOfPlay) {
    // The free records must outnumber the actors out of play, and then the lowest free one is
    // given. With two actors out, three free records give index 0, but two free ones give -1.
    const struct {
        u32 in_play;
        std::initializer_list<u32> taken;
        s32 expected;
    } cases[] = {
        {4, {}, 0},         {4, {0, 1}, 2}, {4, {0, 1, 2, 3}, -1}, {2, {1}, 0}, // three free, two out of play
        {2, {0, 1}, -1},                                                        // two free, two out of play
        {0, {}, -1}, // four out of play: never more free than that
        {0, {0, 1, 2}, -1},
    };
    for (const auto& c : cases) {
        for (u32 i = 0; i < actor::count; i++) {
            if (i < c.in_play) {
                w.put_actor(i, 0.0f, 0.0f);
            } else {
                w.leave_out(i);
            }
        }
        // Clearing undoes the records taken by the case before, so that each case counts from four
        // free ones.
        w.call(func_8014B678);
        for (const u32 t : c.taken) {
            w.put_u8(rec(t) + objects::kind, 2);
        }
        EXPECT_EQ(free_search(), c.expected) << c.in_play << " in play, " << c.taken.size() << " taken";
    }
}

TEST_F(WorldObjects, FinishedLaunchesAreFreedAndEveryRecordReachesItsInstance) {
    // Only models 21 and 22 with a done value of exactly 1 are freed. A done value of 2, or the
    // same 1 on model 5, leaves the record in use.
    const struct {
        u8 model;
        u8 done;
        bool freed;
    } cases[] = {{21, 1, true}, {22, 1, true}, {21, 2, false}, {5, 1, false}};
    for (u32 i = 0; i < 4; i++) {
        const auto& c = cases[i];
        w.put_u8(rec(i) + objects::kind, c.model);
        w.put_u8(rec(i) + objects::model_kind, c.model);
        w.put_point(rec(i) + objects::position, 10.0f + static_cast<float>(i), 20.0f, -30.0f);
        w.put_words(rec(i) + objects::angles, {11, 12, 13, 14});
        put_instance(w, i, static_cast<s8>(c.model), -1);
        w.put_u8(objects::instance(i) + objects::instance_done, c.done);
    }
    w.call(func_8014B9A8);
    for (u32 i = 0; i < 4; i++) {
        const auto& c = cases[i];
        const u32 inst = objects::instance(i);
        EXPECT_EQ(is_free(i), c.freed) << i;
        if (c.freed) {
            // The freed record's model byte 0xFF reaches the instance in the same call and reads
            // there as -1.
            EXPECT_EQ(static_cast<s8>(w.u8_at(inst + ps::kind)), -1) << i << ": the instance shows nothing";
            EXPECT_EQ(w.u8_at(inst + ps::finished), 0) << i;
        } else {
            // The instance holds x with its sign changed, while y and z are passed on as they are.
            // Its turn is the last of the four angle words.
            EXPECT_EQ(w.f32_at(inst + ps::position), -(10.0f + static_cast<float>(i))) << i << ": placed";
            EXPECT_EQ(w.f32_at(inst + ps::position + 4), 20.0f) << i;
            EXPECT_EQ(w.f32_at(inst + ps::position + 8), -30.0f) << i;
            EXPECT_EQ(w.u32_at(inst + ps::turn), 14u) << i;
            EXPECT_EQ(w.u8_at(inst + ps::finished), c.done) << i;
        }
    }
}

// Positions are doubled and stored as halfwords x, y, z, and the angle words are divided by 16 and
// stored as bytes. Only the low bits are kept: 40000 is past the signed halfword range, and 128
// and -128 both end as 0x80.
TEST_F(WorldObjects, PackingScalesAndTruncatesTowardZero) {
    w.put_u8(rec(0) + objects::owner_index, 2);
    w.put_u8(rec(0) + objects::model_kind, 9);
    w.put_point(rec(0) + objects::position, -12.7f, 3.9f, 20000.25f);
    w.put_words(rec(0) + objects::angles, {static_cast<u32>(-100), 100, 2047 + 16, static_cast<u32>(-2048)});
    // A guard word just behind the four 12-byte entries shows whether the packing writes too far.
    w.put_u32(block_out + 48, 0xA5A5A5A5);
    w.call(func_8014BABC, {block_out});
    // -25.4 -> -25, 7.8 -> 7, 40000.5 -> 40000 (0x9C40); -6.25 -> -6, 6.25 -> 6,
    // 128.9375 -> 128 (0x80), -128.
    EXPECT_EQ(w.bytes_at(block_out, 12),
              (std::vector<u8>{2, 9, 0xFF, 0xE7, 0x00, 0x07, 0x9C, 0x40, 0xFA, 0x06, 0x80, 0x80}));
    for (u32 i = 1; i < 4; i++) {
        EXPECT_EQ(w.bytes_at(block_out + 12 * i, 12), (std::vector<u8>{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << i;
    }
    EXPECT_EQ(w.u32_at(block_out + 48), 0xA5A5A5A5u) << "48 bytes only";
}

// Actor 1 stands at x 30, z -20 and is tied to instance 2 through its slot, so the points of that
// instance are the ones searched. The call writes the point found and returns a distance.
class AttachmentPoint : public WorldObjects {
protected:
    AttachmentPoint() {
        a = w.put_actor(1, 30.0f, -20.0f);
        w.put_u8(objects::slot_of(1), 2);
    }
    void put_points(std::initializer_list<std::array<float, 3>> points) {
        const u32 inst = objects::instance(2);
        w.put_u8(inst + objects::instance_points, static_cast<u8>(points.size()));
        u32 k = 0;
        for (const auto& p : points) {
            // x is stored negated, as the instances hold it, so the tests can list points in the
            // actors' own coordinates.
            w.put_point(inst + objects::instance_point_list + 12 * k++, -p[0], p[1], p[2]);
        }
    }
    // The expected distance comes from the overlay's own helper, so that the results can be
    // compared exactly. Both heights are 0, which leaves the distance on the floor.
    float distance(float x0, float z0, float x1, float z1) {
        w.put_point(scratch_at + 0x300, x0, 0.0f, z0);
        w.put_point(scratch_at + 0x310, x1, 0.0f, z1);
        return w.call_f(func_8013A1A8, 0, 0, {scratch_at + 0x300, scratch_at + 0x310, 0});
    }
    float attach() { return w.call_f(func_8014BD58, 0, 0, {a, point_out}); }
    float out(u32 k) const { return w.f32_at(point_out + 4 * k); }

    u32 a = 0;
};

TEST_F(AttachmentPoint, ThePointLiesBetweenTheNearestAndFarthestPoint) {
    // Floor distances from (30, -20): 50 (far), 10 (near), 20.
    put_points({{-10.0f, 1.0f, 10.0f}, {30.0f, 5.0f, -10.0f}, {30.0f, 9.0f, 0.0f}});
    const float k_distance = attach();
    const double k = object_attachment_factor;
    // The point starts at the near one and goes the share k towards the far one: x is 30 - 40k, z
    // is -10 + 20k and y is 5 - 4k. The difference is taken in float and the rest in double,
    // because another rounding order could miss the exact match.
    EXPECT_EQ(out(0), static_cast<float>(30.0 + static_cast<double>(-10.0f - 30.0f) * k));
    EXPECT_EQ(out(2), static_cast<float>(-10.0 + static_cast<double>(10.0f - -10.0f) * k));
    EXPECT_EQ(out(1), static_cast<float>(5.0 + static_cast<double>(1.0f - 5.0f) * k));
    // The returned length is k times the floor distance between the near and the far point, not a
    // distance from the actor.
    EXPECT_EQ(k_distance, static_cast<float>(k * static_cast<double>(distance(30.0f, -10.0f, -10.0f, 10.0f))));
}

TEST_F(AttachmentPoint, OnePointIsNearAndFarAtOnce) {
    put_points({{44.0f, 7.0f, 4.0f}});
    // With both ends the same, the difference is 0 and the factor has no effect: the point itself
    // comes out with length 0.
    EXPECT_EQ(attach(), 0.0f);
    EXPECT_EQ(out(0), 44.0f);
    EXPECT_EQ(out(1), 7.0f);
    EXPECT_EQ(out(2), 4.0f);
}

TEST_F(AttachmentPoint, NoPointGivesTheActorsReferencePoint) {
    put_points({});
    w.put_point(a + actor::base_position, 30.0f, 2.0f, -20.0f);
    // Old values are put in the output so that the reference point must really have been written
    // there.
    w.put_point(point_out, 9.0f, 9.0f, 9.0f);
    EXPECT_EQ(attach(), 0.0f);
    EXPECT_EQ(out(0), 30.0f);
    EXPECT_EQ(out(1), 2.0f);
    EXPECT_EQ(out(2), -20.0f);
}

} // namespace
} // namespace world_objects_cases
