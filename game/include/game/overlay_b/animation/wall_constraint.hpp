#pragma once

// The floor's walls: a box around an actor, the region it stands in, the
// walls of that region it crosses as a mask, and the push back inside; the
// table of per-state parameters and the quarter points' ranges.

#include <cstdint>

namespace game::wall_constraint {

// Wall mask bits (the plain form; kinds 3..6, 15 and 16 move some to the high half).
inline constexpr std::uint32_t x_lower = 0x0200;
inline constexpr std::uint32_t x_upper = 0x0100;
inline constexpr std::uint32_t z_lower = 0x0400;
inline constexpr std::uint32_t z_upper = 0x0800;
inline constexpr std::uint32_t height_low = 0x0010;
inline constexpr std::uint32_t height_high = 0x0020;
inline constexpr std::uint32_t region_15_marker = 0x2000;
inline constexpr std::uint32_t x_walls = 0x03000300;
inline constexpr std::uint32_t z_walls = 0x0C000C00;

// The axis mask: 0 stands for both floor axes; 0x2000 skips the height test.
inline constexpr std::uint16_t both_axes = 0x0F00;
inline constexpr std::uint16_t no_height_test = 0x2000;

// Box flags: 0x2 widens the reference point's box, bit k (2..19) takes joint point k in.
inline constexpr std::uint32_t widen_box = 0x2;
inline constexpr std::uint32_t first_box_joint = 2;

// Region kinds.
inline constexpr std::uint32_t kind_special = 0;
inline constexpr std::uint32_t kind_floor = 3;      // + quarter
inline constexpr std::uint32_t kind_raised = 7;     // + quarter, state_flags 0x10 mode
inline constexpr std::uint32_t kind_vertical = 11;  // + direction_quarter, state_flags 0x80 mode
inline constexpr std::uint32_t kind_far_side = 15;  // split off kind 3
inline constexpr std::uint32_t kind_near_band = 16; // split off kind 3

// Overlay data.
inline constexpr std::uint32_t wall_rectangles = 0x8014EC1Cu; // {z upper, x upper, z lower, x lower} f32 by kind
inline constexpr std::uint32_t wall_rectangle_size = 16;
inline constexpr std::uint32_t rect_z_upper = 0x0;
inline constexpr std::uint32_t rect_x_upper = 0x4;
inline constexpr std::uint32_t rect_z_lower = 0x8;
inline constexpr std::uint32_t rect_x_lower = 0xC;
inline constexpr std::uint32_t wall_masks = 0x8014EC00u;             // u32 by kind 3..6
inline constexpr std::uint32_t region_reference_point = 0x8014ED2Cu; // x +0, z +8
inline constexpr std::uint32_t wall_test_list = 0x8014E824u;

// wall_test_list entries: 20 bytes, ended by a state id of -1.
inline constexpr std::uint32_t test_entry_size = 20;
inline constexpr std::uint32_t test_state = 0x00;           // s16
inline constexpr std::uint32_t test_b_state = 0x02;         // s16
inline constexpr std::uint32_t test_c_state = 0x04;         // s16
inline constexpr std::uint32_t test_partner_divisor = 0x08; // f32
inline constexpr std::uint32_t test_box_flags = 0x0C;       // u32
inline constexpr std::uint32_t test_alone_divisor = 0x10;   // f32

// f64 of the overlay's data.
inline constexpr std::uint32_t widen_lower = 0x801532F0u;
inline constexpr std::uint32_t widen_upper = 0x801532F8u;
inline constexpr std::uint32_t half_extent_factor = 0x80153300u;
inline constexpr std::uint32_t far_side_z = 0x80153308u;
inline constexpr std::uint32_t near_band_low_x = 0x80153310u;
inline constexpr std::uint32_t near_band_high_x = 0x80153318u;
inline constexpr std::uint32_t height_low_limit = 0x80153320u;
inline constexpr std::uint32_t height_high_limit = 0x80153328u;

// The angle band from the reference point that makes kind 3 the far side.
inline constexpr std::int32_t far_side_band = 512;

// The quarter points' ranges by size class (the code's own singles).
inline constexpr std::uint32_t quarter_point_ranges[4] = {0x422F5CCCu, 0x42624630u, 0x42931406u, 0x42C5FD6Au};
// assumed: a size class outside 0..3 (no caller passes one) finds no quarter point.
inline constexpr std::int32_t no_quarter_point = -1;

} // namespace game::wall_constraint
