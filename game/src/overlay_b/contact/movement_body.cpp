// The movement state: the actor steers under its held buttons toward a
// target angle, turns to it over its animation, then moves, handing the
// frame to the response decision and the action choices; the steering step
// and its test of standing past a side and facing out.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/contact/movement_body.hpp"

#include "../movement_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::movement_steps;
namespace mb = game::movement_body;
namespace dc = game::direction_codes;

namespace {

// Runs the movement state on seven sub-steps. Sub-step 0 calls func_8011DC20, which turns the held
// buttons into style bits, a target angle and a velocity; sub-step 1 turns the actor to that
// angle, and sub-step 2 moves it and asks the side states and button actions whether something
// else takes over. Sub-step 3 brings the actor to rest, while 4 to 6 play a separate action
// started by a button. The target angle lives in one word per actor index, outside the actor
// record, and is passed along as the address p.
constexpr u16 dpad = 0x0F00;
constexpr u16 free_side = 0x0010; // state_flags
constexpr u16 on_side = 0x0008;
constexpr u16 side_held = 0x0020;
// The style bits are cleared and rebuilt by func_8011DC20 and then read by later sub-steps and by
// the action choices, so a bit set there lasts through the whole movement.
constexpr u16 steered = 0x0002; // move_style_bits
constexpr u16 toward_link = 0x0004;
constexpr u16 along_side = 0x0008;
constexpr u16 leaving = 0x2000;
constexpr u16 turning = 0x8000;
constexpr s32 outward_spread = 967;
constexpr float contact_divisor = 4.0f;

// Gives the address of the word, not its value: the steering step writes through it and the turn
// reads it in later frames.
GUEST_INLINE u32 target_word_at(const u8* rdram, const Body& b) {
    return mb::target_angle(read_u8(rdram, b.context + fc::actor_index));
}
// Picks the play mode; an actor with free_side takes the first value.
GUEST_INLINE u32 mode_by(const u8* rdram, u32 a, u32 with, u32 without) {
    return has(rdram, a, actor::state_flags, free_side) ? with : without;
}
GUEST_INLINE s16 animation_for(u8* rdram, guest_context* ctx, const Body& b, u32 k) {
    return static_cast<s16>(call(rdram, ctx, func_8013C3C0, {b.context, k, 0}));
}
GUEST_INLINE void or_style(u8* rdram, u32 a, u16 bits) {
    set_flags(rdram, a, actor::move_style_bits, bits);
}
GUEST_INLINE s16 direction_side(u8* rdram, guest_context* ctx, u32 buttons, zarn::GuestFunction* fn) {
    return static_cast<s16>(call(rdram, ctx, fn, {buttons}));
}

// True when the turn of sub-step 1 follows in this frame.
bool steer_frame(u8* rdram, guest_context* ctx, const Body& b, u32 p) {
    const u32 a = b.a;
    // A zero result means no movement starts, whether for lack of a direction or because something
    // stands in the way.
    const u32 r = call(rdram, ctx, func_8011DC20, {b.context, p});
    if (r == 0) {
        const s16 id = half(rdram, a + actor::animation_id);
        // The animation is left running if it is already 5649 or 5684, so it does not restart
        // while the actor stays where it is.
        if (has(rdram, a, actor::state_flags, free_side) && id != 5649 && id != 5684) {
            play(rdram, ctx, a, 5649, 2);
        }
        enter_next(rdram, ctx, a, 1);
        clear_flags(rdram, a, actor::state_flags, 0x0001);
        return false;
    }
    set_half(rdram, a + actor::rest_mark, -1);
    // Set by the steering step when the actor stands past its side and faces out. It enters state
    // 4 in place of the turn, and the sub-step is written after enter so that the state begins at
    // 5.
    if (has(rdram, a, actor::move_style_bits, leaving)) {
        enter(rdram, ctx, a, 4);
        set_sub_step(rdram, a, 5);
        return false;
    }
    write_u32(rdram, a + actor::aim_facing, read_u32(rdram, p));
    play(rdram, ctx, a, animation_for(rdram, ctx, b, 4), mode_by(rdram, a, 2, 3));
    const s32 d = angle_difference(rdram, ctx, read_u32(rdram, p), read_u32(rdram, a + actor::facing));
    // Read after play, so the count belongs to the turning animation just started.
    const s16 frames = half(rdram, a + actor::animation_frames_left);
    // An animation of no frames turns the whole way at once.
    put_word(rdram, a, actor::turn_step, frames == 0 ? d : quot_s32(d, frames));
    advance(rdram, a);
    return true;
}

void turn_frame(u8* rdram, guest_context* ctx, const Body& b, u32 p) {
    const u32 a = b.a;
    // The steering step cleared the style bits, so the mark is put back on each frame of the turn.
    or_style(rdram, a, turning);
    if (half(rdram, a + actor::animation_frames_left) > 0) {
        // Only an actor with on_side or side_held turns little by little; one without them keeps
        // its facing until the animation ends and then takes the target at once.
        if (has(rdram, a, actor::state_flags, 0x0028)) {
            write_u32(rdram, a + actor::facing,
                      angle_sum(rdram, ctx, read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)));
        }
        if (call(rdram, ctx, func_8011EFC0, {b.context, 0}) != 0) {
            return;
        }
        // An entered side state finds the target angle itself in turn_step, no longer the angle
        // per frame.
        if (call(rdram, ctx, func_8011E864_s9, {b.context, read_u32(rdram, p)}) != 0) {
            write_u32(rdram, a + actor::turn_step, read_u32(rdram, p));
        }
        return;
    }
    // Reached when the animation has run out, also in the very frame of sub-step 0 if it had no
    // frames.
    write_u32(rdram, a + actor::facing, read_u32(rdram, p));
    if (has(rdram, a, actor::state_flags, free_side)) {
        play(rdram, ctx, a, animation_for(rdram, ctx, b, 5), 0);
        add_velocity(rdram, ctx, a);
        situation(rdram, ctx, a, 1.0f, 2);
    } else {
        set_flags(rdram, a, actor::frame_flags, 0x0001);
    }
    // The advance leads to sub-step 2, so move_frame starts on the next frame.
    advance(rdram, a);
}

void move_frame(u8* rdram, guest_context* ctx, const Body& b) {
    const u32 a = b.a;
    // A nonzero result ends the movement: the advance leads to sub-step 3.
    if (call(rdram, ctx, func_801432F4, {a}) != 0) {
        advance(rdram, a);
        return;
    }
    play(rdram, ctx, a, animation_for(rdram, ctx, b, 5), mode_by(rdram, a, 0, 1));
    // The angle along a side is asked for again each frame and the velocity rebuilt from it, so
    // the two stay in line as the actor moves.
    if (has(rdram, a, actor::move_style_bits, along_side)) {
        write_u32(rdram, a + actor::facing, call(rdram, ctx, func_8013DD0C, {a, widened(side_of(rdram, a))}));
        velocity_along(rdram, ctx, a, word(rdram, a, actor::facing));
    }
    // The order decides the priority: the response decision, then the side states, then the button
    // actions. The first two end the frame when they take it.
    if (call(rdram, ctx, func_8011EFC0, {b.context, 1}) != 0) {
        return;
    }
    // Uses the present facing, where the turn passes the target angle, since by now the turn is
    // over.
    if (call(rdram, ctx, func_8011E864_s9, {b.context, read_u32(rdram, a + actor::facing)}) != 0) {
        write_u32(rdram, a + actor::turn_step, read_u32(rdram, a + actor::facing));
        return;
    }
    // func_8011E0F0 may enter a state, so state_id is read after it. State 8, one of those the
    // held buttons can lead to, does not close the entry.
    if (call(rdram, ctx, func_8011E0F0, {b.context, read_u32(rdram, b.context + fc::linked_distance)}) != 0 &&
        half(rdram, a + actor::state_id) != 8) {
        close_entry(rdram, ctx, a);
    }
    // The steering step clears this bit, so finding it here means it was set since the movement
    // began.
    if (has_byte(rdram, a, actor::response_bits, 0x02)) {
        advance(rdram, a);
    }
}

} // namespace

// Movement state body: a0 = the current-actor block.
void func_8011CD90(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, reg_u32(ctx, a0));
    const u32 a = b.a;
    const u32 p = target_word_at(rdram, b);
    // Set again on each frame, whichever sub-step runs.
    set_flags(rdram, a, actor::state_flags, 0x0800);
    // Sub-steps 0 and 1 leave the switch by break and share the turn below; the others return from
    // inside it.
    switch (sub_step(rdram, a)) {
    case 0:
        if (!steer_frame(rdram, ctx, b, p)) {
            return;
        }
        break;
    case 1: break;
    case 2: move_frame(rdram, ctx, b); return;
    case 3:
        separate(rdram, ctx, a, contact_divisor);
        situation(rdram, ctx, a, 1.0f, 2);
        play(rdram, ctx, a, animation_for(rdram, ctx, b, 6), mode_by(rdram, a, 0, 1));
        // The close-range action has the first say; code runs only when it did not enter its
        // state.
        if (call(rdram, ctx, func_8011E7AC, {b.context}) == 0) {
            code(rdram, ctx, b, 0);
        }
        return;
    // Reached by a button in func_8011E0F0, which writes 4 into the sub-step. The animation starts
    // once here, and sub-step 5 runs in the same frame.
    case 4:
        play(rdram, ctx, a, 5721, 3);
        advance(rdram, a);
        [[fallthrough]];
    case 5:
        add_velocity(rdram, ctx, a);
        separate(rdram, ctx, a, contact_divisor);
        situation(rdram, ctx, a, 1.0f, 34);
        // Looks at the button on frame 11 alone: released by then, the actor goes on with 5722 and
        // sub-step 6. If it is still held, the animation plays out and the test below returns to
        // sub-step 2.
        if (half(rdram, a + actor::animation_frame) == 11 && (held_of(rdram, b) & 0x0020) == 0) {
            play(rdram, ctx, a, 5722, 1);
            advance(rdram, a);
        }
        if (half(rdram, a + actor::animation_frames_left) <= 0) {
            set_sub_step(rdram, a, 2);
        }
        return;
    case 6:
        separate(rdram, ctx, a, contact_divisor);
        situation(rdram, ctx, a, 1.0f, 34);
        code(rdram, ctx, b, 0);
        return;
    default: return;
    }
    turn_frame(rdram, ctx, b, p);
}

// Steering step: a0 = the current-actor block, a1 = the actor's target angle
// word. Rebuilds the movement flags from the held buttons, aims the target
// angle and moves the actor along it; 1 to keep moving.
void func_8011DC20(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, reg_u32(ctx, a0));
    const u32 p = reg_u32(ctx, a1);
    const u32 a = b.a;
    const u16 o = held_of(rdram, b);
    const u32 direction = read_u32(rdram, b.context + fc::linked_angle);
    // Cleared before the buttons are looked at, so no mark of the last movement can reach the
    // tests below or the action choices.
    put_flags(rdram, a, actor::move_style_bits, 0);
    clear_flags(rdram, a, actor::motion_flags, 0x0004);
    clear_byte(rdram, a, actor::response_bits, 0x02);
    if ((o & dpad) != 0) {
        bool along = false;
        // An actor on a side first tries to read the buttons as a direction along it; -1 means
        // they give none, and the general steering below applies.
        if (has(rdram, a, actor::state_flags, on_side)) {
            const s16 s = direction_side(rdram, ctx, o, func_8013F2C8);
            set_half(rdram, a + actor::target_quarter, s);
            if (s != -1) {
                // The side found is the one the actor is already on, so there is no movement. This
                // return comes before the target angle and the velocity are written.
                if (static_cast<s16>(call(rdram, ctx, func_80139CCC, {a, 0, 2})) == side_of(rdram, a)) {
                    set_reg(ctx, v0, 0);
                    return;
                }
                // Bit 0x0001 marks d-pad steering in both cases; 0x0008 is added for movement
                // along a side, 0x0002 for free steering. The action choices tell them apart by
                // (bits & 0x0009) == 0x0001.
                or_style(rdram, a, 0x0009);
                along = true;
            }
        }
        if (!along) {
            or_style(rdram, a, 0x0003);
        }
    } else {
        put_flags(rdram, a, actor::move_style_bits, toward_link);
    }
    if (has(rdram, a, actor::move_style_bits, steered)) {
        const s16 w =
            has(rdram, a, actor::state_flags, side_held) ? direction_side(rdram, ctx, o, func_8013F2C8) : s16{-1};
        if (w != -1) {
            or_style(rdram, a, 0x0010);
            write_u32(rdram, p, static_cast<u32>(table_word(rdram, dc::quarter_angles_c, w)));
        } else {
            if (has(rdram, a, actor::state_flags, 0x0028)) {
                const s16 k = direction_side(rdram, ctx, o, func_8013F204);
                set_half(rdram, a + actor::target_quarter, k);
                write_u32(rdram, p, static_cast<u32>(table_word(rdram, dc::quarter_angles_a, k)));
                // The target is already written when the side test runs; the leaving mark makes
                // steer_frame enter state 4.
                if (call(rdram, ctx, func_8011DFE4, {a}) != 0) {
                    or_style(rdram, a, leaving);
                    close_entry(rdram, ctx, a);
                }
            }
            // Comes after the test for 0x0028, so for an actor with both on_side and free_side
            // this target replaces the one above.
            if (has(rdram, a, actor::state_flags, free_side)) {
                const u32 r = call(rdram, ctx, func_8013DCCC, {a, o});
                if (r == 0) {
                    set_reg(ctx, v0, 0);
                    return;
                }
                s16 k = 0;
                if (r == 1) {
                    set_flags(rdram, a, actor::motion_flags, 0x0004);
                    k = static_cast<s16>(half(rdram, a + actor::direction_quarter) - 1);
                } else {
                    k = static_cast<s16>(half(rdram, a + actor::direction_quarter) + 1);
                }
                // The mask wraps the quarter: 0 - 1 gives 3 and 3 + 1 gives 0.
                set_half(rdram, a + actor::target_quarter, static_cast<s16>(k & 3));
                write_u32(rdram, p, static_cast<u32>(table_word(rdram, dc::quarter_angles_a, static_cast<s16>(k & 3))));
            }
        }
    }
    if (has(rdram, a, actor::move_style_bits, toward_link)) {
        if (has(rdram, a, actor::state_flags, on_side)) {
            const Frame ahead(ctx, 16);
            // The point lies ahead in the direction of the linked actor. If it gives a side, the
            // actor goes along that side; if not, it heads straight for the linked actor.
            call(rdram, ctx, func_8013E898, {a + actor::base_position, direction, ahead.address()});
            const auto s = static_cast<s16>(call(rdram, ctx, func_80139CCC, {a, ahead.address(), 0}));
            if (s != -1) {
                set_half(rdram, a + actor::target_quarter, s);
                or_style(rdram, a, along_side);
            } else {
                set_half(rdram, a + actor::target_quarter,
                         static_cast<s16>(call(rdram, ctx, func_800F60EC, {ahead.address()})));
                write_u32(rdram, p, direction);
                // Set after the d-pad block has been passed, so it does not steer by buttons; it
                // only counts in the tests that follow.
                or_style(rdram, a, steered);
            }
        }
        if (has(rdram, a, actor::state_flags, free_side)) {
            const s16 e = half(rdram, a + actor::direction_quarter);
            s16 k = 0;
            // The sign of the difference picks the neighbouring quarter, and the motion flag
            // records the step down.
            if (angle_difference(rdram, ctx, static_cast<u32>(table_word(rdram, dc::quarter_angles_b, e)), direction) <
                0) {
                set_flags(rdram, a, actor::motion_flags, 0x0004);
                k = static_cast<s16>(e - 1);
            } else {
                k = static_cast<s16>(e + 1);
            }
            set_half(rdram, a + actor::target_quarter, static_cast<s16>(k & 3));
            write_u32(rdram, p, static_cast<u32>(table_word(rdram, dc::quarter_angles_a, static_cast<s16>(k & 3))));
            or_style(rdram, a, steered);
        }
        if (has(rdram, a, actor::state_flags, side_held)) {
            write_u32(rdram, p, direction);
        }
    }
    // Last of the target choices, so the angle along the side replaces whatever was written above.
    if (has(rdram, a, actor::move_style_bits, along_side)) {
        write_u32(rdram, p, call(rdram, ctx, func_8013DD0C, {a, widened(side_of(rdram, a))}));
    }
    // The velocity has to be set before the next two calls, which take it to test the movement. It
    // stays set even when the result is 0.
    velocity_along(rdram, ctx, a, read_s32(rdram, p));
    if ((call(rdram, ctx, func_80138900, {a, a + actor::velocity, 0xFFFFFFFFu}) & 0xFF) != actor::no_link) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 w = call(rdram, ctx, func_801391B8, {a, 2, a + actor::velocity});
    u32 result = 1;
    // Movement along a side chosen by the d-pad carries neither bit and is not stopped here.
    if (w != 0 && has(rdram, a, actor::move_style_bits, steered | toward_link)) {
        if (has(rdram, a, actor::state_flags, free_side)) {
            result = 0;
        } else if (has(rdram, a, actor::state_flags, side_held)) {
            // Only the upper half of the result stops an actor with side_held: 0x00010000 gives 0,
            // 0x00000002 gives 1.
            result = (w >> 16) == 0 ? 1 : 0;
        }
    }
    set_reg(ctx, v0, result);
}

// Side test of the steering: a0 = actor; 1 when it stands past the limit of
// its side and faces outward.
void func_8011DFE4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if (!has(rdram, a, actor::state_flags, on_side)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s16 s = side_of(rdram, a);
    const double x = read_f32(rdram, a + actor::base_x);
    const double z = read_f32(rdram, a + actor::base_z);
    bool past = false;
    // Sides 0 and 2 are tested on z, 1 and 3 on x; the last two share one lower limit. A side
    // outside 0 to 3 stays not past, which also keeps it from being used as a table index below.
    switch (s) {
    case 0: past = z > read_f64(rdram, mb::steer_limit_z); break;
    case 1: past = x > read_f64(rdram, mb::steer_limit_x); break;
    case 2: past = z < read_f64(rdram, mb::steer_limit_low); break;
    case 3: past = x < read_f64(rdram, mb::steer_limit_low); break;
    default: break;
    }
    if (!past) {
        set_reg(ctx, v0, 0);
        return;
    }
    s32 d = angle_difference(rdram, ctx, static_cast<u32>(table_word(rdram, dc::quarter_angles_b, s)),
                             read_u32(rdram, a + actor::facing));
    d = d < 0 ? -d : d;
    // The spread is open at its end: a difference of 966 either way still counts as outward, 967
    // does not.
    set_reg(ctx, v0, d < outward_spread ? 1 : 0);
}
