// The control handlers' shared routines: the random push of the stick along
// an axis and the chance factor from the estimated gauge and meter.
#include "../overlay_b_world.hpp"
#include "../scripted_pool.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace shared_control_cases {
namespace {

using namespace overlay_b_test;

constexpr u32 current_record = 0x80168430; // word: the control record of this step
constexpr u32 slope = 0x801513E0;          // f64
constexpr u32 stick_x = 0x0C;
constexpr u32 stick_y = 0x0D;
constexpr u32 own_gauge_estimate = 0x18;
constexpr u32 own_meter_estimate = 0x1A;

class Shared : public ::testing::Test {
protected:
    Shared() { w.put_u32(current_record, record); }
    OverlayBWorld w;
    ScriptedPool pool{w};
    const u32 record = data_at + 0x100;
};

TEST_F(Shared, TheStickIsPushedAlongTheAxisTheDrawPicks) {
    const struct {
        s16 draw;
        u8 x, y;
    } cases[] = {{0, 0x00, 0x50}, {1, 0x00, 0xB0},   {2, 0x50, 0x00},   {3, 0xB0, 0x00},
                 {4, 0x00, 0x50}, {998, 0x50, 0x00}, {999, 0xB0, 0x00}, {501, 0x00, 0xB0}};
    for (const auto& c : cases) {
        w.put_u8(record + stick_x, 0x11);
        w.put_u8(record + stick_y, 0x22);
        pool.script({c.draw});
        w.call(func_80119804);
        EXPECT_EQ(w.u8_at(record + stick_x), c.x) << c.draw;
        EXPECT_EQ(w.u8_at(record + stick_y), c.y) << c.draw << ": both bytes are written";
        EXPECT_EQ(pool.draws(), 1u);
    }
    EXPECT_EQ(static_cast<s8>(0xB0), -80);
}

TEST_F(Shared, TheFactorIsTheGaugeBasePlusTheMeterSlope) {
    const double step = 0.0171875;
    w.put_f64(slope, step);
    const struct {
        s16 gauge;
        u32 base;
        s16 meter;
        s32 q;
    } cases[] = {
        {128, 0x3F266666, 50, 0},     {129, 0x3F0CCCCD, 50, 0},  {64, 0x3F400000, 50, 0},
        {65, 0x3F266666, 50, 0},      {-300, 0x3F400000, 50, 0}, {32767, 0x3F0CCCCD, 50, 0},
        {100, 0x3F266666, 6, -8},     {100, 0x3F266666, -7, -9}, {100, 0x3F266666, 0, -8},
        {100, 0x3F266666, 100, 8},    {100, 0x3F266666, 99, 7},  {100, 0x3F266666, 1000, 152},
        {100, 0x3F266666, -100, -24},
    };
    const u32 passed = data_at; // the record in a0: only its gauge estimate counts
    for (const auto& c : cases) {
        w.put_u16(passed + own_gauge_estimate, static_cast<u16>(c.gauge));
        w.put_u16(passed + own_meter_estimate, 77);
        w.put_u16(record + own_gauge_estimate, 0);
        w.put_u16(record + own_meter_estimate, static_cast<u16>(c.meter));
        const double base = static_cast<double>(std::bit_cast<float>(c.base));
        const float expected = static_cast<float>(step * static_cast<double>(c.q) + base);
        w.call(func_80115B8C, {passed});
        EXPECT_EQ(w.f0_bits(), std::bit_cast<u32>(expected)) << c.gauge << " " << c.meter;
    }
    // At q = 0 the factor is the widened base rounded back: the constant itself.
    w.put_u16(passed + own_gauge_estimate, 129);
    w.put_u16(record + own_meter_estimate, 50);
    w.call(func_80115B8C, {passed});
    EXPECT_EQ(w.f0_bits(), 0x3F0CCCCDu);
}

} // namespace
} // namespace shared_control_cases
