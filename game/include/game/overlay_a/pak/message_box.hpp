#pragma once

// Guest globals of overlay A's message box, its confirmed menu codes and the
// controller-pak file screen: the command words of the shared menu command
// logic, the prompt row, the menu buttons, the message lists, and the words of
// sub-overlay S7 the confirmed codes touch.

#include <cstdint>

namespace game::message_box {

// The command logic's words.
inline constexpr std::uint32_t pending_command = 0x8011BC84u; // s32
inline constexpr std::uint32_t code_word = 0x8011C164u;       // s32: menu code, or the pak screen's row
inline constexpr std::uint32_t prompt_row = 0x8011A790u;      // s32: 0 first row, 1 second
inline constexpr std::uint32_t pak_result = 0x8011A794u;      // s32: the pak screen's last open
inline constexpr std::uint32_t port_word = 0x8011A798u;       // s32
inline constexpr std::uint32_t save_side = 0x8011A79Cu;       // s32
inline constexpr std::uint32_t sound_request = 0x8011A7A0u;   // s32: -1 none
inline constexpr std::uint32_t button_prompt = 0x8011A7A4u;   // s32

// Menu buttons, the OR over the four pads.
inline constexpr std::uint32_t buttons_pressed = 0x8011C37Eu; // u16: newly this frame

inline constexpr std::uint32_t mode_mask = 0xF;
inline constexpr std::uint32_t mode_without_music = 10;

// S7's data.
inline constexpr std::uint32_t s7_screens = 0x80166E80u; // 12-byte records
inline constexpr std::uint32_t s7_screen_size = 12;
inline constexpr std::uint32_t s7_screen_code = 5; // s8

// 29 addresses of game::keyed_entry_record lists (ROM data).
inline constexpr std::uint32_t message_lists = 0x8010828Cu;
inline constexpr std::uint32_t message_list_count = 29;

// Pending commands.
inline constexpr std::int32_t command_opening = 47;
inline constexpr std::int32_t command_first_phase = 48;
inline constexpr std::int32_t command_second_phase = 49;
inline constexpr std::int32_t command_third_phase = 50;
inline constexpr std::int32_t command_pak_list = 59;
inline constexpr std::int32_t command_delete_prompt = 60;
inline constexpr std::int32_t command_format_prompt = 61;
inline constexpr std::int32_t command_close_pak_screen = 62;

// The prompt's answer, and the argument that has the pak opened again after the box.
inline constexpr std::int32_t answer_none = 0;
inline constexpr std::int32_t answer_first = 1;
inline constexpr std::int32_t answer_second = -1;
inline constexpr std::int32_t reopen_pak = -2;

// Sound effects.
inline constexpr std::int32_t sound_none = -1;
inline constexpr std::int32_t sound_move = 1025;
inline constexpr std::int32_t sound_cancel = 1027;
inline constexpr std::int32_t sound_confirm = 1032;
inline constexpr std::int32_t sound_row = 1033;
inline constexpr std::int32_t sound_done = 1066;

// Menu button bits.

// Keys of the keyed draw list and their places.
inline constexpr std::uint32_t key_cursor = 634;
inline constexpr std::uint32_t key_prompt = 1106;
inline constexpr std::uint32_t key_repair_prompt = 1177;
inline constexpr std::uint32_t key_no_files = 1108;
inline constexpr std::uint32_t key_delete_question = 1109;
inline constexpr std::uint32_t key_pak_title = 1114;
inline constexpr std::uint32_t key_pak_unusable = 1118;
inline constexpr std::uint32_t key_rumble_pak = 1119;
inline constexpr std::uint32_t entry_flags = 48;

} // namespace game::message_box
