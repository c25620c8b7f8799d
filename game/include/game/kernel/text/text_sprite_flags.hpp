#pragma once

// The 16-bit flags passed with every text: font, colours, border, units and layout.

#include <cstdint>

namespace game::text_sprite_flags {

inline constexpr std::uint32_t large_font = 0x8000;
inline constexpr std::uint32_t outline_colour_shift = 12; // 3 bits
inline constexpr std::uint32_t ink_colour_shift = 8;      // 3 bits
inline constexpr std::uint32_t colour_code_mask = 7;
inline constexpr std::uint32_t unit_mask = 0x8C0; // numeric texts
inline constexpr std::uint32_t border_shift = 4;  // 2 bits
inline constexpr std::uint32_t border_mask = 0x30;
inline constexpr std::uint32_t italic = 0x8;
inline constexpr std::uint32_t monospace = 0x4;
inline constexpr std::uint32_t mirrored = 0x2;
inline constexpr std::uint32_t stacked_upwards = 0x1;

// Border styles (bits 4..5).
inline constexpr std::uint32_t border_none = 0x00;
inline constexpr std::uint32_t border_glow = 0x10;  // margin 8, six passes in fading colours
inline constexpr std::uint32_t border_thick = 0x20; // margin 2, two passes
inline constexpr std::uint32_t border_thin = 0x30;  // margin 1, one pass

// Unit codes of numeric texts with a form of their own; the others only pick a suffix.
inline constexpr std::uint32_t unit_none = 0x000;
inline constexpr std::uint32_t unit_feet_inches = 0x800;
inline constexpr std::uint32_t unit_versus = 0x880; // 'v' before the number

} // namespace game::text_sprite_flags
