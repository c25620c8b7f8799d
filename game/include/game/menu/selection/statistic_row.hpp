#pragma once

// One player's statistics after a match: 87 entries of two words, the value
// in the second; the match overlay counts into them during a played match.

#include <cstdint>

namespace game::statistic_row {

inline constexpr std::uint32_t table = 0x8009F2D0u;
inline constexpr std::uint32_t size = 696;
inline constexpr std::uint32_t count = 4;
inline constexpr std::uint32_t entry_size = 8;
inline constexpr std::uint32_t entry_count = 87;
inline constexpr std::uint32_t entry_value = 4; // s32
inline constexpr std::uint32_t value(std::uint32_t p, std::uint32_t j) {
    return table + size * p + entry_size * j + entry_value;
}

} // namespace game::statistic_row
