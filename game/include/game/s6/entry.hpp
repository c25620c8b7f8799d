#pragma once

// Guest globals of S6's entry pad, init, frame and exit: the words of overlay A
// and of the main segment they read and write beyond the step machine's.

#include "game/s6/frame_drawing.hpp"
#include "game/s6/step_machine.hpp"

#include <cstdint>

namespace game::s6_entry {

// S6 data.
inline constexpr std::uint32_t layout_table = 0x80128FD8u;  // ScreenLayoutTable
inline constexpr std::uint32_t caption_table = 0x80129808u; // u32 by step kind: caption list
inline constexpr std::uint32_t list_block_size = 0x10000;
inline constexpr std::uint32_t cleared_pair = 0x80129F4Cu; // s32, cleared with the current step
// Where the step table ends: the caption-pair table follows it directly.
inline constexpr std::uint32_t step_records_end = s6_steps::caption_pairs;

// Caption lists: 4-byte entries {u16 text id, u8 flag, u8 row}, ended by id 0.
inline constexpr std::uint32_t caption_entry_size = 4;
inline constexpr std::uint32_t caption_text = 0, caption_flag = 2, caption_row = 3;
inline constexpr std::uint32_t first_caption_kind = 129, last_caption_kind = 178;
inline constexpr std::uint32_t caption_x = 240;
inline constexpr std::uint32_t caption_flagged = 32, caption_plain = 0x8020;
inline constexpr std::uint32_t caption_mode = 0xC02;

// Main segment.
inline constexpr std::uint32_t has_run = 0x8003DD10u;      // s32
inline constexpr std::uint32_t cleared_main = 0x8003DD18u; // s32

// Overlay A.

// Values.
inline constexpr std::int32_t first_command = 87, start_command = 57;
inline constexpr std::int32_t step_command_a = 58, step_command_b = 88;
inline constexpr std::uint16_t skip_buttons = 0x9000; // A or START
inline constexpr std::int32_t fade_full = 255, fade_out_step = 16, fade_in_fall = 32, fade_in_rise = 16;
inline constexpr std::uint32_t layout_scale = 128;
inline constexpr std::uint32_t exit_music_track = 0, exit_music_fade = 1, exit_music_volume = 80;
inline constexpr std::uint32_t bit2_exit_flags = 10;
inline constexpr std::uint32_t end_of_list = 0xDF000000u;

} // namespace game::s6_entry
