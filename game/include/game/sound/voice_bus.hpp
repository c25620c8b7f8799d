#pragma once

// The bus every physical voice of the game's synthesizer feeds, with the
// delay-line effect on it.

#include <cstdint>

namespace game::voice_bus {

inline constexpr std::uint32_t size = 68;

inline constexpr std::uint32_t source_count = 0x14; // s32
inline constexpr std::uint32_t source_limit = 0x18; // s32
inline constexpr std::uint32_t sources = 0x1C;      // u32: array of PhysicalVoice addresses
inline constexpr std::uint32_t effect = 0x20;       // u32: EffectRecord
inline constexpr std::uint32_t effect_slots = 0x24; // u32 per slot; slot 0 holds the same record

} // namespace game::voice_bus
