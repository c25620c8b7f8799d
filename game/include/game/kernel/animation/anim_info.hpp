#pragma once

// The 27-byte summary of an animation that callers ask the animation tables for.

#include <cstdint>

namespace game::anim_info {

inline constexpr std::uint32_t size = 27;

inline constexpr std::uint32_t duration = 0x00;   // u32: duration count << 2
inline constexpr std::uint32_t frames = 0x04;     // u8: low byte of the frame count
inline constexpr std::uint32_t flag = 0x05;       // u8: descriptor byte 1 >> 7
inline constexpr std::uint32_t low_class = 0x06;  // u8: descriptor byte 0 & 0x0F
inline constexpr std::uint32_t head_class = 0x07; // u8: head class
inline constexpr std::uint32_t params_a = 0x08;   // 2 bytes: descriptor bytes 3, 4
inline constexpr std::uint32_t params_b = 0x0A;   // 2 bytes: descriptor bytes 18, 19
inline constexpr std::uint32_t params_c = 0x0C;   // 8 bytes: descriptor bytes 5 to 12
inline constexpr std::uint32_t params_d = 0x14;   // 2 bytes: descriptor bytes 17, 16
inline constexpr std::uint32_t param_e = 0x16;    // u8: descriptor byte 2
inline constexpr std::uint32_t high_class = 0x17; // u8: descriptor byte 0 >> 4
inline constexpr std::uint32_t params_f = 0x18;   // 3 bytes: descriptor bytes 13 to 15

} // namespace game::anim_info
