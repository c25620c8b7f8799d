#pragma once

// One vertex of a display list's vertex load: position, a flag word, texture
// coordinates in 10.5 fixed point (texel n is 32 n) and a colour.

#include <cstdint>

namespace game::guest_vertex {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t x = 0x00;     // s16
inline constexpr std::uint32_t y = 0x02;     // s16
inline constexpr std::uint32_t z = 0x04;     // s16
inline constexpr std::uint32_t flag = 0x06;  // u16
inline constexpr std::uint32_t s = 0x08;     // s16
inline constexpr std::uint32_t t = 0x0A;     // s16
inline constexpr std::uint32_t red = 0x0C;   // u8
inline constexpr std::uint32_t green = 0x0D; // u8
inline constexpr std::uint32_t blue = 0x0E;  // u8
inline constexpr std::uint32_t alpha = 0x0F; // u8

inline constexpr std::uint32_t texel = 32; // one texel in s or t

} // namespace game::guest_vertex
