// The frame count by mode from an actor's gauge, meter, walk count and last
// gauge change, and a second actor's meter.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace timer_value_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

constexpr u32 mode_options = 0x8008DC00;
constexpr u32 last_change = 0x8016F080; // s16 per actor
// This and the next value are signed bytes. Zero here switches off the check on the count
// remaining.
constexpr u32 count_setting = 0x8009E98C;
constexpr u32 count_remaining = 0x8016ECC0;
// Pairs of halfwords, a threshold and then a value, searched from the start in mode 1.
constexpr u32 steps = 0x8014DFE4;
constexpr u32 engaged_scale = 0x80151880;
constexpr u32 plane_scale = 0x80151888;

// A negative mode must reach the register sign-extended: -1 becomes 0xFFFFFFFF.
u32 sx(s32 v) {
    return static_cast<u32>(v);
}

// Actor A (index 1): gauge 100, meter 60, half +0x1E 5, walk count 0, last
// change 20; actor B: meter 40.
class Timers : public ::testing::Test {
protected:
    Timers() {
        a = w.put_actor(1, 0.0f, 0.0f);
        b = w.put_actor(2, 0.0f, 0.0f);
        set(a, actor::gauge, 100);
        set(a, actor::meter, 60);
        set(a, actor::half_1E, 5);
        set(b, actor::meter, 40);
        // Entries are two bytes each, so offset 2 belongs to actor 1.
        w.put_u16(last_change + 2, 20);
        // Three pairs: up to 10 gives 5, up to 25 gives 30, and the rest gives 70. The last
        // threshold is the largest s16, so the search ends for any change.
        w.put_halves(steps, {10, 5, 25, 30, 0x7FFF, 70});
        // 0.75 and 0.375 are exact in binary, so the products with 160 carry no rounding of their
        // own.
        w.put_f64(engaged_scale, 0.75);
        w.put_f64(plane_scale, 0.375);
    }
    void set(u32 x, u32 field, s16 v) { w.put_u16(x + field, static_cast<u16>(v)); }
    s32 value(s16 mode) { return static_cast<s32>(w.call(func_8012062C, {a, b, sx(mode)})); }
    // Fills the first pairs with a count byte and a sum byte and zeroes the rest of the 30, so a
    // shorter case does not inherit pairs from a longer one.
    void stats(u8 count, u8 sum, u32 pairs = 1) {
        for (u32 k = 0; k < 30; k++) {
            w.put_u8(a + actor::stat_pairs + 2 * k, k < pairs ? count : 0);
            w.put_u8(a + actor::stat_pairs + 2 * k + 1, k < pairs ? sum : 0);
        }
    }

    OverlayBWorld w;
    u32 a = 0, b = 0;
};

TEST_F(Timers, EveryModeOnTheBaseActors) {
    // 0: 3*20 + 180 - (100 + 60)/2 - 0            = 160
    // 1: 30 + 40/5 + 95 + 2*5 - (60/3 + 100/2)     = 73
    // 2: 100 - (60/2 + 100/4)                      = 45
    // 3, 6: ((300 + 40/2) - (60/4 + 100))/2        = 102
    // 4: 180 - (100/4 + 60/2)                      = 125
    // 5: ((200 + 20) - 115)/2                      = 52
    // 7, 8: 4 * (100 - (100/4 + 60/2))             = 180
    const s32 expected[] = {160, 73, 45, 102, 125, 52, 102, 180, 180};
    // No flag, option or count is set here, so these are the plain formulas that the later tests
    // vary one input at a time.
    for (s16 mode = 0; mode <= 8; mode++) {
        EXPECT_EQ(value(mode), expected[mode]) << "mode " << mode;
    }
}

TEST_F(Timers, TheHeldBitCutsEveryModeButThreeAndOne) {
    // Mode 1 keeps its 73 and mode 3 gives 60 in place of 102. Mode 6, equal to mode 3 on the base
    // actors, drops to 0, so the two are not interchangeable.
    const s32 held[] = {0, 73, 0, 60, 0, 0, 0, 0, 0};
    for (const u8 flags : {u8{0x04}, u8{0xFF}}) {
        w.put_u8(a + actor::meter_flags, flags);
        for (s16 mode = 0; mode <= 8; mode++) {
            EXPECT_EQ(value(mode), held[mode]) << "mode " << mode << " flags " << int{flags};
        }
    }
    w.put_u8(a + actor::meter_flags, 0xFB);
    EXPECT_EQ(value(0), 160) << "only bit 0x04";
}

TEST_F(Timers, ModeZeroTakesTheWalkCountAndEachScaleUnderItsOwnBits) {
    // Each walk takes off 80, and flag 0x0004 on actor B lowers the count by 2 first, which can
    // add time. The engaged scale needs option 0x200 and state flag 0x0020; the plane scale needs
    // only 0x0010. With both, 160 becomes 120 and then 45. The last row is 160 - 80 * 3, below 0,
    // and gives 0.
    const struct {
        s16 walk;
        u16 b_flags;
        u32 options;
        u16 state_flags;
        s32 expected;
    } cases[] = {
        {0, 0, 0, 0, 160},
        {0, 0x0004, 0, 0, 160 + 160}, // 80 * (0 - 2) taken off
        {1, 0, 0, 0, 80},
        {1, 0x0004, 0, 0, 240}, // 80 * (1 - 2)
        {0, 0, 0x200, 0x0020, static_cast<s32>(0.75 * 160)},
        {0, 0, 0x200, 0x0000, 160},
        {0, 0, 0x000, 0x0020, 160},
        {0, 0, 0x000, 0x0010, static_cast<s32>(0.375 * 160)},
        {0, 0, 0x200, 0x0030, static_cast<s32>(0.375 * static_cast<s32>(0.75 * 160))},
        {0, 0, 0xFFFFFDFF, 0xFFEF, 160},
        {3, 0, 0, 0, 0}, // 160 - 240 below 0
        {5, 0x0004, 0, 0x0010, 0},
    };
    for (const auto& c : cases) {
        set(a, actor::landing_count, c.walk);
        w.put_u16(b + actor::action_entry_flags, c.b_flags);
        w.put_u32(mode_options, c.options);
        w.put_u16(a + actor::state_flags, c.state_flags);
        EXPECT_EQ(value(0), c.expected) << c.walk << " " << c.b_flags << " " << c.options << " " << c.state_flags;
    }
}

TEST_F(Timers, ModeZeroTruncatesEachScaledValue) {
    w.put_f64(engaged_scale, 0.7);
    w.put_f64(plane_scale, 1.0 / 3.0);
    w.put_u32(mode_options, 0x200);
    w.put_u16(a + actor::state_flags, 0x0030);
    // The expectation repeats the routine's order: scale, cut to a whole number, then scale that
    // number. The second product is about 37.33 and gives 37.
    const s32 first = static_cast<s32>(std::trunc(0.7 * 160.0));
    EXPECT_EQ(value(0), static_cast<s32>(std::trunc((1.0 / 3.0) * first)));
}

TEST_F(Timers, ModeOneWalksTheStepTableToTheFirstThresholdNotBelowTheChange) {
    // A change equal to a threshold still belongs to it: 10 gives 5 and 11 gives 30, 25 gives 30
    // and 26 gives 70. Negative changes stop at the first pair.
    const struct {
        s16 change;
        s32 step_value;
    } cases[] = {{20, 30}, {10, 5}, {9, 5}, {-500, 5}, {11, 30}, {25, 30}, {26, 70}, {32767, 70}};
    for (const auto& c : cases) {
        w.put_u16(last_change + 2, static_cast<u16>(c.change));
        // 43 is the rest of mode 1 on the base actors: 40/5 + 95 + 2*5 - (60/3 + 100/2).
        EXPECT_EQ(value(1), c.step_value + 43) << c.change;
    }
}

TEST_F(Timers, ModeOneAddsTheAverageAbove15) {
    // The average is all sums over all counts, and only its excess over 15 is added, so exactly 15
    // changes nothing. A total count of 0 must skip the division. The last row reaches 313
    // uncapped because the meter is only 60.
    const struct {
        u8 count, sum;
        u32 pairs;
        s32 expected;
    } cases[] = {
        {0, 200, 30, 73},                             // no count: no average
        {2, 30, 1, 73},                               // average 15
        {2, 32, 1, 73 + 1},                           // average 16
        {2, 40, 1, 73 + 5},     {3, 100, 2, 73 + 18}, // 200 / 6 = 33
        {1, 255, 30, 73 + 240},                       // 7650 / 30 = 255, summed in 16 bits
    };
    for (const auto& c : cases) {
        stats(c.count, c.sum, c.pairs);
        EXPECT_EQ(value(1), c.expected) << int{c.count} << " " << int{c.sum} << " " << c.pairs;
    }
}

TEST_F(Timers, ModeOneCapsAt87OnlyWithAHighMeter) {
    // The cap takes hold from 90 up and not from 88: with meter 90, results of 93 and 90 become 87
    // while 89 stays. Meter 89 leaves 94 alone. The last row comes to -150 and gives 0.
    const struct {
        s16 meter, half_1e, b_meter;
        s32 expected;
    } cases[] = {
        {90, 20, 40, 87},   // 133 + 40 - 80 = 93
        {89, 20, 40, 94},   // 133 + 40 - 79
        {90, 18, 45, 87},   // 134 + 36 - 80 = 90
        {90, 18, 40, 89},   // 133 + 36 - 80
        {100, -100, 40, 0}, // negative
    };
    for (const auto& c : cases) {
        set(a, actor::meter, c.meter);
        set(a, actor::half_1E, c.half_1e);
        set(b, actor::meter, c.b_meter);
        EXPECT_EQ(value(1), c.expected) << c.meter << " " << c.half_1e << " " << c.b_meter;
    }
}

TEST_F(Timers, ModeFourNeedsSixLeftWhenTheCountIsSet) {
    // With any nonzero setting, 5 remaining gives 0 and 6 gives the full 125. The remaining count
    // is signed, so -128 is too few; with setting 0 even -3 is ignored.
    const struct {
        s8 setting, remaining;
        s32 expected;
    } cases[] = {{0, 0, 125}, {0, -3, 125}, {1, 5, 0}, {1, 6, 125}, {2, 100, 125}, {-1, -128, 0}};
    for (const auto& c : cases) {
        w.put_u8(count_setting, static_cast<u8>(c.setting));
        w.put_u8(count_remaining, static_cast<u8>(c.remaining));
        EXPECT_EQ(value(4), c.expected) << int{c.setting} << " " << int{c.remaining};
    }
    set(a, actor::gauge, 800);
    w.put_u8(count_setting, 0);
    EXPECT_EQ(value(4), 0) << "180 - 230 below 0";
}

TEST_F(Timers, NegativesGiveZeroAndProductsWrapAt16Bits) {
    set(a, actor::gauge, 400); // 100 - (30 + 100) < 0
    EXPECT_EQ(value(2), 0);
    EXPECT_EQ(value(7), 0);
    EXPECT_EQ(value(8), 0);
    set(a, actor::gauge, 1000);
    EXPECT_EQ(value(5), 0) << "((200 + 20) - 1015) / 2";
    EXPECT_EQ(value(3), 0);
    // u = 100 - (-32520/4 + 60/2) = 8200.
    set(a, actor::gauge, -32520);
    EXPECT_EQ(value(8), 0) << "4u = 32800 wraps below 0";
    EXPECT_EQ(value(7), 0);
    // Bit 0x4 makes mode 7 multiply by 8 instead of 4. The wrap happens before the check for a
    // negative value, so 65600 passes as 64 while 32800, read as -32736, gives 0.
    w.put_u32(a + actor::status_bits_b, 0x4);
    EXPECT_EQ(value(7), 64) << "8u = 65600 wraps to 64";
    // u = 100 - (-32000/4 + 30) = 8070: 4u = 32280 stays, 8u = 64560 wraps below 0.
    set(a, actor::gauge, -32000);
    // Bit 0x4 is still set from above, so this is the factor of 8: 64560 reads as -976 in 16 bits.
    EXPECT_EQ(value(7), 0);
    // Every bit except 0x4, which brings back the factor of 4.
    w.put_u32(a + actor::status_bits_b, 0xFFFFFFFB);
    EXPECT_EQ(value(7), 32280);
    EXPECT_EQ(value(8), 32280);
}

TEST_F(Timers, TheSecondActorsMeterEntersModesThreeFiveAndSix) {
    set(b, actor::meter, 100); // 300 + 50 - 115 = 235 / 2; 200 + 50 - 115 = 135 / 2
    EXPECT_EQ(value(3), 117);
    EXPECT_EQ(value(6), 117);
    EXPECT_EQ(value(5), 67);
    set(b, actor::meter, -7); // -7 / 2 = -3 toward zero
    // Division rounds toward zero, so 300 - 3 is 297 and the result 91; rounding down would give
    // 296 and 90.
    EXPECT_EQ(value(3), (297 - 115) / 2);
}

TEST_F(Timers, ModesOutsideTheTableGiveZero) {
    for (const s32 mode : {9, -1, 100, 0x7FFF}) {
        // Puts a nonzero value in the result register first, so a 0 afterwards must have been
        // written by the routine and not merely left there.
        w.set_reg(guest::v0, 0x5555);
        EXPECT_EQ(value(static_cast<s16>(mode)), 0) << mode;
    }
}

} // namespace
} // namespace timer_value_cases
