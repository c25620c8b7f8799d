#pragma once

// What a mode asks of the graphics thread for one frame.

#include <cstdint>

namespace game::frame_request {

inline constexpr std::uint32_t size = 8;

inline constexpr std::uint32_t frame_buffer = 0x00;     // u32, written by the graphics thread
inline constexpr std::uint32_t perspective_norm = 0x04; // u16
inline constexpr std::uint32_t clear_mode = 0x06;       // u8: 0 one colour, else colour bands
inline constexpr std::uint32_t first_band = 0x07;       // u8: first entry of the band table

} // namespace game::frame_request
