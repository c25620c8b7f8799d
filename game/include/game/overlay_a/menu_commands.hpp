#pragma once

// Guest globals of the shared menu command logic, its attract sequence
// commands and its demo scripts, besides those the attract screens' header
// names: the words the commands read and write, the menu buttons, the exit
// words shared with the sub-overlays, S7's words and code the commands reach,
// and the ROM tables of the demo scripts.

#include "game/overlay_a/attract/attract_screens.hpp"

#include <cstdint>

namespace game::menu_commands {

// Command words.
inline constexpr std::uint32_t argument_word = 0x8011C168u; // s32: answer, script id, kind D step counter
inline constexpr std::uint32_t fade = 0x8011B0D4u;          // s32: -255..255
inline constexpr std::uint32_t fade_target = 0x8011A820u;   // s32
inline constexpr std::uint32_t second_mask = 0x8011A7ACu;   // u32: the second layout pick mask
inline constexpr std::uint32_t scroll = 0x8011B6ACu;        // s32
inline constexpr std::uint32_t no_skip = 0x8011C254u;       // s32
inline constexpr std::uint32_t caption_level = 0x8011C258u; // s32 0..255
inline constexpr std::uint32_t effect_flag = 0x8011A7F8u;   // s32
inline constexpr std::uint32_t zeroed_floats[] = {0x8011B100u, 0x8011B104u, 0x8011B108u,
                                                  0x8011B110u, 0x8011B114u, 0x8011B118u};

// Main-segment words.
inline constexpr std::uint32_t exit_request = 0x8003DD00u; // s32

// Menu buttons, the OR over the four pads.
inline constexpr std::uint32_t buttons_held = 0x8011C37Cu;     // u16
inline constexpr std::uint32_t buttons_repeated = 0x8011C380u; // u16: with auto-repeat
inline constexpr std::uint32_t button_a_or_b = 0xC000;
inline constexpr std::uint32_t confirm = 0xD000;
inline constexpr std::uint32_t confirm_or_c_left = 0xD002;

// Overlay A's ROM data.
inline constexpr std::uint32_t keyed_lists = 0x801082CCu; // u32 x 2: lists of state 0 and nonzero

// S7's words and tables.
inline constexpr std::uint32_t s7_screen_size = 12;
inline constexpr std::uint32_t s7_screen_code = 5; // s8
inline constexpr std::uint32_t s7_menu_part = 0x440;
inline constexpr std::uint32_t s7_names = 0x8016EA94u; // 52-byte records
inline constexpr std::uint32_t s7_record_size = 52;

// S7's code, reached through the function lookup.
inline constexpr std::uint32_t s7_busy = 0x8012BA94u;
inline constexpr std::uint32_t s7_set_screen = 0x8015E114u;
inline constexpr std::uint32_t s7_screen_effect = 0x8015E4C4u;
inline constexpr std::uint32_t s7_choice_setup = 0x801589B8u;
inline constexpr std::uint32_t s7_choice_update = 0x801592F0u;
inline constexpr std::uint32_t s7_choice_end = 0x8015C940u;
inline constexpr std::uint32_t s7_single_entry_end = 0x8015FB18u;
inline constexpr std::uint32_t s7_demo_end = 0x80151D28u;
inline constexpr std::uint32_t s7_setup_words = 0x80150184u;
inline constexpr std::uint32_t s7_selection_step = 0x8014487Cu;
inline constexpr std::uint32_t s7_entry_model = 0x80120D20u;
inline constexpr std::uint32_t s7_character_model = 0x80120B84u;
inline constexpr std::uint32_t s7_character_key = 0x801208C8u;
inline constexpr std::uint32_t s7_number_key = 0x80127704u;
inline constexpr std::uint32_t s7_byte_key = 0x80127FE0u;
inline constexpr std::uint32_t s7_index_key = 0x8012863Cu;

inline constexpr std::int32_t restart_demo = 33; // s7_demo_end's answer
inline constexpr std::uint32_t preview_character = 0xA09;
inline constexpr std::uint32_t choice_panel = 9;
inline constexpr std::uint32_t model_kind = 6;

// Demo scripts: the entry index runs in the code word, the script id in the
// argument word.
inline constexpr std::uint32_t event_cursor = 0x8011A7F4u;  // s32
inline constexpr std::uint32_t random_pick = 0x8011C884u;   // s32 0..2
inline constexpr std::uint32_t script_table = 0x80108548u;  // u32 per script, from id 128
inline constexpr std::uint32_t event_lists = 0x80108650u;   // u32 per list number
inline constexpr std::uint32_t caption_times = 0x80108374u; // u16 per event index
inline constexpr std::uint32_t caption_times_set_8 = 0x80108358u;
inline constexpr std::uint32_t title_text = 0x80108A54u;
inline constexpr std::uint32_t title_styles = 0x80099D1Du; // u8, 128-byte records
inline constexpr std::uint32_t title_style_size = 128;

// A demo script entry (ROM data).
namespace demo_entry {
inline constexpr std::uint32_t size = 8;
inline constexpr std::uint32_t slots = 0; // s16 x 3
inline constexpr std::uint32_t flags = 6; // u16
inline constexpr std::uint32_t kind = 7;  // u8
} // namespace demo_entry

// A demo event (ROM data).
namespace demo_event {
inline constexpr std::uint32_t size = 8;
inline constexpr std::uint32_t slot = 0;    // s8: negative ends the script
inline constexpr std::uint32_t layout = 1;  // u8
inline constexpr std::uint32_t value = 2;   // s16
inline constexpr std::uint32_t frame = 4;   // u16
inline constexpr std::uint32_t caption = 6; // u16
} // namespace demo_event

inline constexpr std::int32_t first_script = 128;

// Assumed: the script table holds the word of script i at index i - 128 (its
// words for ids from 0 would run into the event list table).
inline constexpr std::uint32_t script_entries(std::uint32_t i) {
    return script_table + 4 * (i - first_script);
}

} // namespace game::menu_commands
