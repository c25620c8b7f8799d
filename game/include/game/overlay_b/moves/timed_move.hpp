#pragma once

// A timed move: a straight line to a target point over a fixed number of
// frames while the facing turns toward a target facing, by the rule of the
// actor's state.

#include <cstdint>

namespace game::timed_move {

// f64 of the overlay's data: the bounds of states 17 and 19.
inline constexpr std::uint32_t bound_x_low = 0x80153848u;
inline constexpr std::uint32_t bound_x_high = 0x80153850u;
inline constexpr std::uint32_t bound_z_low = 0x80153858u;
inline constexpr std::uint32_t bound_z_high = 0x80153860u;
inline constexpr float bound_target = 125.0f;
// The bounds mask of states 17 and 19.
inline constexpr std::uint32_t mask_x_upper = 0x100;
inline constexpr std::uint32_t mask_x_lower = 0x200;
inline constexpr std::uint32_t mask_z_lower = 0x400;
inline constexpr std::uint32_t mask_z_upper = 0x800;

// f64 of the overlay's data: the side target of state 121 in the vertical mode.
inline constexpr std::uint32_t partner_height_limit = 0x80153868u;
inline constexpr std::uint32_t partner_spacing = 0x80153870u;
inline constexpr std::uint32_t side_z_limit = 0x80153878u;
inline constexpr std::uint32_t side_z_below = 0x80153880u;
inline constexpr std::uint32_t side_z_above = 0x80153888u;
inline constexpr std::uint32_t side_x_limit = 0x80153890u;
inline constexpr std::uint32_t side_x_below = 0x80153898u;
inline constexpr std::uint32_t side_x_above = 0x801538A0u;

// assumed: a state without a rule, a state-91 record half outside the three
// ranges and a state-148 quarter outside 0..3 make no move: the target is the
// reference point, the facing is kept and the move takes one frame.
inline constexpr std::int16_t no_move_frames = 1;

// assumed: the guest address of the check before the turn step's division.
inline constexpr std::uint32_t turn_step_division = 0x80141548u;

} // namespace game::timed_move
