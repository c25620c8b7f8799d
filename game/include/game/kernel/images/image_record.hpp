#pragma once

// A loaded picture for screens whose vertices code rewrites: its texture, its
// palette and the display list that loads them.

#include <cstdint>

namespace game::image_record {

inline constexpr std::uint32_t size = 20;

inline constexpr std::uint32_t width = 0x00;        // u16: texels
inline constexpr std::uint32_t height = 0x02;       // u16: texels
inline constexpr std::uint32_t texture_size = 0x04; // u32: bytes of the texture file; nonzero while loaded
inline constexpr std::uint32_t display_list = 0x08; // u32
inline constexpr std::uint32_t texture = 0x0C;      // u32: texture file data
inline constexpr std::uint32_t palette = 0x10;      // u32: palette file data

inline constexpr std::uint32_t list_commands = 24;

} // namespace game::image_record
