// Control handlers the control table lists under several indexes, each
// member choosing its way by its own index: an opening on one flag of the
// target (C left, then the own states 57 and 1), then B and state 108, a run
// away with C down and B, or an answer to the target's facing.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../approach_measures.hpp"
#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
using game::pad_a;
using game::pad_b;

namespace {

constexpr u16 lead_handler = 86;
constexpr u16 facing_handler = 15;
constexpr s16 held_situation = 8;
// flag half A of the target
constexpr u16 open_hold = 0x0200;
constexpr u16 close_hold = 0x0400;
constexpr s32 repeated_frames = 16;

// A family's first and last index.
struct Family {
    s16 first, last;
};
constexpr Family hold_family = {65, 68};
constexpr Family away_family = {70, 73};
constexpr s16 away_at_once = 69;
constexpr Family facing_family = {74, 77};

GUEST_INLINE bool member(s16 index, const Family& f) {
    return index >= f.first && index <= f.last;
}
// Alternate members of a family jump on opposite values of the flag.
GUEST_INLINE bool jumps_when_set(s16 index, const Family& f) {
    return ((index - f.first) & 1) != 0;
}

// The opening's choice: straight on to step `jump`, or C left and the next step.
void choice(u8* rdram, const Scene& s, const Family& f, s16 jump) {
    const s16 index = handler_of(rdram, s);
    if (!member(index, f)) {
        return;
    }
    const bool flag = any(read_u16(rdram, s.t + actor::motion_flags), 0x0001);
    if (flag == jumps_when_set(index, f)) {
        set_step(rdram, s, jump);
    } else {
        hold(rdram, s, game::pad_c_left);
        advance(rdram, s);
    }
}

// The opening's two waits, for the own states 57 and then 1.
void wait_for_57(u8* rdram, const Scene& s) {
    if (state_of(rdram, s.a) == 57) {
        advance(rdram, s);
    } else {
        switch_to(rdram, 0);
    }
}
void wait_for_standing(u8* rdram, const Scene& s) {
    const s16 state = state_of(rdram, s.a);
    if (state == 1) {
        advance(rdram, s);
    } else if (state != 51 && state != 57 && state != 81) {
        switch_to(rdram, 0);
    }
}

// The check after the opening: the first two members go on, the last two
// go on while the target holds close, else hand over to the lead handler.
void check(u8* rdram, const Scene& s, const Family& f) {
    const u16 flags = flags_of(rdram, s.t);
    if (!any(flags, open_hold)) {
        switch_to(rdram, 0);
        return;
    }
    const s16 index = handler_of(rdram, s);
    if (index == f.first || index == f.first + 1) {
        set_step(rdram, s, 4);
    } else if (index == f.first + 2 || index == f.first + 3) {
        if (any(flags, close_hold)) {
            set_step(rdram, s, 4);
        } else {
            hand_over(rdram, s, lead_handler);
        }
    }
}

void clear_parameter(u8* rdram, const Scene& s) {
    set_half(rdram, s.c + rec::handler_parameter, 0);
}

// The answer of step 4 of the facing family to the gap d between the
// direction toward the target and its facing.
void facing_answer(u8* rdram, guest_context* ctx, const Scene& s, s32 d) {
    const s16 index = handler_of(rdram, s);
    auto facing_eighth = [&] {
        return static_cast<s32>(call(rdram, ctx, func_80139F50, {read_u32(rdram, s.t + actor::facing)}));
    };
    if (index == 74 || index == 77) {
        if (d < 796) {
            hold(rdram, s, game::pad_a);
            set_step(rdram, s, 5);
        } else if (d < 1764) {
            hold(rdram, s, eighth_button(rdram, facing_eighth() ^ 4));
        } else {
            hold(rdram, s, game::pad_c_down);
            set_step(rdram, s, 6);
        }
    } else if (index == 75 || index == 76) {
        if (d >= 1252) {
            hold(rdram, s, game::pad_a);
            set_step(rdram, s, 5);
        } else if (d >= 284) {
            hold(rdram, s, eighth_button(rdram, facing_eighth()));
        } else {
            hold(rdram, s, game::pad_c_down);
            set_step(rdram, s, 6);
        }
    }
}

} // namespace

// Indexes 65..68: the opening, then B for a frame while the target holds
// open, and state 108.
void func_80115E70(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (static_cast<u16>(step_of(rdram, s))) {
    case 0:
        clear_parameter(rdram, s);
        choice(rdram, s, hold_family, 3);
        break;
    case 1: wait_for_57(rdram, s); break;
    case 2: wait_for_standing(rdram, s); break;
    case 3: check(rdram, s, hold_family); break;
    case 4:
        if (any(flags_of(rdram, s.t), open_hold)) {
            hold(rdram, s, game::pad_b);
            set_step(rdram, s, 5);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 5:
        if (state_of(rdram, s.a) != 108) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// Indexes 69..73: the opening (69 skips it), then away from the target
// turned from the area's edge while the target is in state 52, C down and B.
void func_80116138(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (static_cast<u16>(step_of(rdram, s))) {
    case 0:
        clear_parameter(rdram, s);
        if (handler_of(rdram, s) == away_at_once) {
            set_step(rdram, s, 4);
        } else {
            choice(rdram, s, away_family, 3);
        }
        break;
    case 1: wait_for_57(rdram, s); break;
    case 2: wait_for_standing(rdram, s); break;
    case 3: check(rdram, s, away_family); break;
    case 4:
        keep(rdram, s, eighth_button(rdram, away_heading(rdram, ctx, data::family_away_centre)));
        set_step(rdram, s, 5);
        break;
    case 5:
        if (state != 1) {
            switch_to(rdram, 0);
        } else if (static_cast<double>(read_f32(rdram, s.c + rec::target_floor_distance)) >
                   read_f64(rdram, data::family_away_margin) +
                       static_cast<double>(read_f32(rdram, s.c + rec::shape_measure))) {
            set_step(rdram, s, 6);
        } else if (direction_mask(rdram, s.a) == 0) {
            hold(rdram, s, kept(rdram, s));
        } else {
            switch_to(rdram, 0);
        }
        if (state_of(rdram, s.t) != 52) {
            switch_to(rdram, 0);
        }
        break;
    case 6:
        hold(rdram, s, game::pad_c_down);
        set_step(rdram, s, 7);
        break;
    case 7:
        if (state == 4 || state == 109) {
            set_step(rdram, s, 8);
        } else if (state == 3) {
            if (read_f32(rdram, s.c + rec::shape_measure) > read_f32(rdram, s.c + rec::target_floor_distance)) {
                press(rdram, s, game::pad_b);
                hold(rdram, s, game::pad_b);
            }
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 8: whole_pad_while(rdram, s, state, 4, 109); break;
    default: break;
    }
}

// Indexes 74..77: while the target is held, the opening, then A, a side
// step or C down by how the target faces the direction toward it.
void func_80116688(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (static_cast<u16>(step_of(rdram, s))) {
    case 0:
        set_half(rdram, s.c + rec::countdown, 0);
        clear_parameter(rdram, s);
        if (target_class(rdram, s) != held_situation) {
            switch_to(rdram, 0);
        } else if (any(flags_of(rdram, s.t), close_hold)) {
            hand_over(rdram, s, facing_handler);
        } else {
            set_step(rdram, s, 1);
        }
        break;
    case 1: choice(rdram, s, facing_family, 4); break;
    case 2: wait_for_57(rdram, s); break;
    case 3: wait_for_standing(rdram, s); break;
    case 4: {
        if (target_class(rdram, s) != held_situation) {
            switch_to(rdram, 0);
            break;
        }
        if (direction_mask(rdram, s.a) != 0) {
            if (count_up(rdram, s) >= repeated_frames) {
                hold(rdram, s, game::pad_a);
                set_step(rdram, s, 5);
                break;
            }
        }
        const s32 d =
            angle_gap(rdram, ctx, read_u32(rdram, s.c + rec::target_angle), read_u32(rdram, s.t + actor::facing));
        facing_answer(rdram, ctx, s, d);
        break;
    }
    case 5:
        if ((state | 2) != 75) {
            switch_to(rdram, 0);
        }
        break;
    case 6:
        if (state == 3 || state == 1) {
            hold(rdram, s, game::pad_c_down);
        } else if (state == 162 || state == 163) {
            set_step(rdram, s, 7);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 7:
        if (state == 1) {
            set_step(rdram, s, 4);
        } else if (state != 51 && state != 3 && state != 162 && state != 163) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}
