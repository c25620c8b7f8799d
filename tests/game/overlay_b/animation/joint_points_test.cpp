// The actors' body points: the copy from the models' joints and the two
// moves of an actor with its points.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/joint_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace joint_points_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace joint = game::joint_record;

constexpr u32 vector_at = data_at;

// Gives each combination of actor, joint, point and component its own number, so a word copied
// from the wrong place is seen. Actor 1, joint 2, second point, component 0 gives n = 135 and the
// word 0x40087000.
u32 model_word(u32 i, u32 j, u32 second, u32 c) {
    // A signalling NaN pattern in every seventh word, to see raw copies.
    const u32 n = ((i * 20 + j) * 2 + second) * 3 + c;
    // For n = 7 the word is 0x7FA00007. A copy that treats it as a number may set the quiet bit
    // and leave 0x7FE00007.
    return n % 7 == 0 ? 0x7FA00000u + n : 0x40000000u + 0x1000u * n;
}

TEST(JointPoints, EveryActorsPointsAreTheModelsJointWordsForWord) {
    OverlayBWorld w;
    for (u32 i = 0; i < actor::count; i++) {
        // Covers both point arrays, 20 entries of 16 bytes in the second, so a word the copy
        // leaves alone still reads 0xEEEEEEEE.
        w.fill(OverlayBWorld::actor(i) + actor::joint_points, 0xEE,
               actor::joint_points_b + 20 * 16 - actor::joint_points);
        for (u32 j = 0; j < 20; j++) {
            for (u32 c = 0; c < 3; c++) {
                w.put_u32(joint::address(i, j) + joint::world_centroid + 4 * c, model_word(i, j, 0, c));
                w.put_u32(joint::address(i, j) + joint::world_top + 4 * c, model_word(i, j, 1, c));
            }
        }
    }
    // Being out of play does not exempt an actor from this copy: its points are expected below
    // like the others'.
    w.put_u16(OverlayBWorld::actor(2) + actor::pad_index, static_cast<u16>(actor::no_pad));
    w.call(func_8013BE5C);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = OverlayBWorld::actor(i);
        for (u32 j = 0; j < 20; j++) {
            for (u32 c = 0; c < 4; c++) {
                const u32 first = w.u32_at(a + actor::joint_point(j) + 4 * c);
                const u32 second = w.u32_at(a + actor::joint_point_b(j) + 4 * c);
                // Joint 0 is skipped by the copy, and so is the fourth word of each 16-byte entry,
                // which is why c runs to 4.
                if (j == 0 || c == 3) {
                    EXPECT_EQ(first, 0xEEEEEEEEu) << i << " " << j << " " << c;
                    EXPECT_EQ(second, 0xEEEEEEEEu) << i << " " << j << " " << c;
                } else {
                    EXPECT_EQ(first, model_word(i, j, 0, c)) << i << " " << j << " " << c;
                    EXPECT_EQ(second, model_word(i, j, 1, c)) << i << " " << j << " " << c;
                }
            }
        }
    }
}

// Gives one actor a distinct value in each point, so that a test can snapshot them, make a move
// and compare.
class Moves : public ::testing::Test {
protected:
    Moves() {
        a = OverlayBWorld::actor(1);
        w.put_point(a + actor::position, 1.0f, 2.0f, 3.0f);
        for (u32 j = 0; j < 20; j++) {
            const float f = static_cast<float>(j);
            w.put_point(a + actor::joint_point(j), 0.1f * f, 10.0f + f, -0.3f * f);
            // The word after the three coordinates is not part of the point; a marker with the
            // joint's number shows whether a move touched it.
            w.put_u32(a + actor::joint_point(j) + 12, 0xA0A0A0A0u + j);
            w.put_point(a + actor::joint_point_b(j), -f, 20.0f + f, 0.7f * f);
            w.put_u32(a + actor::joint_point_b(j) + 12, 0xB0B0B0B0u + j);
        }
    }
    // The snapshot begins at the position, so an offset into it is the record's offset less
    // actor::position. expect_moved() relies on that.
    std::vector<u8> points() const {
        return w.bytes_at(a + actor::position, actor::joint_points_b + 20 * 16 - actor::position);
    }
    void expect_moved(const std::vector<u8>& before, float vx, float vy, float vz) {
        const auto f = [&](u32 offset) {
            // The world's bytes are big-endian: 3F 80 00 00 is put together as 0x3F800000, which
            // is 1.0.
            return std::bit_cast<float>(u32{before[offset]} << 24 | u32{before[offset + 1]} << 16 |
                                        u32{before[offset + 2]} << 8 | before[offset + 3]);
        };
        const auto check = [&](u32 p, bool moved) {
            const u32 at = p - actor::position;
            // The sum is made in float and compared exactly. An unmoved point is compared with its
            // old value, not with the value plus zero.
            EXPECT_EQ(w.f32_at(a + p), moved ? f(at) + vx : f(at)) << std::hex << p;
            EXPECT_EQ(w.f32_at(a + p + 4), moved ? f(at + 4) + vy : f(at + 4)) << std::hex << p;
            EXPECT_EQ(w.f32_at(a + p + 8), moved ? f(at + 8) + vz : f(at + 8)) << std::hex << p;
        };
        check(actor::position, true);
        for (u32 j = 0; j < 20; j++) {
            // Joint 0 has an entry in both arrays but stays behind when the actor moves.
            check(actor::joint_point(j), j != 0);
            check(actor::joint_point_b(j), j != 0);
            EXPECT_EQ(w.u32_at(a + actor::joint_point(j) + 12), 0xA0A0A0A0u + j);
            EXPECT_EQ(w.u32_at(a + actor::joint_point_b(j) + 12), 0xB0B0B0B0u + j);
        }
    }

    OverlayBWorld w;
    u32 a = 0;
};

TEST_F(Moves, TheFloorMoveShiftsXAndZOfThePositionAndPointsOneToNineteen) {
    const std::vector<u8> before = points();
    // The height of 99.0 is bait: the floor move must ignore it, so the expected y shift is 0.
    w.put_point(vector_at, 1.5f, 99.0f, -2.25f);
    w.call(func_8013D9B0, {a, vector_at});
    expect_moved(before, 1.5f, 0.0f, -2.25f);
}

TEST_F(Moves, TheFullMoveShiftsAllThreeAndWithoutHeightEqualsTheFloorMove) {
    std::vector<u8> before = points();
    w.put_point(vector_at, -0.75f, 4.5f, 12.0f);
    w.call(func_8013DA40, {a, vector_at});
    expect_moved(before, -0.75f, 4.5f, 12.0f);

    // The full move has already shifted the points, so a new snapshot is needed as the common
    // start of both moves.
    before = points();
    w.put_point(vector_at, 3.3f, 0.0f, -7.1f);
    w.call(func_8013D9B0, {a, vector_at});
    const std::vector<u8> floor = points();
    // Puts the start back, so the second move does not add to the first. A height of 0.0 leaves
    // the y values as they are, since none of them is -0.0.
    w.put_bytes(a + actor::position, before);
    w.call(func_8013DA40, {a, vector_at});
    EXPECT_EQ(points(), floor) << "bit for bit";
}

} // namespace
} // namespace joint_points_cases
