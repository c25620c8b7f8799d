#pragma once

// Guest globals of the shared entry screen (panel 23) for texts, dates and
// numbers: the per-code parameter table, the edit words and the panel's items.

#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/title_record.hpp"

#include <cstdint>

namespace game::menu_entry {

// ---- S7 data tables (game data, read in place) ----
inline constexpr std::uint32_t mode_buttons = 0x80168864u;  // u16 x 4 per mode, 0 = none
inline constexpr std::uint32_t month_lengths = 0x80168884u; // u8 per month 1..12
inline constexpr std::uint32_t value_steps = 0x80168890u;   // s16, 3 columns of 2 bytes per row
inline constexpr std::uint32_t fill_pair = 0x80168908u;     // two bytes: the fill character

// Entry flags (byte 1 of a parameter entry).
inline constexpr std::uint32_t flag_date = 0x01;
inline constexpr std::uint32_t flag_pair = 0x02;
inline constexpr std::uint32_t flag_number = 0x04;
inline constexpr std::uint32_t flag_follow_up = 0x08;
inline constexpr std::uint32_t flag_preview_slot = 0x20;
inline constexpr std::uint32_t flag_preview_title = 0x40;
inline constexpr std::uint32_t flag_no_preview = 0x80;

// ---- Entry codes ----
inline constexpr std::uint32_t first_code = 0x5102;
inline constexpr std::uint32_t code_span = 21; // 0x5102..0x5116
inline constexpr std::uint32_t code_index_mask = 0x7F;
inline constexpr std::uint32_t first_text_code = 0x5102;
inline constexpr std::uint32_t record_text_code = 0x510A;
inline constexpr std::uint32_t table_text_code = 0x510B;
inline constexpr std::uint32_t slot_date_code = 0x510D;
inline constexpr std::uint32_t slot_byte_code = 0x5110;
inline constexpr std::uint32_t card_text_code = 0x5111;
inline constexpr std::uint32_t title_name_code = 0x5112;
inline constexpr std::uint32_t holder_name_code = 0x5113;
inline constexpr std::uint32_t holder_date_code = 0x5114;
inline constexpr std::uint32_t row_text_code = 0x5116;

// ---- Targets ----
inline constexpr std::uint32_t record_text = 34;
inline constexpr std::uint32_t panel3_cursor = 0x8016F04Cu; // s16
inline constexpr std::uint32_t slot_records = 0x8016EA78u;  // 52-byte records
inline constexpr std::uint32_t slot_record_size = 52;
inline constexpr std::uint32_t slot_second_text = 28;
inline constexpr std::uint32_t slot_date = 0x18; // u16 0x8016EA90 - 0x8016EA78
inline constexpr std::uint32_t slot_byte = 0x1A; // u8 0x8016EA92 - 0x8016EA78
inline constexpr std::uint32_t card_record_size = 56;
inline constexpr std::uint32_t row_text_size = 22;
inline constexpr std::uint32_t row_index = 0x8016EB6Cu; // s32

// ---- EntryPanelWords ----
inline constexpr std::uint32_t code = 0x8016EC00u;     // s32
inline constexpr std::uint32_t column = 0x8016EBF8u;   // s32: on the command row < 8 OK, >= 8 cancel
inline constexpr std::uint32_t row = 0x8016EBFCu;      // s32: 6 = the command row
inline constexpr std::uint32_t step = 0x8016EC04u;     // s32
inline constexpr std::uint32_t rows = 0x8016EB54u;     // s32
inline constexpr std::uint32_t original = 0x8011B030u; // 29 bytes
inline constexpr std::uint32_t buffer = 0x8011B052u;   // 29 bytes
inline constexpr std::uint32_t buffer_size = 29;
inline constexpr std::uint32_t longest = buffer_size - 1; // characters a buffer holds before its terminator
inline constexpr std::uint32_t year = 0x80171758u;        // s32: also the first part of a number
inline constexpr std::uint32_t month = 0x8017175Cu;       // s32: also the second part
inline constexpr std::uint32_t day = 0x80171760u;         // s32
inline constexpr std::uint32_t packed = 0x80171764u;      // s32
inline constexpr std::uint32_t command_row = 6;
inline constexpr std::uint32_t cancel_column = 8;
inline constexpr std::uint32_t visible_rows = 6;
inline constexpr std::uint32_t text_clear = 48; // argument of the kernel text routine

// ---- Panel 23 ----
inline constexpr std::uint32_t panel_id = 23;
inline constexpr std::uint32_t panel = menu_panel::at(panel_id);
inline constexpr std::uint32_t items = panel + menu_panel::items;
inline constexpr std::uint32_t mode = panel + menu_panel::state;      // u16: 0 text, 1 date, 2 pair, 3 number
inline constexpr std::uint32_t cursor = panel + menu_panel::selected; // s16: 4 cancel, 5 OK, 8 grid
inline constexpr std::uint32_t cancel_item = 4;
inline constexpr std::uint32_t ok_item = 5;
inline constexpr std::uint32_t preview_item = 6;
inline constexpr std::uint32_t header_item = 7;
inline constexpr std::uint32_t grid_item = 8;
inline constexpr std::uint32_t header_x = 0x44;   // f32 of the header and preview items
inline constexpr std::uint32_t description_x = 2; // s16 of the item description
inline constexpr std::uint32_t second_description = 0x68;
inline constexpr std::uint32_t day_count = 0x74; // s16 of the grid item: days of the month shown
inline constexpr std::uint16_t ok_kind = 0x663;
inline constexpr std::uint16_t ok_empty_kind = 0x664;
inline constexpr std::uint16_t text_kind = 0x7C00;
inline constexpr std::uint16_t year_kind = 0x7C40;
inline constexpr std::uint16_t month_kind = 0x7C44;
inline constexpr std::uint16_t day_kind = 0x7C45;
inline constexpr std::uint16_t pair_kind = 0x7C48;
inline constexpr std::uint16_t number_kind = 0x7C49;
inline constexpr std::uint16_t header_kind = 0x7D00;
inline constexpr std::uint16_t preview_kind = 0x7D80;
inline constexpr std::uint16_t title_preview_kind = 0x78C0;
inline constexpr std::uint16_t slot_preview_kind = 0x6800;
inline constexpr std::uint32_t preview_plain = 0x80165320u;
inline constexpr std::uint32_t preview_title = 0x80165350u;
inline constexpr std::uint32_t preview_slot = 0x80165180u;
inline constexpr std::uint16_t grid_layout_bit = 0x40; // layouts 0x40..0x49 are number grids
inline constexpr std::uint16_t disabled = 0x0004;
inline constexpr std::uint16_t unusable = 0x000F;

// ---- Dates and numbers ----
inline constexpr std::int32_t first_year = 1950;
inline constexpr std::int32_t lowest_value = 1;
inline constexpr std::int32_t highest_value = 1000;

// ---- Title entries ----
inline constexpr std::uint32_t scratch_name = title_record::scratch + 7; // 11 bytes
inline constexpr std::uint32_t scratch_name_size = 11;
inline constexpr std::uint32_t list_panel_id = 10;
inline constexpr std::uint32_t list_stored_item = 10;
inline constexpr std::uint32_t list_hidden_item = 9;
inline constexpr std::uint16_t list_stored_value = 0x800;
inline constexpr std::uint32_t choice_entered = 10;
inline constexpr std::uint32_t choice_screen = 12;
inline constexpr std::uint32_t reload_none = 0x80;

// ---- Profile panel return ----
inline constexpr std::uint32_t profile_panel_id = 25;
inline constexpr std::uint32_t profile_cursor = menu_panel::at(profile_panel_id) + menu_panel::selected; // s16
inline constexpr std::uint32_t profile_window = 8;

// ---- Results and sounds ----
inline constexpr std::uint32_t stay = panel_id;
inline constexpr std::uint32_t leave = 0x200;
inline constexpr std::uint32_t sound_jump = 0x401;
inline constexpr std::uint32_t sound_refuse = 0x403;
inline constexpr std::uint32_t sound_entered = 0x408;
inline constexpr std::uint32_t sound_moved = 0x409;
inline constexpr std::uint32_t sound_commit = 0x42A;

} // namespace game::menu_entry
