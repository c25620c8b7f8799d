// Control handlers that take the computer player through chains of states
// by the floor's edge and beside a second target: C down toward a quadrant
// chosen by corner distance, the edge mask from the room behind the actor,
// B timed from the target's animation, the C-down chain with B and a
// closing decision, and the press toward a point beside the second target.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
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

constexpr u8 weakened = 0x02;        // meter_flags
constexpr u8 pressing_target = 0x08; // the target's actor_flags
constexpr u32 l_with_edge = 0x80000; // profile word +0x30
constexpr u32 edge_by_chance = 0x200000;
constexpr s8 stick_up = 80;
constexpr s16 side_point_calls = 100;

// The distance from the actor's point copy to the side point.
float side_point_distance(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8013A1A8, {cc::actor_point, push::side_point, 0});
    return reg_f32(ctx, 0);
}

// The two masks of quarter half k; 0 for a half outside the tables.
GUEST_INLINE u16 side_table(const u8* rdram, u32 table, s32 k) {
    return k >= 0 && k <= 3 ? table_entry(rdram, table, k) : 0;
}

} // namespace

// C down toward the target's quadrant or its neighbour by corner distance,
// stick up in state 3, then all of the pad after state 4.
void func_8011A7B0(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0: {
        if (any(read_u8(rdram, s.a + actor::meter_flags), weakened) || read_s8(rdram, cc::trait_27) == 2) {
            switch_to(rdram, 0);
            break;
        }
        press(rdram, s, game::pad_c_down);
        const s32 q = half(rdram, s.c + rec::target_quadrant);
        const float f = read_f32(rdram, s.c + rec::corner_distance(static_cast<u32>(q ^ 2)));
        const s32 toward = static_cast<double>(f) > read_f64(rdram, push::corner_far) ? q : q ^ 1;
        hold(rdram, s, static_cast<u16>(table_entry(rdram, data::quarter_buttons_b, toward) | game::pad_c_down));
        advance(rdram, s);
        break;
    }
    case 1:
        if (state == 4) {
            set_step(rdram, s, 2);
        } else if (state == 3) {
            write_u8(rdram, s.c + rec::stick_y, static_cast<u8>(stick_up));
        } else if (state != 28 && state != 51) {
            switch_to(rdram, 0);
        }
        break;
    case 2: pad_in_state_3(rdram, s, state); break;
    default: break;
    }
}

// The edge mask of the quarter behind the actor, kept by chance when the
// room there is short; L with it when turned away from the target; then
// handler 9 after state 29.
void func_8011A984(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0: {
        const s32 q = quot_s32(eighth_to_target(rdram, ctx), 2) ^ 2;
        const double x = static_cast<double>(read_f32(rdram, cc::actor_point));
        const double z = static_cast<double>(read_f32(rdram, cc::actor_point_z));
        float room = 0.0f;
        switch (q) {
        case 1: room = static_cast<float>(read_f64(rdram, push::room_high) - x); break;
        case 0: room = static_cast<float>(read_f64(rdram, push::room_high) - z); break;
        case 2: room = static_cast<float>(read_f64(rdram, push::room_low) + z); break;
        case 3: room = static_cast<float>(read_f64(rdram, push::room_low) + x); break;
        default: break;
        }
        const u16 mask = quarter_button(rdram, q);
        write_u16(rdram, push::edge_mask, mask);
        if (any(read_u32(rdram, game::overlay_b_setup_words::match_option), push::edge_options) &&
            read_f64(rdram, push::room_needed) > static_cast<double>(room) && chance(rdram, ctx, 700)) {
            keep(rdram, s, mask);
        } else {
            keep(rdram, s, 0);
        }
        advance(rdram, s);
        break;
    }
    case 1: {
        if (state != 1) {
            switch_to(rdram, 0);
            break;
        }
        const s32 apart =
            angle_gap(rdram, ctx, read_u32(rdram, s.a + actor::facing), read_u32(rdram, s.t + actor::facing));
        if (apart >= 1025 && seen_within(rdram, s, push::turned_near)) {
            const u16 mask = read_u16(rdram, push::edge_mask);
            const u32 bits = profile_word(rdram, s.a, profile::profile_bits);
            u16 held = game::pad_l;
            if (any(bits, l_with_edge)) {
                held = static_cast<u16>(mask | game::pad_l);
            }
            if (any(bits, edge_by_chance) && chance(rdram, ctx, 500)) {
                held = static_cast<u16>(held | mask);
            }
            hold(rdram, s, held);
            advance(rdram, s);
            break;
        }
        const s16 situation = target_class(rdram, s);
        if (situation != 2 && situation != 5) {
            switch_to(rdram, 0);
        }
        if (!any(direction_mask(rdram, s.a), kept(rdram, s))) {
            hold(rdram, s, kept(rdram, s));
        }
        break;
    }
    case 2:
        if (state == 29) {
            set_step(rdram, s, 3);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 3:
        if (state != 29 && state != 51 && state != 81) {
            switch_to(rdram, 9);
        }
        break;
    default: break;
    }
}

// B timed from the target's animation in state 123, steering toward the
// target meanwhile; held on in state 34.
void func_8011B854(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        if (state_of(rdram, s.t) == 123) {
            const u16 left = read_u16(rdram, s.t + actor::animation_frames_left);
            const u16 uses = read_u16(rdram, cc::move_slot(index_arg(rdram, s.a), 0) + cc::move_slot_uses);
            set_half(rdram, s.c + rec::countdown, static_cast<u16>(left - 6 - uses));
            advance(rdram, s);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 1:
        if (count_down(rdram, s) < 0) {
            hold(rdram, s, game::pad_b);
            advance(rdram, s);
        } else if (static_cast<double>(floor_distance(rdram, s)) > read_f64(rdram, push::timed_b_far)) {
            hold(rdram, s, eighth_button(rdram, eighth_to_target(rdram, ctx)));
        }
        break;
    case 2: {
        const s16 state = state_of(rdram, s.a);
        if (state == 34) {
            hold(rdram, s, game::pad_b);
        } else if (state != 35 && state != 39) {
            switch_to(rdram, 0);
        }
        break;
    }
    default: break;
    }
}

// The C-down chain through states 3 and 4, B on a close target, all of the
// pad, and the control decision back on its feet.
void func_8011BA28(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        if (state == 4) {
            advance(rdram, s);
        } else if (state == 3 || state == 186) {
            hold(rdram, s, game::pad_c_down);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 1:
    case 3:
        if (state == 3) {
            hold(rdram, s, game::pad_c_down);
            advance(rdram, s);
        } else if (state != 4) {
            switch_to(rdram, 0);
        }
        break;
    case 2:
        if (state == 4) {
            advance(rdram, s);
        } else if (state == 3 || state == 162 || state == 163) {
            hold(rdram, s, game::pad_c_down);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 4:
        if (state == 4) {
            advance(rdram, s);
        } else if (state == 109) {
            set_step(rdram, s, 6);
        } else if (state == 3) {
            if (read_f32(rdram, s.c + rec::shape_measure) > floor_distance(rdram, s)) {
                press(rdram, s, game::pad_b);
                hold(rdram, s, game::pad_b);
            }
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 5: pad_in_state_3(rdram, s, state); break;
    case 6:
        if (state == 51 || state == 81 || state == 109) {
            break;
        }
        if (state != 1 || (call(rdram, ctx, func_80104EF0) & 0xFF) == 0) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// C down with the side push toward a point beside the second target, the
// pad when close, C up when the option gate lets; then C right or handler 60.
void func_8011BC94(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    const s16 k = quarter_half(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0: {
        keep(rdram, s, side_table(rdram, data::quarter_buttons_c, k));
        hold(rdram, s, static_cast<u16>(side_table(rdram, push::side_push_table, k) | game::pad_c_down));
        const u32 second = read_u32(rdram, cc::second_target);
        const double sx = static_cast<double>(read_f32(rdram, second + actor::base_x));
        const double sz = static_cast<double>(read_f32(rdram, second + actor::base_z));
        const float line = push::side_line;
        switch (k) {
        case 0:
            write_f32(rdram, push::side_point, static_cast<float>(sx - read_f64(rdram, push::side_offsets[0])));
            write_f32(rdram, push::side_point + 8, line);
            break;
        case 1:
            write_f32(rdram, push::side_point, line);
            write_f32(rdram, push::side_point + 8, static_cast<float>(sz - read_f64(rdram, push::side_offsets[1])));
            break;
        case 2:
            write_f32(rdram, push::side_point, static_cast<float>(read_f64(rdram, push::side_offsets[2]) + sx));
            write_f32(rdram, push::side_point + 8, -line);
            break;
        case 3:
            write_f32(rdram, push::side_point, -line);
            write_f32(rdram, push::side_point + 8, static_cast<float>(read_f64(rdram, push::side_offsets[3]) + sz));
            break;
        default: break;
        }
        advance(rdram, s);
        break;
    }
    case 1:
        if (state != 3) {
            switch_to(rdram, 0);
            break;
        }
        if (below(rdram, side_point_distance(rdram, ctx), push::side_point_near)) {
            press(rdram, s, all_pad);
        }
        set_half(rdram, s.c + rec::countdown, side_point_calls);
        advance(rdram, s);
        break;
    case 2:
        switch (state) {
        case 3:
            if (below(rdram, side_point_distance(rdram, ctx), push::side_point_near_b)) {
                press(rdram, s, all_pad);
            }
            break;
        case 1:
            if (count_down(rdram, s) < 0) {
                switch_to(rdram, 0);
            } else if ((call(rdram, ctx, func_8014416C, {index_arg(rdram, s.a)}) & 0xFF) != 0) {
                press(rdram, s, game::pad_c_up);
                hold(rdram, s, side_table(rdram, data::quarter_buttons_c, k));
            }
            break;
        case 51: break;
        case 122: set_step(rdram, s, 3); break;
        default: switch_to(rdram, 0); break;
        }
        break;
    case 3:
        if (state == 51 || state == 122) {
            break;
        }
        if (state != 1) {
            switch_to(rdram, 0);
        } else if (any(read_u8(rdram, s.t + actor::actor_flags), pressing_target)) {
            call(rdram, ctx, func_80102148);
        } else if (seen_beyond(rdram, s, push::side_point_far)) {
            switch_to(rdram, 60);
        } else {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}
