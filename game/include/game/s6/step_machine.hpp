#pragma once

// Guest globals of S6's step machine, its per-kind step effects and its scene
// and picture nodes, with the words of overlay A and of the main segment that
// they read and write.

#include "game/s6/cast_slots.hpp"

#include <cstdint>

namespace game::s6_steps {

// ROM data of the overlay.
inline constexpr std::uint32_t scene_entries = 0x8012494Cu; // S6SceneEntry array
inline constexpr std::uint32_t backdrops = 0x80124EA0u;     // S6BackdropEntry array
inline constexpr std::uint32_t caption_pairs = 0x80125FA4u; // caption-pair table, ended by key 0
inline constexpr std::uint32_t caption_texts = 0x80124E50u; // six {u32 lower id, u32 upper id}
inline constexpr std::uint32_t frame_table = 0x80124E80u;   // 14 s8 frame offsets of program 9
inline constexpr std::uint32_t frame_table_length = 14;
inline constexpr std::uint32_t ramp_slope_7 = 0x80129E40u;     // f64
inline constexpr std::uint32_t ramp_rise_8 = 0x80129E48u;      // f64
inline constexpr std::uint32_t ramp_fall_8 = 0x80129E50u;      // f64
inline constexpr std::uint32_t picture_vertices = 0x80125FE0u; // picture nodes' display lists
inline constexpr std::uint32_t picture_list = 0x80125FF0u;

// Step machine words (S6 BSS).
inline constexpr std::uint32_t current_step = 0x80129F50u;    // s32
inline constexpr std::uint32_t entered_step = 0x80129F54u;    // s32, -1 before the first
inline constexpr std::uint32_t cast_step = 0x80129F58u;       // s32: step whose cast words are in the slots
inline constexpr std::uint32_t entry_cleared_a = 0x80129F60u; // s32
inline constexpr std::uint32_t entry_cleared_b = 0x80129F64u; // s32
inline constexpr std::uint32_t scene_state = 0x80129F68u;     // s32: 0 none, +-1 requested, +-2 loaded
inline constexpr std::uint32_t scene_id_half = game::s6_cast::scene_id + 2; // s16: its low half
inline constexpr std::uint32_t music_selector = 0x80129FE4u;                // s32: -1 track 9, 1 track 10, else 0
inline constexpr std::uint32_t step_fade = 0x80129FE8u;                     // s32, 0 none
inline constexpr std::uint32_t fade_speed = 0x80129FECu;                    // s32 per frame
inline constexpr std::uint32_t scene_nodes = 0x80129FF8u;                   // three 224-byte scene nodes
inline constexpr std::uint32_t scene_node_size = 224;
inline constexpr std::uint32_t scene_node_count = 3;
inline constexpr std::uint32_t once_flag = 0x8012A2A0u;         // s32, cleared on entry
inline constexpr std::uint32_t skip_flag = 0x8012A2A4u;         // s32
inline constexpr std::uint32_t end_time = 0x8012A2B0u;          // s32 ticks
inline constexpr std::uint32_t picture_nodes = 0x8012A2B8u;     // four S6PictureNode records
inline constexpr std::uint32_t selection = 0x8012A668u;         // s32
inline constexpr std::uint32_t music_start = 0x8012A66Cu;       // s32: start time of the last music kind
inline constexpr std::uint32_t scene_entry_index = 0x8012A670u; // s32, also the picture program
inline constexpr std::uint32_t start_time = 0x8012A67Cu;        // s32 ticks
inline constexpr std::uint32_t programmed_entry = 0x8012A694u;  // s32
inline constexpr std::uint32_t entry_image = 0x8012A698u;       // u32: image-cache result, 0 none
inline constexpr std::uint32_t frames = 0x8012A69Cu;            // s32 frames since entry
inline constexpr std::uint32_t entry_cleared_c = 0x8012A6ACu;   // s32
inline constexpr std::uint32_t current_record = 0x8012A6B4u;    // u32: S6StepRecord address

// Main segment.
inline constexpr std::uint32_t sequence_clock = 0x8009749Cu; // s32 ticks
inline constexpr std::uint32_t option_negative = 0x20000u;
inline constexpr std::uint32_t loop_mode_bit = 4; // bit 2 of the overlay loop flags

// Overlay A.

// Values written.
inline constexpr std::int32_t exit_finished = -1;
inline constexpr std::int32_t slot_mode = -5;
inline constexpr std::int32_t framed_panel_on = 160;
inline constexpr std::int32_t panel_level_on = 767;
inline constexpr std::int32_t draw_near = 64, draw_far = 512, draw_plain = 256;
inline constexpr std::int32_t view_near = 10, view_plain = 33;
inline constexpr std::uint32_t music_fade = 1, music_volume = 80;
inline constexpr std::uint32_t bit2_track = 11, last_track = 0, last_fade = 90;
inline constexpr std::uint32_t falling_track = 9, rising_track = 10, plain_track = 0; // by the music selector
inline constexpr std::uint32_t rope_kind = 11;

// End-fade lengths in ticks by type 1..8.
inline constexpr std::int32_t fade_lengths[8] = {16, 16, 32, 32, 64, 64, 12, 12};

} // namespace game::s6_steps
