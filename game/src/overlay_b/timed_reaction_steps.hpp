#pragma once

// What the timed handlers share: A or B by an even chance, and the buttons
// a draw picks from the weighted button table.

#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "control_handler_steps.hpp"
#include "control_switch.hpp"
#include "zarn/guest.hpp"

namespace game::control_handler::timed_reaction {

using game::pad_a;
using game::pad_b;

GUEST_INLINE guest::u16 a_or_b(guest::u8* rdram, guest_context* ctx) {
    return chance(rdram, ctx, 500) ? game::pad_a : game::pad_b;
}

// The buttons of the first entry whose threshold is not below r; none at the
// terminator. A table without its terminator ends where the threshold
// tables' walk ends (control_switch.hpp), that last entry counting.
GUEST_INLINE guest::u16 weighted_buttons(const guest::u8* rdram, guest::s16 r) {
    const control::ThresholdChoice chosen = control::choose_threshold_entry(
        rdram, game::control_handlers::weighted_buttons, game::control_handlers::weighted_button_size, r);
    return chosen.terminator ? 0 : guest::read_u16(rdram, chosen.entry + 2);
}

} // namespace game::control_handler::timed_reaction
