#pragma once

// The words of an RSP audio command list: 64-bit commands as two guest words,
// first word first; the opcode is the top byte of the first word.

#include "game/display_list_writer.hpp"

#include <cstdint>

namespace game {

// Audio commands are the same pairs of guest words as display-list commands.
using AudioCommandWriter = DisplayListWriter;

} // namespace game

namespace game::audio_command {

inline constexpr std::uint32_t command_size = 8;

inline constexpr std::uint32_t op_decode = 0x01000000;
inline constexpr std::uint32_t op_clear = 0x02000000;
inline constexpr std::uint32_t op_envelope = 0x03000000;
inline constexpr std::uint32_t op_load = 0x04000000;
inline constexpr std::uint32_t op_resample = 0x05000000;
inline constexpr std::uint32_t op_save = 0x06000000;
inline constexpr std::uint32_t op_segment = 0x07000000;
inline constexpr std::uint32_t op_set_buffer = 0x08000000;
inline constexpr std::uint32_t op_volume = 0x09000000;
inline constexpr std::uint32_t op_move = 0x0A000000;
inline constexpr std::uint32_t op_load_table = 0x0B000000;
inline constexpr std::uint32_t op_mix = 0x0C000000;
inline constexpr std::uint32_t op_interleave = 0x0D000000;
inline constexpr std::uint32_t op_pole_filter = 0x0E000000;
inline constexpr std::uint32_t op_loop_state = 0x0F000000;

// Fields of the compact forms the game's own synthesizer writes.
inline constexpr std::uint32_t low24 = 0xFFFFFF;
inline constexpr std::uint32_t dmem_field = 0xFFF;
inline constexpr std::uint32_t count_field = 0xFFE000; // even byte counts, bits 13-23
inline constexpr std::uint32_t rdram_mask = 0x1FFFFFFF;
inline constexpr std::uint32_t decode_count_field = 0x0FFE0000;
inline constexpr std::uint32_t envelope_first = 0x00010000;
inline constexpr std::uint32_t volume_left_target = 0x09000000;
inline constexpr std::uint32_t volume_left_start = 0x09060000;
inline constexpr std::uint32_t volume_right_target = 0x09040000;
inline constexpr std::uint32_t resample_input_field = 0x3FFC;

// The gains an effect folds its two auxiliary buffers into one input with.
inline constexpr std::uint32_t fold_left_gain = 0xDA83;  // -0.2929
inline constexpr std::uint32_t fold_right_gain = 0x5A82; // 0.7071

// The compact chunk: 184 samples, 368 bytes per mono buffer.
inline constexpr std::int32_t chunk_samples = 184;
inline constexpr std::uint32_t chunk_bytes = 368;
inline constexpr std::uint32_t stereo_chunk_bytes = 736;

// DMEM of the compact layout.
inline constexpr std::uint32_t dmem_frame = 0x000; // the interleaved chunk
inline constexpr std::uint32_t dmem_main_left = 0x4E0;
inline constexpr std::uint32_t dmem_main_right = 0x650;
inline constexpr std::uint32_t dmem_wet_left = 0x7C0;
inline constexpr std::uint32_t dmem_wet_right = 0x930;

// Fixed words of the compact frame.
inline constexpr std::uint32_t clear_wet = op_clear | dmem_wet_left;   // both wet buffers, 736 bytes
inline constexpr std::uint32_t clear_main = op_clear | dmem_main_left; // both main buffers, 736 bytes
inline constexpr std::uint32_t mix_unity = op_mix | 0x7FFF;
inline constexpr std::uint32_t wet_left_into_main = (dmem_wet_left << 16) | dmem_main_left;
inline constexpr std::uint32_t wet_right_into_main = (dmem_wet_right << 16) | dmem_main_right;
inline constexpr std::uint32_t save_frame = op_save | (stereo_chunk_bytes << 12) | dmem_frame;

} // namespace game::audio_command

// The standard layout: buffers and counts are named once by a set-buffer
// command, and the commands after it use them.
namespace game::audio_command::standard_layout {

inline constexpr std::uint32_t first_use = 1; // flag of the decoder, resampler and pole filter
inline constexpr std::uint32_t loop = 2;      // flag of the decoder

// Flags of the set-volume command (bits 16-23 of w0).
inline constexpr std::uint32_t volume_left_current = 0x06;
inline constexpr std::uint32_t volume_right_current = 0x04;
inline constexpr std::uint32_t volume_left_target = 0x02;
inline constexpr std::uint32_t volume_right_target = 0x00;
inline constexpr std::uint32_t volume_auxiliary = 0x08; // dry in w0, wet in w1

// Flags of the envelope mix and the set-buffer command.
inline constexpr std::uint32_t envelope_continue = 0x08;
inline constexpr std::uint32_t envelope_first = 0x09;
inline constexpr std::uint32_t auxiliary = 0x08;

// DMEM of the standard layout.
inline constexpr std::uint32_t dmem_work_a = 0x000; // decoder input, first effect work buffer
inline constexpr std::uint32_t dmem_work_b = 0x140; // second effect work buffer
inline constexpr std::uint32_t dmem_source = 0x140; // where a resampler has its source write
inline constexpr std::uint32_t dmem_chorus = 0x280;
inline constexpr std::uint32_t dmem_main_left = 0x440;
inline constexpr std::uint32_t dmem_main_right = 0x580;
inline constexpr std::uint32_t dmem_aux_left = 0x6C0;
inline constexpr std::uint32_t dmem_aux_right = 0x800;

inline constexpr std::uint32_t interleave_main = (dmem_main_left << 16) | dmem_main_right;
inline constexpr std::uint32_t pole_table_size = 32;

} // namespace game::audio_command::standard_layout
