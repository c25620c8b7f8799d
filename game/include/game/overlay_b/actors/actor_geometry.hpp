#pragma once

// Where actors stand on the floor: the default circle of an actor's zone, the
// floor's edge, the sides' reference angles and the shift tables of the four
// side-shift animations.

#include <cstdint>

namespace game::actor_geometry {

// A side (quarter) of the floor: 0 the +z edge, 1 +x, 2 -z, 3 -x.
inline constexpr std::int32_t side_count = 4;

// The zone an actor takes when its body does not give one: a circle.
inline constexpr float circle_size = 33.0f;
// The floor's edge lines lie this far from the centre.
inline constexpr float floor_edge = 265.0f;

// f32 per animation frame, overlay data: how far the side shift moves.
inline constexpr std::uint32_t shift_table_a = 0x8014D010u; // animations 5807 and 5809
inline constexpr std::uint32_t shift_table_b = 0x8014D028u; // animations 5808 and 5810
inline constexpr std::int16_t shift_animation_first = 5807;
inline constexpr std::int16_t shift_animation_last = 5810;

// The side of an incoming direction, relative to the facing.
inline constexpr std::int32_t front_limit = 512;   // closer than this: in front
inline constexpr std::int32_t behind_limit = 1536; // farther than this: behind
// The diagonal codes' correction band around a side's reference angle.
inline constexpr std::int32_t diagonal_band = 512;

} // namespace game::actor_geometry
