#pragma once

// Guest globals of S6's frame drawing: the 2D and 3D layers hooked into its
// scene nodes, the picture nodes' own lists with their effect kinds and the
// animated quad, the trail pictures and the caption glyph lists; with the
// fixed lists and words of overlay A they use.

#include "game/s6/step_machine.hpp"

#include <cstdint>

namespace game::s6_drawing {

// S6 data.
inline constexpr std::uint32_t list_block = 0x80129F40u;      // u32: the two halves of the frame's lists
inline constexpr std::uint32_t list_pointer = 0x80129F44u;    // u32: next free address of the frame's half
inline constexpr std::uint32_t list_half_index = 0x80129F48u; // s32: 0 or 1
inline constexpr std::uint32_t list_half = 0x8000;
// Room the caption pass keeps free in the frame's half: a caption is drawn only
// while one more caption and the rest of the frame (the 2D layer's fill over
// it, framed panel and end, then the 3D layer with its four pictures) still
// fit. Assumed: a caption's glyphs take at most caption_room bytes and the
// rest of the frame at most tail_room.
inline constexpr std::uint32_t caption_room = 0x800;
inline constexpr std::uint32_t tail_room = 0x3000;
inline constexpr std::uint32_t trail_lists = 0x80129C3Cu;      // u32 by kind: the kind's trail list
inline constexpr std::uint32_t trail_directions = 0x80129C5Cu; // eight (s8 x, s8 y) steps
inline constexpr std::uint32_t trail_pulse = 0x80129EF0u;      // f64: angle a pulse frame
inline constexpr std::uint32_t trail_backdrop_y = 0x80129EF8u; // f64: taken from a backdrop's y
inline constexpr std::uint32_t trail_backdrop_x = 0x80129F00u; // f64: taken from a backdrop's x
inline constexpr std::uint32_t diamond_corners = 0x80129C84u;  // u8 by diamond: bit 0 right, bit 1 top
inline constexpr std::uint32_t drift_steps = 0x80129C88u;      // (s8 x, s8 y) by drift index
inline constexpr std::uint32_t turning_factor = 0x80129F30u;   // f64: angle a quarter frame in mode 3
inline constexpr std::uint32_t warm_list = 0x00129B48u;        // S6's lists, called physically
inline constexpr std::uint32_t cool_list = 0x00129B70u;
inline constexpr std::uint32_t turning_list = 0x00129B98u;

// Trail list entries (12 bytes), ended by key end_key.
inline constexpr std::uint32_t trail_size = 12;
inline constexpr std::uint32_t trail_key = 0;    // u16
inline constexpr std::uint32_t trail_flags = 2;  // u16: bits 0-2 direction, bit 7 backdrop
inline constexpr std::uint32_t trail_width = 4;  // u16
inline constexpr std::uint32_t trail_height = 6; // u16
inline constexpr std::uint32_t trail_x = 8;      // s16
inline constexpr std::uint32_t trail_y = 10;     // s16
inline constexpr std::uint16_t end_key = 0xFF;
inline constexpr std::uint16_t direction_mask = 7;
inline constexpr std::uint16_t trail_backdrop = 0x80;
inline constexpr std::uint32_t trail_copies = 15;
inline constexpr std::int32_t backdrop_width = 720, backdrop_height = 360;

// Scene nodes: the 2D layer on the third, the 3D blocks on the second and first.
inline constexpr std::uint32_t layer_node = s6_steps::scene_nodes + 2 * s6_steps::scene_node_size;
inline constexpr std::uint32_t first_block_node = s6_steps::scene_nodes + s6_steps::scene_node_size;

// Overlay A.
inline constexpr std::uint32_t caption_level = 256;
inline constexpr std::uint32_t indirect_codes = 0x80161354u; // (u16 code, u16 bits) pairs
inline constexpr std::uint32_t small_images = 0x80161480u;   // u16 by code
// Overlay A's fixed lists, by the address the commands carry.
inline constexpr std::uint32_t setup_list = 0x00100158u;
inline constexpr std::uint32_t clip_list = 0x001001D8u;
inline constexpr std::uint32_t picture_list = 0x00100210u;
inline constexpr std::uint32_t rectangle_list = 0x00100240u;
inline constexpr std::uint32_t block_list = 0x00100260u;

// Fade table use of the caption pass.
inline constexpr std::int32_t release_below = -4;
inline constexpr std::uint16_t drop_untouched = 0x8;
inline constexpr std::uint32_t fade_step = 16;
inline constexpr std::int32_t fill_full = 255, fill_floor = -256;
inline constexpr std::int32_t panel_brightness = 0;

// Picture nodes: the screen, the bands and the effect kinds.
inline constexpr std::int32_t screen_width = 480;
inline constexpr std::int32_t screen_right = 479, screen_bottom = 239;
inline constexpr float near_band = 30000.0f, far_band = -30000.0f;
inline constexpr std::uint8_t near_class = 0, far_class = 5;
inline constexpr std::uint8_t hidden_class = 0x80;
inline constexpr std::uint16_t node_shown_mask = 3;
inline constexpr std::uint16_t node_near = 1;
inline constexpr std::uint16_t node_palette = 0x10; // with the picture's scene_palette: entry 1's colours
inline constexpr std::uint32_t palette_entry = 1;
inline constexpr std::uint32_t image_header = 16;
inline constexpr std::uint32_t small_palette = 32, large_palette = 512;
inline constexpr std::uint32_t wait_images = 438, wait_image_count = 20;
inline constexpr std::int32_t last_sequence_frame = 45;
inline constexpr std::uint32_t diamond_image_a = 367, diamond_image_b = 368;
inline constexpr std::uint32_t kind_9_bars = 767;

// Render state words.
inline constexpr std::uint32_t alpha_compare_off = 0xE2001E01u;
inline constexpr std::uint32_t translucent_mode = 0x005041C8u;
inline constexpr std::uint32_t bilinear = 0x00002000u;
inline constexpr std::uint32_t white = 0xFFFFFF00u;
inline constexpr std::uint32_t red = 0xFF000000u;
inline constexpr std::uint32_t primitive_combiner = 0xFCFFFFFFu, primitive_combiner_w1 = 0xFFFDF6FBu;
inline constexpr std::uint32_t environment_colour = 0xFB000000u;
inline constexpr std::uint32_t palette_tile = 0xF5000100u; // tile 7 at texture word 0x100
inline constexpr std::uint32_t load_palette = 0xF0000000u;
inline constexpr std::uint32_t palette_16 = 0x0703C000u, palette_256 = 0x073FC000u;
inline constexpr std::uint32_t block_64 = 0x073FF200u;     // 1024 words, dxt 0x200
inline constexpr std::uint32_t tile_64 = 0xF5400800u;      // 4-bit, 4 words a row
inline constexpr std::uint32_t tile_64_size = 0x000FC0FCu; // 64 x 64
inline constexpr std::uint32_t screen_quad[] = {0x00000000u, 0x07800000u, 0x000003C0u, 0x078003C0u};
inline constexpr std::uint32_t whole_texture[] = {0x00000000u, 0x08000000u, 0x00000800u, 0x08000800u};
inline constexpr std::uint32_t position_command = 0x02180000u;
inline constexpr std::uint32_t texel_command = 0x02140000u;
inline constexpr std::uint32_t quad_w0 = 0x07000206u, quad_w1 = 0x00000604u;

// The animated quad's turning angles and screen stretch.
inline constexpr std::uint32_t turn_left = 0xBF490FD0u;  // f32 bits
inline constexpr std::uint32_t turn_right = 0x3F490FD0u; // f32 bits
inline constexpr float stretch = 1.5f;
inline constexpr std::int32_t pulse_frames = 10;
inline constexpr std::int32_t pulse_growth = 4;
inline constexpr std::uint32_t shake_scale = 4;

} // namespace game::s6_drawing
