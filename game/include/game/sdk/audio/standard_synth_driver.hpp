#pragma once

// The audio library's standard synthesizer: its players, voice lists and pools,
// the filter graph it pulls once per chunk, and its time counters.

#include <cstdint>

namespace game::standard_synth_driver {

inline constexpr std::uint32_t size = 76;

inline constexpr std::uint32_t first_player = 0x00;    // u32: SynthPlayer, linked through its +0x00
inline constexpr std::uint32_t free_voices = 0x04;     // ListLink head
inline constexpr std::uint32_t used_voices = 0x0C;     // ListLink head
inline constexpr std::uint32_t waiting_voices = 0x14;  // ListLink head: freed at the end of the frame
inline constexpr std::uint32_t next_event = 0x1C;      // s32: sample time of the next player event
inline constexpr std::uint32_t sample_time = 0x20;     // s32: current sample time
inline constexpr std::uint32_t dma_new = 0x24;         // u32: DMA-new callback
inline constexpr std::uint32_t heap = 0x28;            // u32: AudioHeap
inline constexpr std::uint32_t free_updates = 0x2C;    // u32: first free VoiceUpdate
inline constexpr std::uint32_t main_bus = 0x30;        // u32: AudioBus
inline constexpr std::uint32_t auxiliary_buses = 0x34; // u32: array of auxiliary buses
inline constexpr std::uint32_t output_save = 0x38;     // u32: OutputSave
inline constexpr std::uint32_t voice_count = 0x3C;     // s32
inline constexpr std::uint32_t auxiliary_count = 0x40; // s32: 1
inline constexpr std::uint32_t output_rate = 0x44;     // s32, Hz
inline constexpr std::uint32_t chunk_samples = 0x48;   // s32: the largest chunk

} // namespace game::standard_synth_driver
