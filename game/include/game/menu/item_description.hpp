#pragma once

// The ROM description of a menu item (section data), 22 bytes per item.

#include <cstdint>

namespace game::item_description {

inline constexpr std::uint32_t size = 22;

inline constexpr std::uint32_t x = 0x00;     // s16
inline constexpr std::uint32_t y = 0x02;     // s16
inline constexpr std::uint32_t scale = 0x04; // s16 (u16 where sizes are compared)
inline constexpr std::uint32_t up = 0x06;    // u8: item index reached by up
inline constexpr std::uint32_t down = 0x07;
inline constexpr std::uint32_t left = 0x08;
inline constexpr std::uint32_t right = 0x09;
inline constexpr std::uint32_t kind = 0x0A;       // u16
inline constexpr std::uint32_t extra = 0x0C;      // u16: to MenuItem +0x5A
inline constexpr std::uint32_t model = 0x0E;      // u8: ItemModel index
inline constexpr std::uint32_t value_type = 0x0F; // u8: low nibble the type, high bits below
inline constexpr std::uint32_t linked = 0x10;     // s16: linked item index, -1 = none
inline constexpr std::uint32_t action = 0x12;     // s16: action code
inline constexpr std::uint32_t flags = 0x14;      // u16, below; its low byte is the value byte
inline constexpr std::uint32_t value = 0x15; // u8: high nibble initial value and lower bound, low nibble upper bound

// Bits of the value-type byte.
inline constexpr std::uint8_t type_mask = 0x0F;
inline constexpr std::uint8_t type_clear_parameter = 0x10; // a finished move clears MenuItem +0x62 when it is 2
inline constexpr std::uint8_t type_moves = 0x20;           // moves between its position and the target
inline constexpr std::uint8_t type_axis_a = 0x40;
inline constexpr std::uint8_t type_axis_b = 0x80;

// Bits of the flags.
inline constexpr std::uint16_t flag_no_motion = 0x0200;
inline constexpr std::uint16_t flag_nearer = 0x0400;
inline constexpr std::uint16_t flag_translucent = 0x0800;

inline constexpr std::int16_t no_link = -1;

} // namespace game::item_description
