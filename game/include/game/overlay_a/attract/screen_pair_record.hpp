#pragma once

// A pair of characters an attract screen shows together (overlay A's ROM data,
// ended by a record whose first byte is 0). Indices are character table rows.

#include <cstdint>

namespace game::screen_pair_record {

inline constexpr std::uint32_t table = 0x80102434u;
inline constexpr std::uint32_t size = 12;

inline constexpr std::uint32_t first = 0x0;        // u8: 0 ends the table
inline constexpr std::uint32_t second = 0x1;       // u8
inline constexpr std::uint32_t config_row = 0x2;   // u8: whose configuration word the screen uses
inline constexpr std::uint32_t slot0_row = 0x3;    // u8: who takes model slot 0
inline constexpr std::uint32_t second_style = 0x4; // u8: expected func_80009B7C of the second
inline constexpr std::uint32_t first_style = 0x5;  // u8
inline constexpr std::uint32_t second_extra = 0x6; // u8: expected func_80009BF8 of the second
inline constexpr std::uint32_t first_extra = 0x7;  // u8
inline constexpr std::uint32_t pair_config = 0x8;  // u32

// Record n, counted from 1.
inline constexpr std::uint32_t at(std::uint32_t n) {
    return table + size * (n - 1);
}

} // namespace game::screen_pair_record
