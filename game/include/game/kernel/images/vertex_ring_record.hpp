#pragma once

// Three vertex buffers and three short display lists used in turn, so a frame
// can be built while the renderer may still read the two before it.

#include <cstdint>

namespace game::vertex_ring_record {

inline constexpr std::uint32_t size = 36;

inline constexpr std::uint32_t in_use = 0x00;         // u16
inline constexpr std::uint32_t current = 0x02;        // u16: buffer of the latest frame, 0..2
inline constexpr std::uint32_t vertex_block = 0x04;   // u32: all three buffers
inline constexpr std::uint32_t vertex_buffers = 0x08; // 3 x u32
inline constexpr std::uint32_t list_block = 0x14;     // u32: all three lists
inline constexpr std::uint32_t lists = 0x18;          // 3 x u32

inline constexpr std::uint32_t buffer_count = 3;
inline constexpr std::uint32_t buffer_vertices = 64;
inline constexpr std::uint32_t buffer_bytes = buffer_vertices * 16;
inline constexpr std::uint32_t list_commands = 4;
inline constexpr std::uint32_t list_bytes = list_commands * 8;

} // namespace game::vertex_ring_record
