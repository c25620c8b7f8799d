// Control handlers that keep the computer player moving relative to the
// target or the second linked actor for a while: toward the corner of the
// target's side, a B turn, a timed side walk, legs toward the second actor,
// a turn round the target and a side step beside the target's facing.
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
using game::pad_b;

namespace {

constexpr u16 whole_pad = 0x0F00;
constexpr s16 kept_corner_index = 49;
constexpr s16 no_return_index = 50;
constexpr s32 turned_away = 1025;
constexpr s32 split_apart = 1822;
constexpr u32 turn_slot = 10;
constexpr s16 leg_frames = 48;
constexpr s16 turn_frames = 20;
constexpr s16 parked = 8;
constexpr s16 handed_from = 124;
constexpr u16 side_step_handler = 39;

GUEST_INLINE float noisy(const u8* rdram, const Scene& s) {
    return read_f32(rdram, s.c + rec::target_distance);
}

// The target down by a corner of its side, and the actor near that corner.
void corner_test(u8* rdram, const Scene& s, s16 state, s16 side) {
    const u8 mark = read_u8(rdram, s.t + actor::mark_block_bits);
    if (state_of(rdram, s.t) == 10 && (mark == 1 || mark == 2 || mark == 8)) {
        const float corner = read_f32(rdram, s.c + rec::corner_distance(static_cast<u32>(side)));
        if (!(read_f64(rdram, data::side_corner_near) > static_cast<double>(corner))) {
            return;
        }
        if (state == 1) {
            switch_to(rdram, 1);
            return;
        }
    } else if (state == 1) {
        switch_to(rdram, 0);
        return;
    }
    press(rdram, s, whole_pad);
    set_step(rdram, s, 2);
}

GUEST_INLINE u32 second_actor(const u8* rdram) {
    return read_u32(rdram, cc::second_actor);
}

} // namespace

// Toward the corner of the target's side; the whole pad once the target is
// down by it and the actor near it.
void func_80113A64(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    const s16 side = half(rdram, s.t + actor::target_quarter);
    const u16 pad = table_u16(rdram, data::corner_buttons, side);
    switch (step_of(rdram, s)) {
    case 0:
        if (handler_of(rdram, s) == kept_corner_index) {
            keep(rdram, s, pad);
            hold(rdram, s, pad);
        } else {
            keep(rdram, s, 0);
            hold(rdram, s, pad | game::pad_c_down);
        }
        set_step(rdram, s, 1);
        break;
    case 1:
        if (state == 3) {
            corner_test(rdram, s, state, side);
        } else if (state == 4) {
        } else if (state == 1) {
            if (handler_of(rdram, s) == no_return_index) {
                switch_to(rdram, 0);
                break;
            }
            hold(rdram, s, kept(rdram, s));
            corner_test(rdram, s, state, side);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 2: whole_pad_while(rdram, s, state, 4, 4); break;
    default: break;
    }
}

// B while turned away from the target's facing and within the turn's reach,
// kept only while the target moves (situations 2 and 5).
void func_80113CEC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        if (state_of(rdram, s.a) != 1) {
            switch_to(rdram, 0);
            break;
        }
        const s32 d = angle_gap(rdram, ctx, read_u32(rdram, s.a + actor::facing), read_u32(rdram, s.t + actor::facing));
        if (d >= turned_away) {
            const u32 slot = cc::move_slot(index_arg(rdram, s.a), turn_slot);
            const auto uses = static_cast<double>(read_s16(rdram, slot + cc::move_slot_uses));
            const auto reach = static_cast<float>(static_cast<double>(read_f32(rdram, slot + cc::move_slot_reach)) +
                                                  read_f64(rdram, data::turn_reach_per_use) * uses);
            if (reach > noisy(rdram, s)) {
                hold(rdram, s, game::pad_b);
                set_step(rdram, s, 1);
            }
        }
        const s16 t = target_class(rdram, s);
        if (t != 2 && t != 5) {
            switch_to(rdram, 0);
        }
        break;
    }
    case 1:
        if (state_of(rdram, s.a) != 36) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// A side walk of 25 to 42 frames across the own quarter, the way by the
// actor's index, while standing.
void func_80113E54(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        const s16 q = half(rdram, s.c + rec::own_side);
        const bool second_pair = any(index_arg(rdram, s.a), 0x02);
        const u16 pad = along_z(q) ? (second_pair ? 0x0800 : 0x0400) : (second_pair ? 0x0100 : 0x0200);
        keep(rdram, s, pad);
        const s16 r = draw(rdram, ctx);
        set_step(rdram, s, 1);
        set_half(rdram, s.c + rec::countdown, 25 + rem_s32(r, 18));
        break;
    }
    case 1: {
        const s16 left = count_down(rdram, s);
        hold(rdram, s, kept(rdram, s));
        if (left < 0 || half(rdram, s.c + rec::state_class) != 1) {
            switch_to(rdram, 0);
        }
        break;
    }
    default: break;
    }
}

// Legs of 48 frames toward the second linked actor until within the bound
// of it; parked in step 8 once there.
void func_80113FB8(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const u32 second = second_actor(rdram);
    const u32 second_point = second + actor::base_position;
    if ((call(rdram, ctx, func_8014416C, {index_arg(rdram, second)}) & 0xFF) != 0 ||
        !any(flags_of(rdram, second), 0x0010)) {
        switch_to(rdram, 0);
        return;
    }
    switch (step_of(rdram, s)) {
    case 0:
        set_half(rdram, s.c + rec::countdown, leg_frames);
        keep(rdram, s, eighth_button(rdram, eighth_toward(rdram, ctx, cc::actor_point, second_point)));
        set_step(rdram, s, 1);
        break;
    case 1: {
        const s16 left = count_down(rdram, s);
        hold(rdram, s, kept(rdram, s));
        if (left <= 0) {
            set_step(rdram, s, 0);
        } else if (read_f64(rdram, data::second_actor_near) >
                   static_cast<double>(floor_distance(rdram, ctx, cc::actor_point, second_point))) {
            const s16 state = state_of(rdram, second);
            if (state != 153 && state != 1) {
                switch_to(rdram, 0);
                return;
            }
            set_step(rdram, s, parked);
        }
        if (state_of(rdram, s.a) != 1) {
            switch_to(rdram, 0);
        }
        break;
    }
    default: break;
    }
}

// C down (with what handler 124 kept), then B near the target, the whole
// pad when the target and the second actor lie apart, or a turn of 20
// frames two eighths beside the target.
void func_801155CC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_c_down);
        if (half(rdram, cc::handler_history(index_arg(rdram, s.a)) + 2) == handed_from) {
            hold(rdram, s, kept(rdram, s) | game::pad_c_down);
        }
        set_step(rdram, s, 1);
        break;
    case 1:
        if (state == 3) {
            if (sub_step(rdram, s.a) == 2 &&
                read_f64(rdram, data::turn_b_near) > static_cast<double>(noisy(rdram, s))) {
                hold(rdram, s, game::pad_b);
                set_step(rdram, s, 2);
            } else if (any(read_u16(rdram, s.a + actor::move_style_bits), 0x0001)) {
                const u32 to_target = direction_between(rdram, ctx, cc::actor_point, cc::target_point);
                const u32 to_second =
                    direction_between(rdram, ctx, cc::actor_point, second_actor(rdram) + actor::base_position);
                if (angle_gap(rdram, ctx, to_target, to_second) >= split_apart) {
                    press(rdram, s, whole_pad);
                    set_step(rdram, s, 2);
                }
            }
        } else if (state == 4) {
            set_step(rdram, s, 2);
        } else if (state == 51 || state == 1) {
            const s32 e = eighth_toward(rdram, ctx, cc::actor_point, cc::target_point);
            keep(rdram, s, eighth_button(rdram, e + 2));
            set_half(rdram, s.c + rec::countdown, turn_frames);
            set_step(rdram, s, 3);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 2:
        if (state == 3) {
            press(rdram, s, whole_pad);
        } else if (state != 4 && state != 6 && state != 7 && state != 42) {
            switch_to(rdram, 0);
        }
        break;
    case 3:
        if (state != 1 || count_down(rdram, s) <= 0) {
            switch_to(rdram, 0);
        } else {
            hold(rdram, s, kept(rdram, s));
        }
        break;
    default: break;
    }
}

// Two eighths to a side drawn once of the target's facing while the target
// keeps its state; near it, rarely handler 39.
void func_80116B28(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        const auto e = static_cast<s32>(call(rdram, ctx, func_80139F50, {read_u32(rdram, s.t + actor::facing)}));
        keep(rdram, s, eighth_button(rdram, chance(rdram, ctx, 500) ? e + 2 : e - 2));
        set_step(rdram, s, 1);
        break;
    }
    case 1: {
        if (state_of(rdram, s.a) != 1) {
            switch_to(rdram, 0);
            break;
        }
        if (!any(flags_of(rdram, s.a), 0x0010) && seen_within(rdram, s, data::side_step_far)) {
            const s32 scaled = static_cast<s16>(
                trunc_w(static_cast<double>(half(rdram, s.c + rec::skill)) * read_f64(rdram, data::side_step_skill)));
            const bool first = chance(rdram, ctx, scaled);
            if (chance(rdram, ctx, first ? 1 : 0)) {
                switch_to(rdram, side_step_handler);
                break;
            }
        }
        hold(rdram, s, kept(rdram, s));
        if (half(rdram, s.c + rec::switch_target_state) != state_of(rdram, s.t)) {
            switch_to(rdram, 0);
        }
        break;
    }
    default: break;
    }
}
