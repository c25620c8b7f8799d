#pragma once

// The game's synthesizer: its player, the lists of physical voices, the time
// counters, the free parameter updates, the output filter and the voice bus.

#include <cstdint>

namespace game::synth_driver {

inline constexpr std::uint32_t size = 0x50;

inline constexpr std::uint32_t first_player = 0x00;    // u32: SynthPlayer, 0 = none
inline constexpr std::uint32_t free_voices = 0x04;     // ListLink head
inline constexpr std::uint32_t used_voices = 0x0C;     // ListLink head
inline constexpr std::uint32_t released_voices = 0x14; // ListLink head: released this frame
inline constexpr std::uint32_t parameter_time = 0x1C;  // s32: samples, a multiple of 16 outside a handler
inline constexpr std::uint32_t sample_time = 0x20;     // s32: samples rendered since start-up
inline constexpr std::uint32_t dma_new = 0x24;         // u32: DMA-new callback
inline constexpr std::uint32_t heap = 0x28;            // u32: AudioHeap
inline constexpr std::uint32_t free_updates = 0x2C;    // u32: first free VoiceUpdate
inline constexpr std::uint32_t output_filter = 0x30;   // u32: AudioFilter; only its handler word is used
inline constexpr std::uint32_t bus = 0x34;             // u32: VoiceBus
inline constexpr std::uint32_t voice_count = 0x38;     // s32
inline constexpr std::uint32_t word_3c = 0x3C;         // u32, not written by the set-up
inline constexpr std::uint32_t output_rate = 0x40;     // s32, Hz
inline constexpr std::uint32_t chunk_samples = 0x44;   // s32: the largest chunk
inline constexpr std::uint32_t chunk_output = 0x48;    // u32: guest-physical output of the chunk being built
inline constexpr std::uint32_t word_4c = 0x4C;         // s32, 1

} // namespace game::synth_driver
