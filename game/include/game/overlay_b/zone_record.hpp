#pragma once

// The elliptic zone an actor takes on the floor: half-axes along its own x
// and z, turned by an angle about its centre.

#include <cstdint>

namespace game::zone_record {

inline constexpr std::uint32_t size = 0x20;

inline constexpr std::uint32_t radius_x = 0x00;    // f32
inline constexpr std::uint32_t radius_y = 0x04;    // f32, not read by the radius
inline constexpr std::uint32_t radius_z = 0x08;    // f32
inline constexpr std::uint32_t zone_angle = 0x0C;  // s32, 4096 per turn
inline constexpr std::uint32_t zone_centre = 0x10; // f32 x, y, z
inline constexpr std::uint32_t centre_x = 0x10;
inline constexpr std::uint32_t centre_y = 0x14;
inline constexpr std::uint32_t centre_z = 0x18;
inline constexpr std::uint32_t extra_word = 0x1C; // carried along with the centre

// A half-axis of exactly 0 becomes this (0.1f) in the record before use.
inline constexpr std::uint32_t least_radius_bits = 0x3DCCCCCDu;

} // namespace game::zone_record

namespace game {
// The body ellipse of the actor helpers is the same record.
namespace body_ellipse = zone_record;
} // namespace game
