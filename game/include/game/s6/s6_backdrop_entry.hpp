#pragma once

// One backdrop of S6 (8 bytes, ROM data): the 3D scene behind a step, the
// menu background's layer set and how the scene is shown.

#include <cstdint>

namespace game::s6_backdrop_entry {

inline constexpr std::uint32_t size = 8;

inline constexpr std::uint32_t scene = 0;     // s16: 3D scene id
inline constexpr std::uint32_t layer_set = 2; // s16
inline constexpr std::uint32_t flags = 4;     // u32

inline constexpr std::uint32_t scene_negative = 0x4000; // wins over scene_positive
inline constexpr std::uint32_t scene_positive = 0x8000;
inline constexpr std::uint32_t near_draw = 0x0001;
inline constexpr std::uint32_t far_draw = 0x0010;

} // namespace game::s6_backdrop_entry

// An entry of S6's caption-pair table (8 bytes, ROM data), ended by key 0.
namespace game::s6_caption_pair {

inline constexpr std::uint32_t size = 8;

inline constexpr std::uint32_t key = 0;   // u16: step kind, 0 ends the table
inline constexpr std::uint32_t count = 2; // u16
inline constexpr std::uint32_t list = 4;  // u32: address of count u16 image keys

} // namespace game::s6_caption_pair
