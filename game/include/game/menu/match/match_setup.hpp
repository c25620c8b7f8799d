#pragma once

// Guest globals of the menu's match set-up: the section's data tables the
// hand-over reads, the words of the menu and of overlay A it uses, and the
// option and rule bytes it turns into the match overlay's words.

#include "game/menu/frame/life_cycle.hpp"
#include "game/overlay_a/save/save_image.hpp"

#include <cstdint>

namespace game::menu_match {

// ---- Section data (game data read in place) ----
inline constexpr std::uint32_t pairing_first_rows = 0x80168644u; // u8 per entry count
inline constexpr std::uint32_t pairing_rows = 0x80168658u;       // 4-byte records
inline constexpr std::uint32_t pairing_row_size = 4;
inline constexpr std::uint32_t pairing_row_a = 2;              // u8
inline constexpr std::uint32_t pairing_row_b = 3;              // u8
inline constexpr std::uint32_t code_values = 0x80168618u;      // u8 per code
inline constexpr std::uint32_t rule_values = 0x8016861Cu;      // u8 per rule byte 1 value
inline constexpr std::uint32_t pair_rule_values = 0x8016862Cu; // u8 per rule byte 13 value
inline constexpr std::uint32_t kind_1_records = 0x80167E30u;   // 7-byte records: +0 index, +5 code
inline constexpr std::uint32_t kind_1_record_size = 7;
inline constexpr std::uint32_t kind_1_record_index = 0;
inline constexpr std::uint32_t kind_1_record_code = 5;

// ---- Menu words ----
inline constexpr std::uint32_t pick_counter = 0x80168900u; // u32: +1 per pick
inline constexpr std::uint32_t slot_panel = 18;            // the slot assignment panel
inline constexpr std::uint32_t slot_panel_item = 1;        // its item that takes the human count
inline constexpr std::uint32_t human_count = 0x62;         // u16 of that item
inline constexpr std::uint32_t first_panel = 1;
inline constexpr std::uint32_t pairing_panel = 9;
inline constexpr std::uint32_t pairing_shown = 0x4C;        // u8 of item 0 of the pairing panel
inline constexpr std::uint32_t previous_item = 0x8003DD08u; // u16

// ---- Main-segment words ----
inline constexpr std::uint32_t side_a_pair = 0x8009ED34u; // u8: low byte of side A's index
inline constexpr std::uint32_t side_b_pair = 0x8009ED35u; // u8
inline constexpr std::uint32_t two_slot_partner = 3;      // slot 1's character id there
inline constexpr std::uint32_t season_roster_size = 49;
inline constexpr std::uint32_t season_list_size = 39; // roster bytes the kind-1 codes read in place

// ---- Option and rule bytes ----
inline constexpr std::uint32_t option_0 = 0x8009E994u;     // also the code of every entry outside kind 1
inline constexpr std::uint32_t option_step = 0x8009E998u;  // 1: a random step value
inline constexpr std::uint32_t option_match = 0x8009E99Bu; // copied for the match overlay
inline constexpr std::uint32_t rule(std::uint32_t r) {
    return game::save_image::live_settings + r;
}

// ---- Overlay A words ----
inline constexpr std::uint32_t save_bits = 0x5184; // u32 of the save image

// Rule records the random set-up loads (records 11 and up come from the save image).
inline constexpr std::uint32_t random_rules_many = 14;
inline constexpr std::uint32_t random_rules_pairs = 13;
inline constexpr std::uint32_t random_rules_other = 11;

} // namespace game::menu_match
