// Scalar math for the whole game: square root, cosine, sine and the random
// generator. Sine and cosine compute in double precision from constants in the
// game's data, in exactly the order below, so they match the game bit for bit.
#include "game/sdk/math.hpp"

#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;

namespace {

constexpr u32 exponent_mask = 0x7F800000u;
constexpr u32 magnitude_mask = 0x7FFFFFFFu;
// Exponent field of 2^28: from there on the reduction would lose every bit.
constexpr u32 cos_huge_exponent = 0x4D800000u;
// Exponent and top fraction bit (bits 22 to 30) of 1.5, 2^-12 and 2^28.
constexpr u32 sin_reduce_from = 0xFFu;
constexpr u32 sin_polynomial_from = 0xE6u;
constexpr u32 sin_huge_from = 0x136u;

GUEST_INLINE bool is_nan_bits(u32 bits) {
    return (bits & magnitude_mask) > exponent_mask;
}

struct Polynomial {
    u32 c1, c2, c3, c4;
};
constexpr Polynomial cos_polynomial{cos_coef1, cos_coef2, cos_coef3, cos_coef4};
constexpr Polynomial sin_polynomial{sin_coef1, sin_coef2, sin_coef3, sin_coef4};

// d + q(z)·(z·d) with z = d·d and q = c1 + (c2 + (c3 + c4·z)·z)·z, innermost first.
double odd_polynomial(const u8* rdram, const Polynomial& p, double d) {
    const double z = d * d;
    double q = read_f64(rdram, p.c4) * z;
    q = q + read_f64(rdram, p.c3);
    q = q * z;
    q = q + read_f64(rdram, p.c2);
    q = q * z;
    q = q + read_f64(rdram, p.c1);
    return q * (z * d) + d;
}

// An odd count of half periods flips the sign, after the rounding.
GUEST_INLINE float signed_result(double r, s32 count) {
    const float result = static_cast<float>(r);
    return (count & 1) != 0 ? -result : result;
}

} // namespace

// Single-precision square root.
void func_8002FCB0(u8*, guest_context* ctx) {
    set_f32(ctx, 0, sqrt_s(reg_f32(ctx, 12)));
}

// Cosine of f12 (radians) in f0.
void func_80030060(u8* rdram, guest_context* ctx) {
    const u32 bits = fpr_bits(ctx, 12);
    if ((bits & exponent_mask) >= cos_huge_exponent) {
        set_fpr_bits(ctx, 0, read_u32(rdram, is_nan_bits(bits) ? trig_nan_result : cos_huge_result));
        return;
    }
    // The cosine is even: it works on the magnitude.
    const double a = guest::bit_cast<float>(bits & magnitude_mask);
    const double half = read_f64(rdram, cos_round_offset);
    const double u = read_f64(rdram, cos_half_periods) * a + half;
    const s32 count = trunc_w(u >= 0.0 ? u + half : u - half);
    const double m = static_cast<double>(count) - read_f64(rdram, cos_count_offset);
    const double d = (a - m * read_f64(rdram, cos_period_high)) - m * read_f64(rdram, cos_period_low);
    set_f32(ctx, 0, signed_result(odd_polynomial(rdram, cos_polynomial, d), count));
}

// Next pseudo-random value (30 bits) in v0; the seed takes the same value.
void func_80031280(u8* rdram, guest_context* ctx) {
    const u32 seed = read_u32(rdram, random_seed);
    const u32 scaled = sll(seed, 2);
    const u32 value = srl(mul_u32(add_u32(scaled, 2), add_u32(scaled, 3)), 2);
    write_u32(rdram, random_seed, value);
    set_reg(ctx, v0, value);
}

// Sine of f12 (radians) in f0.
void func_800312B0(u8* rdram, guest_context* ctx) {
    const u32 bits = fpr_bits(ctx, 12);
    const u32 exponent = srl(bits, 22) & 0x1FFu;
    const double x = reg_f32(ctx, 12);
    if (exponent < sin_reduce_from) {
        if (exponent < sin_polynomial_from) {
            set_fpr_bits(ctx, 0, bits);
            return;
        }
        set_f32(ctx, 0, static_cast<float>(odd_polynomial(rdram, sin_polynomial, x)));
        return;
    }
    if (exponent >= sin_huge_from) {
        set_fpr_bits(ctx, 0, read_u32(rdram, is_nan_bits(bits) ? trig_nan_result : sin_huge_result));
        return;
    }
    const double t = read_f64(rdram, sin_half_periods) * x;
    const double u = t >= 0.0 ? t + read_f64(rdram, sin_round_up) : t - read_f64(rdram, sin_round_down);
    const s32 count = trunc_w(u);
    const double m = count;
    const double d = (x - m * read_f64(rdram, sin_period_high)) - m * read_f64(rdram, sin_period_low);
    set_f32(ctx, 0, signed_result(odd_polynomial(rdram, sin_polynomial, d), count));
}
