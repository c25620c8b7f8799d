#pragma once

// The one-pole low-pass filter of a delay section: its cutoff, the gain and
// coefficient table derived from it, and the microcode's filter state.

#include <cstdint>

namespace game::low_pass_filter {

inline constexpr std::uint32_t size = 48;

inline constexpr std::uint32_t cutoff = 0x00;       // s16
inline constexpr std::uint32_t gain = 0x02;         // s16: 0x4000 - cutoff / 2
inline constexpr std::uint32_t coefficients = 0x08; // s16[16], loaded by the microcode
inline constexpr std::uint32_t state = 0x28;        // u32: 8 bytes
inline constexpr std::uint32_t first_use = 0x2C;    // s32

inline constexpr std::uint32_t coefficient_count = 16;
inline constexpr std::uint32_t coefficients_size = 32;
inline constexpr std::uint32_t state_size = 8;

} // namespace game::low_pass_filter
