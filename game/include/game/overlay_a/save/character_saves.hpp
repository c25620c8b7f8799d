#pragma once

// Where block 0 of the save image keeps the characters: one
// game::character_save_record per table index 0 to 66 from offset 0, the
// game::character_save_extension of index 51 to 66 behind them, and the tail
// with the block's own checksum.

#include <cstdint>

namespace game::character_saves {

inline constexpr std::uint32_t records = 0x0000;
// The extension of index c lies at extensions + 180 c (0x4624 for index 51).
inline constexpr std::uint32_t extensions = 0x2248;
inline constexpr std::uint32_t tail = 0x5160;

// Every write covers whole 32-byte pieces.
inline constexpr std::uint32_t piece = 32;
// How far past a record's start the last piece of its write begins at most.
inline constexpr std::uint32_t record_reach = 299;
inline constexpr std::uint32_t extension_reach = 211;

// Records of index 1 to this are loaded back (index 0 is not).
inline constexpr std::int32_t last_loaded = 66;

} // namespace game::character_saves
