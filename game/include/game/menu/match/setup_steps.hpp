#pragma once

// Guest globals of the match set-up steps: the mode and variant lists of
// panels 5 and 4 with their section tables, the participant-count spinner of
// panel 8, the team counts of panel 7 and the pad assignment of the slots.

#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/selection.hpp"

#include <cstdint>

namespace game::menu_setup {

// ---- Selection state ----
inline constexpr std::uint32_t flag_word = 0x8009EAACu; // u32: bit 0 cleared on reset
inline constexpr std::uint32_t slot_pads = 0x8009EACFu; // u8 per 12-byte slot
inline constexpr std::uint32_t slot_size = menu_selection_state::entry_size;
inline constexpr std::uint32_t slot_total = menu_selection_state::entry_total;

inline constexpr std::uint16_t mode_number = 0x000F;
inline constexpr std::uint16_t variant_bits = 0x07F0; // cleared when the variant list opens
inline constexpr std::uint16_t variant_single = 0x0010;
inline constexpr std::uint16_t variant_pairs = 0x0020;
inline constexpr std::uint16_t variant_many = 0x0040;
inline constexpr std::uint16_t variant_80 = 0x0080;
inline constexpr std::uint16_t variant_quarters = 0x0100;
inline constexpr std::uint16_t variant_halves = 0x0200;
inline constexpr std::uint16_t variant_default = 0x0410;

// ---- Menu words ----
inline constexpr std::uint32_t pad_pressed = 0x8011C382u; // u16 at + 2p for pad p = 1..4
inline constexpr std::uint32_t sound_count_moved = 0x404;

// ---- Panels and items ----
inline constexpr std::uint32_t status_panel = 1;
inline constexpr std::uint32_t entry_panel = 4;
inline constexpr std::uint32_t variant_panel = 5;
inline constexpr std::uint32_t team_panel = 7;
inline constexpr std::uint32_t spinner_panel = 8;
inline constexpr std::uint32_t slot_panel_a = 19;
inline constexpr std::uint32_t slot_panel_b = 20;
inline constexpr std::uint32_t shared_panel = 31;
inline constexpr std::uint32_t shared_code_item = 7; // +0x62 carries the screen code
inline constexpr std::uint16_t shared_code_kind = 0x82FF;
inline constexpr std::uint32_t entry_items = 6;
inline constexpr std::uint32_t variant_items = 5;
inline constexpr std::uint16_t no_entry = 0xFFFF;
inline constexpr std::uint16_t entry_kind = 0x0700;
inline constexpr std::uint16_t team_kind_grid = 0x6A01;
inline constexpr std::uint16_t team_kind_bar = 0x6A81;
inline constexpr std::uint16_t pool_kind_bar = 0x6A80;
inline constexpr std::uint32_t pool_item = 4;
inline constexpr std::uint32_t pool_mark_item = 5;

// ---- Section tables (come with the overlay) ----
inline constexpr std::uint32_t option_table = 0x80168504u; // {u16 kind, u16 value}
inline constexpr std::uint32_t option_size = 4;
inline constexpr std::uint32_t option_kind = 0;
inline constexpr std::uint32_t option_value = 2;
inline constexpr std::uint32_t list_default = 0x801685A8u; // s8 entry numbers, ended by a negative one
inline constexpr std::uint32_t list_80 = 0x801685ACu;
inline constexpr std::uint32_t list_many = 0x801685BCu;
inline constexpr std::uint32_t entry_record_size = 6;
inline constexpr std::uint32_t entry_needs = 0;
inline constexpr std::uint32_t entry_pads = 2;
inline constexpr std::uint32_t entry_record(std::uint32_t r) {
    return game::menu_options::choice_table + entry_record_size * r;
}
// The pad lists of the mode-11 set-up: the pad bytes of records 0, 4, 15 and 21.
inline constexpr std::uint32_t pads_single = entry_record(0) + entry_pads; // 0x8016759E
inline constexpr std::uint32_t pads_80 = entry_record(4) + entry_pads;     // 0x801675B6
inline constexpr std::uint32_t pads_other = entry_record(15) + entry_pads; // 0x801675F8
inline constexpr std::uint32_t pads_many = entry_record(21) + entry_pads;  // 0x8016761C

// ---- Screen results ----
inline constexpr std::uint32_t leave_screen = 512;

} // namespace game::menu_setup
