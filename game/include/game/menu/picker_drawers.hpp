#pragma once

// Guest globals of the menu's picker drawers: the key grid of kind 0x62, the
// entry rows and the bracket of kinds 0x12 and 0x13, and the image box of
// kind 0x51 with its sliding strip.

#include "game/menu/match/option_panels.hpp"

#include <cstdint>

namespace game::menu_key_grid {

// ---- Section data (comes with the overlay) ----
// Key sets, one 10-byte record per kind low byte (the option records' table).
inline constexpr std::uint32_t set_size = menu_options::option_record_size;
inline constexpr std::uint32_t set_first_key = 0;  // u16: index into the key table
inline constexpr std::uint32_t set_key_count = 2;  // u16
inline constexpr std::uint32_t set_icon = 8;       // u16: index into the icon table
inline constexpr std::uint32_t keys = 0x80167680u; // 4 bytes each: u16 character code, u16 text flags
inline constexpr std::uint32_t key_size = 4;
inline constexpr std::uint32_t frame_rect = 0x8016712Cu;   // s16 top, bottom, left, right of the cursor frame
inline constexpr std::uint32_t column_scale = 0x8016E0C0u; // f64 D1
inline constexpr std::uint32_t column_step = 0x8016E0C8u;  // f64 D2

inline constexpr std::uint32_t keys_per_column = 8;
inline constexpr std::uint32_t row_spacing = 14;
inline constexpr std::uint32_t open_full = 128;
inline constexpr std::uint32_t background_screen = 29; // screen with its own key background
inline constexpr std::uint32_t background_that_screen = 85;
inline constexpr std::uint32_t background_other = 86;

// Sub-kinds that show a picture instead of keys, and those with the label lower down.
inline constexpr std::uint32_t picture_kind_a = 0x6236;
inline constexpr std::uint32_t picture_kind_b = 0x6239;
inline constexpr std::uint32_t picture_flags = 0x30;

// Key flags of the key routine.
inline constexpr std::uint32_t key_pulse = 0x1;
inline constexpr std::uint32_t key_dim = 0x2;
inline constexpr std::uint32_t key_frame = 0x4;

} // namespace game::menu_key_grid

namespace game::menu_bracket {

// ---- Section data ----
inline constexpr std::uint32_t entry_template = 0x80165134u; // u32: address of the entry row template
inline constexpr std::uint32_t cleared_word = 0x8016E830u;   // u32: cleared by the bracket drawer

// ---- Game state ----
inline constexpr std::uint32_t drawn_alpha = 0x800974D0u; // u32: written, the bracket item's alpha
inline constexpr std::uint32_t name_size = 22;

// Row flags.
inline constexpr std::uint32_t slot_mask = 0x000F;
inline constexpr std::uint32_t no_bands = 0x0010;
inline constexpr std::uint32_t marker = 0x0040;
inline constexpr std::uint32_t alternate = 0x0080;
inline constexpr std::uint32_t selected = 0x0100;
inline constexpr std::uint32_t grey_name = 0x0200;
inline constexpr std::uint32_t dark = 0x0400;
inline constexpr std::uint32_t background_only = 0x0800;
inline constexpr std::uint32_t entry_flags_kept = 0x0E00;
inline constexpr std::uint32_t entry_count_mask = 0x00FF;

// Image files.
inline constexpr std::uint32_t background_even = 90;
inline constexpr std::uint32_t background_odd = 88;
inline constexpr std::uint32_t background_empty = 91;
inline constexpr std::uint32_t trophy_file = 127;
inline constexpr std::uint32_t band_file = 130;
inline constexpr std::uint32_t band_file_mode_6 = 131;
inline constexpr std::uint32_t marker_file = 132;

// Image-cache request flags of the name picture.
inline constexpr std::uint32_t name_request = 48;
inline constexpr std::uint32_t marked_name_request = 1072;
inline constexpr std::uint32_t name_limit = 128;

// Bar combiner and the second quad of a bar.
inline constexpr std::uint32_t cmd_bar = 0xFC51C6A3u;
inline constexpr std::uint32_t bar_w1 = 0x448E7F3Fu;

} // namespace game::menu_bracket

namespace game::menu_image_box {

// ---- Section data ----
inline constexpr std::uint32_t backgrounds = 0x801619F0u;  // 4 bytes per sub-kind & 0x7F: u16 background code
inline constexpr std::uint32_t strip_frames = 0x80167DB0u; // three 6-byte entries: s16 offset, id A, id B
inline constexpr std::uint32_t strip_frame_size = 6;
inline constexpr std::uint32_t strip_rect = 0x8016718Cu;   // s16 top, bottom, left, right of the cursor frame
inline constexpr std::uint32_t fill_base = 0x8016E0E8u;    // f64
inline constexpr std::uint32_t fill_scale = 0x8016E0F0u;   // f64
inline constexpr std::uint32_t spread_scale = 0x8016E0F8u; // f64
inline constexpr std::uint32_t spread_step = 0x8016E100u;  // f64

// ---- Overlay A's data and the main segment ----
inline constexpr std::uint32_t record_size = 12;
inline constexpr std::uint32_t record_code = 2;

// Sub-kinds (kind & 0xFF7F).
inline constexpr std::uint32_t portrait = 0x5100;
inline constexpr std::uint32_t scale_by_motion = 0x0080;
inline constexpr std::uint32_t portrait_labels = 87; // glyph entries 87 + variant
inline constexpr std::uint32_t no_picture_code = 0x3E2;
inline constexpr std::uint32_t number_limit = 0x60;
inline constexpr std::uint32_t long_number_limit = 700;
inline constexpr std::uint32_t strip_threshold = 95;
inline constexpr std::uint32_t long_strip_threshold = 699;
inline constexpr std::uint32_t full_fill = 20;
inline constexpr std::uint32_t frame_file = 90;
inline constexpr std::uint32_t strip_slots = 8;
inline constexpr std::uint32_t strip_row = 14;
inline constexpr std::uint32_t bar_height = 98;

// Image-cache request flags.
inline constexpr std::uint32_t picture_request = 0x8030;
inline constexpr std::uint32_t number_request = 0x8830;
inline constexpr std::uint32_t long_number_request = 0x8870;
inline constexpr std::uint32_t number_key = 0xC0000000u;

} // namespace game::menu_image_box

namespace game::menu_colour_reel {

// ---- Section data ----
inline constexpr std::uint32_t palette_long = 0x80167264u;  // u16 colours, banks of 16: 12 per row
inline constexpr std::uint32_t palette_short = 0x801672C4u; // bit 6 of the item word: 5 per row
inline constexpr std::uint32_t palette_seven = 0x801672CEu; // bit 7: 7 per row
// ---- Overlay A's data ----

inline constexpr std::uint32_t row_mask = 0x3F;
inline constexpr std::uint32_t palette_bits = 0xC0;
inline constexpr std::uint32_t state_bits = 0x300;
inline constexpr std::uint32_t state_shut = 0x200;
inline constexpr std::uint32_t state_opening = 0x100;
inline constexpr std::uint32_t rows = 6;
inline constexpr std::uint32_t box_file = 86;
inline constexpr std::uint32_t picture_request = 0x30;
inline constexpr std::uint32_t picture_width = 24;
inline constexpr std::uint32_t picture_key = 0xC0000000u;

} // namespace game::menu_colour_reel

namespace game::menu_option_box {

// ---- Section data ----
inline constexpr std::uint32_t cursor_rect = 0x801671A4u; // s16 top, bottom, left, right
// ---- Overlay A's data ----

inline constexpr std::uint32_t frame_file = 88;
inline constexpr std::uint32_t box_only = 0x8000;
inline constexpr std::uint32_t picture_request = 0x30;
inline constexpr std::uint32_t glyph_request = 0x8030;
inline constexpr std::uint32_t picture_key = 0xC0000000u;
inline constexpr std::uint32_t text_limit = 32;
inline constexpr std::uint32_t bank_width = 144;
inline constexpr std::uint32_t picture_width = 48;
inline constexpr std::uint32_t title_limit = 80;
inline constexpr std::uint32_t window_rows = 8;
inline constexpr std::uint32_t bar_growth = 112;

} // namespace game::menu_option_box

namespace game::menu_slot_column {

// ---- Section data ----
// Layout records, 8 bytes each: u32 row list, u16 frame file, u16 picture flags.
inline constexpr std::uint32_t layouts = 0x80167094u; // selector 0; 1 and 2 (and above) follow
inline constexpr std::uint32_t layout_size = 8;
inline constexpr std::uint32_t layout_rows = 0;
inline constexpr std::uint32_t layout_frame = 4;
inline constexpr std::uint32_t layout_flags = 6;
inline constexpr std::uint32_t last_layout = 2;
// Row list entries, 4 bytes: u16 label character code (0 = row not drawn), u16 y step.
inline constexpr std::uint32_t row_size = 4;
// ---- Overlay A's data ----
inline constexpr std::uint32_t slot_words = 0x8011A810u; // u16 per row

inline constexpr std::uint32_t by_index_selectors = 2; // selectors 0 and 1 show the slot's image by index
inline constexpr std::uint32_t index_key = 0xC0000000u;
inline constexpr std::uint32_t marked_index_key = 0xC03F0000u; // slot words with bit 15
inline constexpr std::uint32_t index_limit = 0x130;
inline constexpr std::uint32_t character_limit = 0x30;
inline constexpr std::uint32_t empty_slot_code = 0x3E1;
inline constexpr std::uint32_t unknown_character_code = 0x3E2;
inline constexpr std::uint32_t label_width = 80;
inline constexpr std::uint32_t row_spacing = 13;

} // namespace game::menu_slot_column

namespace game::menu_icon_cells {

// ---- Section data ----
inline constexpr std::uint32_t cells = 0x80167500u;       // 2 bytes each: s8 cx, s8 cy
inline constexpr std::uint32_t first_cells = 0x8016752Cu; // u8 first cell of an n-cell board
inline constexpr std::uint32_t icon_sets = 0x80167534u;   // four s8 icons per set record
inline constexpr std::uint32_t set_records = 0x8016759Du; // u8 set record per kind low byte, 6 apart
inline constexpr std::uint32_t set_record_stride = 6;
inline constexpr std::uint32_t background_file = 0x801614A4u; // file table entry 18
inline constexpr std::uint32_t board_file = 0x801614A6u;      // entry 19
// ---- Game state ----

inline constexpr std::uint32_t held_value = 0xF0;
inline constexpr std::uint32_t glyph_set = 5;
inline constexpr std::uint32_t glyph_code = 0x1B2;
inline constexpr std::uint32_t glyph_request = 0x8020;
inline constexpr std::uint32_t text_limit = 120;
inline constexpr std::uint32_t image_limit = 80;
inline constexpr std::uint32_t image_request = 0x20;

} // namespace game::menu_icon_cells

namespace game::menu_record_list {

// ---- Section data ----
inline constexpr std::uint32_t titles = 0x801670ACu;         // u16 title code per kind 0x57 low byte
inline constexpr std::uint32_t cursor_rect_58 = 0x801671C4u; // s16 top, bottom, left, right
inline constexpr std::uint32_t cursor_rect_59 = 0x801671CCu;
inline constexpr std::uint32_t cursor_rect_5a = 0x801671D4u;
inline constexpr std::uint32_t grades = 0x801670F8u; // six words: grade mark image by level bracket
// Images in the section's data, named by their address.
inline constexpr std::uint32_t disabled_grade = 0x801670BCu;
inline constexpr std::uint32_t mark_c = 0x801670C0u;
inline constexpr std::uint32_t extra_mark = 0x801670C8u;
inline constexpr std::uint32_t flag_mark = 0x801670CCu;
inline constexpr std::uint32_t mark_d = 0x801670D0u;
inline constexpr std::uint32_t status_a = 0x801670D4u;
inline constexpr std::uint32_t status_b = 0x801670D8u;
inline constexpr std::uint32_t status_c = 0x801670DCu;
// ---- Overlay A's data ----
inline constexpr std::uint32_t glyph_lists = 0x801069C6u; // u16 first code per kind 0x58 low byte, 4 apart

// Row modes of the row frame.
inline constexpr std::uint32_t cursor_at_rest = 0;
inline constexpr std::uint32_t cursor_moving = 1;
inline constexpr std::uint32_t other_row = 2;
inline constexpr std::uint32_t disabled = 3;
inline constexpr std::uint32_t alternate_frame = 4;

// Cell flags.
inline constexpr std::uint32_t cell_image = 0x0001;
inline constexpr std::uint32_t cell_fit = 0x0002;
inline constexpr std::uint32_t cell_inset = 0x8000;
inline constexpr std::uint32_t cell_request_mask = 0xF734;

inline constexpr std::uint32_t list_disabled = 0x8000;    // item word bit of kinds 0x59 and 0x5A
inline constexpr std::uint32_t alternate_record = 0x1000; // record flags word bit

} // namespace game::menu_record_list
