#pragma once

// How actors change state and pair up: the flag bits the entry and pairing
// helpers set and clear.

#include <cstdint>

namespace game::state_entry {

// state_flags
inline constexpr std::uint16_t entered = 0x0001; // set by every entry, cleared by every state step
// frame_flags
inline constexpr std::uint16_t run_again = 0x0001; // the state step runs the actor again this frame
inline constexpr std::uint16_t in_pair = 0x0002;
inline constexpr std::uint16_t holds_partner = 0x0004; // the partner slots name held actors
inline constexpr std::uint16_t entry_mark = 0x0010;
// Bits every entry clears.
inline constexpr std::uint16_t action_entry_clear = 0x0010; // action_entry_flags
inline constexpr std::uint16_t feedback_clear = 0x0001;     // feedback_bits
inline constexpr std::uint16_t motion_clear = 0x0020;       // motion_flags

// The sub-step argument that advances the sub-step by one (its low half).
inline constexpr std::uint16_t next_sub_step = 0xFFFF;

} // namespace game::state_entry
