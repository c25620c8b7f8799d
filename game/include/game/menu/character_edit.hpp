#pragma once

// Guest globals of the character edit screens: the edit copies of a
// character's four variant text records and its record, the profile panel
// (25) and the appearance panel (26) with the staging look that model slot 0
// previews.

#include "game/character_record.hpp"
#include "game/character_sub_record.hpp"
#include "game/menu/life_cycle.hpp"
#include "game/menu_panel.hpp"

#include <cstdint>

namespace game::character_edit {

// ---- CharacterEditRecords (overlay A data) ----
inline constexpr std::uint32_t text_copies = 0x8011C260u; // four 66-byte variant text records
inline constexpr std::uint32_t text_size = character_sub_record::size;
inline constexpr std::uint32_t variants = character_sub_record::per_character;
inline constexpr std::uint32_t current_text = 0x8011C154u; // u32: the copy of the variant being edited
inline constexpr std::uint32_t record_copy = 0x8011B5E8u;  // 188 bytes
inline constexpr std::uint32_t record_size = character_record::size;
inline constexpr std::uint32_t head_bytes = 8;              // record +0..+7
inline constexpr std::uint32_t item_copy = record_copy + character_record::item_area;       // 0x8011B5F4
inline constexpr std::uint32_t profile_copy = record_copy + character_record::profile_area; // 0x8011B68E
inline constexpr std::uint32_t first_text_buffer = 0x8011B550u;  // 28 bytes
inline constexpr std::uint32_t second_text_buffer = 0x8011B572u; // 14 bytes
inline constexpr std::uint32_t first_text_length = 28;
inline constexpr std::uint32_t second_text_length = 14;

// Text record fields.
inline constexpr std::uint32_t first_text = character_sub_record::name;         // 29 bytes with terminator
inline constexpr std::uint32_t first_text_size = character_sub_record::name_size;
inline constexpr std::uint32_t second_text = character_sub_record::short_name;  // 15 bytes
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
inline constexpr std::uint32_t entry_count = menu::word_800B1380; // s32: selection entries taken by the edit flow
inline constexpr std::uint32_t grid_mode = menu::word_8017197C;   // s32: 4 disables the class-dependent parts
inline constexpr std::int32_t grid_mode_fixed = 4;
inline constexpr std::int32_t grid_mode_after_copy = 1;
inline constexpr std::uint32_t history_depth = menu::history_depth; // s16
inline constexpr std::uint32_t commit_flag = 0x8016EB5Cu;           // s32
inline constexpr std::uint32_t word_8016EB48 = 0x8016EB48u;        // s32
inline constexpr std::uint32_t start_items = 0x8017127Cu;           // u32: item array of panel 31
inline constexpr std::uint32_t variant_item = 8;                    // of panel 31
inline constexpr std::uint16_t variant_kind = 0x8400;
inline constexpr std::uint32_t variant_mask = 3;

// ---- Panel 24, the character edit panel ----
inline constexpr std::uint32_t edit_panel = menu_panel::at(24);           // 0x801709E0
inline constexpr std::uint32_t edit_entry = edit_panel + menu_panel::state; // u16: the selection entry edited
inline constexpr std::uint32_t part_buttons = 5;   // items 0..4; their switches are items 8..12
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
inline constexpr std::uint32_t variant_store_piece = 0x8003B590u;
inline constexpr std::uint32_t back_out_piece = 0x8016CB5Cu;

// Overlay A's packers, reached through the lookup.
inline constexpr std::uint32_t pack_items = 0x800F63D0u;
inline constexpr std::uint32_t pack_profile = 0x800F65A0u;
inline constexpr std::uint32_t pack_look = 0x800F6144u;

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
inline constexpr std::uint32_t pressed = 0x8011C380u;   // u16 with auto-repeat
inline constexpr std::uint32_t new_press = 0x8011C37Eu; // u16
inline constexpr std::uint16_t pad_up = 0x0800;
inline constexpr std::uint16_t pad_down = 0x0400;
inline constexpr std::uint16_t pad_left = 0x0200;
inline constexpr std::uint16_t pad_right = 0x0100;
inline constexpr std::uint16_t pad_c_up = 0x0008;
inline constexpr std::uint16_t pad_c_down = 0x0004;

inline constexpr std::uint32_t sound_moved = 0x404;

} // namespace game::character_edit
