// What a moving actor may do next: the button actions and their reach, the
// close-range action, the marks of a side action with its chance, and the
// side and corner states of the square area.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/contact/movement_body.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../movement_steps.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

#include <cmath>

using namespace guest;
using game::overlay_terms::mode_options;
using game::overlay_terms::profile_word;
using namespace game::movement_steps;
namespace mb = game::movement_body;
namespace dc = game::direction_codes;
namespace match = game::match_state;
namespace profile = game::profile_record;
namespace setup = game::overlay_b_setup_words;

namespace {

// Decides in a fixed order which action or state takes over from the movement, mostly from the
// held buttons, the state flags of both actors and distances to points of the area. func_8011E0F0
// goes through the button actions and func_8011E864_s9 through the side and corner states; both
// are asked by the movement body and report 1 when they took over. The helpers reach_action and
// button_action use a third result, 2, for no decision, which lets the caller go on to the next
// choice. A style bit, 0x0020, diverts the button actions to func_8011E644, which only sets marks.
constexpr u16 dpad = 0x0F00;
constexpr u16 on_side = 0x0008; // state_flags
constexpr u16 side_held = 0x0020;
constexpr u32 wide_rules = 0x20000; // option word
constexpr u32 open_lists = 0x0200;
// Two bits together; either one set is enough to shut off the first group of actions in
// func_8011E0F0.
constexpr u32 locked_actions = 0x404; // option flags word
constexpr s32 facing_spread = 512;
constexpr s32 corner_spread = 682;
constexpr float reach_near = 180.0f;
constexpr float reach_far = 390.0f;
constexpr float grab_range = 120.0f;
constexpr float close_range = 130.0f;

GUEST_INLINE double limit(const u8* rdram, u32 k) {
    return read_f64(rdram, mb::side_limit(k));
}
// Drops the sign of the difference, so the callers' limits hold equally for both directions of
// turn.
GUEST_INLINE s32 spread(u8* rdram, guest_context* ctx, u32 x, u32 y) {
    const s32 d = angle_difference(rdram, ctx, x, y);
    return d < 0 ? -d : d;
}
// The point 230 ahead of A along angle w into out; its quarter.
GUEST_INLINE s16 ahead(u8* rdram, guest_context* ctx, u32 a, u32 w, u32 out) {
    // The quarter is the return value and the point is written to out, which has to be a guest
    // address with room for it.
    return static_cast<s16>(call(rdram, ctx, func_8013E898, {a + actor::base_position, w, out}));
}
GUEST_INLINE float distance_to(u8* rdram, guest_context* ctx, u32 a, u32 point) {
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, point, 0});
    // The distance comes back in float register 0, so it is read straight after the call.
    return reg_f32(ctx, 0);
}
// A's coordinate across its side: x for sides 1 and 3, z for 0 and 2.
GUEST_INLINE float side_coordinate(const u8* rdram, u32 a, s16 side) {
    // An odd side has its low bit set and takes x. other_coordinate makes the opposite choice, so
    // together they cover both axes.
    return read_f32(rdram, a + ((side & 1) != 0 ? actor::base_x : actor::base_z));
}
GUEST_INLINE float other_coordinate(const u8* rdram, u32 a, s16 side) {
    return read_f32(rdram, a + ((side & 1) != 0 ? actor::base_z : actor::base_x));
}
// The facing test of a hit against L within range, with the direction it leaves.
bool facing_hit(u8* rdram, guest_context* ctx, u32 a, u32 l, float range, u32 fifth) {
    const Frame out(ctx, 16);
    // The range travels as the bits of the float because the arguments are words. The direction in
    // out is used only after the call reported a hit.
    if (!triggered(call(rdram, ctx, func_800F54F0, {a, l, bit_cast<u32>(range), out.address(), fifth}))) {
        return false;
    }
    return spread(rdram, ctx, read_u32(rdram, out.address()), read_u32(rdram, a + actor::facing)) < facing_spread;
}

// The held actions while A stands on its side and L holds its own.
u32 reach_action(u8* rdram, guest_context* ctx, const Body& b, u32 moves) {
    const u32 a = b.a;
    const u16 f = flags(rdram, a, actor::move_style_bits);
    const u16 held = held_of(rdram, b);
    s16 j = 0;
    // The three tests run in order and a later match replaces an earlier one. With moves 0x0C00,
    // button 0x8000 held and style bits 0x0003, 267 is chosen first and then replaced by 266; with
    // the stick alone 267 stays.
    if ((moves & 0x800) != 0 && ((held & 0x8000) != 0 || stick_of(rdram, b) != 0) && (f & 0x0009) == 0x0001) {
        j = 267;
    }
    if ((moves & 0x200) != 0 && (held & 0x8000) != 0 && (f & 0x0001) == 0) {
        j = 265;
    }
    if ((moves & 0x400) != 0 && (held & 0x8000) != 0 && (f & 0x0001) != 0) {
        j = 266;
    }
    if (j == 0) {
        // No action asked for, so the caller goes on to the other button actions.
        return 2;
    }
    float r = reach_near;
    // The far reach is a matter of the profile: 0x8 gives it to 266 and 0x4 to 265, while 267
    // keeps the near one.
    if ((j == 266 && (moves & 0x8) != 0) || (j == 265 && (moves & 0x4) != 0)) {
        r = reach_far;
    }
    const Frame point(ctx, 16);
    const Frame out(ctx, 16);
    set_half(rdram, a + actor::test_side_flags,
             ahead(rdram, ctx, a, read_u32(rdram, a + actor::facing), point.address()));
    if (triggered(call(rdram, ctx, func_8013A43C,
                       {a + actor::base_position, point.address(), bit_cast<u32>(r), out.address()}))) {
        const float d = read_f32(rdram, out.address(4));
        // Compares what is left of the reach after the distance found. With a reach of 180 and a
        // distance of 170 the 10 left over must not exceed the slack, so a much closer point
        // fails.
        if (read_f64(rdram, mb::reach_slack) >= static_cast<double>(r - d)) {
            set_half(rdram, a + actor::action_slot, j);
            enter(rdram, ctx, a, 124);
            return 1;
        }
    }
    // An action was asked for but does not reach. Returning 0, not 2, ends the button actions for
    // this frame.
    return 0;
}

// The actions of the held buttons once the close-range action passed.
u32 button_action(u8* rdram, guest_context* ctx, const Body& b) {
    const u32 a = b.a;
    const u32 l = b.l;
    const u16 held = held_of(rdram, b);
    // A bit stays only if both actors have it: flags 0x0008 on one and 0x0020 on the other give
    // nothing, so the test for 0x0028 needs a shared state.
    const u16 both = static_cast<u16>(flags(rdram, a, actor::state_flags) & flags(rdram, l, actor::state_flags));
    const u8 lb = read_u8(rdram, l + actor::contact_block_bits);
    // The facing test makes guest calls and stands last, so it runs only when the flags and the
    // button already agree.
    if ((both & 0x0028) != 0 && (held & 0x4000) != 0 && (lb & 0x01) != 0 && (lb & 0x10) == 0 &&
        facing_hit(rdram, ctx, a, l, grab_range, 1)) {
        enter(rdram, ctx, a, 42);
        return 1;
    }
    if (stick_of(rdram, b) != 0) {
        // The first of the four that triggers ends the loop, so lower numbers have priority.
        for (u32 k = 104; k <= 107; k++) {
            if (triggered(call(rdram, ctx, func_800F7C9C, {a, 0, k}))) {
                enter(rdram, ctx, a, 83);
                set_sub_step(rdram, a, 8);
                return 1;
            }
        }
    }
    if ((held & 0x0010) != 0) {
        enter(rdram, ctx, a, 6);
        return 1;
    }
    if ((held & 0x0020) != 0) {
        // Stays in the movement state: sub-step 4 of the movement body plays the action.
        set_sub_step(rdram, a, 4);
        return 1;
    }
    // The choices below all belong to button 0x4000; without it the caller is told that nothing
    // was decided.
    if ((held & 0x4000) == 0) {
        return 2;
    }
    if ((mode_options(rdram) & wide_rules) != 0 && has(rdram, l, actor::state_flags, 0x0080)) {
        enter(rdram, ctx, a, 184);
    } else if (has_byte(rdram, a, actor::stance_flags, 0x01)) {
        enter(rdram, ctx, a, 8);
    } else {
        const s16 e = half(rdram, a + actor::direction_quarter);
        // Needs the actor holding a side, the linked one with 0x0010, both in the same quarter and
        // close together. The angle toward the linked actor is checked only after that.
        const bool beside = has(rdram, a, actor::state_flags, side_held) && has(rdram, l, actor::state_flags, 0x0010) &&
                            e == half(rdram, l + actor::direction_quarter) &&
                            read_f64(rdram, mb::close_distance) > read_f32(rdram, b.context + fc::linked_distance);
        if (beside && spread(rdram, ctx, static_cast<u32>(table_word(rdram, dc::quarter_angles_b, e)),
                             read_u32(rdram, b.context + fc::linked_angle)) < 1024) {
            enter(rdram, ctx, a, 47);
        } else {
            // The default of this button, so with 0x4000 held this function ends in some state.
            enter_next(rdram, ctx, a, 7);
        }
    }
    return 1;
}

// The side states while A stands on a side.
bool on_side_states(u8* rdram, guest_context* ctx, const Body& b, u32 w) {
    const u32 a = b.a;
    const u16 held = held_of(rdram, b);
    const s16 side = side_of(rdram, a);
    // Bit 0x0001 means d-pad steering, so a held button alone is not enough.
    if ((held & 0x0008) != 0 && has(rdram, a, actor::move_style_bits, 0x0001)) {
        const double p = side_coordinate(rdram, a, side);
        const bool low = side == 0 || side == 1;
        const bool high = side == 2 || side == 3;
        if ((mode_options(rdram) & wide_rules) != 0) {
            // For sides 2 and 3 the indexes run the other way: limit 5 is the lower bound and 4
            // the upper, as 9 and 8 are below. The ends count as inside.
            if ((low && limit(rdram, 2) <= p && p <= limit(rdram, 3)) ||
                (high && limit(rdram, 5) <= p && p <= limit(rdram, 4))) {
                enter(rdram, ctx, a, 121);
                return true;
            }
        } else if ((low && limit(rdram, 6) <= p && p <= limit(rdram, 7)) ||
                   (high && limit(rdram, 9) <= p && p <= limit(rdram, 8))) {
            // Bit 0x4000 tells this way into state 158 from the one below, which enters the same
            // state without it.
            set_flags(rdram, a, actor::move_style_bits, 0x4000);
            close_entry(rdram, ctx, a);
            enter(rdram, ctx, a, 158);
            return true;
        }
    }
    if ((mode_options(rdram) & wide_rules) == 0 && (held & 0x0004) != 0 &&
        triggered(call(rdram, ctx, func_8012D588, {a})) && has(rdram, b.l, actor::state_flags, 0x0030)) {
        // This way depends on how far off the point ahead along w lies, not on the actor's
        // coordinate.
        const Frame point(ctx, 16);
        ahead(rdram, ctx, a, w, point.address());
        const double d = distance_to(rdram, ctx, a, point.address());
        if (limit(rdram, 10) <= d && d <= limit(rdram, 11)) {
            enter(rdram, ctx, a, 158);
            return true;
        }
    }
    return false;
}

// The side and corner states while A holds on to a side.
bool held_side_states(u8* rdram, guest_context* ctx, const Body& b, u32 w) {
    const u32 a = b.a;
    const u16 held = held_of(rdram, b);
    // The style test wants d-pad steering without 0x0010, the bit the steering step sets when the
    // buttons gave a quarter for an actor with side_held.
    if ((held & 0x0008) != 0 &&
        (triggered(call(rdram, ctx, func_8012D5B0, {a})) || (mode_options(rdram) & open_lists) != 0) &&
        (flags(rdram, a, actor::move_style_bits) & 0x0011) == 0x0001) {
        const auto q = static_cast<s16>(call(rdram, ctx, func_800F60EC, {a + actor::base_position}));
        const s16 side = side_of(rdram, a);
        // True when the quarter of the position lies opposite the side: quarter 3 gives 5 & 3 = 1
        // and so matches side 1.
        if (((q + 2) & 3) == side) {
            // The absolute value lets one pair of limits serve opposite sides; here the ends do
            // not count as inside.
            const double p = std::fabs(side_coordinate(rdram, a, side));
            if (limit(rdram, 12) > p && p > limit(rdram, 13)) {
                const double n = std::fabs(other_coordinate(rdram, a, side));
                if (n < limit(rdram, 14)) {
                    set_flags(rdram, a, actor::move_style_bits, 0x4000);
                    close_entry(rdram, ctx, a);
                    enter(rdram, ctx, a, 159);
                    return true;
                }
            }
        }
    }
    if ((held & 0x0004) != 0 && triggered(call(rdram, ctx, func_8012D5B0, {a}))) {
        const double x = read_f32(rdram, a + actor::base_x);
        const double z = read_f32(rdram, a + actor::base_z);
        s16 c = -1;
        // Four zones, one per quarter, each an open rectangle in x and z. For 0 and 1 the higher
        // index is the lower bound, and if zones overlapped the later match would win.
        if (limit(rdram, 15) < x && x < limit(rdram, 16)) {
            if (limit(rdram, 18) < z && z < limit(rdram, 17)) {
                c = 0;
            }
            if (limit(rdram, 19) < z && z < limit(rdram, 20)) {
                c = 2;
            }
        }
        if (limit(rdram, 21) < z && z < limit(rdram, 22)) {
            if (limit(rdram, 24) < x && x < limit(rdram, 23)) {
                c = 1;
            }
            if (limit(rdram, 25) < x && x < limit(rdram, 26)) {
                c = 3;
            }
        }
        // The test for -1 has to come first, as c is the index into the angle table.
        if (c != -1 &&
            spread(rdram, ctx, w, static_cast<u32>(table_word(rdram, dc::quarter_angles_b, c))) < corner_spread) {
            set_half(rdram, a + actor::target_quarter, c);
            // Enters the same state as the branch above but without mark 0x4000; target_quarter
            // carries the zone found.
            enter(rdram, ctx, a, 159);
            return true;
        }
    }
    return false;
}

} // namespace

// Button actions while moving: a0 = the current-actor block, a1 = its
// partner distance (unused); 1 when a state was entered or the sub-step
// changed for good.
void func_8011E0F0(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, reg_u32(ctx, a0));
    const u32 a = b.a;
    const u32 l = b.l;
    const u16 held = held_of(rdram, b);
    const u16 pressed = pressed_of(rdram, b);
    // With this bit none of the actions below is tried, and the result 0 lets the movement go on.
    if (has(rdram, a, actor::move_style_bits, 0x0020)) {
        call(rdram, ctx, func_8011E644, {a, l, pressed});
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 moves = profile_word(rdram, a, profile::action_feature_bits);
    // The lock covers only state 129 and the reach actions; the choices after this block stay
    // open.
    if ((read_u32(rdram, setup::rule_flags) & locked_actions) == 0) {
        if (has(rdram, a, actor::state_flags, 0x0010) && has(rdram, l, actor::state_flags, 0x0020) &&
            (held & 0x8000) != 0 && (moves & 0x10000) != 0) {
            enter(rdram, ctx, a, 129);
            set_reg(ctx, v0, 1);
            return;
        }
        if (has(rdram, a, actor::state_flags, on_side) && has(rdram, l, actor::state_flags, 0x0020)) {
            const u32 r = reach_action(rdram, ctx, b, moves);
            // Both 0 and 1 are final here; only 2 goes on.
            if (r != 2) {
                set_reg(ctx, v0, r);
                return;
            }
        }
    }
    const u16 both = static_cast<u16>(flags(rdram, a, actor::state_flags) & flags(rdram, l, actor::state_flags));
    // Asks for a fresh press of 0x8000 where the actions above accept it held, and for d-pad
    // steering that does not run along a side.
    if ((both & 0x0008) != 0 && (moves & 0x80000) != 0 &&
        (flags(rdram, a, actor::move_style_bits) & 0x0009) == 0x0001 && (pressed & 0x8000) != 0 &&
        call(rdram, ctx, func_8011FA68, {a, 0}) != 0) {
        enter_next(rdram, ctx, a, 131);
        set_reg(ctx, v0, 1);
        return;
    }
    if (call(rdram, ctx, func_8011E7AC, {b.context}) != 0) {
        set_reg(ctx, v0, 1);
        return;
    }
    // An actor with neither on_side nor side_held skips the held buttons and can only stop below.
    if (has(rdram, a, actor::state_flags, 0x0028)) {
        const u32 r = button_action(rdram, ctx, b);
        if (r != 2) {
            set_reg(ctx, v0, r);
            return;
        }
    }
    // A new press on the d-pad stops the movement through sub-step 3. The result stays 0, so the
    // caller does not close the entry for it.
    if ((pressed & dpad) != 0) {
        set_sub_step(rdram, a, 3);
    }
    set_reg(ctx, v0, 0);
}

// Side action marks: a0 = actor, a1 = linked actor, a2 = buttons. With the
// actor on its side near the side point and a hold button pressed, a chance
// decides which marks it gets. Returns 0.
void func_8011E644(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 l = reg_u32(ctx, a1);
    const u16 buttons = reg_u16(ctx, a2);
    if (has(rdram, a, actor::state_flags, on_side) && !has_byte(rdram, a, actor::actor_flags, 0x01) &&
        (profile_word(rdram, a, profile::profile_bits) & 0x1000) != 0) {
        // The point belongs to the actor's side, so the on_side test above has to come first.
        const u32 point = side_entry(side_of(rdram, a), dc::quarter_points, dc::quarter_point_size);
        const double d = distance_to(rdram, ctx, a, point);
        if (has(rdram, a, actor::move_style_bits, 0x0020) &&
            (has_byte(rdram, a, actor::meter_flags, 0x04) || !has_byte(rdram, l, actor::meter_flags, 0x04)) &&
            (read_u32(rdram, a + actor::state_marks) & 0x488) == 8 && (buttons & 0xC030) != 0 &&
            read_f64(rdram, mb::side_point_low) <= d && d <= read_f64(rdram, mb::side_point_high)) {
            // 0x0400 is given in every case; the chance adds 0x1000 for button 0x8000 or 0x0800
            // for the others.
            u16 marks = 0x0400;
            if (class_chance(rdram, ctx, a, 3)) {
                marks = (buttons & 0x8000) != 0 ? 0x1400 : 0x0C00;
            }
            set_flags(rdram, a, actor::move_style_bits, marks);
        }
    }
    set_reg(ctx, v0, 0);
}

// Close-range action: a0 = the current-actor block; 1 when it entered it.
void func_8011E7AC(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, reg_u32(ctx, a0));
    const u32 a = b.a;
    const u32 l = b.l;
    const u16 both = static_cast<u16>(flags(rdram, a, actor::state_flags) & flags(rdram, l, actor::state_flags));
    // Needs a state shared by both actors and bit 0x0200 on the linked one. Movement sub-step 3
    // asks this too, so the action can still start while the actor comes to rest.
    if ((held_of(rdram, b) & 0x4000) != 0 && (both & 0x0028) != 0 && has(rdram, l, actor::state_flags, 0x0200) &&
        facing_hit(rdram, ctx, a, l, close_range, 0)) {
        enter(rdram, ctx, a, 109);
        close_entry(rdram, ctx, a);
        set_reg(ctx, v0, 1);
        return;
    }
    set_reg(ctx, v0, 0);
}

// Side and corner states: a0 = the current-actor block, a1 = an angle (the
// facing or the target angle); 1 when one was entered.
void func_8011E864_s9(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, reg_u32(ctx, a0));
    const u32 w = reg_u32(ctx, a1);
    const u32 a = b.a;
    // Clears the mark of an earlier call, so that finding it later means the present choice set
    // it.
    clear_flags(rdram, a, actor::move_style_bits, 0x4000);
    if ((mode_options(rdram) & wide_rules) != 0 && !has(rdram, a, actor::move_style_bits, 0x0020) &&
        has(rdram, a, actor::state_flags, on_side) && (held_of(rdram, b) & 0x0001) != 0) {
        const Frame point(ctx, 16);
        const s16 q = ahead(rdram, ctx, a, w, point.address());
        const double d = distance_to(rdram, ctx, a, point.address());
        // The quarter is stored only when the distance fits, so a miss leaves target_quarter as
        // the steering step set it.
        if (limit(rdram, 0) < d && d < limit(rdram, 1)) {
            set_half(rdram, a + actor::target_quarter, q);
            enter(rdram, ctx, a, 171);
            set_reg(ctx, v0, 1);
            return;
        }
    }
    bool entered = false;
    // Movement along a side, or bit 0x0020, shuts out both groups. An actor with both side flags
    // is treated as standing on a side, since that test comes first.
    if (!has(rdram, a, actor::move_style_bits, 0x0028)) {
        if (has(rdram, a, actor::state_flags, on_side)) {
            entered = on_side_states(rdram, ctx, b, w);
        } else if (has(rdram, a, actor::state_flags, side_held)) {
            entered = held_side_states(rdram, ctx, b, w);
        }
    }
    set_reg(ctx, v0, entered ? 1 : 0);
}
