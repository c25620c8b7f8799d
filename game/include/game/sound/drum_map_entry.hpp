#pragma once

// One key of a song's drum map: the instrument, envelope, pan and key it plays.

#include <cstdint>

namespace game::drum_map_entry {

inline constexpr std::uint32_t size = 6;
inline constexpr std::uint32_t instrument = 0; // u16
inline constexpr std::uint32_t envelope = 2;   // u16: SoundEnvelope index
inline constexpr std::uint32_t pan = 4;        // u8: the channel takes it shifted right by 1
inline constexpr std::uint32_t key = 5;        // u8

} // namespace game::drum_map_entry
