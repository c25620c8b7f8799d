#pragma once

// The table of state handlers the state step dispatches through, and what
// the step clears and sets on the current actor every frame.

#include <cstdint>

namespace game::state_table {

// u32 per state id, overlay data: the guest address of the state's handler.
inline constexpr std::uint32_t handlers = 0x8014CD00u;
// assumed: the table runs up to the repeat-chance table that follows it at
// 0x8014CFF4, so it holds 189 state ids.
inline constexpr std::int32_t state_count = 189;

// Kept bits of the one-frame flags, cleared in this order by every step.
inline constexpr std::uint8_t mark_bits_kept = 0xE7;       // +0x5A
inline constexpr std::uint8_t contact_block_kept = 0xC8;   // +0x58
inline constexpr std::uint16_t state_flags_kept = 0xF4B8;  // +0x40
inline constexpr std::uint16_t frame_flags_kept = 0xFFFE;  // +0x42
inline constexpr std::uint8_t meter_flags_kept = 0xEF;     // +0x55
inline constexpr std::uint16_t move_style_kept = 0x7FFF;   // +0x3E
inline constexpr std::uint16_t motion_flags_kept = 0x94BF; // +0x44
inline constexpr std::uint16_t action_entry_kept = 0xFF97; // +0x46
inline constexpr std::uint16_t feedback_kept = 0xFFE7;     // +0x4C

// Bits the step sets again.
inline constexpr std::uint16_t z_held = 0x0008;     // action_entry_flags, while Z is held
inline constexpr std::uint16_t input_off = 0x0001;  // state_flags, when the input is disabled
inline constexpr std::uint8_t aux_input_off = 0x01; // aux_flags bit that disables the input too

} // namespace game::state_table
