#pragma once

// The ROM model of a menu item (section data): its own display list, its
// template vertices and its base render depth.

#include <cstdint>

namespace game::item_model {

inline constexpr std::uint32_t size = 16;
inline constexpr std::uint32_t table = 0x80165060u;
inline constexpr std::uint32_t at(std::uint32_t n) {
    return table + size * n;
}

inline constexpr std::uint32_t display_list = 0x00; // u32, 0 = none
inline constexpr std::uint32_t vertices = 0x04;     // u32: template vertices
inline constexpr std::uint32_t vertex_count = 0x08; // u16
inline constexpr std::uint32_t depth = 0x0E;        // s16: base render depth

} // namespace game::item_model
