#pragma once

// One drawn piece of a scene object, taken from the graphics pool; an object's
// nodes form a chain through next.

#include <cstdint>

namespace game::draw_node {

inline constexpr std::uint32_t size = 184;

inline constexpr std::uint32_t type = 0x00;          // u32: view_tested or any other run key
inline constexpr std::uint32_t object = 0x04;        // u32: its SceneObject
inline constexpr std::uint32_t next = 0x08;          // u32: next node of the chain, 0 ends
inline constexpr std::uint32_t centre = 0x0C;        // 3 x f32: mean vertex position
inline constexpr std::uint32_t view_centre = 0x18;   // 3 x f32: the centre in view space
inline constexpr std::uint32_t depth_bias = 0x24;    // f32
inline constexpr std::uint32_t depth_key = 0x28;     // f32: sort key, largest drawn first
inline constexpr std::uint32_t vertex_count = 0x2C;  // s16
inline constexpr std::uint32_t first_vertex = 0x2E;  // u16: first vertex-buffer slot
inline constexpr std::uint32_t vertex_buffer = 0x30; // u32, 0 = none
inline constexpr std::uint32_t display_list = 0x34;  // u32, 0 = none
inline constexpr std::uint32_t matrices = 0x38;      // two 64-byte fixed-point matrices, by frame parity
inline constexpr std::uint32_t matrix_size = 64;

// Type word of a node that is tested against the view before it is drawn.
inline constexpr std::uint32_t view_tested = 1;

} // namespace game::draw_node
