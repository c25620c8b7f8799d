#pragma once

// The characters taking part in a match: up to 40 ids with a colour each and
// the match character record prepared for each.

#include <cstdint>

namespace game::match_character_list {

inline constexpr std::uint32_t count = 40;
inline constexpr std::uint32_t ids = 0x800B0FC0u;     // u16 at + 2i
inline constexpr std::uint32_t colours = 0x8009E8F0u; // u8 at + i
inline constexpr std::uint32_t records = 0x8008DC30u; // 244 bytes at + 244i
inline constexpr std::uint32_t record_size = 244;
inline constexpr std::uint32_t entry_bytes = 0x8009EDE8u; // u8 at + i, derived per listed character
inline constexpr std::uint16_t empty_id = 0x00FF;
inline constexpr std::uint8_t empty_colour = 0xFF;

inline constexpr std::uint32_t id_at(std::uint32_t i) {
    return ids + 2 * i;
}
inline constexpr std::uint32_t colour_at(std::uint32_t i) {
    return colours + i;
}
inline constexpr std::uint32_t record_at(std::uint32_t i) {
    return records + record_size * i;
}

} // namespace game::match_character_list
