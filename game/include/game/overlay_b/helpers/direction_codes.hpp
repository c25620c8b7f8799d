#pragma once

// The four direction bits of an input half and the overlay data the
// direction tests read: the two masks of each quarter and its aim point.

#include <cstdint>

namespace game::direction_codes {

inline constexpr std::uint32_t up = 0x0800;
inline constexpr std::uint32_t down = 0x0400;
inline constexpr std::uint32_t left = 0x0200;
inline constexpr std::uint32_t right = 0x0100;
inline constexpr std::uint32_t direction_bits = 0x0F00;

// u16[4] each, by quarter.
inline constexpr std::uint32_t quarter_turn_masks = 0x8014EE94u;
inline constexpr std::uint32_t quarter_turn_masks_b = 0x8014EE9Cu;
// {f32 x, f32 z}[4], by quarter.
inline constexpr std::uint32_t quarter_points = 0x8014E5B0u;
inline constexpr std::uint32_t quarter_point_size = 8;
// s32[4] each, by quarter: the facings the timed moves and quarter states take.
inline constexpr std::uint32_t quarter_angles_a = 0x8014E5F0u;
inline constexpr std::uint32_t quarter_angles_b = 0x8014E600u;
inline constexpr std::uint32_t quarter_angles_c = 0x8014E610u;
inline constexpr std::uint32_t quarter_angles_d = 0x8014E620u;
// u16[4] each, by quarter: the input bits toward and away from the quarter's wall.
// u16 by eight-way code 0..8 (entry m - 1 of the eighth walk codes for 1..8).
inline constexpr std::uint32_t eighth_input_masks = 0x8014E66Eu;
inline constexpr std::uint32_t eighth_input_mask(std::uint32_t m) {
    return eighth_input_masks + 2 * m;
}

} // namespace game::direction_codes
