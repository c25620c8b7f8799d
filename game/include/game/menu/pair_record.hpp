#pragma once

// A stored pair of characters: the two ids and their colours (other fields
// belong to the pair screens).

#include <cstdint>

namespace game::pair_record {

inline constexpr std::uint32_t table = 0x8009DE0Au;
inline constexpr std::uint32_t size = 22;
inline constexpr std::uint32_t at(std::uint32_t n) {
    return table + size * n;
}

inline constexpr std::uint32_t first_id = 0x0C;      // u16
inline constexpr std::uint32_t second_id = 0x0E;     // u16
inline constexpr std::uint32_t first_colour = 0x10;  // u8: bits 0-1 used
inline constexpr std::uint32_t second_colour = 0x11; // u8

} // namespace game::pair_record
