// Words and tables the short routines after S7's code read and write.
#pragma once

#include <cstdint>

#include "game/menu/frame/life_cycle.hpp"

namespace game::section8 {

inline constexpr std::uint32_t panel_1_cursor = 0x8016EDDCu; // s16
inline constexpr std::uint32_t record_size = 524;
inline constexpr std::uint32_t record_option_at = 22656 + 502; // byte of record b: +524 b

// Screens and codes the routines test for.
inline constexpr std::uint32_t option_screen = 29;
inline constexpr std::uint32_t grid_screen = 27;
inline constexpr std::uint32_t entry_code = 0x5116;
inline constexpr std::uint32_t entry_end_code = 8;
inline constexpr std::int32_t history_pair = 0x0101;
inline constexpr std::uint32_t open_kind = 0x6236;
inline constexpr std::uint32_t open_kind_group = 0x62;
inline constexpr std::uint32_t code_copy = 1087;
inline constexpr std::uint32_t code_editor = 1085;
inline constexpr std::uint32_t entry_stop = 12;
inline constexpr std::uint32_t description_code = 18;            // s16 of an ItemDescription
inline constexpr std::uint32_t panel_27_choice = 7 * 136 + 0x62; // item 7's parameter
inline constexpr std::uint32_t prompt_29 = 1191;
inline constexpr std::uint32_t prompt_other = 1197;
inline constexpr std::uint32_t item_step_result = 1280;

// Sounds.
inline constexpr std::uint32_t sound_jump = 1025;
inline constexpr std::uint32_t sound_confirm = 1026;
inline constexpr std::uint32_t sound_back = 1027;
inline constexpr std::uint32_t sound_entry = 1033;
inline constexpr std::uint32_t sound_open = 1066;

// Button masks.
inline constexpr std::uint32_t confirm_mask_27 = 0x5000;
inline constexpr std::uint32_t confirm_mask = 0x4000;
inline constexpr std::uint32_t enter_mask_27 = 0x8000;
inline constexpr std::uint32_t enter_mask = 0x9000;

// Jumps that go through the function lookup.
inline constexpr std::uint32_t start_copy = 0x801225E8u;
inline constexpr std::uint32_t rule_tail = 0x80146BB0u;
inline constexpr std::uint32_t s7_page = 0x80170000u;

// The vertex colour fill.
inline constexpr std::uint32_t vertex_records = 0x8007CEACu; // 4 records
inline constexpr std::uint32_t vertex_record_size = 220;
inline constexpr std::uint32_t block_count = 4;
inline constexpr std::uint32_t vertex_size = 16;
inline constexpr std::uint32_t vertex_colour = 12;
inline constexpr std::uint32_t two_tone_code = 26;
inline constexpr std::uint32_t last_narrow_code = 7;
inline constexpr std::uint32_t wide_rows = 7;
inline constexpr std::uint32_t wide_columns = 12;
inline constexpr std::uint32_t narrow_rows = 21;
inline constexpr std::uint32_t narrow_columns = 4;
inline constexpr std::uint32_t two_tone_offset = 4;
inline constexpr std::uint32_t block_1_split = 12; // rows from here take offset 0
inline constexpr std::uint32_t block_3_split = 9;  // rows below here take offset 0

} // namespace game::section8
