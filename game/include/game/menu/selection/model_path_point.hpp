#pragma once

// One point of a menu model's walking path (8 bytes; a path is an array of
// them): where the model walks to and what it does there.

#include <cstdint>

namespace game::model_path_point {

inline constexpr std::uint32_t size = 8;
inline constexpr std::uint32_t x = 0x0;     // s16
inline constexpr std::uint32_t z = 0x2;     // s16
inline constexpr std::uint32_t flags = 0x4; // u16

inline constexpr std::uint16_t pause_mask = 0x000F; // pause length p: stands while the timer is in 4p-3 .. 4p-1
inline constexpr std::uint16_t pause_last = 7;      // a pause length the walk-in reads as the last stop
inline constexpr std::uint16_t low_point = 0x0010;  // y -400, else 0
inline constexpr std::uint16_t stop_point = 0x0040; // the walk-in plays its stop animations here
inline constexpr std::uint16_t face_on_arrival = 0x0080;
inline constexpr std::uint16_t facing_mask = 0x0F00; // heading in units of 256
inline constexpr std::uint16_t kept_flags = 0x0FC0;

} // namespace game::model_path_point
