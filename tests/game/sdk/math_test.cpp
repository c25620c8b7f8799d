/*
 * Checks the guest's random numbers, square root, sine and cosine, often by comparing float bits
 * rather than values, so that signed zeros and NaN words count. Sine and cosine read their
 * constants from guest memory, so a test places a set before the first call. The triangle set
 * makes the steps exact and lets the reduction be checked by hand; the smooth sets follow the real
 * functions and are compared with the host's functions and with reference_sin and reference_cos.
 */
#include "sdk_fixture.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using zarn::test::GuestMachine;
using namespace sdk_test;

constexpr float two_to_28 = 268435456.0f;
// Floats just below 2^28 are 16 apart, so this is 268435440.
const float below_2_to_28 = std::nextafter(two_to_28, 0.0f);
constexpr float two_to_minus_12 = 1.0f / 4096.0f;

TEST(Random, SequenceFromSeedZero) {
    GuestMachine m;
    m.put_u32(game::sdk::random_seed, 0);
    // The values agree with 4*s*s + 5*s + 1 modulo 2^30: s = 10 gives 400 + 50 + 1 = 451. Each
    // result is also stored as the next seed.
    for (u32 expected : {1u, 10u, 451u, 815860u, 708256005u}) {
        EXPECT_EQ(m.call(func_80031280), expected);
        EXPECT_EQ(m.u32_at(game::sdk::random_seed), expected);
    }
}

TEST(Random, WrappingSeedsGiveZeroThenOne) {
    // Both seeds are one below a multiple of 2^30, so the factor s + 1 in (4*s + 1) * (s + 1)
    // vanishes and the result is 0; seed 0 then gives 1.
    for (u32 seed : {0x3FFFFFFFu, 0xFFFFFFFFu}) {
        GuestMachine m;
        m.put_u32(game::sdk::random_seed, seed);
        EXPECT_EQ(m.call(func_80031280), 0u);
        EXPECT_EQ(m.call(func_80031280), 1u);
    }
}

TEST(Random, ValuesFitIn30Bits) {
    GuestMachine m;
    std::mt19937 rng(30);
    for (int i = 0; i < 10000; i++) {
        m.put_u32(game::sdk::random_seed, static_cast<u32>(rng()));
        ASSERT_LT(m.call(func_80031280), 0x40000000u);
    }
}

TEST(SquareRoot, SpecialArguments) {
    struct Case {
        u32 argument, result;
    };
    const Case cases[] = {
        {0x00000000u, 0x00000000u}, // +0
        {0x80000000u, 0x80000000u}, // -0 keeps its sign
        {0xBF800000u, 0xFFC00000u}, // -1: the default NaN
        {0xFF800000u, 0xFFC00000u}, // -infinity
        {0x80000001u, 0xFFC00000u}, // the smallest negative subnormal
        {0x7F800000u, 0x7F800000u}, // +infinity
        {0x40100000u, 0x3FC00000u}, // 2.25 -> 1.5
    };
    GuestMachine m;
    for (const Case& c : cases) {
        EXPECT_EQ(bits(call_f(m, func_8002FCB0, from_bits(c.argument))), c.result) << std::hex << c.argument;
    }
    // For a NaN argument the payload isn't compared, just that the result is a NaN.
    EXPECT_TRUE(std::isnan(call_f(m, func_8002FCB0, from_bits(0x7FC01234u))));
}

TEST(SquareRoot, IsCorrectlyRounded) {
    GuestMachine m;
    std::mt19937 rng(2);
    for (int i = 0; i < 20000; i++) {
        // The remainder can be the bit pattern of any finite non-negative float, from zero to
        // 0x7F7FFFFF.
        const float x = from_bits(rng() % 0x7F800000u);
        // A double square root rounded once more to single is the correctly rounded result.
        ASSERT_EQ(bits(call_f(m, func_8002FCB0, x)), bits(static_cast<float>(std::sqrt(static_cast<double>(x))))) << x;
    }
}

// With the triangle constants every step is exact: the table holds the Part's
// reduction, count parity and rounding offsets as plain numbers.
struct WaveCase {
    const char* name;
    // May be empty; otherwise it changes a private copy of the triangle constants before they are
    // placed in the guest.
    std::function<void(TrigConstants&)> adjust;
    zarn::GuestFunction* func;
    float x;
    float expected;
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const WaveCase& c, std::ostream* os) {
    *os << c.name;
}

class TriangleWave : public testing::TestWithParam<WaveCase> {};

TEST_P(TriangleWave, GivesTheExactValue) {
    const WaveCase& c = GetParam();
    GuestMachine m;
    TrigConstants t = triangle_trig();
    if (c.adjust) {
        c.adjust(t);
    }
    place_trig(m, t);
    EXPECT_EQ(call_f(m, c.func, c.x), c.expected);
}

// With d the reduced argument, coefficient i set to 1 adds d to the power 2*i + 3: at d = 0.5 the
// first gives 0.5 + 0.125 = 0.625, the last 0.5 + 0.001953125.
const auto coefficient = [](int i) { return [i](TrigConstants& k) { k.coef[i] = 1.0; }; };

// The count n is x / 2 plus or minus the rounding offset, truncated; d = x - 2*n, negated when n
// is odd. For x = 1.5 the sine has 0.75 + 0.5, so n = 1, d = -0.5 and the result is 0.5. With the
// offset at 0.875, x = 2.5 gives 2.125, n = 2 and d = -1.5. The cosine takes its own offset, 0.5,
// off the count: at x = 0, n = 1 leaves 0.5, d = -1 and the result 1; an offset of 0.25 leaves
// 0.75 and gives 1.5.
INSTANTIATE_TEST_SUITE_P(
    SineAndCosine, TriangleWave,
    testing::Values(
        WaveCase{"cos0", nullptr, func_80030060, 0.0f, 1.0f}, WaveCase{"cos_half", nullptr, func_80030060, 0.5f, 0.5f},
        WaveCase{"cos1", nullptr, func_80030060, 1.0f, 0.0f}, WaveCase{"cos2", nullptr, func_80030060, 2.0f, -1.0f},
        WaveCase{"cos3", nullptr, func_80030060, 3.0f, 0.0f}, WaveCase{"cos4", nullptr, func_80030060, 4.0f, 1.0f},
        WaveCase{"cos_minus_2", nullptr, func_80030060, -2.0f, -1.0f},
        WaveCase{"sin1", nullptr, func_800312B0, 1.0f, 1.0f},
        WaveCase{"sin_below_1_5_is_its_argument", nullptr, func_800312B0, 1.4999999f, 1.4999999f},
        WaveCase{"sin_1_5_is_reduced", nullptr, func_800312B0, 1.5f, 0.5f},
        WaveCase{"sin2", nullptr, func_800312B0, 2.0f, 0.0f}, WaveCase{"sin3", nullptr, func_800312B0, 3.0f, -1.0f},
        WaveCase{"sin_minus_3", nullptr, func_800312B0, -3.0f, 1.0f},
        WaveCase{"sin5", nullptr, func_800312B0, 5.0f, 1.0f},
        // The sine rounds a positive product with one offset, a negative one with the other.
        WaveCase{"sin_up_offset", [](TrigConstants& k) { k.sin_round_up = 0.875; }, func_800312B0, 2.5f, -1.5f},
        WaveCase{"sin_up_offset_spares_negative", [](TrigConstants& k) { k.sin_round_up = 0.875; }, func_800312B0,
                 -2.5f, 0.5f},
        WaveCase{"sin_down_offset", [](TrigConstants& k) { k.sin_round_down = 0.875; }, func_800312B0, -2.5f, 1.5f},
        WaveCase{"sin_down_offset_spares_positive", [](TrigConstants& k) { k.sin_round_down = 0.875; }, func_800312B0,
                 2.5f, -0.5f},
        // The cosine's count offset stands apart from its rounding offset.
        WaveCase{"cos_count_offset", [](TrigConstants& k) { k.cos_offset = 0.25; }, func_80030060, 0.0f, 1.5f},
        WaveCase{"cos_low_period_part", [](TrigConstants& k) { k.period_low = 0.5; }, func_80030060, 0.0f, 1.25f},
        // One coefficient at a time: z = 0.25, d = 0.5 (sine) or -0.5 (cosine).
        WaveCase{"sin_c1", coefficient(0), func_800312B0, 0.5f, 0.625f},
        WaveCase{"sin_c2", coefficient(1), func_800312B0, 0.5f, 0.53125f},
        WaveCase{"sin_c3", coefficient(2), func_800312B0, 0.5f, 0.5078125f},
        WaveCase{"sin_c4", coefficient(3), func_800312B0, 0.5f, 0.501953125f},
        WaveCase{"cos_c1", coefficient(0), func_80030060, 0.5f, 0.625f},
        WaveCase{"cos_c4", coefficient(3), func_80030060, 0.5f, 0.501953125f}),
    [](const testing::TestParamInfo<WaveCase>& p) { return std::string(p.param.name); });

TEST(SineAndCosine, FollowTheHostFunctionsWithRealConstants) {
    GuestMachine m;
    place_smooth_trig(m);
    for (float x = -100.0f; x <= 100.0f; x += 0.0137f) {
        ASSERT_NEAR(call_f(m, func_800312B0, x), std::sin(static_cast<double>(x)), 1e-5) << x;
        ASSERT_NEAR(call_f(m, func_80030060, x), std::cos(static_cast<double>(x)), 1e-5) << x;
    }
}

// The general path, bit for bit, against the steps computed apart, on constants
// that differ between the two routines: every magnitude from 2^-12 to just
// below 2^28, both signs.
TEST(SineAndCosine, GiveTheGamesResultsBitForBit) {
    GuestMachine m;
    place_smooth_trig(m);
    const TrigConstants cosine = smooth_trig();
    const TrigConstants sine = smooth_sine_trig();
    std::mt19937 rng(4150);
    // Exponents 115 (2^-12) to 154 (below 2^28), any fraction and sign.
    std::uniform_int_distribution<u32> exponent(115, 154);
    for (int i = 0; i < 200000; i++) {
        // The mask keeps sign and fraction and clears the exponent field, which the drawn exponent
        // then fills.
        const u32 bits_of_x = (rng() & 0x807FFFFFu) | (exponent(rng) << 23);
        const float x = from_bits(bits_of_x);
        ASSERT_EQ(bits(call_f(m, func_80030060, x)), bits(reference_cos(x, cosine))) << std::hexfloat << x;
        ASSERT_EQ(bits(call_f(m, func_800312B0, x)), bits(reference_sin(x, sine))) << std::hexfloat << x;
    }
    // The borders of the sine's three paths and the largest reduced magnitudes.
    for (float x : {two_to_minus_12, 1.4999999f, 1.5f, below_2_to_28, 3.0f, 100.0f}) {
        for (float v : {x, -x}) {
            EXPECT_EQ(bits(call_f(m, func_800312B0, v)), bits(reference_sin(v, sine))) << v;
            EXPECT_EQ(bits(call_f(m, func_80030060, v)), bits(reference_cos(v, cosine))) << v;
        }
    }
}

TEST(SineAndCosine, NanArgumentsGiveTheStoredWordWhateverThePayload) {
    GuestMachine m;
    place_smooth_trig(m);
    for (u32 nan : {0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0xFFBFFFFFu, 0x7FC01234u}) {
        // The words go straight into f12 and out of f0, since 0x7F800001 and 0xFFBFFFFF are
        // signalling NaNs whose bits may change when passed as a host float. f12 is loaded again
        // for the second routine because the first may have overwritten it.
        guest::set_fpr_bits(m.ctx(), 12, nan);
        func_800312B0(m.rdram(), m.ctx());
        EXPECT_EQ(guest::fpr_bits(m.ctx(), 0), nan_word) << std::hex << nan;
        guest::set_fpr_bits(m.ctx(), 12, nan);
        func_80030060(m.rdram(), m.ctx());
        EXPECT_EQ(guest::fpr_bits(m.ctx(), 0), nan_word) << std::hex << nan;
    }
}

TEST(SineAndCosine, HugeArgumentsGiveTheStoredWords) {
    GuestMachine m;
    place_smooth_trig(m);
    const float inf = std::numeric_limits<float>::infinity();
    // 2^28 itself already counts as huge, and both signs and the infinities give the same word.
    for (float x : {two_to_28, -two_to_28, inf, -inf, 1e30f, -std::numeric_limits<float>::max()}) {
        EXPECT_EQ(bits(call_f(m, func_800312B0, x)), sin_huge_word) << x;
        EXPECT_EQ(bits(call_f(m, func_80030060, x)), cos_huge_word) << x;
    }
    // The largest float below 2^28 is still reduced.
    for (float x : {below_2_to_28, -below_2_to_28}) {
        EXPECT_LE(std::fabs(call_f(m, func_800312B0, x)), 1.0f) << x;
        EXPECT_LE(std::fabs(call_f(m, func_80030060, x)), 1.0f) << x;
    }
}

TEST(Sine, TinyArgumentsComeBackBitForBit) {
    GuestMachine m;
    // A large first coefficient would show any polynomial step.
    TrigConstants t = smooth_sine_trig();
    // With a coefficient near -1/6 the cubic term at 2^-12 would be mostly lost in rounding to
    // single; 2^20 makes it 2^-16, so an argument sent through the polynomial can't pass for one
    // returned unchanged.
    t.coef[0] = 1048576.0;
    t.coef[1] = t.coef[2] = t.coef[3] = 0.0;
    place_trig(m, smooth_trig(), t);
    const float below = std::nextafter(two_to_minus_12, 0.0f);
    for (u32 x : {0x00000000u, 0x80000000u, 0x00000001u, 0x807FFFFFu, 0x00800000u, bits(below), bits(-below)}) {
        EXPECT_EQ(bits(call_f(m, func_800312B0, from_bits(x))), x) << std::hex << x;
    }
    // From 2^-12 on the polynomial applies: d + c1·d^3 = 2^-12 + 2^-16.
    EXPECT_EQ(call_f(m, func_800312B0, two_to_minus_12), two_to_minus_12 + 1.0f / 65536.0f);
}

TEST(SineAndCosine, CosineIsEvenAndSineOddBitForBit) {
    GuestMachine m;
    // The sine is odd only while both its rounding offsets are the same.
    TrigConstants sine = smooth_sine_trig();
    sine.sin_round_down = sine.sin_round_up;
    place_trig(m, smooth_trig(), sine);
    std::mt19937 rng(4150);
    for (int i = 0; i < 20000; i++) {
        // Magnitudes from tiny to beyond 2^28, NaNs and infinities included.
        const float x = from_bits(rng() & 0x7FFFFFFFu);
        ASSERT_EQ(bits(call_f(m, func_80030060, -x)), bits(call_f(m, func_80030060, x))) << x;
        // NaNs and magnitudes from 2^28 up give one stored word whatever the sign, so the sine
        // isn't odd there; the cosine comparison holds for them too.
        if (!std::isnan(x) && std::fabs(x) < two_to_28) {
            ASSERT_EQ(bits(call_f(m, func_800312B0, -x)), bits(-call_f(m, func_800312B0, x))) << x;
        }
    }
}

} // namespace
