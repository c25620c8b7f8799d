#pragma once

// One of overlay A's particle sprites: a scene object (game::scene_object,
// +0x00 to +0xDB) followed by its two five-command display lists, one per
// frame parity, and its motion state. The background set code knows the same
// record as a background particle.

#include <cstdint>

namespace game::sprite_record {

inline constexpr std::uint32_t size = 0x178;

inline constexpr std::uint32_t list_a = 0xE0;  // 40 bytes: the list of even frames
inline constexpr std::uint32_t list_b = 0x120; // 40 bytes: the list of odd frames
inline constexpr std::uint32_t list_size = 40;
inline constexpr std::uint32_t list_stride = list_b - list_a;
inline constexpr std::uint32_t list_colour = 8; // the primitive-colour command inside a list
inline constexpr std::uint32_t list_quad = 16;  // the vertex load of the sprite's quad

inline constexpr std::uint32_t age = 0x160;            // s16: -1 = free
inline constexpr std::uint32_t vertical_speed = 0x162; // s16: lowered by 1 each step, half of it added to the height
inline constexpr std::uint32_t size_factor = 0x164;    // s16
inline constexpr std::uint32_t age_step = 0x166;       // s16: added to the age each step
inline constexpr std::uint32_t lifetime = 0x168;       // s16: freed when the age reaches it
inline constexpr std::uint32_t spread = 0x16A;   // s16: outward travel over the life is 4 x spread; the floor factor
inline constexpr std::uint32_t origin_x = 0x16C; // s16
inline constexpr std::uint32_t origin_z = 0x16E; // s16
inline constexpr std::uint32_t height = 0x170;   // s16: sixths of a unit
inline constexpr std::uint32_t heading = 0x172;  // s16: 2048ths of a turn
inline constexpr std::uint32_t growth = 0x174;   // f32: scale over life, drives size and fade

// What the background's emitter stores in the motion fields.
inline constexpr std::uint32_t emitted_x = origin_x;
inline constexpr std::uint32_t emitted_y = origin_z;
inline constexpr std::uint32_t emitted_parameter = height;
inline constexpr std::uint32_t emitted_z = heading;

inline constexpr std::int16_t age_free = -1;
// A heading of this value travels nowhere; bit 0 of any heading lifts the floor.
inline constexpr std::int16_t heading_still = 0x800;
inline constexpr std::int16_t heading_no_floor = 1;

} // namespace game::sprite_record

// The background set code's name for the same record.
namespace game {
namespace background_particle = sprite_record;
} // namespace game
