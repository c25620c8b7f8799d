#pragma once

// One section of the delay-line effect: where it reads and writes the line, its
// coefficients, and its optional chorus modulation and low-pass filter.

#include <cstdint>

namespace game::delay_section {

inline constexpr std::uint32_t size = 40;

inline constexpr std::uint32_t input = 0x00;        // u32: samples behind the write pointer
inline constexpr std::uint32_t output = 0x04;       // u32: samples behind the write pointer
inline constexpr std::uint32_t feed_forward = 0x08; // s16, Q1.15
inline constexpr std::uint32_t feedback = 0x0A;     // s16, Q1.15
inline constexpr std::uint32_t gain = 0x0C;         // s16, Q1.15: into the effect's result
inline constexpr std::uint32_t increment = 0x10;    // f32: modulation phase per sample
inline constexpr std::uint32_t phase = 0x14;        // f32
inline constexpr std::uint32_t drift = 0x18;        // s32: samples the modulated read has moved
inline constexpr std::uint32_t depth = 0x1C;        // f32: samples
inline constexpr std::uint32_t low_pass = 0x20;     // u32: LowPassFilter or 0
inline constexpr std::uint32_t chorus = 0x24;       // u32: Resampler record or 0

} // namespace game::delay_section
