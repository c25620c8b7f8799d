#pragma once

// One voice of the standard synthesizer: its list link, its owner and its
// three filters in a row (sample loader, resampler, envelope mixer).

#include <cstdint>

namespace game::standard_voice {

inline constexpr std::uint32_t size = 220;

// +0x00, +0x04: ListLink (free, used or waiting list).
inline constexpr std::uint32_t owner = 0x08;         // u32: 0 when free
inline constexpr std::uint32_t channel = 0x0C;       // u32: the voice's envelope mixer
inline constexpr std::uint32_t loader = 0x10;        // SampleLoader, 72 bytes
inline constexpr std::uint32_t resampler = 0x58;     // Resampler, 52 bytes
inline constexpr std::uint32_t mixer = 0x8C;         // EnvelopeMixer, 76 bytes
inline constexpr std::uint32_t sample_offset = 0xD8; // s32: cleared when the voice is freed

} // namespace game::standard_voice
