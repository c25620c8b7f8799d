// The glide curve's set-up and advance, and the edge point of the walls'
// square, against the Parts' formulas worked out through the helper
// library's own measures and the game's sine and cosine.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/moves/glide_curve.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace glide_curve_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace glide = game::glide_curve;

// Scratch areas in guest memory that must not overlap. Helpers use work up to offset 0xAB, which
// ends well below edge_out at 0x300.
constexpr u32 target = data_at;
constexpr u32 record = data_at + 0x20;
constexpr u32 vector = data_at + 0x40;
constexpr u32 work = data_at + 0x60;
constexpr u32 edge_out = data_at + 0x300;
// These values are both written into the overlay's data and used to work out the expected results,
// so the two sides agree only if the game reads each constant from its own address. 0.4375 and
// 0.0625 are exact in binary and add no rounding.
constexpr double c_len = 0.4375;
constexpr double c_frames = 0.0625;
constexpr double c_one = 1.0;
constexpr double c_end = 1.0;
constexpr double c_half = 0.5;

// Comparing bit patterns demands the same rounding as the game, and tells -0 from +0, which a
// float comparison would not.
u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

struct Xz {
    float x, z;
};

class Glide : public ::testing::Test {
protected:
    Glide() {
        auto data = w.rom().overlay();
        data.put_f64(glide::curve_length, c_len);
        data.put_f64(glide::curve_frames, c_frames);
        data.put_f64(glide::curve_one, c_one);
        data.put_f64(glide::curve_end, c_end);
        data.put_f64(glide::curve_half, c_half);
        data.put_f64(glide::edge_low, -230.0);
        data.put_f64(glide::edge_high, 230.0);
        // The factor at index m is 1 + m / 8, which the set-up test recomputes instead of reading
        // back. An angle difference of at most 2048 divided by 113 gives index 18 at most, so
        // twenty entries cover it.
        for (u32 m = 0; m < 20; m++) {
            data.put_f32(glide::turn_length_factors + 4 * m, 1.0f + 0.125f * static_cast<float>(m));
        }
        w.load_overlay();
        a = w.put_actor(0, 10.0f, -40.0f);
        l = w.put_actor(1, 0.0f, 0.0f);
        // The height of 7 differs from that of the partner and the target, so a set-up that
        // overwrote the actor's y would show.
        w.put_point(a + actor::position, 10.0f, 7.0f, -40.0f);
        w.put_point(l + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(target, 50.0f, 0.0f, 30.0f);
        w.put_u32(frame::address + frame::current_actor, a);
        w.put_u32(frame::address + frame::linked_actor, l);
    }
    struct Measure {
        float d;
        s32 angle;
    };
    // The distance comes back as the float result, while the angle is read from offset 12 of the
    // record the routine fills. The angle points from the first point towards the second, so
    // swapping the arguments turns it round.
    Measure measure(u32 from, u32 to) {
        const float d = w.call_f(func_8013A1A8, 0, 0, {from, to, record});
        return {d, static_cast<s32>(w.u32_at(record + 12))};
    }
    // Turns the vector (0, 0, d) by the angle and adds it to base. Every call overwrites the
    // result at work, so the x and z are returned as copies.
    Xz ahead(u32 base, float d, s32 angle) {
        w.put_point(vector, 0.0f, 0.0f, d);
        w.call(func_8013A758, {base, vector, static_cast<u32>(angle), work});
        return {w.f32_at(work), w.f32_at(work + 8)};
    }
    Xz point(u32 p) const { return {w.f32_at(p), w.f32_at(p + 8)}; }
    // Brings a sum of angles back to -2048..2047, where 4096 units are a full turn: 2500 has bit
    // 0x800 set and becomes -1596, while -2500 becomes 1596.
    s32 wrap_sum(s32 s) const { return (s & 0x800) != 0 ? (s | ~0xFFF) : (s & 0x7FF); }
    // Gives the shorter way round for a difference of two wrapped angles: 3000 becomes -1096.
    // Exactly 2048 and -2048 stay as they are.
    s32 wrap_difference(s32 d) const { return d > 2048 ? d - 4096 : (d < -2048 ? d + 4096 : d); }

    OverlayBWorld w;
    u32 a = 0, l = 0;
};

// The expected points are worked out in the same order and with the same mix of float and double
// as the game, since the checks below allow no tolerance.
TEST_F(Glide, TheSetUpBendsTheCurveAroundThePartner) {
    // The Part's steps through the helper library.
    const Measure la = measure(l + actor::position, a + actor::position);
    const Measure lt = measure(l + actor::position, target);
    const auto r = static_cast<float>(c_len * static_cast<double>(la.d + lt.d));
    // Halfway between the two directions by the shorter way. With lt at 1800 and la at -1900 the
    // difference -3700 wraps to 396, and half of it gives 1998; a plain average would point to the
    // opposite side.
    const s32 mid = wrap_sum(lt.angle + wrap_difference(la.angle - lt.angle) / 2);
    const Xz p1 = ahead(l + actor::position, r, mid);
    // The middle point needs a guest address for the measures below, and must lie clear of work
    // itself, which the next ahead call overwrites.
    w.put_point(work + 0x40, p1.x, 0.0f, p1.z);
    const Measure one_a = measure(work + 0x40, a + actor::position);
    // Going on from the actor by the same distance and direction that led from the middle point to
    // it puts p0 on the far side of the actor; p2 is placed beyond the target likewise.
    const Xz p0 = ahead(a + actor::position, one_a.d, one_a.angle);
    const Measure one_t = measure(work + 0x40, target);
    const Xz p2 = ahead(target, one_t.d, one_t.angle);
    // Adding half a turn reverses the direction, so s points from the actor to the middle point.
    // Its difference from the direction on to the target is the bend at that point, 0 for a
    // straight path.
    const s32 s = wrap_sum(one_a.angle + 2048);
    const s32 e = std::abs(wrap_difference(s - one_t.angle));
    // The integer division picks a step of the factor table: a bend of 500 gives index 4 and a
    // factor of 1.5.
    const float f = (one_a.d + one_t.d) * (1.0f + 0.125f * static_cast<float>(e / 113));
    const auto g = static_cast<float>(c_frames * static_cast<double>(f));

    // The upper half of the third argument is filled on purpose: its low half, 0, is what selects
    // the set-up.
    const u32 frames = w.call(func_8013E570, {frame::address, target, 0xABCD0000u});
    // The returned count is truncated after adding one, so a g of 7.9 gives 8 frames.
    EXPECT_EQ(static_cast<s32>(frames), static_cast<s32>(std::trunc(c_one + g)));
    EXPECT_EQ(bits(point(a + actor::spline_points + 0x10).x), bits(p1.x));
    EXPECT_EQ(bits(point(a + actor::spline_points + 0x10).z), bits(p1.z));
    EXPECT_EQ(bits(point(a + actor::spline_points).x), bits(p0.x));
    EXPECT_EQ(bits(point(a + actor::spline_points).z), bits(p0.z));
    EXPECT_EQ(bits(point(a + actor::spline_points + 0x20).x), bits(p2.x));
    EXPECT_EQ(bits(point(a + actor::spline_points + 0x20).z), bits(p2.z));
    // The step divides by the untruncated g, not by the frame count returned above.
    EXPECT_EQ(w.f32_at(a + actor::spline_step), static_cast<float>(c_one / static_cast<double>(g)));
    EXPECT_EQ(w.f32_at(a + actor::spline_t), 0.0f);
    EXPECT_EQ(w.f32_at(a + actor::position_y), 7.0f);
}

TEST_F(Glide, TheOuterPointsMirrorTheMiddleOneThroughTheActorAndTheTarget) {
    // With true scales for the distance's angle and the turn (the world's are
    // each off by a share), up to the angles' whole units.
    w.put_f64(0x80153358, radians_to_units);
    w.put_f64(0x80153390, units_to_radians);
    w.call(func_8013E570, {frame::address, target, 0});
    const Xz p0 = point(a + actor::spline_points);
    const Xz p1 = point(a + actor::spline_points + 0x10);
    const Xz p2 = point(a + actor::spline_points + 0x20);
    // The actor is the midpoint of p0 and p1, and the target that of p1 and p2. The curve weighs
    // those pairs by one half each at its ends, so this is what makes it start on the actor and
    // finish on the target.
    EXPECT_NEAR(p0.x, 2.0f * 10.0f - p1.x, 0.2f);
    EXPECT_NEAR(p0.z, 2.0f * -40.0f - p1.z, 0.2f);
    EXPECT_NEAR(p2.x, 2.0f * 50.0f - p1.x, 0.2f);
    EXPECT_NEAR(p2.z, 2.0f * 30.0f - p1.z, 0.2f);
}

TEST_F(Glide, TheAdvancePlacesTheActorOnTheCurveUntilItsEnd) {
    w.call(func_8013E570, {frame::address, target, 0});
    const Xz p0 = point(a + actor::spline_points);
    const Xz p1 = point(a + actor::spline_points + 0x10);
    const Xz p2 = point(a + actor::spline_points + 0x20);
    const float step = w.f32_at(a + actor::spline_step);
    // The first advance, t = 0: w0 = w1 = 0.5, w2 = 0.
    EXPECT_EQ(w.call(func_8013E570, {frame::address, target, 1}), 0u);
    // The terms are summed in the game's order, p1, p0, then p2, because another order could round
    // differently.
    EXPECT_EQ(bits(w.f32_at(a + actor::position_x)), bits((p1.x * 0.5f + p0.x * 0.5f) + p2.x * 0.0f));
    EXPECT_EQ(bits(w.f32_at(a + actor::position_z)), bits((p1.z * 0.5f + p0.z * 0.5f) + p2.z * 0.0f));
    // The parameter moves on after the actor is placed, so the first advance shows t = 0 and
    // stores the step for the next.
    EXPECT_EQ(w.f32_at(a + actor::spline_t), step);
    // Later frames: the weights of t.
    float t = step;
    int steps = 1;
    // An advance returns 0 while the curve goes on. The call that returns nonzero ends the loop,
    // so its position is not checked here but in the next test.
    while (w.call(func_8013E570, {frame::address, target, 1}) == 0) {
        const double rest = c_end - static_cast<double>(t);
        // The three weights add up to 1 for any t: at t = 0.5 they are 0.125, 0.75 and 0.125. The
        // square of t is taken in float and the rest in double, which the exact comparison depends
        // on.
        const auto w0 = static_cast<float>(c_half * (rest * rest));
        const auto w1 = static_cast<float>(rest * static_cast<double>(t) + c_half);
        const auto w2 = static_cast<float>(static_cast<double>(t * t) * c_half);
        ASSERT_EQ(bits(w.f32_at(a + actor::position_x)), bits((p1.x * w1 + p0.x * w0) + p2.x * w2)) << steps;
        // Repeated float addition, as opposed to steps times step, gathers the same rounding as
        // the stored parameter.
        t = t + step;
        ASSERT_EQ(w.f32_at(a + actor::spline_t), t);
        // Bounds the loop should the parameter stop growing.
        ASSERT_LT(++steps, 1000);
    }
    EXPECT_GE(static_cast<double>(w.f32_at(a + actor::spline_t)), c_end);
}

TEST_F(Glide, AnAdvanceAtOrPastTheEndStandsOnTheLastPoint) {
    w.call(func_8013E570, {frame::address, target, 0});
    const Xz p0 = point(a + actor::spline_points);
    const Xz p1 = point(a + actor::spline_points + 0x10);
    const Xz p2 = point(a + actor::spline_points + 0x20);
    // The value 1.0 itself already counts as the end. An overshoot as large as 40 is set back to 1
    // before the weights are taken, or the actor would land far off the curve.
    for (const float past : {1.0f, 1.25f, 40.0f}) {
        w.put_f32(a + actor::spline_t, past);
        EXPECT_EQ(w.call(func_8013E570, {frame::address, target, 1}), 1u) << past;
        EXPECT_EQ(w.f32_at(a + actor::spline_t), 1.0f) << past;
        EXPECT_EQ(bits(w.f32_at(a + actor::position_x)), bits((p1.x * 0.5f + p0.x * 0.0f) + p2.x * 0.5f)) << past;
        EXPECT_EQ(bits(w.f32_at(a + actor::position_z)), bits((p1.z * 0.5f + p0.z * 0.0f) + p2.z * 0.5f)) << past;
    }
}

class Edge : public Glide {
protected:
    u32 quarter_of(float x, float z) {
        w.put_point(work + 0x80, x, 0.0f, z);
        return w.call(func_800F60EC, {work + 0x80});
    }
    // The general case's first point, worked out as the Part writes it.
    float general_x(float px, float pz, s32 angle, float ez) {
        // The angle routine leaves its float result in f0, so it is read from the register after
        // the call.
        const float theta = [&] {
            w.call(func_80139ED4, {static_cast<u32>(angle)});
            return w.f0();
        }();
        const float c = w.call_f(func_80030060, theta);
        const float s = w.call_f(func_800312B0, theta);
        // The z distance to the wall divided by the cosine is the length of the ray, and the sine
        // turns that into an x offset. From z = -7 to a wall at 230 the distance is 237. The
        // absolute value keeps the length positive when the cosine is negative.
        return px + std::fabs(std::fabs(ez - pz) / c) * s;
    }
    float general_z(float px, float pz, s32 angle, float ex) {
        w.call(func_80139ED4, {static_cast<u32>(angle)});
        const float theta = w.f0();
        const float c = w.call_f(func_80030060, theta);
        const float s = w.call_f(func_800312B0, theta);
        // The same with the axes exchanged: the sine divides and the cosine gives the offset.
        return pz + std::fabs(std::fabs(ex - px) / s) * c;
    }
    Xz edge(float px, float pz, s32 angle, u32 out = edge_out) {
        w.put_point(work + 0xA0, px, 0.0f, pz);
        // Clears the output so that a point left by an earlier call cannot pass for this one's.
        w.put_point(edge_out, 0.0f, 0.0f, 0.0f);
        // Marks the registers that the MIPS calling convention has a routine preserve; the checks
        // after the call expect them and the stack pointer unchanged.
        w.set_reg(guest::s0, 0x5000);
        w.set_reg(guest::s1, 0x5001);
        w.set_reg(guest::s2, 0x5002);
        result = w.call(func_8013E898, {work + 0xA0, static_cast<u32>(angle), out});
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
        EXPECT_EQ(w.reg(guest::s0), 0x5000u);
        EXPECT_EQ(w.reg(guest::s1), 0x5001u);
        EXPECT_EQ(w.reg(guest::s2), 0x5002u);
        return point(edge_out);
    }
    u32 result = 0;
};

// On an axis one coordinate is carried over unchanged and the other is exactly the wall's. The
// general formula would divide by a sine or cosine at or near zero there.
TEST_F(Edge, TheFourAxisAnglesTakeTheFixedCases) {
    const struct {
        s32 angle;
        float x, z;
    } cases[] = {{0, 12.0f, 230.0f},
                 {2048, 12.0f, -230.0f},
                 {-2048, 12.0f, -230.0f},
                 {1024, 230.0f, -7.0f},
                 {-1024, -230.0f, -7.0f}};
    for (const auto& c : cases) {
        const Xz e = edge(12.0f, -7.0f, c.angle);
        EXPECT_EQ(e.x, c.x) << c.angle;
        EXPECT_EQ(e.z, c.z) << c.angle;
        EXPECT_EQ(result, quarter_of(c.x, c.z)) << c.angle;
    }
}

TEST_F(Edge, OtherAnglesMeetTheFarWallOrTheSide) {
    // Angles within 1024 units of 0 head for the wall at z = 230, the others for the one at -230;
    // 1023 and 1025 sit on either side of that switch.
    const struct {
        s32 angle;
        float ez;
    } cases[] = {{1023, 230.0f}, {-1023, 230.0f}, {1, 230.0f}, {-1025, -230.0f}, {1025, -230.0f}, {2047, -230.0f}};
    for (const auto& c : cases) {
        const float x = general_x(12.0f, -7.0f, c.angle, c.ez);
        const Xz e = edge(12.0f, -7.0f, c.angle);
        // When the ray would leave the square before it reaches the far wall, the point lies on a
        // side wall instead, and the sign of the angle tells which.
        if (x >= -230.0f && x <= 230.0f) {
            EXPECT_EQ(bits(e.x), bits(x)) << c.angle;
            EXPECT_EQ(e.z, c.ez) << c.angle;
        } else {
            const float ex = c.angle >= 0 ? 230.0f : -230.0f;
            EXPECT_EQ(e.x, ex) << c.angle;
            EXPECT_EQ(bits(e.z), bits(general_z(12.0f, -7.0f, c.angle, ex))) << c.angle;
        }
        EXPECT_EQ(result, quarter_of(e.x, e.z)) << c.angle;
    }
}

TEST_F(Edge, TheLimitsAreInclusive) {
    const s32 angle = 300;
    const float x = general_x(12.0f, -7.0f, angle, 230.0f);
    // The limit is a double and x a float; widening x is exact, so the two can be equal.
    w.put_f64(glide::edge_high, static_cast<double>(x));
    EXPECT_EQ(bits(edge(12.0f, -7.0f, angle).x), bits(x)) << "at the high limit";
    w.put_f64(glide::edge_high, std::nextafter(static_cast<double>(x), 0.0));
    // The side wall stays at 230 although the high limit was lowered: the limit only decides the
    // case and does not supply the coordinate.
    EXPECT_EQ(edge(12.0f, -7.0f, angle).x, 230.0f) << "past it: the side";
    // The high limit has to be restored first, or it would still reject x while the low one is
    // tested.
    w.put_f64(glide::edge_high, 230.0);
    w.put_f64(glide::edge_low, static_cast<double>(x));
    EXPECT_EQ(bits(edge(12.0f, -7.0f, angle).x), bits(x)) << "at the low limit";
    w.put_f64(glide::edge_low, std::nextafter(static_cast<double>(x), 1000.0));
    EXPECT_EQ(edge(12.0f, -7.0f, angle).x, 230.0f);
}

TEST_F(Edge, WithoutAnOutputPointTheQuarterStillComes) {
    // 0 and 1024 take the fixed cases and the other two the general one, so both paths meet a null
    // output.
    for (const s32 angle : {0, 1024, 700, -1500}) {
        edge(12.0f, -7.0f, angle);
        const u32 with = result;
        // Read before the marker values overwrite it, since the last check needs the real point.
        const Xz e = point(edge_out);
        w.put_point(edge_out, 1.0f, 2.0f, 3.0f);
        w.put_point(work + 0xA0, 12.0f, 0.0f, -7.0f);
        EXPECT_EQ(w.call(func_8013E898, {work + 0xA0, static_cast<u32>(angle), 0}), with) << angle;
        EXPECT_EQ(point(edge_out).x, 1.0f) << angle;
        EXPECT_EQ(with, quarter_of(e.x, e.z)) << angle;
    }
}

} // namespace
} // namespace glide_curve_cases
