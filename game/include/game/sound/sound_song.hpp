#pragma once

// A song: a master stream and per-channel streams with their tables,
// song-relative until its first start.

#include <cstdint>

namespace game::sound_song {

inline constexpr std::uint32_t channels = 0x04;  // s32
inline constexpr std::uint32_t word_08 = 0x08;   // u32
inline constexpr std::uint32_t streams = 0x0C;   // u32: main stream per song channel, 0 = not played
inline constexpr std::uint32_t aux_a = 0x10;     // u32: stream A per song channel
inline constexpr std::uint32_t aux_b = 0x14;     // u32: stream B per song channel
inline constexpr std::uint32_t envelopes = 0x18; // u32: SoundEnvelope table
inline constexpr std::uint32_t drum_maps = 0x1C; // u32: DrumMapEntry table
inline constexpr std::uint32_t remap = 0x20;     // u32: u16 instrument index per instrument number
inline constexpr std::uint32_t master = 0x24;    // u32: master stream
inline constexpr std::uint32_t relocated = 0x28; // u32: 1 once relocated

// An instrument that does not sound: its notes rest.
inline constexpr std::uint16_t silent_instrument = 0xFFFF;

} // namespace game::sound_song
