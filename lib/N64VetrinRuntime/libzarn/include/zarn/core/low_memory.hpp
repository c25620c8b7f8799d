#pragma once

// Words the console's boot code leaves in low memory for the game: the runtime
// writes them at game start and the game's code reads them.

#include <cstdint>

namespace zarn::low_memory {

inline constexpr std::uint32_t tv_type = 0x80000300u;     // u32: 0 PAL, 1 NTSC, 2 MPAL
inline constexpr std::uint32_t rom_base = 0x80000308u;    // u32: cartridge ROM in the uncached segment
inline constexpr std::uint32_t reset_type = 0x8000030Cu;  // u32: 0 cold reset
inline constexpr std::uint32_t memory_size = 0x80000318u; // u32: bytes of memory
inline constexpr std::uint32_t tv_type_ntsc = 1u;
inline constexpr std::uint32_t rom_base_value = 0xB0000000u;
inline constexpr std::uint32_t cold_reset = 0u;
inline constexpr std::uint32_t memory_size_value = 0x00800000u;

} // namespace zarn::low_memory
