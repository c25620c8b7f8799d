#pragma once

// A point as the match keeps it in guest memory: x, y and z singles and a
// fourth word (the floor's coordinates are x and z).

#include <cstdint>

namespace game::point_layout {

inline constexpr std::uint32_t point_x = 0x0;
inline constexpr std::uint32_t point_y = 0x4;
inline constexpr std::uint32_t point_z = 0x8;
inline constexpr std::uint32_t point_size = 0x10;

} // namespace game::point_layout
