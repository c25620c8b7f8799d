#pragma once

// Overlay A's cubic curves and bearings: the layout of a curve point, the
// size of a coefficient table and the double constants the two read.

#include <cstdint>

namespace game::curves {

// A curve point: s16 value, then s16 position (a layout key has the same form).
inline constexpr std::uint32_t point_size = 4;
inline constexpr std::uint32_t point_value = 0;
inline constexpr std::uint32_t point_position = 2;

// 32 f64 coefficients, one sixth of the second derivative at each point.
inline constexpr std::uint32_t coefficient_count = 32;
inline constexpr std::uint32_t coefficient_bytes = 8 * coefficient_count;

// f64 constants of overlay A data.
inline constexpr std::uint32_t curve_factor = 0x801088A0u; // C of the evaluation
inline constexpr std::uint32_t above_offset = 0x801088A8u; // K1, for slopes above 1
inline constexpr std::uint32_t below_offset = 0x801088B0u; // K2, for slopes below -1
inline constexpr std::uint32_t turn_factor = 0x801088B8u;  // K3, radians to turns

inline constexpr std::int32_t quarter_turn = 1024;
inline constexpr std::int32_t half_turn = 2048;
inline constexpr std::uint32_t turn_mask = 0xFFF;

} // namespace game::curves
