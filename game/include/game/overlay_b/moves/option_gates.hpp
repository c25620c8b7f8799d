#pragma once

// The option mode's gates and marks: scans of the four actors for one that
// holds a condition, the marks an actor keeps in its mark bits, and the
// paired entries of states 151, 152 and 153 they open.

#include <cstdint>

namespace game::option_gates {

// mode_options bit that opens the group; play_options bit that closes it again.
inline constexpr std::uint32_t option_mode = 0x200;
inline constexpr std::uint32_t option_mode_off = 0x40;

inline constexpr std::uint32_t mark_hold_frames = 0x80166D60u;    // s16 per actor
inline constexpr std::uint32_t mark_hold_limits = 0x8014EF68u;    // s16 by mark_limit_select
inline constexpr std::uint32_t index_pair_quarters = 0x8014EF60u; // two s16 quarters per pair of actors

// mark_bits
inline constexpr std::uint8_t mark_held = 0x01;
inline constexpr std::uint8_t mark_long = 0x02;
inline constexpr std::uint8_t mark_ready = 0x04;
inline constexpr std::uint8_t mark_partner = 0x08;
inline constexpr std::uint8_t mark_pair = 0x10;

// The paired entry: quarter input masks, the pair's two input masks and the
// bounds of the placement tests (f64 of the overlay's data).
inline constexpr std::uint32_t pair_input_mask_b = 0x8014E644u; // u16, actor_flags 0x10 clear
inline constexpr std::uint32_t own_placement_high = 0x801538F0u;
inline constexpr std::uint32_t own_placement_low = 0x801538F8u;
inline constexpr std::uint32_t partner_placement_high = 0x80153900u;
inline constexpr std::uint32_t partner_placement_low = 0x80153908u;
inline constexpr std::uint32_t actor_placement_high = 0x80153910u;
inline constexpr std::uint32_t actor_placement_low = 0x80153918u;
inline constexpr std::uint32_t pair_distance_limit = 0x80153920u;

inline constexpr std::int16_t single_state = 153;
inline constexpr std::int16_t pair_state_a = 151;
inline constexpr std::int16_t pair_state_b = 152;

} // namespace game::option_gates
