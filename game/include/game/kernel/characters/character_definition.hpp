#pragma once

// The static description of a character in the game's data segment (read-only).

#include <cstdint>

namespace game::character_definition {

inline constexpr std::uint32_t size = 36;

inline constexpr std::uint32_t name = 0x00;         // u32 pointer to the name's markup text
inline constexpr std::uint32_t id = 0x04;           // u16 character id
inline constexpr std::uint32_t group_value = 0x06;  // u16 stored beside the id in the groups
inline constexpr std::uint32_t height = 0x08;       // u16, first record height
inline constexpr std::uint32_t weight = 0x0A;       // u16, first record weight
inline constexpr std::uint32_t profile_file = 0x0C; // u16 asset id of the 200-byte file, 0 = none
inline constexpr std::uint32_t profile_file_size = 200;
inline constexpr std::uint32_t choice_file = 0x0E; // u16 asset id of the 40-byte file
inline constexpr std::uint32_t choice_file_size = 40;
inline constexpr std::uint32_t style = 0x10;           // u8, first record style
inline constexpr std::uint32_t style_extra = 0x11;     // u8
inline constexpr std::uint32_t attributes = 0x12;      // u16, first record attributes
inline constexpr std::uint32_t sub_definitions = 0x14; // 4 x u32 pointers to 36-byte sub-definitions

inline constexpr std::uint32_t sub_definition_size = 36;

} // namespace game::character_definition
