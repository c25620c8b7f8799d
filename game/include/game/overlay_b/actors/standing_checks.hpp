#pragma once

// The checks a standing actor's handlers run on its input every frame, and
// the turn and step bodies that follow some of them: the overlay data they
// read and the states they start.

#include <cstdint>

namespace game::standing_checks {

// u16[4] of the overlay's data: the direction bits that press toward a
// quarter's corner (by target_quarter) and the masks of the own quarter (by
// direction_quarter).
inline constexpr std::uint32_t quarter_press_codes = 0x8014F250u;
inline constexpr std::uint32_t quarter_press_masks = 0x8014F258u;

// f64 distance limits of the overlay's data for the pairs started on the
// linked actor's marks.
inline constexpr std::uint32_t close_pair_limit = 0x80153E50u;    // pair 61/62
inline constexpr std::uint32_t marked_pair_limit = 0x80153E58u;   // pair 67/68, first check
inline constexpr std::uint32_t lifted_pair_limit = 0x80153E60u;   // pair 155/156, first check
inline constexpr std::uint32_t close_pair_limit_b = 0x80153E68u;  // pair 63/64
inline constexpr std::uint32_t marked_pair_limit_b = 0x80153E70u; // pair 67/68, second check
inline constexpr std::uint32_t lifted_pair_limit_b = 0x80153E78u; // pair 155/156, second check
inline constexpr std::uint32_t close_pair_limit_c = 0x80153E80u;  // pair 63/64, second check

// The edge line of each quarter, where the edge placement puts an actor.
inline constexpr float edge_line = 265.0f;

// assumed: the guest addresses of the checks before the two turn bodies'
// divisions by base_frames.
inline constexpr std::uint32_t turn_division_a = 0x8014AAE8u;
inline constexpr std::uint32_t turn_division_b = 0x8014ADD0u;

} // namespace game::standing_checks
