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
inline constexpr std::uint32_t count_field = 0xFFE000;  // even byte counts, bits 13-23
inline constexpr std::uint32_t rdram_mask = 0x1FFFFFFF;
inline constexpr std::uint32_t decode_count_field = 0x0FFE0000;
inline constexpr std::uint32_t envelope_first = 0x00010000;
inline constexpr std::uint32_t volume_left_target = 0x09000000;
inline constexpr std::uint32_t volume_left_start = 0x09060000;
inline constexpr std::uint32_t volume_right_target = 0x09040000;
inline constexpr std::uint32_t resample_input_field = 0x3FFC;

// The compact chunk: 184 samples, 368 bytes per mono buffer.
inline constexpr std::int32_t chunk_samples = 184;
inline constexpr std::uint32_t chunk_bytes = 368;
inline constexpr std::uint32_t stereo_chunk_bytes = 736;

// DMEM of the compact layout.
inline constexpr std::uint32_t dmem_frame = 0x000;     // the interleaved chunk
inline constexpr std::uint32_t dmem_main_left = 0x4E0;
inline constexpr std::uint32_t dmem_main_right = 0x650;
inline constexpr std::uint32_t dmem_wet_left = 0x7C0;
inline constexpr std::uint32_t dmem_wet_right = 0x930;

// Fixed words of the compact frame.
inline constexpr std::uint32_t clear_wet = op_clear | dmem_wet_left;     // both wet buffers, 736 bytes
inline constexpr std::uint32_t clear_main = op_clear | dmem_main_left;   // both main buffers, 736 bytes
inline constexpr std::uint32_t mix_unity = op_mix | 0x7FFF;
inline constexpr std::uint32_t wet_left_into_main = (dmem_wet_left << 16) | dmem_main_left;
inline constexpr std::uint32_t wet_right_into_main = (dmem_wet_right << 16) | dmem_main_right;
inline constexpr std::uint32_t save_frame = op_save | (stereo_chunk_bytes << 12) | dmem_frame;

} // namespace game::audio_command
