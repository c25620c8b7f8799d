#pragma once

// The head of a colour-indexed image file: its size, texel depth and palette,
// followed by the palette's 16-bit colours and then the texels.

#include <cstdint>

namespace game::indexed_image_header {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t width = 0x4;    // u16 texels
inline constexpr std::uint32_t height = 0x6;   // u16 texels
inline constexpr std::uint32_t bits = 0x8;     // u8: 8 for 8-bit indices and 256 colours, anything else 4-bit and 16
inline constexpr std::uint32_t colours = 0xA;  // u16: palette entries stored
inline constexpr std::uint32_t palette = 0x10; // colours x u16 RGBA 5-5-5-1, then the texels

inline constexpr std::uint8_t eight_bit = 8;

} // namespace game::indexed_image_header
