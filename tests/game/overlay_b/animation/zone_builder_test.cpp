// The body zone: which of the four span pairs wins, the mean direction the
// short way round, the least radius, and the vertical mode's points from
// the quarter-frame turn; every record compared bit for bit with the
// builder's formulas worked out through the game's own square root, arc
// tangent, sine and cosine.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/animation/zone_builder.hpp"
#include "game/overlay_b/zone_record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace zone_builder_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace zb = game::zone_builder;
namespace zone = game::zone_record;

constexpr u32 record = data_at;
constexpr u32 turned = data_at + 0x100;

struct Point {
    float x, z;
};
struct Span {
    float distance;
    s32 angle;
};
struct Zone {
    u32 radius_x, radius_y, radius_z, angle, cx, cy, cz;
    bool operator==(const Zone&) const = default;
};
void PrintTo(const Zone& z, std::ostream* out) {
    *out << std::hex << "{" << z.radius_x << " " << z.radius_y << " " << z.radius_z << " angle " << std::dec
         << static_cast<s32>(z.angle) << std::hex << " " << z.cx << " " << z.cy << " " << z.cz << "}" << std::dec;
}

u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

class ZoneBuilder : public ::testing::Test {
protected:
    ZoneBuilder() {
        a = OverlayBWorld::actor(0);
        w.put_u8(a + actor::index, 0);
    }

    // The span from q to p, measured with the scale of one mode.
    Span span(Point p, Point q, u32 scale) {
        const float dx = p.x - q.x;
        const float dz = p.z - q.z;
        const float distance = w.call_f(func_8002FCB0, dz * dz + dx * dx);
        const float radians = w.call_f(func_80004228, dx, dz);
        return {distance, static_cast<s32>(std::trunc(helper_double(scale) * static_cast<double>(radians)))};
    }
    // The record the builder's formulas give for the pair (p, q) and pivot
    // from `from` toward `toward`.
    Zone expected(const zb::ModeConstants& k, Span p, Span q, Point toward, Point from) {
        s32 d = p.angle - q.angle;
        if (d > 2048 || d < -2048) {
            d += d < 0 ? 4096 : -4096;
        }
        s32 m = q.angle + d / 2;
        m = (m & 0x800) != 0 ? (m | ~0xFFF) : (m & 0x7FF);
        float rz = static_cast<float>(static_cast<double>(p.distance + q.distance) * helper_double(k.radius_factor));
        if (helper_double(k.radius_threshold) > rz) {
            rz = 29.7f;
        }
        const double f = helper_double(k.pivot_factor);
        const auto px = static_cast<float>(f * static_cast<double>(toward.x - from.x) + static_cast<double>(from.x));
        const auto pz = static_cast<float>(f * static_cast<double>(toward.z - from.z) + static_cast<double>(from.z));
        const auto theta = static_cast<float>(helper_double(k.turn_scale) * static_cast<double>(m));
        const float c = w.call_f(func_80030060, theta);
        const float s = w.call_f(func_800312B0, theta);
        return {bits(36.0f),       bits(0.0f), bits(rz),         static_cast<u32>(m),
                bits(px + s * rz), bits(0.0f), bits(pz + c * rz)};
    }
    Zone built(u32 quarter = 0) {
        w.put_u32(record + zone::extra_word, 0x5A5A5A5A);
        w.call(func_8013AA20, {a, record, quarter});
        EXPECT_EQ(w.u32_at(record + zone::extra_word), 0x5A5A5A5Au) << "the word after the centre is kept";
        return {w.u32_at(record + zone::radius_x), w.u32_at(record + zone::radius_y),
                w.u32_at(record + zone::radius_z), w.u32_at(record + zone::zone_angle),
                w.u32_at(record + zone::centre_x), w.u32_at(record + zone::centre_y),
                w.u32_at(record + zone::centre_z)};
    }
    void place(u32 k, Point p) { w.put_point(a + actor::joint_point(k), p.x, 7.0f * static_cast<float>(k), p.z); }

    OverlayBWorld w;
    u32 a = 0;
};

// The floor mode's pair choice: joints 1, 5, 8, 9, 15 and 17, the pair
// expected (by span number) and its pivot joints.
TEST_F(ZoneBuilder, TheLongestSpanPairWinsAndTiesKeepTheEarlierChoice) {
    const struct {
        const char* what;
        Point j1, j5, j8, j9, j15, j17;
        int p, q;
        u32 pivot_a, pivot_b;
    } cases[] = {
        {"tie of the first two: spans 2 and 3", {-9, 0}, {9, 0}, {0, 12}, {9, 3}, {0, -12}, {9, -2}, 2, 3, 8, 15},
        {"the first pair longer", {-9, 0}, {12, 0}, {0, 12}, {12, 3}, {0, -12}, {12, -2}, 0, 1, 8, 15},
        {"the third pair longer", {-9, 0}, {9, 0}, {0, 12}, {15, 4}, {0, -12}, {15, -4}, 4, 5, 9, 17},
        {"the third pair tied keeps", {-9, 0}, {9, 0}, {0, 12}, {9, 0}, {0, -12}, {9, 0}, 2, 3, 8, 15},
        {"the last pair longer", {-9, 0}, {9, 0}, {0, 12}, {0, 20}, {0, -12}, {0, -40}, 6, 7, 9, 17},
        {"the last pair tied keeps", {-9, 0}, {9, 0}, {0, 12}, {0, 12}, {0, -12}, {0, -12}, 2, 3, 8, 15},
    };
    const zb::ModeConstants& k = zb::floor_mode;
    for (const auto& c : cases) {
        const std::array<Point, 20> j = [&] {
            std::array<Point, 20> all{};
            all[1] = c.j1;
            all[5] = c.j5;
            all[8] = c.j8;
            all[9] = c.j9;
            all[15] = c.j15;
            all[17] = c.j17;
            return all;
        }();
        for (const u32 n : {1u, 5u, 8u, 9u, 15u, 17u}) {
            place(n, j[n]);
        }
        const Span r[8] = {span(j[5], j[15], k.angle_scale),  span(j[5], j[8], k.angle_scale),
                           span(j[1], j[15], k.angle_scale),  span(j[1], j[8], k.angle_scale),
                           span(j[15], j[17], k.angle_scale), span(j[8], j[9], k.angle_scale),
                           span(j[5], j[17], k.angle_scale),  span(j[5], j[9], k.angle_scale)};
        const Zone want = expected(k, r[c.p], r[c.q], j[c.pivot_a], j[c.pivot_b]);
        // The case tells the candidates apart.
        for (int other = 0; other < 8; other += 2) {
            if (other != c.p) {
                const u32 pa = other < 4 ? 8 : 9;
                const u32 pb = other < 4 ? 15 : 17;
                EXPECT_NE(expected(k, r[other], r[other + 1], j[pa], j[pb]), want) << c.what << " vs pair " << other;
            }
        }
        EXPECT_EQ(built(), want) << c.what;
    }
}

TEST_F(ZoneBuilder, SpansNearlyOppositeMeanTheHalfTurn) {
    // A span at exactly 2000 units, found through the game's arc tangent.
    const u32 scale = zb::floor_mode.angle_scale;
    float dx = 35.0f;
    while (span({dx, -100.0f}, {0, 0}, scale).angle != 2000 && dx < 50.0f) {
        dx += 0.001f;
    }
    ASSERT_EQ(span({dx, -100.0f}, {0, 0}, scale).angle, 2000);
    ASSERT_EQ(span({-dx, -100.0f}, {0, 0}, scale).angle, -2000);
    // Spans 2 (joint 1 from 15) and 3 (joint 1 from 8) win on a tie with 0 and 1.
    place(1, {0, 0});
    place(5, {0, 0});
    place(15, {-dx, 100.0f});
    place(8, {dx, 100.0f});
    place(17, {-dx, 100.0f});
    place(9, {dx, 100.0f});
    EXPECT_EQ(static_cast<s32>(built().angle), -2048);
}

TEST_F(ZoneBuilder, AShortBodyTakesTheLeastRadius) {
    for (const u32 n : {1u, 5u, 8u, 9u, 15u, 17u}) {
        place(n, {1.0f + 0.5f * static_cast<float>(n % 3), -2.0f});
    }
    const Zone z = built();
    EXPECT_EQ(z.radius_z, 0x41ED999Au);
    EXPECT_EQ(z.radius_x, 0x42100000u);
    EXPECT_EQ(z.radius_y, 0u);
    EXPECT_EQ(z.cy, 0u);
}

TEST_F(ZoneBuilder, TheVerticalModeTakesItsPointsFromTheQuarterFrameTurn) {
    w.put_u16(a + actor::state_flags, 0x0080);
    w.put_u16(a + actor::direction_quarter, 1);
    for (const u32 n : {8u, 9u, 15u, 17u}) {
        w.put_point(a + actor::joint_point(n), 3.0f * static_cast<float>(n), 40.0f + static_cast<float>(n),
                    -2.0f * static_cast<float>(n));
    }
    const Zone z = built(2);
    // The points as the plane point gives them in the quarter argument's
    // lane row: x and a height in z.
    Point t[20]{};
    for (const u32 n : {17u, 9u, 15u, 8u}) {
        w.call(func_800F9BA8, {a, 2, n, turned});
        t[n] = {w.f32_at(turned), w.f32_at(turned + 8)};
    }
    const zb::ModeConstants& k = zb::vertical_mode;
    EXPECT_EQ(z, expected(k, span(t[8], t[17], k.angle_scale), span(t[15], t[9], k.angle_scale), t[9], t[17]));
}

} // namespace
} // namespace zone_builder_cases
