#pragma once

// Distances, directions and turns on the floor plane (x-z) and the two side
// planes: the scale each routine turns radians into angle units with, or
// angle units into radians, is a double of the overlay's data of its own.

#include <cstdint>

namespace game::plane_geometry {

// Radians to angle units (f64).
inline constexpr std::uint32_t point_angle_scale = 0x80153340u;     // func_8013A000
inline constexpr std::uint32_t polar_angle_scale = 0x80153348u;     // func_8013A05C
inline constexpr std::uint32_t floor_offset_scale = 0x80153358u;    // func_8013A1A8
inline constexpr std::uint32_t floor_direction_scale = 0x80153360u; // func_8013A258
inline constexpr std::uint32_t front_offset_scale = 0x80153368u;    // func_8013A2DC (x-y)
inline constexpr std::uint32_t side_offset_scale = 0x80153370u;     // func_8013A38C (z-y)
inline constexpr std::uint32_t floor_range_scale = 0x80153378u;     // func_8013A43C
inline constexpr std::uint32_t front_range_scale = 0x80153380u;     // func_8013A510
inline constexpr std::uint32_t facing_class_scale = 0x80153388u;    // func_8013A5E4
// Angle units to radians (f64).
inline constexpr std::uint32_t along_angle_scale = 0x80153350u; // func_8013A0D8
inline constexpr std::uint32_t turn_point_scale = 0x80153390u;  // func_8013A758
inline constexpr std::uint32_t zone_turn_scale = 0x80153398u;   // func_8013A818
// The boundary term of the zone radius (f64, 1 for a true ellipse).
inline constexpr std::uint32_t zone_boundary_term = 0x801533A0u;

// The 16-byte offset record of the distance routines, on the floor plane.
inline constexpr std::uint32_t offset_record_size = 0x10;
inline constexpr std::uint32_t offset_dx = 0x0;       // f32
inline constexpr std::uint32_t offset_distance = 0x4; // f32
inline constexpr std::uint32_t offset_dz = 0x8;       // f32
inline constexpr std::uint32_t offset_angle = 0xC;    // s32

// Mutual-facing classes: the low term for the first actor, the high for the second.
inline constexpr std::uint32_t first_faces = 1;
inline constexpr std::uint32_t first_turned = 2;
inline constexpr std::uint32_t second_faces = 4;
inline constexpr std::uint32_t second_turned = 8;

} // namespace game::plane_geometry
