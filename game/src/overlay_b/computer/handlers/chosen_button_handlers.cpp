// Control handlers that press a button chosen for the moment: B or a move
// from a button list, then follow-ups by the actor's state; one of them
// times its press by the chosen move's reach and looks for the target in
// eight fixed directions.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
using game::pad_a;
using game::pad_b;
using game::pad_l;
using game::pad_r;

namespace {

constexpr u16 whole_pad = 0x0F00;

constexpr u8 b_only = 0x01;         // stance_flags: the actor presses B for every move
constexpr u8 target_mark_08 = 0x08; // frame_marks of the target

// The button lists the handlers choose from, and the choice's flags.
constexpr u32 prefer_flagged = 1;
constexpr u32 least_used = 2;
constexpr u32 plain_list = 0;
constexpr u32 held_list = 1;
constexpr u32 far_list = 2;
constexpr u32 direction_list = 3;
constexpr u32 marked_target_list = 5;
constexpr u32 unmarked_target_list = 4;
constexpr u32 plain_reach_slot = 14;

// Within this many angle units the target counts as in a fixed direction.
constexpr s32 direction_width = 170;
constexpr s32 no_direction = -1;

GUEST_INLINE bool b_only_actor(const u8* rdram, const Scene& s) {
    return any(read_u8(rdram, s.a + actor::stance_flags), b_only);
}
GUEST_INLINE u16 chosen(u8* rdram, guest_context* ctx, u32 flags, u32 list, u32 slot_out = 0) {
    return static_cast<u16>(call(rdram, ctx, func_8010BD0C, {flags, list, slot_out}));
}

// Step 2 of the chosen move from a standing state.
void standing_follow_up(u8* rdram, guest_context* ctx, const Scene& s) {
    const s16 seen = target_class(rdram, s);
    if ((seen == 11 || seen == 12) && any(control_flags(rdram, s), 0x1030) && seen_beyond(rdram, s, data::chosen_far) &&
        skill_test(rdram, ctx, s)) {
        switch_to(rdram, 8);
        return;
    }
    if (!seen_within(rdram, s, data::chosen_near)) {
        switch_to(rdram, 0);
        return;
    }
    if (skill_test(rdram, ctx, s) && chance(rdram, ctx, 250)) {
        set_step(rdram, s, 0);
        return;
    }
    if (b_only_actor(rdram, s) || !skill_test(rdram, ctx, s)) {
        switch_to(rdram, 0);
        return;
    }
    const s16 target_state = state_of(rdram, s.t);
    if (target_state == 1 || target_state == 79) {
        switch_to(rdram, 1);
        return;
    }
    if (seen == 6) {
        hold(rdram, s, game::pad_r);
    } else if (seen == 10) {
        hold(rdram, s, chance(rdram, ctx, 500) ? game::pad_a : game::pad_l);
    }
    switch_to(rdram, 0);
}

// Step 0 of the reach press: C down and the move it times, with its reach.
void choose_reach_move(u8* rdram, guest_context* ctx, const Scene& s) {
    hold(rdram, s, game::pad_c_down);
    if (any(control_flags(rdram, s), 0x0800)) {
        keep(rdram, s, game::pad_b);
        write_f32(rdram, data::chosen_reach, data::plain_reach);
        return;
    }
    const bool own_move = choosing_own_move(rdram, s);
    if (!own_move && b_only_actor(rdram, s)) {
        keep(rdram, s, game::pad_b);
        write_f32(rdram, data::chosen_reach, slot_reach(rdram, s, plain_reach_slot));
        return;
    }
    const auto v = static_cast<s16>(call(rdram, ctx, func_8010C8A0));
    const u32 flags = own_move || any(control_flags(rdram, s), 0x0001) ? prefer_flagged : least_used;
    const Frame slot(ctx, 8);
    if (v == no_direction) {
        keep(rdram, s, chosen(rdram, ctx, flags, far_list, slot.address()));
    } else {
        keep(rdram, s, chosen(rdram, ctx, flags, direction_list, slot.address()));
        const s8 k = read_s8(rdram, slot.address());
        if (k == 5 || k == 6) {
            hold(rdram, s,
                 static_cast<u16>(game::pad_c_down | read_u16(rdram, data::eighth_buttons + 2 * static_cast<u32>(v))));
        }
    }
    const s8 k = read_s8(rdram, slot.address());
    write_f32(rdram, data::chosen_reach, slot_reach(rdram, s, static_cast<u32>(static_cast<s32>(k))));
}

// Step 1 of the reach press in state 3 at its sub-step 2.
void press_in_reach(u8* rdram, guest_context* ctx, const Scene& s) {
    const s16 seen = target_class(rdram, s);
    if (seen_within(rdram, s, data::reach_press_near) && skill_test(rdram, ctx, s) &&
        (seen == 6 || seen == 10 || seen == 32)) {
        if (b_only_actor(rdram, s)) {
            press(rdram, s, whole_pad);
        } else {
            hold(rdram, s, chance(rdram, ctx, 500) ? game::pad_r : game::pad_l);
        }
        advance(rdram, s);
        return;
    }
    const double reach = read_f64(rdram, data::reach_margin) + static_cast<double>(read_f32(rdram, data::chosen_reach));
    if (reach > static_cast<double>(read_f32(rdram, s.c + rec::target_floor_distance))) {
        hold(rdram, s, kept(rdram, s));
        advance(rdram, s);
    }
}

} // namespace

// B or a chosen move, then follow-ups from a standing state: handler 8, a
// restart, handler 1, R, A or L.
void func_8010B9AC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        if (any(control_flags(rdram, s), 0xEE40) || b_only_actor(rdram, s)) {
            hold(rdram, s, game::pad_b);
        } else {
            u32 list = plain_list;
            if (target_class(rdram, s) == 14) {
                list = any(read_u8(rdram, s.t + actor::frame_marks), target_mark_08) ? marked_target_list
                                                                                     : unmarked_target_list;
            }
            hold(rdram, s, chosen(rdram, ctx, prefer_flagged, list));
        }
        advance(rdram, s);
        break;
    }
    case 1: {
        const s16 state = state_of(rdram, s.a);
        if (state == 34 || state == 38 || state == 45 || state == 176 || state == 178) {
            advance(rdram, s);
        } else {
            switch_to(rdram, 0);
        }
        break;
    }
    case 2:
        if (state_of(rdram, s.a) == 1) {
            standing_follow_up(rdram, ctx, s);
        }
        break;
    default: break;
    }
}

// B, then in state 34 a move from list 1 held while the state lasts; handler
// 8 from a standing state.
void func_8010C28C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_b);
        advance(rdram, s);
        break;
    case 1: {
        if (state_of(rdram, s.a) != 34) {
            switch_to(rdram, 0);
            break;
        }
        const u16 flags = control_flags(rdram, s);
        u16 move = game::pad_b;
        if (any(flags, 0x0800)) {
            move = game::pad_b;
        } else if (choosing_own_move(rdram, s)) {
            move = chosen(rdram, ctx, prefer_flagged, held_list);
        } else if (!b_only_actor(rdram, s)) {
            move = chosen(rdram, ctx, any(flags, 0x0002) ? least_used : prefer_flagged, held_list);
        }
        keep(rdram, s, move);
        hold(rdram, s, move);
        advance(rdram, s);
        break;
    }
    case 2:
        switch (state_of(rdram, s.a)) {
        case 1: {
            const s16 seen = target_class(rdram, s);
            if ((seen == 11 || seen == 12) && any(control_flags(rdram, s), 0x1010) &&
                seen_beyond(rdram, s, data::held_move_far) && chance(rdram, ctx, 500)) {
                switch_to(rdram, 8);
            }
            break;
        }
        case 34: hold(rdram, s, kept(rdram, s)); break;
        case 35:
        case 39:
        case 46: break;
        default: switch_to(rdram, 0); break;
        }
        break;
    default: break;
    }
}

// C down with a move from list 2 or 3 and its reach; in state 3 the move once
// the target is in reach, or R or L, or the whole pad.
void func_8010C4CC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        choose_reach_move(rdram, ctx, s);
        advance(rdram, s);
        break;
    case 1:
        switch (state_of(rdram, s.a)) {
        case 4: set_step(rdram, s, 2); break;
        case 3:
            if (sub_step(rdram, s.a) == 2) {
                press_in_reach(rdram, ctx, s);
            }
            break;
        default: switch_to(rdram, 0); break;
        }
        break;
    case 2:
        switch (state_of(rdram, s.a)) {
        case 3: press(rdram, s, whole_pad); break;
        case 4:
        case 7:
        case 8:
        case 47: break;
        default: switch_to(rdram, 0); break;
        }
        break;
    default: break;
    }
}

// v0 = 2i when the target lies along fixed direction i, 2i + 1 when it lies
// toward corner i, else -1.
void func_8010C8A0(u8* rdram, guest_context* ctx) {
    const u32 target_angle = read_u32(rdram, game::control::record(rdram) + rec::target_angle);
    for (u32 i = 0; i < data::direction_count; i++) {
        if (angle_gap(rdram, ctx, read_u32(rdram, game::direction_codes::quarter_angles_a + 4 * i), target_angle) <
            direction_width) {
            set_reg(ctx, v0, 2 * i);
            return;
        }
    }
    const Frame frame(ctx, 32);
    const u32 corner = frame.address(0);
    const u32 out = frame.address(16);
    for (u32 i = 0; i < data::direction_count; i++) {
        write_u32(rdram, corner, read_u32(rdram, game::direction_codes::quarter_points + 8 * i));
        write_u32(rdram, corner + 8, read_u32(rdram, game::direction_codes::quarter_points + 8 * i + 4));
        call(rdram, ctx, func_8013A1A8, {cc::actor_point, corner, out});
        if (angle_gap(rdram, ctx, read_u32(rdram, out + 0xC), target_angle) < direction_width) {
            set_reg(ctx, v0, 2 * i + 1);
            return;
        }
    }
    set_reg(ctx, v0, static_cast<u32>(no_direction));
}
