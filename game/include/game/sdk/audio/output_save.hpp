#pragma once

// The last filter of the standard synthesizer: interleaves the main buffers
// and saves them to the frame's output.

#include <cstdint>

namespace game::output_save {

inline constexpr std::uint32_t size = 28;

// +0x00 .. +0x13: the AudioFilter base (kind 3).
inline constexpr std::uint32_t output = 0x14;  // u32: RDRAM address of the next output samples
inline constexpr std::uint32_t word_18 = 0x18; // s32: 1 at set-up, not read

} // namespace game::output_save
