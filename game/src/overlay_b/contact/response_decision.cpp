// The response of a moving actor to what is around it: the contact step
// that pairs it with the actor it touches or starts a joint state, the
// facing test of taking hold, the situation, side and joint-state choices,
// and the side test that pushes an actor back inside the square area.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/contact/movement_body.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "../movement_steps.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::movement_steps;
namespace mb = game::movement_body;
namespace match = game::match_state;
namespace setup = game::overlay_b_setup_words;
using game::overlay_terms::state_of;

namespace {

constexpr u16 hold_button = 0x0004;
constexpr u16 steering = 0x0002; // move_style_bits
constexpr u16 side_bound = 0x0008;
constexpr u16 pushing = 0x0010;
constexpr u16 side_held = 0x0020;
constexpr u16 turning = 0x8000;
constexpr u16 free_side = 0x0010; // state_flags
constexpr u16 pair_mark = 0x0800;
// The spread is inclusive: an angle difference of 681 still takes hold, 682 does not.
constexpr s32 hold_spread = 681;
constexpr s32 window_low = 23;
constexpr s32 window_high = 2025;
constexpr float side_point_range = 55.0f;

GUEST_INLINE u32 index_byte(const u8* rdram, u32 a) {
    return read_u8(rdram, a + actor::index);
}
// Works one way only: a records b as its leader. A mutual link takes two calls.
GUEST_INLINE void put_link(u8* rdram, u32 a, u32 b) {
    write_u8(rdram, a + actor::leader_index, static_cast<u8>(index_byte(rdram, b)));
}
GUEST_INLINE bool enabled(u8* rdram, guest_context* ctx, u32 a) {
    return triggered(call(rdram, ctx, func_8014A8CC, {a}));
}
// The result is signed so that -1 can stand for no side; compare it with -1 before using it as a
// quarter.
GUEST_INLINE s16 side_index(u8* rdram, guest_context* ctx, u32 a, u32 mode) {
    return static_cast<s16>(call(rdram, ctx, func_80139CCC, {a, 0, mode}));
}

// Where the decision goes after the flag branches.
enum class Next { posture, window, situation, hold, side, joint, enter_4 };

// Changes nothing and only names the next step. The caller has already checked that h is nonzero,
// and m is the response mask for the actor's side.
Next branch(const u8* rdram, u32 a, u32 h, u32 m) {
    const u16 f = flags(rdram, a, actor::move_style_bits);
    const u16 p = flags(rdram, a, actor::state_flags);
    if ((f & steering) == 0) {
        return Next::window;
    }
    if ((f & side_held) == 0) {
        if ((f & pushing) != 0) {
            return Next::situation;
        }
        if ((h & m) == 0) {
            return Next::window;
        }
        // The order gives 0x0008 priority: an actor with both 0x0008 and 0x0010 enters state 4 and
        // does not try to hold.
        if ((p & 0x0008) != 0) {
            return Next::enter_4;
        }
        if ((p & 0x0010) != 0) {
            return Next::hold;
        }
        return (p & 0x0020) != 0 ? Next::situation : Next::window;
    }
    // With the side held, flag 0x0020 decides before the mask is looked at, so this case does not
    // need the situation to match the actor's side.
    if ((p & 0x0020) != 0) {
        return Next::side;
    }
    if ((h & m) == 0) {
        return Next::window;
    }
    // The joint choice needs both 0x0080 and 0x0100; with either one missing the actor enters
    // state 4.
    return (f & 0x0080) == 0 || (f & 0x0100) == 0 ? Next::enter_4 : Next::joint;
}

// The facing lies 23..2025 off the angle of a mask the situation shares.
bool in_window(u8* rdram, guest_context* ctx, u32 a, u32 h) {
    // Of these three marks, 0x4 must be set and both 0x2 and 0x8 must be clear.
    if ((read_u32(rdram, a + actor::state_marks) & 0xE) != 4) {
        return false;
    }
    for (u32 i = 0; i < 2; i++) {
        if ((read_u32(rdram, mb::response_masks + 4 * i) & h) == 0) {
            continue;
        }
        s32 d = angle_difference(rdram, ctx, read_u32(rdram, a + actor::facing),
                                 read_u32(rdram, mb::response_angles + 4 * i));
        // The sign is dropped, so both directions count alike, and both limits are inclusive. If
        // the first shared mask is out of range, the second is still tried.
        d = d < 0 ? -d : d;
        if (d >= window_low && d <= window_high) {
            return true;
        }
    }
    return false;
}

u32 posture_step(u8* rdram, guest_context* ctx, const Body& b) {
    const u32 a = b.a;
    // Needs mark 0x08 without 0x20. If neither the stick nor the button leads to a state, control
    // falls through to the side test below.
    if ((read_u32(rdram, a + actor::state_marks) & 0x28) == 8) {
        const s16 r = side_index(rdram, ctx, a, 2);
        if (r != -1 && r == side_of(rdram, a) && enabled(rdram, ctx, a)) {
            if (stick_of(rdram, b) != 0) {
                close_entry(rdram, ctx, a);
                enter(rdram, ctx, a, 28);
                return 1;
            }
            if ((held_of(rdram, b) & hold_button) != 0) {
                // Zero means no action slot is available. The slot is stored before state 10 is
                // entered, so it is already in place during the entry.
                const auto s = static_cast<s16>(call(rdram, ctx, func_80145624, {a, b.l}));
                if (s != 0) {
                    set_half(rdram, a + actor::action_slot, s);
                    enter(rdram, ctx, a, 10);
                    return 1;
                }
            }
        }
    }
    if (!has(rdram, a, actor::move_style_bits, side_bound)) {
        return 0;
    }
    const s16 r = side_index(rdram, ctx, a, 0);
    if (r == -1) {
        return 0;
    }
    const u16 f = flags(rdram, a, actor::move_style_bits);
    // The quarter is stored before any of these states is entered. Flag 0x0800 wins over 0x1000,
    // and states 25 and 26 do not ask enabled; only state 24 does.
    if ((f & 0x00A0) != 0) {
        set_half(rdram, a + actor::target_quarter, r);
        if ((f & 0x0800) != 0) {
            enter(rdram, ctx, a, 25);
        } else if ((f & 0x1000) != 0) {
            enter(rdram, ctx, a, 26);
        } else if (!enabled(rdram, ctx, a)) {
            // Falling back also counts as a response, so the function still returns 1.
            fall_back(rdram, ctx, a);
        } else {
            clear_flags(rdram, a, actor::motion_flags, 0x0001);
            call(rdram, ctx, func_800F67DC, {b.l, 79});
            call(rdram, ctx, func_800F6964, {b.l});
            enter(rdram, ctx, a, 24);
        }
        return 1;
    }
    // Reached with neither 0x0080 nor 0x0020 set: the actor falls back only when the side found is
    // its own, otherwise nothing happens.
    if (side_of(rdram, a) == r) {
        fall_back(rdram, ctx, a);
        return 1;
    }
    return 0;
}

u32 situation_step(u8* rdram, guest_context* ctx, const Body& b, u32 hi) {
    // The upper half of the situation is tried first. The result is 1 either way, because a
    // refusal makes the actor fall back.
    if (triggered(call(rdram, ctx, func_8014BF70, {b.context, hi}))) {
        return 1;
    }
    fall_back(rdram, ctx, b.a);
    return 1;
}

u32 hold_by_input(u8* rdram, guest_context* ctx, const Body& b, u32 lo) {
    const u32 a = b.a;
    const auto s = static_cast<s16>(call(rdram, ctx, func_80145624, {a, b.l}));
    if (s == 0 || (held_of(rdram, b) & hold_button) == 0) {
        fall_back(rdram, ctx, a);
        return 1;
    }
    // Cleared first so that a mark from an earlier hold cannot remain; it is set again only when
    // func_8013DCCC answers 1.
    clear_flags(rdram, a, actor::motion_flags, 0x0004);
    s16 k = half(rdram, a + actor::direction_quarter);
    if (call(rdram, ctx, func_8013DCCC, {a, lo}) == 1) {
        set_flags(rdram, a, actor::motion_flags, 0x0004);
        // Goes back one quarter and wraps within 0 to 3, so quarter 0 becomes 3.
        k = static_cast<s16>((half(rdram, a + actor::direction_quarter) - 1) & 3);
    }
    set_half(rdram, a + actor::target_quarter, k);
    if (!enabled(rdram, ctx, a)) {
        fall_back(rdram, ctx, a);
        return 1;
    }
    // The slot is stored only once enabled has agreed. The target quarter was written before that
    // check and keeps its new value even on a fall back.
    set_half(rdram, a + actor::action_slot, s);
    set_flags(rdram, a, actor::motion_flags, 0x1000);
    enter(rdram, ctx, a, 10);
    return 1;
}

u32 side_choice(u8* rdram, guest_context* ctx, u32 a, u32 hi, u32 lo) {
    // The lower half takes precedence: when it is nonzero, the upper half is not looked at and a
    // state is entered in any case.
    if (lo != 0) {
        for (u32 i = 0; i < 4; i++) {
            const u32 point = mb::response_points + mb::response_point_size * i;
            // The first of the four points within range is enough, and the target quarter stays as
            // it was in that case.
            if (triggered(call(rdram, ctx, func_8013A43C,
                               {a + actor::base_position, point, bit_cast<u32>(side_point_range), 0}))) {
                enter(rdram, ctx, a, 23);
                return 1;
            }
        }
        set_half(rdram, a + actor::target_quarter, static_cast<s16>(call(rdram, ctx, func_8013F204, {lo})));
        enter(rdram, ctx, a, 21);
        return 1;
    }
    // The quarter is written before the outcome is known, so it changes even when the actor falls
    // back or the function returns 0.
    set_half(rdram, a + actor::target_quarter, static_cast<s16>(call(rdram, ctx, func_8013F204, {hi})));
    if ((hi & 0x2000) != 0 && (hi & 0x0800) != 0) {
        fall_back(rdram, ctx, a);
        return 1;
    }
    const u32 d8 = call(rdram, ctx, func_80139F50, {read_u32(rdram, a + actor::facing)});
    // The facing is reduced to an eighth, which picks a 16-bit mask from the table; the actor
    // responds only if that mask shares a bit with hi.
    if ((read_u16(rdram, game::control_handlers::eighth_buttons + 2 * d8) & hi) != 0) {
        enter(rdram, ctx, a, 22);
        return 1;
    }
    return 0;
}

u32 joint_choice(u8* rdram, guest_context* ctx, u32 a, u32 lo) {
    put_word(rdram, a, actor::status_bits, 0x200000);
    // func_8012D340 is asked only while the animation frame is below 20; from frame 20 on, the
    // actor enters state 4 without asking.
    if (half(rdram, a + actor::animation_frame) >= 20 || !triggered(call(rdram, ctx, func_8012D340, {a, lo}))) {
        enter(rdram, ctx, a, 4);
    } else if ((read_u32(rdram, setup::match_option) & 0x20000) == 0) {
        enter(rdram, ctx, a, 123);
    } else if (chance(rdram, ctx, 500)) {
        // This branch adds to the word written at the top while the other replaces it: 0x200000
        // becomes 0x620000 here, but 0x420000 in the last branch.
        put_word(rdram, a, actor::status_bits, word(rdram, a, actor::status_bits) | 0x420000);
        enter(rdram, ctx, a, 48);
    } else {
        put_word(rdram, a, actor::status_bits, 0x420000);
        enter(rdram, ctx, a, 56);
    }
    return 1;
}

} // namespace

// Response decision: a0 = the current-actor block, a1 = mode; 1 when it
// entered a state.
void func_8011EFC0(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, reg_u32(ctx, a0));
    const s16 mode = reg_s16(ctx, a1);
    const u32 a = b.a;
    add_velocity(rdram, ctx, a);
    // The contact step comes first. When it returns 1 the actor's state has been dealt with, and
    // the rest of the decision must not run on top of it.
    if (call(rdram, ctx, func_8011F5D4, {a, widened(mode), held_of(rdram, b)}) != 0) {
        set_reg(ctx, v0, 1);
        return;
    }
    if (triggered(call(rdram, ctx, func_800F7BD8))) {
        fall_back(rdram, ctx, a);
        set_reg(ctx, v0, 1);
        return;
    }
    const u32 h = situation(rdram, ctx, a, 1.0f, 2);
    // The two halves are used separately: the situation step takes hi, the hold and joint steps
    // take lo, and the side step takes both.
    const u32 hi = h >> 16;
    const u32 lo = h & 0xFFFF;
    // There are two masks, so opposite sides share one: sides 0 and 2 use the first, 1 and 3 the
    // second.
    const u32 m = read_u32(rdram, mb::response_masks + 4 * static_cast<u32>(side_of(rdram, a) & 1));
    // The flag branches need mode 1 and a nonzero situation. In other cases the decision goes
    // straight to the posture step.
    Next next = h != 0 && mode == 1 ? branch(rdram, a, h, m) : Next::posture;
    if (next == Next::window) {
        next = in_window(rdram, ctx, a, h) ? Next::situation : Next::posture;
    }
    u32 result = 0;
    switch (next) {
    case Next::enter_4:
        enter(rdram, ctx, a, 4);
        result = 1;
        break;
    case Next::situation: result = situation_step(rdram, ctx, b, hi); break;
    case Next::hold: result = hold_by_input(rdram, ctx, b, lo); break;
    case Next::side: result = side_choice(rdram, ctx, a, hi, lo); break;
    case Next::joint: result = joint_choice(rdram, ctx, a, lo); break;
    default: result = posture_step(rdram, ctx, b); break;
    }
    set_reg(ctx, v0, result);
}

// Contact step: a0 = actor, a1 = mode, a2 = held buttons; 1 when it paired
// the actor, started a joint state or sent it back.
void func_8011F5D4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 mode = reg_s16(ctx, a1);
    const u16 buttons = reg_u16(ctx, a2);
    const u32 c = call(rdram, ctx, func_80138900, {a, 0, 0xFFFFFFFFu}) & 0xFF;
    // Clearing the target here ends a hold: the next contact is then tested afresh by
    // func_8011F938 instead of being reported as already held.
    if (c == actor::no_link) {
        write_u8(rdram, a + actor::target_index, actor::no_link);
        set_reg(ctx, v0, 0);
        return;
    }
    clear_flags(rdram, a, actor::motion_flags, 0x0002);
    const u32 t = actor::at(c);
    clear_flags(rdram, t, actor::action_entry_flags, 0x0002);
    const u32 g = call(rdram, ctx, func_8013A5E4, {a, t});
    // One answer describes both directions: 0x02 marks the actor and 0x08 marks the target, in the
    // same motion flag.
    if ((g & 0x02) != 0) {
        set_flags(rdram, a, actor::motion_flags, 0x0002);
    }
    if ((g & 0x08) != 0) {
        set_flags(rdram, t, actor::motion_flags, 0x0002);
    }
    u32 result = 1;
    const s16 ts = state_of(rdram, t);
    if (has(rdram, t, actor::state_flags, pair_mark)) {
        if (!has(rdram, a, actor::state_flags, free_side)) {
            // The branches from here on are tried in order and the first match wins. In this one
            // both actors get the same treatment, chosen by the actor's free_side flag alone.
            close_entry(rdram, ctx, a);
            close_entry(rdram, ctx, t);
            enter_next(rdram, ctx, a, 5);
            enter_next(rdram, ctx, t, 5);
        } else {
            enter_unpaired(rdram, ctx, a, 48);
            enter_unpaired(rdram, ctx, t, 48);
            put_word(rdram, a, actor::status_bits, 0x20400);
            put_word(rdram, t, actor::status_bits, 0x20400);
            // Each actor becomes the other's leader, unlike the later pairing in which only T is
            // linked.
            put_link(rdram, a, t);
            put_link(rdram, t, a);
        }
    } else if ((ts == 79 || ts == 80) && !has(rdram, t, actor::motion_flags, 0x0002)) {
        close_entry(rdram, ctx, a);
        enter_next(rdram, ctx, a, 5);
        enter_next(rdram, ctx, t, 80);
        // The sub-step is set after the state has been entered, so the entry cannot overwrite the
        // value 2.
        set_sub_step(rdram, t, 2);
    } else if (has(rdram, a, actor::move_style_bits, side_held) && ts == 24) {
        enter_next(rdram, ctx, a, 5);
        enter_unpaired(rdram, ctx, t, 48);
        put_word(rdram, t, actor::status_bits, 4);
    } else {
        // Taking hold is tried before the remaining outcomes because 1 and 2 both settle the
        // contact: 1 enters state 163, and 2 lets the decision continue with the hold in place.
        const u32 took = call(rdram, ctx, func_8011F938, {a, t, buttons});
        if (took == 1) {
            close_entry(rdram, ctx, a);
            enter(rdram, ctx, a, 163);
        } else if (took == 2) {
            result = 0;
        } else if (has(rdram, a, actor::move_style_bits, 0x0080) && c == read_u8(rdram, a + actor::leader_index) &&
                   state_of(rdram, actor::at(c)) == 29) {
            result = 0;
        } else if (ts == 29 && (read_u32(rdram, t + actor::state_marks) & 0x10000) != 0) {
            result = 0;
        } else if (!has(rdram, a, actor::state_flags, free_side)) {
            fall_back(rdram, ctx, a);
        } else if (!has(rdram, t, actor::state_flags, 0x0041)) {
            // Reached only by an actor with free_side against a target with neither 0x0001 nor
            // 0x0040. The status words are written after both entry calls have had their turn for
            // that actor.
            enter_unpaired(rdram, ctx, a, 48);
            put_word(rdram, a, actor::status_bits, 0x20200);
            enter_unpaired(rdram, ctx, t, 48);
            put_word(rdram, t, actor::status_bits, 0x20400);
            put_link(rdram, t, a);
        } else if (mode != 0) {
            fall_back(rdram, ctx, a);
        } else {
            // In mode 0 the actor is stopped instead of sent back. The result is 0, so
            // func_8011EFC0 goes on to its other tests in the same call.
            write_f32(rdram, a + actor::velocity_x, 0.0f);
            write_f32(rdram, a + actor::velocity_z, 0.0f);
            set_byte(rdram, a, actor::response_bits, 0x02);
            result = 0;
        }
    }
    set_reg(ctx, v0, result);
}

// Facing test: a0 = actor, a1 = the actor it touches, a2 = held buttons;
// 1 when it takes hold now, 2 when it already holds, else 0.
void func_8011F938(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 t = reg_u32(ctx, a1);
    const u16 buttons = reg_u16(ctx, a2);
    const u16 ap = flags(rdram, a, actor::state_flags);
    const u16 tp = flags(rdram, t, actor::state_flags);
    // Holding needs the button, no held side, flag 0x0200 on the target, and bit 0x08 or 0x20
    // shared by both actors.
    if (has(rdram, a, actor::move_style_bits, side_held) || (buttons & hold_button) == 0 || (ap & tp & 0x0028) == 0 ||
        (tp & 0x0200) == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    // The target stored by an earlier success is recognised here, so the facing is not tested
    // again while the contact lasts.
    if (read_u8(rdram, a + actor::target_index) == index_byte(rdram, t)) {
        set_reg(ctx, v0, 2);
        return;
    }
    const bool turned = has(rdram, a, actor::move_style_bits, turning);
    u32 direction = 0;
    {
        // The scratch area lives only inside this block, so the direction must be copied out
        // before the block ends.
        const Frame out(ctx, 16);
        call(rdram, ctx, func_8013A1A8, {a + actor::base_position, t + actor::base_position, out.address()});
        direction = read_u32(rdram, out.address(0xC));
    }
    // A turning actor is judged by where it aims, not by the facing it still has.
    const u32 facing = read_u32(rdram, a + (turned ? actor::aim_facing : actor::facing));
    s32 d = angle_difference(rdram, ctx, direction, facing);
    d = d < 0 ? -d : d;
    if (d > hold_spread) {
        set_reg(ctx, v0, 0);
        return;
    }
    // Stored only after the facing test has passed; a target written earlier would make the next
    // call answer 2 for a hold that was refused.
    write_u8(rdram, a + actor::target_index, static_cast<u8>(index_byte(rdram, t)));
    if (turned) {
        // The facing catches up with the aim that was just tested, so the hold starts in the
        // tested direction.
        write_u32(rdram, a + actor::facing, read_u32(rdram, a + actor::aim_facing));
    }
    set_reg(ctx, v0, 1);
}

// The response in mode 1 for a state body; when it did nothing, the push
// back inside the area: 1 when the actor was pushed back.
void func_8011FA20(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    if (call(rdram, ctx, func_8011EFC0, {context, 1}) != 0) {
        // Zero means no push took place, even though the response may have changed the actor's
        // state; callers cannot tell that apart from nothing happening.
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 a = read_u32(rdram, context + fc::current_actor);
    set_reg(ctx, v0, call(rdram, ctx, func_8011FA68, {a, 1}) != 0 ? 1 : 0);
}

// Side test: a0 = actor, a1 = push flag. Without the flag, 1 while the
// actor's coordinate on its side lies in the band; with it, the actor past
// the limit is pushed back onto it and 1 returned.
void func_8011FA68(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 push = reg_u32(ctx, a1);
    const s16 side = side_of(rdram, a);
    // Negating the coordinate for sides 2 and 3 makes e grow outwards on all four sides, so one
    // set of limits serves them all. On side 2, z = -300 gives e = 300.
    double e = 0.0;
    switch (side) {
    case 0: e = read_f32(rdram, a + actor::base_z); break;
    case 1: e = read_f32(rdram, a + actor::base_x); break;
    case 2: e = -static_cast<double>(read_f32(rdram, a + actor::base_z)); break;
    case 3: e = -static_cast<double>(read_f32(rdram, a + actor::base_x)); break;
    default:
        // No side of the square: nothing to test or push.
        set_reg(ctx, v0, 0);
        return;
    }
    if (push == 0) {
        // The band includes its lower limit and excludes its upper one.
        set_reg(ctx, v0, read_f64(rdram, mb::side_band_low) <= e && e < read_f64(rdram, mb::side_band_high) ? 1 : 0);
        return;
    }
    const double lim = read_f64(rdram, mb::side_push_limit);
    // An actor exactly on the limit passes this test, gets a zero push and still returns 1.
    if (e < lim) {
        set_reg(ctx, v0, 0);
        return;
    }
    const Frame vector(ctx, 16);
    // Clears the whole vector first, because the switch below fills in a single component.
    zero_words(rdram, vector.address(), 12);
    const u32 x = vector.address(0);
    const u32 z = vector.address(8);
    // The push points inwards, so its sign depends on the side. With a limit of 300 and e = 310,
    // side 0 gets z = -10 and side 2 gets z = 10, and both would end at 300 from the middle.
    switch (side) {
    case 0: write_f32(rdram, z, static_cast<float>(lim - e)); break;
    case 1: write_f32(rdram, x, static_cast<float>(lim - e)); break;
    case 2: write_f32(rdram, z, static_cast<float>(e - lim)); break;
    default: write_f32(rdram, x, static_cast<float>(e - lim)); break;
    }
    call(rdram, ctx, func_8013D9B0, {a, vector.address()});
    set_reg(ctx, v0, 1);
}
