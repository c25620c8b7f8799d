#pragma once

// What block 0 of the save image keeps besides for the characters of table
// index 51 to 66: their CharacterRecord's item and profile areas, with a
// checksum of its own.

#include <cstdint>

namespace game::character_save_extension {

inline constexpr std::uint32_t size = 180;
inline constexpr std::int32_t first_index = 51;
inline constexpr std::int32_t last_index = 66;

inline constexpr std::uint32_t items = 0x00; // CharacterRecord bytes 12 to 165
inline constexpr std::uint32_t items_size = 154;
inline constexpr std::uint32_t profile = 0x9A; // CharacterRecord bytes 166 to 184
inline constexpr std::uint32_t profile_size = 19;

inline constexpr std::uint32_t checksum = 0xB0; // u32, big-endian, over bytes 0..175
inline constexpr std::uint32_t summed = 176;

} // namespace game::character_save_extension
