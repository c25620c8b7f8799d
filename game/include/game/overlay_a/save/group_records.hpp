#pragma once

// Where the group records and the member lists live: group 0 of the five
// groups of game::group_record comes from save block 2, the eleven member
// lists (game::character_group_row) at 0x8009EE50 from block 10.

#include <cstdint>

namespace game::group_records {

// Image offsets.
inline constexpr std::uint32_t saved_groups = 0x5200;       // eight 112-byte forms
inline constexpr std::uint32_t saved_member_lists = 0x6260; // eleven 28-byte forms
inline constexpr std::uint32_t saved_list_size = 28;
inline constexpr std::uint32_t saved_list_kept = 0;     // 20 bytes from the row's name
inline constexpr std::uint32_t saved_list_members = 20; // one index byte per member

inline constexpr std::uint32_t groups_block = 2;
inline constexpr std::uint32_t member_lists_block = 10;

// Live records.
inline constexpr std::uint32_t member_list_count = 11;

} // namespace game::group_records
