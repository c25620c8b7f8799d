#pragma once

// One of the audio manager's three output buffers of 16-bit stereo samples.

#include <cstdint>

namespace game::audio_output_buffer {

inline constexpr std::uint32_t size = 8;

inline constexpr std::uint32_t buffer = 0x00;  // u32: guest address, 4 bytes per sample frame
inline constexpr std::uint32_t samples = 0x04; // s32: sample frames the last frame that used it wrote

} // namespace game::audio_output_buffer
