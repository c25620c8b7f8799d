#pragma once

// Guest globals of the menu's per-frame logic: its input source, music, value
// editing and idle handlers, the navigation block that ends the logic's frame
// (confirm, cancel, cursor walk, history, screen change or stay) and the grid
// cursor that commits a pick.

#include "game/menu/drawers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <cstdint>

namespace game::menu_logic {

// ---- The logic's guest frame (the navigation entries end it) ----
inline constexpr std::uint32_t frame_size = 88;
inline constexpr std::uint32_t frame_s0 = 0x38; // s0..s5 one word each from here
inline constexpr std::uint32_t frame_ra = 0x50;

// ---- Buttons of overlay A's input step ----

// ---- Words of the main logic ----
inline constexpr std::uint32_t last_music = 0x8016EC1Cu;      // s32
inline constexpr std::uint32_t marker_delay = 0x8016EB18u;    // s32
inline constexpr std::uint32_t four_slot_value = 0x8009EAAAu; // s16
inline constexpr std::uint32_t slot_record_size = 56;
inline constexpr std::uint32_t option_screen_15 = 0x8009E999u; // u8
inline constexpr std::uint32_t screen_15_option = 0x8016EC8Cu; // u32
inline constexpr std::uint32_t panel_34_cursor = 0x80171614u;  // u16: panel 34 +0x04
inline constexpr std::uint32_t panel_10_items = 0x8016F8E4u;   // u32: panel 10 +0x14
inline constexpr std::uint32_t start_kind = 0x418;             // item 7 +0x60 of that array
inline constexpr std::uint16_t start_kind_bits = 0x8200;
inline constexpr std::uint32_t match_slots = 0x80099BC8u; // 28-byte slots: +0 list index
inline constexpr std::uint32_t match_slot_size = 28;
inline constexpr std::uint32_t theme_record_size = 12;
inline constexpr std::uint16_t mode_one_slot = menu_selection::menu_mode_one_slot; // bit of the menu mode
inline constexpr std::uint32_t menu_mode_four = 4;
inline constexpr std::uint32_t menu_mode_slot_1 = 0x82;

// Music tracks.
inline constexpr std::int32_t track_none = -1;
inline constexpr std::int32_t track_menu = 12;
inline constexpr std::int32_t track_select = 13;
inline constexpr std::int32_t track_options = 14;
inline constexpr std::int32_t track_records = 15;
inline constexpr std::int32_t track_theme_base = 22;
inline constexpr std::uint32_t music_fade = 32;
inline constexpr std::uint32_t music_play = 80;

// Sounds.
inline constexpr std::uint32_t sound_move = 0x401;
inline constexpr std::uint32_t sound_back = 0x403;
inline constexpr std::uint32_t sound_value = 0x404;
inline constexpr std::uint32_t sound_slot = 0x423;

// ---- Result codes ----
inline constexpr std::int32_t no_request = -1;
inline constexpr std::int32_t back_code = 0x200;
inline constexpr std::int32_t first_action = 35; // below: screen ids
inline constexpr std::uint32_t action_group_mask = 0x7F00;
inline constexpr std::uint32_t action_jump = 0x0100;
inline constexpr std::uint32_t action_back = 0x0200;
inline constexpr std::uint32_t action_command = 0x0400;
inline constexpr std::int32_t action_odd = 34;
inline constexpr std::int32_t confirm_screen_a_only = 27;

// MenuItem fields the cursor move resets on the item it reaches.
inline constexpr std::uint16_t reached_motion = 8;
inline constexpr std::uint16_t reached_set = 0x0090;
inline constexpr std::uint16_t reached_clear = 0x0060;
inline constexpr std::uint16_t skip_bits = 0x000F;    // any set: the cursor passes the item
inline constexpr std::uint16_t keep_reached = 0x0700; // description +0x14: the move leaves the new item alone

// ---- Grid cursor ----
inline constexpr std::uint32_t grid_state = 0x800974D4u;    // s32: 2 moving, 1 stopped
inline constexpr std::uint32_t grid_progress = 0x800974D8u; // s32: 0..255
inline constexpr std::uint32_t grid_speed = 0x800974DCu;
inline constexpr std::uint32_t grid_cell_size = 8;
inline constexpr std::uint32_t cell_value_a = 2;          // s8
inline constexpr std::uint32_t cell_value_b = 3;          // s8
inline constexpr std::uint32_t grid_y_base = 0x8016D9D8u; // f64 (section data)
inline constexpr std::int32_t grid_moving = 2;
inline constexpr std::int32_t grid_stopped = 1;
inline constexpr std::uint16_t grid_cursor_kind = 0x1300;
inline constexpr std::uint16_t grid_cursor_high = 0x0080;
inline constexpr std::uint32_t grid_overlay_a_step = 0x800F23CCu; // called through the lookup

} // namespace game::menu_logic
