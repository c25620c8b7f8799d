#pragma once

// Guest globals of mode overlay A's full-screen backgrounds.

#include <cstdint>

namespace game::backgrounds {

// u32: the saved full-screen picture, 480 x 240 16-bit pixels.
inline constexpr std::uint32_t saved_picture_inset = 0x800FEF30u; // s32 pixels, 0 = full screen
inline constexpr std::uint32_t saved_picture_level = 0x800FEF37u; // u8 brightness or transparency

// Overlay A's fixed lists around the saved picture, and the two called on their own.
inline constexpr std::uint32_t saved_picture_setup_list = 0x80100158u;
inline constexpr std::uint32_t fixed_list_a = 0x80102610u;
inline constexpr std::uint32_t fixed_list_b = 0x801025D8u;

// The backdrop pictures are 64 x 64 texels.
inline constexpr std::int32_t picture_size = 64;

} // namespace game::backgrounds
