#pragma once

// A sub-overlay's table of camera paths between screens (8-byte entries, ended
// by an entry whose path is 0), and the path an entry names: six channels of
// keys (s16 value, s16 time in frames, ascending).

#include <cstdint>

namespace game::screen_layout_table {

inline constexpr std::uint32_t entry_size = 8;
inline constexpr std::uint32_t path = 0;        // u32, 0 ends the table
inline constexpr std::uint32_t from_screen = 4; // u16
inline constexpr std::uint32_t to_screen = 6;   // u16

} // namespace game::screen_layout_table

namespace game::layout_path {

inline constexpr std::uint32_t channel_count = 6;
inline constexpr std::uint32_t keys = 0x00;       // u32 x 6: the key arrays
inline constexpr std::uint32_t key_counts = 0x18; // u8 x 6

inline constexpr std::uint32_t key_size = 4;
inline constexpr std::uint32_t key_value = 0; // s16
inline constexpr std::uint32_t key_time = 2;  // s16

} // namespace game::layout_path
