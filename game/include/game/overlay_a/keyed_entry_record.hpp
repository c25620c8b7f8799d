#pragma once

// One entry of a message list: what a frame asks of overlay A's keyed draw
// list to show one text or image. A key of 0 ends the list.

#include <cstdint>

namespace game::keyed_entry_record {

inline constexpr std::uint32_t size = 10;

inline constexpr std::uint32_t key = 0;   // u16
inline constexpr std::uint32_t x = 2;     // s16
inline constexpr std::uint32_t y = 4;     // s16
inline constexpr std::uint32_t flags = 6; // u16
inline constexpr std::uint32_t style = 8; // u16

} // namespace game::keyed_entry_record
