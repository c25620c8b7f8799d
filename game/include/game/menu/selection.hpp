#pragma once

// Guest globals of the menu's selection logic: the rule word and the tables of
// the next match set-up, the slot screens 19 and 20 with their slot records,
// the row scrolls of screen 9, overlay A's model-slot words the menu fills and
// the words the back step reads and resets.

#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <cstdint>

namespace game::menu_selection {

// ---- Set-up tables (main-segment data) ----
inline constexpr std::uint32_t side_choice = 0x8016EA70u; // s32: -1 none, else 0..3 (sub-overlay data)
inline constexpr std::uint32_t result_size = 8;
inline constexpr std::uint32_t result_byte = 0;             // s8
inline constexpr std::uint32_t result_kind = 1;             // u8: kind of set-up
inline constexpr std::uint32_t result_a = 4;                // u8
inline constexpr std::uint32_t result_b = 5;                // u8
inline constexpr std::uint32_t result_c = 6;                // u16
inline constexpr std::uint32_t setup_records = 0x8009D998u; // 12-byte records, 1-based
inline constexpr std::uint32_t setup_record_size = 12;
inline constexpr std::uint32_t category_sizes = 0x8009029Cu; // four u8

// The mode halfword and the fields the side rules test.
inline constexpr std::uint16_t mode_single = menu_selection_state::sub_single; // 0x10
inline constexpr std::uint16_t mode_pairs = menu_selection_state::sub_pairs;   // 0x20
inline constexpr std::uint16_t mode_many = menu_selection_state::sub_many;     // 0x40
inline constexpr std::uint16_t mode_80 = menu_selection_state::sub_80;
inline constexpr std::uint16_t mode_first_locked = 0x8000;
inline constexpr std::uint32_t mode_no_sides = 5;

// ---- Slot screens 19 and 20 ----
inline constexpr std::uint32_t slot_screen_a = 19;
inline constexpr std::uint32_t slot_screen_b = 20;
inline constexpr std::uint32_t slot_record_size = character_group_row::size;
inline constexpr std::uint32_t slot_count = character_group_table::row_count;
inline constexpr std::uint32_t slot_entry_count = character_group_row::count; // s16
inline constexpr std::uint32_t slot_record(std::uint32_t slot) {
    return game::character_group_table::table + slot_record_size * slot;
}
inline constexpr std::uint32_t slide = 0x8009EAB8u;             // s16: slide offset; screen 9's horizontal position
inline constexpr std::uint32_t scroll_y = 0x8009EABAu;          // s16: screen 9's vertical position
inline constexpr std::uint32_t slide_velocity = 0x8009EABCu;    // s16
inline constexpr std::uint32_t scroll_y_velocity = 0x8009EABEu; // s16
inline constexpr std::uint32_t twin_setup = 0x8016EB40u;        // u32: passed to the twin screens' transforms
inline constexpr std::int32_t menu_mode_open_slots = 130;       // slots of 7 or fewer entries are taken
inline constexpr std::uint32_t menu_mode_one_slot = 0x80;       // one four-slot value per character
inline constexpr std::int16_t slide_step = 6;
inline constexpr std::int16_t slide_distance = 96;
inline constexpr std::uint32_t pose_records = 0x80166E34u; // 16 bytes: +4 x, y, z, +0x0A angles (s16)
inline constexpr std::uint32_t pose_record_size = 16;
inline constexpr std::uint32_t pose_position = 4;
inline constexpr std::uint32_t pose_angles = 0x0A;
inline constexpr std::uint32_t pose_index = 4; // u8 of the panel's description

// Items of the slot screens.
inline constexpr std::uint32_t start_panel = 31;
inline constexpr std::uint32_t start_item = 7;
inline constexpr std::uint32_t cursor_copy_item = 8;
inline constexpr std::uint16_t cursor_kind = 0x82FF;
inline constexpr std::uint16_t pick_kind = 0x8200;

// ---- Screen 9 rows ----
inline constexpr std::uint32_t row_screen = 9;
inline constexpr std::uint32_t row_targets = 0x80161464u; // s16 per row (section data)
inline constexpr std::uint32_t row_base_x = 0x8016D540u;  // f64: item 0
inline constexpr std::uint32_t row_bar_x = 0x8016D548u;   // f64: item 18
inline constexpr std::int16_t row_step = 8;
inline constexpr std::uint32_t row_last_item = 18;
inline constexpr std::uint32_t row_bar_item = 17;
inline constexpr std::int16_t row_height = 16;
inline constexpr std::int16_t window_rows = 8;

// ---- Overlay A's model-slot words ----
inline constexpr std::int32_t model_mode_fixed = -1;
inline constexpr std::int32_t model_mode_portrait = -2;
inline constexpr std::uint32_t player_count = 4;
inline constexpr std::uint32_t model_word(std::uint32_t table, std::uint32_t n) {
    return table + 4 * n;
}
inline constexpr std::int32_t no_character = -1;

// Character records the variant path reads (128 bytes each).
inline constexpr std::uint32_t character_record_size = 128;
inline constexpr std::uint32_t character_history = 0x7A; // u16: history entries
inline constexpr std::uint32_t character_shape = 0x7C;   // u8
inline constexpr std::uint32_t character_variant = 0x7D; // u8
inline constexpr std::uint32_t variant_code_mask = 0xF00;
inline constexpr std::uint32_t variant_from_record = 0xF00;
inline constexpr std::uint32_t variant_plain = 0x2000;
inline constexpr std::uint32_t variant_base = 0x2100;
inline constexpr std::uint32_t portrait_code = 0x3100;
inline constexpr std::uint32_t model_done = 6;

// Continuations of the variant path (sections 5 and 3).
inline constexpr std::uint32_t record_block = 0x80106928u;
inline constexpr std::uint32_t record_continued = 0x80120C68u;  // after section 5
inline constexpr std::uint32_t shape_from_record = 0x80120CB8u; // section 3's three ways back
inline constexpr std::uint32_t shape_from_code = 0x80120CC4u;
inline constexpr std::uint32_t shape_as_built = 0x80120CD8u;

// What section 5 takes from the preset set-up in kind 1: the title of the
// current preset record (high nibble of its byte +0x1E), that title's holder
// and colour set; colour set 5 names a pair whose second member it adds.
inline constexpr std::uint32_t preset_kind = 1;
inline constexpr std::uint32_t preset_title_byte = 0x1E; // of the 56-byte preset record
inline constexpr std::uint32_t preset_title_shift = 4;
inline constexpr std::uint32_t title_holders = season_work_area::holders - 1; // u8 holder by title number
inline constexpr std::uint32_t title_colour_sets = 0x8003A160u;               // u8 colour set by title number
inline constexpr std::uint32_t pair_colour_set = 5;
inline constexpr std::uint32_t preset_record_offset = 0x480; // the record nine on, given the preset's holders

// ---- Back step ----
inline constexpr std::uint32_t back_code = 0x200;
inline constexpr std::uint32_t word_80170298 = 0x80170298u;
inline constexpr std::uint32_t items_801707F4 = 0x801707F4u; // u32: an item array the leave of 19/20 tests
inline constexpr std::uint32_t leave_command = 85;
inline constexpr std::uint16_t item_open = 0x800;

// ---- Start step frame (func_80122110's 56 bytes) ----
inline constexpr std::uint32_t start_frame_size = 56;
inline constexpr std::uint32_t start_frame_s0 = 0x28;
inline constexpr std::uint32_t start_frame_s1 = 0x2C;
inline constexpr std::uint32_t start_frame_s2 = 0x30;
inline constexpr std::uint32_t start_frame_ra = 0x34;
inline constexpr std::uint32_t start_move_sound = 0x401;
inline constexpr std::uint32_t start_commit = 0x42A;
inline constexpr std::uint32_t start_first = 0xF;
inline constexpr std::uint32_t start_epilogue = 0x801227C0u; // where section 3 goes on
inline constexpr std::uint32_t slot_column_kind = 0x5B00;    // t0: the moved-from item's value is cleared
inline constexpr std::uint32_t start_s7 = 0x5B00;            // s7 as section 3 leaves it
inline constexpr std::uint8_t cleared_value = 0xFF;

} // namespace game::menu_selection

namespace game::menu_selection {

// The frame func_80120B84_s7 keeps while its variant path runs through
// sections 5 and 3: s0..s6 and ra, one word each from +0x18 (assumed layout;
// only its size and the saved registers are fixed).
inline constexpr std::uint32_t model_frame_size = 56;
inline constexpr std::uint32_t model_frame_saved = 0x18;

} // namespace game::menu_selection
