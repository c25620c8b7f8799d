// Angle sums, differences, magnitudes, sectors and unit conversions.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/helpers/angles.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace angles_cases {
namespace {

using namespace overlay_b_test;
using std::int64_t;

constexpr s32 min32 = std::numeric_limits<s32>::min();
constexpr s32 max32 = std::numeric_limits<s32>::max();

// Signed arguments travel as the bits of a guest register, and the result word is read back as
// signed.
class Angles : public ::testing::Test {
protected:
    s32 call2(zarn::GuestFunction* f, s32 x, s32 y) {
        return static_cast<s32>(w.call(f, {static_cast<u32>(x), static_cast<u32>(y)}));
    }
    s32 call1(zarn::GuestFunction* f, s32 x) { return static_cast<s32>(w.call(f, {static_cast<u32>(x)})); }
    // The low 32 bits of a sum or difference, as the guest's registers hold it.
    static s32 wrap32(int64_t v) { return static_cast<s32>(static_cast<std::uint32_t>(v)); }

    OverlayBWorld w;
};

TEST_F(Angles, SumsWrapIntoHalfATurnEitherWay) {
    const struct {
        s32 a, b;
    } cases[] = {{2047, 1},  {-2048, -1}, {4095, 0},      {0, 0},         {1000, 1000},   {-3000, 100},
                 {max32, 1}, {min32, -1}, {max32, max32}, {min32, min32}, {12345, -54321}};
    // The guest's sum is held in 32 bits. Wrapping it does not disturb the expected angle, because
    // 4096 divides 2^32.
    for (const auto& c : cases) {
        // ((s + 2048) mod 4096) - 2048 of the 32-bit sum, with a mathematical modulo.
        const int64_t s = wrap32(int64_t{c.a} + c.b);
        // The C++ remainder keeps the sign of a negative value, hence the added 4096 and second
        // remainder. For -3000 + 100, s + 2048 is -852, which becomes 3244, and the result is
        // 1196.
        const int64_t expected = ((s + 2048) % 4096 + 4096) % 4096 - 2048;
        EXPECT_EQ(call2(func_80139EB0, c.a, c.b), expected) << c.a << " + " << c.b;
    }
    // Plain numbers for the two edges, independent of the formula above: 2048 is never a result,
    // -2048 is.
    EXPECT_EQ(call2(func_80139EB0, 2047, 1), -2048);
    EXPECT_EQ(call2(func_80139EB0, -2048, -1), 2047);
    EXPECT_EQ(call2(func_80139EB0, 4095, 0), -1);
}

TEST_F(Angles, DifferencesTakeOneWrapCorrection) {
    // Unlike the sums, a difference of 2048 stays 2048, and -2048 stays too; -2049 is the first to
    // gain 4096, giving 2047. A single correction can leave a value outside half a turn: 7000 -
    // 4096 is 2904.
    const struct {
        s32 a, b, expected;
    } cases[] = {
        {2047, -2048, -1},         {-2048, 0, -2048},        {0, -2048, 2048},
        {100, 4000, 196},          {3000, 100, -1196},       {2048, 0, 2048},
        {-2049, 0, 2047},          {7000, 0, 2904},          // beyond one turn: one correction only
        {-7000, 0, -2904},         {min32, 1, max32 - 4096}, // the 32-bit difference wraps before the correction
        {max32, -1, min32 + 4096}, {min32, max32, 1},        {0, min32, min32 + 4096},
        {max32, min32, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call2(func_80139F9C, c.a, c.b), c.expected) << c.a << " - " << c.b;
    }
}

TEST_F(Angles, MagnitudesOfWordsAndSingles) {
    EXPECT_EQ(call1(func_80139E50, -5), 5);
    EXPECT_EQ(call1(func_80139E50, 5), 5);
    EXPECT_EQ(call1(func_80139E50, 0), 0);
    EXPECT_EQ(call1(func_80139E50, max32), max32);
    EXPECT_EQ(call1(func_80139E50, -max32), max32);
    // Negating this word overflows back to itself, so the magnitude is still negative.
    EXPECT_EQ(call1(func_80139E50, min32), min32) << "the most negative word stays";

    // Inputs and results are bit patterns because a comparison of floats would treat -0 as equal
    // to 0 and a NaN as unequal to itself.
    const struct {
        u32 in, out;
    } singles[] = {
        {0xC0600000u, 0x40600000u},                             // -3.5
        {0x40600000u, 0x40600000u}, {0x80000000u, 0x80000000u}, // -0 does not compare below 0
        {0x00000000u, 0x00000000u}, {0xFFC00001u, 0xFFC00001u}, // a NaN with its sign passes untouched
        {0x7FC00000u, 0x7FC00000u}, {0xFF800000u, 0x7F800000u}, // -inf
        {0x80000001u, 0x00000001u},                             // the least negative subnormal
    };
    for (const auto& c : singles) {
        w.call_f(func_80139E64, std::bit_cast<float>(c.in));
        EXPECT_EQ(w.f0_bits(), c.out) << std::hex << c.in;
    }
}

TEST_F(Angles, TwelveBitsReadAsASignedAngle) {
    // Bits above the low twelve are dropped and bit 11 is the sign: 0x12345 leaves 0x345, while
    // 0x800 becomes -2048.
    const struct {
        u32 in;
        s32 out;
    } cases[] = {{0xFFF, -1}, {0x800, -2048}, {0x7FF, 2047}, {0x12345, 0x345}, {0x80000000u, 0}, {0xFFFFF800u, -2048}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<s32>(w.call(func_80139E90, {c.in})), c.out) << std::hex << c.in;
    }
}

TEST_F(Angles, SectorsOfEighthsAndQuarters) {
    // Sectors are centred on their direction, so sector 0 runs from -256 to 255. The angle plus
    // 4352 is divided by 512 and masked with 7: -257 gives 4095 / 512 = 7. At -4353 the sum is -1,
    // which rounds to 0 and not down to -1.
    const struct {
        s32 angle, eighth;
    } eighths[] = {
        {-256, 0}, {255, 0},   {256, 1},   {767, 1},   {768, 2},  {-257, 7}, {3839, 7},
        {2048, 4}, {-2048, 4}, {-4352, 0}, {-4353, 0}, {-4865, 7}}; // below -4352 the rounding toward zero shifts by one
    for (const auto& c : eighths) {
        EXPECT_EQ(call1(func_80139F50, c.angle), c.eighth) << c.angle;
    }
    // The same scheme with 4608, 1024 and a mask of 3: -513 gives 4095 / 1024 = 3.
    const struct {
        s32 angle, quarter;
    } quarters[] = {{-512, 0}, {511, 0}, {512, 1}, {1535, 1}, {2048, 2}, {-2048, 2}, {-513, 3}, {4095, 0}, {-4609, 0}};
    for (const auto& c : quarters) {
        EXPECT_EQ(call1(func_80139F38, c.angle), c.quarter) << c.angle;
    }
    // The word extremes: the offset sum wraps, then the quotient rounds toward zero.
    for (const s32 a : {min32, max32, min32 + 100}) {
        EXPECT_EQ(call1(func_80139F50, a), static_cast<s32>(wrap32(int64_t{a} + 4352) / 512 & 7)) << a;
        EXPECT_EQ(call1(func_80139F38, a), static_cast<s32>(wrap32(int64_t{a} + 4608) / 1024 & 3)) << a;
    }
    // In these samples the result is the eighth turned by half a turn: 300 lies in eighth 1 and
    // gives 5, and -257 in eighth 7 gives 3.
    EXPECT_EQ(call1(func_80139F14, 0), 4);
    EXPECT_EQ(call1(func_80139F14, -2048), 0);
    EXPECT_EQ(call1(func_80139F14, 300), 5);
    EXPECT_EQ(call1(func_80139F14, -257), 3);
}

TEST_F(Angles, ConversionsScaleByTheirOwnDouble) {
    const double to_float = helper_double(game::angles::angle_to_float_scale);
    for (const s32 a : {0, 1, -1, 1024, -2048, 2047, 100000, min32}) {
        w.call(func_80139ED4, {static_cast<u32>(a)});
        // The product is formed in double and rounded to single once; multiplying in single could
        // differ in the last bit.
        EXPECT_EQ(w.f0_bits(), std::bit_cast<u32>(static_cast<float>(to_float * static_cast<double>(a)))) << a;
    }
    const double to_angle = helper_double(game::angles::float_to_angle_scale);
    for (const float x : {0.0f, 1.0f, -1.5f, 3.14159f, -0.001f, 1e-30f, 3.0e6f}) {
        // A known value is planted in v0 so that a leftover 0 cannot pass as the converted 0.0.
        w.set_reg(guest::v0, 0xABCD);
        w.call_f(func_80139EF4, x);
        EXPECT_EQ(static_cast<s32>(w.reg(guest::v0)), static_cast<s32>(std::trunc(to_angle * x))) << x;
    }
    // Beyond the word and for NaN the console's truncation gives its default word.
    for (const float x :
         {1e10f, -1e10f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // These inputs are kept apart from the loop above because casting such values to s32 is
        // undefined in C++. Negative overflow gives the same positive word.
        w.call_f(func_80139EF4, x);
        EXPECT_EQ(w.reg(guest::v0), 0x7FFFFFFFu) << x;
    }
}

} // namespace
} // namespace angles_cases
