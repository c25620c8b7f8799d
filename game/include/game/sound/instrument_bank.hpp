#pragma once

// A bank of instruments: one wave per instrument with its key and tuning,
// bank-relative until registered.

#include <cstdint>

namespace game::instrument_bank {

inline constexpr std::uint32_t relocated = 0x10; // s32: bit 31 once relocated
inline constexpr std::uint32_t count = 0x20;     // s32
inline constexpr std::uint32_t keys = 0x24;      // u32: one byte per instrument
inline constexpr std::uint32_t tunings = 0x28;   // u32: one word per instrument; an f32 in semitones once relocated
inline constexpr std::uint32_t waves = 0x2C;     // u32: one WaveTable address per instrument

inline constexpr std::uint32_t relocated_bit = 0x80000000u;
inline constexpr std::int32_t key_centre = 48;

} // namespace game::instrument_bank
