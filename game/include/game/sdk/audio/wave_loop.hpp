#pragma once

// The loop of a sample.

#include <cstdint>

namespace game::wave_loop {

inline constexpr std::uint32_t start = 0x00; // s32: sample number
inline constexpr std::uint32_t end = 0x04;   // s32: sample number
inline constexpr std::uint32_t count = 0x08; // s32: 0 = none, -1 = endless
inline constexpr std::uint32_t state = 0x0C; // 32 bytes: decoder state at the loop start

inline constexpr std::uint32_t state_size = 32;

} // namespace game::wave_loop
