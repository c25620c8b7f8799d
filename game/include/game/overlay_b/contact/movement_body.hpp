#pragma once

// The overlay data and globals of the movement body, its response decision
// and action choices, the two-step reaction, countdown, pairing and side-run
// bodies: target angle words, masks, points and the f64 limits of the square
// area. Their values come with the overlay.

#include <cstdint>

namespace game::movement_body {

// s32 per actor index: the angle the steering step aims the actor at.
inline constexpr std::uint32_t target_angles = 0x801589B0u;
inline constexpr std::uint32_t target_angle(std::uint32_t index) {
    return target_angles + 4 * index;
}

// The response decision: two situation masks and two angles (by bit 0 of
// the side), four points of two f32, the side limits.
inline constexpr std::uint32_t response_masks = 0x8014DF60u;  // u32 x 2
inline constexpr std::uint32_t response_angles = 0x8014DF68u; // s32 x 2
inline constexpr std::uint32_t response_points = 0x8014DF70u; // {f32 x, f32 z} x 4
inline constexpr std::uint32_t response_point_size = 8;
inline constexpr std::uint32_t side_band_low = 0x80151810u;   // f64
inline constexpr std::uint32_t side_band_high = 0x80151818u;  // f64
inline constexpr std::uint32_t side_push_limit = 0x80151820u; // f64

// The steering step's side test: +z, +x, and the negative sides.
inline constexpr std::uint32_t steer_limit_z = 0x80151700u;   // f64
inline constexpr std::uint32_t steer_limit_x = 0x80151708u;   // f64
inline constexpr std::uint32_t steer_limit_low = 0x80151710u; // f64

// The action choices: the reach slack, the distance to the partner, the
// side point band, and the limits of the side and corner checks (0x80151738
// to 0x80151808, 8 bytes apart).
inline constexpr std::uint32_t reach_slack = 0x80151718u;     // f64
inline constexpr std::uint32_t close_distance = 0x80151720u;  // f64
inline constexpr std::uint32_t side_point_low = 0x80151728u;  // f64
inline constexpr std::uint32_t side_point_high = 0x80151730u; // f64
inline constexpr std::uint32_t side_limits = 0x80151738u;     // f64 x 27
inline constexpr std::uint32_t side_limit(std::uint32_t k) {
    return side_limits + 8 * k;
}

// Side positions of the reaction and countdown bodies: {f32 x, f32 z} per side.
inline constexpr std::uint32_t side_positions_a = 0x8014DF20u;
inline constexpr std::uint32_t side_positions_b = 0x8014DF40u;
inline constexpr std::uint32_t side_position_size = 8;

} // namespace game::movement_body
