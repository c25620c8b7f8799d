#pragma once

// Where the caller of the pose builder wants the body: a world position, which
// re-anchoring writes back, and a facing.

#include <cstdint>

namespace game::pose_request {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t x = 0x00;      // f32
inline constexpr std::uint32_t y = 0x04;      // f32
inline constexpr std::uint32_t z = 0x08;      // f32
inline constexpr std::uint32_t facing = 0x0C; // s32, 4096 per turn

} // namespace game::pose_request
