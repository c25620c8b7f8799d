// Distances, directions and turns: every result compared bit for bit with the
// routine's formula worked out here through the game's own square root,
// arc tangent, sine and cosine.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/zone_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace plane_geometry_cases {
namespace {

using namespace overlay_b_test;
namespace geo = game::plane_geometry;
namespace actor = game::actor_record;
namespace zone = game::zone_record;

// The cases share one scratch area of guest memory. Each point takes 12 of its 0x10 bytes, the
// record is four words, and out also has room for four words that tests read or guard, so out + 12
// is still below zone_at. A case places its inputs here, calls the guest routine with these
// addresses and reads the words back.
constexpr u32 point_a = data_at;
constexpr u32 point_b = data_at + 0x10;
constexpr u32 record = data_at + 0x20;
constexpr u32 out = data_at + 0x40;
constexpr u32 zone_at = data_at + 0x60;
// A filled record reads 0xEEEEEEEE in each word, a pattern that the expected results do not
// contain, so a word the routine failed to write shows up.
constexpr u8 untouched = 0xEE;

struct Point {
    float x, y, z;
};

// Comparing patterns instead of values tells -0 from 0 and lets no rounding difference pass. It
// also turns a float into the integer form that w.call takes for its arguments.
u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

class Geometry : public ::testing::Test {
protected:
    // The game's own routines, which the formulas are made of.
    float atan2_of(float y, float x) { return w.call_f(func_80004228, y, x); }
    float sqrt_of(float v) { return w.call_f(func_8002FCB0, v); }
    float cos_of(float v) { return w.call_f(func_80030060, v); }
    float sin_of(float v) { return w.call_f(func_800312B0, v); }
    // The scale is the guest address of a double, not its value. The product is taken in double
    // precision and cut toward zero, so -300.7 becomes -300 and not -301.
    static s32 angle_with(u32 scale, float radians) {
        return static_cast<s32>(std::trunc(helper_double(scale) * static_cast<double>(radians)));
    }
    // The way back from angle to radians: multiplied in double precision and rounded to single
    // only once, at the end.
    static float radians_with(u32 scale, s32 angle) {
        return static_cast<float>(helper_double(scale) * static_cast<double>(angle));
    }
    // A truncated angle that another scale of the helper library would change.
    static void expect_own_scale_matters(u32 scale, float radians) {
        // Scales of 1.0 or less are passed over. The radians given must be large enough to
        // separate the remaining scales: with 0 radians each product is 0 and the check would
        // fail.
        for (const FixtureDouble& d : helper_doubles) {
            if (d.address != scale && d.value > 1.0) {
                EXPECT_NE(angle_with(d.address, radians), angle_with(scale, radians)) << std::hex << d.address;
            }
        }
    }

    void put(u32 address, const Point& p) { w.put_point(address, p.x, p.y, p.z); }
    // Reads raw words, so one comparison can cover floats, integers and guard words together.
    std::vector<u32> words(u32 address, u32 count) {
        std::vector<u32> all;
        for (u32 i = 0; i < count; i++) {
            all.push_back(w.u32_at(address + 4 * i));
        }
        return all;
    }

    OverlayBWorld w;
};

// The five measuring routines and how each lays its record out.
enum class Plane { floor, front, side };
// The plane decides both which coordinates are measured and the order of the record's words. A
// ranged routine takes the range as a third argument ahead of the record and returns 1 or 0.
struct Measuring {
    const char* name;
    zarn::GuestFunction* func;
    u32 scale;
    Plane plane;
    bool ranged;
};
const Measuring measuring[] = {
    {"func_8013A1A8", func_8013A1A8, geo::floor_offset_scale, Plane::floor, false},
    {"func_8013A43C", func_8013A43C, geo::floor_range_scale, Plane::floor, true},
    {"func_8013A2DC", func_8013A2DC, geo::front_offset_scale, Plane::front, false},
    {"func_8013A510", func_8013A510, geo::front_range_scale, Plane::front, true},
    {"func_8013A38C", func_8013A38C, geo::side_offset_scale, Plane::side, false},
};

TEST_F(Geometry, DistanceAndDirectionRecordsMatchTheirFormulaBitForBit) {
    // All three coordinates differ within each pair, so a routine measuring the wrong plane gives
    // other numbers. For the first pair the floor differences are -5.25 in x and 12.75 in z, while
    // the front plane uses -5 in y as its second.
    const Point pairs[][2] = {{{1.5f, 7.0f, -2.25f}, {-3.75f, 2.0f, 10.5f}},
                              {{12.0f, -4.0f, 0.5f}, {40.25f, 9.5f, -30.0f}},
                              {{-100.0f, 0.125f, 33.0f}, {-101.5f, -60.0f, -2.0f}}};
    for (const Measuring& m : measuring) {
        for (const auto& pair : pairs) {
            const Point& a = pair[0];
            const Point& b = pair[1];
            // The two coordinates of the routine's plane, the first the direction's sine axis.
            float d1 = b.x - a.x;
            float d2 = b.z - a.z;
            // Floor keeps x and z, front replaces z by y, and side replaces x by y while z stays
            // as the second coordinate.
            if (m.plane == Plane::front) {
                d2 = b.y - a.y;
            } else if (m.plane == Plane::side) {
                d1 = b.y - a.y;
            }
            const float distance = sqrt_of(d2 * d2 + d1 * d1);
            // The first difference goes in as the sine, so direction 0 points along the positive
            // second coordinate and grows toward the positive first.
            const float radians = atan2_of(d1, d2);
            const s32 angle = angle_with(m.scale, radians);
            expect_own_scale_matters(m.scale, radians);
            // The record has the shape of an x, y, z difference with the distance standing in for
            // the coordinate that was left out: y for floor, z for front and x for side. The angle
            // is the fourth word in each layout.
            std::vector<u32> expected = {bits(d1), bits(distance), bits(d2), static_cast<u32>(angle)};
            if (m.plane == Plane::front) {
                expected = {bits(d1), bits(d2), bits(distance), static_cast<u32>(angle)};
            } else if (m.plane == Plane::side) {
                expected = {bits(distance), bits(d1), bits(d2), static_cast<u32>(angle)};
            }

            put(point_a, a);
            put(point_b, b);
            // The same record address serves each call, so it is refilled to keep an earlier
            // routine's words from passing as new ones.
            w.fill(record, untouched, 16);
            if (m.ranged) {
                // The range is the very distance computed above, bit for bit, so this pins the
                // comparison as inclusive.
                const u32 v = w.call(m.func, {point_a, point_b, bits(distance), record});
                EXPECT_EQ(v, 1u) << m.name << ": a distance equal to the range is within it";
            } else {
                w.call(m.func, {point_a, point_b, record});
            }
            EXPECT_EQ(w.f0_bits(), bits(distance)) << m.name;
            EXPECT_EQ(words(record, 4), expected) << m.name;
        }
    }
}

TEST_F(Geometry, ARecordIsWrittenOnlyWhereOneIsGiven) {
    // A 3-4-5 triangle on the floor gives exactly 5, so the range checks below can sit right on
    // the boundary without rounding.
    put(point_a, {0, 0, 0});
    put(point_b, {3, 0, 4});
    // The record address is not passed to any call here; a null record must leave this memory
    // alone.
    w.fill(record, untouched, 16);
    w.call(func_8013A1A8, {point_a, point_b, 0});
    EXPECT_EQ(w.f0(), 5.0f);
    EXPECT_EQ(w.bytes_at(record, 16), std::vector<u8>(16, untouched));
    EXPECT_EQ(w.call(func_8013A43C, {point_a, point_b, bits(4.0f), 0}), 0u) << "beyond the range";
    // The largest single below 5 already fails. Together with the equal range accepted in the
    // previous test, this fixes the boundary to the last bit.
    EXPECT_EQ(w.call(func_8013A43C, {point_a, point_b, bits(std::nextafter(5.0f, 0.0f)), 0}), 0u);
    // Each ordered comparison with NaN is false, so a routine that rejected only on distance >
    // range would answer 1 here.
    EXPECT_EQ(w.call(func_8013A43C, {point_a, point_b, bits(std::numeric_limits<float>::quiet_NaN()), 0}), 0u)
        << "unordered";
    // The front plane ignores the z difference of 4, which leaves 3, equal to the range.
    EXPECT_EQ(w.call(func_8013A510, {point_a, point_b, bits(3.0f), 0}), 1u) << "x-y distance 3";
    EXPECT_EQ(w.bytes_at(record, 16), std::vector<u8>(16, untouched));
}

TEST_F(Geometry, ExactDirectionsNeedNoScale) {
    // Straight along +z the direction is 0 whatever the scale; a point on itself is 0 away at 0.
    put(point_a, {5, 1, 5});
    put(point_b, {5, 9, 20});
    w.call(func_8013A1A8, {point_a, point_b, record});
    EXPECT_EQ(words(record, 4), (std::vector<u32>{0, bits(15.0f), bits(15.0f), 0}));
    EXPECT_EQ(w.call(func_8013A258, {point_a, point_b}), 0u);
    // The eighth of direction 0 is (0 + 4352) / 512 = 8, and the mask with 7 brings it back to 0.
    EXPECT_EQ(w.call(func_80139F68, {point_a, point_b}), 0u);
    put(point_b, {5, 1, 5});
    w.call(func_8013A1A8, {point_a, point_b, record});
    EXPECT_EQ(words(record, 4), (std::vector<u32>{0, 0, 0, 0}));
    // The coordinates go in as floats but the angle comes back in the integer register v0, so the
    // value returned by call_f is ignored.
    w.call_f(func_8013A000, 0.0f, 1.0f);
    EXPECT_EQ(w.reg(guest::v0), 0u);
    w.call_f(func_8013A000, 0.0f, -1.0f);
    EXPECT_EQ(static_cast<s32>(w.reg(guest::v0)), angle_with(geo::point_angle_scale, std::bit_cast<float>(0x40490FDBu)))
        << "behind: half a turn by the scale";
}

TEST_F(Geometry, DirectionsAndLengthsOfPoints) {
    put(point_a, {2.5f, 0, -1.0f});
    put(point_b, {-7.0f, 3.0f, 6.25f});
    const float dx = -7.0f - 2.5f;
    const float dz = 6.25f - -1.0f;
    const float radians = atan2_of(dx, dz);
    EXPECT_EQ(static_cast<s32>(w.call(func_8013A258, {point_a, point_b})),
              angle_with(geo::floor_direction_scale, radians));
    expect_own_scale_matters(geo::floor_direction_scale, radians);

    // The eighth of the floor record's angle, with the distance left in f0.
    const s32 floor_angle = angle_with(geo::floor_offset_scale, radians);
    // Adding 4096 keeps the sum positive for negative angles, so the division does not round them
    // toward zero. Adding 256 more centres each eighth on its direction. An angle of 255 gives
    // 4607 / 512 = 8, masked to 0; 256 gives 9, masked to 1; -257 gives 4095 / 512 = 7.
    EXPECT_EQ(static_cast<s32>(w.call(func_80139F68, {point_a, point_b})), ((floor_angle + 4352) / 512) & 7);
    EXPECT_EQ(w.f0_bits(), bits(sqrt_of(dz * dz + dx * dx)));
    // The routine must give back any stack it took, or later calls in the same world would start
    // lower.
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);

    const float x = -3.5f;
    const float y = 8.0f;
    const float pr = atan2_of(x, y);
    w.call_f(func_8013A000, x, y);
    EXPECT_EQ(static_cast<s32>(w.reg(guest::v0)), angle_with(geo::point_angle_scale, pr));
    expect_own_scale_matters(geo::point_angle_scale, pr);
    w.call_f(func_8013A034, x, y);
    EXPECT_EQ(w.f0_bits(), bits(sqrt_of(x * x + y * y)));
    // The two leading zeros only fill the integer argument places that the two floats occupy in
    // the calling convention; the output pointers are the third and fourth arguments.
    w.call_f(func_8013A05C, x, y, {0, 0, out, out + 4});
    EXPECT_EQ(w.u32_at(out), bits(sqrt_of(x * x + y * y)));
    EXPECT_EQ(static_cast<s32>(w.u32_at(out + 4)), angle_with(geo::polar_angle_scale, pr));
    expect_own_scale_matters(geo::polar_angle_scale, pr);
}

TEST_F(Geometry, DifferencesOfPoints) {
    put(point_a, {1.25f, -2.0f, 3.5f});
    put(point_b, {-4.0f, 10.0f, 0.75f});
    // A guard behind the three result words: the difference is a point of 12 bytes and must not
    // spill into a fourth word.
    w.put_u32(out + 12, 0x5A5A5A5A);
    w.call(func_80139FCC, {point_a, point_b, out});
    EXPECT_EQ(words(out, 4), (std::vector<u32>{bits(-5.25f), bits(12.0f), bits(-2.75f), 0x5A5A5A5Au}));
    EXPECT_EQ(w.f0(), 12.0f);

    // Only the low half of the divisor counts, as a signed 16-bit number, and 0 means no division.
    // So 0x10000 acts as 0, 0xFFFFFFFE as -2 (-5.25 becomes 2.625) and 0x7FFF0002 as 2.
    const struct {
        u32 divisor;
        float x, z;
    } scaled[] = {{0, -5.25f, -2.75f},
                  {0x10000, -5.25f, -2.75f},
                  {0xFFFFFFFEu, 2.625f, 1.375f},
                  {3, -5.25f / 3.0f, -2.75f / 3.0f},
                  {0x7FFF0002, -2.625f, -1.375f}};
    for (const auto& c : scaled) {
        // The middle word is a guard, as this routine writes x and z but leaves y.
        w.put_u32(out + 4, 0x5A5A5A5A);
        w.call(func_8013A150, {point_a, point_b, c.divisor, out});
        EXPECT_EQ(words(out, 3), (std::vector<u32>{bits(c.x), 0x5A5A5A5Au, bits(c.z)})) << std::hex << c.divisor;
    }
}

TEST_F(Geometry, TurnedAndAlongVectorsMatchTheirFormulaBitForBit) {
    const Point base{10.5f, 99.0f, -4.25f};
    const Point vector{3.0f, -7.0f, 12.5f};
    // Both signs, both ends of the half turn and one angle beyond a full turn; the formula uses
    // the angle as given, without wrapping it.
    for (const s32 angle : {0, 300, 1024, -1500, 2047, -2048, 5000}) {
        const float theta = radians_with(geo::turn_point_scale, angle);
        const float c = cos_of(theta);
        const float s = sin_of(theta);
        put(point_a, base);
        put(point_b, vector);
        // The 42 must survive, while the y values 99 and -7 of the inputs must not appear in the
        // result.
        w.put_point(out, -1.0f, 42.0f, -1.0f);
        w.put_u32(out + 12, 0x5A5A5A5A);
        w.call(func_8013A758, {point_a, point_b, static_cast<u32>(angle), out});
        // The turned vector is summed first and the base added last; float addition is not
        // associative, so the grouping is part of the expected bits. With sine 0 and cosine 1 the
        // result is x = 10.5 + 3 = 13.5 and z = -4.25 + 12.5 = 8.25.
        EXPECT_EQ(words(out, 4), (std::vector<u32>{bits(base.x + (s * vector.z + c * vector.x)), bits(42.0f),
                                                   bits(base.z + (c * vector.z - s * vector.x)), 0x5A5A5A5Au}))
            << angle;
        // A null base stands for the origin. The 0.0f + stays in the formula because adding it
        // turns a -0 into +0, which a comparison of bits would notice.
        w.call(func_8013A758, {0, point_b, static_cast<u32>(angle), out});
        EXPECT_EQ(words(out, 3), (std::vector<u32>{bits(0.0f + (s * vector.z + c * vector.x)), bits(42.0f),
                                                   bits(0.0f + (c * vector.z - s * vector.x))}))
            << angle << " from the origin";

        const float along = radians_with(geo::along_angle_scale, angle);
        const float length = 17.75f;
        const float sa = sin_of(along);
        const float ca = cos_of(along);
        // The length follows an integer argument, so it travels as bits in an integer register.
        // Sine scales x and cosine scales z, the same convention as the directions above.
        w.call(func_8013A0D8, {static_cast<u32>(angle), bits(length), out});
        EXPECT_EQ(words(out, 3), (std::vector<u32>{bits(length * sa), bits(42.0f), bits(length * ca)})) << angle;
    }
}

TEST_F(Geometry, MutualFacingClasses) {
    const u32 p = OverlayBWorld::actor(0);
    const u32 q = OverlayBWorld::actor(3);
    // The differences are 30 in x and 40 in z; the y difference of 55 must play no part.
    w.put_point(p + actor::base_position, -20.0f, 0.0f, 10.0f);
    w.put_point(q + actor::base_position, 10.0f, 55.0f, 50.0f);
    const float radians = atan2_of(30.0f, 40.0f);
    const s32 a = angle_with(geo::facing_class_scale, radians);
    expect_own_scale_matters(geo::facing_class_scale, radians);
    // Brings an angle into -2048 to 2047. The remainder keeps the sign of its operand, hence the
    // second + 4096: -3000 gives -952, then 3144, then 1096.
    const auto wrap = [](s32 v) { return ((v + 2048) % 4096 + 4096) % 4096 - 2048; };
    const s32 r = wrap(a + 2048);
    // The result is two pairs of bits: 1 or 2 says whether the first actor faces the second or
    // not, and 4 or 8 says the same of the second. A deviation of 1024 still counts as facing,
    // 1025 does not.
    const struct {
        s32 p_facing, q_facing;
        u32 expected;
    } cases[] = {
        {a, r, 5},                            // face to face
        {wrap(a + 2048), wrap(r + 2048), 10}, // back to back
        {a, wrap(r + 2048), 9},               // only the first faces the second
        {wrap(a + 2048), r, 6},               // only the second faces the first
        {wrap(a + 1024), wrap(r - 1024), 5},  // a quarter turn off still faces
        {wrap(a + 1025), wrap(r - 1025), 10},
        {wrap(a - 1024), wrap(r + 1025), 9},
    };
    for (const auto& c : cases) {
        w.put_u32(p + actor::facing, static_cast<u32>(c.p_facing));
        w.put_u32(q + actor::facing, static_cast<u32>(c.q_facing));
        EXPECT_EQ(w.call(func_8013A5E4, {p, q}), c.expected) << c.p_facing << " " << c.q_facing;
    }
}

// The guest routine replaces zero half axes inside the zone record itself, so put_zone has to run
// again before a case that relies on its own radii.
class ZoneRadius : public Geometry {
protected:
    void put_zone(float rx, float rz, s32 angle, const Point& centre) {
        w.put_f32(zone_at + zone::radius_x, rx);
        w.put_f32(zone_at + zone::radius_y, 77.0f);
        w.put_f32(zone_at + zone::radius_z, rz);
        w.put_u32(zone_at + zone::zone_angle, static_cast<u32>(angle));
        put(zone_at + zone::zone_centre, centre);
    }
    // The radius's formula with the boundary term c_term.
    float expected(float rx, float rz, s32 angle, const Point& centre, const Point& p, double c_term) {
        // The replacement must come first, since both half axes take part in the division below.
        // The comparison also catches -0.
        rx = rx == 0.0f ? std::bit_cast<float>(zone::least_radius_bits) : rx;
        rz = rz == 0.0f ? std::bit_cast<float>(zone::least_radius_bits) : rz;
        const float dx = p.x - centre.x;
        const float dz = p.z - centre.z;
        // The point is turned by the negated zone angle. One step of 4096 brings it into range,
        // with both ends left as they are: 3000 becomes -3000 and then 1096, while 2048 becomes
        // -2048 and stays.
        s32 u = -angle;
        u = u > 2048 ? u - 4096 : (u < -2048 ? u + 4096 : u);
        const float theta = static_cast<float>(zone_turn_value * static_cast<double>(u));
        const float c = cos_of(theta);
        const float s = sin_of(theta);
        const float lx = s * dz + c * dx;
        const float lz = c * dz - s * dx;
        // Tested before lz, so the centre, where both are 0, returns rz. It also keeps the slope
        // below from dividing by zero.
        if (lx == 0.0f) {
            return rz;
        }
        if (lz == 0.0f) {
            return rx;
        }
        const float t = lz / lx;
        const float rx2 = rx * rx;
        const float rz2 = rz * rz;
        // Putting z = t * x into the ellipse equation gives the squared x of the boundary point.
        // With half axes 40 and 25 and t = 1, x2 is 625 / 1.390625, about 449.44.
        const float x2 = rz2 / (t * t + rz2 / rx2);
        // The squared z follows from the boundary term in double precision and is narrowed before
        // x2 is added. In the example with a term of 1 it is again about 449.44, so the radius is
        // about 29.98.
        const double rest = (c_term - static_cast<double>(x2 / rx2)) * static_cast<double>(rz2);
        return sqrt_of(static_cast<float>(rest) + x2);
    }
    float radius(const Point& p) {
        put(point_a, p);
        w.call(func_8013A818, {zone_at, point_a});
        return w.f0();
    }
};

TEST_F(ZoneRadius, TheRadiusTowardAPointMatchesItsFormulaBitForBit) {
    const Point centre{5.0f, 3.0f, -8.0f};
    const struct {
        float rx, rz;
        s32 angle;
        Point p;
    } cases[] = {
        {40.0f, 25.0f, 0, {30.0f, 0.0f, 7.0f}},       {40.0f, 25.0f, 700, {-12.0f, 50.0f, 20.0f}},
        {18.5f, 33.0f, -1900, {5.5f, 0.0f, -60.0f}},  {33.0f, 33.0f, 2048, {100.0f, 0.0f, 100.0f}},
        {60.0f, 10.0f, 3000, {-40.0f, 0.0f, -41.0f}},
    };
    for (const auto& c : cases) {
        put_zone(c.rx, c.rz, c.angle, centre);
        EXPECT_EQ(bits(radius(c.p)), bits(expected(c.rx, c.rz, c.angle, centre, c.p, zone_boundary_value))) << c.angle;
    }
    // A boundary term of its own, from the cartridge.
    w.rom().overlay().put_f64(zone_boundary_term, 1.21);
    // The changed double is in the cartridge image; loading the overlay again brings it to the
    // memory the routine reads.
    w.load_overlay();
    put_zone(40.0f, 25.0f, 700, centre);
    const Point p{-12.0f, 50.0f, 20.0f};
    const float with_term = expected(40.0f, 25.0f, 700, centre, p, 1.21);
    EXPECT_EQ(bits(radius(p)), bits(with_term));
    // Shows that the changed term alters the result at all, so the match above cannot come from a
    // routine with a fixed 1.
    EXPECT_NE(bits(with_term), bits(expected(40.0f, 25.0f, 700, centre, p, 1.0)));
}

TEST_F(ZoneRadius, AZeroHalfAxisBecomesATenthInTheRecord) {
    const Point centre{0.0f, 0.0f, 0.0f};
    put_zone(0.0f, 20.0f, 300, centre);
    const Point p{7.0f, 0.0f, 9.0f};
    const float r = radius(p);
    // The substitute is stored in the zone record, not just used for this call, while the other
    // two radii keep their values.
    EXPECT_EQ(w.u32_at(zone_at + zone::radius_x), zone::least_radius_bits);
    EXPECT_EQ(w.f32_at(zone_at + zone::radius_z), 20.0f);
    EXPECT_EQ(w.f32_at(zone_at + zone::radius_y), 77.0f);
    EXPECT_EQ(bits(r), bits(expected(0.0f, 20.0f, 300, centre, p, zone_boundary_value)));
    put_zone(15.0f, -0.0f, 300, centre);
    radius(p);
    EXPECT_EQ(w.u32_at(zone_at + zone::radius_z), zone::least_radius_bits) << "-0 compares equal to 0";
    EXPECT_EQ(w.f32_at(zone_at + zone::radius_x), 15.0f);
}

TEST_F(ZoneRadius, AlongTheZonesOwnAxesTheHalfAxisComesBackExactly) {
    const Point centre{-3.0f, 0.0f, 4.0f};
    // With angle 0 the offsets are not mixed, so one local coordinate is exactly 0 and the half
    // axis returns without passing through the square root.
    put_zone(40.0f, 25.0f, 0, centre);
    EXPECT_EQ(radius({-3.0f, 10.0f, 50.0f}), 25.0f) << "along the local z axis";
    EXPECT_EQ(radius({-3.0f, 10.0f, -50.0f}), 25.0f);
    EXPECT_EQ(radius({60.0f, 0.0f, 4.0f}), 40.0f) << "along the local x axis";
    EXPECT_EQ(radius({-3.0f, 0.0f, 4.0f}), 25.0f) << "at the centre";
}

} // namespace
} // namespace plane_geometry_cases
