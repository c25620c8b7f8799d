#pragma once

// What the audio thread hands its submit hook for one frame's task.

#include <cstdint>

namespace game::audio_task_request {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t commands = 0x00;   // u32: command list
inline constexpr std::uint32_t length = 0x04;     // u32: bytes, a multiple of 8
inline constexpr std::uint32_t ucode = 0x08;      // u32: microcode text
inline constexpr std::uint32_t ucode_data = 0x0C; // u32

} // namespace game::audio_task_request
