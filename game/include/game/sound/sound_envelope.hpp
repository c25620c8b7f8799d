#pragma once

// An envelope of a song: seven bytes, entry n at the table plus 7n.

#include <cstdint>

namespace game::sound_envelope {

inline constexpr std::uint32_t size = 7;
inline constexpr std::uint32_t rate = 0;          // u8, 0 is used as 1
inline constexpr std::uint32_t start_level = 1;   // u8
inline constexpr std::uint32_t attack_time = 2;   // u8
inline constexpr std::uint32_t peak_level = 3;    // u8
inline constexpr std::uint32_t decay_time = 4;    // u8
inline constexpr std::uint32_t sustain_level = 5; // u8
inline constexpr std::uint32_t release_time = 6;  // u8

} // namespace game::sound_envelope
