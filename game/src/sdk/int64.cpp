// 64-bit integer support for the game's 32-bit code: a 64-bit value travels in
// two registers, the upper word first (a0:a1, a2:a3, result v0:v1).
#include "game/functions.hpp"
#include "zarn/guest.hpp"

#include <bit>

using namespace guest;

namespace {

constexpr u32 sign_bit = 0x80000000u;
// Where the division core traps a zero divisor.
constexpr u32 zero_divisor_break = 0x800383C0u;

GUEST_INLINE u64 negate(u64 value) {
    return 0ull - value;
}

} // namespace

// The low 64 bits of the product of a1:a0 and a3:a2 (each pair low word first), in v0:v1.
void func_80038284(u8*, guest_context* ctx) {
    const u32 x_low = reg_u32(ctx, a0);
    const u32 x_high = reg_u32(ctx, a1);
    const u32 y_low = reg_u32(ctx, a2);
    const u32 y_high = reg_u32(ctx, a3);
    const u64 low_product = multu(x_low, y_low);
    const u32 high =
        add_u32(add_u32(static_cast<u32>(dsrl(low_product, 32)), mul_u32(x_low, y_high)), mul_u32(x_high, y_low));
    set_reg(ctx, v0, high);
    set_reg(ctx, v1, static_cast<u32>(low_product));
}

// Division core for divisors of 2^32 or more: quotient in v0:v1 (v0 = 0), remainder in a0:a1.
void func_800382B8(u8*, guest_context* ctx) {
    const u64 dividend = reg_pair(ctx, a0, a1);
    const u64 divisor = reg_pair(ctx, a2, a3);
    const DivResult64 result = div_u64(dividend, divisor);
    set_reg(ctx, v0, 0);
    set_reg(ctx, v1, static_cast<u32>(result.quotient));
    set_reg_pair(ctx, a0, a1, result.remainder);
}

// Division core for a 32-bit divisor in a3: quotient in v0:v1. A zero divisor ends the game.
void func_800383B4(u8*, guest_context* ctx) {
    const u64 dividend = reg_pair(ctx, a0, a1);
    const u32 divisor = reg_u32(ctx, a3);
    if (divisor == 0) {
        do_break(zero_divisor_break);
    }
    set_reg_pair(ctx, v0, v1, div_u64(dividend, divisor).quotient);
}

// Signed 64-bit division, truncated toward zero.
void func_80038480(u8* rdram, guest_context* ctx) {
    const u32 dividend_high = reg_u32(ctx, a0);
    const u32 divisor_high = reg_u32(ctx, a2);
    const bool negative_result = ((dividend_high ^ divisor_high) & sign_bit) != 0;
    u64 dividend = reg_pair(ctx, a0, a1);
    u64 divisor = reg_pair(ctx, a2, a3);
    if (dividend_high & sign_bit) {
        dividend = negate(dividend);
    }
    if (divisor_high & sign_bit) {
        divisor = negate(divisor);
    }
    zarn::GuestFunction* core = dsrl(divisor, 32) != 0 ? func_800382B8 : func_800383B4;
    call(rdram, ctx, core,
         {static_cast<u32>(dsrl(dividend, 32)), static_cast<u32>(dividend), static_cast<u32>(dsrl(divisor, 32)),
          static_cast<u32>(divisor)});
    if (negative_result) {
        set_reg_pair(ctx, v0, v1, negate(reg_pair(ctx, v0, v1)));
    }
}

// Unsigned 64-bit division, truncated.
void func_800385F0(u8* rdram, guest_context* ctx) {
    if (reg_u32(ctx, a2) != 0) {
        func_800382B8(rdram, ctx);
    } else {
        func_800383B4(rdram, ctx);
    }
}

// Signed 64-bit integer to single precision, truncated toward zero.
void func_80038740(u8*, guest_context* ctx) {
    const u64 value = reg_pair(ctx, a0, a1);
    u32 bits = 0;
    if (value != 0) {
        const u32 sign = static_cast<u32>(dsrl(value, 32)) & sign_bit;
        const u64 magnitude = sign ? negate(value) : value;
        const u32 top = static_cast<u32>(63 - std::countl_zero(magnitude));
        // The 24 bits from the top one down; lower bits are dropped.
        const u64 kept = top >= 23 ? dsrl(magnitude, top - 23) : dsll(magnitude, 23 - top);
        bits = sign | sll(127 + top, 23) | (static_cast<u32>(kept) & 0x7FFFFFu);
    }
    set_fpr_bits(ctx, 0, bits);
}
