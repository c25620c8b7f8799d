#pragma once

// The zone an actor takes when its body does not give one: a circle on its
// reference point, turned by its facing.

#include "game/overlay_b/actors/actor_geometry.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/zone_record.hpp"
#include "zarn/guest.hpp"

namespace game::actor_geometry {

GUEST_INLINE void put_default_circle(guest::u8* rdram, guest::u32 a, guest::u32 z) {
    namespace actor = game::actor_record;
    namespace zone = game::zone_record;
    guest::write_f32(rdram, z + zone::radius_x, circle_size);
    guest::write_f32(rdram, z + zone::radius_y, 0.0f);
    guest::write_f32(rdram, z + zone::radius_z, circle_size);
    guest::write_u32(rdram, z + zone::zone_angle, guest::read_u32(rdram, a + actor::facing));
    // The centre and the word after it, from the reference point.
    for (guest::u32 w = 0; w < 4; w++) {
        const guest::u32 word = guest::read_u32(rdram, a + actor::base_position + 4 * w);
        guest::write_u32(rdram, z + zone::zone_centre + 4 * w, word);
    }
}

} // namespace game::actor_geometry
