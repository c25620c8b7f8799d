#pragma once

// What the synthesizer is built from; the audio manager fills it on its stack.

#include <cstdint>

namespace game::synth_config {

inline constexpr std::uint32_t size = 0x24;

inline constexpr std::uint32_t virtual_voices = 0x00;  // s32, not read by the set-up
inline constexpr std::uint32_t physical_voices = 0x04; // s32
inline constexpr std::uint32_t updates = 0x08;         // s32: parameter-update records
inline constexpr std::uint32_t dma_new = 0x10;         // u32: guest code address of the DMA-new callback
inline constexpr std::uint32_t heap = 0x14;            // u32: AudioHeap
inline constexpr std::uint32_t output_rate = 0x18;     // s32, Hz
inline constexpr std::uint32_t effect_kind = 0x1C;     // u8: 0 = no effect
inline constexpr std::uint32_t effect_table = 0x20;    // u32: effect parameters of kind 6

inline constexpr std::uint8_t effect_kind_custom = 6;

} // namespace game::synth_config
