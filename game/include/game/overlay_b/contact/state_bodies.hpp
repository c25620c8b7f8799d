#pragma once

// The globals and overlay data of the state bodies that bring an actor into
// the match, run its timed and quarter moves and its staged and engaging
// actions: the entry clock, slot and display bits and places, the doubles of
// the walk-in, the moves' end lines and the engage distances.

#include <cstdint>

namespace game::state_bodies {

// The entry.
inline constexpr std::uint32_t entry_clock = 0x80158A70u;     // ClockRecord
inline constexpr std::uint32_t entry_slot_bits = 0x8014E2F4u; // u16 by actor index, overlay data
inline constexpr std::uint32_t entry_places = 0x8014E2FCu;    // {f32 z, f32 y} by place
inline constexpr std::uint32_t entry_place_size = 8;
inline constexpr std::uint32_t profile_record_size = 60;
inline constexpr std::uint32_t setup_block_size = 244;
inline constexpr std::uint32_t setup_block_profile = 0xC8;
inline constexpr std::uint32_t entry_speed_scale = 0x80151BD8u;  // f64
inline constexpr std::uint32_t entry_fall_line = 0x80151BE0u;    // f64
inline constexpr std::uint32_t entry_fall_step = 0x80151BE8u;    // f64
inline constexpr std::uint32_t entry_arrival_line = 0x80151BF0u; // f64

// The timed moves' window in x.
inline constexpr std::uint32_t timed_window_low = 0x80151C00u;  // f64
inline constexpr std::uint32_t timed_window_high = 0x80151C08u; // f64

// The quarter moves' end coordinates by quarter and the arrival distance.
inline constexpr std::uint32_t quarter_end_z0 = 0x80151C10u;  // f64
inline constexpr std::uint32_t quarter_end_x1 = 0x80151C18u;  // f64
inline constexpr std::uint32_t quarter_end_z2 = 0x80151C20u;  // f64
inline constexpr std::uint32_t quarter_end_x3 = 0x80151C28u;  // f64
inline constexpr std::uint32_t quarter_arrival = 0x80151C30u; // f64

// Overlay data of the single-contact and staged bodies.
inline constexpr std::uint32_t quarter_points_b = 0x8014E5D0u;  // {f32 x, f32 z} by quarter
inline constexpr std::uint32_t linked_slot_table = 0x8014E550u; // s16[2][4]
inline constexpr std::uint32_t linked_slot_row_b = 0x8014E558u;

// The engage decision's distances D1..D6.
inline constexpr std::uint32_t engage_distance_limits = 0x801520D8u; // f64[6]

} // namespace game::state_bodies
