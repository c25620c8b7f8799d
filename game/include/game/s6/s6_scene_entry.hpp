#pragma once

// One scene entry of S6 (32 bytes, ROM data): the pictures of the four picture
// nodes, their start delays, an image and the selection's upper bound.

#include <cstdint>

namespace game::s6_scene_entry {

inline constexpr std::uint32_t size = 32;

inline constexpr std::uint32_t pictures = 0x00; // u32 x 4: picture word per node, 0 = node off
inline constexpr std::uint32_t delays = 0x10;   // u16 x 4: per-node start delays
inline constexpr std::uint32_t image = 0x18;    // u16: image file id, 0 = none
inline constexpr std::uint32_t bound = 0x1A;    // u16: selection bound, 0 = none

} // namespace game::s6_scene_entry
