#pragma once

// Where the selection preview places one of its three models: a start group
// and a target group of four s16 each, read by the menu sub-overlay's models.

#include <cstdint>

namespace game::preview_placement_record {

inline constexpr std::uint32_t first = 0x8011B3F8u;
inline constexpr std::uint32_t size = 16;
inline constexpr std::uint32_t count = 3;

inline constexpr std::uint32_t start = 0x0;  // s16 x 4
inline constexpr std::uint32_t target = 0x8; // s16 x 4
inline constexpr std::uint32_t group_halves = 4;

inline constexpr std::uint32_t at(std::uint32_t n) {
    return first + size * n;
}

} // namespace game::preview_placement_record
