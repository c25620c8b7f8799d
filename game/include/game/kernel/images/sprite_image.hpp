#pragma once

// The texture and palette blocks of a flat screen picture, owned by its caller
// and reused while later files fit.

#include <cstdint>

namespace game::sprite_image {

inline constexpr std::uint32_t size = 8;

inline constexpr std::uint32_t texture = 0x0; // u32: texture file data
inline constexpr std::uint32_t palette = 0x4; // u32: palette file data

} // namespace game::sprite_image
