#pragma once

// A small static model: its counts, the vertex array and display lists it was
// built into, its texture and palette, and the draw nodes of its split parts.

#include <cstdint>

namespace game::mesh_record {

inline constexpr std::uint32_t size = 52;
// The clear routines zero everything before the pool word except untouched.
inline constexpr std::uint32_t cleared_size = 0x30;

inline constexpr std::uint32_t in_use = 0x00;           // u8: 1 after a load, 0 after release
inline constexpr std::uint32_t triangle_count = 0x01;   // s8
inline constexpr std::uint32_t vertex_count = 0x02;     // s8
inline constexpr std::uint32_t first_vertex = 0x03;     // s8: first vertex of the cull range
inline constexpr std::uint32_t part_b_count = 0x04;     // u8: vertices of part B
inline constexpr std::uint32_t part_a_count = 0x05;     // u8: vertices of part A
inline constexpr std::uint32_t lighting = 0x06;         // u8: 0x80 when lit; the object's colour slot
inline constexpr std::uint32_t untouched = 0x07;        // u8
inline constexpr std::uint32_t texture_width = 0x08;    // u16
inline constexpr std::uint32_t texture_height = 0x0A;   // u16
inline constexpr std::uint32_t texture_capacity = 0x0C; // u32: bytes of the owned texture buffer
inline constexpr std::uint32_t block = 0x10;            // u32: one owned block of vertices and lists, or 0
inline constexpr std::uint32_t vertices = 0x14;         // u32: 16-byte vertices
inline constexpr std::uint32_t texture_list = 0x18;     // u32: texture and cull state, leads into the triangles
inline constexpr std::uint32_t triangle_list = 0x1C;    // u32
inline constexpr std::uint32_t texture = 0x20;          // u32: texture file data
inline constexpr std::uint32_t palette = 0x24;          // u32: palette file data
inline constexpr std::uint32_t part_b_node = 0x28;      // u32: DrawNode
inline constexpr std::uint32_t part_a_node = 0x2C;      // u32: DrawNode
inline constexpr std::uint32_t pool = 0x30;             // u32: VertexCommandBuffers, 0 = the game heap

// Bytes a record's own block keeps for its texture list.
inline constexpr std::uint32_t texture_list_size = 192;

inline constexpr std::uint8_t lit = 0x80;

} // namespace game::mesh_record
