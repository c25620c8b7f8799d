// Screen 27, the id browser: category buttons, the list of lists, the
// filtered id list and the entry list, over overlay A's id tables.
#pragma once

#include <cstdint>

namespace game::id_screen {

inline constexpr std::uint32_t panel = 27;
inline constexpr std::uint32_t focus = 0x80170D8Cu; // s16
inline constexpr std::uint32_t value = 0x80170D92u; // u16: a direct choice in list 29 when not 0
inline constexpr std::uint32_t items = 0x80170D9Cu; // u32
inline constexpr std::uint16_t direct_key_mask = 0x3FFF;

inline constexpr std::uint32_t id_count = 169;
inline constexpr std::uint16_t changed_bit = 0x1000;

inline constexpr std::uint32_t buttons = 6; // items 0..5
inline constexpr std::uint32_t list_item = 6;
inline constexpr std::uint32_t id_item = 7;
inline constexpr std::uint32_t entry_item = 8;
inline constexpr std::uint32_t hint_item = 9;
inline constexpr std::uint16_t id_kind = 0x5900;
inline constexpr std::uint16_t direct_list = 29;
inline constexpr std::uint32_t id_rows = 6;

inline constexpr std::uint16_t flag_hidden = 0x0001;
inline constexpr std::uint16_t flag_faded = 0x0002;
inline constexpr std::uint16_t flag_moved = 0x0020;
inline constexpr std::uint32_t width_in_description = 4; // u16

// Transitions of items 7 and 8.
inline constexpr std::uint32_t panel_31_marker = 14;
inline constexpr std::uint16_t marker_kind = 0x8109;
inline constexpr std::uint16_t open_bit = 0x8000;
inline constexpr std::uint16_t count_in = 0x80;
inline constexpr std::uint16_t count_out = 0xFF80;
inline constexpr std::uint16_t move_in = 0x10;
inline constexpr std::uint16_t move_out = 0x50;
inline constexpr std::uint8_t speed = 13;
inline constexpr float lift = 6.0f;

} // namespace game::id_screen

namespace game::id_screen {
// The level moves.
inline constexpr std::int32_t code_lists = 1074;
inline constexpr std::int32_t code_ids = 1075;
inline constexpr std::int32_t code_choose = 1076;
inline constexpr std::uint32_t categories = 0x801069C4u; // 4 bytes per category
inline constexpr std::uint16_t list_kind = 0x5800;
inline constexpr std::uint16_t move_back = 0x30;
inline constexpr std::uint8_t full_alpha = 0xFF;
inline constexpr float list_offset_x = 84.0f;
inline constexpr float hidden_list_y = -35.0f;
inline constexpr float entry_row_height = 25.0f;
inline constexpr float entry_gap = 12.0f;
inline constexpr std::uint32_t pending = 0x78;       // item +0x78: s16 / u16
inline constexpr std::uint32_t pending_index = 0x7A; // u16
inline constexpr std::uint32_t entry_rows = 9;
inline constexpr std::uint32_t result = 27;
inline constexpr std::uint32_t leave = 512;
inline constexpr std::uint32_t live_chosen = 0x8011C8E0u;       // live option 40
inline constexpr std::uint32_t live_chosen_other = 0x8011C8E6u; // live option 43
inline constexpr std::uint16_t entry_value_mask = 0x0FFF;
inline constexpr std::uint32_t depth_back = 0;
inline constexpr std::uint32_t depth_front = 0xFFFFFFFCu; // -4
} // namespace game::id_screen

namespace game::id_screen {
// The pad step.
inline constexpr std::uint16_t mark_bit = 0x8000;
inline constexpr std::uint16_t motion_bits = 0x00F0;
inline constexpr std::uint32_t list_rows = 8;
inline constexpr std::uint32_t sound_moved = 1028;
inline constexpr std::uint32_t sound_mark = 1032;
inline constexpr std::uint32_t no_result = 0xFFFFFFFFu;
} // namespace game::id_screen
