#pragma once

// A request to the sound driver that takes effect at its next frame.

#include <cstdint>

namespace game::sound_command {

inline constexpr std::uint32_t size = 8;
inline constexpr std::uint32_t kind = 0;     // u8, below
inline constexpr std::uint32_t argument = 4; // u32: a handle, or a preset number

inline constexpr std::uint8_t hold = 0;
inline constexpr std::uint8_t release = 1;
inline constexpr std::uint8_t fx_preset = 2;

} // namespace game::sound_command
