#pragma once

// The first filter of a standard voice: fetches its sample through the DMA
// callback and decodes it into DMEM. The game's PhysicalVoice keeps the same
// fields, from the decoder state to the next ROM address, 8 bytes lower.

#include <cstdint>

namespace game::sample_loader {

inline constexpr std::uint32_t size = 72;

// +0x00 .. +0x13: the AudioFilter base (kind 0).
inline constexpr std::uint32_t decoder_state = 0x14; // u32: 32 bytes
inline constexpr std::uint32_t loop_state = 0x18;    // u32: 32 bytes
inline constexpr std::uint32_t loop_start = 0x1C;    // u32: sample number
inline constexpr std::uint32_t loop_end = 0x20;      // u32: sample number
inline constexpr std::uint32_t loop_count = 0x24;    // u32: 0 = no loop, 0xFFFFFFFF = endless
inline constexpr std::uint32_t wave_table = 0x28;    // u32: WaveTable
inline constexpr std::uint32_t codebook_size = 0x2C; // s32: bytes
inline constexpr std::uint32_t dma = 0x30;           // u32: guest code address of the DMA callback
inline constexpr std::uint32_t dma_state = 0x34;     // u32: filled by the DMA-new callback
inline constexpr std::uint32_t position = 0x38;      // s32: current sample
inline constexpr std::uint32_t frame_phase = 0x3C;   // s32: samples of the last frame already used (0-15)
inline constexpr std::uint32_t first_decode = 0x40;  // s32
inline constexpr std::uint32_t next_rom = 0x44;      // u32: ROM address of the next data

inline constexpr std::uint32_t state_size = 32;
inline constexpr std::uint32_t endless = 0xFFFFFFFFu; // loop count

} // namespace game::sample_loader
