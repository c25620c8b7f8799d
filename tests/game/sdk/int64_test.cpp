/*
 * Checks the guest's 64-bit division, product and integer-to-float routines against tables and the
 * host's own arithmetic. A 64-bit argument is split by high() and low() into two registers, upper
 * half first; call64 joins the result, and pair reads a remainder left in the argument registers,
 * which has to happen before the next call. Signed values travel as two's-complement bit patterns.
 * The random tests use fixed seeds.
 */
#include "sdk_fixture.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <random>

#include <unistd.h>

namespace {

using sdk_test::bits;
using sdk_test::u32;
using sdk_test::u64;
using zarn::test::GuestMachine;

u32 high(u64 value) {
    return static_cast<u32>(value >> 32);
}
u32 low(u64 value) {
    return static_cast<u32>(value);
}

// Calls a routine with two 64-bit arguments (a0:a1, a2:a3); returns v0:v1.
u64 call64(GuestMachine& m, zarn::GuestFunction* func, u64 x, u64 y) {
    m.call(func, {high(x), low(x), high(y), low(y)});
    return (static_cast<u64>(m.reg(guest::v0)) << 32) | m.reg(guest::v1);
}

u64 pair(const GuestMachine& m, unsigned hi, unsigned lo) {
    return (static_cast<u64>(m.reg(hi)) << 32) | m.reg(lo);
}

// Dividend and divisor with random bit lengths, so every core and alignment is met.
u64 random_operand(std::mt19937_64& rng) {
    // The length runs from 1 to 64, so the shift stays within 0 to 63. Setting the top bit of that
    // length rules out zero, which lets the result serve as a divisor: length 3 gives 4 to 7.
    const unsigned length = static_cast<unsigned>(rng() % 64) + 1;
    u64 value = rng() >> (64 - length);
    return value | (1ull << (length - 1));
}

TEST(UnsignedDivision, GivesTheQuotientsOfTheTable) {
    struct Case {
        u64 dividend, divisor, quotient;
    };
    const Case cases[] = {
        {100, 7, 14},
        {1ull << 40, 3, 366503875925ull},
        {~0ull, 0x100000001ull, 0xFFFFFFFFull},
        {123456789012345678ull, 1000, 123456789012345ull},
        {5, 0x100000000ull, 0},
        {~0ull, ~0ull, 1},
        {~0ull, 1, ~0ull},
    };
    GuestMachine m;
    for (const Case& c : cases) {
        EXPECT_EQ(call64(m, func_800385F0, c.dividend, c.divisor), c.quotient) << c.dividend << " / " << c.divisor;
    }
}

TEST(UnsignedDivision, MatchesHostArithmeticOnRandomPairs) {
    GuestMachine m;
    std::mt19937_64 rng(19);
    for (int i = 0; i < 20000; i++) {
        const u64 n = random_operand(rng);
        const u64 d = random_operand(rng);
        ASSERT_EQ(call64(m, func_800385F0, n, d), n / d) << n << " / " << d;
        if (high(d) != 0) {
            // The large-divisor core leaves the remainder in a0:a1.
            ASSERT_EQ(pair(m, guest::a0, guest::a1), n % d) << n << " % " << d;
        }
    }
}

// Equal operands give 1 and leave nothing; a divisor one larger gives 0 and leaves the whole
// dividend. In the last case the divisor already has its top bit set, and 2^64 - 1 leaves 2^63 -
// 1.
TEST(LargeDivisorCore, EqualAndLargerDivisors) {
    GuestMachine m;
    const u64 n = 0x0000000500000007ull;
    EXPECT_EQ(call64(m, func_800382B8, n, n), 1u);
    EXPECT_EQ(pair(m, guest::a0, guest::a1), 0u);
    EXPECT_EQ(call64(m, func_800382B8, n, n + 1), 0u);
    EXPECT_EQ(pair(m, guest::a0, guest::a1), n);
    EXPECT_EQ(call64(m, func_800382B8, ~0ull, 0x8000000000000000ull), 1u);
    EXPECT_EQ(pair(m, guest::a0, guest::a1), 0x7FFFFFFFFFFFFFFFull);
}

TEST(SmallDivisorCore, DividesByTheWordInA3) {
    GuestMachine m;
    // 2^64 - 1 is (2^32 - 1) * (2^32 + 1), so the quotient needs both result words.
    EXPECT_EQ(call64(m, func_800383B4, ~0ull, 0xFFFFFFFFull), 0x100000001ull);
    EXPECT_EQ(call64(m, func_800383B4, 0xFFFFFFFF00000000ull, 1), 0xFFFFFFFF00000000ull);
}

TEST(SignedDivision, TruncatesTowardZero) {
    struct Case {
        std::int64_t dividend, divisor, quotient;
    };
    // -100 / 7 is -14, not the -15 of rounding down. INT64_MIN / -1 would be 2^63, which doesn't
    // fit, so the result must wrap back to INT64_MIN.
    const Case cases[] = {
        {-100, 7, -14},
        {100, -7, -14},
        {-100, -7, 14},
        {100, 7, 14},
        {7, 100, 0},
        {-7, 100, 0},
        {INT64_MIN, -1, INT64_MIN},
        {INT64_MIN, 1, INT64_MIN},
        {INT64_MIN, INT64_MIN, 1},
        {INT64_MAX, INT64_MIN, 0},
        {-(1ll << 40), 3, -366503875925ll},
    };
    GuestMachine m;
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<std::int64_t>(
                      call64(m, func_80038480, static_cast<u64>(c.dividend), static_cast<u64>(c.divisor))),
                  c.quotient)
            << c.dividend << " / " << c.divisor;
    }
}

TEST(SignedDivision, MatchesHostArithmeticOnRandomPairs) {
    GuestMachine m;
    std::mt19937_64 rng(1980);
    for (int i = 0; i < 20000; i++) {
        // Multiplying by ~0ull is multiplying by -1 modulo 2^64, which negates without signed
        // overflow.
        const auto n = static_cast<std::int64_t>(random_operand(rng) * ((rng() & 1) ? 1 : ~0ull));
        const auto d = static_cast<std::int64_t>(random_operand(rng) * ((rng() & 1) ? 1 : ~0ull));
        // This quotient overflows, which is undefined in host C++; the table above covers it.
        if (n == INT64_MIN && d == -1) {
            continue;
        }
        ASSERT_EQ(static_cast<std::int64_t>(call64(m, func_80038480, static_cast<u64>(n), static_cast<u64>(d))), n / d)
            << n << " / " << d;
    }
}

TEST(DivisionDeathTest, ZeroDivisorBreaksAtTheCoresAddress) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test matches stderr, so dup2 sends stdout there as well. All three entry points
    // must stop at the same break, since a zero divisor has a zero upper word and ends in the
    // small-divisor core.
    for (zarn::GuestFunction* division : {func_800385F0, func_80038480, func_800383B4}) {
        EXPECT_EXIT(
            {
                dup2(2, 1);
                GuestMachine m;
                call64(m, division, 12345, 0);
            },
            testing::ExitedWithCode(1), "Encountered break at original vram 0x800383C0");
    }
}

TEST(ProductHelper, GivesTheSixtyFourBitProductOfTheSwappedPairs) {
    GuestMachine m;
    // The low word comes first in each pair, so the operands are 5 * 2^32 + 3 and 11 * 2^32 + 7.
    // The upper word is 5 * 7 + 3 * 11 = 68, the lower 3 * 7 = 21, and the 5 * 11 term falls past
    // 64 bits.
    EXPECT_EQ(call64(m, func_80038284, 0x0000000300000005ull, 0x000000070000000Bull), (68ull << 32) | 21);
    EXPECT_EQ(call64(m, func_80038284, 0x0000000000000003ull, 0x0000000000000005ull), 0u);
    // a1:a0 times a3:a2, modulo 2^64.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 1000; i++) {
        const u64 x = rng();
        const u64 y = rng();
        const u64 swapped_x = (x << 32) | (x >> 32);
        const u64 swapped_y = (y << 32) | (y >> 32);
        ASSERT_EQ(call64(m, func_80038284, x, y), swapped_x * swapped_y);
    }
}

// The conversion keeps the top 24 bits: the host's conversion rounding toward zero.
u32 truncated_float_bits(std::int64_t value) {
    const int mode = std::fegetround();
    std::fesetround(FE_TOWARDZERO);
    // The volatile variables keep the compiler from converting at compile time or outside the
    // changed rounding mode, which is put back before returning.
    volatile std::int64_t source = value;
    volatile float result = static_cast<float>(source);
    std::fesetround(mode);
    return bits(result);
}

u32 convert(GuestMachine& m, std::int64_t value) {
    m.call(func_80038740, {high(static_cast<u64>(value)), low(static_cast<u64>(value))});
    return guest::fpr_bits(m.ctx(), 0);
}

TEST(IntegerToFloat, TruncatesTheTableValues) {
    struct Case {
        std::int64_t value;
        u32 bits;
    };
    // 16777217 is 2^24 + 1, one bit too long, and drops to 2^24. INT64_MAX stays just below 2^63
    // at 0x5EFFFFFF, where rounding to nearest would give 0x5F000000.
    const Case cases[] = {
        {0, 0x00000000u},         {1, 0x3F800000u},         {-1, 0xBF800000u},
        {16777217, 0x4B800000u},  {-16777217, 0xCB800000u}, {INT64_MAX, 0x5EFFFFFFu},
        {INT64_MIN, 0xDF000000u}, {16777215, 0x4B7FFFFFu},  {0x100000000ll, 0x4F800000u},
    };
    GuestMachine m;
    for (const Case& c : cases) {
        EXPECT_EQ(convert(m, c.value), c.bits) << c.value;
    }
}

TEST(IntegerToFloat, MatchesHostConversionTowardZeroOnRandomValues) {
    GuestMachine m;
    std::mt19937_64 rng(64);
    for (int i = 0; i < 20000; i++) {
        const auto value = static_cast<std::int64_t>(random_operand(rng) * ((rng() & 1) ? 1 : ~0ull));
        ASSERT_EQ(convert(m, value), truncated_float_bits(value)) << value;
    }
}

} // namespace
