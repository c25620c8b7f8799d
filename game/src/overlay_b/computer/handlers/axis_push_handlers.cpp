// Control handlers that push a computer player along one axis of the floor:
// a C-up push repeated by the profile's chance, two pushes that wait for the
// actor's wall test to answer and then press C down, a push of random length
// and a band keep on the target's axis before C right.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/computer/handlers/push_sequence_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../axis_push_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::axis_push;
namespace data = game::control_handlers;
namespace push = game::push_sequence_handlers;
namespace profile = game::profile_record;

namespace {

constexpr s16 standing = 1;
constexpr s16 stepping = 149;
constexpr s16 at_wall = 84;
constexpr u8 no_repeat = 0x01; // stance_flags

// After a wall push: C down with the own quarter's mask of `table` at the
// wall, a wait in states 51 and 11, else handler 0.
void press_down_at_wall(u8* rdram, const Scene& s, s16 state, u32 table) {
    if (state == 51 || state == 11) {
        return;
    }
    if (state == at_wall) {
        press(rdram, s, game::pad_c_down);
        hold(rdram, s, table_entry(rdram, table, own_quarter(rdram, s)));
    } else {
        switch_to(rdram, 0);
    }
}

} // namespace

// C up along the own quarter while standing, again while the profile's
// repeat chance passes after each step.
void func_801189FC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        keep(rdram, s, quarter_button(rdram, own_quarter(rdram, s)));
        set_step(rdram, s, 1);
        break;
    case 1: {
        if (state == stepping) {
            set_step(rdram, s, 2);
            break;
        }
        if (state != standing) {
            switch_to(rdram, 0);
            break;
        }
        const u16 target_flags = read_u16(rdram, s.t + actor::state_flags);
        const s16 situation = target_class(rdram, s);
        if (any(target_flags, 0x0008) && (situation == 17 || situation == 22)) {
            switch_to(rdram, 0);
            break;
        }
        if (any(target_flags, 0x0020) && seen_within(rdram, s, push::up_push_near)) {
            switch_to(rdram, 0);
            break;
        }
        if (static_cast<double>(read_f32(rdram, cc::actor_point_z)) > read_f64(rdram, push::up_push_far_z)) {
            switch (half(rdram, s.c + rec::own_quadrant)) {
            case 0:
            case 1: keep(rdram, s, game::pad_right); break;
            case 2:
            case 3: keep(rdram, s, game::pad_left); break;
            default: break;
            }
        }
        press(rdram, s, game::pad_c_up);
        hold(rdram, s, kept(rdram, s));
        break;
    }
    case 2:
        if (state == stepping) {
            set_step(rdram, s, 3);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 3: {
        if (state == stepping) {
            break;
        }
        if (state != standing) {
            switch_to(rdram, 0);
            break;
        }
        const s8 byte = read_s8(rdram, read_u32(rdram, s.a + actor::profile_record) + profile::object_pickup);
        const s16 repeat = read_s16(rdram, push::repeat_chances + static_cast<u32>(2 * static_cast<s32>(byte)));
        if (!any(read_u8(rdram, s.a + actor::stance_flags), no_repeat) && chance(rdram, ctx, repeat)) {
            set_step(rdram, s, 1);
        } else {
            switch_to(rdram, 0);
        }
        break;
    }
    default: break;
    }
}

// Pushes along the own quarter at the wall until the actor's wall test shares
// a bit with the push, then C down.
void func_80118CB4(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        keep(rdram, s, quarter_button(rdram, own_quarter(rdram, s)));
        set_step(rdram, s, 1);
        break;
    case 1:
        if (state != at_wall) {
            switch_to(rdram, 0);
        } else if (any(direction_mask(rdram, s.a), kept(rdram, s))) {
            set_step(rdram, s, 2);
        } else if (!any(direction_mask(rdram, s.t), kept(rdram, s))) {
            hold(rdram, s, kept(rdram, s));
        } else {
            side_choice(rdram, s, own_quarter(rdram, s), data::quarter_buttons);
        }
        break;
    case 2: press_down_at_wall(rdram, s, state, data::quarter_buttons); break;
    default: break;
    }
}

// Pushes toward the floor's centre at the wall until the wall test answers at
// all, keeps the band of the own axis, then C down.
void func_80118F4C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0: {
        const Frame origin(ctx, 16);
        for (u32 w = 0; w < 16; w += 4) {
            write_u32(rdram, origin.address(w), 0);
        }
        keep(rdram, s, eighth_button(rdram, eighth_toward(rdram, ctx, cc::actor_point, origin.address())));
        set_step(rdram, s, 1);
        break;
    }
    case 1:
        if (state != at_wall) {
            switch_to(rdram, 0);
        } else if (direction_mask(rdram, s.a) != 0) {
            set_step(rdram, s, 2);
        } else if (direction_mask(rdram, s.t) == 0) {
            hold(rdram, s, kept(rdram, s));
        } else {
            side_choice(rdram, s, own_quarter(rdram, s), data::quarter_buttons_c);
            hold(rdram, s, kept(rdram, s));
        }
        break;
    case 2:
        if (state == at_wall) {
            band_keep(rdram, s, own_quarter(rdram, s), push::origin_band);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 3: press_down_at_wall(rdram, s, state, data::quarter_buttons_c); break;
    default: break;
    }
}

// A push to a side of the own quarter's axis drawn at even chance, held for
// a drawn 0, 4, 8 or 12 frames while standing.
void func_80119330(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        const s16 q = own_quarter(rdram, s);
        if (z_axis(q)) {
            keep(rdram, s, chance(rdram, ctx, 500) ? game::pad_up : game::pad_down);
        } else if (x_axis(q)) {
            keep(rdram, s, chance(rdram, ctx, 500) ? game::pad_right : game::pad_left);
        }
        set_half(rdram, s.c + rec::countdown, draw(rdram, ctx) & 12);
        hold(rdram, s, kept(rdram, s));
        set_step(rdram, s, 1);
        break;
    }
    case 1:
        if (state_of(rdram, s.a) == standing && count_down(rdram, s) > 0) {
            hold(rdram, s, kept(rdram, s));
        } else {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// Keeps the band of the target's quarter axis while standing, then C right
// toward the target's quarter.
void func_8011AF0C(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        if (state == standing) {
            band_keep(rdram, s, quarter_half(rdram, s.t), push::target_band);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 1:
        if (state == 171) {
            break;
        }
        if (state == standing) {
            press(rdram, s, game::pad_c_right);
            hold(rdram, s, quarter_button(rdram, quarter_half(rdram, s.t)) | game::pad_c_right);
        } else {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}
