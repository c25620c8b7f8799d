#pragma once

// Guest globals and game-data tables of the four figure slots: their scene
// nodes, ground blobs, part buffers and rebuild state.

#include <cstdint>

namespace game::figure_slots {

using u32 = std::uint32_t;

inline constexpr u32 part_count = 25;
inline constexpr u32 blob_count = 20;

inline constexpr u32 figure_nodes = 0x80088460; // 25 SceneNodes a slot
inline constexpr u32 figure_nodes_stride = 5500;
inline constexpr u32 blob_nodes = 0x8006F340; // 20 SceneNodes a slot
inline constexpr u32 blob_nodes_stride = 4400;
inline constexpr u32 blob_entries = 0x8006E300; // 20 mesh records a slot
inline constexpr u32 blob_entries_stride = 1040;
inline constexpr u32 slot_requested_ids = 0x80073A60;  // s16 a slot
inline constexpr u32 slot_rebuild_steps = 0x80073A68;  // s8 a slot: negative = idle
inline constexpr u32 part_buffers = 0x80073808;        // 25 u32 a slot
inline constexpr u32 part_buffer_halves = 0x80073998;  // 25 u16 a slot
inline constexpr u32 slot_variants = 0x8006E288;       // s16 a slot
inline constexpr u32 slot_geometry_pools = 0x8006E290; // 16-byte pool a slot
inline constexpr u32 slot_levels = 0x8009D9C8;         // s8 a slot
inline constexpr u32 slot_tables_pending = 0x80041ECC; // u16
inline constexpr u32 pose_records_stride = 2480;
inline constexpr u32 pose_record_size = 124;

inline constexpr u32 pool_vertices = 800;
inline constexpr u32 pool_commands = 1192;
inline constexpr u32 first_level = 50;

// Game data.
inline constexpr u32 blob_kinds = 0x80041524;           // u8 a part
inline constexpr u32 blob_links = 0x80041538;           // u8 a blob: next node
inline constexpr u32 blob_min_sizes = 0x8004154C;       // u8 a part
inline constexpr u32 blob_length_factors = 0x80041560;  // f32 a part
inline constexpr u32 accessory_node_table = 0x80047144; // s8 per 4-bit field
inline constexpr u32 blob_model = 1999;
inline constexpr u32 blob_texture = 2000;
inline constexpr u32 blob_palette = 2001;

inline constexpr u32 blob_size_unit = 0x8004AD50;        // f64
inline constexpr u32 blob_angle_factor = 0x8004AD58;     // f64
inline constexpr u32 blob_floor_half_width = 0x8004AD60; // f64
inline constexpr u32 square_half_width = 0x8004AD30;     // f64
inline constexpr u32 shade_high_limit = 0x8004AD38;      // f64
inline constexpr u32 shade_low_limit = 0x8004AD40;       // f64
inline constexpr u32 shade_half_width = 0x8004AD48;      // f64

} // namespace game::figure_slots
