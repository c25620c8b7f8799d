#pragma once

// The world objects' part of the match world: the overlay's doubles of their
// fall, flight, packing and launch (each value its own, so a routine that
// reads another's gives other results), and the drawn instances of the main
// segment made ready for the game's own instance routine: a render node
// behind every instance and the kind and holder each shows.

#include "overlay_b_world.hpp"

namespace overlay_b_test {

inline constexpr double object_least_speed = 0.5;
inline constexpr double object_fall_step = 2.5;
inline constexpr double object_position_scale = 2.0;
inline constexpr double object_angle_scale = 0.0625;
inline constexpr double object_attachment_factor = 0.75;
inline constexpr double object_height_factor = 0.4375;
inline constexpr double object_speed_factor = 0.125;
inline constexpr double object_slowing_factor = 0.015625;
inline constexpr double object_rise_factor = 0.25;

// Places the doubles in the overlay's data (they reach guest memory with the
// next load).
void place_object_doubles(RomSegment overlay);

// Instance i's render node, and what it shows: its kind and the figure it
// hangs on (-1 none), as the instance routine left them last.
void prepare_instances(OverlayBWorld& w);
void put_instance(OverlayBWorld& w, u32 i, s8 kind, s8 figure);
u32 instance_render_node(u32 i);

} // namespace overlay_b_test
