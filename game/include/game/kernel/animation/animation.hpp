#pragma once

// Guest globals of character animation: the animation files and their tables,
// the stream slots' shared state, attachments, body variants and scale
// settings, the skeleton, pose and event tables, and the constants these read
// from the game's data.

#include <cstdint>

namespace game::animation {

// ---- Animation files ----

inline constexpr std::int32_t first_animation = 5641; // asset file id of animation 0
inline constexpr std::uint32_t animation_count = 4671;
inline constexpr std::uint32_t descriptor_file = 1077;
// A 4-byte head, then one piece per key frame; a key frame covers two game frames.
inline constexpr std::uint32_t file_head_size = 4;
inline constexpr std::uint32_t piece_size = 98;

// ---- Tables and stream state ----

inline constexpr std::uint32_t pi_handle = 0x8005B11Cu;  // u32: the streams' cartridge handle
inline constexpr std::uint32_t head_table = 0x8005B420u; // u32: AnimHeadTable heap block
inline constexpr std::uint32_t head_table_size = 18684;
inline constexpr std::uint32_t descriptor_table = 0x8005B424u;   // u32: the loaded descriptor file
inline constexpr std::uint32_t head_table_pending = 0x800414D8u; // u32: nonzero until the head table is built

// Per-slot attachment entries: a cell of the attachment table by column and row.
inline constexpr std::uint32_t attachment_columns = 0x8005B428u; // s8, slot * 8 + entry; -1 none
inline constexpr std::uint32_t attachment_rows = 0x8005B448u;    // s8, slot * 8 + entry
inline constexpr std::uint32_t attachment_entries = 8;

inline constexpr std::uint32_t body_variants = 0x8005B468u;  // s8 per slot
inline constexpr std::uint32_t variant_codes = 0x800414CCu;  // s8 per variant code (game data)
inline constexpr std::uint32_t scale_settings = 0x8006E278u; // s16 per slot
inline constexpr std::int16_t scale_setting_clamped = 0x80;  // what a setting above 8 bits becomes

inline constexpr std::uint32_t sounds_enabled = 0x800951B4u; // u16: animation sound events fire
inline constexpr std::uint32_t setup_cleared = 0x8009EDE0u;  // u8: cleared by set-up

// Game data (f64).
inline constexpr std::uint32_t duration_scale = 0x8004AC90u;
inline constexpr std::uint32_t scale_step = 0x8004AD20u;
inline constexpr std::uint32_t scale_base = 0x8004AD28u;

// ---- Body parts ----

inline constexpr std::uint32_t body_character_size = 5500;

inline constexpr std::uint32_t joint_count = 20;

// ---- Skeleton (game data) ----

inline constexpr std::uint32_t pivots = 0x800413D0u;          // s8 x, s8 y per joint
inline constexpr std::uint32_t joint_order = 0x800413F8u;     // s8 per step; a parent before its children
inline constexpr std::uint32_t parents = 0x8004140Cu;         // s8 per joint, 0 = the root
inline constexpr std::uint32_t scale_groups = 0x80041440u;    // s8 per joint, -1 none
inline constexpr std::uint32_t variant_scale_x = 0x80041454u; // f32 per body variant
inline constexpr std::uint32_t variant_scale_y = 0x80041464u;
inline constexpr std::uint32_t variant_scale_z = 0x80041474u;
inline constexpr std::uint32_t variant_y_offsets = 0x800414A4u; // f32 per body variant
inline constexpr std::uint32_t variant_z_offsets = 0x800414B4u;
inline constexpr std::uint32_t group_x_offsets = 0x800414C4u;       // u32 per scale group: f32 per body variant
inline constexpr std::uint32_t ease_factors = 0x800414DCu;          // f32 per step of a new animation (5)
inline constexpr std::uint32_t interpolation_factors = 0x800414F0u; // f32 per phase (3)
inline constexpr std::uint32_t ease_steps = 5;
inline constexpr std::int32_t interpolation_phases = 3;

// Last absolute position a key frame carried, shared by all slots (3 x f32).
inline constexpr std::uint32_t last_absolute_position = 0x8005B110u;

// Game data (f64) of the pose builder.
inline constexpr std::uint32_t centroid_scale = 0x8004AC88u;  // numerator of the per-vertex weight
inline constexpr std::uint32_t facing_scale = 0x8004AC98u;    // facing units to degrees
inline constexpr std::uint32_t override_offset = 0x8004ACA0u; // added to the override's first angle
// Angle wrapping while easing and while interpolating: above the limit subtract
// the period, at or below the floor add it; a turn beyond the flip limit on x
// and z is taken the other way round.
struct WrapConstants {
    std::uint32_t limit;
    std::uint32_t period;
    std::uint32_t floor;
    std::uint32_t flip_limit;
};
inline constexpr WrapConstants ease_wrap{0x8004ACA8u, 0x8004ACB0u, 0x8004ACB8u, 0x8004ACC0u};
inline constexpr WrapConstants interpolation_wrap{0x8004ACC8u, 0x8004ACD0u, 0x8004ACD8u, 0x8004ACE0u};
inline constexpr std::uint32_t rotation_unit = 0x8004ACE8u; // angle of one key-frame step
inline constexpr std::uint32_t delta_unit = 0x8004ACF0u;    // length of one delta step

inline constexpr float override_z_angle = 180.0f;
inline constexpr float flip_angle = 180.0f;
inline constexpr std::uint32_t override_joint = 5;

// Flags of the pose builder.
inline constexpr std::uint32_t pose_reanchor = 1;
inline constexpr std::uint32_t pose_ease = 2;
inline constexpr std::uint32_t pose_keep_positions = 4;
inline constexpr std::uint32_t pose_with_y = 8;
inline constexpr std::int32_t ease_last_frame = 4;

// ---- Frame events (game data) ----

inline constexpr std::uint32_t event_objects = 0x80041420u;          // s8 object code per event code 200 + i
inline constexpr std::uint32_t event_releases = 0x80041434u;         // s8 attachment entry per event code 240 + i
inline constexpr std::uint32_t attachment_joints = 0x80041438u;      // s8 joint placing attachment entry e
inline constexpr std::uint32_t event_facing_offset = 0x8004ACF8u;    // f64
inline constexpr std::uint32_t event_facing_scale = 0x8004AD00u;     // f64
inline constexpr std::uint32_t event_entry_scale = 0x8004AD08u;      // f64, codes 221 to 229
inline constexpr std::uint32_t event_entry_scale_high = 0x8004AD10u; // f64, codes 231 to 239

inline constexpr std::uint16_t sound_family = 0x100; // or-ed into an event's sound code
inline constexpr std::int32_t anchored_object = 10;  // placed only while the body is off the ground
inline constexpr std::int32_t facing_object = 9;     // placed by the facing alone

} // namespace game::animation
