#pragma once

// The ROM description of a menu panel (section data).

#include <cstdint>

namespace game::panel_description {

inline constexpr std::uint32_t size = 12;
inline constexpr std::uint32_t table = 0x80166E7Cu;
inline constexpr std::uint32_t at(std::uint32_t n) {
    return table + size * n;
}

inline constexpr std::uint32_t items = 0x00;       // u32: its ItemDescription array
inline constexpr std::uint32_t first_extra = 0x04; // u8: panel 0 only, to MenuPanel +0x06
inline constexpr std::uint32_t item_count = 0x05;  // u8
inline constexpr std::uint32_t selected = 0x08;    // u8: initially selected item
inline constexpr std::uint32_t screen_code = 0x09; // s8: passed on when the screen is entered

} // namespace game::panel_description
