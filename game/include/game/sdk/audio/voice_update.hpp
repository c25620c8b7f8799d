#pragma once

// A timed change to a physical voice, applied at its sample time while the
// command list is built.

#include <cstdint>

namespace game::voice_update {

inline constexpr std::uint32_t size = 28;

inline constexpr std::uint32_t next = 0x00;  // u32: next in the list, 0 at the tail
inline constexpr std::uint32_t time = 0x04;  // s32: sample time it applies at
inline constexpr std::uint32_t kind = 0x08;  // s16, below
inline constexpr std::uint32_t unity = 0x0A; // s16 (kinds 13 and 14)
inline constexpr std::uint32_t value = 0x0C; // s32 or f32
inline constexpr std::uint32_t ramp = 0x10;  // s32: ramp length in samples (kind 11)

// The fields of a complete start (kind 13).
inline constexpr std::uint32_t start_volume = 0x10;     // s16
inline constexpr std::uint32_t start_pan = 0x12;        // u8
inline constexpr std::uint32_t start_mix = 0x13;        // u8
inline constexpr std::uint32_t start_ramp = 0x14;       // s32: samples
inline constexpr std::uint32_t start_wave_table = 0x18; // u32

inline constexpr std::int16_t kind_release = 0; // value: the physical voice to release
inline constexpr std::int16_t kind_restart = 4; // through the loader's parameters
inline constexpr std::int16_t kind_wave_table = 5;
inline constexpr std::int16_t kind_pitch = 7; // value: f32 ratio
inline constexpr std::int16_t kind_unity = 8;
inline constexpr std::int16_t kind_play = 9;    // through the voice's parameter entry
inline constexpr std::int16_t kind_volume = 11; // value: s16 target; ramp in samples
inline constexpr std::int16_t kind_pan = 12;
inline constexpr std::int16_t kind_start = 13;
inline constexpr std::int16_t kind_sample = 14; // value: wave table, with the unity flag
inline constexpr std::int16_t kind_stop = 15;
inline constexpr std::int16_t kind_mix = 16;

} // namespace game::voice_update
