#pragma once

// Matrix records and the game data the matrix builders read.
//
// FloatMatrix: 16 f32, element (row, column) at byte 16 * row + 4 * column; points
// are row vectors, so the translation is elements 12 to 14.
// FixedMatrix: the same elements as signed 16.16, integer halves as 16 halfwords
// from byte 0, fraction halves as 16 halfwords from byte 32.

#include <cstdint>

namespace game::sdk {

inline constexpr std::uint32_t float_matrix_size = 64;
inline constexpr std::uint32_t fixed_matrix_size = 64;
inline constexpr std::uint32_t fixed_matrix_fraction = 32; // offset of the fraction halves

// Angle scales (f32).
inline constexpr std::uint32_t align_angle_scale = 0x80048810u;
inline constexpr std::uint32_t rotate_angle_scale = 0x80048820u;

// Look-at scale numerators (f64): view direction, side and up vectors.
struct LookAtConstants {
    std::uint32_t view_scale;
    std::uint32_t side_scale;
};
inline constexpr LookAtConstants look_at_float_constants{0x8004B390u, 0x8004B398u};
inline constexpr LookAtConstants look_at_fixed_constants{0x8004B3A0u, 0x8004B3A8u};

// Perspective constants (f64): field-of-view factor, threshold of near + far,
// numerator of the normalisation value and the unsigned conversion's step.
struct PerspectiveConstants {
    std::uint32_t fov_scale;
    std::uint32_t depth_threshold;
    std::uint32_t norm_numerator;
    std::uint32_t unsigned_step;
};
inline constexpr PerspectiveConstants perspective_float_constants{0x8004B3B0u, 0x8004B3B8u, 0x8004B3C0u, 0x8004B3C8u};
inline constexpr PerspectiveConstants perspective_fixed_constants{0x8004B3D0u, 0x8004B3D8u, 0x8004B3E0u, 0x8004B3E8u};

} // namespace game::sdk
