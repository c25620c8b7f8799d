#pragma once

// The game's view of one controller, refreshed by every controller read.

#include <cstdint>

namespace game::pad_state {

inline constexpr std::uint32_t size = 12;

inline constexpr std::uint32_t status = 0x0;   // u32, address of the port's controller status record
inline constexpr std::uint32_t held = 0x4;     // u16, buttons held
inline constexpr std::uint32_t pressed = 0x6;  // u16, buttons pressed since the previous read
inline constexpr std::uint32_t released = 0x8; // u16, buttons let go since the previous read
inline constexpr std::uint32_t stick_x = 0xA;  // s8
inline constexpr std::uint32_t stick_y = 0xB;  // s8

} // namespace game::pad_state
