#pragma once

// Guest globals of the resident character data: definitions, record tables,
// groups, and what the character code reads of the overlays' memory.

#include <cstdint>

namespace game::characters {

// Character ids and indices.
inline constexpr std::uint32_t class_mask = 0xF00;
inline constexpr std::uint32_t class_custom = 0xD00;
inline constexpr std::uint32_t class_template = 0xC00;
inline constexpr std::uint32_t class_hidden = 0xA00;
inline constexpr std::uint32_t custom_index_bias = 0xCB5; // index = id - bias for class 0xD00
inline constexpr std::uint32_t first_template_id = 0xC01;
inline constexpr std::int32_t regular_last = 75;
inline constexpr std::int32_t custom_first = 76;
inline constexpr std::int32_t custom_last = 91;
inline constexpr std::uint32_t custom_count = 16;
inline constexpr std::uint32_t definition_count = 76;

// Game data.
inline constexpr std::uint32_t definition_table = 0x800411B0; // 76 x u32 definition pointers
inline constexpr std::uint32_t index_list_b = 0x8004136C;

// Record tables.
inline constexpr std::uint32_t regular_record_block = 0x8004138C; // u32 heap pointer, 76 records
inline constexpr std::uint32_t regular_record_block_size = 14288;
inline constexpr std::uint32_t custom_sub_record_block = 0x80041390; // u32 heap pointer, 16 x 4 sub-records
inline constexpr std::uint32_t custom_sub_record_block_size = 4224;
inline constexpr std::uint32_t custom_record_block = 0x80041394; // u32 heap pointer, 16 records
inline constexpr std::uint32_t custom_record_block_size = 3008;
inline constexpr std::uint32_t default_sub_record = 0x8005A930;
inline constexpr std::uint32_t default_record = 0x8005A978;
inline constexpr std::uint32_t regular_sub_records = 0x80090320; // 76 x 264 bytes
inline constexpr std::uint32_t sub_records_per_index = 264;

// Groups.
inline constexpr std::uint32_t group_count = 11;
inline constexpr std::uint32_t group_source_table = 0x800412E0; // 11 x 12-byte entries (game data)
inline constexpr std::uint32_t group_source_size = 12;
inline constexpr std::uint32_t group_source_indices = 0x0;           // u32 pointer to index bytes
inline constexpr std::uint32_t group_source_count = 0x4;             // u8
inline constexpr std::uint32_t group_source_name = 0x8;              // u32 pointer to 20 name bytes
inline constexpr std::uint32_t group_default_id = 0x8003DFE0;        // u16
inline constexpr std::uint32_t group_default_companion = 0x8003DFE2; // u16

// The match's characters, read while no regular record block exists.
inline constexpr std::uint32_t match_id_count = 40;
inline constexpr std::uint32_t match_entries = 0x8008DC04; // 244-byte entries
inline constexpr std::uint32_t match_entry_size = 244;
inline constexpr std::uint32_t match_height = 0x8008DC33; // byte of entry i at + 244 i
inline constexpr std::int32_t match_height_missing = 128;

// Mode overlay A's data read here.
inline constexpr std::uint32_t overlay_style_bytes = 0x80112436; // byte of entry n at + 12 (n - 1)
inline constexpr std::uint32_t overlay_style_entry_size = 12;

// Mode overlay A's routines, reached through the function lookup.
inline constexpr std::uint32_t overlay_pack_colours = 0x800F6144;
inline constexpr std::uint32_t overlay_pack_items = 0x800F63D0;
inline constexpr std::uint32_t overlay_read_item = 0x800F6534;
inline constexpr std::uint32_t overlay_pack_profile = 0x800F65A0;
inline constexpr std::uint32_t overlay_read_profile = 0x800F66BC;
inline constexpr std::uint32_t overlay_complete_record = 0x800F671C;
inline constexpr std::uint32_t overlay_report_record = 0x800F6B54;

// The code block after the main segment's data.
inline constexpr std::uint32_t style_continuation = 0x8003B4D0;

} // namespace game::characters
