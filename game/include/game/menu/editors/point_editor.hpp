// Screen 28's point editor over a group of rule options, and the entrant
// list built from its character rows.
#pragma once

#include <cstdint>

namespace game::point_editor {

inline constexpr std::uint32_t panel = 28;
inline constexpr std::uint32_t focus = 0x80170EC4u; // s16

inline constexpr std::uint32_t pool_rows = 5;
inline constexpr std::uint32_t remaining = 0x8011A81Au; // s16
inline constexpr std::int32_t points = 15;
inline constexpr std::int32_t value_min = 1;
inline constexpr std::int32_t value_max = 5;

inline constexpr std::uint32_t header_item = 19;
inline constexpr std::uint32_t editor_item = 20;
inline constexpr std::uint32_t last_option_item = 15;
inline constexpr std::uint16_t editor_busy_flags = 0x000F;
inline constexpr std::uint32_t character_mode = 2; // item 20's value: group 1083
inline constexpr std::int32_t skipped_row = 3;     // not shown in mode 2
inline constexpr std::int32_t last_row = 4;
inline constexpr std::uint8_t no_row = 0xFF;

inline constexpr std::uint32_t result = 28;
inline constexpr std::uint32_t no_result = 0xFFFFFFFFu;
inline constexpr std::uint32_t sound_moved = 1025;
inline constexpr std::uint32_t sound_value = 1028;

// Assumed: the pad step's 32-byte frame keeps s0, s1 and s2 from sp+16.
inline constexpr std::uint32_t frame_size = 32;
inline constexpr std::uint32_t frame_saved = 16;

// The entrant list.
inline constexpr std::uint32_t entries_bytes = 600;
inline constexpr std::uint32_t saved_entries = 0x8016E888u;
inline constexpr std::uint32_t current_entry = 0x801709EAu; // u16: panel 24's value
inline constexpr std::uint32_t group_row_size = 56;
inline constexpr std::uint32_t group_members = 0x20; // u16
inline constexpr std::uint32_t grid_mode_entrants = 0x80;
inline constexpr std::uint32_t entrants_result = 19;

} // namespace game::point_editor

namespace game::point_editor {
// Opening and closing the editor.
inline constexpr std::uint32_t code_memory = 1080;
inline constexpr std::uint32_t code_first_group = 1081;
inline constexpr std::uint32_t code_characters = 1083;
inline constexpr std::int32_t code_undo = -1079;
inline constexpr std::uint32_t sound_open = 1066;
inline constexpr std::uint32_t cursor_screen = 28;
inline constexpr std::uint32_t last_button = 18;
inline constexpr std::uint32_t position_item = 2;
inline constexpr std::uint32_t group_options = 21; // + 5 m
inline constexpr std::uint32_t character_last_option = 34;
inline constexpr std::uint16_t editor_kind = 0x5B00;
inline constexpr std::uint16_t move_in = 0x10;
inline constexpr std::uint16_t move_back = 0x30;
inline constexpr std::uint16_t move_out = 0x50;
inline constexpr std::uint16_t count_in = 0x80;
inline constexpr std::uint16_t count_out = 0xFF80;
inline constexpr std::uint8_t move_speed = 26;
inline constexpr std::uint16_t flag_hidden = 0x0001;
inline constexpr std::uint16_t flag_faded = 0x0002;
inline constexpr std::uint16_t flag_locked = 0x0008;
inline constexpr std::uint32_t depth_back = 0;
inline constexpr std::uint32_t depth_button = 0xFFFFFFFCu; // -4
inline constexpr std::uint32_t depth_editor = 0xFFFFFFFEu; // -2
inline constexpr std::uint8_t full_alpha = 0xFF;
} // namespace game::point_editor
