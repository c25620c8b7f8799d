#pragma once

// Leaving state 1 for state 2 with a new target quarter: the turn held for
// nine frames or the step toward a neighbouring quarter, and the predicates
// that may hold it back.

#include <cstdint>

namespace game::quarter_change {

// {u16 direction mask, u16 button mask} by quarter.
inline constexpr std::uint32_t step_up_masks = 0x8014F230u;
inline constexpr std::uint32_t step_down_masks = 0x8014F240u;
inline constexpr std::uint32_t step_mask_size = 4;

inline constexpr std::int16_t mode_clear = 0;
inline constexpr std::int16_t mode_check = 1;
inline constexpr std::int16_t turn_frames = 9; // frames the turn must be held
inline constexpr std::int16_t quarter_state = 2;
inline constexpr std::uint16_t step_buttons = 0x0009;

// f64 of the overlay's data: how close the linked actor on the wall blocks.
inline constexpr std::uint32_t block_height = 0x80153E40u;
inline constexpr std::uint32_t block_width = 0x80153E48u;

} // namespace game::quarter_change
