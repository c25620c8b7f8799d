#pragma once

// A sample of a sound bank: where its data lies in ROM, its format, its loop and
// its ADPCM codebook.

#include <cstdint>

namespace game::wave_table {

inline constexpr std::uint32_t rom_address = 0x00; // u32
inline constexpr std::uint32_t length = 0x04;      // s32: bytes
inline constexpr std::uint32_t kind = 0x08;        // u8, below
inline constexpr std::uint32_t loop = 0x0C;        // u32: WaveLoop or 0
inline constexpr std::uint32_t codebook = 0x10;    // u32: WaveCodebook (ADPCM)

inline constexpr std::uint8_t kind_adpcm = 0;
inline constexpr std::uint8_t kind_raw16 = 1;

// ADPCM data: 16 samples in every 9 bytes.
inline constexpr std::uint32_t frame_bytes = 9;
inline constexpr std::uint32_t frame_samples = 16;

} // namespace game::wave_table
