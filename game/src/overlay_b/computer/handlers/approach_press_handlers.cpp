// Control handlers that steer the computer player with the pad and a C
// button and then press the whole pad in state 3: the walk to the centre
// (handlers 25 and 26), C up along the own quarter, the edge or target
// approach, and C down toward or away from the target.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
namespace setup = game::overlay_b_setup_words;
using game::pad_r;

namespace {

constexpr u16 whole_pad = 0x0F00;

constexpr u16 c_up_walk = 25;
constexpr u16 c_down_walk = 26;
constexpr s32 re_aim_frames = 32;

// match_options and the settings word
constexpr u32 team_rules = 0x200;
constexpr u32 team_off = 0x40;
// actor_flags
constexpr u8 option_actor = 0x08;
// state_flags
constexpr u16 team_ready = 0x0010;
constexpr u16 target_ready = 0x0008;
// extra_flags
constexpr u16 stopped = 0x0001;
constexpr u8 b_only = 0x01;

GUEST_INLINE bool count_close(const u8* rdram) {
    return read_s8(rdram, setup::match_style) != 0 && read_s8(rdram, game::match_rules::count_remaining) < 4;
}
GUEST_INLINE bool team_rules_for(const u8* rdram, const Scene& s) {
    return any(read_u32(rdram, setup::match_option), team_rules) &&
           !any(read_u32(rdram, setup::rule_flags), team_off) &&
           !any(read_u8(rdram, s.a + actor::actor_flags), option_actor);
}
GUEST_INLINE bool stopped_now(const u8* rdram, const Scene& s) {
    return any(read_u16(rdram, s.a + actor::extra_flags), stopped);
}
GUEST_INLINE u16 pad_toward_target(u8* rdram, guest_context* ctx) {
    return eighth_button(rdram, eighth_toward(rdram, ctx, cc::actor_point, cc::target_point));
}

// The pad in state 3 once pressed there; on through state 4.
void pad_in_state_3(u8* rdram, const Scene& s) {
    switch (state_of(rdram, s.a)) {
    case 3: press(rdram, s, whole_pad); break;
    case 4: break;
    default: switch_to(rdram, 0); break;
    }
}

// Step 0 of the walk to the centre; false when it returns before the step.
bool start_centre_walk(u8* rdram, guest_context* ctx, const Scene& s) {
    const s16 state = state_of(rdram, s.a);
    if (state == 79) {
        return false;
    }
    if (state != 1) {
        switch_to(rdram, 0);
        return false;
    }
    set_half(rdram, s.c + rec::countdown, 0);
    if (stopped_now(rdram, s)) {
        switch_to(rdram, 0);
        return false;
    }
    if (handler_of(rdram, s) == c_down_walk && team_rules_for(rdram, s) &&
        call(rdram, ctx, func_801431F0, {s.a}) == 0) {
        switch_to(rdram, c_up_walk);
    }
    if (any(read_u8(rdram, s.a + actor::stance_flags), b_only) && read_s8(rdram, cc::trait_26) != 3) {
        hold(rdram, s, game::pad_r);
        return false;
    }
    return true;
}

// The edge measure of the approach by the target's quarter.
float edge_measure(const u8* rdram, const Scene& s) {
    const double x = read_f32(rdram, cc::actor_point);
    const double z = read_f32(rdram, cc::actor_point_z);
    switch (half(rdram, s.c + rec::target_side)) {
    case 0: return static_cast<float>(read_f64(rdram, data::edge_far_limit) - z);
    case 1: return static_cast<float>(read_f64(rdram, data::edge_far_limit) - x);
    case 2: return static_cast<float>(read_f64(rdram, data::edge_near_limit) + z);
    case 3: return static_cast<float>(read_f64(rdram, data::edge_near_limit) + x);
    // assumed: the quarter is always 0..3; any other measures 0.
    default: return 0.0f;
    }
}

} // namespace

// Handlers 25 and 26: toward the centre, re-aimed every 32 calls; 25 presses
// C up, 26 holds C down.
void func_80110ABC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        if (start_centre_walk(rdram, ctx, s)) {
            advance(rdram, s);
        }
        break;
    case 1: {
        if (count_down(rdram, s) <= 0) {
            set_f32(ctx, 12, read_f32(rdram, s.a + actor::position_x));
            set_f32(ctx, 14, read_f32(rdram, s.a + actor::position_z));
            const u32 angle = call(rdram, ctx, func_8013A000);
            keep(rdram, s, eighth_button(rdram, static_cast<s32>(call(rdram, ctx, func_80139F14, {angle}))));
            set_half(rdram, s.c + rec::countdown, re_aim_frames);
        }
        const s16 handler = handler_of(rdram, s);
        if (handler == c_up_walk) {
            press(rdram, s, game::pad_c_up);
            hold(rdram, s, kept(rdram, s));
        } else if (handler == c_down_walk) {
            hold(rdram, s, kept(rdram, s) | game::pad_c_down);
        }
        switch (state_of(rdram, s.a)) {
        case 3: break;
        case 122:
        case 159: advance(rdram, s); break;
        case 1:
            if (team_rules_for(rdram, s) && any(read_u16(rdram, s.a + actor::state_flags), team_ready)) {
                switch_to(rdram, 0);
            }
            break;
        default: switch_to(rdram, 0); break;
        }
        if (stopped_now(rdram, s)) {
            switch_to(rdram, 0);
        }
        break;
    }
    case 2: switch_to(rdram, 0); break;
    default: break;
    }
}

// C up with the own quarter's direction while standing or in state 121.
void func_80110E3C(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    if (option_lock(rdram) || count_close(rdram)) {
        switch_to(rdram, 0);
        return;
    }
    if (any(read_u16(rdram, s.t + actor::state_flags), target_ready)) {
        switch_to(rdram, 0);
        return;
    }
    press(rdram, s, game::pad_c_up);
    hold(rdram, s, quarter_button(rdram, half(rdram, s.c + rec::own_side)));
    const s16 state = state_of(rdram, s.a);
    if (state != 1 && state != 121) {
        switch_to(rdram, 0);
    }
}

// Near the edge of the target's quarter: C up toward the target; else C
// down, then the pad in state 3.
void func_80110F6C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    if (option_lock(rdram)) {
        switch_to(rdram, 0);
        return;
    }
    switch (step_of(rdram, s)) {
    case 0:
        if (count_close(rdram)) {
            switch_to(rdram, 0);
            break;
        }
        if (read_f64(rdram, data::edge_margin) > static_cast<double>(edge_measure(rdram, s))) {
            press(rdram, s, game::pad_c_up);
            hold(rdram, s, pad_toward_target(rdram, ctx));
            set_step(rdram, s, 3);
        } else {
            hold(rdram, s, game::pad_c_down);
            set_step(rdram, s, 1);
        }
        break;
    case 1:
        switch (state_of(rdram, s.a)) {
        case 4: set_step(rdram, s, 2); break;
        case 3: hold(rdram, s, game::pad_c_down); break;
        case 158: break;
        default: switch_to(rdram, 0); break;
        }
        break;
    case 2: pad_in_state_3(rdram, s); break;
    case 3:
        press(rdram, s, game::pad_c_up);
        hold(rdram, s, pad_toward_target(rdram, ctx));
        switch (state_of(rdram, s.a)) {
        case 121: set_step(rdram, s, 4); break;
        case 1:
            if (any(read_u16(rdram, s.t + actor::state_flags), target_ready)) {
                switch_to(rdram, 0);
            }
            break;
        default: switch_to(rdram, 0); break;
        }
        break;
    case 4:
        if (chance(rdram, ctx, 500)) {
            hold(rdram, s, game::pad_c_up);
        }
        if (state_of(rdram, s.a) != 121) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// C down, with the target quarter's direction when flagged; the pad in
// state 3 once close.
void func_80111A24(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        hold(rdram, s, game::pad_c_down);
        const s16 target_quarter = half(rdram, s.c + rec::target_side);
        if (any(control_flags(rdram, s), 0x1000) && half(rdram, s.c + rec::own_side) != target_quarter) {
            hold(rdram, s, quarter_button(rdram, target_quarter) | game::pad_c_down);
        }
        set_step(rdram, s, 1);
        break;
    }
    case 1:
        switch (state_of(rdram, s.a)) {
        case 3:
            if (read_f64(rdram, data::c_down_press_near) > seen_distance(rdram, s)) {
                press(rdram, s, whole_pad);
                set_step(rdram, s, 2);
            }
            break;
        case 4: set_step(rdram, s, 2); break;
        default: switch_to(rdram, 0); break;
        }
        break;
    case 2: pad_in_state_3(rdram, s); break;
    default: break;
    }
}

// One frame of C down away from the target, turned from the area's edge;
// the pad in state 3 after 8 to 15 calls.
void func_80112200(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        hold(rdram, s, eighth_button(rdram, away_heading(rdram, ctx, data::c_down_away_centre)) | game::pad_c_down);
        set_half(rdram, s.c + rec::countdown, (draw(rdram, ctx) & 7) | 8);
        set_step(rdram, s, 1);
        break;
    }
    case 1:
        switch (state_of(rdram, s.a)) {
        case 3:
            if (count_down(rdram, s) < 0) {
                press(rdram, s, whole_pad);
                set_step(rdram, s, 2);
            }
            break;
        case 4: set_step(rdram, s, 2); break;
        default: switch_to(rdram, 0); break;
        }
        break;
    case 2: pad_in_state_3(rdram, s); break;
    default: break;
    }
}
