#pragma once

// A mesh file's vertices and triangle list, for pieces whose vertices code
// copies into a vertex ring every frame.

#include <cstdint>

namespace game::mesh_piece_record {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t in_use = 0x00;         // u8
inline constexpr std::uint32_t triangle_count = 0x01; // s8
inline constexpr std::uint32_t vertex_count = 0x02;   // s8
inline constexpr std::uint32_t first_vertex = 0x03;   // s8: first vertex slot, set by the caller
inline constexpr std::uint32_t vertices = 0x04;       // u32: 16-byte vertices
inline constexpr std::uint32_t triangle_list = 0x08;  // u32
inline constexpr std::uint32_t pool = 0x0C;           // u32: VertexCommandBuffers, 0 = the game heap

} // namespace game::mesh_piece_record
