#pragma once

// The sound driver's voice: one per sound channel that plays samples, bound to
// one physical voice of the synthesizer.

#include <cstdint>

namespace game::voice {

inline constexpr std::uint32_t size = 28;

// +0x00, +0x04: list links, not used by the synthesizer.
inline constexpr std::uint32_t physical = 0x08;   // u32: PhysicalVoice, 0 = none
inline constexpr std::uint32_t word_0c = 0x0C;    // u32, 0
inline constexpr std::uint32_t half_14 = 0x14;    // s16, 0
inline constexpr std::uint32_t priority = 0x16;   // s16: larger wins
inline constexpr std::uint32_t effect_bus = 0x18; // s16
inline constexpr std::uint32_t unity = 0x1A;      // s16: copied into wave-table requests

} // namespace game::voice
