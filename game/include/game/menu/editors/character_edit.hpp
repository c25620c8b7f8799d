#pragma once

// Guest globals of the character edit screens: the edit copies of a
// character's four variant text records and its record, the profile panel
// (25) and the appearance panel (26) with the staging look that model slot 0
// previews.

#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/overlay_a/character_record.hpp"
#include "game/overlay_a/character_sub_record.hpp"

#include <cstdint>

namespace game::character_edit {

// ---- CharacterEditRecords (overlay A data) ----
inline constexpr std::uint32_t text_copies = 0x8011C260u; // four 66-byte variant text records
inline constexpr std::uint32_t text_size = character_sub_record::size;
inline constexpr std::uint32_t variants = character_sub_record::per_character;
inline constexpr std::uint32_t current_text = 0x8011C154u; // u32: the copy of the variant being edited
inline constexpr std::uint32_t record_copy = 0x8011B5E8u;  // 188 bytes
inline constexpr std::uint32_t record_size = character_record::size;
inline constexpr std::uint32_t head_bytes = 8;                                              // record +0..+7
inline constexpr std::uint32_t item_copy = record_copy + character_record::item_area;       // 0x8011B5F4
inline constexpr std::uint32_t profile_copy = record_copy + character_record::profile_area; // 0x8011B68E
inline constexpr std::uint32_t second_text_buffer = 0x8011B572u;                            // 14 bytes
inline constexpr std::uint32_t first_text_length = 28;
inline constexpr std::uint32_t second_text_length = 14;

// Text record fields.
inline constexpr std::uint32_t first_text = character_sub_record::name; // 29 bytes with terminator
inline constexpr std::uint32_t first_text_size = character_sub_record::name_size;
inline constexpr std::uint32_t second_text = character_sub_record::short_name; // 15 bytes
inline constexpr std::uint32_t second_text_size = character_sub_record::short_name_size;
inline constexpr std::uint32_t look_byte = character_sub_record::look;
inline constexpr std::uint32_t packed_look = character_sub_record::colours;
inline constexpr std::uint32_t packed_look_size = character_sub_record::colours_size;

// Unpacked views kept by S7.
inline constexpr std::uint32_t items_view = 0x80171828u;   // 169 u16
inline constexpr std::uint32_t profile_view = 0x8016EC28u; // 50 u16
inline constexpr std::uint32_t staging = 0x80171768u;      // 19 entries of {value, colour 1, colour 2}
inline constexpr std::uint32_t staging_size = character_sub_record::image_size;

// Load part mask bits.
inline constexpr std::uint32_t part_texts = 0x01;
inline constexpr std::uint32_t part_look = 0x02;
inline constexpr std::uint32_t part_items = 0x04;
inline constexpr std::uint32_t part_profile = 0x08;
inline constexpr std::uint32_t all_parts = 0x1F;
inline constexpr std::uint32_t from_character_data = 0x80;
inline constexpr std::uint32_t built_variant = 0x04; // preview variant bit: build from the character data

// ---- Other words ----
inline constexpr std::int32_t grid_mode_fixed = 4;
inline constexpr std::int32_t grid_mode_after_copy = 1;
inline constexpr std::uint32_t commit_flag = 0x8016EB5Cu;   // s32
inline constexpr std::uint32_t word_8016EB48 = 0x8016EB48u; // s32
inline constexpr std::uint32_t start_items = 0x8017127Cu;   // u32: item array of panel 31
inline constexpr std::uint32_t variant_item = 8;            // of panel 31
inline constexpr std::uint16_t variant_kind = 0x8400;
inline constexpr std::uint32_t variant_mask = 3;

// ---- Panel 24, the character edit panel ----
inline constexpr std::uint32_t edit_panel = menu_panel::at(24);             // 0x801709E0
inline constexpr std::uint32_t edit_entry = edit_panel + menu_panel::state; // u16: the selection entry edited
inline constexpr std::uint32_t part_buttons = 5; // items 0..4; their switches are items 8..12
inline constexpr std::uint32_t switch_offset = 8;
inline constexpr std::uint32_t confirm_item = 7;
inline constexpr std::uint16_t part_not_taken = 0x0004;
inline constexpr std::int16_t move_in = 128;
inline constexpr std::int16_t move_out = -128;
inline constexpr std::uint8_t move_speed = 13;
inline constexpr float confirm_place = 96.2f; // f32 +0x44 of the confirm item in the copy mode
inline constexpr std::int32_t screen = 24;

// Shared-panel event codes and sounds of the copy mode.
inline constexpr std::uint32_t copy_event = static_cast<std::uint32_t>(-1061);
inline constexpr std::uint32_t back_event = 24;

// Section pieces the steps continue through.
inline constexpr std::uint32_t variant_preview = 0x80158988u;  // where the store goes on
inline constexpr std::uint32_t variant_store_s6 = 0x800A0000u; // s6 as the store leaves it
inline constexpr std::uint32_t back_out_piece = 0x8016CB5Cu;

// Overlay A's packers, reached through the lookup.

// ---- Panel 25, the profile panel ----
inline constexpr std::uint32_t profile_panel = menu_panel::at(25); // 0x80170B18
inline constexpr std::int32_t profile_screen = 25;
inline constexpr std::uint32_t height_list = 0x801022B0u; // 48 bytes
inline constexpr std::uint32_t build_list = 0x801022E0u;  // 41 bytes
inline constexpr std::uint32_t height_count = 48;
inline constexpr std::uint32_t build_count = 41;
inline constexpr std::uint32_t list_rows = 8;
inline constexpr std::uint16_t height_kind = 0x5104;
inline constexpr std::uint16_t weight_kind = 0x5105;
inline constexpr std::uint16_t fixed_kind_a = 0x5106;
inline constexpr std::uint16_t fixed_kind_b = 0x5107;
inline constexpr std::uint16_t first_list_kind = 0x5108;
inline constexpr std::uint16_t second_list_kind = 0x5109;
inline constexpr std::int32_t height_base = 60;
inline constexpr std::int32_t height_max = 98;
inline constexpr std::int32_t weight_base = 100;
inline constexpr std::int32_t weight_max = 700;
inline constexpr std::uint32_t first_list_byte = record_copy + 6;  // 0x8011B5EE
inline constexpr std::uint32_t second_list_byte = record_copy + 7; // 0x8011B5EF
inline constexpr std::uint32_t weight_copy = record_copy + 2;      // u16
inline constexpr std::uint32_t profile_items = 6;
inline constexpr std::uint16_t profile_locked = 0x0008;
inline constexpr std::int16_t profile_hidden_cursor = 6;

// Pad masks of overlay A.

inline constexpr std::uint32_t sound_moved = 0x404;

// ---- Panel 26, the appearance panel, and AppearanceEditRecords ----
inline constexpr std::uint32_t look_panel = menu_panel::at(26);         // 0x80170C50
inline constexpr std::int32_t look_screen = 10;                         // the result of the screen's set-up
inline constexpr std::uint32_t parts = 22;                              // parts 0..21 derived and previewed
inline constexpr std::uint32_t colour_pairs = 0x8011C120u;              // two colour indexes per part 0..22
inline constexpr std::uint32_t part13_flag = colour_pairs + 2 * 13 + 1; // 0x8011C13B: a flag, not an index
inline constexpr std::uint32_t entry_map = 0x801688C8u;                 // u8 per part: its staging entry
inline constexpr std::uint32_t colour_list = 0x801672DCu;               // u8 colour value per index
inline constexpr std::uint32_t colour_count = 48;
inline constexpr std::uint32_t part_records = 0x801673F8u; // 12 bytes per part 0..21
inline constexpr std::uint32_t part_record_size = 12;
inline constexpr std::uint32_t part_list = 0;            // u32: value list, stride 4
inline constexpr std::uint32_t part_list_length = 6;     // u8, 0 = values 0..N-1
inline constexpr std::uint32_t part_colour_offset = 7;   // u8: its colour slots inside the pairs
inline constexpr std::uint32_t value_list = 0x8011B6B8u; // 128 bytes built by overlay A
inline constexpr std::uint32_t value_list_size = 128;
inline constexpr std::uint32_t chosen_indexes = 0x8011B538u; // 6 u8: colour index of each offered slot
inline constexpr std::uint32_t chosen_colours = 0x8011C104u; // 6 u16 x1B5G5R5
inline constexpr std::uint32_t colour_slots = 6;
inline constexpr std::uint32_t rested_frames = 0x801688F8u;   // s32
inline constexpr std::uint32_t previewed_index = 0x801688FCu; // s32
inline constexpr std::uint32_t no_entry = 0xFF;               // a part whose colours go nowhere
inline constexpr std::uint8_t mask_fixed_a = 0x41;            // parts 0 and 13
inline constexpr std::uint8_t mask_fixed_b = 0x81;            // parts 15 and 16
inline constexpr std::int8_t part13_split = 7; // part 13 values from 7 on show part 21 and hide items 11, 12

// Colour-choice mask byte and palette group of the parts that have them.
struct PartColours {
    std::uint32_t part;
    std::uint32_t mask;
    std::uint32_t palette;
};
inline constexpr PartColours part_colours[] = {
    {1, 0x8011B788u, 0x8011B794u},  {21, 0x8011B788u, 0x8011B794u}, {2, 0x8011B78Du, 0x8011B7A8u},
    {3, 0x8011B789u, 0x8011B798u},  {4, 0x8011B793u, 0x8011B7C0u},  {6, 0x8011B78Au, 0x8011B79Cu},
    {7, 0x8011B78Eu, 0x8011B7ACu},  {8, 0x8011B78Bu, 0x8011B7A0u},  {9, 0x8011B78Cu, 0x8011B7A4u},
    {10, 0x8011B78Fu, 0x8011B7B0u}, {11, 0x8011B790u, 0x8011B7B4u}, {12, 0x8011B791u, 0x8011B7B8u},
    {20, 0x8011B792u, 0x8011B7BCu},
};

// Panel 26's items.
inline constexpr std::uint32_t value_list_item = 8;
inline constexpr std::uint32_t colour_list_item = 9;
inline constexpr std::uint32_t first_category = 10;
inline constexpr std::uint32_t hair_category = 11;
inline constexpr std::uint32_t last_category = 12;
inline constexpr std::uint32_t hint_item = 13;
inline constexpr std::uint32_t part_buttons_26 = 8;
inline constexpr std::uint32_t start_panel_hint = 14; // item of panel 31 the lists dim
inline constexpr std::uint32_t list_window = 8;
inline constexpr std::int32_t preview_after = 7;   // rested frames before the value is previewed
inline constexpr std::uint16_t list_open = 0x8000; // on the opener's value while its list is open
inline constexpr std::uint16_t open_state = 0x300;
inline constexpr std::uint16_t open_first = 0x100;
inline constexpr std::uint16_t open_second = 0x200;
inline constexpr std::uint8_t style_five = 0x40;  // colour index 0..4
inline constexpr std::uint8_t style_seven = 0x80; // colour index 0..6
inline constexpr std::uint16_t move_in_kind = 0x10;
inline constexpr std::uint16_t move_home_kind = 0x30;
inline constexpr std::uint16_t move_out_kind = 0x50;
inline constexpr std::uint32_t sound_row = 1025;
inline constexpr std::uint32_t sound_step = 1028;
inline constexpr std::uint32_t sound_open = 1066;

} // namespace game::character_edit
