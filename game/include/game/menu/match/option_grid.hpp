// Panel 29: the twelve-option grid, its value editor and the store into the
// option halfwords' edit copy.
#pragma once

#include <cstdint>

#include "game/menu/menu_panel.hpp"

namespace game::option_grid {

inline constexpr std::uint32_t panel = 29;
inline constexpr std::uint32_t panel_at = 0x80170FF8u; // MenuPanel 29
inline constexpr std::uint32_t cursor = 0x80170FFCu;   // s16
inline constexpr std::uint32_t column = 0x80171002u;   // u16: 0 left, 1 right
inline constexpr std::uint32_t items = 0x8017100Cu;    // u32: its MenuItem array
inline constexpr std::uint32_t option_record_size = 10;
inline constexpr std::uint32_t option_record_index = 4; // u16: the halfword index
inline constexpr std::uint32_t id_list = 0x80167CFCu;   // u32: 12 u16 ids
inline constexpr std::uint32_t chosen_option = 40;      // the id chosen in list 29
inline constexpr std::uint32_t chosen_other_option = 43;

inline constexpr std::uint32_t grid_items = 13;   // 0..12
inline constexpr std::uint32_t all_items = 15;    // with the side boxes 13 and 14
inline constexpr std::uint32_t stored_items = 12; // 0..11
inline constexpr std::uint32_t top = 0;
inline constexpr std::uint32_t middle = 5;
inline constexpr std::uint32_t bottom = 12;
inline constexpr std::uint32_t box_first = 13;  // items 1 and 2
inline constexpr std::uint32_t box_second = 14; // items 3 and 4

inline constexpr std::uint16_t list_kind = 0x6236;
inline constexpr std::uint16_t list_kind_other = 0x6239;
inline constexpr std::uint16_t choice_flag = 0x8000;

// Editor state at item +0x62.
inline constexpr std::uint16_t editor_closed = 0;
inline constexpr std::uint16_t editor_open = 1;
inline constexpr std::uint16_t editor_closing = 2;

// Item state (+0x4A) bits this screen uses.
inline constexpr std::uint16_t state_hidden = 0x0002;
inline constexpr std::uint16_t state_highlight_set = 0x0090;
inline constexpr std::uint16_t state_highlight_clear = 0x0060;
inline constexpr std::uint16_t state_motion_mask = 0x00F0;
inline constexpr std::uint16_t motion_open = 1;
inline constexpr std::uint16_t motion_close = 5;

inline constexpr std::int16_t highlight_count = 8;
inline constexpr std::int16_t open_count = 128;
inline constexpr std::int16_t close_count = -128;
inline constexpr std::uint8_t move_steps = 26;
inline constexpr float editor_x = 49.0f;
inline constexpr float box_y = -13.0f;
inline constexpr std::uint16_t editor_size = 1280;
inline constexpr std::int32_t editor_y_offset = 7;
inline constexpr std::uint32_t depth_front = 0xFFFFFFFEu; // -2
inline constexpr std::uint32_t depth_back = 0;

inline constexpr std::uint32_t sound_moved = 1025;
inline constexpr std::uint32_t screen_ids = 27; // the list item opens screen 27
inline constexpr std::uint32_t no_result = 0xFFFFFFFFu;

} // namespace game::option_grid
