#pragma once

// The match's four loose world objects: the records the overlay keeps for
// them, the slot each actor holds or last held, the drawn instances of the
// main segment that show them, the kind tables an object is taken from and
// the doubles of its fall, flight, packing and launch.

#include "game/scene/scene.hpp"

#include <cstdint>

namespace game::world_objects {

// WorldObjectRecord, 48 bytes.
inline constexpr std::uint32_t record_size = 48;
inline constexpr std::uint32_t count = 4;
inline constexpr std::uint32_t records = 0x80166D90u;
inline constexpr std::uint32_t record_at(std::uint32_t i) {
    return records + record_size * i;
}
inline constexpr std::uint32_t kind = 0x00;         // u8: free_kind when free
inline constexpr std::uint32_t model_kind = 0x01;   // s8: shown by the instance, -1 none
inline constexpr std::uint32_t owner_index = 0x02;  // s8: the holding actor, -1 nobody
inline constexpr std::uint32_t object_flags = 0x03; // u8
inline constexpr std::uint32_t position = 0x04;     // f32 x, y, z
inline constexpr std::uint32_t position_x = 0x04;
inline constexpr std::uint32_t position_y = 0x08;
inline constexpr std::uint32_t position_z = 0x0C;
inline constexpr std::uint32_t angles = 0x10;     // s32[3]
inline constexpr std::uint32_t heading = 0x1C;    // s32: direction of flight
inline constexpr std::uint32_t speed = 0x20;      // f32
inline constexpr std::uint32_t speed_step = 0x24; // f32
inline constexpr std::uint32_t rise = 0x28;       // f32
inline constexpr std::uint32_t rise_step = 0x2C;  // f32
// The words the instance reads and, on a release, writes back: position,
// angles and heading.
inline constexpr std::uint32_t placement_words = 7;

inline constexpr std::uint8_t free_kind = 0xFF;
inline constexpr std::uint8_t nobody = 0xFF;
inline constexpr std::uint8_t falls = 0x01;
inline constexpr std::uint8_t flies_low = 0x02;  // launched kind 22
inline constexpr std::uint8_t flies_high = 0x04; // launched kind 21
inline constexpr std::uint8_t raised_floor = 0x08;
inline constexpr std::uint8_t launched_kind = 21;
inline constexpr std::uint8_t launched_kind_b = 22;
// Kinds below this one are carried in the hand.
inline constexpr std::uint8_t first_large_kind = 17;

// s8 per actor: the record it holds or last held.
inline constexpr std::uint32_t actor_object_slot = 0x80166E50u;
inline constexpr std::uint32_t slot_of(std::uint32_t actor_index) {
    return actor_object_slot + actor_index;
}

// The drawn instances of the main segment, one per record.
inline constexpr std::uint32_t instance_size = 92;
inline constexpr std::uint32_t instance(std::uint32_t i) {
    return game::scene_extras::prop_states + instance_size * i;
}
inline constexpr std::uint32_t instance_done = 0x00;       // u8: 1 once finished
inline constexpr std::uint32_t instance_points = 0x01;     // s8: attachment point count
inline constexpr std::uint32_t instance_point_list = 0x2C; // 12 bytes a point: -x, y, z
inline constexpr std::uint32_t instance_point_size = 12;

// stance_flags of the holding actor.
inline constexpr std::uint8_t holds_object = 0x01;
inline constexpr std::uint8_t holds_small_object = 0x02;

// Kind tables of the overlay's data: 16-bit entries whose low byte is the kind.
inline constexpr std::uint32_t own_kinds = 0x8014F25Eu;
inline constexpr std::uint32_t random_kinds = 0x8014F27Cu;
inline constexpr std::uint32_t random_kind_count = 8;
inline constexpr std::uint32_t preferred_kinds = 0x8014F28Cu;
inline constexpr std::int16_t preferred_chance = 800;

// f64 of the overlay's data.
inline constexpr std::uint32_t least_speed = 0x80153EC0u;
inline constexpr std::uint32_t fall_step = 0x80153EC8u;
inline constexpr std::uint32_t packed_position_scale = 0x80153ED0u;
inline constexpr std::uint32_t packed_angle_scale = 0x80153ED8u;
inline constexpr std::uint32_t attachment_factor = 0x80153EE0u;
inline constexpr std::uint32_t launch_height_factor = 0x80153EE8u;
inline constexpr std::uint32_t launch_speed_factor = 0x80153EF0u;
inline constexpr std::uint32_t launch_slowing_factor = 0x80153EF8u;
inline constexpr std::uint32_t launch_rise_factor = 0x80153F00u;

inline constexpr float raised_floor_height = 90.0f;
inline constexpr float slowest = 1.0f;
// Where a launched object starts: this far ahead of the launching hand.
inline constexpr float launch_reach = 20.0f;
// The attach follows the launch by this many animation frames.
inline constexpr std::int32_t attach_delay = 7;
// An attachment search starts with this near distance.
inline constexpr float attachment_search = 1000.0f;

// The packed block of the replay: 12 bytes a record.
inline constexpr std::uint32_t packed_size = 12;
inline constexpr std::uint32_t packed_owner = 0;    // u8
inline constexpr std::uint32_t packed_model = 1;    // u8
inline constexpr std::uint32_t packed_x = 2;        // s16
inline constexpr std::uint32_t packed_y = 4;        // s16
inline constexpr std::uint32_t packed_z = 6;        // s16
inline constexpr std::uint32_t packed_angles = 8;   // s8[3]
inline constexpr std::uint32_t packed_heading = 11; // s8

} // namespace game::world_objects
