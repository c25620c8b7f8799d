#pragma once

// One pairing of the entry list: the two sides it sets against each other and
// whether it was played; the list's current pairing and its two columns.

#include <cstdint>

namespace game::pairing_record {

inline constexpr std::uint32_t table = 0x8009D9D0u;
inline constexpr std::uint32_t size = 8;
inline constexpr std::uint32_t capacity = 16; // records the table has room for
inline constexpr std::uint32_t at(std::uint32_t n) {
    return table + size * n;
}

inline constexpr std::uint32_t played = 0x00; // s8: nonzero once played
inline constexpr std::uint32_t side_a = 0x02; // s8: negative = no pairing
inline constexpr std::uint32_t side_b = 0x03; // s8

inline constexpr std::uint32_t current = 0x800974E0u;        // s32: -1 none
inline constexpr std::uint32_t column_1_count = 0x800974C8u; // s32: entries below it lie in column 1
inline constexpr std::uint32_t column_2_count = 0x800974CCu; // s32

} // namespace game::pairing_record
