#pragma once

// Guest globals of the menu's option, button-layout, rule and slot assignment
// panels: the option and rule bytes they edit, the section tables they read
// (game data read in place) and the input words of overlay A.

#include "game/menu/match/match_setup.hpp"

#include <cstdint>

namespace game::menu_options {

inline constexpr std::uint32_t option_panel = 15;
inline constexpr std::uint32_t layout_panel = 16;
inline constexpr std::uint32_t rule_panel = 17;
inline constexpr std::uint32_t slot_panel = 18;
inline constexpr std::uint32_t rules_shown_panel = 13; // its state tells the rule panel whether kind 11 may edit
inline constexpr std::uint32_t start_panel = 31;

// ---- Option bytes, by the option panel's item order 0..6 ----
inline constexpr std::uint32_t option_bytes[7] = {0x8009E994u, 0x8009E995u, 0x8009E996u, 0x8009E997u,
                                                  0x8009E99Au, 0x8009E998u, 0x8009E999u};
// The order items are copied in, both ways.
inline constexpr std::uint32_t copy_order[7] = {0, 2, 1, 3, 4, 5, 6};
inline constexpr std::uint32_t sound_item = 6;

// ---- Button layouts ----
inline constexpr std::uint32_t layout_records = 0x8009DD98u; // 9 bytes per controller
inline constexpr std::uint32_t layout_record_size = 9;
inline constexpr std::uint32_t layout_lists = 0x801717A8u; // ten u16 per controller
inline constexpr std::uint32_t layout_list_size = 32;
inline constexpr std::uint32_t layout_entries = 10;
inline constexpr std::uint32_t layout_actions = 8;
// Pressed-button bits of the button codes 0..7, and the order they are tested in.
inline constexpr std::uint16_t code_bits[8] = {0x8000, 0x4000, 0x0020, 0x0010, 0x0008, 0x0004, 0x0002, 0x0001};
inline constexpr std::uint32_t code_test_order[8] = {0, 1, 2, 3, 4, 6, 7, 5};

// ---- Rules ----
inline constexpr std::uint32_t rule_count = 19;
inline constexpr std::uint32_t edit_rules = 0x8016E870u;
inline constexpr std::uint32_t option_records = 0x801679C4u; // 10 bytes per option number
inline constexpr std::uint32_t option_record_size = 10;
inline constexpr std::uint32_t option_value_count = 2;         // u16
inline constexpr std::uint32_t option_rule = 4;                // u16: rule byte index
inline constexpr std::uint32_t option_extra = 6;               // u16: to the item's +0x5A
inline constexpr std::uint32_t option_lists = 0x80167CE0u;     // u32 pointers to u16 item kind lists
inline constexpr std::uint32_t kind_1_rule_sets = 0x801685A0u; // u8 set number per preset byte value
inline constexpr std::uint32_t preset_rules = 0x1F;            // 19 rule bytes of a PresetSetupRecord
inline constexpr std::uint32_t preset_kind = 0x1E;             // u8
inline constexpr std::uint32_t rule_items = 12;
inline constexpr std::uint32_t mark_item = 12;
inline constexpr std::uint32_t lock_item = 13;
inline constexpr std::uint16_t first_rule_kind = 0x6200;

// ---- Slot assignment ----
inline constexpr std::uint32_t choice_table = 0x8016759Cu; // 6 bytes per choice code
inline constexpr std::uint32_t choice_size = 6;
inline constexpr std::uint32_t choice_needs = 0;               // u8: controllers the choice needs
inline constexpr std::uint32_t choice_controllers = 2;         // u8 per slot
inline constexpr std::uint32_t marker_positions = 0x801688E0u; // s16, three rows of four
inline constexpr std::uint32_t first_marker = 9;
inline constexpr std::uint32_t choice_items = 8; // items 1..8
inline constexpr std::uint16_t empty_choice = 0xFFFF;
inline constexpr std::uint16_t choice_kind = 0x0700;
inline constexpr std::uint16_t marker_kind = 0x2400;
inline constexpr std::uint16_t all_confirmed = 0x2100;
inline constexpr std::uint16_t confirming = 0x2101;

// Choice lists.
inline constexpr std::uint32_t list_pairs = 0x801685B4u;
inline constexpr std::uint32_t list_single = 0x801685C4u;
inline constexpr std::uint32_t list_four = 0x801685C8u;
inline constexpr std::uint32_t list_three_shared = 0x801685D4u;
inline constexpr std::uint32_t list_three = 0x801685DCu;
inline constexpr std::uint32_t list_two_b = 0x801685E4u;
inline constexpr std::uint32_t list_one = 0x801685E8u;
inline constexpr std::uint32_t list_two = 0x801685ECu;
inline constexpr std::uint32_t list_preset = 0x801685F0u;
inline constexpr std::uint32_t list_preset_80 = 0x801685F8u;
inline constexpr std::uint32_t list_preset_20 = 0x80168600u;
inline constexpr std::uint32_t list_preset_40 = 0x8016860Cu;

// ---- Input words (overlay A and the controller records) ----
inline constexpr std::uint32_t pad_pressed = 0x80095186u; // u16 per controller record (12 bytes)
inline constexpr std::uint32_t pad_record_size = 12;

// Sounds.
inline constexpr std::uint32_t sound_jump = 0x401;
inline constexpr std::uint32_t sound_refuse = 0x403;
inline constexpr std::uint32_t sound_moved = 0x404;
inline constexpr std::uint32_t sound_entered = 0x408;
inline constexpr std::uint32_t sound_commit = 0x42A;

} // namespace game::menu_options
