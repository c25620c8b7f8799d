#pragma once

// A table of sound effects: one short stream and a default priority each.

#include <cstdint>

namespace game::sound_effect_table {

inline constexpr std::uint32_t count = 0x00;   // s32
inline constexpr std::uint32_t word_04 = 0x04; // u32
inline constexpr std::uint32_t word_08 = 0x08; // u32
inline constexpr std::uint32_t flags = 0x0C;   // u32: bit 0 once registered
inline constexpr std::uint32_t bank = 0x10;    // u32: InstrumentBank, 0 = the default
inline constexpr std::uint32_t remap = 0x14;   // u32: u16 instrument index per instrument number
inline constexpr std::uint32_t entries = 0x18; // 8 bytes per effect, below
inline constexpr std::uint32_t entry_size = 8;
inline constexpr std::uint32_t entry_stream = 0x00;   // u32
inline constexpr std::uint32_t entry_priority = 0x04; // s32

inline constexpr std::uint32_t registered = 1u;

} // namespace game::sound_effect_table
