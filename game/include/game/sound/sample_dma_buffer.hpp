#pragma once

// One buffer of the sample DMA cache: a window of ROM copied by cartridge DMA,
// in the in-use list (sorted by ROM address) or the free list.

#include <cstdint>

namespace game::sample_dma_buffer {

inline constexpr std::uint32_t size = 20;

inline constexpr std::uint32_t previous = 0x00;       // u32: in the in-use list; 0 at its head and when free
inline constexpr std::uint32_t next = 0x04;           // u32: in either list
inline constexpr std::uint32_t frames_to_live = 0x08; // s32: 2 when filled or hit, one less each frame
inline constexpr std::uint32_t rom = 0x0C;            // u32: even; -1 before the first fill
inline constexpr std::uint32_t data = 0x10;           // u32: guest address of its bytes

inline constexpr std::uint32_t never_filled = 0xFFFFFFFFu;

} // namespace game::sample_dma_buffer
