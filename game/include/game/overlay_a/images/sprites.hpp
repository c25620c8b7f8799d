#pragma once

// Guest globals of mode overlay A's particle sprites: the pool of 64
// game::sprite_record records, the three scene objects that follow it in the
// node chain, the four quads the sprites share, and the overlay data they read.

#include <cstdint>

namespace game::sprites {

inline constexpr std::uint32_t pool = 0x80111460u;
inline constexpr std::uint32_t pool_count = 64;
inline constexpr std::uint32_t trailing_nodes = 0x80117260u; // three scene objects
inline constexpr std::uint32_t trailing_count = 3;

// Four quads of four 16-byte vertices: Q0 and Q2 for even frames, Q1 and Q3
// for odd ones; Q0 and Q1 turn one way, Q2 and Q3 the other.
inline constexpr std::uint32_t quads = 0x80117CF8u;
inline constexpr std::uint32_t quad_size = 64;
inline constexpr std::uint32_t backward_quad = quads + 2 * quad_size; // Q2, Q3 by parity

// Overlay A data: the vertex template of the quads (also every node's
// vertices), the list every node is set up with, the list that draws a quad.
inline constexpr std::uint32_t vertex_template = 0x80100470u;
inline constexpr std::uint32_t node_list = 0x80100700u;
inline constexpr std::uint32_t quad_draw_list = 0x001007C0u; // physical

// Draw-order keys of the render nodes.
inline constexpr float sprite_key = -256.0f;
inline constexpr float near_key = 32767.0f; // trailing nodes 0 and 2
inline constexpr float far_key = -32767.0f; // trailing node 1

inline constexpr std::uint32_t step_counter = 0x80106120u; // u32: drives the quads' spin
inline constexpr std::int32_t warm_up_steps = 300;
inline constexpr std::uint32_t sprite_scale = 0x8011B10Cu; // f32

// s16 red, green and blue levels of the screen tint, 128 neutral.
inline constexpr std::uint32_t screen_tint = 0x8011B0D8u;

// f64 constants of overlay A data.
inline constexpr std::uint32_t degree_factor = 0x801087A0u; // degrees to radians
inline constexpr std::uint32_t quad_radius = 0x801087A8u;
inline constexpr std::uint32_t fade_in_end = 0x801087B0u; // growth below this fades in
inline constexpr std::uint32_t fade_in_base = 0x801087B8u;
inline constexpr std::uint32_t fade_out_start = 0x801087C0u; // growth above this fades out
inline constexpr std::uint32_t fade_out_top = 0x801087C8u;
inline constexpr std::uint32_t fade_factor = 0x801087D0u;
inline constexpr std::uint32_t spin_factor = 0x801087D8u;
inline constexpr std::uint32_t growth_span = 0x801087E0u;
inline constexpr std::uint32_t growth_base = 0x801087E8u;
inline constexpr std::uint32_t size_scale = 0x801087F0u;

inline constexpr std::uint32_t record(std::uint32_t i) {
    return pool + 0x178u * i;
}
inline constexpr std::uint32_t trailing_node(std::uint32_t k) {
    return trailing_nodes + 0xDCu * k;
}

} // namespace game::sprites
