/*
 * Tests the guest's curve solver, its evaluator and its bearing function against values worked out
 * by hand or with the host's arctangent. The fixture first stores the double constants that the
 * guest code reads. A curve test then writes its points, calls solve to fill the coefficient
 * table, and only afterwards samples the curve with at, which reads both the points and the table.
 * Bearings need neither points nor table.
 */
#include "../overlay_a_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/background/curves.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

using namespace overlay_a_test;
using guest::s16;
namespace curves = game::curves;

constexpr u32 points_at = data_at;
constexpr u32 table_at = data_at + 0x400;

class Curves : public ::testing::Test {
protected:
    Curves() {
        put_f64(curves::curve_factor, 3.0);
        put_f64(curves::above_offset, std::numbers::pi / 2);
        put_f64(curves::below_offset, -std::numbers::pi / 2);
        put_f64(curves::turn_factor, 1.0 / (2 * std::numbers::pi));
    }
    void put_f64(u32 address, double v) { w.put_u64(address, std::bit_cast<std::uint64_t>(v)); }
    // Each coefficient is a double, one per point, and equals a sixth of the curve's second
    // derivative there.
    double coefficient(u32 i) const { return std::bit_cast<double>(w.u64_at(table_at + 8 * i)); }
    // Points (x, y), stored value first.
    void put_points(const std::vector<std::pair<s16, s16>>& points) {
        // Each point takes two halfwords with y before x, the reverse of the pairs in the tests.
        for (u32 i = 0; i < points.size(); i++) {
            w.put_halves(points_at + 4 * i, {static_cast<u16>(points[i].second), static_cast<u16>(points[i].first)});
        }
        count = static_cast<u32>(points.size());
    }
    void solve() { w.call(func_800EB9E0, {points_at, count, table_at}); }
    // Needs an earlier solve for the same points. The result comes back in float register 0, not
    // as the call's integer result.
    float at(s32 x) {
        w.call(func_800EBC30, {static_cast<u32>(x), points_at, count, table_at});
        return guest::reg_f32(w.ctx(), 0);
    }
    s32 bearing(s32 x, s32 y) {
        return static_cast<s32>(w.call(func_800EBD3C, {static_cast<u32>(x), static_cast<u32>(y)}));
    }

    OverlayAWorld w;
    u32 count = 0;
};

TEST_F(Curves, FourPointsBendOnceAndEndStraight) {
    put_points({{0, 0}, {10, 10}, {20, 0}, {30, 30}});
    // The 0x77 fill makes stale bytes visible: a zero read later must have been written by the
    // solver.
    w.fill_bytes(table_at, 0x77, 256);
    solve();
    // The slope changes from 1 to -1 at x = 10, so 40 M1 = -2 and M1 = -0.05.
    EXPECT_EQ(coefficient(1), -0.05);
    for (u32 i = 0; i < 32; i++) {
        if (i != 1) {
            EXPECT_EQ(coefficient(i), 0.0) << i;
        }
    }
    // The natural spline through the first three points: 1.5 x - 0.005 x^3 on the first interval.
    EXPECT_FLOAT_EQ(at(5), 6.875f);
    // The first interval's cubic carried on to the left gives -15 + 5 = -10.
    EXPECT_FLOAT_EQ(at(-10), -10.0f);
    // The last interval is straight, and goes on beyond the last point.
    EXPECT_FLOAT_EQ(at(25), 15.0f);
    EXPECT_FLOAT_EQ(at(40), 60.0f);
    const float values[] = {0, 10, 0, 30};
    for (u32 i = 0; i < 4; i++) {
        EXPECT_NEAR(at(static_cast<s32>(10 * i)), values[i], 1e-5) << i;
    }
}

TEST_F(Curves, FivePointsSolveTheTridiagonalSystem) {
    // 40 M1 + 10 M2 = -2 and 10 M1 + 40 M2 = 2.
    put_points({{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}});
    solve();
    EXPECT_NEAR(coefficient(1), -1.0 / 15.0, 1e-7);
    EXPECT_NEAR(coefficient(2), 1.0 / 15.0, 1e-7);
    // Point 3 is an inner point, yet its coefficient stays 0 because the last interval is
    // straight. That leaves n - 3 unknowns for n points, here two.
    EXPECT_EQ(coefficient(3), 0.0);
    EXPECT_EQ(coefficient(0), 0.0);
    for (u32 i = 0; i < 5; i++) {
        EXPECT_NEAR(at(static_cast<s32>(10 * i)), (i & 1) != 0 ? 10.0f : 0.0f, 1e-4) << i;
    }
}

TEST_F(Curves, ThreePointsOrFewerHaveNoBend) {
    for (u32 n : {0u, 1u, 2u, 3u}) {
        put_points({{0, 0}, {10, 50}, {20, -40}});
        // put_points has set the count to 3, so it is overridden here to cover 0, 1 and 2 as well.
        count = n;
        w.fill_bytes(table_at, 0x77, 256);
        solve();
        for (u32 i = 0; i < 32; i++) {
            EXPECT_EQ(coefficient(i), 0.0) << n << " " << i;
        }
    }
}

TEST_F(Curves, BearingsTurnFromPlusYTowardsPlusX) {
    struct Case {
        s32 x, y, bearing;
    };
    // A full turn is 4096 units, and (0, 0) has no direction and gives -1. The exact angle of
    // (1000, 1) is about 1023.35, yet 1024 is expected.
    const Case axes[] = {{0, 5, 0},  {0, -5, 2048},   {5, 0, 1024},     {-5, 0, 3072},
                         {0, 0, -1}, {1000, 1, 1024}, {-1000, -1, 3072}};
    for (const Case& c : axes) {
        EXPECT_EQ(bearing(c.x, c.y), c.bearing) << c.x << ", " << c.y;
    }
    // The diagonals: the single-precision arctangent of 1 lies one unit of the
    // float below a quarter of pi, which the truncation may show.
    const Case diagonals[] = {{1, 1, 512}, {1, -1, 1536}, {-1, -1, 2560}, {-1, 1, 3584}};
    for (const Case& c : diagonals) {
        EXPECT_NEAR(bearing(c.x, c.y), c.bearing, 1) << c.x << ", " << c.y;
    }
    // Off the axes the angle follows the arctangent to the unit.
    for (s32 x = -300; x <= 300; x += 37) {
        for (s32 y = -300; y <= 300; y += 41) {
            if (x == 0 || y == 0) {
                continue;
            }
            // x comes first in atan2 because the angle is measured from +y towards +x; negative
            // turns are moved up by one whole turn.
            const double turns = std::atan2(static_cast<double>(x), static_cast<double>(y)) / (2 * std::numbers::pi);
            const double expected = turns < 0 ? (turns + 1) * 4096 : turns * 4096;
            const double got = bearing(x, y);
            const double d = std::abs(got - expected);
            // Taking the shorter way round keeps 4095.9 and 0 a tenth of a unit apart instead of
            // almost a full turn.
            EXPECT_LE(std::min(d, 4096 - d), 1.0) << x << ", " << y;
        }
    }
}

} // namespace
