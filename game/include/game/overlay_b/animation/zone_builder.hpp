#pragma once

// The zone an actor's body gives: an ellipse along the longest of four spans
// between its joints, ahead of a pivot between two joints; on the floor, or
// in the actor's quarter frame with heights for depth.

#include <cstdint>

namespace game::zone_builder {

// f64 of the overlay's data, per mode: the span angle scale, the radius
// factor and least radius, the pivot factor, the angle-to-radians factor.
struct ModeConstants {
    std::uint32_t angle_scale;
    std::uint32_t radius_factor;
    std::uint32_t radius_threshold;
    std::uint32_t pivot_factor;
    std::uint32_t turn_scale;
};
inline constexpr ModeConstants floor_mode = {0x801533D0u, 0x801533D8u, 0x801533E0u, 0x801533E8u, 0x801533F0u};
inline constexpr ModeConstants vertical_mode = {0x801533A8u, 0x801533B0u, 0x801533B8u, 0x801533C0u, 0x801533C8u};

inline constexpr float body_radius_x = 36.0f;
inline constexpr float least_radius_z = 29.7f; // when the span gives less than the threshold

inline constexpr std::uint16_t vertical_state = 0x0080; // state_flags

} // namespace game::zone_builder
