// Bodies that split or pair an actor with its partner, turn it to its side
// with a chance of a follow-up, place it on fixed side positions and run a
// countdown it can shorten by pressing, and choose a reaction by chance.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/contact/movement_body.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"

#include "../movement_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::movement_steps;
namespace mb = game::movement_body;
namespace dc = game::direction_codes;
namespace match = game::match_state;

namespace {

// A press counts when it shares at least one bit with this mask; the bits are not needed together.
constexpr u16 hold_presses = 0xC030;
// Goes up with the first accepted press whatever the outcome, so a lost draw is not repeated while
// the mark stands.
constexpr u16 chance_drawn = 0x0001; // state_marks
constexpr u16 chance_won = 0x0002;
// Used both as the divisor of the whole turn and as the number of frames that apply a share of it,
// so the two stay matched.
constexpr s16 turn_frames = 5;
constexpr s32 side_turn_step = 341;
constexpr float contact_divisor = 4.0f;

GUEST_INLINE Body body(const u8* rdram, const guest_context* ctx) {
    return body_of(rdram, reg_u32(ctx, a0));
}
GUEST_INLINE void or_byte(u8* rdram, u32 a, u32 field, u8 bits) {
    set_byte(rdram, a, field, bits);
}
GUEST_INLINE void count_up(u8* rdram, u32 a) {
    // The sum is cut to a byte, so 255 wraps to 0.
    write_u8(rdram, a + actor::byte_5F, static_cast<u8>(read_u8(rdram, a + actor::byte_5F) + 1));
}
GUEST_INLINE void place(u8* rdram, u32 a, u32 positions, s16 side) {
    // The side's entry holds x at offset 0 and z at offset 4; no height is written here.
    const u32 at = side_entry(side, positions, mb::side_position_size);
    write_f32(rdram, a + actor::position_x, read_f32(rdram, at));
    write_f32(rdram, a + actor::position_z, read_f32(rdram, at + 4));
}
// The countdown starts: its timer, no placements, the press counters reset.
GUEST_INLINE void start_countdown(u8* rdram, guest_context* ctx, u32 a, u32 mode) {
    set_countdown(rdram, ctx, a, mode);
    // Has to be zero before the placement step raises it. Bodies that start the countdown fall
    // straight through to count_up, so the byte reads 1 after the first placement.
    write_u8(rdram, a + actor::byte_5F, 0);
    call(rdram, ctx, func_8013EE44, {a, 0, 0});
}
// The result is known and the actor is marked to skip its countdown.
GUEST_INLINE bool countdown_skipped(const u8* rdram, u32 a) {
    // Callers ask this before counted_out, so on a skipped countdown the frame's presses are not
    // passed on at all.
    return (read_u8(rdram, match::match_status) & match::mode_bit) != 0 && has(rdram, a, actor::extra_flags, 0x0004);
}
GUEST_INLINE bool counted_out(u8* rdram, guest_context* ctx, const Body& b) {
    return triggered(call(rdram, ctx, func_8013F06C, {b.a, pressed_of(rdram, b)}));
}
// A may draw when it is not weaker than L, or both are alike.
GUEST_INLINE bool not_outmatched(const u8* rdram, u32 a, u32 l) {
    // Fails in one case of four: L has the bit and A lacks it. With both set or both clear, A
    // still qualifies.
    return has_byte(rdram, a, actor::meter_flags, 0x04) || !has_byte(rdram, l, actor::meter_flags, 0x04);
}

// The side placement of the hit-and-countdown body, with the angle it faces.
u32 hit_placement(u8* rdram, u32 a) {
    // One motion flag picks the position table and the angle table together, so the spot and the
    // angle stay a matched pair. The position is written at once, while the angle is returned for
    // the caller to turn toward or to store directly.
    const s16 s = side_of(rdram, a);
    if (has(rdram, a, actor::motion_flags, 0x0001)) {
        place(rdram, a, mb::side_positions_a, s);
        return static_cast<u32>(table_word(rdram, dc::quarter_angles_c, s));
    }
    place(rdram, a, game::state_bodies::quarter_points_b, s);
    return static_cast<u32>(table_word(rdram, dc::quarter_angles_d, s));
}

} // namespace

// Pairing: with the partner still responding both enter the paired states
// and part (A leaves once its animation is on its last frame, L waits for
// its release and starts its countdown); else A follows L's animation.
void func_8011C324(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (sub_step(rdram, a)) {
    case 0:
        if (has_byte(rdram, b.l, actor::response_bits, 0x06)) {
            play(rdram, ctx, a, 5909, 3);
            call(rdram, ctx, func_800F5138, {a, 65, b.l, 66});
            // Different steps send the two actors down different branches: A goes on to watch its
            // animation, L to wait in step 2.
            set_sub_step(rdram, a, 1);
            set_sub_step(rdram, b.l, 2);
        } else {
            // The id is derived from the partner's current one, so a partner on 100 puts A on 101.
            // The two animations of a pair must therefore stay adjacent in numbering.
            play(rdram, ctx, a, half(rdram, b.l + actor::animation_id) + 1, 3);
            write_u32(rdram, a + actor::status_bits_b, read_u32(rdram, b.l + actor::status_bits_b));
            advance(rdram, a);
        }
        break;
    case 1:
        // Acts while one frame is still left, earlier than the test for zero or less that ends the
        // turning animation in func_8011C4E4.
        if (half(rdram, a + actor::animation_frames_left) == 1) {
            call(rdram, ctx, func_8013BF8C, {a});
            enter(rdram, ctx, a, 55);
        }
        break;
    case 2:
        if (code(rdram, ctx, b, 512)) {
            set_countdown(rdram, ctx, a, 2);
            write_u8(rdram, a + actor::byte_5F, 0);
        }
        break;
    default: break;
    }
}

// Turn to the side over five frames, with one chance per state on a hold
// press; then the animation the chance chose.
void func_8011C4E4(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (sub_step(rdram, a)) {
    case 0: {
        play(rdram, ctx, a, 5841, 3);
        // Masking the side to 0..3 keeps the lookup within four quarter entries.
        const s32 d = angle_difference(
            rdram, ctx,
            static_cast<u32>(table_word(rdram, dc::quarter_angles_b, static_cast<s16>(side_of(rdram, a) & 3))),
            read_u32(rdram, a + actor::facing));
        // Cleared before the fall through, because step 1 counts up from it and applies the first
        // share of the turn in this same frame.
        set_half(rdram, a + actor::move_frames, 0);
        set_sub_step(rdram, a, 1);
        // The division drops the remainder: a difference of 1024 gives 204 per frame, so five
        // frames turn 1020 and facing ends 4 units short of the table angle.
        put_word(rdram, a, actor::turn_step, quot_s32(d, turn_frames));
        [[fallthrough]];
    }
    case 1: {
        const auto n = static_cast<s16>(half(rdram, a + actor::move_frames) + 1);
        set_half(rdram, a + actor::move_frames, n);
        // Counts 1 to 5 each add one share. From 6 on the counter still runs, but facing is left
        // alone while the animation plays out.
        if (n <= turn_frames) {
            write_u32(rdram, a + actor::facing,
                      angle_sum(rdram, ctx, read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)));
        }
        // Tested before the end of the animation is checked, so a press on the very last frame can
        // still decide which animation follows.
        if (!has(rdram, a, actor::move_style_bits, 0x0080) && not_outmatched(rdram, a, b.l) &&
            !has(rdram, a, actor::state_marks, chance_drawn) && (pressed_of(rdram, b) & hold_presses) != 0) {
            // Marked before the draw is made, so winning and losing both use up the chance.
            set_flags(rdram, a, actor::state_marks, chance_drawn);
            if (class_chance(rdram, ctx, a, 3)) {
                set_flags(rdram, a, actor::state_marks, chance_won);
            }
        }
        if (half(rdram, a + actor::animation_frames_left) <= 0) {
            // State 21 has its own pair of follow-ups: 5842 after no win and 5843 after a win,
            // against 5839 and 5840 in other states.
            const bool side_21 = half(rdram, a + actor::state_id) == 21;
            if (!has(rdram, a, actor::state_marks, chance_won)) {
                play(rdram, ctx, a, side_21 ? 5842 : 5839, 3);
                advance(rdram, a);
            } else {
                // A win jumps over step 2, so this path never reaches the countdown that step 2
                // starts.
                set_sub_step(rdram, a, 3);
                play(rdram, ctx, a, side_21 ? 5843 : 5840, 3);
            }
        }
        break;
    }
    case 2:
        if (code(rdram, ctx, b, 969)) {
            set_countdown(rdram, ctx, a, 4);
            call(rdram, ctx, func_8013EE44, {a, 0, 0});
        }
        break;
    case 3: code(rdram, ctx, b, 194); break;
    default: break;
    }
}

// Side placement, the hit on the partner and the countdown before the
// release.
void func_8011C77C(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    // Read once before the switch, so the animation choices that use it agree within one call even
    // if a helper changes the flag meanwhile.
    const bool marked = has(rdram, a, actor::motion_flags, 0x0001);
    switch (sub_step(rdram, a)) {
    case 0: {
        // Step 0 repeats each frame until the turn call below returns nonzero, so the actor is put
        // back on its side position for as long as it turns.
        const u32 angle = hit_placement(rdram, a);
        play(rdram, ctx, a, marked ? 5877 : 5876, 2);
        if (call(rdram, ctx, func_800F5610, {a, angle, side_turn_step, 0}) != 0) {
            if (marked) {
                play(rdram, ctx, a, 5879, 2);
                advance(rdram, a);
            } else if (has(rdram, a, actor::move_style_bits, 0x0040)) {
                // Step 6 bypasses the hit and the countdown. The motion flag is tested first, so a
                // marked actor takes step 1 even with this style bit set.
                play(rdram, ctx, a, 5886, 2);
                set_sub_step(rdram, a, 6);
            } else {
                play(rdram, ctx, a, 5878, 2);
                advance(rdram, a);
            }
        }
        break;
    }
    case 1:
        // Bit 0x01 is also what second_match in engage_body.cpp looks for on the partner before it
        // chooses state 43.
        or_byte(rdram, a, actor::frame_marks, 0x01);
        if (animation_done(rdram, a)) {
            // The step is not advanced here, so moving on from it depends on what these calls do
            // to the actor.
            call(rdram, ctx, func_800F6744, {a, 13});
            call(rdram, ctx, func_8012018C, {a, b.l, a});
            call(rdram, ctx, func_800F5460, {a, 0xFFFFFFFFu});
        }
        break;
    case 2:
        // Steps 2, 3 and 4 run in one frame through the fall throughs: the timer starts, the actor
        // is placed and the countdown gets its first check. An actor set directly to step 3 is
        // placed and counted again without restarting the timer.
        start_countdown(rdram, ctx, a, 2);
        advance(rdram, a);
        [[fallthrough]];
    case 3:
        // Facing is stored outright here, whereas step 0 hands the same angle to a turn call.
        write_u32(rdram, a + actor::facing, hit_placement(rdram, a));
        play(rdram, ctx, a, marked ? 5883 : 5882, 0);
        count_up(rdram, a);
        advance(rdram, a);
        [[fallthrough]];
    case 4: {
        or_byte(rdram, a, actor::frame_marks, 0x05);
        u32 mode = 2;
        if (!countdown_skipped(rdram, a)) {
            if (!counted_out(rdram, ctx, b)) {
                break;
            }
            // A deflected stick holds back the release: the recovery count is zeroed and the step
            // stays, so the countdown is asked again next frame. The skipped path does not look at
            // the stick.
            if (stick_of(rdram, b) != 0) {
                set_half(rdram, a + actor::recovery_count, 0);
                break;
            }
            mode = 0;
        }
        // The flag's lowest bit is added to the id: 5884 when clear, 5885 when set. The last
        // argument is 2 for a skipped countdown and 0 for one that ran out.
        play(rdram, ctx, a, 5884 + (flags(rdram, a, actor::motion_flags) & 0x0001), mode);
        advance(rdram, a);
        break;
    }
    case 5:
        or_byte(rdram, a, actor::frame_marks, 0x03);
        situation(rdram, ctx, a, 2.0f, 2);
        code(rdram, ctx, b, 0);
        break;
    case 6:
        set_flags(rdram, a, actor::action_entry_flags, 0x0040);
        separate(rdram, ctx, a, contact_divisor);
        code(rdram, ctx, b, 512);
        break;
    default: break;
    }
}

// Countdown first, then the placement on the side and the release.
void func_8011CBDC(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    switch (sub_step(rdram, a)) {
    case 0:
        // The three steps from here run in the same frame, so the countdown is already checked on
        // the frame the actor is first placed.
        start_countdown(rdram, ctx, a, 7);
        advance(rdram, a);
        [[fallthrough]];
    case 1: {
        const s16 s = side_of(rdram, a);
        place(rdram, a, mb::side_positions_b, s);
        put_word(rdram, a, actor::facing, table_word(rdram, dc::quarter_angles_d, s));
        play(rdram, ctx, a, 5903, 0);
        count_up(rdram, a);
        advance(rdram, a);
        [[fallthrough]];
    }
    case 2:
        // This bit leads second_match in engage_body.cpp toward state 44, where the hit body's
        // 0x01 leads to 43.
        or_byte(rdram, a, actor::frame_marks, 0x08);
        if (countdown_skipped(rdram, a)) {
            play(rdram, ctx, a, 5908, 2);
            advance(rdram, a);
        } else if (counted_out(rdram, ctx, b)) {
            if (stick_of(rdram, b) != 0) {
                // As in the hit body, the release waits until the stick is neutral; the count is
                // zeroed and step 2 runs again.
                set_half(rdram, a + actor::recovery_count, 0);
            } else {
                play(rdram, ctx, a, 5908, 2);
                advance(rdram, a);
            }
        }
        break;
    case 3: code(rdram, ctx, b, 0); break;
    default: break;
    }
}

// The reaction chosen by chance: a joint state, state 56 or a plain
// animation that ends in state 1.
void func_8011D7A8(u8* rdram, guest_context* ctx) {
    const Body b = body(rdram, ctx);
    const u32 a = b.a;
    // Runs in every step, ahead of the switch, so it also precedes the choice made in step 0.
    situation(rdram, ctx, a, 2.0f, 0xFFFFE);
    switch (sub_step(rdram, a)) {
    case 0: {
        s16 id = 0;
        // The two flag cases come first and settle the reaction without drawing. The second draw
        // is made only after the first is won.
        if (has(rdram, a, actor::state_flags, 0x0010)) {
            put_word(rdram, a, actor::facing,
                     table_word(rdram, dc::quarter_angles_b, half(rdram, a + actor::direction_quarter)));
            id = 6581;
        } else if (has(rdram, a, actor::motion_flags, 0x0002)) {
            id = 5728;
        } else if (chance(rdram, ctx, 300)) {
            if (chance(rdram, ctx, 500)) {
                // Replaces the whole status word instead of adding a bit, so whatever was set
                // there before is gone.
                put_word(rdram, a, actor::status_bits, 0x40000);
                play(rdram, ctx, a, static_cast<s16>(call(rdram, ctx, func_80132F80, {a})), 3);
                set_sub_step(rdram, a, 2);
            } else {
                put_word(rdram, a, actor::status_bits, 0x64000);
                // The break after this choice skips the shared play and advance below, which would
                // otherwise run with id still 0 and move the step on.
                enter(rdram, ctx, a, 56);
            }
            break;
        } else {
            // Two reads: the actor holds the profile's address, and the bits lie in that profile.
            // Bit 0x400 gives the same animation as motion flag 0x0002.
            const u32 bits =
                read_u32(rdram, read_u32(rdram, a + actor::profile_record) + game::profile_record::profile_bits);
            id = (bits & 0x400) != 0 ? 5728 : 5727;
        }
        play(rdram, ctx, a, id, 3);
        advance(rdram, a);
        break;
    }
    case 1:
        separate(rdram, ctx, a, contact_divisor);
        if (animation_done(rdram, a)) {
            enter(rdram, ctx, a, 1);
        }
        break;
    case 2:
        // Set again on each frame of the joint state, so it holds even if cleared between frames.
        set_flags(rdram, a, actor::motion_flags, 0x2000);
        separate(rdram, ctx, a, contact_divisor);
        code(rdram, ctx, b, 512);
        break;
    default: break;
    }
}
