#pragma once

// The last filter of a standard voice: its timed parameter updates and the
// ramped volumes it mixes the voice into the main and auxiliary buffers with.

#include <cstdint>

namespace game::envelope_mixer {

inline constexpr std::uint32_t size = 76;

// +0x00 .. +0x13: the AudioFilter base (kind 4).
inline constexpr std::uint32_t state = 0x14;            // u32: 80 bytes the microcode keeps
inline constexpr std::uint32_t pan = 0x18;              // s16: 0-127
inline constexpr std::uint32_t volume = 0x1A;           // s16
inline constexpr std::uint32_t left_current = 0x1C;     // s16
inline constexpr std::uint32_t right_current = 0x1E;    // s16
inline constexpr std::uint32_t dry = 0x20;              // s16
inline constexpr std::uint32_t wet = 0x22;              // s16
inline constexpr std::uint32_t left_ratio_low = 0x24;   // u16
inline constexpr std::uint32_t left_ratio_high = 0x26;  // s16
inline constexpr std::uint32_t left_target = 0x28;      // s16
inline constexpr std::uint32_t right_ratio_low = 0x2A;  // u16
inline constexpr std::uint32_t right_ratio_high = 0x2C; // s16
inline constexpr std::uint32_t right_target = 0x2E;     // s16
inline constexpr std::uint32_t segment_elapsed = 0x30;  // s32: samples into the volume segment
inline constexpr std::uint32_t segment_length = 0x34;   // s32: samples
inline constexpr std::uint32_t first_use = 0x38;        // s32: the volumes must be sent
inline constexpr std::uint32_t first_update = 0x3C;     // u32: VoiceUpdate
inline constexpr std::uint32_t last_update = 0x40;      // u32: VoiceUpdate
inline constexpr std::uint32_t word_44 = 0x44;          // u32: 0, not read
inline constexpr std::uint32_t running = 0x48;          // s32

inline constexpr std::uint32_t state_size = 80;

} // namespace game::envelope_mixer
