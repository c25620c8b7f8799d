#pragma once

// Guest globals of the menu's composed texts, text panels and glyph drawers:
// the section's fixed texts and tables, the picker grid and the main-segment
// words the panels read.

#include "game/overlay_a/save/list_header.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/frame/panels.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/save/list_areas.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/overlay_a/save/setup_entries.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/kernel/text/text.hpp"
#include "game/menu/pair_record.hpp"
#include "game/kernel/text/text_string_record.hpp"
#include "game/menu/title_record.hpp"

#include <cstdint>

namespace game::menu_texts {

// ---- Fixed texts of the section ----
inline constexpr std::uint32_t zero_date = 0x80161BA4u;
inline constexpr std::uint32_t zero_time = 0x80161BB0u;
inline constexpr std::uint32_t zero_value = 0x80161BB8u;
inline constexpr std::uint32_t ordinal_above_99 = 0x80161BC4u;
inline constexpr std::uint32_t bracket_default = 0x80162000u; // default of the bracketed number
inline constexpr std::uint32_t pair_54 = 0x8016DCB4u;
inline constexpr std::uint32_t unit_suffix = 0x8016DCA0u;
inline constexpr std::uint32_t ordinal_other = 0x8016DCA4u;
inline constexpr std::uint32_t ordinal_1 = 0x8016DCA8u;
inline constexpr std::uint32_t ordinal_2 = 0x8016DCACu;
inline constexpr std::uint32_t ordinal_3 = 0x8016DCB0u;
inline constexpr std::uint32_t round_suffix_a = 0x8016DCC0u;
inline constexpr std::uint32_t round_suffix_b = 0x8016DCCCu;
inline constexpr std::uint32_t extra_suffix = 0x8016DCF0u;
inline constexpr std::uint32_t move_separator = 0x8016DCF8u;
inline constexpr std::uint32_t quote_open = 0x8016DD00u;
inline constexpr std::uint32_t minute_suffix = 0x8016DD0Cu;
inline constexpr std::uint32_t option_names = 0x80161AD8u;   // six text addresses
inline constexpr std::uint32_t option_lengths = 0x80161AF0u; // six bytes: their character counts
inline constexpr std::uint32_t fixed_grid = 0x80161B88u;     // six addresses of 64-byte rows
inline constexpr std::uint32_t move_names = 0x80161BD8u;     // 16 u16 message ids

// ---- Main-segment records the composers read ----
inline constexpr std::uint32_t move_records = 0x80099D0Cu; // 128-byte texts
inline constexpr std::uint32_t move_record_size = 128;
inline constexpr std::uint32_t list_header_size = list_header::size;
inline constexpr std::uint32_t list_mode_kind = 0xB; // mode kind whose names come from the list headers
inline constexpr std::uint32_t area_name_size = 20;

// ---- Text slot keys (key 2: the kind of the text) ----
inline constexpr std::uint32_t kind_date = 1;
inline constexpr std::uint32_t kind_padded_date = 2;
inline constexpr std::uint32_t kind_time = 3;
inline constexpr std::uint32_t kind_name = 6;
inline constexpr std::uint32_t kind_bracketed = 7;
inline constexpr std::uint32_t kind_numbered = 8;
inline constexpr std::uint32_t kind_character = 11;
inline constexpr std::uint32_t kind_clock = 12;
inline constexpr std::uint32_t kind_value = 14;
inline constexpr std::uint32_t kind_ordinal = 15;
inline constexpr std::uint32_t kind_quoted = 16;
inline constexpr std::uint32_t kind_round = 17;
inline constexpr std::uint32_t kind_entry_title = 18;
inline constexpr std::uint32_t kind_place = 20;
inline constexpr std::uint32_t kind_move = 21;
inline constexpr std::uint32_t kind_lettered = 22;
inline constexpr std::uint32_t kind_name_pair = 23;
inline constexpr std::uint32_t kind_prefixed = 24;

// ---- PickerGrid: six rows of 64 bytes and the key of their content ----
inline constexpr std::uint32_t grid = 0x8016E670u;
inline constexpr std::uint32_t grid_key = 0x80162004u;
inline constexpr std::uint32_t grid_rows = 6;
inline constexpr std::uint32_t grid_row_size = 64;

// ---- Glyph, icon and label drawers ----
inline constexpr std::uint32_t icons = 0x801614B0u;       // u16 image id, u16 whose low byte is the label's glyph entry
inline constexpr std::uint32_t icon_label = 0x03;         // u8 of an icon entry
inline constexpr std::uint32_t image_pairs = 0x80161A48u; // u16 left, u16 right image id
inline constexpr std::uint32_t label_fallback = 0x8016E0E0u;
inline constexpr std::uint32_t picture_image = 90;       // the panel picture behind a two-half picture
inline constexpr std::uint32_t grey_flags_kept = 0x08CA; // a grey label's text flags keep these
inline constexpr std::uint32_t grey_flags_set = 0x0035;
inline constexpr std::uint32_t grey_item = 0x20; // description value-type bit

// ---- Text panels ----
// Section data.
inline constexpr std::uint32_t message_entries = 0x80161354u; // u16 message id, u16 image flags
inline constexpr std::uint32_t panel_icon = 0x801614A8u;      // u16 image file id
inline constexpr std::uint32_t panel_rows = 0x80161E60u;      // u32 row list per row set
inline constexpr std::uint32_t panel_row_size = 12;
inline constexpr std::uint32_t markers_80 = 0x80161BFCu; // s16 x, dy per kind
inline constexpr std::uint32_t markers_40 = 0x80161BF4u;
inline constexpr std::uint32_t bracket_texture = 0x00161C10u; // physical: 16 x 32 texels, 4-bit
inline constexpr std::uint32_t tint_list = 0x00162008u;       // physical
inline constexpr std::uint32_t quad_list = 0x00162068u;       // physical
// Overlay A's lists, physical.
inline constexpr std::uint32_t clip_list = 0x001001D8u;
inline constexpr std::uint32_t picture_list = menu_layers::picture_list;
inline constexpr std::uint32_t close_list = 0x00100240u;
// Main-segment words.
inline constexpr std::uint32_t group_number_byte = title_record::current + 3;
inline constexpr std::uint32_t table_word = 0x8009DF6Cu;
inline constexpr std::uint32_t preset_moves = 0x800B1036u; // u8 per 56-byte record
inline constexpr std::uint32_t preset_size = 56;
inline constexpr std::uint32_t pair_size = pair_record::size;
inline constexpr std::uint32_t result_size = 8;
inline constexpr std::uint32_t group_time_size = 12;

// Where a composed text ends: 63 characters and the terminator stay clear of
// a slot's keys.
inline constexpr std::uint32_t slot_text_limit = text_string_record::text_size - 1;

} // namespace game::menu_texts
