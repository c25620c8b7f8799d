#pragma once

// Guest globals and codes of the menu's button actions: what cancel and Start
// do per screen, the character pick step, the item actions with their button
// prompts and posted commands, and the action commands 0x400 to 0x45B.

#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <cstdint>

namespace game::menu_actions {

// ---- Shared words ----
inline constexpr std::uint32_t cancel_buttons = 0x80171980u; // u16: screen 13's button bits
inline constexpr std::uint32_t saved_depth = 0x8016EB20u;    // u16: history depth kept by 0x457
inline constexpr std::uint32_t header_records = 0x8016EA90u; // 52-byte records, +3 the option
inline constexpr std::uint32_t header_record_size = 52;
inline constexpr std::uint32_t header_option = 3;
inline constexpr std::uint32_t slot_row_ids = 0x800B102Au;   // u16 per 56-byte row: nonzero when used
inline constexpr std::uint32_t slot_row_names = 0x800B1037u; // the row's name copied by the kind-11 pick
inline constexpr std::uint32_t slot_row_size = 56;
inline constexpr std::uint32_t character_table = 0x8011A80Cu; // u16 per entry, written by a kind-10 pick

// MenuItem fields command 0x435 keeps the chosen character and value in.
inline constexpr std::uint32_t item_kept_character = 0x78; // u16
inline constexpr std::uint32_t item_kept_value = 0x7A;     // u16

// Item arrays of panels (MenuPanel +0x14).
inline constexpr std::uint32_t panel_25_items = 0x80170B2Cu;
inline constexpr std::uint32_t panel_28_items = 0x80170ED4u;

// ---- Result codes and sounds ----
inline constexpr std::int32_t back = 0x200;
inline constexpr std::int32_t leave_command = 0x45B;
inline constexpr std::uint32_t first_command = 0x400;
inline constexpr std::uint32_t command_count = 92;
inline constexpr std::uint32_t sound_move = 0x401;
inline constexpr std::uint32_t sound_confirm = 0x402;
inline constexpr std::uint32_t sound_store = 0x403;
inline constexpr std::uint32_t sound_toggle = 0x404;
inline constexpr std::uint32_t sound_back = 0x42A;
inline constexpr std::int32_t model_off = -1;
inline constexpr std::int32_t model_portrait = -2;

// ---- Start (func_80122110) ----
inline constexpr std::uint32_t wait_command = 57;
inline constexpr std::int32_t first_screen = 15;
// t0 at the move exit: the piece there clears the item's value byte when it
// is 0x5B00. It holds the current item's kind here (assumed: no source of
// t0 is given for this exit).
inline constexpr std::uint32_t exit_kind_field = 0x60;

// ---- Pick step (func_80121C74) ----
inline constexpr std::int32_t pick_done_screen = 17;
inline constexpr std::int32_t side_screen_a = 19;
inline constexpr std::int32_t side_screen_b = 20;
inline constexpr std::uint16_t mode_hand_kind_3 = 0x0200;
inline constexpr std::int16_t taking_part_four = 4;
inline constexpr std::uint16_t highlight_full = 0xFF;
inline constexpr std::uint16_t start_item_0_kind = 0x608;
inline constexpr std::uint16_t start_item_1_flag = 1;
inline constexpr std::uint16_t start_item_7_flag = 2;
inline constexpr std::uint32_t picked_item = 20;   // panel 28's item whose +0x62 picks the table entry
inline constexpr std::uint32_t row_record_11 = 11; // save records the kind-11 pick copies
inline constexpr std::uint32_t row_record_13 = 13;

// ---- Item actions (func_80125110, 40-byte frame) ----
inline constexpr std::uint32_t item_frame_size = 40;
inline constexpr std::uint32_t item_frame_arg = 16; // the prompt's fifth argument
// Where s0..s2 and ra sit in that frame (assumed: only its size and the
// saved registers are given).
inline constexpr std::uint32_t item_frame_s0 = 0x18;
inline constexpr std::uint32_t item_frame_ra = 0x24;
inline constexpr std::uint32_t prompt_x = 440;
inline constexpr std::uint32_t prompt_y = 208;
inline constexpr std::uint32_t prompt_size = 48;
inline constexpr std::uint32_t prompt_flags = 0x100;
inline constexpr std::uint32_t prompt_1191 = 1191;
inline constexpr std::uint32_t prompt_1192 = 1192;
inline constexpr std::uint32_t prompt_1193 = 1193;
inline constexpr std::uint32_t prompt_1194 = 1194;
inline constexpr std::uint32_t prompt_1195 = 1195;
inline constexpr std::uint32_t prompt_1197 = 1197;
inline constexpr std::uint32_t prompt_1198 = 1198;
inline constexpr std::uint32_t link_prompt_x = 288;
inline constexpr std::uint32_t link_image_x = 346;
inline constexpr std::uint32_t image_records = 0x801673FCu; // 12 bytes: +0 u16 image id, +5 s8 link
inline constexpr std::uint32_t image_record_size = 12;
inline constexpr std::uint32_t image_record_link = 5;
inline constexpr std::uint32_t command_pair = 69;
inline constexpr std::uint32_t command_entry = 72;
inline constexpr std::uint16_t motion_bits = 0x90;
inline constexpr std::uint16_t motion_only = 0x10;
inline constexpr std::uint16_t parameter_locked = 0xC0;
inline constexpr std::uint16_t pair_kind = 0x5108;
inline constexpr std::uint32_t classify_flags = 16;
inline constexpr std::uint32_t screen_27_choice = 29; // item 7's +0x62 of panel 27 choosing prompt 1191

} // namespace game::menu_actions
