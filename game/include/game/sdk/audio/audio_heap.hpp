#pragma once

// The audio library's bump allocator over one block of guest memory. Blocks are
// carved once, 16 bytes at a time, and never freed.

#include <cstdint>

namespace game::audio_heap {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t base = 0x00;   // u32: first usable address, a multiple of 16
inline constexpr std::uint32_t next = 0x04;   // u32: next free byte
inline constexpr std::uint32_t length = 0x08; // s32: as given to the initialiser; the end is base + length
inline constexpr std::uint32_t unused = 0x0C; // s32: cleared, never read

inline constexpr std::uint32_t alignment = 16;

} // namespace game::audio_heap
