#pragma once

// One entry of the animation head table: the first two halfwords of an
// animation file.

#include <cstdint>

namespace game::anim_head_entry {

inline constexpr std::uint32_t size = 4;

inline constexpr std::uint32_t timing = 0;      // u16: bits 0-9 a duration count, bits 10-15 a class
inline constexpr std::uint32_t frame_count = 2; // s16: game frames of the animation

inline constexpr std::uint32_t duration_mask = 0x3FF;
inline constexpr std::uint32_t class_shift = 10;

} // namespace game::anim_head_entry
