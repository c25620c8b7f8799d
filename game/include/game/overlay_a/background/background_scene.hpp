#pragma once

// Guest globals of mode overlay A's menu background: the set it shows and the
// one asked for, the fade, the root's placement, the colour levels and glow,
// the timed value sequence, the layer triggers and the particle emitter. The
// loader's own words stand in game::scene_models, the particle pool in
// game::sprites and the layer records in game::item_objects.

#include "game/overlay_a/images/item_objects.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "game/overlay_a/images/sprites.hpp"

#include <cstdint>

namespace game::background_scene {

inline constexpr std::uint32_t requested_set = 0x8011C15Cu; // s32, negative = none
inline constexpr std::uint32_t current_set = 0x80117518u;   // s32: 0..15, or the two below
inline constexpr std::int32_t no_set = -1;
inline constexpr std::int32_t fading_out = -2;
inline constexpr std::uint32_t last_request = 0x8011751Cu; // s32
inline constexpr std::uint32_t set_count = scene_models::descriptor_count;

inline constexpr std::uint32_t fade_mode = 0x8011B0F0u;        // s32
inline constexpr std::uint32_t root_translation = 0x8011B100u; // f32 x 3
inline constexpr std::uint32_t root_angles = 0x8011B110u;      // f32 x 3, degrees
inline constexpr std::uint32_t alpha = 0x8011B5DCu;            // s32
inline constexpr std::uint32_t swing_counter = 0x8011BF70u;    // s32
inline constexpr std::uint32_t list_half = 0x80106124u;        // s32, 0 or 1
inline constexpr std::uint32_t list_buffer = 0x80117840u;      // u32: 0x4000 bytes, two halves
inline constexpr std::uint32_t list_buffer_bytes = 0x4000;
inline constexpr std::uint32_t list_half_bytes = 0x2000;
inline constexpr std::uint32_t cleared_at_setup = 0x80117838u; // u32, only cleared here
inline constexpr std::uint32_t image_list_word = 0x0C;         // u32 of an entry: its list

// s16 colour levels L0, L1, L2 (128 neutral), then the glow.
inline constexpr std::uint32_t glow = 0x8011B0DEu;
inline constexpr std::int32_t neutral_level = 128;

// The value sequence: pairs of halfwords (value, duration).
inline constexpr std::uint32_t sequence = 0x80117CE8u;          // u32 address, 0 = none
inline constexpr std::uint32_t sequence_id = 0x80117CE0u;       // s32
inline constexpr std::uint32_t sequence_position = 0x80117CDCu; // s32 halfwords
inline constexpr std::uint32_t sequence_counter = 0x80106128u;  // s32 frames on the pair
inline constexpr std::uint32_t sequence_value = 0x8011C110u;    // s32
inline constexpr std::uint32_t sequence_next = 0x8011C114u;     // s32
inline constexpr std::uint32_t sequence_weight = 0x8011B6B0u;   // s32 255..0
inline constexpr std::uint32_t sequence_table = 0x80102070u;    // overlay data, 12-byte entries
inline constexpr std::uint32_t sequence_entry_size = 12;
inline constexpr std::int32_t last_sequence = 47;
inline constexpr std::uint16_t duration_frames = 0x0FFF;
inline constexpr std::uint16_t duration_blends = 0x8000;

// Layer triggers.
inline constexpr std::uint32_t last_trigger = 0x8011B0D0u;  // s32
inline constexpr std::uint32_t build_cleared = 0x80117CD4u; // s32, 0 at every build
inline constexpr std::uint32_t layer_record_capacity = item_objects::record_capacity;
inline constexpr std::uint32_t layer_count = scene_models::node_count;

// Overlay A data.
inline constexpr std::uint32_t base_list = 0x801002D0u;           // what the fixed nodes call with no set
inline constexpr std::uint32_t record_drawer_value = 0x80108814u; // s16 handed to the record drawer
inline constexpr std::uint32_t swing_amplitudes = 0x8010612Cu;    // s16 x 4
inline constexpr std::uint32_t tint_node = sprites::trailing_node(0);

// f64 constants of overlay A data.
inline constexpr std::uint32_t fade_in_step = 0x80108888u;    // K_in
inline constexpr std::uint32_t fade_in_limit = 0x80108890u;   // K_max
inline constexpr std::uint32_t fade_out_step = 0x80108880u;   // K_out
inline constexpr std::uint32_t fade_mode_scale = 0x80108878u; // K_m
inline constexpr std::uint32_t spread_scale = 0x80108860u;    // C1, particle mode 2
inline constexpr std::uint32_t ring_angle = 0x80108868u;      // C2, particle mode 3
inline constexpr std::uint32_t fan_angle = 0x80108870u;       // C3, other modes
inline constexpr std::int32_t particle_pre_run = sprites::warm_up_steps;

// Banner.
inline constexpr std::uint32_t banner_setup_list = 0x801005F0u;
inline constexpr std::int32_t last_banner_set = 13;

// The draw classes the per-frame pass hands out.
inline constexpr std::uint8_t class_front = 6;
inline constexpr std::uint8_t class_behind = 0;
inline constexpr std::uint8_t class_near_set = 5;
inline constexpr std::uint8_t class_far_set = 3;
inline constexpr std::int32_t first_near_set = 7;
inline constexpr std::int32_t last_near_set = 12;

inline constexpr std::uint32_t set_record(std::uint32_t set) {
    return game::scene_models::descriptors + 52u * set;
}

} // namespace game::background_scene
