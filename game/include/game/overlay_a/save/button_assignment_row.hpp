#pragma once

// One controller port's button layout: eight button codes (0 A, 1 B, 2 L, 3 R,
// 4 C-up, 5 C-down, 6 C-left, 7 C-right, 8 Z) and a byte that is not saved.
// The save image keeps each code in 4 bits, four codes to a halfword.

#include <cstdint>

namespace game::button_assignment_row {

inline constexpr std::uint32_t size = 9;
inline constexpr std::uint32_t code_count = 8;
inline constexpr std::uint32_t codes_per_half = 4;
inline constexpr std::uint32_t code_bits = 4;
inline constexpr std::uint32_t code_mask = 0xF;

inline constexpr std::uint32_t packed_size = 4; // two u16

} // namespace game::button_assignment_row
