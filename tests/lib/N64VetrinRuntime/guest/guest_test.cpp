/*
 * Compares the guest arithmetic helpers with the results the console's processor gives, above all
 * where plain C++ would be undefined or trap, such as division by zero and out-of-range
 * conversions. The second part covers the calling convention: where arguments land in registers
 * and on the guest stack, and how a Frame borrows stack space.
 */
#include "guest_machine.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

using zarn::test::GuestMachine;

TEST(GuestArithmetic, DivisionGivesTheHardwareResultsAndNeverTraps) {
    struct Case {
        std::int32_t a, b;
        std::uint32_t quotient, remainder;
    };
    // Division by zero leaves the dividend as the remainder and gives a quotient of -1 for a
    // dividend of 5 but 1 for -5. INT32_MIN / -1, which overflows in C++, wraps to 0x80000000 with
    // remainder 0.
    const Case cases[] = {
        {100, 7, 14, 2},
        {-100, 7, static_cast<std::uint32_t>(-14), static_cast<std::uint32_t>(-2)},
        {100, -7, static_cast<std::uint32_t>(-14), 2},
        {5, 0, 0xFFFFFFFFu, 5},
        {-5, 0, 1, static_cast<std::uint32_t>(-5)},
        {INT32_MIN, -1, 0x80000000u, 0},
    };
    for (const Case& c : cases) {
        auto r = guest::div_s32(c.a, c.b);
        EXPECT_EQ(r.quotient, c.quotient) << c.a << " / " << c.b;
        EXPECT_EQ(r.remainder, c.remainder) << c.a << " % " << c.b;
    }
    EXPECT_EQ(guest::div_u32(0xFFFFFFFFu, 0).quotient, 0xFFFFFFFFu);
    EXPECT_EQ(guest::div_u32(0xFFFFFFFFu, 0).remainder, 0xFFFFFFFFu);
    EXPECT_EQ(guest::div_u32(0xFFFFFFFFu, 16).quotient, 0x0FFFFFFFu);
    EXPECT_EQ(guest::div_s64(INT64_MIN, -1).quotient, static_cast<std::uint64_t>(INT64_MIN));
    EXPECT_EQ(guest::div_u64(10, 0).quotient, ~0ull);
}

TEST(GuestArithmetic, FloatToIntegerMatchesTheConsoleForEveryInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::int32_t trunc, round, floor, ceil;
    };
    // Rounding sends ties to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. NaN and values
    // out of range give 0x7FFFFFFF whatever their sign: -2147483649.0 does not clamp to INT32_MIN.
    const Case cases[] = {
        {2.5, 2, 2, 2, 3},
        {3.5, 3, 4, 3, 4},
        {-2.5, -2, -2, -3, -2},
        {-0.75, 0, -1, -1, 0},
        {2147483647.0, 2147483647, 2147483647, 2147483647, 2147483647},
        {2147483648.0, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        {-2147483648.0, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {-2147483649.0, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        {nan, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        {inf, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        {-inf, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guest::trunc_w(c.value), c.trunc) << c.value;
        EXPECT_EQ(guest::round_w(c.value), c.round) << c.value;
        EXPECT_EQ(guest::floor_w(c.value), c.floor) << c.value;
        EXPECT_EQ(guest::ceil_w(c.value), c.ceil) << c.value;
    }
    EXPECT_EQ(guest::trunc_w_s(-1.9f), -1);
    // 1e19 lies above 2^63, about 9.22e18, so the 64-bit conversion gives its own invalid value.
    EXPECT_EQ(guest::trunc_l(1e19), guest::invalid_l);
}

// Float to unsigned word as compiled code does it: below the step a plain
// truncation, from the step on the rest truncated with bit 31 set.
TEST(GuestArithmetic, UnsignedConversionSubtractsTheStep) {
    const struct {
        double value;
        std::uint32_t result;
    } cases[] = {
        {0.0, 0u},
        {2.9, 2u},
        {-1.5, 0xFFFFFFFFu},
        {2147483647.5, 0x7FFFFFFFu},
        {2147483648.0, 0x80000000u},
        {3000000000.7, 3000000000u},
        {4294967295.0, 0xFFFFFFFFu},
        {4294967296.0, 0xFFFFFFFFu}, // 2^31 past the step: out of range, the invalid word
    };
    // Both calls must agree, which fixes the default step at 2^31. For 3000000000.7 the rest is
    // 852516352.7; cut to 852516352 and joined with bit 31 it gives 3000000000.
    for (const auto& c : cases) {
        EXPECT_EQ(guest::trunc_uw(c.value), c.result) << c.value;
        EXPECT_EQ(guest::trunc_uw(c.value, 2147483648.0), c.result) << c.value;
    }
    // A step of the game's data other than 2^31 is taken as given.
    EXPECT_EQ(guest::trunc_uw(100.5, 64.0), 0x80000024u);
    // 63.9 is below the step and is simply truncated. The 100.5 before it is past the step: 36.5
    // is cut to 36, or 0x24, and bit 31 makes it 0x80000024.
    EXPECT_EQ(guest::trunc_uw(63.9, 64.0), 63u);
}

TEST(GuestArithmetic, ConvertFollowsTheThreadsRoundingMode) {
    EXPECT_EQ(guest::cvt_w(2.5), 2);
    EXPECT_EQ(guest::cvt_w(3.5), 4);
    // The rounding mode belongs to the thread, so it is saved here and put back at the end;
    // otherwise later tests on this thread would round upward.
    const int old = std::fegetround();
    std::fesetround(FE_TOWARDZERO);
    EXPECT_EQ(guest::cvt_w(3.7), 3);
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(guest::cvt_w_s(3.2f), 4);
    std::fesetround(old);
}

TEST(GuestArithmetic, ShiftAmountsWrapAtTheRegisterWidth) {
    // 32-bit shifts use the low five bits of the amount, so 33 shifts by 1 and 63 by 31. The
    // doubleword shifts use six: 65 becomes 1 and 127 becomes 63.
    EXPECT_EQ(guest::sll(1, 33), 2u);
    EXPECT_EQ(guest::srl(0x80000000u, 63), 1u);
    EXPECT_EQ(guest::sra(INT32_MIN, 31), -1);
    EXPECT_EQ(guest::dsll(1, 65), 2u);
    EXPECT_EQ(guest::dsra(INT64_MIN, 127), -1);
}

// Sums its six arguments: four in registers, two on the guest stack.
void sum_six(std::uint8_t* rdram, guest_context* ctx) {
    // The first 16 bytes at sp are the area kept for a0 to a3, so the fifth argument is at sp + 16
    // and the sixth at sp + 20. Their weights of 100 and 1000 make a swapped or misplaced stack
    // argument change the sum.
    const std::uint32_t sp = guest::reg_u32(ctx, guest::sp);
    std::uint32_t total = guest::reg_u32(ctx, guest::a0) + guest::reg_u32(ctx, guest::a1) +
                          guest::reg_u32(ctx, guest::a2) + guest::reg_u32(ctx, guest::a3) +
                          guest::read_u32(rdram, sp + 16) * 100 + guest::read_u32(rdram, sp + 20) * 1000;
    guest::set_reg(ctx, guest::v0, total);
}

TEST(GuestCalls, StackArgumentsSitAboveTheArgumentArea) {
    GuestMachine m;
    const std::uint32_t sp = m.reg(guest::sp);
    EXPECT_EQ(m.call(sum_six, {1, 2, 3, 4, 5, 6}), 1u + 2 + 3 + 4 + 500 + 6000);
    EXPECT_EQ(m.reg(guest::sp), sp);
    // Arguments are sign-extended into the registers.
    m.call(sum_six, {0xFFFFFFFFu});
    EXPECT_EQ(m.reg64(guest::a0), ~0ull);
}

TEST(GuestCalls, FrameMovesTheStackAndGivesItBack) {
    GuestMachine m;
    const std::uint32_t sp = m.reg(guest::sp);
    {
        // The requested 0x1C bytes are rounded up to 0x20. The inner scope matters: the frame
        // gives the stack back when it is destroyed, which the check after the brace relies on.
        guest::Frame frame(m.ctx(), 0x1C);
        EXPECT_EQ(frame.size(), 0x20u);
        EXPECT_EQ(frame.address(), sp - 0x20);
        EXPECT_EQ(m.reg(guest::sp), sp - 0x20);
        m.put_u32(frame.address(4), 9);
    }
    EXPECT_EQ(m.reg(guest::sp), sp);
}

} // namespace
