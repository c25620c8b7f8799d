#pragma once

// The header of one mesh of a scene model: its triangle and vertex arrays (by
// entry of the mesh file), its colour-indexed texture (by entry of the texture
// file) and its vertex batches. Followed by the 4-byte triangle records.

#include <cstdint>

namespace game::mesh_header {

inline constexpr std::uint32_t triangle_count = 0x00; // u16
inline constexpr std::uint32_t triangle_entry = 0x02; // u16: entry of the mesh file's offset table
inline constexpr std::uint32_t vertex_count = 0x04;   // u16
inline constexpr std::uint32_t vertex_entry = 0x06;   // u16: entry of the mesh file's offset table
inline constexpr std::uint32_t texture_flags = 0x08;  // u16, the bits below
inline constexpr std::uint32_t image_entry = 0x09;    // u8 (the flags' low byte): entry of the texture file
inline constexpr std::uint32_t palette_entry = 0x0A;  // u16: entry of the texture file
inline constexpr std::uint32_t width = 0x0C;          // u16 texels
inline constexpr std::uint32_t height = 0x0E;         // u16 texels
inline constexpr std::uint32_t clamp_s = 0x10;        // u8, bits 0-1: clamp and mirror
inline constexpr std::uint32_t mask_s = 0x11;         // u8
inline constexpr std::uint32_t clamp_t = 0x12;        // u8, bits 0-1
inline constexpr std::uint32_t mask_t = 0x13;         // u8
inline constexpr std::uint32_t batches = 0x14;        // u8 pairs {vertex count, first triangle}, in triangle order
inline constexpr std::uint32_t batch_size = 2;
inline constexpr std::uint32_t batch_vertices = 0;
inline constexpr std::uint32_t batch_first_triangle = 1;

inline constexpr std::uint16_t untextured = 0x0100;
inline constexpr std::uint16_t eight_bit = 0x8000; // 8-bit indices and 256 colours, else 4-bit and 16

// Vertices of the mesh file are 16 bytes; a texture image entry's texels follow 8 bytes of its own.
inline constexpr std::uint32_t vertex_size = 16;
inline constexpr std::uint32_t image_texels = 8;

} // namespace game::mesh_header

// A triangle: three vertices of the current batch, and which of them the command lists first.
namespace game::mesh_triangle {

inline constexpr std::uint32_t size = 4;

inline constexpr std::uint32_t a = 0;        // u8
inline constexpr std::uint32_t b = 1;        // u8
inline constexpr std::uint32_t c = 2;        // u8
inline constexpr std::uint32_t rotation = 3; // u8: 0 (a b c), 1 (b c a), any other (c a b)

} // namespace game::mesh_triangle
