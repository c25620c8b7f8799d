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
inline constexpr u32 side_segment_nodes = 0x00;     // 6 u32 render nodes
inline constexpr u32 side_heights = 0x18;           // 7 s16
inline constexpr u32 rope_strands = 0x8007D2B0;     // RopeStrandRecord: 120 a rope, 40 a strand
inline constexpr u32 rope_grab_slots = 0x8007D490;  // 12 a side, 4 a strand
inline constexpr u32 rope_side_facing = 0x8007D4C0; // 4 s32

inline constexpr u32 vertex_buffer_size = 1344;
inline constexpr u32 list_buffer_size = 192;
inline constexpr u32 vertices_per_point = 12;

// Game data.
inline constexpr u32 vertex_y_offsets = 0x80047C28;        // 4 s8
inline constexpr u32 vertex_z_offsets = 0x80047C2C;        // 4 s8
inline constexpr u32 vertex_t_values = 0x80047C30;         // s8 a vertex of a strand
inline constexpr u32 rope_index_of_side = 0x80047C40;      // 4 u8
inline constexpr u32 strand_rest_heights = 0x80047C44;     // 3 u8
inline constexpr u32 grab_part_table = 0x80047C20;         // s8 a grab code
inline constexpr u32 rope_side_second_ends = 0x80047C48;   // 4 x 3 f32
inline constexpr u32 rope_side_first_ends = 0x80047C78;    // 4 x 3 f32
inline constexpr u32 grab_average_factor = 0x8004AE10;     // f64
inline constexpr u32 grab_step_numerator = 0x8004AE18;     // f64
inline constexpr u32 grab_target_factor = 0x8004AE20;      // f64
inline constexpr u32 side_angle_step = 0x8004AE58;         // f64
inline constexpr u32 reversal_factor = 0x8004AE60;         // f64
inline constexpr u32 stop_threshold = 0x8004AE68;          // f64
inline constexpr u32 step_factor = 0x8004AE70;             // f64
inline constexpr u32 outward_reversal_factor = 0x8004AE78; // f64, mode 7
inline constexpr u32 outward_step_factor = 0x8004AE80;     // f64, mode 7
inline constexpr u32 rope_style_codes = 0x8003A170;        // u8 a style choice
inline constexpr u32 rope_reds = 0x8003A180;
inline constexpr u32 rope_greens = 0x8003A280;
inline constexpr u32 rope_blues = 0x8003A380;
inline constexpr u32 scene_two_cycle_flag = 0x800413A2; // u16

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
inline constexpr u32 mode = 0x00;    // s16
inline constexpr u32 timer = 0x02;   // s16
inline constexpr u32 pull = 0x04;    // f32
inline constexpr u32 height = 0x08;  // f32
inline constexpr u32 outward = 0x0C; // f32
inline constexpr u32 height_target = 0x14;
inline constexpr u32 outward_target = 0x18;
inline constexpr u32 height_step = 0x20;
inline constexpr u32 outward_step = 0x24;

} // namespace game::rope_strand

namespace game::ropes {

// Restarts the rope trace's call count and reads the trace switch again at the next call.
void reset_rope_trace();

} // namespace game::ropes

namespace game::venue {

using u32 = std::uint32_t;

inline constexpr u32 venue_node_count = 0x8007CE80;   // s16
inline constexpr u32 venue_index = 0x8007CE82;        // s16
inline constexpr u32 venue_variant = 0x8007CE84;      // s16
inline constexpr u32 venue_light_timer = 0x8007CE86;  // s16
inline constexpr u32 venue_shake_target = 0x8007CE88; // f32
inline constexpr u32 venue_shake_offset = 0x8007CE8C; // f32
inline constexpr u32 venue_shake_step = 0x8007CE90;   // f32
inline constexpr u32 variant_option = 0x20000;
inline constexpr u32 venue4_buffers = 0x8007CE60; // 8 u32

inline constexpr u32 venue_nodes = 0x80075C90;   // 25 SceneNodes
inline constexpr u32 venue_entries = 0x80077210; // 25 mesh records
inline constexpr u32 main_node_count = 25;
inline constexpr u32 group2_nodes = 0x800755B0; // 8 SceneNodes
inline constexpr u32 group2_node_count = 8;
inline constexpr u32 flat_nodes = 0x800748C0;   // 12 SceneNodes
inline constexpr u32 flat_entries = 0x80075310; // 12 mesh records
inline constexpr u32 flat_heights = 0x80075580; // 12 f32
inline constexpr u32 flat_count = 12;
inline constexpr u32 flat_static_list = 0x80047BD8;

// A model group: its part array and the word that holds its display list.
struct Group {
    u32 entries;
    u32 list;
};
inline constexpr Group top_a{0x80077728, 0x80077724};
inline constexpr Group top_b{0x80077798, 0x80077790};
inline constexpr Group centre{0x80077B48, 0x80077B40};
inline constexpr Group side_a{0x80078000, 0x80077FFC};
inline constexpr Group side_b{0x800780A0, 0x8007809C};
inline constexpr Group side_a0{0x80078140, 0x8007813C};
inline constexpr Group side_b0{0x800781E0, 0x800781DC};
inline constexpr Group light_rig{0x80077EF8, 0x80077EF0};
inline constexpr Group turned{0x8007B6A8, 0x8007B6A0};
inline constexpr Group turned_alternate{0x8007B780, 0x8007B778};
inline constexpr Group large_part(u32 i) {
    return {0x80078290 + 0x680 * i, 0x80078280 + 4 * i};
}
inline constexpr Group large_alternate(u32 i) {
    return {0x80079CA0 + 0x680 * i, 0x80079C90 + 4 * i};
}
inline constexpr Group venue4_part(u32 i) {
    return {0x8007B870 + 936 * i, 0x8007B850 + 4 * i};
}
inline constexpr u32 light_rig_count = 5;
inline constexpr u32 top_b_lights = 0x8007789C; // entries 5..9 of top B

// Per-venue tables of the game data ([v] by venue, [w] by variant).
inline constexpr u32 top_a_models = 0x80047A1C;                      // [w] u32 list
inline constexpr u32 top_a_textures = 0x80047A28;                    // [v] u32 list
inline constexpr u32 top_a_counts = 0x80047A48;                      // [w] s16
inline constexpr u32 top_b_models = 0x80047A50;                      // [w]
inline constexpr u32 top_b_textures = 0x80047A5C;                    // [v]: 0 = no top parts
inline constexpr u32 top_b_counts = 0x80047A7C;                      // [w] s16
inline constexpr u32 centre_models = 0x80047A84;                     // [v]
inline constexpr u32 centre_textures = 0x80047AA4;                   // [v]
inline constexpr u32 centre_counts = 0x80047AC4;                     // [v] s16
inline constexpr u32 side_a_models = 0x8004797C;                     // [v]
inline constexpr u32 side_b_models = 0x8004799C;                     // [v]
inline constexpr u32 side_0_textures = 0x800479BC;                   // [v]
inline constexpr u32 side_a_textures = 0x800479DC;                   // [v]
inline constexpr u32 side_b_textures = 0x800479FC;                   // [v]
inline constexpr u32 side_part_models[2] = {0x8004790C, 0x80047924}; // 3 s16 by variant
inline constexpr u32 side_part_textures[2] = {0x80047914, 0x8004792C};
inline constexpr u32 side_part_palettes[2] = {0x8004791C, 0x80047934};
inline constexpr u32 light_rig_models = 0x8004721C;
inline constexpr u32 light_rig_textures = 0x80047228;
inline constexpr u32 large_counts = 0x80047AD4;        // [v] pointer to s8 counts
inline constexpr u32 large_models = 0x80047AF4;        // [v] pointer to list words
inline constexpr u32 large_textures = 0x80047B14;      // [v]
inline constexpr u32 large_alt_textures = 0x80047B34;  // [v]
inline constexpr u32 large2_counts = 0x80047B54;       // s8 by venue
inline constexpr u32 large2_models = 0x80047B5C;       // [v]
inline constexpr u32 large2_textures = 0x80047B7C;     // [v]
inline constexpr u32 large2_alt_textures = 0x80047B9C; // [v]
inline constexpr u32 turned_models = 0x80047160;
inline constexpr u32 turned_textures = 0x80047168;
inline constexpr u32 turned_alt_textures = 0x80047170;
inline constexpr u32 turned_models_7 = 0x80047178;
inline constexpr u32 turned_textures_7 = 0x8004717C;
inline constexpr u32 turned_alt_textures_7 = 0x80047180;
inline constexpr u32 flat_textures = 0x80047BBC; // 12 s16
inline constexpr u32 flat_first_model = 1449;
inline constexpr u32 venue4_lists = 0x80047BF0; // 2 u32: lists of four u16 ids at +0x10
inline constexpr u32 venue4_models = 0x8004773C;
inline constexpr u32 venue4_textures = 0x80047744;
inline constexpr u32 venue4_patched_id = 0x8004774A;
inline constexpr u32 venue4_first_texture = 1689;
inline constexpr u32 venue4_part_numbers = 0x80047BF8; // 9 u8

inline constexpr u32 side_step = 0x8004AD78;   // f64
inline constexpr u32 turned_step = 0x8004ADD8; // f64
inline constexpr u32 turned_base = 0x8004ADE0; // f64

// Animation.
inline constexpr u32 light_alpha_prev = 0x80047C10; // u8
inline constexpr u32 light_swing_prev = 0x80047C11; // s8
inline constexpr u32 blink_frame = 0x80047C12;      // u16
inline constexpr u32 blink_phase = 0x80047C14;      // u16
inline constexpr u32 shake_amplitudes = 0x80047C04; // f32
inline constexpr u32 shake_start_a = 0x8004AD80;
inline constexpr u32 shake_start_b = 0x8004AD88;
inline constexpr u32 shake_threshold = 0x8004AD90;
inline constexpr u32 shake_rebound = 0x8004AD98;
inline constexpr u32 shake_step_factor = 0x8004ADA0;
inline constexpr u32 light_offset = 0x8004ADA8;
inline constexpr u32 light_scale = 0x8004ADB0;
inline constexpr u32 light_ceiling = 0x8004ADB8;
inline constexpr u32 light_alpha_scale = 0x8004ADC0;
inline constexpr u32 light_conversion = 0x8004ADC8;
inline constexpr u32 flat_angle_limit = 0x8004ADE8;
inline constexpr u32 flat_angle_scale = 0x8004ADF0;
inline constexpr u32 flat_alpha_scale = 0x8004ADF8;
inline constexpr u32 flat_conversion = 0x8004AE00;

} // namespace game::venue

namespace game::scene_extras {

using u32 = std::uint32_t;

inline constexpr u32 prop_group_lists = 0x8007D840; // 21 u32
inline constexpr u32 group_count = 21;
inline constexpr u32 extra_vertex_pool = 0x8007F9B0;
inline constexpr u32 extra_pool_vertices = 0x274;
inline constexpr u32 extra_pool_commands = 0x164;
inline constexpr u32 held_item_dl_records = 0x8007FD30; // 36 bytes an item
inline constexpr u32 held_item_assets = 0x8007FDC0;     // 18 x 16 bytes
inline constexpr u32 held_item_asset_count = 18;
inline constexpr u32 held_item_first_asset = 0x15DB;
inline constexpr u32 held_item_images = 0x8007FEE0; // 16 x 20 bytes
inline constexpr u32 held_item_image_count = 16;
inline constexpr u32 held_item_first_texture = 0x15EE;
inline constexpr u32 held_item_first_palette = 0x15ED;
inline constexpr u32 prop_quad_vertices = 0x8007F890;
inline constexpr u32 flipbook_images = 0x8007F8D0; // 26 x 8 bytes
inline constexpr u32 flipbook_image_count = 26;
inline constexpr u32 flipbook_first_texture = 0x71F;
inline constexpr u32 flipbook_first_palette = 0x712;
inline constexpr u32 flipbook_shared_palette = 0x71E;
inline constexpr u32 marker_images = 0x80080390; // 2 x 8 bytes
inline constexpr u32 marker_lists = 0x800803A0;  // 2 x 192 bytes
inline constexpr u32 marker_list_size = 0x200;
inline constexpr u32 marker_quad_vertices = 0x800807A0;
inline constexpr u32 prop_nodes = 0x8007D4D0;
inline constexpr u32 held_item_nodes = 0x8007F9C0;
inline constexpr u32 marker_nodes = 0x80080020;
inline constexpr u32 prop_states = 0x8009F128; // 92 bytes a prop
inline constexpr u32 prop_state_size = 92;
inline constexpr u32 flipbook_buffers = 0x8007E070; // 1544 bytes a prop
inline constexpr u32 flipbook_buffer_size = 1544;
inline constexpr u32 prop_kind22_bytes = 0x8007F9A0; // u8 a prop
inline constexpr u32 held_item_links = 0x8007F9A4;   // s8 figure, u8 node, a slot
inline constexpr u32 marker_flags = 0x800807E0;      // u8 counter, s8 shown, a marker
inline constexpr u32 slot_count = 4;

// A model group of the extras: list word, entry array, id lists and count.
struct ModelGroup {
    u32 list;
    u32 entries;
    u32 models;
    u32 textures;
    u32 count;
};
inline constexpr ModelGroup model_groups[group_count] = {
    {0x8007D880, 0x8007D8A0, 0x80047CD8, 0x80047CDC, 2}, {0x8007D884, 0x8007D908, 0x80047CE4, 0x80047CEC, 3},
    {0x8007D888, 0x8007D9A8, 0x80047CF4, 0x80047CFC, 3}, {0x8007D890, 0x8007DA48, 0x80047D14, 0x80047D1C, 3},
    {0x8007D878, 0x8007DAE8, 0x80047D2C, 0x80047D34, 3}, {0x8007D86C, 0x8007DB88, 0x80047D24, 0x80047D28, 1},
    {0x8007D870, 0x8007DC90, 0x80047D6C, 0x80047D70, 2}, {0x8007D87C, 0x8007DBC0, 0x80047D5C, 0x80047D60, 2},
    {0x8007D840, 0x8007DC28, 0x80047D64, 0x80047D68, 2}, {0x8007D844, 0x8007DCF8, 0x80047D74, 0x80047D78, 1},
    {0x8007D848, 0x8007DD30, 0x80047D7C, 0x80047D80, 1}, {0x8007D84C, 0x8007DD68, 0x80047D84, 0x80047D8C, 3},
    {0x8007D850, 0x8007DE08, 0x80047D94, 0x80047D98, 1}, {0x8007D854, 0x8007DE40, 0x80047D9C, 0x80047DA4, 1},
    {0x8007D874, 0x8007DE78, 0x80047DA0, 0x80047DA4, 1}, {0x8007D858, 0x8007DEB0, 0x80047DA8, 0x80047DAC, 1},
    {0x8007D85C, 0x8007DEE8, 0x80047DB0, 0x80047DB4, 1}, {0x8007D860, 0x8007DF20, 0x80047DB8, 0x80047DBC, 1},
    {0x8007D864, 0x8007DF58, 0x80047DC0, 0x80047DC4, 1}, {0x8007D868, 0x8007DF90, 0x80047DC8, 0x80047DCC, 1},
    {0x8007D88C, 0x8007DFC8, 0x80047DD0, 0x80047DD8, 3},
};
inline constexpr u32 first_group = 0x8007D8A0; // group 16's entries: every node's first binding

// Game data.
inline constexpr u32 prop_kind_entries = 0x80047E28; // u32 a kind
inline constexpr u32 prop_point_counts = 0x80047CB0; // u8 a kind
inline constexpr u32 prop_point_x = 0x80047CC8;      // s8
inline constexpr u32 prop_point_z = 0x80047CD0;      // s8
inline constexpr u32 flipbook_frame_counts = 0x80047DE0;
inline constexpr u32 flipbook_first_image = 0x80047DE8;
inline constexpr u32 flipbook_red = 0x80047DF0;
inline constexpr u32 flipbook_green = 0x80047DF8;
inline constexpr u32 flipbook_blue = 0x80047E00;
inline constexpr u32 flipbook_alpha = 0x80047E08;
inline constexpr u32 kind22_flipbook = 0x80047E12;           // u8
inline constexpr u32 held_item_node_of_variant = 0x80047E24; // s8
inline constexpr u32 held_item_node_table = 0x80047E18;      // s8
inline constexpr u32 figure_angle_scale = 0x8004AE90;        // f64
inline constexpr u32 prop_angle_scale = 0x8004AE98;          // f64
inline constexpr u32 height_limit_high = 0x8004AEA0;         // f64
inline constexpr u32 height_limit_low = 0x8004AEA8;          // f64
inline constexpr u32 marker_actor_value = 0x27E0;

} // namespace game::scene_extras

namespace game::prop_state {

using u32 = std::uint32_t;

inline constexpr u32 finished = 0x00; // u8
inline constexpr u32 points = 0x01;   // u8
inline constexpr u32 figure = 0x02;   // s8
inline constexpr u32 kind = 0x03;     // s8
inline constexpr u32 position = 0x04; // 3 x f32
inline constexpr u32 angles = 0x10;   // 3 x s32
inline constexpr u32 turn = 0x1C;     // s32
inline constexpr u32 origin = 0x20;   // 3 x f32
inline constexpr u32 contacts = 0x2C; // 3 x f32 each

} // namespace game::prop_state

namespace game::flipbook_buffer {

using u32 = std::uint32_t;

inline constexpr u32 list_size = 512;
inline constexpr u32 next_list = 0x600; // u8
inline constexpr u32 kind = 0x601;      // u8
inline constexpr u32 frame = 0x602;     // u8
inline constexpr u32 delay = 0x603;     // s8

} // namespace game::flipbook_buffer
