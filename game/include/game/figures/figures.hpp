#pragma once

// Guest globals and game-data tables of the figures' descriptions, model slot
// sets and edit records.

#include <cstdint>

namespace game::figures {

using u32 = std::uint32_t;

inline constexpr u32 slot_count = 4;

// Per-slot globals.
inline constexpr u32 model_slot_sets = 0x8009B0D0;     // ModelSlotSet, 1300 bytes a slot
inline constexpr u32 figure_descriptions = 0x8009DF90; // FigureDescription, 600 bytes a slot
inline constexpr u32 slot_character_ids = 0x80073800;  // s16 a slot
inline constexpr u32 slot_body_codes = 0x8006E280;     // s16 a slot
inline constexpr u32 slot_images = 0x8006E2D0;         // 8-byte image record a slot
inline constexpr u32 slot_image_sizes = 0x8006E2F0;    // u16 a slot
inline constexpr u32 slot_image_loaded = 0x80097496;   // u8 a slot
inline constexpr u32 slot_blend_weights = 0x800743B0;  // f32 a slot
inline constexpr u32 slot_blend_modes = 0x800743C0;    // s16 a slot
inline constexpr u32 slot_blend_swaps = 0x800743C8;    // u8 a slot

// Model slot sets: colour ramps, key colours and summaries.
inline constexpr u32 part_types = 0x800470D4;        // s8 a part: 0 none, 8 model, else texture
inline constexpr u32 colour_key_masks = 0x80047154;  // two u16
inline constexpr u32 colour_key_shifts = 0x80047158; // two u8
inline constexpr u32 colour_ramp_table = 0x800743D0; // 32 rows of 16 u16 colours
inline constexpr u32 colour_ramp_asset = 2659;
inline constexpr u32 model_set_summaries = 0x800747D0; // ModelSetSummary, 60 bytes a set
inline constexpr u32 fixed_model_order = 0x80046808;   // u8 per asset id from 4563
inline constexpr u32 fixed_model_order_base = 4563;
inline constexpr u32 recoloured_parts = 0x80047140; // three s8 part numbers

// Part maps: 0-terminated s8 part-number strings.
inline constexpr u32 part_map_main = 0x80047104; // 17 entries
inline constexpr u32 part_map_main_count = 17;
inline constexpr u32 part_map_1118 = 0x80047118;
inline constexpr u32 part_map_1120 = 0x80047120;
inline constexpr u32 part_map_1124 = 0x80047124;
inline constexpr u32 part_map_1128 = 0x80047128;
inline constexpr u32 part_map_112C = 0x8004712C;
inline constexpr u32 part_map_1130 = 0x80047130;
inline constexpr u32 part_map_1134 = 0x80047134;
inline constexpr u32 part_map_1138 = 0x80047138;

// Edit value counts.
inline constexpr u32 edit_style_table = 0x80044E60; // u32 pointers to style records
inline constexpr u32 edit_extra_table = 0x80046750; // u32 pointers to extra records

// Figure part textures.
inline constexpr u32 body_part_filter = 0x8004150C; // s8 a part 1..19

} // namespace game::figures

namespace game::screen_assets {

using u32 = std::uint32_t;

inline constexpr u32 screen_set_loaded = 0x80041EC8; // u32
inline constexpr u32 geometry_pool = 0x80073CD8;
inline constexpr u32 pool_vertices = 1912;
inline constexpr u32 pool_commands = 928;
inline constexpr u32 model_records = 0x80074250;        // + 176 g + 16 m
inline constexpr u32 group_records = 0x800740D0;        // + 192 g + 64 r + 16 m
inline constexpr u32 image_records = 0x80073F40;        // + 80 slot + 20 n
inline constexpr u32 shared_image_records = 0x80074080; // + 20 n
inline constexpr u32 display_records = 0x80073D00;      // + 144 slot + 36 n

inline constexpr u32 screen_model_lists = 0x80041C5C;
inline constexpr u32 screen_group_lists = 0x80041CAC;
inline constexpr u32 screen_image_ids = 0x80041CB4;
inline constexpr u32 screen_shared_image_ids = 0x80041CBC;
inline constexpr u32 body_group_rows = 0x80041CC4;
inline constexpr u32 overlay_choice_tables = 0x80041D20;
inline constexpr u32 overlay_groups = 0x80041D30;
inline constexpr u32 overlay_parts = 0x80041D34;
inline constexpr u32 overlay_fixed_values = 0x80041D38;

inline constexpr u32 overlay_choices = 0x80073CE8; // s8 a slot
inline constexpr u32 overlay_states = 0x80073CF0;  // s8, 4 a slot

} // namespace game::screen_assets
