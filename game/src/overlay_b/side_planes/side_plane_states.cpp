// The states around the side planes, one sub-step per call: shaking the
// plane, stunned on it, dropping, jumping and rising to it, a two-part
// fall, turning on it, climbing down outside, holding on under a countdown,
// the pair that drives an actor toward a side, striking at the plane,
// leaping down onto the partner and the holding pose.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actors/actor_geometry.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/side_planes/side_plane.hpp"

#include "../overlay_terms.hpp"
#include "../side_plane_calls.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::side_plane;
namespace actor = game::actor_record;
namespace fc = game::actor_frame_context;
namespace match = game::match_state;
namespace ar = game::action_records;
using game::overlay_terms::frames_left;
using game::overlay_terms::half;
using game::overlay_terms::or_half;
using game::side_plane_calls::advance;
using game::side_plane_calls::chance;
using game::side_plane_calls::enter;
using game::side_plane_calls::enter_next;
using game::side_plane_calls::keep_in;
using game::side_plane_calls::meter;
using game::side_plane_calls::move_by_vector;
using game::side_plane_calls::play;
using game::side_plane_calls::release;
using game::side_plane_calls::separate;

namespace {

// The bounds keeper's limit masks: the floor's sides, and every limit.
constexpr u32 floor_limits = 2;
// Bits 1 to 19, so this mask includes floor_limits. States pass it once the actor is in the air or
// past the part of an animation that needs only the floor's sides.
constexpr u32 all_limits = 0xFFFFE;
// The two press masks differ in bit 0 alone: shaking the plane counts that button and holding on
// does not.
constexpr u16 counted_presses = 0xC031;
constexpr u16 hold_presses = 0xC030;

// A snapshot taken on entry. step keeps the sub-step the call began with, even after advance has
// changed the record, so tests after a switch still see the old sub-step.
struct Body {
    u32 context, a, l;
    s16 step;
};
// The argument is the frame context in a0. The acting record, the linked one and the sub-step all
// follow from it, which is why each state calls this first.
GUEST_INLINE Body body(const u8* rdram, const guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 a = read_u32(rdram, context + fc::current_actor);
    return {context, a, read_u32(rdram, context + fc::linked_actor), read_s16(rdram, a + actor::sub_step)};
}
// Signed, while the frame marks it is compared with are unsigned bytes. Both widen to int, so a
// negative frame lies below every mark.
GUEST_INLINE s16 frame(const u8* rdram, u32 a) {
    return read_s16(rdram, a + actor::animation_frame);
}
GUEST_INLINE u16 pressed(const u8* rdram, u32 context) {
    return read_u16(rdram, context + fc::buttons_b);
}
// Bit 0 of state_marks means something different in each state: a press since the last check while
// shaking, the second set of animations while holding on, a hit already counted while striking or
// leaping.
GUEST_INLINE bool mark(const u8* rdram, u32 a) {
    return (read_u16(rdram, a + actor::state_marks) & 1) != 0;
}
// Raises bit 0 and leaves the other marks alone. Of the states below, only the shaking one takes
// the bit down again.
GUEST_INLINE void set_mark(u8* rdram, u32 a) {
    write_u16(rdram, a + actor::state_marks, static_cast<u16>(read_u16(rdram, a + actor::state_marks) | 1));
}
// Only the given place flag of 3, 4, 5 and 7 stays up.
GUEST_INLINE void set_place(u8* rdram, u32 a, u16 flag) {
    write_u16(rdram, a + actor::state_flags,
              static_cast<u16>((read_u16(rdram, a + actor::state_flags) & ~place_flags) | flag));
}
// Writes all three components, so nothing of an earlier motion is left in the vector that
// move_by_vector hands on.
GUEST_INLINE void set_vector(u8* rdram, u32 a, float x, float y, float z) {
    write_f32(rdram, a + actor::velocity_x, x);
    write_f32(rdram, a + actor::velocity_y, y);
    write_f32(rdram, a + actor::velocity_z, z);
}
// gravity is the guest address of a double, not an amount. The sum is made in double precision and
// rounded to float once; adding in float could give slightly different heights.
GUEST_INLINE void add_to_vector_y(u8* rdram, u32 a, u32 gravity) {
    write_f32(
        rdram, a + actor::velocity_y,
        static_cast<float>(static_cast<double>(read_f32(rdram, a + actor::velocity_y)) + read_f64(rdram, gravity)));
}
// Byte offset into a table of four-byte entries: quarter 3 gives 12. The quarter is sign-extended,
// so a negative one would address memory before the table; callers need a quarter the table holds.
GUEST_INLINE u32 side_entry(const u8* rdram, u32 a, u32 field) {
    return 4 * static_cast<u32>(static_cast<s32>(read_s16(rdram, a + field)));
}
GUEST_INLINE bool event_held(const u8* rdram) {
    return (read_u8(rdram, match::match_status) & match::match_event_held) != 0;
}
// Keeps the driven pair's bodies apart with the full limit mask.
GUEST_INLINE void keep_pair(u8* rdram, guest_context* ctx, u32 a, u32 l) {
    // The float travels as its bit pattern in an integer argument. A plain conversion would pass
    // the integer 4 instead of 4.0f.
    call(rdram, ctx, func_801392D0, {a, l, 0, bit_cast<u32>(4.0f), 0, all_limits});
}
// The closer variant for while the pair is still moving: 1.0 in place of 4.0, and the floor's
// sides only.
GUEST_INLINE void keep_pair_close(u8* rdram, guest_context* ctx, u32 a, u32 l) {
    call(rdram, ctx, func_80139298, {a, l, 0, bit_cast<u32>(1.0f), floor_limits});
}
// The driven pair's two endings after their frames (sub-steps 3 and 4),
// and the keeping test of its moving sub-steps 1 and 2.
GUEST_INLINE void pair_endings(u8* rdram, guest_context* ctx, const Body& b, u32 first_code, u32 second_code) {
    // The bodies are kept apart only late in each ending: from frame 14 in sub-step 3 and from
    // frame 45 in sub-step 4. The release runs in every call of either one, with the code its
    // caller gave for that ending.
    if (b.step == 3 || b.step == 4) {
        if (frame(rdram, b.a) > (b.step == 3 ? 13 : 44)) {
            keep_pair(rdram, ctx, b.a, b.l);
        }
        release(rdram, ctx, b.step == 3 ? first_code : second_code);
    }
    // Tests the sub-step from entry, so the call that moves the pair from driving to an ending
    // still gets this close test and not yet the ending's.
    if (b.step == 1 || b.step == 2) {
        keep_pair_close(rdram, ctx, b.a, b.l);
    }
}
// Shared by func_800F8674 and func_800F8B58, so both begin lying down with a fresh recovery count
// and the same animation.
GUEST_INLINE void stay_down(u8* rdram, guest_context* ctx, u32 a) {
    call(rdram, ctx, func_8013EE44, {a, 0, 0});
    write_u16(rdram, a + actor::recovery_count, static_cast<u16>(call(rdram, ctx, func_8012062C, {a, 0, 8})));
    play(rdram, ctx, a, 6540, 9);
}

} // namespace

// Shaking the plane the partner holds on to: each counted press costs the
// partner meter, and enough presses raise hit event 0.
void func_800F842C(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (b.step) {
    case 0: {
        call(rdram, ctx, func_80140570, {a, 0, 0});
        play(rdram, ctx, a, 6534, 2);
        const s32 value = read_s16(rdram, a + actor::meter);
        // The number of presses to exceed, smaller the fuller the meter: the distance to 140
        // divided by 8. Adding 7 above 140 makes the shift round toward zero for negative
        // distances. A meter of 100 gives 40 >> 3 = 5, so the sixth press raises the event; at 140
        // the result is 0 and the first press does.
        write_u16(rdram, a + actor::step_frames, static_cast<u16>(sra((value > 140 ? 147 : 140) - value, 3)));
        // In this state glide_frames holds the count of presses and step_frames the limit set
        // above.
        write_u16(rdram, a + actor::glide_frames, 0);
        advance(rdram, a);
        [[fallthrough]];
    }
    case 1:
        if (call(rdram, ctx, func_8014156C, {a, 0}) != 0) {
            advance(rdram, a);
        }
        break;
    case 2:
        if (frames_left(rdram, a) == 1) {
            play(rdram, ctx, a, 6535, 1);
            advance(rdram, a);
        }
        break;
    case 3:
        separate(rdram, ctx, a, 4.0f);
        keep_in(rdram, ctx, a, 4.0f, floor_limits);
        // On the last frame of the animation the actor must have pressed since the previous check.
        // Without a press it plays the closing animation, and the break skips the count below, so
        // a press in this same call comes too late. With one, the mark is taken down and the next
        // round needs a new press.
        if (frames_left(rdram, a) == 1) {
            if (!mark(rdram, a)) {
                play(rdram, ctx, a, 6536, 3);
                advance(rdram, a);
                break;
            }
            write_u16(rdram, a + actor::state_marks, static_cast<u16>(read_u16(rdram, a + actor::state_marks) & ~1));
        }
        if ((pressed(rdram, b.context) & counted_presses) != 0) {
            set_mark(rdram, a);
            const s16 presses = static_cast<s16>(half(rdram, a + actor::glide_frames) + 1);
            write_u16(rdram, a + actor::glide_frames, static_cast<u16>(presses));
            // Every second press moves one point of meter from the partner to the actor, and only
            // while the partner is on the plane at the side being shaken. With a limit of 5,
            // presses 2, 4 and 6 move a point, and the sixth also raises the event.
            if ((presses & 1) == 0 && (read_u16(rdram, b.l + actor::state_flags) & on_plane) != 0 &&
                half(rdram, b.l + actor::direction_quarter) == half(rdram, a + actor::target_quarter)) {
                meter(rdram, ctx, a, 1);
                meter(rdram, ctx, b.l, -1);
            }
            // The count starts again from 0 but the limit stays as set in sub-step 0, so going on
            // pressing raises the event again after the same number of presses.
            if (presses > half(rdram, a + actor::step_frames)) {
                or_half(rdram, a + actor::feedback_bits, hit_event_0);
                write_u16(rdram, a + actor::glide_frames, 0);
            }
        }
        break;
    case 4:
        separate(rdram, ctx, a, 4.0f);
        keep_in(rdram, ctx, a, 4.0f, floor_limits);
        release(rdram, ctx, 0);
        break;
    default: break;
    }
}

// Stunned on the plane until enough presses free the actor.
void func_800F8674(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (b.step) {
    case 0:
        // Waits for the running animation to end before the stay-down one replaces it.
        if (frames_left(rdram, a) < 1) {
            stay_down(rdram, ctx, a);
            advance(rdram, a);
        }
        break;
    case 1:
        or_half(rdram, a + actor::feedback_bits, stunned);
        // Charged on the animation's last frame only, not in every call. The empty test comes
        // after it, so a loss that empties the meter can end the state in this same call.
        if (frames_left(rdram, a) == 1) {
            meter(rdram, ctx, a, -2);
        }
        if ((read_u8(rdram, a + actor::meter_flags) & meter_empty) != 0) {
            enter(rdram, ctx, a, knocked);
            break;
        }
        // A nonzero result means the presses were enough. With the stick at rest the actor gets
        // up; with the stick active the recovery count is cleared and the sub-step stays, so the
        // question is asked again in the next call.
        if (call(rdram, ctx, func_8013F06C, {a, pressed(rdram, b.context)}) != 0) {
            if (read_s16(rdram, b.context + fc::stick_active) == 0) {
                play(rdram, ctx, a, 6541, climb_mode);
                advance(rdram, a);
            } else {
                write_u16(rdram, a + actor::recovery_count, 0);
            }
        }
        // Reached even when the actor has just been freed above, so a held match event still sends
        // it to the knocked state.
        if (!event_held(rdram)) {
            call(rdram, ctx, func_800FA000, {b.context, 0});
        } else {
            enter(rdram, ctx, a, knocked);
        }
        break;
    case 2: release(rdram, ctx, 0); break;
    default: break;
    }
}

// Dropping from the plane to the floor.
void func_800F87E0(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (b.step) {
    case 0:
        play(rdram, ctx, a, 6542, 9);
        advance(rdram, a);
        break;
    case 1:
        if (frames_left(rdram, a) == 1) {
            set_vector(rdram, a, 0.0f, -20.0f, 0.0f);
            play(rdram, ctx, a, 6543, 9);
            set_place(rdram, a, place_3);
            call(rdram, ctx, func_800F5460, {a, 0xFFFFFFFFu});
        }
        break;
    case 2:
        // The move comes before gravity is added, so the first call falls by the full starting
        // speed of 20 and gravity shows from the second on.
        keep_in(rdram, ctx, a, 4.0f, all_limits);
        move_by_vector(rdram, ctx, a);
        add_to_vector_y(rdram, a, drop_gravity);
        if (static_cast<double>(read_f32(rdram, a + actor::base_y)) > read_f64(rdram, drop_floor)) {
            break;
        }
        // Sets the landing height outright, so the distance the last step overshot the limit does
        // not matter. Sub-step 3 no longer moves by the vector, and the speed left in it has no
        // effect there.
        write_f32(rdram, a + actor::position_y, 90.0f);
        play(rdram, ctx, a, 6544, 1);
        advance(rdram, a);
        break;
    case 3:
        keep_in(rdram, ctx, a, 4.0f, all_limits);
        release(rdram, ctx, 598);
        break;
    default: break;
    }
}

// Jumping toward the partner.
void func_800F896C(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (b.step) {
    case 0:
        // Passes the partner as the second argument, where the shaking state passes 0. The case
        // then runs on into the wait, so a nonzero answer can end sub-step 1 in this first call.
        call(rdram, ctx, func_80140570, {a, b.l, 0});
        play(rdram, ctx, a, 6528, 2);
        advance(rdram, a);
        [[fallthrough]];
    case 1:
        if (call(rdram, ctx, func_8014156C, {a, 0}) != 0) {
            advance(rdram, a);
        }
        break;
    case 2:
        keep_pair(rdram, ctx, a, b.l);
        release(rdram, ctx, 0);
        break;
    default: break;
    }
}

// Rising to the height of the plane in twelve steps.
void func_800F8A4C(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (b.step) {
    case 0:
        play(rdram, ctx, a, 6529, climb_mode);
        write_u16(rdram, a + actor::step_frames, 12);
        advance(rdram, a);
        break;
    case 1: {
        const s16 steps = half(rdram, a + actor::step_frames);
        // Each step covers the remaining distance divided by the steps left, which makes equal
        // steps and ends on the plane's height. With 120 to go it is 120 / 12 = 10, then 110 / 11
        // = 10, and the last step takes all that is left. At 0 the height is left alone, which
        // also avoids a division by zero.
        if (steps > 0) {
            const double y = read_f32(rdram, a + actor::position_y);
            write_f32(rdram, a + actor::position_y,
                      static_cast<float>(y + (read_f64(rdram, plane_height) - y) / static_cast<double>(steps)));
            write_u16(rdram, a + actor::step_frames, static_cast<u16>(steps - 1));
        }
        // Only after the marked frame does the actor count as being in place 3 and answer to the
        // limits. The frame equal to the mark is still too early.
        if (frame(rdram, a) > read_u8(rdram, a + actor::anim_frame_mark_d)) {
            set_place(rdram, a, place_3);
            keep_in(rdram, ctx, a, 4.0f, all_limits);
        }
        release(rdram, ctx, 599);
        break;
    }
    default: break;
    }
}

// A two-part animation, then the fall state on its stay-down count.
void func_800F8B58(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (b.step) {
    case 0:
        play(rdram, ctx, a, 6537, climb_mode);
        advance(rdram, a);
        break;
    case 1: release(rdram, ctx, 0); break;
    // The second part starts here. Sub-step 1 has no advance of its own; it only releases.
    case 2:
        play(rdram, ctx, a, 6538, 9);
        advance(rdram, a);
        break;
    case 3:
        if (frames_left(rdram, a) < 1) {
            stay_down(rdram, ctx, a);
            enter(rdram, ctx, a, falling);
            // The stay-down count and animation are already set, so the fall state starts at
            // sub-step 1. This is written after enter so that nothing enter stores there can
            // replace it.
            write_u16(rdram, a + actor::sub_step, 1);
        }
        break;
    default: break;
    }
}

// Turning on the plane toward the partner.
void func_800F8C58(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (b.step) {
    case 0: {
        // The signed difference between the angle of the actor's side and the angle to the partner
        // picks the turn: below zero plays 6525, zero or above 6524.
        const u32 side_angle =
            read_u32(rdram, game::direction_codes::quarter_angles_a + side_entry(rdram, a, actor::direction_quarter));
        const auto d = static_cast<s32>(
            call(rdram, ctx, func_80139F9C, {side_angle, read_u32(rdram, b.context + fc::linked_angle)}));
        play(rdram, ctx, a, d < 0 ? 6525 : 6524, climb_mode);
        advance(rdram, a);
        break;
    }
    case 1:
        if (frames_left(rdram, a) == 1) {
            play(rdram, ctx, a, hanging, climb_mode);
            enter(rdram, ctx, a, 1);
        }
        break;
    default: break;
    }
}

// Climbing down the outside of the plane back to the floor.
void func_800F8D00(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (b.step) {
    case 0:
        play(rdram, ctx, a, 6489, 9);
        advance(rdram, a);
        break;
    case 1:
        if (frames_left(rdram, a) == 1) {
            // Bit 0x0100 is one of the two that func_800F8E94 tests in extra_flags: while it is
            // up, a holder whose countdown has run out stays where it is. The partner also gets
            // this actor's index as its leader.
            or_half(rdram, b.l + actor::extra_flags, 0x0100);
            write_u8(rdram, b.l + actor::leader_index, read_u8(rdram, b.context + fc::actor_index));
            write_u32(rdram, a + actor::facing,
                      read_u32(rdram, game::direction_codes::quarter_angles_b +
                                          side_entry(rdram, a, actor::direction_quarter)));
            // A steady descent: unlike the drop and the leap, no gravity is added, so each call
            // moves by the same 2.61.
            set_vector(rdram, a, 0.0f, -2.61f, 0.0f);
            play(rdram, ctx, a, 6493, 9);
            advance(rdram, a);
        }
        break;
    case 2:
        // The break leaves out the move and the height test for this one call.
        if (frames_left(rdram, a) == 1) {
            call(rdram, ctx, func_8013B87C, {a, 6493, 8});
            break;
        }
        move_by_vector(rdram, ctx, a);
        if (static_cast<double>(read_f32(rdram, a + actor::position_y)) < read_f64(rdram, climb_down_floor)) {
            play(rdram, ctx, a, 6484, climb_mode);
            advance(rdram, a);
        }
        break;
    case 3:
        if (frames_left(rdram, a) < 1) {
            call(rdram, ctx, func_8013BF8C, {a});
            set_place(rdram, a, place_5);
            // The descent stops somewhere below its limit, so the height is set to exactly 0
            // before the actor goes on to state 51.
            write_f32(rdram, a + actor::position_y, 0.0f);
            enter(rdram, ctx, a, 51);
        }
        break;
    default: break;
    }
}

// Holding on to the plane while a countdown of presses runs.
void func_800F8E94(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    // With the mark up, every animation id of this state is 4 higher: 6547, 6548 and 6549 become
    // 6551, 6552 and 6553. It is read once, so raising the mark further down does not change this
    // call's ids.
    const s16 o = mark(rdram, a) ? 4 : 0;
    switch (b.step) {
    case 0:
        play(rdram, ctx, a, static_cast<s16>(6547 + o), climb_mode);
        advance(rdram, a);
        break;
    case 1:
        if (frames_left(rdram, a) == 1) {
            play(rdram, ctx, a, static_cast<s16>(6548 + o), 9);
            const auto r = static_cast<s16>(call(rdram, ctx, func_8013B484));
            const s32 p = (read_u8(rdram, a + actor::meter_flags) & second_form) != 0 ? 20 : 30;
            // For a result r that is not negative this gives 25 to 34 presses, or 15 to 24 in the
            // second form. With r = 7 it is 7 + 30 - 5 = 32, or 22 in the second form.
            write_u16(rdram, a + actor::step_frames, static_cast<u16>(rem_s32(r, 10) + p - 5));
            write_u16(rdram, a + actor::press_count, 0);
            advance(rdram, a);
        }
        break;
    case 2: {
        or_half(rdram, a + actor::feedback_bits, holding);
        if (!event_held(rdram)) {
            // The countdown has run out only below zero, so a start of 32 takes 33 calls with a
            // press, and the call after them acts on it. A call counts once however many buttons
            // it brings.
            const s16 left = half(rdram, a + actor::step_frames);
            if (left < 0) {
                // If either flag is up or the partner is in state 180, the value stays negative
                // and this test is repeated in each call while the hold goes on.
                if ((read_u16(rdram, a + actor::extra_flags) & 0x0101) == 0 &&
                    half(rdram, b.l + actor::state_id) != 180) {
                    // The mark decides where a finished countdown leads: without it to state 181,
                    // raising the mark, and with it to state 180. The break then skips the letting
                    // go and the meter loss for this call.
                    if (!mark(rdram, a)) {
                        enter_next(rdram, ctx, a, 181);
                        set_mark(rdram, a);
                    } else {
                        enter_next(rdram, ctx, a, 180);
                    }
                    break;
                }
            } else if ((pressed(rdram, b.context) & hold_presses) != 0) {
                write_u16(rdram, a + actor::step_frames, static_cast<u16>(left - 1));
            }
        } else {
            enter(rdram, ctx, a, knocked);
        }
        const u16 held = read_u16(rdram, b.context + fc::buttons_a);
        // Two ways to let go: a press of 0x0008 while 0x0400 is held works at once, and 0x0400
        // alone works on the 21st call in a row. A call without 0x0400 sets press_count back to 0.
        if ((held & 0x0400) != 0 && (pressed(rdram, b.context) & 0x0008) != 0) {
            play(rdram, ctx, a, static_cast<s16>(6549 + o), climb_mode);
            advance(rdram, a);
            break;
        }
        if ((held & 0x0400) != 0) {
            const s16 down_frames = static_cast<s16>(half(rdram, a + actor::press_count) + 1);
            write_u16(rdram, a + actor::press_count, static_cast<u16>(down_frames));
            if (down_frames > 20) {
                play(rdram, ctx, a, static_cast<s16>(6549 + o), climb_mode);
                advance(rdram, a);
                break;
            }
        } else {
            write_u16(rdram, a + actor::press_count, 0);
        }
        if (frames_left(rdram, a) == 1) {
            meter(rdram, ctx, a, -5);
        }
        if ((read_u8(rdram, a + actor::meter_flags) & meter_empty) != 0) {
            // The animation comes from the routine's answer, cut to its low 16 bits and read as
            // signed, and is started before the fall state is entered.
            play(rdram, ctx, a, static_cast<s16>(call(rdram, ctx, func_800FA324, {a})), climb_mode);
            enter(rdram, ctx, a, falling);
        } else {
            call(rdram, ctx, func_800FA000, {b.context, 0});
        }
        break;
    }
    case 3: release(rdram, ctx, 0); break;
    default: break;
    }
}

// The leader of the pair that drives its partner toward a side: it turns
// both toward the side, keeps the partner 73.5 in front of it and pushes on
// until the side is near.
void func_800F9138(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    const u32 l = b.l;
    switch (b.step) {
    case 0: {
        play(rdram, ctx, a, 6505, 2);
        const u32 side_angle =
            read_u32(rdram, game::direction_codes::quarter_angles_a + side_entry(rdram, a, actor::target_quarter));
        const u32 toward = call(rdram, ctx, func_80139EB0, {side_angle, 2048});
        const auto diff =
            static_cast<s32>(call(rdram, ctx, func_80139F9C, {toward, read_u32(rdram, a + actor::facing)}));
        // One frame or none to turn in: the whole turn at once.
        const s32 frames = static_cast<s32>(read_u8(rdram, a + actor::base_frames)) - 1;
        // The turn is spread over one frame less than the animation has: with base_frames 9 and a
        // difference of 805 the step is 805 / 8 = 100, and the remainder of 5 is dropped. With
        // base_frames 1 the divisor would be 0, hence the test.
        write_u32(rdram, a + actor::turn_step, static_cast<u32>(frames == 0 ? diff : quot_s32(diff, frames)));
        advance(rdram, a);
        break;
    }
    case 1: {
        // Leader and partner turn by the same step, so the angle between them stays as it was.
        const u32 step = read_u32(rdram, a + actor::turn_step);
        write_u32(rdram, a + actor::facing,
                  call(rdram, ctx, func_80139EB0, {read_u32(rdram, a + actor::facing), step}));
        write_u32(rdram, l + actor::facing,
                  call(rdram, ctx, func_80139EB0, {read_u32(rdram, l + actor::facing), step}));
        {
            // The offset lives on the guest stack because the routine reads it by guest address,
            // and only inside these braces. The partner's facing is read again for the call, so
            // this has to follow the turn above.
            const Frame ahead(ctx, 16);
            write_f32(rdram, ahead.address(0), 0.0f);
            write_f32(rdram, ahead.address(4), 0.0f);
            write_f32(rdram, ahead.address(8), 73.5f);
            call(rdram, ctx, func_8013A758,
                 {l + actor::position, ahead.address(), read_u32(rdram, l + actor::facing), a + actor::position});
        }
        if (frames_left(rdram, a) == 1) {
            write_f32(rdram, a + actor::velocity_x, 0.0f);
            write_f32(rdram, a + actor::velocity_z, 0.0f);
            // One axis gets the speed and the other stays 0: quarter 0 drives along +z, 1 along
            // +x, 2 along -z and 3 along -x. Any other value leaves the pair without sideways
            // motion.
            switch (half(rdram, a + actor::target_quarter)) {
            case 0: write_f32(rdram, a + actor::velocity_z, 9.0f); break;
            case 1: write_f32(rdram, a + actor::velocity_x, 9.0f); break;
            case 2: write_f32(rdram, a + actor::velocity_z, -9.0f); break;
            case 3: write_f32(rdram, a + actor::velocity_x, -9.0f); break;
            default: break;
            }
            play(rdram, ctx, a, 6507, 0);
            advance(rdram, a);
        }
        break;
    }
    case 2: {
        call(rdram, ctx, func_8013D9B0, {a, a + actor::velocity});
        const s16 side = half(rdram, a + actor::target_quarter);
        // Measures along the axis being driven: x for quarters 1 and 3, z otherwise. Dropping the
        // sign lets one limit serve both opposite sides.
        const float along = read_f32(rdram, a + (side == 1 || side == 3 ? actor::base_x : actor::base_z));
        if (static_cast<double>(along < 0.0f ? -along : along) > read_f64(rdram, drive_limit)) {
            // The cues func_800F94DC reads from the leader: bit 0 says the drive is over, bit 1
            // picks the second ending. With both up the leader advances twice, from sub-step 2 to
            // 4, and otherwise once, to 3.
            or_half(rdram, a + actor::pair_step_bits, 0x0001);
            if ((read_u8(rdram, l + actor::response_bits) & 0x04) != 0) {
                or_half(rdram, a + actor::pair_step_bits, 0x0002);
                advance(rdram, a);
                play(rdram, ctx, a, 6511, 6);
            } else {
                play(rdram, ctx, a, 6509, 6);
            }
            advance(rdram, a);
        }
        break;
    }
    default: break;
    }
    // In the first ending the leader releases with 0 and the partner with 602; in the second the
    // leader uses 603 and the partner 0.
    pair_endings(rdram, ctx, b, 0, 603);
}

// The partner driven toward a side: it moves with the leader's vector and
// follows its animations.
void func_800F94DC(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    const u32 l = b.l;
    switch (b.step) {
    case 0:
        play(rdram, ctx, a, 6506, 2);
        advance(rdram, a);
        break;
    case 1:
        if (frames_left(rdram, a) == 1) {
            play(rdram, ctx, a, 6508, 0);
            advance(rdram, a);
        }
        break;
    case 2: {
        // Uses the leader's vector and not its own, so both bodies are moved by the same amount.
        call(rdram, ctx, func_8013D9B0, {a, l + actor::velocity});
        const u16 cues = read_u16(rdram, l + actor::pair_step_bits);
        if ((cues & 0x0001) != 0) {
            // The partner's animation is the one after the leader's: 6509 is answered by 6510, and
            // 6511 by 6512. The second advance matches the leader's, so both reach the same ending
            // in pair_endings.
            play(rdram, ctx, a, static_cast<s16>(half(rdram, l + actor::animation_id) + 1), 2);
            advance(rdram, a);
            if ((cues & 0x0002) != 0) {
                advance(rdram, a);
            }
        }
        break;
    }
    default: break;
    }
    pair_endings(rdram, ctx, b, 602, 0);
}

// Striking at the plane the actor faces: a hit of its side during the
// animation's window raises hit event 0, once per state.
void func_800F9690(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (b.step) {
    case 0:
        play(rdram, ctx, a, 6533, 3);
        // Chosen once at the start from the position and facing, so the strike keeps its side even
        // if the actor is pushed or turned later.
        write_u16(rdram, a + actor::target_quarter,
                  static_cast<u16>(call(rdram, ctx, func_8013E898,
                                        {a + actor::base_position, read_u32(rdram, a + actor::facing), 0})));
        advance(rdram, a);
        break;
    case 1:
        separate(rdram, ctx, a, 2.0f);
        // The window includes both marks: with marks 10 and 14, frames 10 to 14 can hit. Before it
        // the limits are kept but no hit counts.
        if (frame(rdram, a) <= read_u8(rdram, a + actor::anim_frame_mark_b)) {
            const u32 limits = keep_in(rdram, ctx, a, 4.0f, floor_limits);
            // A hit needs the limit the actor was pushed back from to be that of the side it
            // struck at. The table holds two-byte masks, so quarter 3 is read at offset 6. The
            // mark keeps later frames of the window from raising the event again.
            if (limits != 0 && !mark(rdram, a) && frame(rdram, a) >= read_u8(rdram, a + actor::anim_frame_mark_a) &&
                (limits &
                 read_u16(rdram, game::control_handlers::quarter_buttons +
                                     2 * static_cast<u32>(static_cast<s32>(half(rdram, a + actor::target_quarter))))) !=
                    0) {
                or_half(rdram, a + actor::feedback_bits, hit_event_0);
                set_mark(rdram, a);
            }
        } else {
            // Past the window the event is taken down again, and from here on all limits apply.
            write_u16(rdram, a + actor::feedback_bits,
                      static_cast<u16>(read_u16(rdram, a + actor::feedback_bits) & ~hit_event_0));
            keep_in(rdram, ctx, a, 4.0f, all_limits);
        }
        release(rdram, ctx, 0);
        break;
    default: break;
    }
}

// Leaping down from the plane onto the partner.
void func_800F9808(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    // Once a hit has landed the mark stops further tests, so the routine is not called again. Only
    // the low byte of its answer counts.
    const auto hit_test = [&] {
        if (!mark(rdram, a) && (call(rdram, ctx, func_80144FA8, {a, b.l}) & 0xFF) != 0) {
            set_mark(rdram, a);
        }
    };
    if (b.step >= 0 && b.step <= 2) {
        or_half(rdram, a + actor::motion_flags, 0x0040);
    }
    switch (b.step) {
    case 0:
        call(rdram, ctx, func_800F6744, {a, 73});
        play(rdram, ctx, a, 6521, climb_mode);
        advance(rdram, a);
        break;
    case 1:
        if (frames_left(rdram, a) == 1) {
            set_vector(rdram, a, 0.0f, -8.0f, 0.0f);
            play(rdram, ctx, a, 6522, 9);
            set_place(rdram, a, place_3);
            // 0 and 0xFF cover every value a frame mark can hold, so the window is open for the
            // whole fall. Both are written after play so that nothing it stores there can replace
            // them; the landing narrows them to 1 and 2.
            write_u8(rdram, a + actor::anim_frame_mark_a, 0);
            write_u8(rdram, a + actor::anim_frame_mark_b, 0xFF);
            call(rdram, ctx, func_800F5460, {a, 0xFFFFFFFFu});
        }
        break;
    case 2:
        keep_in(rdram, ctx, a, 4.0f, all_limits);
        // Tested before the move, so the hit is judged at the position the limits have just
        // settled.
        hit_test();
        move_by_vector(rdram, ctx, a);
        add_to_vector_y(rdram, a, leap_gravity);
        if (static_cast<double>(read_f32(rdram, a + actor::position_y)) > read_f64(rdram, leap_floor)) {
            break;
        }
        // Like the drop, the leap ends at a fixed height whatever the last step overshot.
        write_f32(rdram, a + actor::position_y, 161.5f);
        play(rdram, ctx, a, 6523, 9);
        write_u8(rdram, a + actor::anim_frame_mark_a, 1);
        write_u8(rdram, a + actor::anim_frame_mark_b, 2);
        advance(rdram, a);
        break;
    case 3:
        hit_test();
        or_half(rdram, a + actor::motion_flags, 0x2000);
        separate(rdram, ctx, a, 4.0f);
        keep_in(rdram, ctx, a, 4.0f, all_limits);
        // The hit test above comes first, so a hit in this very call still counts. Without one,
        // the actor waits for the animation to end and then takes the miss: the meter changes by
        // the action record's signed byte, where 0xFB would mean -5.
        if (mark(rdram, a)) {
            release(rdram, ctx, 0);
        } else if (frames_left(rdram, a) < 1) {
            meter(rdram, ctx, a, read_s8(rdram, read_u32(rdram, a + actor::action_record) + ar::meter_step));
            call(rdram, ctx, func_800F6744, {a, 35});
            call(rdram, ctx, func_8012018C, {a, a, a});
            call(rdram, ctx, func_800F76E8, {a});
        }
        break;
    default: break;
    }
}

// The holding pose on the plane: a full meter turns into the second form.
void func_800F9B0C(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (b.step) {
    case 0: {
        play(rdram, ctx, a, 6526, climb_mode);
        const u8 flags = read_u8(rdram, a + actor::meter_flags);
        // Trades the full flag for the second form and keeps the other flags. The second form then
        // shortens the countdown in func_800F8E94 by 10 presses.
        if ((flags & meter_full) != 0) {
            write_u8(rdram, a + actor::meter_flags, static_cast<u8>((flags & ~meter_full) | second_form));
        }
        advance(rdram, a);
        break;
    }
    case 1:
        // Passes 1 where the stunned and holding-on states pass 0, and runs in every call before
        // the release.
        call(rdram, ctx, func_800FA000, {b.context, 1});
        release(rdram, ctx, 92);
        break;
    default: break;
    }
}
