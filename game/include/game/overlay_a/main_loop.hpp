#pragma once

// Guest globals of overlay A's entry, main loop, frame finish and menu input,
// with the main-segment words they read.

#include <cstdint>

namespace game::main_loop {

// The sub-overlay's entry pad.

// Overlay A words.
inline constexpr std::uint32_t frame_counter = 0x800FEF28u;   // s32
inline constexpr std::uint32_t answered_pads = 0x800FEF2Cu;   // s32
inline constexpr std::uint32_t time_now = 0x800FEF50u;        // u32 high, low at +4 (us)
inline constexpr std::uint32_t time_previous = 0x800FEF58u;   // u32 high, low at +4 (us)
inline constexpr std::uint32_t buffer_index = 0x800FEF60u;    // s32, 0 or 1
inline constexpr std::uint32_t finished_frames = 0x800FEF64u; // s32
inline constexpr std::uint32_t loop_sound = 0x800FEF68u;      // s32 handle, negative none
inline constexpr std::uint32_t loop_level = 0x800FEF6Cu;      // s32
inline constexpr std::uint32_t frame_records = 0x80108DC8u;   // 2 x 8 bytes, word 0 the picture
inline constexpr std::uint32_t frame_record_size = 8;
inline constexpr std::uint32_t node_chain = 0x80108DD8u;
inline constexpr std::uint32_t layer_root = 0x80108EC0u;
inline constexpr std::uint32_t second_chain = 0x8011B208u;
inline constexpr std::uint32_t repeat_counters = 0x8011B738u; // 4 x 16 bytes
inline constexpr std::uint32_t last_selector = 0x8011B2E4u;   // s32
inline constexpr std::uint32_t half_ticks = 0x8011B878u;      // s32: 30 Hz ticks
inline constexpr std::uint32_t ticks = 0x8011C100u;           // s32: 60 Hz ticks
inline constexpr std::uint32_t shown_picture = 0x8011C160u;   // u32
inline constexpr std::uint32_t tenth_ticks = 0x8011C7B8u;     // u32: units of 1666 us

// Set-up values.
inline constexpr std::uint32_t setup_byte_80 = 0x8011B0ECu;
inline constexpr std::uint32_t setup_word_c = 0x8011A7E4u;
inline constexpr std::uint32_t setup_byte_40 = 0x8011C7B0u;

// Main-segment data the frame finish averages over.
inline constexpr std::uint32_t groups = 0x8008853Cu;
inline constexpr std::uint32_t group_size = 5500;
inline constexpr std::uint32_t group_count = 4;
inline constexpr std::uint32_t first_sub_record = 0x80088550u;
inline constexpr std::uint32_t sub_record_size = 220;
inline constexpr std::uint32_t sub_record_count = 24;
inline constexpr std::uint32_t sub_record_object = 0; // u32
inline constexpr std::uint32_t sub_record_flags = 4;  // u8
inline constexpr std::uint8_t sub_record_skipped = 0x80;
inline constexpr std::uint32_t object_depth = 0x28; // f32
inline constexpr std::int32_t no_depth = 0x7FFFFFFF;

// Values used.
inline constexpr std::uint32_t screen_width = 480;
inline constexpr std::uint32_t pad_mode = 15;
inline constexpr std::uint32_t save_block = 15;
inline constexpr std::uint32_t model_block_size = 3120;
inline constexpr std::uint32_t slot_count = 4;
inline constexpr std::uint32_t loop_sound_id = 0x41D;
inline constexpr std::int32_t level_max = 127;
inline constexpr std::uint32_t music_volume = 127;
inline constexpr std::uint32_t us_per_tenth = 1666, us_per_tick = 16666, half_tick_us = 8333;
inline constexpr std::uint32_t time_scale_shift = 6, time_divisor = 3000; // x 64 / 3000: us of the 46.875 MHz count

// Menu input: the controller records and the active record.
inline constexpr std::uint32_t pad_size = 12;
inline constexpr std::uint32_t pad_count = 4;
inline constexpr std::uint32_t pad_status = 0; // u32: status record, byte +3 0 when answered
inline constexpr std::uint32_t status_error = 3;
inline constexpr std::uint32_t pad_held = 4, pad_pressed = 6, pad_released = 8; // u16
inline constexpr std::uint32_t pad_stick_x = 10, pad_stick_y = 11;              // s8
inline constexpr std::uint32_t selector = 0x8011A808u;                          // s32
inline constexpr std::uint32_t repeat_masks = 0x8011C384u;                      // 4 x u16
inline constexpr std::uint32_t active = 0x8011C378u;        // 12 bytes, pad layout, +8 the repeat mask
inline constexpr std::uint32_t input_cleared = 0x8011BF84u; // u16
inline constexpr std::uint32_t counters_per_pad = 16;
inline constexpr std::uint8_t repeat_first = 4, repeat_next = 1;
inline constexpr std::uint32_t read_mode = 1;
inline constexpr std::int32_t last_single = 3, merge_all = 5;
inline constexpr std::int32_t merge_two_count = 2, merge_all_count = 4;

} // namespace game::main_loop
