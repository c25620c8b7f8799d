#pragma once

// Synthetic game data and call helpers shared by the SDK library tests.

#include "guest_machine.hpp"

#include "game/sdk/math.hpp"
#include "game/sdk/matrix.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

namespace sdk_test {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// The constants sine and cosine read from the game's data.
struct TrigConstants {
    double half_periods; // reciprocal of the half period
    double period_high;
    double period_low;
    double coef[4];
    double cos_round;
    double cos_offset;
    double sin_round_up;
    double sin_round_down;
    u32 cos_huge;
    u32 sin_huge;
    u32 nan_result;
};

// Sentinels for the special results; the NaN one is signalling, so any float
// operation on the way would show.
inline constexpr u32 cos_huge_word = 0x3E000001u;
inline constexpr u32 sin_huge_word = 0x3E000002u;
inline constexpr u32 nan_word = 0x7F812345u;

// A real cosine: half period pi and Taylor coefficients (about 4e-6 off).
inline TrigConstants smooth_trig() {
    const double pi = std::numbers::pi;
    const double high = static_cast<float>(pi);
    return {1.0 / pi,      high,          pi - high, {-1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880},
            0.5,           0.5,           0.5,       0.5,
            cos_huge_word, sin_huge_word, nan_word};
}

// A real sine whose every constant differs from the cosine's above (the half
// period split elsewhere, the coefficients a little off the Taylor ones, other
// rounding offsets), so a routine that reads the other's shows in its bits.
inline TrigConstants smooth_sine_trig() {
    const double pi = std::numbers::pi;
    const double high = static_cast<double>(static_cast<float>(pi)) - 0x1p-20;
    const double tweak = 1.0 + 0x1p-20;
    return {(1.0 / pi) * (1.0 + 0x1p-40),
            high,
            pi - high,
            {-tweak / 6, tweak / 120, -tweak / 5040, tweak / 362880},
            0.5,
            0.5,
            0.5 - 0x1p-6,
            0.5 + 0x1p-6,
            cos_huge_word,
            sin_huge_word,
            nan_word};
}

// Half period 2 and no polynomial terms: both functions become triangle waves of
// period 4 whose values at simple points are exact (sin 1 = 1, cos 2 = -1, ...).
inline TrigConstants triangle_trig() {
    return {0.5, 2.0, 0.0, {0, 0, 0, 0}, 0.5, 0.5, 0.5, 0.5, cos_huge_word, sin_huge_word, nan_word};
}

inline void put_f64(zarn::test::GuestMachine& m, u32 address, double value) {
    m.put_u64(address, std::bit_cast<u64>(value));
}

// The cosine's constants from one set, the sine's from the other.
inline void place_trig(zarn::test::GuestMachine& m, const TrigConstants& cosine, const TrigConstants& sine) {
    using namespace game::sdk;
    const u32 cos_coefs[4] = {cos_coef1, cos_coef2, cos_coef3, cos_coef4};
    const u32 sin_coefs[4] = {sin_coef1, sin_coef2, sin_coef3, sin_coef4};
    for (int i = 0; i < 4; i++) {
        put_f64(m, cos_coefs[i], cosine.coef[i]);
        put_f64(m, sin_coefs[i], sine.coef[i]);
    }
    put_f64(m, cos_half_periods, cosine.half_periods);
    put_f64(m, sin_half_periods, sine.half_periods);
    put_f64(m, cos_period_high, cosine.period_high);
    put_f64(m, sin_period_high, sine.period_high);
    put_f64(m, cos_period_low, cosine.period_low);
    put_f64(m, sin_period_low, sine.period_low);
    put_f64(m, cos_round_offset, cosine.cos_round);
    put_f64(m, cos_count_offset, cosine.cos_offset);
    put_f64(m, sin_round_up, sine.sin_round_up);
    put_f64(m, sin_round_down, sine.sin_round_down);
    m.put_u32(cos_huge_result, cosine.cos_huge);
    m.put_u32(sin_huge_result, sine.sin_huge);
    m.put_u32(trig_nan_result, sine.nan_result);
}

// The same set for both, where a test wants the two to agree (triangle waves).
inline void place_trig(zarn::test::GuestMachine& m, const TrigConstants& t) {
    place_trig(m, t, t);
}

// The game's real-looking pair: the cosine's set and the sine's own.
inline void place_smooth_trig(zarn::test::GuestMachine& m) {
    place_trig(m, smooth_trig(), smooth_sine_trig());
}

// The cosine and sine as the game computes them, step by step from their
// description, in double precision, on the constants of one set.
inline double odd_series(const TrigConstants& k, double d) {
    const double z = d * d;
    const double q = ((k.coef[3] * z + k.coef[2]) * z + k.coef[1]) * z + k.coef[0];
    return q * (z * d) + d;
}

inline float reference_cos(float x, const TrigConstants& k) {
    const u32 x_bits = std::bit_cast<u32>(x);
    if ((x_bits & 0x7F800000u) >= 0x4D800000u) {
        return std::bit_cast<float>(std::isnan(x) ? k.nan_result : k.cos_huge);
    }
    const double a = std::fabs(static_cast<double>(x));
    const double u = k.half_periods * a + k.cos_round;
    const auto n = static_cast<std::int32_t>(std::trunc(u >= 0.0 ? u + k.cos_round : u - k.cos_round));
    const double m = static_cast<double>(n) - k.cos_offset;
    const double d = (a - m * k.period_high) - m * k.period_low;
    const float r = static_cast<float>(odd_series(k, d));
    return (n & 1) != 0 ? -r : r;
}

inline float reference_sin(float x, const TrigConstants& k) {
    const u32 e = (std::bit_cast<u32>(x) >> 22) & 0x1FFu;
    if (e < 0xFFu) {
        return e < 0xE6u ? x : static_cast<float>(odd_series(k, x));
    }
    if (e >= 0x136u) {
        return std::bit_cast<float>(std::isnan(x) ? k.nan_result : k.sin_huge);
    }
    const double t = k.half_periods * static_cast<double>(x);
    const double u = t >= 0.0 ? t + k.sin_round_up : t - k.sin_round_down;
    const auto n = static_cast<std::int32_t>(std::trunc(u));
    const double m = n;
    const double d = (static_cast<double>(x) - m * k.period_high) - m * k.period_low;
    const float r = static_cast<float>(odd_series(k, d));
    return (n & 1) != 0 ? -r : r;
}

inline u32 bits(float value) {
    return std::bit_cast<u32>(value);
}
inline float from_bits(u32 value) {
    return std::bit_cast<float>(value);
}

// Runs a float routine of f12 into f0.
inline float call_f(zarn::test::GuestMachine& m, zarn::GuestFunction* func, float x) {
    return guest::call_f32(m.rdram(), m.ctx(), func, x);
}

// The caller's frame for calls with stack arguments: they sit at call_frame + 0x10.
inline constexpr u32 call_frame = zarn::test::GuestMachine::stack_top - 0x100;

// Calls with a0..a3 and the given stack words; every routine must hand sp back as it got it.
inline u32 call_with_stack(zarn::test::GuestMachine& m, zarn::GuestFunction* func, std::array<u32, 4> regs,
                           std::initializer_list<u32> stack = {}) {
    m.set_reg(guest::sp, call_frame);
    u32 offset = 0x10;
    for (u32 word : stack) {
        m.put_u32(call_frame + offset, word);
        offset += 4;
    }
    for (unsigned i = 0; i < 4; i++) {
        m.set_reg(guest::a0 + i, regs[i]);
    }
    func(m.rdram(), m.ctx());
    EXPECT_EQ(m.reg(guest::sp), call_frame);
    return m.reg(guest::v0);
}

} // namespace sdk_test
