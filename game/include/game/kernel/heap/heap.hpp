#pragma once

// The game heap: one arena cut into 16-byte granules, a circular free list in
// address order and a roving start point.

#include "game/kernel/graphics/graphics.hpp"

#include <cstdint>

namespace game::heap {

inline constexpr std::uint32_t granule = 16;
inline constexpr std::uint32_t arena = 0x80172000u;
inline constexpr std::uint32_t arena_end = graphics::frame_buffer_a; // the first frame buffer ends it
inline constexpr std::uint32_t arena_size = arena_end - arena;       // 0x21D800 bytes
inline constexpr std::uint32_t arena_units = arena_size / granule;   // 0x21D80 granules

// Globals.
inline constexpr std::uint32_t rover = 0x8003BAB0u; // u32: free block the next search starts after; 0 = not set up
inline constexpr std::uint32_t allocated_blocks = 0x8009E988u; // s32: allocations minus frees

} // namespace game::heap
