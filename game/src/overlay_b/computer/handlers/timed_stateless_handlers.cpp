// Short control handlers: a press of A or B after a drawn delay, A or B held
// through state 117, the pad down to a line, a side walk by the own quarter,
// C down and A within a move's reach, the stick held up while a condition
// lasts, and buttons drawn from the weighted table in states 91 and 95.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../approach_measures.hpp"
#include "../../control_handler_steps.hpp"
#include "../../timed_reaction_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace data = game::control_handlers;
namespace profile = game::profile_record;

namespace {

constexpr u16 whole_pad = 0x0F00;
constexpr u8 stick_up = 80;
constexpr u32 reach_slot = 12;
// meter_flags
constexpr u8 quick_press = 0x04;
constexpr u8 hold_on = 0x04;
constexpr u8 hold_done = 0x08;

} // namespace

// A or B once a drawn delay has run out, then waits out state 116.
void func_801158C0(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        s32 base = 15, spread = 7;
        if (!any(read_u8(rdram, s.t + actor::meter_flags), quick_press)) {
            const s32 k = quot_s32(read_s8(rdram, read_u32(rdram, s.a + actor::profile_record) + profile::rank), 3);
            base = table_u16(rdram, data::press_delay_bases, k);
            spread = table_u16(rdram, data::press_delay_spreads, k);
            if (chance(rdram, ctx, 100)) {
                base = 15, spread = 5;
            }
        }
        const s16 r = draw(rdram, ctx);
        set_step(rdram, s, 1);
        // A spread of 0 would divide by zero on the console; it adds nothing.
        const s32 extra = spread == 0 ? data::empty_spread_remainder : rem_s32(r, 2 * spread);
        set_half(rdram, s.c + rec::countdown, base - spread + extra);
        break;
    }
    case 1:
        if (count_down(rdram, s) < 0) {
            press(rdram, s, timed_reaction::a_or_b(rdram, ctx));
            set_step(rdram, s, 2);
        }
        break;
    case 2:
        if (state_of(rdram, s.a) != 116) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// A or B, chosen once, held through state 117.
void func_80115ABC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (static_cast<u16>(step_of(rdram, s))) {
    case 0:
        keep(rdram, s, timed_reaction::a_or_b(rdram, ctx));
        set_step(rdram, s, 1);
        break;
    case 1:
        if (state_of(rdram, s.a) == 117) {
            hold(rdram, s, kept(rdram, s));
        } else {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// The pad down, to handler 0 once below the line (held that frame too).
void func_80115C2C(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    if (read_f64(rdram, data::pad_down_end_z) > static_cast<double>(own_z(rdram))) {
        switch_to(rdram, 0);
    }
    hold(rdram, s, game::pad_down);
}

// A side walk by the own quarter, one way for actor 2 and the other for the
// rest, to handler 0 on reaching the own quadrant.
void func_80115C94(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    const s16 q = half(rdram, s.c + rec::own_side);
    const s16 quadrant = half(rdram, s.c + rec::own_quadrant);
    const float x = own_x(rdram);
    const float z = own_z(rdram);
    u16 pad = 0;
    if (index_arg(rdram, s.a) == 2) {
        switch (q) {
        case 0: pad = below(rdram, x, data::side_walk_x) ? game::pad_down : game::pad_left; break;
        case 1: pad = below(rdram, z, data::side_walk_z) ? game::pad_left : game::pad_down; break;
        case 2: pad = game::pad_left; break;
        case 3: pad = game::pad_down; break;
        default: return;
        }
        if ((q == 2 || q == 3) && quadrant == 2) {
            switch_to(rdram, 0);
        }
    } else {
        switch (q) {
        case 0: pad = game::pad_right; break;
        case 1: pad = game::pad_up; break;
        case 2: pad = above(rdram, x, data::side_walk_other_x) ? game::pad_up : game::pad_right; break;
        case 3: pad = above(rdram, z, data::side_walk_other_z) ? game::pad_right : game::pad_up; break;
        default: return;
        }
        if ((q == 0 || q == 1) && quadrant == 0) {
            switch_to(rdram, 0);
        }
    }
    hold(rdram, s, pad);
}

// C down, then A once the target is within the reach of move slot 12.
void func_80116F8C(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_c_down);
        set_step(rdram, s, 1);
        break;
    case 1: {
        if (state_of(rdram, s.a) != 3) {
            switch_to(rdram, 0);
            break;
        }
        if (!(slot_reach(rdram, s, reach_slot) > read_f32(rdram, s.c + rec::target_distance))) {
            break;
        }
        const s16 t = state_of(rdram, s.t);
        if (t == 122 || t == 159) {
            press(rdram, s, whole_pad);
        } else {
            press(rdram, s, game::pad_a);
            hold(rdram, s, game::pad_a);
            set_step(rdram, s, 2);
        }
        break;
    }
    case 2:
        if (state_of(rdram, s.a) != 129) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// The stick up while the own condition lasts in state 27; then handler 2
// within the bound, else handler 0.
void func_80117DE8(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    const u8 condition = read_u8(rdram, s.a + actor::meter_flags);
    switch (static_cast<u16>(step_of(rdram, s))) {
    case 0:
        if (!any(condition, hold_on)) {
            switch_to(rdram, 0);
        } else {
            write_u8(rdram, s.c + rec::stick_y, stick_up);
            set_step(rdram, s, 1);
        }
        break;
    case 1:
        write_u8(rdram, s.c + rec::stick_y, stick_up);
        if (state_of(rdram, s.a) != 27) {
            switch_to(rdram, 0);
        } else if (!any(condition, hold_done)) {
        } else if (!seen_within(rdram, s, data::stick_hold_near)) {
            switch_to(rdram, 0);
        } else {
            switch_to(rdram, 2);
        }
        break;
    default: break;
    }
}

// Buttons drawn from the weighted table each frame in states 91 and 95.
void func_80117F28(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    if (state == 93) {
        return;
    }
    if (state == 91 || state == 95) {
        hold(rdram, s, timed_reaction::weighted_buttons(rdram, draw(rdram, ctx)));
        return;
    }
    switch_to(rdram, 0);
}
