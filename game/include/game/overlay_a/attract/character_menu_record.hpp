#pragma once

// A row of overlay A's character table (ROM data): the character's music and
// the configuration word its attract screens use.

#include <cstdint>

namespace game::character_menu_record {

inline constexpr std::uint32_t table = 0x80102074u;
inline constexpr std::uint32_t size = 12;

inline constexpr std::uint32_t music = 0x0;         // s16: negative = none, else track - 22
inline constexpr std::uint32_t screen_config = 0x4; // u32

inline constexpr std::int32_t first_music_track = 22;

inline constexpr std::uint32_t at(std::uint32_t row) {
    return table + size * row;
}

} // namespace game::character_menu_record
