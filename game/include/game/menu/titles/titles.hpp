#pragma once

// Guest globals of the title screens: the list of cartridge title records
// (screen 10), the controller-pak transfer of records and created characters
// (screen 11) with its grid cursor, and the title choice list (panel 12).

#include "game/kernel/controllers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <cstdint>

namespace game::menu_titles {

// ---- Shared words ----
inline constexpr std::uint16_t mode_number = 0x000F;
inline constexpr std::uint16_t mode_pairs = 0x0020; // bit 5
inline constexpr std::uint16_t mode_list = 0x0040;  // bit 6
inline constexpr std::uint32_t mode_season = 5;
inline constexpr std::uint32_t mode_card = 11;
inline constexpr std::uint32_t status_pak = 2; // u8 of that record: 1 = usable pak
inline constexpr std::uint8_t pak_usable = 1;

// Sounds.
inline constexpr std::uint32_t sound_confirm = 0x402;
inline constexpr std::uint32_t sound_refuse = 0x403;
inline constexpr std::uint32_t sound_moved = 0x404;
inline constexpr std::uint32_t sound_open = 0x42A;

// Results.
inline constexpr std::uint32_t leave = 0x200;
inline constexpr std::uint32_t list_screen = 10;
inline constexpr std::uint32_t transfer_screen = 11;
inline constexpr std::uint32_t choice_screen = 12;
inline constexpr std::uint32_t entry_done_screen = 1115;
inline constexpr std::uint32_t season_state = 105;

// ---- Lock codes ----
inline constexpr std::uint32_t lock_mode = 0x01;      // named in the other mode
inline constexpr std::uint32_t lock_current = 0x02;   // the save's current title
inline constexpr std::uint32_t lock_reference = 0x04; // a reference table names it
inline constexpr std::uint32_t lock_card = 0x08;      // a stored card names it
inline constexpr std::uint32_t lock_table_bits = 0x70;
inline constexpr std::uint32_t lock_shown = 0x0F;
inline constexpr std::uint32_t lock_swap = 0x80;
inline constexpr std::uint32_t card_record_count = 15;
inline constexpr std::uint32_t card_record_size = preset_setup_record::size;
inline constexpr std::uint8_t card_title = 0xFF; // byte +0 of a card naming a record
inline constexpr std::uint32_t card_record = 1;  // u8: the record it names

// ---- Overlay A's command codes ----
inline constexpr std::uint32_t ask_delete_current = 0x409;
inline constexpr std::uint32_t ask_delete = 0x40A;
inline constexpr std::uint32_t record_locked = 0x40B;
inline constexpr std::uint32_t pak_set_up_failed = 0x100;
inline constexpr std::uint32_t pak_write_failed = 0x200;

// ---- Screen 10: the title list ----
inline constexpr std::uint32_t list_panel = menu_panel::at(10);
inline constexpr std::uint32_t list_cursor = list_panel + menu_panel::selected; // s16
inline constexpr std::uint32_t list_items = list_panel + menu_panel::items;     // u32
inline constexpr std::uint32_t record_items = 8;                                // items 0..7
inline constexpr std::uint32_t first_button = 8;                                // items 8 and 9
inline constexpr std::uint32_t second_button = 9;
inline constexpr std::uint32_t history_item = 10;
inline constexpr std::uint16_t record_kind = 0x7800; // + record index
inline constexpr std::uint16_t new_record_kind = 0x78FF;
inline constexpr std::uint16_t empty_kind = 0xFFFF;
inline constexpr std::uint16_t history_kind = 0x7900; // | record index
inline constexpr std::uint16_t chosen_kind_bit = 0x0080;
inline constexpr std::uint16_t leave_list_kind = 0x061E;
inline constexpr std::uint16_t leave_view_kind = 0x061F;
inline constexpr std::uint16_t transfer_kind = 0x0620;
inline constexpr std::uint16_t delete_kind = 0x0624;
inline constexpr std::uint16_t entry_stored = 0x0800; // item 10's value after a holder entry was stored
inline constexpr std::uint32_t keep_records = 0x80;   // set-up argument bit: keep the edited records
inline constexpr std::uint32_t record_bits = 0x7F;

// Actions.
inline constexpr std::uint32_t new_record = 127;
inline constexpr std::uint32_t add_holder = 12;
inline constexpr std::uint32_t back_to_list = 13;
inline constexpr std::uint32_t record_named = 14;
inline constexpr std::uint32_t leave_screen = 11;

// Entry codes of the entry screen.
inline constexpr std::uint32_t name_entry = 0x5112;
inline constexpr std::uint32_t holder_entry = 0x5113;

// Pop-up and shared panel codes.
inline constexpr std::uint32_t popup_leave = static_cast<std::uint32_t>(-1100);
inline constexpr std::uint32_t popup_transfer = static_cast<std::uint32_t>(-1101);
inline constexpr std::uint32_t popup_edit = 0x417;
inline constexpr std::uint32_t panel_pak_failed = static_cast<std::uint32_t>(-30);
inline constexpr std::uint32_t panel_grid_closed = 0x44F;

// Item motion starts: motion offset, speed and state.
inline constexpr std::uint16_t motion_down = 0x0080;
inline constexpr std::uint16_t motion_up = 0xFF80;
inline constexpr std::uint8_t motion_speed = 13;
inline constexpr std::uint16_t state_mask = 0x00F0;
inline constexpr std::uint32_t state_shift = 4;
inline constexpr std::uint16_t state_open = 1;
inline constexpr std::uint16_t state_return = 3;
inline constexpr std::uint16_t state_slide_in = 5;
inline constexpr float raised_y = -32.0f;
inline constexpr std::uint8_t opaque = 0xFF;

// Item flags.
inline constexpr std::uint16_t hide = 0x0001;
inline constexpr std::uint16_t dim = 0x0002;
inline constexpr std::uint16_t mark = 0x0004;
inline constexpr std::uint16_t chosen = 0x0008;
inline constexpr std::uint16_t shown_bits = 0x0003;
inline constexpr std::uint16_t low_bits = 0x000F;

// Holder entry sources: mode overlay B's words for the side that won.
inline constexpr std::uint32_t partner_ids = game::overlay_b_setup_words::slot_ids + 4; // u32 per side
inline constexpr std::uint32_t partner_colours = game::overlay_b_setup_words::slot_colours + 4;
inline constexpr std::uint32_t list_slot_size = menu_logic::match_slot_size;
inline constexpr std::uint32_t default_names = 700;       // resource id of name 0
inline constexpr std::uint32_t text_buffer = 0x8011B550u; // the entry screen's text
inline constexpr std::uint32_t text_buffer_size = 11;
inline constexpr std::uint32_t entry_state = menu_panel::at(22) + menu_panel::state; // u16
inline constexpr std::uint32_t shared_history_item = 10;

// ---- Screen 11: the transfer ----
inline constexpr std::uint32_t transfer_panel = menu_panel::at(11);
inline constexpr std::uint32_t transfer_cursor = transfer_panel + menu_panel::selected; // s16
inline constexpr std::uint32_t transfer_flags = transfer_panel + menu_panel::state;     // u16
inline constexpr std::uint32_t transfer_items = transfer_panel + menu_panel::items;     // u32
inline constexpr std::uint16_t kind_characters = 0x0001;
inline constexpr std::uint16_t pak_changed = 0x0002;
inline constexpr std::uint16_t cartridge_changed = 0x0004;
inline constexpr std::uint32_t column_available = 0x8016EB4Cu; // s32 per column; column 1's is consulted
inline constexpr std::uint32_t column_flag(std::uint32_t column) {
    return column_available + 4 * column;
}
// The pak's column: its flag is 1 when the pak's file 0 was read on entry.
inline constexpr std::uint32_t pak_column = 1;
// The flags cleared on entry, the pak's column's first.
inline constexpr std::uint32_t entry_word_count = 4;
inline constexpr std::int32_t none = -1;

// Items.
inline constexpr std::uint32_t operation_items = 3; // items 0..2
inline constexpr std::uint32_t cartridge_item = 3;
inline constexpr std::uint32_t pak_item = 4;
inline constexpr std::uint32_t detail_item = 5;
inline constexpr std::uint32_t second_detail_item = 6;
inline constexpr std::uint32_t choice_item = 7;
inline constexpr std::uint32_t cancel_item = 8;
inline constexpr std::uint16_t view_kind = 0x0622;
inline constexpr std::uint16_t swap_titles_kind = 0x0623;
inline constexpr std::uint16_t delete_title_kind = 0x0624;
inline constexpr std::uint16_t swap_characters_kind = 0x0625;
inline constexpr std::uint16_t copy_character_kind = 0x0626;
inline constexpr std::uint16_t save_leave_kind = 0x062C;
inline constexpr std::uint16_t cancel_kind = 0x062D;
inline constexpr std::uint16_t cartridge_titles_kind = 0x7A00;
inline constexpr std::uint16_t cartridge_characters_kind = 0x7A80;
inline constexpr std::uint16_t pak_column_bit = 0x0001;
inline constexpr std::uint16_t no_pak_bits = 0x0009;
inline constexpr std::uint16_t pak_column_value = 8;
inline constexpr std::uint16_t detail_offset = 7; // item 5 lifted by this while viewing
inline constexpr std::uint32_t view_action_a = 6;
inline constexpr std::uint32_t view_action_b = 7; // the main logic's; leaves the depth
inline constexpr std::uint32_t slot_action = 5;

// Created characters.
inline constexpr std::uint32_t cartridge_first_id = 0xC01;
inline constexpr std::uint32_t pak_first_id = 0xD01;
inline constexpr std::uint32_t character_slots = 16; // per column
inline constexpr std::uint32_t text_records = 4;
inline constexpr std::uint32_t text_record_size = 66;
inline constexpr std::uint32_t character_record_size = 188;
inline constexpr std::int32_t edit_sub_mode = 4;
inline constexpr std::uint32_t edit_control = 5;

// ---- The grid cursor ----
inline constexpr std::uint32_t title_rows = 8;
inline constexpr std::uint32_t character_rows = 16;
inline constexpr std::uint32_t column_step = 8;
inline constexpr std::uint32_t column_cursor_base = 3; // panel 11's cursor = column + 3
inline constexpr std::uint16_t character_detail_kind = 0x3300;
inline constexpr std::uint16_t character_second_kind = 0x3100;

} // namespace game::menu_titles

namespace game::menu_titles {

// ---- Panel 12: the title choices ----
inline constexpr std::uint32_t choice_panel = menu_panel::at(12);
inline constexpr std::uint32_t choice_cursor = choice_panel + menu_panel::selected; // s16: row 0..5
inline constexpr std::uint32_t choice_window = choice_panel + menu_panel::state;    // u16: first shown
inline constexpr std::uint32_t choice_items = choice_panel + menu_panel::items;     // u32
inline constexpr std::uint32_t choice_count = 0x8016EB30u;                          // s32
inline constexpr std::uint32_t choice_rows = 6;
inline constexpr std::uint32_t choice_bits = 10; // bits 0..9 of the mask
inline constexpr std::uint32_t preview_item = 6;
inline constexpr std::uint32_t bar_item = 7;
inline constexpr std::uint16_t choice_kind = 0x7B00; // + bit number
inline constexpr std::uint16_t bar_kind = 0x0C00;    // + window start
inline constexpr std::uint32_t last_row = choice_rows - 1;

} // namespace game::menu_titles
