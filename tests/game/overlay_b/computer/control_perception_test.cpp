// What the computer player perceives: the blur of one value, the blurred
// copies in their draw order, the state value by the target's state, the
// posture-pair bits, and the quadrant of a point.
#include "../control_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace control_perception_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;

// The blur as its description gives it, over this world's constants.
float reference_blur(float v, float share, s16 skill, s16 draw) {
    // The width shrinks as skill grows. By the worked cases the constants are 1, 0.001 and 0.5, so
    // skill 500 gives half of v. The factor is computed in double and narrowed to float before the
    // multiplication; another order can change the last bit, and the tests compare bits.
    float d = static_cast<float>(blur_b - blur_a * static_cast<double>(skill)) * v;
    const float cap = v * share;
    // The cap works upward only. At skill 1500 and v = 100 the width is -50, which stays as it is
    // and turns the draw round: a low draw now raises the value.
    if (d > cap) {
        d = cap;
    }
    // The draw runs from 0 to 999 and half the width is taken off, so the result is centred on v.
    // With v = 100 and a width of 10, draw 0 gives 95 and draw 500 gives 100.
    const auto x = static_cast<float>(static_cast<double>(v) + blur_a * static_cast<double>(d) * draw -
                                      blur_c * static_cast<double>(d));
    // A negative result becomes 0: v = -10 with draw 999 would otherwise end near -12.5.
    return x < 0.0f ? 0.0f : x;
}

// Actor 0 is the controlled one and actor 1 its target; c is the control record, a and t are the
// actor records. The three addresses are initialised before the constructor body runs, so the body
// can already use c.
class ControlPerception : public ::testing::Test {
protected:
    ControlPerception() {
        w.publish(0);
        w.put_u16(c + rec::skill, 500);
    }
    float blur(float v, float share) { return w.call_f(func_8010B114, v, share); }

    ControlWorld w;
    const u32 c = ControlWorld::record(0);
    const u32 a = OverlayBWorld::actor(0);
    const u32 t = OverlayBWorld::actor(1);
};

TEST_F(ControlPerception, TheBlurMovesAValueByADrawWithinItsWidth) {
    const struct {
        const char* name;
        s16 skill;
        float v, share;
        s16 draw;
        float expected; // worked out by hand
    } cases[] = {
        // Width (1 - 0.5) x 100 = 50, capped at 10: from 100 - 5 up to 100 + 4.99.
        {"capped, lowest draw", 500, 100.0f, 0.1f, 0, 95.0f},
        {"capped, middle draw", 500, 100.0f, 0.1f, 500, 100.0f},
        {"capped, highest draw", 500, 100.0f, 0.1f, 999, 104.99f},
        // Width 0.01 x 100 = 1, under the cap of 10.
        {"skilled", 990, 100.0f, 0.1f, 0, 99.5f},
        // Width -0.5 x 100: negative, so never above the cap.
        {"beyond all skill, lowest draw", 1500, 100.0f, 0.1f, 0, 125.0f},
        {"beyond all skill, highest draw", 1500, 100.0f, 0.1f, 999, 75.05f},
        {"nothing to blur", 500, 0.0f, 0.3f, 777, 0.0f},
        {"never below 0", 500, -10.0f, 0.1f, 999, 0.0f},
        {"small value, low draw", 10, 4.0f, 0.2f, 0, 3.6f},
    };
    // The last case traced: skill 10 gives a width of 0.99 x 4 = 3.96, the cap is 0.8, and draw 0
    // takes off half of that, 4 - 0.4 = 3.6.
    for (const auto& k : cases) {
        w.put_u16(c + rec::skill, static_cast<u16>(k.skill));
        w.pool().script({k.draw});
        const float got = blur(k.v, k.share);
        // One draw is used up even when the value is 0. Skipping it would shift the draws of the
        // blurs that follow in a sequence.
        EXPECT_EQ(w.pool().draws(), 1u) << k.name;
        EXPECT_NEAR(got, k.expected, 1e-4f) << k.name;
        // The hand values are only near, since they are decimal; this comparison asks for the same
        // float bit for bit and so fixes the order of the roundings as well.
        EXPECT_EQ(std::bit_cast<u32>(got), std::bit_cast<u32>(reference_blur(k.v, k.share, k.skill, k.draw))) << k.name;
    }
}

TEST_F(ControlPerception, CopiesAreBlurredInTheirDrawOrder) {
    w.put_u16(a + actor::gauge, 200);
    w.put_u16(t + actor::gauge, 150);
    w.put_u16(a + actor::meter, 80);
    w.put_u16(t + actor::meter, 41);
    w.put_u16(t + actor::recovery_count, 30);
    w.put_u16(c + rec::skill, 300);
    // One draw for each blur, all different, so that two blurs done in the wrong order give wrong
    // values. The seventh is used only in the states that blur the countdown.
    const std::vector<s16> draws = {0, 999, 250, 750, 10, 990, 600};
    const struct {
        s16 state;
        u32 draws;
        s16 state_value; // -1: the seventh blur of the countdown
    } cases[] = {
        {24, 7, -1}, {52, 7, -1}, {53, 7, -1}, {55, 7, -1}, {49, 6, 60}, {1, 6, 0}, {-1, 6, 0}, {54, 6, 0},
    };
    // State 54 lies between 53 and 55 but gets the fixed value 0 and no seventh draw, so the
    // countdown states are not a range.
    for (const auto& k : cases) {
        w.put_u16(t + actor::state_id, static_cast<u16>(k.state));
        w.put_f32(c + rec::target_floor_distance, 123.5f);
        // The height gap is blurred in place, so it has to be set again for each case; otherwise
        // the next one would blur a value already blurred.
        w.put_f32(c + rec::height_gap, 12.25f);
        // Neither a blurred countdown nor one of the fixed values, so a state for which nothing is
        // stored is noticed.
        w.put_u16(c + rec::target_state_estimate, 0x7777);
        w.pool().script(draws);
        w.call(func_8010AD24);
        EXPECT_EQ(w.pool().draws(), k.draws) << k.state;
        // Gauges, meters and the state value are kept as halfwords, cut toward zero after the
        // blur, while the distance and the height gap stay floats.
        const auto half = [&](float v, float share, u32 n) {
            return static_cast<s16>(static_cast<s32>(reference_blur(v, share, 300, draws[n])));
        };
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::own_gauge_estimate)), half(200, 0.1f, 0)) << k.state;
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::target_gauge_estimate)), half(150, 0.3f, 1)) << k.state;
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::own_meter_estimate)), half(80, 0.1f, 2)) << k.state;
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::target_meter_estimate)), half(41, 0.2f, 3)) << k.state;
        EXPECT_EQ(std::bit_cast<u32>(w.f32_at(c + rec::target_distance)),
                  std::bit_cast<u32>(reference_blur(123.5f, 0.2f, 300, draws[4])))
            << k.state;
        EXPECT_EQ(std::bit_cast<u32>(w.f32_at(c + rec::height_gap)),
                  std::bit_cast<u32>(reference_blur(12.25f, 0.1f, 300, draws[5])))
            << k.state;
        // With draw 600 the countdown of 30 has its width capped at 9: 30 + 5.4 - 4.5 = 30.9,
        // stored as 30.
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::target_state_estimate)),
                  k.state_value < 0 ? half(30, 0.3f, 6) : k.state_value)
            << k.state;
        EXPECT_EQ(w.f32_at(c + rec::target_floor_distance), 123.5f) << "the measured distance stays";
    }
    // By hand for the first: width 0.7 x 200 capped at 20, lowest draw: 190.
    EXPECT_EQ(w.u16_at(c + rec::own_gauge_estimate), 190u);
    // Truncated toward zero: 150 + 45 x 0.999 - 22.5 = 172.455.
    EXPECT_EQ(w.u16_at(c + rec::target_gauge_estimate), 172u);
}

TEST_F(ControlPerception, PosturePairBitsByTheTwoActorsPostures) {
    // Several posture bits can be set at once, and the first that matches counts. For the own
    // actor 0x08 goes before 0x10, 0x10 before 0x20 and 0x20 before 0x80: 0x0030 acts as 0x0010.
    // For the other actor 0x0088 acts as 0x0008, but 0x0090 against 0x0008 acts as 0x0080. 0xFF47
    // has none of the four bits and gives no pair.
    const struct {
        u16 own, other, bit;
    } cases[] = {
        {0x0008, 0x0008, 0x0010}, {0x0008, 0x0088, 0x0010}, {0x0008, 0x0080, 0x2000}, {0x0008, 0x0090, 0x2000},
        {0x0008, 0x0010, 0x0020}, {0x0008, 0x0000, 0x0040}, {0x0008, 0x0020, 0x0040}, {0x0018, 0x0010, 0x0020},
        {0x0010, 0x0008, 0x0080}, {0x0010, 0x0080, 0x0200}, {0x0010, 0x0010, 0x0100}, {0x0010, 0x0000, 0x0200},
        {0x0030, 0x0000, 0x0200}, {0x0020, 0x0008, 0x0400}, {0x0020, 0x0010, 0x0800}, {0x0020, 0x0080, 0x1000},
        {0x0020, 0x0000, 0x1000}, {0x00A0, 0x0000, 0x1000}, {0x0080, 0x0008, 0x4000}, {0x0080, 0x0080, 0x8000},
        {0x0080, 0x0010, 0x0000}, {0x0080, 0x0000, 0x0000}, {0x0000, 0x0008, 0x0000}, {0xFF47, 0xFFFF, 0x0000},
    };
    for (const auto& k : cases) {
        // The low four bits must survive and the upper twelve are replaced by the one pair bit, or
        // by none: 0xFFFF with bit 0x0010 becomes 0x001F. Starting from all bits set shows that
        // old pair bits are cleared.
        for (const u16 flags : {u16{0xFFFF}, u16{0x0005}, u16{0xFFF0}}) {
            w.put_u16(a + actor::state_flags, k.own);
            w.put_u16(t + actor::state_flags, k.other);
            w.put_u16(c + rec::control_flags, flags);
            w.pool().script({});
            w.call(func_8010AD24);
            EXPECT_EQ(w.u16_at(c + rec::control_flags), (flags & 0x000F) | k.bit)
                << std::hex << k.own << " x " << k.other << " from " << flags;
        }
    }
}

TEST_F(ControlPerception, QuadrantsOfPoints) {
    // Both axes ask whether the value is greater than 0. Zero, minus zero and a NaN fail that, so
    // they fall on the negative side: x NaN with z = 1 gives 3, the same as x = -1.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, z;
        u32 quadrant;
    } cases[] = {
        {1.0f, 1.0f, 0}, {1.0f, -1.0f, 1}, {1.0f, 0.0f, 1}, {0.0f, 0.0f, 2}, {-1.0f, -1.0f, 2}, {-1.0f, 1.0f, 3},
        {0.0f, 1.0f, 3}, {-0.0f, 5.0f, 3}, {nan, 1.0f, 3},  {1.0f, nan, 1},  {nan, nan, 2},     {1e-30f, 1e-30f, 0},
    };
    for (const auto& k : cases) {
        w.put_f32(t + actor::base_x, k.x);
        w.put_f32(t + actor::base_z, k.z);
        w.put_f32(t + actor::position_x, -k.x); // the reference point counts, not the position
        EXPECT_EQ(w.call(func_8010ACC4, {t}), k.quadrant) << k.x << ", " << k.z;
    }
}

} // namespace
} // namespace control_perception_cases
