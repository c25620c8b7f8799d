#pragma once

// The character groups as the menu uses them: eleven rows (each a
// game::character_group_row), the unlock mask and the list of lockable
// characters.

#include <cstdint>

namespace game::character_group_table {

inline constexpr std::uint32_t table = 0x8009EE50u;
inline constexpr std::uint32_t row_count = 11;
inline constexpr std::uint32_t unlock_mask = 0x8009ED58u; // u32: bit k-1 = lockable character k may be chosen
inline constexpr std::uint32_t lockable = 0x80041364u;    // u8 character indexes, ended by 0
inline constexpr std::int32_t absent_row = 15;            // row lookup's answer for an id in no row
inline constexpr std::uint32_t marker_base = 0x1000;      // selection ids from here mark an empty place
inline constexpr std::uint32_t last_column = 7;

} // namespace game::character_group_table
