/*
 * Checks the rules a guest_context keeps for its registers: which word an odd single-precision
 * register lives in, what the status register accepts, and how 32-bit values widen to 64 bits. The
 * float view hangs on f_odd, a pointer into the context itself, which reset_context sets and
 * cop0_status_write moves together with float_mode whenever the FR bit changes. A context must
 * therefore be reset before its float registers are used.
 */
#include "guest_machine.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using zarn::test::GuestMachine;

std::uint8_t* view_of(guest_context* ctx, std::size_t offset) {
    return reinterpret_cast<std::uint8_t*>(ctx) + offset;
}

TEST(GuestContext, FreshContextUsesTheThirtyTwoBitRegisterView) {
    guest_context ctx;
    zarn::reset_context(&ctx);
    // Offset 260 is the upper word of fpr[0], and 264, used once FR is set, is the lower word of
    // fpr[1].
    EXPECT_EQ(ctx.f_odd, view_of(&ctx, 260));
    EXPECT_EQ(ctx.float_mode, 0);
    EXPECT_EQ(ctx.status_reg, 0u);
    for (std::uint64_t r : ctx.gpr) {
        EXPECT_EQ(r, 0u);
    }
}

TEST(GuestContext, OddSinglesFollowTheFrBit) {
    guest_context ctx;
    zarn::reset_context(&ctx);
    // With FR clear, f1 is the upper half of the pair, 0x3FF00000, and f0 the lower half, 0.
    ctx.fpr[0].u64 = 0x3FF0000000000000ull; // 1.0 as a double in the f0/f1 pair
    EXPECT_EQ(guest::fpr_bits(&ctx, 1), 0x3FF00000u);
    EXPECT_EQ(guest::fpr_bits(&ctx, 0), 0u);

    zarn::cop0_status_write(&ctx, zarn::status_fr_bit);
    EXPECT_EQ(ctx.f_odd, view_of(&ctx, 264));
    EXPECT_EQ(ctx.float_mode, 1);
    EXPECT_EQ(ctx.status_reg, zarn::status_fr_bit);
    ctx.fpr[1].u32l = 0x40490FDB;
    EXPECT_FLOAT_EQ(guest::reg_f32(&ctx, 1), 3.14159265f);

    zarn::cop0_status_write(&ctx, 0);
    EXPECT_EQ(ctx.f_odd, view_of(&ctx, 260));
    EXPECT_EQ(ctx.float_mode, 0);
    // Back in the paired view, f3 is the upper half of fpr[2] again; 2.0f has the bits 0x40000000.
    guest::set_f32(&ctx, 3, 2.0f);
    EXPECT_EQ(ctx.fpr[2].w.hi, 0x40000000u);
}

TEST(GuestContext, StatusReadIsSignExtended) {
    guest_context ctx;
    zarn::reset_context(&ctx);
    ctx.status_reg = 0x80000000u;
    EXPECT_EQ(zarn::cop0_status_read(&ctx), static_cast<std::int64_t>(0xFFFFFFFF80000000ull));
    ctx.status_reg = 0x1234u;
    EXPECT_EQ(zarn::cop0_status_read(&ctx), 0x1234);
}

TEST(GuestContextDeathTest, ChangingAnyOtherStatusBitIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    guest_context ctx;
    zarn::reset_context(&ctx);
    // The message goes to standard output; each child sends it to the standard error the matcher reads.
    EXPECT_EXIT((dup2(2, 1), zarn::cop0_status_write(&ctx, zarn::status_fr_bit | 1u)), testing::ExitedWithCode(1),
                "Unhandled status register bits changed: 0x00000001");
    // The FR bit alone is not an error once set.
    zarn::cop0_status_write(&ctx, zarn::status_fr_bit);
    // FR is already set here, so bit 31 is the one difference and the one bit the message names.
    EXPECT_EXIT((dup2(2, 1), zarn::cop0_status_write(&ctx, zarn::status_fr_bit | 0x80000000u)),
                testing::ExitedWithCode(1), "Unhandled status register bits changed: 0x80000000");
}

TEST(GuestContext, RegisterWritesAreSignExtendedAndR0StaysZero) {
    GuestMachine m;
    guest_context* ctx = m.ctx();
    guest::set_reg(ctx, guest::v0, 0x80000000u);
    EXPECT_EQ(ctx->gpr[2], 0xFFFFFFFF80000000ull);
    guest::set_reg_zext(ctx, guest::v0, 0x80000000u);
    EXPECT_EQ(ctx->gpr[2], 0x0000000080000000ull);
    guest::set_reg(ctx, guest::r0, 5);
    EXPECT_EQ(ctx->gpr[0], 0u);
    guest::set_reg(ctx, guest::a0, 0x0000FFFFu);
    EXPECT_EQ(guest::reg_s16(ctx, guest::a0), -1);
    EXPECT_EQ(guest::reg_u16(ctx, guest::a0), 0xFFFF);
}

} // namespace
