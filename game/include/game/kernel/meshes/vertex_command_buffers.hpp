#pragma once

// A vertex buffer and a display-list command buffer that builders reserve from
// in order; both are sized once and emptied by resetting the counts.

#include <cstdint>

namespace game::vertex_command_buffers {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t vertices = 0x0;         // u32: 16-byte vertices
inline constexpr std::uint32_t vertex_capacity = 0x4;  // u16
inline constexpr std::uint32_t vertices_used = 0x6;    // u16
inline constexpr std::uint32_t commands = 0x8;         // u32: 8-byte commands
inline constexpr std::uint32_t command_capacity = 0xC; // u16
inline constexpr std::uint32_t commands_used = 0xE;    // u16

inline constexpr std::uint32_t vertex_size = 16;
inline constexpr std::uint32_t command_size = 8;

} // namespace game::vertex_command_buffers
