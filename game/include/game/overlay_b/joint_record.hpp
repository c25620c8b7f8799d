#pragma once

// The pose of one joint of an animated character: its rotation and position now
// and as shown last frame, the box, centroid and top point of its body part, and
// those points in the world. Twenty per character; joint 0 is the body's root.
// All fields are f32 triples unless noted.

#include <cstdint>

namespace game::joint_record {

inline constexpr std::uint32_t size = 124;
inline constexpr std::uint32_t per_character = 20;
inline constexpr std::uint32_t character_size = size * per_character; // 2480
inline constexpr std::uint32_t first = 0x800974F0u;                   // character 0, joint 0

inline constexpr std::uint32_t rotation = 0x00; // key-frame angle units
inline constexpr std::uint32_t position = 0x0C; // joint 0: the body's world position, x negated
inline constexpr std::uint32_t shown_rotation = 0x18;
inline constexpr std::uint32_t shown_position = 0x24;
inline constexpr std::uint32_t box_max = 0x30;
inline constexpr std::uint32_t box_min = 0x3C;
inline constexpr std::uint32_t centroid = 0x48;
inline constexpr std::uint32_t world_centroid = 0x54; // x negated
inline constexpr std::uint32_t top = 0x60;            // centroid x, box maximum y, centroid z
inline constexpr std::uint32_t world_top = 0x6C;      // x negated
inline constexpr std::uint32_t world_yaw = 0x78;      // f32: rotation y plus the body's facing

inline constexpr std::uint32_t x = 0;
inline constexpr std::uint32_t y = 4;
inline constexpr std::uint32_t z = 8;

inline constexpr std::uint32_t address(std::uint32_t character, std::uint32_t joint) {
    return first + character_size * character + size * joint;
}

} // namespace game::joint_record
