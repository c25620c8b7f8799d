#pragma once

// Guest globals of mode overlay A's cached pictures drawn at a point: plain,
// zoomed and revealed layouts.

#include <cstdint>

namespace game::picture_layouts {

// Overlay A's fixed lists called before a picture and after a zoomed or revealed one.
inline constexpr std::uint32_t picture_setup_list = 0x80100210u;
inline constexpr std::uint32_t picture_finish_list = 0x80100240u;

// Bits of a layout's flags.
inline constexpr std::uint32_t double_size = 0x10;
inline constexpr std::uint32_t unscaled = 0x20;
inline constexpr std::uint32_t anchor_right = 0x100;
inline constexpr std::uint32_t anchor_bottom = 0x200; // also the reveal's vertical direction
inline constexpr std::uint32_t anchor_middle = 0x400;
inline constexpr std::uint32_t anchor_centre = 0x800;
inline constexpr std::uint32_t layout_mask = 0x3000;
inline constexpr std::uint32_t layout_zoom_a = 0x1000;
inline constexpr std::uint32_t layout_zoom_b = 0x2000;
inline constexpr std::uint32_t layout_reveal = 0x3000;

// The cache argument's bit for pictures 480 / 320 as wide as they are stored.
inline constexpr std::uint32_t wide_picture = 0x8000;

} // namespace game::picture_layouts
