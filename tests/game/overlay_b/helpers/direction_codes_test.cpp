// Direction bits as numbers, the quarter masks and the aim at a quarter point.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace direction_codes_cases {
namespace {

using namespace overlay_b_test;
namespace codes = game::direction_codes;
namespace actor = game::actor_record;

class DirectionCodes : public ::testing::Test {
protected:
    // The result is read as signed, since -1 stands for no direction in two of the three codes.
    s32 of(zarn::GuestFunction* f, u32 input) { return static_cast<s32>(w.call(f, {input})); }

    OverlayBWorld w;
};

TEST_F(DirectionCodes, EveryCombinationOfTheFourBits) {
    // By (input & 0x0F00) / 0x100: single direction, eight-way code, diagonal.
    const struct {
        // With several bits set, single takes the first of up, right, down and left, so down with
        // left gives 2. eight_way counts clockwise from up as 1 to 8, with 0 for no bits or a
        // contradiction. diagonal is 0 to 3 for the exact two-bit corners and -1 otherwise.
        s32 single, eight_way, diagonal;
    } table[16] = {
        {-1, 0, -1}, // 0x0000
        {1, 3, -1},  // 0x0100 right
        {3, 7, -1},  // 0x0200 left
        {1, 0, -1},  // 0x0300
        {2, 5, -1},  // 0x0400 down
        {1, 4, 1},   // 0x0500 down right
        {2, 6, 2},   // 0x0600 down left
        {1, 0, -1},  // 0x0700
        {0, 1, -1},  // 0x0800 up
        {0, 2, 0},   // 0x0900 up right
        {0, 8, 3},   // 0x0A00 up left
        {0, 0, -1},  // 0x0B00
        {0, 0, -1},  // 0x0C00
        {0, 0, -1},  // 0x0D00
        {0, 0, -1},  // 0x0E00
        {0, 0, -1},  // 0x0F00
    };
    for (u32 n = 0; n < 16; n++) {
        // None of these strays touches 0x0F00, so each has to leave the answers unchanged: n = 5
        // with 0xF0FF is input 0xF5FF and still reads as down right.
        for (const u32 stray : {0x0000u, 0xF0FFu, 0x1000u, 0xFFFF00FFu}) {
            const u32 input = n << 8 | stray;
            EXPECT_EQ(of(func_8013F204, input), table[n].single) << std::hex << input;
            EXPECT_EQ(of(func_8013F240, input), table[n].eight_way) << std::hex << input;
            EXPECT_EQ(of(func_8013F2C8, input), table[n].diagonal) << std::hex << input;
        }
    }
}

TEST_F(DirectionCodes, AnInputAgainstTheMasksOfTheActorsQuarter) {
    // The tables are placed in the overlay's data before load_overlay, so that the calls below
    // work on these values.
    w.rom().overlay().put_halves(codes::quarter_turn_masks, {0x0800, 0x0100, 0x0400, 0x0200});
    w.rom().overlay().put_halves(codes::quarter_turn_masks_b, {0x0900, 0x0300, 0x0600, 0x0A00});
    w.load_overlay();
    const u32 a = OverlayBWorld::actor(2);
    // One shared bit is enough for a match. In quarter 3, 0x0A00 meets 0x0200 of the first table
    // and gives 1; 0x0800 meets only 0x0A00 of the second and gives 2; no match gives 0.
    const struct {
        s16 quarter;
        u32 input, expected;
    } cases[] = {
        {0, 0x0800, 1}, // both masks: the first wins
        {0, 0x0100, 2}, {0, 0x0400, 0}, {1, 0x0100, 1}, {1, 0x0200, 2},      {2, 0x0200, 2},
        {2, 0x8000, 0}, {3, 0x0A00, 1}, {3, 0x0800, 2}, {3, 0xFFFF0000u, 0},
    };
    for (const auto& c : cases) {
        w.put_u16(a + actor::direction_quarter, static_cast<u16>(c.quarter));
        EXPECT_EQ(w.call(func_8013DCCC, {a, c.input}), c.expected) << c.quarter << " " << std::hex << c.input;
    }
}

TEST_F(DirectionCodes, TheDirectionTowardAQuarterPoint) {
    w.rom().overlay().put_f32s(codes::quarter_points, {0.0f, 200.0f, 210.0f, 0.0f, 0.0f, -220.0f, -230.0f, 0.0f});
    w.load_overlay();
    const u32 a = OverlayBWorld::actor(1);
    w.put_point(a + actor::base_position, 15.0f, 40.0f, -25.0f);
    // The same points as placed above, as x and z pairs; the two lists have to change together.
    const float points[4][2] = {{0.0f, 200.0f}, {210.0f, 0.0f}, {0.0f, -220.0f}, {-230.0f, 0.0f}};
    for (u32 q = 0; q < 4; q++) {
        const float dx = points[q][0] - 15.0f;
        const float dz = points[q][1] - -25.0f;
        // The angle comes from the guest's own function, so this test covers the differences,
        // their order and the scaling, not the angle function itself. For quarter 0 the arguments
        // are -15 and 225; the actor's height of 40 plays no part.
        const float radians = w.call_f(func_80004228, dx, dz);
        const s32 expected = static_cast<s32>(
            std::trunc(helper_double(game::plane_geometry::point_angle_scale) * static_cast<double>(radians)));
        // The high half is filled to show that the quarter is taken from the low half alone.
        EXPECT_EQ(static_cast<s32>(w.call(func_8013DD0C, {a, q | 0xFFFF0000u})), expected) << q;
    }
}

} // namespace
} // namespace direction_codes_cases
