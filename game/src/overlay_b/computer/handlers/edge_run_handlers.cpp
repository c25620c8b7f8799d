// Control handlers that run the computer player toward the edge of the play
// area on the target's side (or round by a corner), press C down there and
// then follow its own states, pressing A, R or the whole pad as they come.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../approach_measures.hpp"
#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
namespace profile = game::profile_record;
using game::pad_a;
using game::pad_r;

namespace {

constexpr u16 whole_pad = 0x0F00;
// The profile's move mask: the corner run.
constexpr u32 corner_run_move = 0x04;
constexpr u8 stick_blocked = 0x02;
constexpr s16 kept_a_index = 55;
constexpr s16 stick_push_index = 56;
constexpr u8 pushed_stick_y = 80;

GUEST_INLINE s16 target_quarter(const u8* rdram, const Scene& s) {
    return half(rdram, s.c + rec::target_side);
}

// Step 0 of the edge run: the room left to the edge on the target's side;
// C down once there, the quarter's pad until then.
void edge_run(u8* rdram, const Scene& s) {
    const s16 q = target_quarter(rdram, s);
    const double far = read_f64(rdram, data::edge_run_far);
    const double near = read_f64(rdram, data::edge_run_near);
    float room = 0.0f;
    switch (q) {
    case 0: room = static_cast<float>(far - static_cast<double>(own_z(rdram))); break;
    case 1: room = static_cast<float>(far - static_cast<double>(own_x(rdram))); break;
    case 2: room = static_cast<float>(near + static_cast<double>(own_z(rdram))); break;
    case 3: room = static_cast<float>(near + static_cast<double>(own_x(rdram))); break;
    default: return;
    }
    if (above(rdram, room, data::edge_run_room)) {
        set_step(rdram, s, 1);
    } else {
        hold(rdram, s, table_u16(rdram, data::quarter_buttons_c, q));
    }
}

// The length from corner k through the target to the edge beyond it.
float corner_line(u8* rdram, guest_context* ctx, u32 k) {
    const Frame frame(ctx, 32);
    const u32 corner = frame.address(0);
    const u32 edge = frame.address(16);
    pair_as_point(rdram, game::direction_codes::quarter_points + 8 * k, corner);
    const u32 toward = direction_between(rdram, ctx, corner, cc::target_point);
    call(rdram, ctx, func_8013E898, {corner, toward, edge});
    return floor_distance(rdram, ctx, corner, edge);
}

// Line-up of the second edge run: on the axis across the target's quarter,
// the pad toward the target until within the bound.
void line_up(u8* rdram, guest_context* ctx, const Scene& s) {
    const s16 q = target_quarter(rdram, s);
    u32 from = 0, upto = 0, own = 0, theirs = 0;
    u16 above = 0, below = 0;
    if (q == 1 || q == 3) {
        from = data::line_up_z_above, upto = data::line_up_z_below;
        own = cc::actor_point_z, theirs = cc::target_point_z;
        above = 0x0400, below = 0x0800;
    } else if (q == 0 || q == 2) {
        from = data::line_up_x_above, upto = data::line_up_x_below;
        own = cc::actor_point, theirs = cc::target_point;
        above = 0x0200, below = 0x0100;
    } else {
        return;
    }
    const float d = read_f32(rdram, own) - read_f32(rdram, theirs);
    if (static_cast<double>(d) >= read_f64(rdram, from)) {
        hold(rdram, s, above);
    }
    if (static_cast<double>(d) <= read_f64(rdram, upto)) {
        hold(rdram, s, below);
    }
    if (read_f64(rdram, from) > static_cast<double>(magnitude(rdram, ctx, d))) {
        set_step(rdram, s, 1);
    }
}

// Step 1 of the second edge run: the pad out to the line near the edge.
void run_to_line(u8* rdram, const Scene& s) {
    const float x = own_x(rdram);
    const float z = own_z(rdram);
    bool short_of_line = false;
    u16 pad = 0;
    switch (target_quarter(rdram, s)) {
    case 1: short_of_line = below(rdram, x, data::run_line_right), pad = 0x0100; break;
    case 0: short_of_line = below(rdram, z, data::run_line_up), pad = 0x0800; break;
    case 2: short_of_line = above(rdram, z, data::run_line_down), pad = 0x0400; break;
    case 3: short_of_line = above(rdram, x, data::run_line_left), pad = 0x0200; break;
    default: return;
    }
    if (short_of_line) {
        hold(rdram, s, pad);
    } else {
        set_step(rdram, s, 2);
    }
}

// What the kept buttons and the handler byte give in the run's last states.
void kept_press(u8* rdram, const Scene& s) {
    hold(rdram, s, kept(rdram, s));
    write_u8(rdram, s.c + rec::stick_y, read_u8(rdram, s.c + rec::handler_byte));
}

} // namespace

// Runs to the edge on the target's side (or round by a corner), C down
// there, then A, R or the stick as the own states come.
void func_8011413C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        if (!target_open(rdram, s)) {
            switch_to(rdram, 0);
        } else if (any(profile_word(rdram, s.a, profile::action_feature_bits), corner_run_move)) {
            if ((call(rdram, ctx, func_80114470) & 0xFF) == 0) {
                switch_to(rdram, 0);
            }
        } else {
            edge_run(rdram, s);
        }
        break;
    case 1:
        hold(rdram, s, game::pad_c_down);
        set_step(rdram, s, 2);
        break;
    case 2:
        if (state == 4) {
            set_step(rdram, s, 4);
        } else if (state == 3) {
            hold(rdram, s, game::pad_a);
        } else if (state == 124) {
            set_step(rdram, s, 3);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 3:
        if (state != 124) {
            switch_to(rdram, 0);
        }
        break;
    case 4:
        if (state == 3) {
            hold(rdram, s, game::pad_r);
            press(rdram, s, game::pad_r);
        } else if (state == 4) {
        } else if (state == 6 || state == 51) {
            if (read_s8(rdram, trait_27) != 2 && !any(read_u8(rdram, s.a + actor::meter_flags), stick_blocked)) {
                call(rdram, ctx, func_80119804);
            }
        } else if (state == 27) {
            set_step(rdram, s, 5);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 5:
        if (state != 27) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// The corner run of the edge run, in sub-steps of the step counter: the
// corner whose line through the target is longer, then the own states; v0
// = 0 ends the handler.
void func_80114470(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    u32 keep_on = 1;
    switch (half(rdram, s.c + rec::step_counter)) {
    case 0: {
        const u32 q = read_u8(rdram, s.c + rec::target_side + 1);
        const u32 first = q + 1 == 4 ? 0 : q + 1;
        const u32 second = q ^ 2;
        const float first_length = corner_line(rdram, ctx, first);
        const float second_length = corner_line(rdram, ctx, second);
        const u32 chosen = first_length > second_length ? first : second;
        hold(rdram, s, static_cast<u16>(read_u16(rdram, data::corner_buttons + 2 * chosen) | game::pad_c_down));
        set_half(rdram, s.c + rec::step_counter, 1);
        break;
    }
    case 1:
        if (state == 3) {
            set_half(rdram, s.c + rec::step_counter, 2);
        } else if (state == 4) {
            set_half(rdram, s.c + rec::step_counter, 3);
        } else {
            keep_on = 0;
        }
        break;
    case 2:
        if (state == 3) {
        } else if (state == 4) {
            set_half(rdram, s.c + rec::step_counter, 3);
        } else if (state == 51 || state == 1) {
            advance(rdram, s);
        } else {
            keep_on = 0;
        }
        break;
    case 3:
        if (state == 3) {
            press(rdram, s, whole_pad);
        } else if (state != 4) {
            keep_on = 0;
        }
        break;
    default: break;
    }
    set_reg(ctx, v0, keep_on);
}

// Lines up with the target on one axis, runs out to a line near the edge,
// C down there; handlers 55 and 56 then keep A or push the stick.
void func_801146FC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        if (!target_open(rdram, s)) {
            switch_to(rdram, 0);
        } else {
            line_up(rdram, ctx, s);
        }
        break;
    case 1:
        if (!target_open(rdram, s)) {
            switch_to(rdram, 0);
        } else {
            run_to_line(rdram, s);
        }
        break;
    case 2: {
        hold(rdram, s,
             static_cast<u16>(table_u16(rdram, data::quarter_buttons_c, target_quarter(rdram, s)) | game::pad_c_down));
        const s16 index = handler_of(rdram, s);
        if (index == kept_a_index) {
            keep(rdram, s, game::pad_a);
            write_u8(rdram, s.c + rec::handler_byte, 0);
        } else if (index == stick_push_index) {
            keep(rdram, s, 0);
            write_u8(rdram, s.c + rec::handler_byte, pushed_stick_y);
        }
        set_step(rdram, s, 3);
        break;
    }
    case 3:
        if (state == 4) {
            set_step(rdram, s, 4);
        } else if (state != 3) {
            switch_to(rdram, 0);
        }
        break;
    case 4:
        if (state == 4) {
            kept_press(rdram, s);
        } else if (state == 124) {
            set_step(rdram, s, 5);
        } else if (state == 3) {
            if (!target_open(rdram, s)) {
                press(rdram, s, whole_pad);
            } else {
                kept_press(rdram, s);
            }
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 5:
        if (state != 124) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}
