// Runs along a side of the square area: the run with its optional action,
// the turn back toward the side over six frames and the wait for the side,
// and the six-frame turn run that ends in state 3.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/moves/option_gates.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../movement_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::movement_steps;
namespace dc = game::direction_codes;

namespace {

// Any one of these bits counts as a press in run_action; 0x8000 among them then selects the branch
// that keeps the run going.
constexpr u16 hold_presses = 0xC030;
// Serves both as the divisor of the turn and as the number of frames that add the quotient, so the
// two must stay equal for the turn to come out whole.
constexpr s16 turn_frames = 6;
constexpr s32 step_back_spread = 682;
constexpr u32 other_actors = 65;
constexpr u32 run_pairing = 2048;

GUEST_INLINE void run_step(u8* rdram, guest_context* ctx, u32 a) {
    call(rdram, ctx, func_800F6270, {a});
}
GUEST_INLINE void push_others(u8* rdram, guest_context* ctx, u32 a) {
    call(rdram, ctx, func_8012E9DC, {a, other_actors, run_pairing});
}
// The side is looked up anew at each call, so a caller that changes target_quarter must ask again
// rather than keep an earlier angle.
GUEST_INLINE s32 along(const u8* rdram, u32 a) {
    return table_word(rdram, dc::quarter_angles_a, side_of(rdram, a));
}
GUEST_INLINE s32 outward(const u8* rdram, u32 a) {
    return table_word(rdram, dc::quarter_angles_b, side_of(rdram, a));
}
GUEST_INLINE void bump(u8* rdram, u32 a, u32 field, s32 by) {
    set_half(rdram, a + field, half(rdram, a + field) + by);
}
// State 3 at its sub-step 2, the response bit down.
GUEST_INLINE void to_recovery(u8* rdram, guest_context* ctx, u32 a) {
    // The sub-step is written after the state is entered, so the 2 stands whatever enter leaves in
    // that field.
    enter(rdram, ctx, a, 3);
    set_sub_step(rdram, a, 2);
    clear_byte(rdram, a, actor::response_bits, 0x02);
}

// The first run may start an action on a hold press; true when the frame's
// work ends with it.
bool run_action(u8* rdram, guest_context* ctx, const Body& b) {
    const u32 a = b.a;
    const u16 f = flags(rdram, a, actor::move_style_bits);
    const u16 pressed = pressed_of(rdram, b);
    const u32 bits = read_u32(rdram, read_u32(rdram, a + actor::profile_record) + game::profile_record::profile_bits);
    // Everything here must hold on the same frame: state_counter_a at 1, fewer than three
    // animation frames gone, style bit 0x0020 up with 0x0280 down, and a press. The meter clause
    // refuses only when b.l has bit 0x04 and the actor lacks it.
    if (has_byte(rdram, a, actor::actor_flags, 0x01) || (bits & 0x1000) == 0 || (f & 0x0020) == 0 ||
        (f & 0x0280) != 0 || half(rdram, a + actor::state_counter_a) != 1 ||
        !(has_byte(rdram, a, actor::meter_flags, 0x04) || !has_byte(rdram, b.l, actor::meter_flags, 0x04)) ||
        half(rdram, a + actor::animation_frame) >= 3 || (pressed & hold_presses) == 0) {
        return false;
    }
    // Asked last, so the chance is only consulted on a frame that has passed all the other
    // conditions.
    if (!class_chance(rdram, ctx, a, 3)) {
        return false;
    }
    call(rdram, ctx, func_800F67DC, {a, 77});
    call(rdram, ctx, func_800F6964, {a});
    // A press of 0x4000 alone plays 5809 and moves to sub-step 3. With 0xC000 the 0x8000 bit wins:
    // the run animation stays and only style bit 0x0200 goes up. That bit lies inside the 0x0280
    // mask tested above, so the action can't start again while it is set.
    if ((pressed & 0x8000) == 0) {
        play(rdram, ctx, a, 5809, 1);
        set_sub_step(rdram, a, 3);
        return true;
    }
    set_flags(rdram, a, actor::move_style_bits, 0x0200);
    return false;
}

// The end of a run: back to the standing state, or state 3 to run again.
void run_end(u8* rdram, guest_context* ctx, u32 a) {
    velocity_along(rdram, ctx, a, word(rdram, a, actor::facing));
    clear_flags(rdram, a, actor::move_style_bits, 0x0080);
    // True only with 0x20 set and 0x200 clear: marks of 0x020 pass, 0x220 do not. In that case a
    // second or later run goes to state 1, and a first one to state 3.
    if ((read_u32(rdram, a + actor::state_marks) & 0x220) == 0x20) {
        if (half(rdram, a + actor::state_counter_a) >= 2) {
            enter(rdram, ctx, a, 1);
        } else {
            to_recovery(rdram, ctx, a);
        }
        return;
    }
    // The mask drops 0x0080, 0x0020 and 0x0004, and the low two bits are then set, so 0x00A4
    // becomes 0x0003. With 0x0020 gone, run_action refuses until something raises it again.
    put_flags(rdram, a, actor::move_style_bits,
              static_cast<u16>((flags(rdram, a, actor::move_style_bits) & 0xFF5B) | 0x0003));
    // Each new run takes one from this mark, so a negative value is pulled back to -1 and can't
    // creep down toward a 16-bit wrap.
    if (half(rdram, a + actor::rest_mark) < 0) {
        set_half(rdram, a + actor::rest_mark, -1);
    }
    // Only an exact zero picks sub-step 3. Starting from the 3 that func_8011DA18 stores, and with
    // no other writer, the third run brings the mark to 0; later runs find -1 and take the
    // recovery path.
    if (half(rdram, a + actor::rest_mark) == 0) {
        enter(rdram, ctx, a, 3);
        set_sub_step(rdram, a, 3);
    } else {
        to_recovery(rdram, ctx, a);
    }
}

} // namespace

// Side run: a0 = the current-actor block.
void func_8011D2BC(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, reg_u32(ctx, a0));
    const u32 a = b.a;
    write_u8(rdram, a + actor::target_index, actor::no_link);
    set_flags(rdram, a, actor::state_flags, 0x0800);
    switch (sub_step(rdram, a)) {
    case 0:
        close_entry(rdram, ctx, a);
        play(rdram, ctx, a, 5807, 1);
        // Both counters change once per run, because advance leaves sub-step 0 behind. run_end and
        // run_action read them later to tell a first run from a repeated one.
        bump(rdram, a, actor::state_counter_a, 1);
        bump(rdram, a, actor::rest_mark, -1);
        advance(rdram, a);
        put_word(rdram, a, actor::facing, along(rdram, a));
        [[fallthrough]];
    case 1:
        push_others(rdram, ctx, a);
        run_step(rdram, ctx, a);
        // On true the sub-step is already 3 and 5809 is playing, so the animation test below must
        // be skipped: it could replace both with the normal end of the run.
        if (run_action(rdram, ctx, b)) {
            break;
        }
        if (animation_done(rdram, a)) {
            put_word(rdram, a, actor::facing, outward(rdram, a));
            play(rdram, ctx, a, 5808, 1);
            advance(rdram, a);
        }
        break;
    case 2:
        run_step(rdram, ctx, a);
        if (animation_done(rdram, a)) {
            run_end(rdram, ctx, a);
        }
        break;
    // Reached from run_action, not from sub-step 2, whose end goes through run_end and enters
    // another state.
    case 3:
        run_step(rdram, ctx, a);
        if (animation_done(rdram, a)) {
            play(rdram, ctx, a, 5810, 1);
            advance(rdram, a);
            put_word(rdram, a, actor::facing, outward(rdram, a));
        }
        break;
    case 4:
        run_step(rdram, ctx, a);
        code(rdram, ctx, b, 65);
        break;
    case 5: {
        play(rdram, ctx, a, 5812, 3);
        // The velocity follows the side while the facing turns outward, so the actor slides along
        // the side as it turns.
        velocity_along(rdram, ctx, a, along(rdram, a));
        const s32 d =
            angle_difference(rdram, ctx, static_cast<u32>(outward(rdram, a)), read_u32(rdram, a + actor::facing));
        // Cleared before the fall-through, so the setup frame itself counts as frame 1 of the
        // turn.
        set_half(rdram, a + actor::move_frames, 0);
        advance(rdram, a);
        put_word(rdram, a, actor::turn_step, quot_s32(d, turn_frames));
        [[fallthrough]];
    }
    case 6: {
        const auto n = static_cast<s16>(half(rdram, a + actor::move_frames) + 1);
        set_half(rdram, a + actor::move_frames, n);
        // Frames 1 to 6 each add one step, so a difference of 600 turns by 100 a frame. From frame
        // 7 the facing rests, but movement and the button test go on until the side's input comes.
        if (n <= turn_frames) {
            write_u32(rdram, a + actor::facing,
                      angle_sum(rdram, ctx, read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)));
        }
        add_velocity(rdram, ctx, a);
        const u32 u = situation(rdram, ctx, a, 1.0f, 2);
        const u16 mask = read_u16(rdram, side_entry(side_of(rdram, a), game::control_handlers::quarter_buttons, 2));
        // One shared bit between the low half of the result and the side's mask is enough to end
        // the wait.
        if ((u & 0xFFFF & mask) != 0) {
            play(rdram, ctx, a, 5811, 3);
            bump(rdram, a, actor::state_counter_a, 1);
            advance(rdram, a);
            put_word(rdram, a, actor::facing, outward(rdram, a));
        }
        break;
    }
    case 7:
        push_others(rdram, ctx, a);
        if (animation_done(rdram, a)) {
            velocity_along(rdram, ctx, a, word(rdram, a, actor::facing));
            clear_byte(rdram, a, actor::response_bits, 0x02);
            // Unlike the mask in run_end, this one keeps 0x0020 and 0x0004: 0x00A0 becomes 0x0023.
            put_flags(rdram, a, actor::move_style_bits,
                      static_cast<u16>((flags(rdram, a, actor::move_style_bits) & 0xFF7C) | 0x0003));
            enter(rdram, ctx, a, 3);
            set_sub_step(rdram, a, 2);
        }
        break;
    default: break;
    }
}

// Six-frame turn run toward the side before the linked actor: a0 = the
// current-actor block.
void func_8011DA18(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, reg_u32(ctx, a0));
    const u32 a = b.a;
    set_flags(rdram, a, actor::state_flags, 0x0800);
    switch (sub_step(rdram, a)) {
    case 0: {
        put_flags(rdram, a, actor::move_style_bits, 0x0003);
        set_half(rdram, a + actor::target_quarter,
                 static_cast<s16>(call(rdram, ctx, func_8013E898,
                                       {a + actor::base_position, read_u32(rdram, a + actor::facing), 0})));
        // When the linked actor's facing is within the spread of this side's angle, the run takes
        // the preceding side. The mask wraps the index, so side 0 gives -1 & 3 = 3.
        if (angle_difference(rdram, ctx, read_u32(rdram, b.l + actor::facing), static_cast<u32>(along(rdram, a))) <
            step_back_spread) {
            set_half(rdram, a + actor::target_quarter, static_cast<s16>((side_of(rdram, a) - 1) & 3));
        }
        // Read after the side is settled, since velocity and turn step must both use the final
        // choice.
        const s32 w = along(rdram, a);
        velocity_along(rdram, ctx, a, w);
        const s32 d = angle_difference(rdram, ctx, static_cast<u32>(w), read_u32(rdram, a + actor::facing));
        put_word(rdram, a, actor::turn_step, quot_s32(d, turn_frames));
        set_half(rdram, a + actor::step_frames, turn_frames);
        advance(rdram, a);
        [[fallthrough]];
    }
    case 1:
        set_flags(rdram, a, actor::move_style_bits, 0x8000);
        write_u32(rdram, a + actor::facing,
                  angle_sum(rdram, ctx, read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)));
        add_velocity(rdram, ctx, a);
        situation(rdram, ctx, a, 1.0f, 2);
        bump(rdram, a, actor::step_frames, -1);
        // The count starts at 6 and the setup frame already uses one, so the sixth call ends the
        // turn.
        if (half(rdram, a + actor::step_frames) <= 0) {
            // The exact table angle replaces the summed one, because the division may leave a
            // remainder: 700 gives steps of 116, or 696 in all, 4 short.
            put_word(rdram, a, actor::facing, along(rdram, a));
            to_recovery(rdram, ctx, a);
            set_half(rdram, a + actor::rest_mark, 3);
        }
        break;
    default: break;
    }
}
