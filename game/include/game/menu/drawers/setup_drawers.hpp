#pragma once

// Guest globals of the set-up screens' item drawers: the team count grid and
// bar, the season slot cards, the background mesh, the set-up entry list and
// the season summary and title holder tables.

#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/overlay_a/save/list_header.hpp"
#include "game/overlay_a/save/series_records.hpp"

#include <cstdint>

namespace game::menu_setup_drawers {

// ---- Team counts (kind 0x6A) ----
inline constexpr std::uint32_t player_images = 0x8016148Au; // u16 image id per player number
inline constexpr std::uint32_t pool_label = 0x8016E154u;    // text of the pool item's label
inline constexpr std::uint32_t bar_background = 85;
inline constexpr std::uint32_t first_player_glyph = 615; // + player number
inline constexpr std::uint32_t glyph_pad = 678;
inline constexpr std::uint32_t glyph_no_pad = 680;
inline constexpr std::uint32_t grid_columns = 5;
inline constexpr std::int32_t cell_width = 48;
inline constexpr std::int32_t cell_height = 12;
inline constexpr std::int32_t pip_width = 6;
inline constexpr std::int32_t name_limit = 96;

// ---- Season slot cards (kinds 0x68, 0x6B) ----
inline constexpr std::uint32_t slot_summary_size = list_header::size;
inline constexpr std::uint32_t slot_character = list_header::first_index; // u8: 0 = empty slot
inline constexpr std::uint32_t slot_costume = list_header::first_value;   // u8
inline constexpr std::uint32_t slot_week = list_header::value;            // u16
inline constexpr std::uint32_t slot_summary(std::uint32_t p) {
    return game::menu_entry::slot_records + slot_summary_size * p;
}
inline constexpr std::uint32_t filled_card = 74;
inline constexpr std::uint32_t empty_card = 77;
inline constexpr std::uint32_t heading_card = 85;
inline constexpr std::uint32_t empty_caption = 689;
inline constexpr std::uint32_t first_slot_text = 0x510C; // + j, j = 0..3
inline constexpr std::int32_t caption_limit = 128;

// ---- Background mesh (kind 0x0B) ----
inline constexpr std::uint32_t mesh_image = 18;
inline constexpr std::uint32_t mesh_factor = 0x8016E160u; // f64
inline constexpr std::uint32_t mesh_rows = 11;
inline constexpr std::uint32_t mesh_columns = 6;
inline constexpr std::int32_t mesh_width = 320;
inline constexpr std::int32_t mesh_height = 240;

// ---- Set-up entry list (kinds 0x69, 0x6C) ----
inline constexpr std::uint32_t entry_size = preset_setup_record::size;
inline constexpr std::uint32_t cells_two = 0x80167368u; // {y0 vertex, y1 vertex, column} per cell
inline constexpr std::uint32_t cells_four = 0x8016736Eu;
inline constexpr std::uint32_t cells_three = 0x8016737Au;
inline constexpr std::uint32_t cursor_rect = 0x80167234u; // four s16: top, bottom, left, right
inline constexpr std::uint32_t title_record_size = 128;
inline constexpr std::uint32_t title_name = 0x6C;
inline constexpr std::uint32_t title_image = 0x7D;
inline constexpr std::int32_t row_pitch = 38;
inline constexpr std::uint32_t heading_image = 86;
inline constexpr std::uint32_t row_image = 78;
inline constexpr std::uint32_t row_image_marked = 79;
inline constexpr std::uint32_t empty_entry_glyph = 690;

// ---- Season summary and title holders (kinds 0x6D, 0x6E) ----
inline constexpr std::uint32_t summary_background = 85;
inline constexpr std::uint32_t separator = 0x80167110u;      // text
inline constexpr std::uint32_t season_values = 0x8009625Fu;  // u8 values, two per row from +4
inline constexpr std::uint32_t season_total_a = 0x8009624Eu; // u8
inline constexpr std::uint32_t season_total_b = 0x80096252u; // u8
inline constexpr std::uint32_t first_title_glyph = 772;
inline constexpr std::uint32_t value_glyph_base = 1154;
inline constexpr std::uint32_t own_palette = 0x8430;
inline constexpr std::uint32_t holder_palette = 0x8000;

} // namespace game::menu_setup_drawers
