#pragma once

// Guest globals of the kernel's meshes and the layout of a mesh file.

#include <cstdint>

namespace game::meshes {

// Every mesh file is loaded here first.
inline constexpr std::uint32_t file_buffer = 0x8005AAE0;
inline constexpr std::uint32_t file_buffer_size = 8 + 8 * 127 + 3 * 127;

// One owned block holds the vertices, the texture list and the triangle list:
// 16 x vertices + 4 x (triangles & 0x7E) + this.
inline constexpr std::uint32_t block_extra = 232;
// Commands a pool gives the texture list, and the triangle list beyond one per pair.
inline constexpr std::uint32_t texture_list_commands = 24;
inline constexpr std::uint32_t triangle_list_extra = 5;

} // namespace game::meshes

namespace game::mesh_file {

inline constexpr std::uint32_t scale = 0;          // u8: bit 7 wide texture coordinates; bits 0..6 scale - 1
inline constexpr std::uint32_t vertex_count = 1;   // u8: bit 7 lighting; bits 0..6 vertices
inline constexpr std::uint32_t triangle_count = 2; // u8
inline constexpr std::uint32_t part_counts = 3;    // u8: high nibble part B, low nibble part A
inline constexpr std::uint32_t offsets = 4;        // 3 x s8, in units of 16
inline constexpr std::uint32_t st_base = 7;        // u8: high nibble S base, low nibble T base
inline constexpr std::uint32_t vertices = 8;       // 8 bytes each, then 3 index bytes per triangle

inline constexpr std::uint8_t wide_st = 0x80;
inline constexpr std::uint8_t lighting = 0x80;
inline constexpr std::uint32_t offset_unit = 16;

// A file vertex: x, y, z (s8), then S, T (u8) and red, green, blue, or with wide
// coordinates one unread byte and S, T (16-bit).
inline constexpr std::uint32_t vertex_size = 8;
inline constexpr std::uint32_t vertex_s = 3;
inline constexpr std::uint32_t vertex_t = 4;
inline constexpr std::uint32_t vertex_colour = 5;
inline constexpr std::uint32_t vertex_wide_s = 4;
inline constexpr std::uint32_t vertex_wide_t = 6;
inline constexpr std::uint32_t triangle_size = 3;

} // namespace game::mesh_file
