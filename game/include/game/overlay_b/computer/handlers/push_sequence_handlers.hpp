#pragma once

// What the axis push, press-and-wait, index-keyed sequence and edge handlers
// of the computer player read beside the control record: the doubles they
// compare points and distances with, their tables in the overlay's data and
// the few values they keep in the overlay's storage.

#include <cstdint>

namespace game::push_sequence_handlers {

// ---- Axis pushes.
inline constexpr std::uint32_t repeat_chances = 0x8014DD84u; // s16 by the profile's object_pickup
inline constexpr std::uint32_t up_push_near = 0x80151538u;   // C-up push: handler 0 within
inline constexpr std::uint32_t up_push_far_z = 0x80151540u;  // C-up push: the side bit beyond this z
// The band keeps' bounds: x upper, x lower, z upper, z lower.
inline constexpr std::uint32_t origin_band[4] = {0x80151548u, 0x80151550u, 0x80151558u, 0x80151560u};
inline constexpr std::uint32_t target_band[4] = {0x801515F0u, 0x801515F8u, 0x80151600u, 0x80151608u};
inline constexpr std::uint32_t kept_band[4] = {0x80151618u, 0x80151620u, 0x80151628u, 0x80151630u};

// ---- Press and wait.
inline constexpr std::uint32_t steer_near = 0x80151530u;  // steer to the target: L within
inline constexpr std::uint32_t r_press_gap = 0x80151638u; // R below this height gap

// ---- Index-keyed sequences.
inline constexpr std::uint32_t index_moves = 0x8014DDA4u; // {s16 index, s16 slot, u16 buttons} x 4
inline constexpr std::uint32_t index_move_size = 6;
inline constexpr std::uint32_t index_move_count = 4;
inline constexpr std::uint32_t side_masks_right = 0x8014DDFCu;   // u16 by quarter half, kept 0x0100
inline constexpr std::uint32_t side_masks_left = 0x8014DE04u;    // u16 by quarter half, kept 0x0200
inline constexpr std::uint32_t slot_reach = 0x80158978u;         // f32, one for all actors
inline constexpr std::uint32_t side_mask = 0x80158992u;          // u16, one for all actors
inline constexpr std::uint32_t reach_press_seen = 0x80151580u;   // reach press: R or L within
inline constexpr std::uint32_t reach_press_margin = 0x80151588u; // reach press: added to the slot reach
inline constexpr std::uint32_t side_push_near = 0x80151610u;     // side push: handler 121 within

// ---- Edge and second target.
inline constexpr std::uint32_t corner_far = 0x801515C8u;  // C-down chain: own quadrant beyond
inline constexpr std::uint32_t room_high = 0x801515D0u;   // room behind: quarters 0 and 1
inline constexpr std::uint32_t room_low = 0x801515D8u;    // room behind: quarters 2 and 3
inline constexpr std::uint32_t room_needed = 0x801515E0u; // edge mask kept below this room
inline constexpr std::uint32_t turned_near = 0x801515E8u; // L when turned away within
inline constexpr std::uint32_t timed_b_far = 0x80151640u; // timed B: steer beyond
inline constexpr std::uint32_t side_offsets[4] = {0x80151668u, 0x80151670u, 0x80151678u, 0x80151680u};
inline constexpr std::uint32_t side_point_near = 0x80151688u;   // side point: the pad within, first call
inline constexpr std::uint32_t side_point_near_b = 0x80151690u; // side point: the pad within, after
inline constexpr std::uint32_t side_point_far = 0x80151698u;    // side point: handler 60 beyond
inline constexpr std::uint32_t side_push_table = 0x8014DE0Cu;   // u16 by quarter half
inline constexpr std::uint32_t edge_mask = 0x80158990u;         // u16, one for all actors
inline constexpr std::uint32_t side_point = 0x80158998u;        // f32 x, then z at +8
inline constexpr float side_line = 265.0f;
inline constexpr std::uint32_t edge_options = 0x20400u; // of match_options

} // namespace game::push_sequence_handlers
