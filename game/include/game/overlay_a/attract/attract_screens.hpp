#pragma once

// Guest globals of the attract screens: what the sequence's set-up leaves in
// the main segment, the ROM tables a screen is configured from, and the words
// a prepared screen keeps for its models, layouts and camera follow; also the
// words of the music asked for while a command is pending and of the
// selection preview.

#include <cstdint>

namespace game::attract_screens {

// Main segment, filled before the sequence.

inline constexpr std::uint32_t skip_kind_d = 0x20000;  // option word
inline constexpr std::uint32_t end_at_ten = 0x10;      // game option: also the second pair rule
inline constexpr std::uint32_t end_at_fourteen = 0x80; // game option
inline constexpr std::uint32_t near_partner = 0x20;    // game option: also the first pair rule
inline constexpr std::uint32_t style_twelve = 0x400;   // game option
inline constexpr std::uint32_t style_six = 0xC0;       // game option

// Overlay A's ROM data.
inline constexpr std::uint32_t key_list_120 = 0x8010230Cu; // {u16 key, u16 value}, key 0 ends
inline constexpr std::uint32_t key_list_121 = 0x8010237Cu;
inline constexpr std::uint32_t key_list_122 = 0x801023A8u;
inline constexpr std::uint32_t layer_set_kinds = 0x80108300u; // u8 per layer-set id
inline constexpr std::uint32_t special_kind = 8;
inline constexpr std::uint32_t single_words_0 = 0x80108310u; // u8 by a 4-bit field
inline constexpr std::uint32_t single_words_2 = 0x80108318u; // u8 by a 4-bit field
inline constexpr std::uint32_t pair_words_bc = 0x80108324u;  // u8 pairs
inline constexpr std::uint32_t pair_words_d01 = 0x80108330u; // u8 pairs
inline constexpr std::uint32_t pair_words_d23 = 0x80108344u; // u8 pairs
inline constexpr std::uint32_t scene_tracks = 0x80108308u;   // u8 per scene id

// Overlay A's words of the screen.
inline constexpr std::uint32_t group_index = 0x8011A7B4u;     // s32
inline constexpr std::uint32_t screen_argument = 0x8011A7B8u; // s32
inline constexpr std::uint32_t layout_state = 0x8011A7BCu;    // s32
inline constexpr std::uint32_t pick_mask = 0x8011A7A8u;       // u32: bits 0..4
inline constexpr std::uint32_t chosen_seconds = 0x8011A7E8u;  // s32 x 4
inline constexpr std::uint32_t script_music = 0x8011A7FCu;    // s32
inline constexpr std::uint32_t animation_ids = 0x8011B0C0u;   // s32 x 2
inline constexpr std::uint32_t variant_word = 0x8011B0F8u;    // s32
inline constexpr std::uint32_t state_word = 0x8011B540u;      // s32
inline constexpr std::uint32_t follow_weight = 0x8011B5E4u;   // s32 0..256
inline constexpr std::uint32_t pair_word = 0x8011B77Cu;       // s32: 0 none, -1 unlisted, n record n
inline constexpr std::uint32_t frame_counter = 0x8011B0E8u;   // s32
inline constexpr std::uint32_t chosen_words = 0x8011BC88u;    // s32 x 4
inline constexpr std::uint32_t screen_words = 0x8011BF50u;    // s32 x 4
inline constexpr std::uint32_t config_word = 0x8011BF60u;     // u32
inline constexpr std::uint32_t second_config = 0x8011BF64u;   // u32
inline constexpr std::uint32_t pair_config = 0x8011BF68u;     // u32
inline constexpr std::uint32_t model_phases = 0x8011C368u;    // s32 x 3
inline constexpr std::uint32_t chosen_styles = 0x8011C878u;   // s32 x 4
inline constexpr std::uint32_t slot2_position = 0x8011C880u;  // s32
inline constexpr std::uint32_t phase_word = 0x8011C888u;      // s32
inline constexpr std::uint32_t particle_mode = 0x80106118u;   // s32
inline constexpr std::uint32_t panel_alpha = 0x800FEF34u;     // s32
inline constexpr std::uint32_t loop_sound = 0x80108770u;      // s32: -1 none
inline constexpr std::uint32_t camera_point = 0x8011B428u;    // s16 x 3

// Configuration word bits.
inline constexpr std::uint32_t config_particles = 0xC;
inline constexpr std::uint32_t config_late_music = 0x100000;
inline constexpr std::uint32_t config_panel = 0x200000;
inline constexpr std::uint32_t config_fixed_layout = 0x400000;

// S7's model set-up of a screen character, reached through the function lookup.
inline constexpr std::uint32_t s7_model_setup = 0x80120D60u;

// Attract commands: kinds A..D of four groups.
inline constexpr std::int32_t first_screen = 2;
inline constexpr std::int32_t end_command = 18;
inline constexpr std::int32_t kind_a = 0;
inline constexpr std::int32_t kind_b = 1;
inline constexpr std::int32_t kind_c = 2;
inline constexpr std::int32_t kind_d = 3;

inline constexpr std::uint32_t loop_sound_effect = 45;

inline constexpr std::uint32_t word_at(std::uint32_t base, std::uint32_t i) {
    return base + 4 * i;
}

} // namespace game::attract_screens
