#pragma once

// Guest globals of the menu's season mode: the slot summaries, the slot
// screen's words and items, the week's match records as the season uses
// them, the masks of who is placed this week, and the sub-overlay's season
// tables (game data read in place).

#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/shared_word.hpp"

#include <cstdint>

namespace game::menu_season {

// ---- SeasonSlotSummary: 52 bytes per slot ----
inline constexpr std::uint32_t summary_size = 52;
inline constexpr std::uint32_t summary(std::uint32_t n) {
    return game::menu_entry::slot_records + summary_size * n;
}
inline constexpr std::uint32_t summary_index_a = 0x00; // u8: 0 = empty slot
inline constexpr std::uint32_t summary_index_b = 0x01; // u8
inline constexpr std::uint32_t summary_colour_a = 0x02;
inline constexpr std::uint32_t summary_colour_b = 0x03;
inline constexpr std::uint32_t summary_week = 0x18;    // u16
inline constexpr std::uint32_t summary_byte_1b = 0x1B; // u8
inline constexpr std::uint32_t summary_byte_1c = 0x1C; // u8

// ---- Screen words ----
inline constexpr std::uint32_t slot = 0x8009FDB4u; // s8: current save slot 0..2
inline constexpr std::uint32_t slot_count = 3;
inline constexpr std::uint32_t panel = 13;                 // the slot screen
inline constexpr std::uint32_t cursor = 0x8016FC7Cu;       // s16: panel 13 +4
inline constexpr std::uint32_t screen_state = 0x8016FC82u; // u16: panel 13 +0x0A
inline constexpr std::uint32_t items = 0x8016FC8Cu;        // u32: panel 13 +0x14
inline constexpr std::uint16_t state_choosing = 0;
inline constexpr std::uint16_t state_new = 1;
inline constexpr std::uint16_t state_open = 2;

// Panel 13's items.
inline constexpr std::uint32_t item_list = 5;
inline constexpr std::uint32_t item_summary = 6;
inline constexpr std::uint32_t item_second = 7;
inline constexpr std::uint32_t item_held_count = 8; // items 0..7 are held by the set-up
inline constexpr std::uint32_t item_buttons = 8;    // three slot buttons
inline constexpr std::uint32_t item_footer = 11;    // two footer buttons
inline constexpr std::uint16_t list_kind = 0x6900;
inline constexpr std::uint16_t list_scrolled_kind = 0x68FE; // + the selected record from 3 on
inline constexpr std::uint32_t list_rows = 3;
inline constexpr std::uint16_t button_kind = 0x6B00; // + the button
inline constexpr std::uint16_t card_button_kind = 0x6800;
inline constexpr std::uint32_t season_button_data = 0x801651A0u;
inline constexpr std::uint32_t card_mode = 11;
inline constexpr std::uint32_t season_mode = 1;
inline constexpr float forward_y = -40.0f;
inline constexpr std::int16_t slide_amount = 128;
inline constexpr std::uint8_t slide_steps = 13;
inline constexpr std::uint16_t motion_opening = 0x10;
inline constexpr std::uint16_t motion_returning = 0x30;
inline constexpr std::uint16_t motion_sliding_in = 0x50;
inline constexpr std::uint16_t motion_mask = 0xF0;
inline constexpr std::uint16_t flag_held = 0x0001;
inline constexpr std::uint16_t flag_hidden = 0x0002;
inline constexpr std::uint16_t flag_marked = 0x0008;

// SeasonFooterPairs: the kinds of the two footer buttons, 0 hides one.
inline constexpr std::uint32_t footer_closed = 0x80168528u;
inline constexpr std::uint32_t footer_check = 0x8016853Cu;
inline constexpr std::uint32_t footer_unplayed = 0x80168550u;
inline constexpr std::uint32_t footer_title_card = 0x80168558u;
inline constexpr std::uint32_t footer_played = 0x80168560u;
inline constexpr std::uint16_t footer_closed_state = 0;
inline constexpr std::uint16_t footer_check_state = 0x505;
inline constexpr std::uint16_t footer_unplayed_state = 10;
inline constexpr std::uint16_t footer_title_card_state = 12;
inline constexpr std::uint16_t footer_played_state = 14;

// ---- The week's match records (56 bytes at 0x800B1018 + 56 r) as the season uses them ----
inline constexpr std::uint32_t record_size = 56;
inline constexpr std::uint32_t record_count = 15;
inline constexpr std::uint32_t records_size = 840;
inline constexpr std::uint32_t week_matches = 10;
inline constexpr std::uint32_t record(std::uint32_t r) {
    return game::preset_setup_record::table + record_size * r;
}
inline constexpr std::uint32_t record_origin = 0x00; // u8: 0xFF = taken from a title record
inline constexpr std::uint8_t from_title_record = 0xFF;
inline constexpr std::uint32_t record_ids = 0x12;      // 4 x s16 character id per place, 0 free
inline constexpr std::uint32_t record_controls = 0x1A; // 4 x u8 control byte per place
inline constexpr std::uint32_t record_kind = 0x1E;     // u8: bits 0-2 kind, bits 4-6 title, bit 7
inline constexpr std::uint32_t record_result = 0x34;   // u8: 0 = not yet played
inline constexpr std::uint32_t places = 4;
inline constexpr std::uint8_t kind_mask = 0x07;
inline constexpr std::uint8_t kind_pair = 1;
inline constexpr std::uint8_t kind_three = 3; // a single match with a third place
inline constexpr std::uint8_t kind_many = 4;
inline constexpr std::uint8_t kind_eight = 5;
inline constexpr std::uint8_t kind_flag_c = 0x80;
inline constexpr std::uint32_t title_shift = 4;
inline constexpr std::uint8_t title_mask = 0x07;
inline constexpr std::uint8_t not_user_match = 0x74; // kinds 4..7 or a title
// Control bytes.
inline constexpr std::uint8_t control_colour = 0x03;
inline constexpr std::uint8_t control_c = 0x08;
inline constexpr std::uint8_t control_a = 0x10;
inline constexpr std::uint8_t control_b = 0x20;
inline constexpr std::uint8_t control_holder = 0x40;
inline constexpr std::uint8_t control_single_mask = 0x1F;

// ---- SeasonUsedMasks: who is placed this week ----
// Bit (k AND 15) of word (k >> 4) marks roster place k (0..48), or pair byte
// k (0..41), placed on this week's card. The masks lie in work words that
// other screens keep their own data in (the pairing screen's exchanged
// entries, the entry panel's date): they hold only while a card is built.
inline constexpr shared_word roster_mask = menu_pairing::first_position; // 4 x u32
inline constexpr shared_word pair_mask = menu_entry::year;               // 4 x u32
inline constexpr std::uint32_t mask_words = 4;

// ---- Season tables ----
inline constexpr std::uint32_t default_pairs = 0x80167FA4u; // 21 rows of 7 bytes
inline constexpr std::uint32_t default_row_size = 7;
inline constexpr std::uint32_t row_index = 0; // u8 (pairs: bytes 0 and 1)
inline constexpr std::uint32_t row_wins = 3;  // u8: wins needed to take the place
inline constexpr std::uint32_t row_percentage = 4;
inline constexpr std::uint32_t row_threshold_first = 2;       // bytes 2..4 all zero end a move walk
inline constexpr std::uint32_t row_weight = 6;                // u8: challenger pick weight
inline constexpr std::uint32_t default_holders = 0x80168050u; // 6 entries of 3 bytes
inline constexpr std::uint32_t default_holder_size = 3;
inline constexpr std::uint32_t week_table = 0x80168064u; // u16 per week
inline constexpr std::uint16_t week_block_start = 0x4000;
inline constexpr std::uint16_t week_block_end = 0x8000;
inline constexpr std::uint32_t week_class_shift = 8;
inline constexpr std::uint16_t week_class_mask = 0x0700;
inline constexpr std::uint16_t week_qualification = 0x000E;
inline constexpr std::uint32_t pick_groups = 0x801680FCu;           // 2 bytes per slot-code group: count, first
inline constexpr std::uint32_t event_rows = 0x80168130u;            // 10 x s16 slot codes per event
inline constexpr std::uint32_t roster_groups = 0x80167F88u;         // 2 bytes per group: count, first place
inline constexpr std::uint32_t roster_exchanges = 0x80167F94u;      // {x, y} until x = 0xFF
inline constexpr std::uint32_t pair_groups = 0x80168038u;           // 2 bytes per group: count, first pair
inline constexpr std::uint32_t pair_exchanges = 0x80168044u;        // {x, y} until x = 0xFF
inline constexpr std::uint32_t challenger_groups = 0x801684F0u;     // 4 bytes per title index
inline constexpr std::uint32_t move_wins_group = 0x80168904u;       // u8 per list: result group of the wins
inline constexpr std::uint32_t move_percentage_group = 0x80168906u; // u8 per list
inline constexpr std::uint32_t shuffled_roster_groups = 5;
inline constexpr std::uint32_t shuffled_pair_groups = 4;
inline constexpr std::uint8_t exchange_end = 0xFF;

// Slot codes: bits 8-12 the group, bit 12 pair places.
inline constexpr std::uint32_t code_group_shift = 8;
inline constexpr std::uint32_t code_group_mask = 0x1F;
inline constexpr std::uint32_t code_pairs = 0x1000;
inline constexpr std::uint32_t code_next_group = 0x100;
inline constexpr std::uint32_t group_count = 32;
inline constexpr std::uint32_t pair_opponents_code = 0x1700;
inline constexpr std::uint32_t single_opponents_code = 0x0A00;

// ---- The week's card and its hand-over ----
inline constexpr std::uint32_t code_kinds = 0x801680E4u; // u8 kind byte per slot code & 0x1F
inline constexpr std::uint32_t code_kind_mask = 0x1F;
inline constexpr std::uint32_t pass_patterns = 0x801680D4u; // u8 per pass
inline constexpr std::uint32_t passes = 16;
inline constexpr std::uint32_t mode_bases = 0x80168594u; // u16 mode halfword per match kind
inline constexpr std::uint32_t list_entry_size = 28;
inline constexpr std::uint32_t finish_row_size = 12;
inline constexpr std::uint32_t record_result_first = 0x32; // u8 pair from the last finish row
inline constexpr std::uint32_t record_result_second = 0x33;
inline constexpr std::uint32_t record_finish = 0x35; // u8: the finish number
inline constexpr std::uint16_t footer_card_played = 13;
inline constexpr std::uint16_t footer_card_mode = 10;
inline constexpr std::uint16_t footer_card_user = 12;
inline constexpr std::uint16_t footer_card_other = 11;
inline constexpr std::uint32_t close_slot_code = 0x62D;

// ---- The match list's input and the stored cards ----
inline constexpr std::uint32_t rule_count = 19;
inline constexpr std::uint32_t record_rules = 0x1F;
inline constexpr std::uint32_t record_title_index = 0x01;
inline constexpr std::uint32_t footer_stored = 0x80168538u;
inline constexpr std::uint16_t footer_stored_state = 0x504;
inline constexpr std::uint16_t card_mode_word = 0x000B;

// ---- SeasonFooterPairs the slot screen's actions show ----
inline constexpr std::uint32_t footer_opened = 0x8016852Cu;
inline constexpr std::uint16_t footer_opened_state = 0x101;
inline constexpr std::uint32_t footer_running_second = 0x80168540u;
inline constexpr std::uint16_t footer_running_second_state = 0x206;
inline constexpr std::uint32_t footer_running = 0x80168544u;
inline constexpr std::uint16_t footer_running_state = 0x207;
inline constexpr std::uint32_t footer_over_second = 0x80168548u;
inline constexpr std::uint16_t footer_over_second_state = 0x208;
inline constexpr std::uint32_t footer_over = 0x8016854Cu;
inline constexpr std::uint16_t footer_over_state = 0x209;
inline constexpr std::uint32_t season_end_week = 54;

// ---- Card mode ----
inline constexpr std::uint32_t detail_offsets = 0x801688B4u; // 4 x (s16 dx, s16 dy) from a slot button
inline constexpr std::uint32_t detail_items = 4;
inline constexpr std::uint32_t summary_byte_1a = 0x1A; // u8
inline constexpr std::uint32_t footer_card_empty = 0x80168534u;
inline constexpr std::uint16_t footer_card_empty_state = 0x103;
inline constexpr std::uint32_t footer_card_played_pair = 0x80168530u;
inline constexpr std::uint16_t footer_card_played_state = 0x102;
inline constexpr std::uint8_t cleared_slot = 0xFF; // summary +0x1B of a cleared card slot

// ---- Title runs and the event screen's words ----
inline constexpr std::uint32_t title_run = 0x80096264u;     // u8 at + 2 (t - 1)
inline constexpr std::uint32_t event_value_b = 0x8011BC8Cu; // s32

// ---- Character indexes of fixed meaning ----
inline constexpr std::uint8_t barred_index_4 = 4;
inline constexpr std::uint8_t barred_index_5 = 5;
inline constexpr std::uint8_t spare_index_first = 42; // stands for a or b in rebuilt pairs
inline constexpr std::uint8_t spare_index_second = 43;

} // namespace game::menu_season
