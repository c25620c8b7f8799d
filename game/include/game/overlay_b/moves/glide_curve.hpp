#pragma once

// The glide curve: three control points around the partner and a parameter
// stepped once a frame; and the edge point of the square the floor's walls
// make.

#include <cstdint>

namespace game::glide_curve {

// f64 of the overlay's data.
inline constexpr std::uint32_t curve_length = 0x801534F8u; // c_len
inline constexpr std::uint32_t curve_frames = 0x80153500u; // c_frames
inline constexpr std::uint32_t curve_one = 0x80153508u;    // c_one
inline constexpr std::uint32_t curve_end = 0x80153510u;    // c_end
inline constexpr std::uint32_t curve_half = 0x80153518u;   // c_half
inline constexpr std::uint32_t edge_low = 0x80153520u;
inline constexpr std::uint32_t edge_high = 0x80153528u;
// f32 by turn class (the turn between the curve's ends / 113).
inline constexpr std::uint32_t turn_length_factors = 0x8014EEA4u;
inline constexpr std::int32_t turn_class_width = 113;

inline constexpr float edge = 230.0f; // half the square's side

} // namespace game::glide_curve
