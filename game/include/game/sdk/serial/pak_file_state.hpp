#pragma once

// What the controller pak's file state routine reports about one file.

#include <cstdint>

namespace game::pak_file_state {

inline constexpr std::uint32_t size = 30;

inline constexpr std::uint32_t file_size = 0x00; // u32, bytes
inline constexpr std::uint32_t game_code = 0x04; // u32
inline constexpr std::uint32_t company = 0x08;   // u16
inline constexpr std::uint32_t extension = 0x0A; // 4 bytes
inline constexpr std::uint32_t name = 0x0E;      // 16 bytes

} // namespace game::pak_file_state
