#pragma once

// The resampler stage of the audio library; the delay-line effect's chorus read
// uses the same record.

#include <cstdint>

namespace game::resampler {

inline constexpr std::uint32_t size = 52;

// +0x00 .. +0x13: the AudioFilter base (kind 1).
inline constexpr std::uint32_t state = 0x14;     // u32: 32 bytes the microcode keeps
inline constexpr std::uint32_t ratio = 0x18;     // f32: pitch ratio
inline constexpr std::uint32_t unity = 0x1C;     // s32
inline constexpr std::uint32_t position = 0x20;  // f32: fractional input position
inline constexpr std::uint32_t first_use = 0x24; // s32
inline constexpr std::uint32_t word_28 = 0x28;   // u32, cleared at set-up
inline constexpr std::uint32_t word_2c = 0x2C;   // u32, cleared at set-up
inline constexpr std::uint32_t running = 0x30;   // s32

inline constexpr std::uint32_t state_size = 32;

} // namespace game::resampler
