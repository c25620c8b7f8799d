#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using u32 = std::uint32_t;
using zarn::test::GuestMachine;
namespace ropes = game::ropes;

struct Point {
    float x, y, z;
};

void put_point(GuestMachine& m, u32 at, const Point& p) {
    m.put_f32(at, p.x);
    m.put_f32(at + 4, p.y);
    m.put_f32(at + 8, p.z);
}

// A side faces the camera (5) when its first end lies left of its second end on
// screen; the screen x is X / (W + C) with a perspective divide by depth.
TEST(RopeSides, FacingComparesTheEndsOnScreen) {
    GuestMachine m;
    // Camera: X = x, W = z, C = 10.0.
    for (u32 i = 0; i < 16; i++) {
        m.put_u32(game::graphics::camera_matrix + 4 * i, 0);
    }
    m.put_f32(game::graphics::camera_matrix + 0, 1.0f);                    // M[0][0]
    m.put_f32(game::graphics::camera_matrix + 16 * 2 + 8, 1.0f);           // M[2][2]
    m.put_u64(game::graphics::screen_depth_offset, 0x4024000000000000ull); // 10.0
    struct Side {
        Point first, second;
        u32 facing;
    };
    const std::array<Side, 4> sides{{
        {{-50, 7, 0}, {50, -3, 0}, 5}, // plainly left of the second end
        {{50, 0, 0}, {-50, 0, 0}, 0},  // right of it
        {{1, 0, 0}, {2, 0, 20}, 0},    // smaller x, but 0.1 > 2/30 after the divide
        {{30, 0, 0}, {30, 0, 0}, 0},   // level: not smaller
    }};
    for (u32 i = 0; i < 4; i++) {
        put_point(m, ropes::rope_side_first_ends + 12 * i, sides[i].first);
        put_point(m, ropes::rope_side_second_ends + 12 * i, sides[i].second);
        m.put_u32(ropes::rope_side_facing + 4 * i, 0x12345678); // last frame's word is replaced
    }
    m.call(func_8001F81C);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(m.u32_at(ropes::rope_side_facing + 4 * i), sides[i].facing) << i;
        EXPECT_EQ(m.call(func_8001F8AC, {i + 4}), sides[i].facing) << i;
    }
    // Swapping the ends of sides 1 and 2 turns them.
    for (u32 i : {1u, 2u}) {
        put_point(m, ropes::rope_side_first_ends + 12 * i, sides[i].second);
        put_point(m, ropes::rope_side_second_ends + 12 * i, sides[i].first);
    }
    m.call(func_8001F81C);
    EXPECT_EQ(m.u32_at(ropes::rope_side_facing + 0), 5u);
    EXPECT_EQ(m.u32_at(ropes::rope_side_facing + 4), 5u);
    EXPECT_EQ(m.u32_at(ropes::rope_side_facing + 8), 5u);
    EXPECT_EQ(m.u32_at(ropes::rope_side_facing + 12), 0u);
}

} // namespace
