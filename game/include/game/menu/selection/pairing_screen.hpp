#pragma once

// Guest globals of the entry list and pairing screen (panel 9): its item
// layout, the command-row kind lists, the layout and exchange words and the
// codes its command handler takes.

#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/selection.hpp"

#include <cstdint>

namespace game::menu_pairing {

inline constexpr std::uint32_t panel = menu_match::pairing_panel;

// Items of panel 9.
inline constexpr std::uint32_t value_item = 0;
inline constexpr std::uint32_t column_1 = 1; // items 1..8
inline constexpr std::uint32_t column_2 = 9; // items 9..16
inline constexpr std::uint32_t column_size = 8;
inline constexpr std::uint32_t entry_items = 16;
inline constexpr std::uint32_t spare_items = 17; // items 17 and 18
inline constexpr std::uint32_t command_row = 19; // items 19..21
inline constexpr std::uint32_t command_items = 3;
inline constexpr std::uint32_t shown_value = menu_match::pairing_shown; // s8 of an item: its value
inline constexpr std::uint32_t value_state = 0x62;                      // u16 of item 0

// Item kinds.
inline constexpr std::uint16_t kind_value = 0x1200;
inline constexpr std::uint16_t kind_value_variant = 0x1100;
inline constexpr std::uint16_t kind_entry = 0x1300;
inline constexpr std::uint16_t kind_entry_bits = 0x60;
inline constexpr std::uint16_t kind_moving = 0x10;
inline constexpr std::uint16_t kind_exchange_command = 0x62C;

// Command-row kind lists (section data, three u16 each) and their texts.
inline constexpr std::uint32_t list_cancelled = 0x8016856Au; // text 129
inline constexpr std::uint32_t list_entries = 0x80168570u;   // text 130
inline constexpr std::uint32_t list_humans = 0x80168576u;    // text 131: mode kinds 4 and 5
inline constexpr std::uint32_t list_walk = 0x8016857Cu;      // text 132
inline constexpr std::uint32_t list_computers = 0x80168582u; // text 133: no human on either side
inline constexpr std::uint32_t list_players = 0x80168588u;   // text 134
inline constexpr std::uint16_t text_cancelled = 129;
inline constexpr std::uint16_t text_entries = 130;
inline constexpr std::uint16_t text_humans = 131;
inline constexpr std::uint16_t text_walk = 132;
inline constexpr std::uint16_t text_computers = 133;
inline constexpr std::uint16_t text_players = 134;

// Layout words.
inline constexpr std::int16_t columns_x = 360;
inline constexpr float value_y = 24.0f;
inline constexpr float variant_column_x = 78.0f;

// The pairing list's words.
inline constexpr std::uint32_t list_pointer = 0x800974E4u;
inline constexpr std::int32_t max_entries = 16;

// The exchange of two entries.
inline constexpr std::int32_t exchange_frames = 12;
inline constexpr std::uint32_t first_position = 0x8016EB50u; // s32: cursor - 1, -1 none
// Assumed: each position's start pair follows its words.
inline constexpr std::uint32_t first_start = 0x8016EB58u; // s32 x, y
inline constexpr std::int16_t scale_rest = 0x400;
inline constexpr std::int16_t scale_picked = 0x500;

// Next screens.
inline constexpr std::uint32_t screen_stay = 9;
inline constexpr std::uint32_t screen_match = 18;
inline constexpr std::uint32_t screen_entries = 5;
inline constexpr std::uint32_t screen_store = 17;
inline constexpr std::uint32_t screen_leave = 512;

} // namespace game::menu_pairing
