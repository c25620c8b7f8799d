// The control handler that lines the computer player up with the target on
// one axis inside the square about the centre and then presses A.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "../../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
using game::overlay_terms::above;
using game::overlay_terms::below;
using game::overlay_terms::magnitude;
namespace cc = game::control_context;
namespace data = game::control_handlers;
using game::pad_a;

namespace {

constexpr s16 pressing = 125;
// state_flags
constexpr u16 own_posture = 0x0008;
constexpr u16 target_posture = 0x0020;
constexpr u16 target_guard = 0x0001;

// False when the handler may not run this call (it switched, or the target
// is beyond the square's far z).
bool may_run(u8* rdram, guest_context* ctx, const Scene& s) {
    if (!any(read_u16(rdram, s.a + actor::state_flags), own_posture) ||
        !any(read_u16(rdram, s.t + actor::state_flags), target_posture)) {
        switch_to(rdram, 0);
        return false;
    }
    const float tx = read_f32(rdram, cc::target_point);
    const float tz = read_f32(rdram, cc::target_point_z);
    if (above(rdram, magnitude(rdram, ctx, tx), data::square_half_width) &&
        above(rdram, magnitude(rdram, ctx, tz), data::square_half_width)) {
        switch_to(rdram, 0);
        return false;
    }
    return !above(rdram, tz, data::square_far_z);
}

// Walks along the axis of the own quarter until the gap on it is small.
void align(u8* rdram, guest_context* ctx, const Scene& s) {
    const s16 own = half(rdram, s.c + rec::own_side);
    if (state_of(rdram, s.a) != 1 || own != half(rdram, s.c + rec::target_side)) {
        switch_to(rdram, 0);
        return;
    }
    const s16 target_state = state_of(rdram, s.t);
    if (target_state == 159 || target_state == 122) {
        switch_to(rdram, 0);
        return;
    }
    const bool along_z = own == 1 || own == 3;
    if (!along_z && own != 0 && own != 2) {
        return;
    }
    const float mine = read_f32(rdram, along_z ? cc::actor_point_z : cc::actor_point);
    const float theirs = read_f32(rdram, along_z ? cc::target_point_z : cc::target_point);
    const float gap = magnitude(rdram, ctx, mine - theirs);
    if (below(rdram, gap, along_z ? data::z_gap_near : data::x_gap_near)) {
        advance(rdram, s);
    } else if (below(rdram, gap, along_z ? data::z_gap_far : data::x_gap_far)) {
        if (along_z) {
            hold(rdram, s, mine > theirs ? game::pad_down : game::pad_up);
        } else {
            hold(rdram, s, mine > theirs ? game::pad_left : game::pad_right);
        }
    }
}

// Step 0: toward the target until the direction mask meets its quarter.
void approach(u8* rdram, guest_context* ctx, const Scene& s) {
    if (state_of(rdram, s.a) != 1) {
        switch_to(rdram, 0);
        return;
    }
    hold(rdram, s, eighth_button(rdram, eighth_toward(rdram, ctx, cc::actor_point, cc::target_point)));
    const u32 mask = read_u32(rdram, s.a + actor::quarter_test_bits);
    if (mask == 0) {
        return;
    }
    if (any(mask, quarter_button(rdram, half(rdram, s.c + rec::target_side)))) {
        advance(rdram, s);
    } else {
        switch_to(rdram, 0);
    }
}

} // namespace

// In line with the target on one axis inside the centre square, then A.
void func_801112E8(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    if (!may_run(rdram, ctx, s)) {
        return;
    }
    switch (step_of(rdram, s)) {
    case 0:
        approach(rdram, ctx, s);
        align(rdram, ctx, s);
        break;
    case 1: align(rdram, ctx, s); break;
    case 2:
        switch (state_of(rdram, s.a)) {
        case 1:
            if (!any(read_u16(rdram, s.t + actor::state_flags), target_guard)) {
                press(rdram, s, game::pad_a);
                hold(rdram, s, quarter_button(rdram, half(rdram, s.c + rec::target_side)));
            }
            break;
        case pressing: set_step(rdram, s, 3); break;
        default: switch_to(rdram, 0); break;
        }
        break;
    case 3:
        if (state_of(rdram, s.a) != pressing) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}
