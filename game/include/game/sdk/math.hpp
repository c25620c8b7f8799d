#pragma once

// Game data read by the scalar math routines: the constants of the sine and
// cosine reductions and polynomials, and the random generator's state. They lie
// in the main segment's data, which comes from the ROM.

#include <cstdint>

namespace game::sdk {

// Cosine (f64 unless noted).
inline constexpr std::uint32_t cos_coef1 = 0x8004B338u;
inline constexpr std::uint32_t cos_coef2 = 0x8004B340u;
inline constexpr std::uint32_t cos_coef3 = 0x8004B348u;
inline constexpr std::uint32_t cos_coef4 = 0x8004B350u;
inline constexpr std::uint32_t cos_half_periods = 0x8004B358u; // reciprocal of the half period
inline constexpr std::uint32_t cos_period_high = 0x8004B360u;
inline constexpr std::uint32_t cos_period_low = 0x8004B368u;
inline constexpr std::uint32_t cos_huge_result = 0x8004B370u; // f32
inline constexpr std::uint32_t cos_round_offset = 0x8004B378u;
inline constexpr std::uint32_t cos_count_offset = 0x8004B380u;

// Sine (f64 unless noted).
inline constexpr std::uint32_t sin_coef1 = 0x8004B3F8u;
inline constexpr std::uint32_t sin_coef2 = 0x8004B400u;
inline constexpr std::uint32_t sin_coef3 = 0x8004B408u;
inline constexpr std::uint32_t sin_coef4 = 0x8004B410u;
inline constexpr std::uint32_t sin_half_periods = 0x8004B418u;
inline constexpr std::uint32_t sin_period_high = 0x8004B420u;
inline constexpr std::uint32_t sin_period_low = 0x8004B428u;
inline constexpr std::uint32_t sin_huge_result = 0x8004B430u; // f32
inline constexpr std::uint32_t sin_round_up = 0x8004B438u;    // added to a product of 0 or more
inline constexpr std::uint32_t sin_round_down = 0x8004B440u;  // subtracted from a negative product

// Result of sine and cosine for a NaN argument (f32).
inline constexpr std::uint32_t trig_nan_result = 0x8004B4B0u;

// The random generator's state word.
inline constexpr std::uint32_t random_seed = 0x80048830u;

} // namespace game::sdk
