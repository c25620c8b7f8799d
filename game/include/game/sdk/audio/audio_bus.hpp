#pragma once

// A bus of the standard synthesizer: a filter that pulls every source of its
// array. An auxiliary bus carries its effect record behind the bus.

#include <cstdint>

namespace game::audio_bus {

inline constexpr std::uint32_t size = 32;
inline constexpr std::uint32_t auxiliary_size = 76;

// +0x00 .. +0x13: the AudioFilter base (kind 6 auxiliary, 7 main).
inline constexpr std::uint32_t source_count = 0x14; // s32
inline constexpr std::uint32_t capacity = 0x18;     // s32, not checked when a source is added
inline constexpr std::uint32_t sources = 0x1C;      // u32: array of filter addresses
inline constexpr std::uint32_t effect = 0x20;       // EffectRecord of an auxiliary bus

inline constexpr std::uint32_t source_size = 4;

} // namespace game::audio_bus
