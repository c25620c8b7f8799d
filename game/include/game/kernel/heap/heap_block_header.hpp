#pragma once

// The 16-byte header before every block of the game heap, free or allocated.

#include <cstdint>

namespace game::heap_block_header {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t next = 0x0;  // u32: next free block's header, while the block is free
inline constexpr std::uint32_t units = 0x4; // u32: block size in 16-byte granules, header included
inline constexpr std::uint32_t zero = 0x8;  // u32: 0
inline constexpr std::uint32_t magic = 0xC; // u32: magic_allocated while allocated, 0 once freed

inline constexpr std::uint32_t magic_allocated = 0xCAFE4ABEu;

} // namespace game::heap_block_header
