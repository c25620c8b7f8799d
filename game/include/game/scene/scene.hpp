#pragma once

// Guest globals and game-data tables of the 3D scene: the ropes, the venue and
// the scene extras.

#include <cstdint>

namespace game::ropes {

using u32 = std::uint32_t;

inline constexpr u32 rope_count = 4;
inline constexpr u32 strand_count = 3;
inline constexpr u32 point_count = 7;
inline constexpr u32 segment_count = 6;

inline constexpr u32 rope_side_objects = 0x8007CEA0; // 4 SceneNodes
inline constexpr u32 rope_side_records = 0x8007D210; // RopeSideRecord, 40 bytes a rope
inline constexpr u32 rope_side_record_size = 40;
inline constexpr u32 side_segment_nodes = 0x00;      // 6 u32 render nodes
inline constexpr u32 side_heights = 0x18;            // 7 s16
inline constexpr u32 rope_strands = 0x8007D2B0;      // RopeStrandRecord: 120 a rope, 40 a strand
inline constexpr u32 rope_grab_slots = 0x8007D490;   // 12 a side, 4 a strand
inline constexpr u32 rope_side_facing = 0x8007D4C0;  // 4 s32

inline constexpr u32 vertex_buffer_size = 1344;
inline constexpr u32 list_buffer_size = 192;
inline constexpr u32 vertices_per_point = 12;

// Game data.
inline constexpr u32 vertex_y_offsets = 0x80047C28;  // 4 s8
inline constexpr u32 vertex_z_offsets = 0x80047C2C;  // 4 s8
inline constexpr u32 vertex_t_values = 0x80047C30;   // s8 a vertex of a strand
inline constexpr u32 rope_index_of_side = 0x80047C40; // 4 u8
inline constexpr u32 strand_rest_heights = 0x80047C44; // 3 u8
inline constexpr u32 grab_part_table = 0x80047C20;   // s8 a grab code
inline constexpr u32 rope_side_second_ends = 0x80047C48; // 4 x 3 f32
inline constexpr u32 rope_side_first_ends = 0x80047C78;  // 4 x 3 f32
inline constexpr u32 grab_average_factor = 0x8004AE10;   // f64
inline constexpr u32 grab_step_numerator = 0x8004AE18;   // f64
inline constexpr u32 grab_target_factor = 0x8004AE20;    // f64
inline constexpr u32 side_angle_step = 0x8004AE58;       // f64
inline constexpr u32 reversal_factor = 0x8004AE60;       // f64
inline constexpr u32 stop_threshold = 0x8004AE68;        // f64
inline constexpr u32 step_factor = 0x8004AE70;           // f64
inline constexpr u32 outward_reversal_factor = 0x8004AE78; // f64, mode 7
inline constexpr u32 outward_step_factor = 0x8004AE80;     // f64, mode 7
inline constexpr u32 rope_style_choice = 0x800B1014;     // u8
inline constexpr u32 rope_style_codes = 0x8003A170;      // u8 a style choice
inline constexpr u32 rope_reds = 0x8003A180;
inline constexpr u32 rope_greens = 0x8003A280;
inline constexpr u32 rope_blues = 0x8003A380;
inline constexpr u32 scene_two_cycle_flag = 0x800413A2;  // u16

// Body parts of the actors that hold ropes (mode overlay B's actor records).
inline constexpr u32 actor_part_records = 0x80097544; // 2480 an actor, 124 a part
inline constexpr u32 actor_record_stride = 2480;
inline constexpr u32 actor_part_size = 124;

// Entries of the rope vertex loop past the main segment.
inline constexpr u32 style_continuation = 0x8003B720;
inline constexpr u32 strand_step = 0x8003B7F0;
inline constexpr std::uint8_t per_rope_style = 26;

} // namespace game::ropes

namespace game::rope_strand {

using u32 = std::uint32_t;

inline constexpr u32 size = 40;
inline constexpr u32 mode = 0x00;        // s16
inline constexpr u32 timer = 0x02;       // s16
inline constexpr u32 pull = 0x04;        // f32
inline constexpr u32 height = 0x08;      // f32
inline constexpr u32 outward = 0x0C;     // f32
inline constexpr u32 height_target = 0x14;
inline constexpr u32 outward_target = 0x18;
inline constexpr u32 height_step = 0x20;
inline constexpr u32 outward_step = 0x24;

} // namespace game::rope_strand

namespace game::ropes {

// Restarts the rope trace's call count and reads "QZV_TRACE" again at the next call.
void reset_rope_trace();

} // namespace game::ropes
