#pragma once

// One voice of the game's synthesizer: its sample, loop and decoder state, its
// pitch, its gains and ramps, and its list of pending parameter updates.

#include <cstdint>

namespace game::physical_voice {

inline constexpr std::uint32_t size = 140;

// +0x00, +0x04: ListLink (free, allocated or released list).
inline constexpr std::uint32_t owner = 0x08;           // u32: the Voice bound to it
inline constexpr std::uint32_t decoder_state = 0x0C;   // u32: 32 bytes
inline constexpr std::uint32_t loop_state = 0x10;      // u32: 32 bytes
inline constexpr std::uint32_t loop_start = 0x14;      // s32: sample number
inline constexpr std::uint32_t loop_end = 0x18;        // s32: sample number
inline constexpr std::uint32_t loop_count = 0x1C;      // s32: 0 = no loop, -1 = endless
inline constexpr std::uint32_t wave_table = 0x20;      // u32: WaveTable
inline constexpr std::uint32_t codebook_size = 0x24;   // s32: bytes
inline constexpr std::uint32_t dma_routine = 0x28;     // u32: guest code address
inline constexpr std::uint32_t dma_state = 0x2C;       // u32
inline constexpr std::uint32_t position = 0x30;        // s32: sample position
inline constexpr std::uint32_t frame_phase = 0x34;     // s32: samples of the current 16-sample frame used
inline constexpr std::uint32_t first_decode = 0x38;    // s32
inline constexpr std::uint32_t next_rom = 0x3C;        // u32: ROM address of the next sample data
inline constexpr std::uint32_t resampler_state = 0x40; // u32: 32 bytes
inline constexpr std::uint32_t pitch = 0x44;           // f32: ratio
inline constexpr std::uint32_t unity = 0x48;           // s32: 1 = no resampling
inline constexpr std::uint32_t pitch_carry = 0x4C;     // f32: fraction of an input sample
inline constexpr std::uint32_t resampler_first = 0x50; // s32
inline constexpr std::uint32_t mixer_state = 0x54;     // u32: 80 bytes
inline constexpr std::uint32_t pan = 0x58;             // s16
inline constexpr std::uint32_t volume = 0x5A;          // s16
inline constexpr std::uint32_t gain_a = 0x5C;          // s16: side A at the start of the ramp
inline constexpr std::uint32_t gain_b = 0x5E;          // s16: side B at the start of the ramp
inline constexpr std::uint32_t dry = 0x60;             // s16: effect-mix gain table[mix]
inline constexpr std::uint32_t wet = 0x62;             // s16: effect-mix gain table[127 - mix]
inline constexpr std::uint32_t step_a_fraction = 0x64; // u16
inline constexpr std::uint32_t step_a = 0x66;          // s16
inline constexpr std::uint32_t target_a = 0x68;        // s16
inline constexpr std::uint32_t step_b_fraction = 0x6A; // u16
inline constexpr std::uint32_t step_b = 0x6C;          // s16
inline constexpr std::uint32_t target_b = 0x6E;        // s16
inline constexpr std::uint32_t ramp_elapsed = 0x70;    // s32: samples
inline constexpr std::uint32_t ramp_length = 0x74;     // s32: samples, a multiple of 184
inline constexpr std::uint32_t ramps_due = 0x78;       // s32: 1 = compute the ramps before the next render
inline constexpr std::uint32_t first_update = 0x7C;    // u32: VoiceUpdate
inline constexpr std::uint32_t last_update = 0x80;     // u32: VoiceUpdate
inline constexpr std::uint32_t playing = 0x84;         // s32
inline constexpr std::uint32_t steal_delay = 0x88;     // s32: samples

// From the decoder state to the next ROM address the fields are the audio
// library's SampleLoader fields, 8 bytes lower.
inline constexpr std::uint32_t loader_fields_shift = 8;

inline constexpr std::uint32_t state_size = 32;
inline constexpr std::uint32_t mixer_state_size = 80;

inline constexpr std::uint32_t endless = 0xFFFFFFFFu; // loop count

} // namespace game::physical_voice
