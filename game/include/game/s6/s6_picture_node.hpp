#pragma once

// One of S6's four picture nodes (236 bytes): a scene node followed by what
// the picture drawing reads: the picture, its offsets, scale, level, state
// and frame value.

#include "game/kernel/scene_object.hpp"

#include <cstdint>

namespace game::s6_picture_node {

inline constexpr std::uint32_t size = 236;
inline constexpr std::uint32_t count = 4;

inline constexpr std::uint32_t picture = scene_object::size; // u32: picture word, 0 = off
inline constexpr std::uint32_t offset_a = 224;               // s16
inline constexpr std::uint32_t offset_b = 226;               // s16
inline constexpr std::uint32_t scale = 228;                  // s16, 256 = 1.0
inline constexpr std::uint32_t level = 230;                  // s16, 0..255
inline constexpr std::uint32_t state = 232;                  // u16 (bits below)
inline constexpr std::uint32_t frame_value = 234;            // s16

inline constexpr std::uint16_t shown_at_once = 0x1;
inline constexpr std::uint16_t delayed_start = 0x2;
inline constexpr std::uint16_t end_mark = 0x10;

inline constexpr std::int16_t unit_scale = 256;

} // namespace game::s6_picture_node
