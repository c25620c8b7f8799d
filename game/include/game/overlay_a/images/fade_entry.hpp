#pragma once

// One entry of overlay A's fade table: the level of one draw request, raised
// each frame the request is made by a step its flags choose.

#include <cstdint>

namespace game::fade_entry {

inline constexpr std::uint32_t size = 12;
inline constexpr std::uint32_t count = 96;
inline constexpr std::uint32_t table_size = size * count;

inline constexpr std::uint32_t key = 0x0;     // u32: the draw-request entry's address; 0 = free
inline constexpr std::uint32_t level = 0x4;   // u16: 0..255 once stepped
inline constexpr std::uint32_t flags = 0x6;   // u16: bits 0-1 the step mode
inline constexpr std::uint32_t touched = 0x8; // u32: 1 when added or stepped

inline constexpr std::int32_t level_full = 255;

} // namespace game::fade_entry
