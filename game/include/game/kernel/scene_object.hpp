#pragma once

// A node of the game's 3D scene trees: links, mesh data, drawing options and its
// three matrices (4x4 f32, row-major, translation in the last row).

#include <cstdint>

namespace game::scene_object {

inline constexpr std::uint32_t size = 0xDC;

inline constexpr std::uint32_t parent = 0x00;       // u32, 0 for a root
inline constexpr std::uint32_t first_child = 0x04;  // u32
inline constexpr std::uint32_t next_sibling = 0x08; // u32
inline constexpr std::uint32_t vertices = 0x0C;     // u32: 16-byte vertices, 0 = none
inline constexpr std::uint32_t display_list = 0x10; // u32
inline constexpr std::uint32_t first_node = 0x14;   // u32: first DrawNode, 0 = not drawn
inline constexpr std::uint32_t draw_class = 0x18;   // u8
inline constexpr std::uint32_t no_colour = 0x19;    // u8: nonzero = no colour commands
inline constexpr std::uint32_t colour_slot = 0x1A;  // u8: nonzero also turns vertex lighting on
inline constexpr std::uint32_t vertex_count = 0x1B; // u8
inline constexpr std::uint32_t local_matrix = 0x1C;
inline constexpr std::uint32_t world_matrix = 0x5C;
inline constexpr std::uint32_t view_matrix = 0x9C; // world x camera

// Draw class bit: the object only carries a matrix and is never drawn.
inline constexpr std::uint8_t class_matrix_only = 0x80;

} // namespace game::scene_object

namespace game::scene_vertex {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t x = 0;    // s16
inline constexpr std::uint32_t y = 2;    // s16
inline constexpr std::uint32_t z = 4;    // s16
inline constexpr std::uint32_t flag = 6; // u16
inline constexpr std::uint32_t s = 8;    // s16 texture coordinates
inline constexpr std::uint32_t t = 10;   // s16
// Unlit vertices carry a colour where lit ones carry their normal.
inline constexpr std::uint32_t red = 12;      // u8
inline constexpr std::uint32_t green = 13;    // u8
inline constexpr std::uint32_t blue = 14;     // u8
inline constexpr std::uint32_t alpha = 15;    // u8
inline constexpr std::uint32_t normal_x = 12; // s8
inline constexpr std::uint32_t normal_y = 13; // s8
inline constexpr std::uint32_t normal_z = 14; // s8
inline constexpr std::uint32_t light = 15;    // u8: the lighting result

} // namespace game::scene_vertex
