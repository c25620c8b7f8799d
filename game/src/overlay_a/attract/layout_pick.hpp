#pragma once

// What an attract screen's set-up and a demo entry's set-up share: the
// particle mode a configuration word asks for and the pick of a layout not
// used since the pick mask was cleared.

#include "game/overlay_a/attract/attract_screens.hpp"
#include "zarn/guest.hpp"

namespace game::layout_pick {

using namespace guest;

// Particle mode by bits 2..3 of the configuration word.
GUEST_INLINE s32 particles_of(u32 config) {
    switch (config & game::attract_screens::config_particles) {
    case 4: return 1;
    case 8: return 2;
    default: return 0;
    }
}

// Layout 3..7 by a random draw among those whose pick-mask bit is clear; the
// bit is set. A full mask is cleared first.
s32 pick_layout(u8* rdram, guest_context* ctx);

} // namespace game::layout_pick
