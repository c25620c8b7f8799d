// The carry pair: the holder measures its distance to the held actor, then
// walks with the D-pad dragging it along, turns both and keeps it at that
// distance until a press ends the carry; the held actor is moved into
// place and presses against a countdown to break free.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"

#include "../cue_pair_steps.hpp"
#include "../overlay_terms.hpp"
#include "../pair_body_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_body;
using namespace game::cue_pair;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace cp = game::cue_pairs;
namespace codes = game::direction_codes;
using game::overlay_terms::index_arg;

namespace {

// Each side compares the other's state with these values every frame of the hold and leaves the
// carry when the other is no longer in its half.
constexpr s16 holding_state = 138;
constexpr s16 held_state = 139;
constexpr u32 one_axis = 0x20;     // the holder's word +0x34: the second variant
constexpr u32 long_struggle = 0x4; // the holder's word +0x34
constexpr u16 in_pair = 0x0001;    // state_flags
constexpr s32 turn_per_frame = 34;
constexpr s32 half_turn = 2048;
constexpr u32 walk_speed_mode = 4;
constexpr u32 struggle_timer_mode = 5;

// Both sides must pass the holder here, p.a on the holding side and p.l on the held side, or they
// would run different variants.
GUEST_INLINE bool one_axis_of(const u8* rdram, u32 holder) {
    return (status_b(rdram, holder) & one_axis) != 0;
}
// The closing frames of either side: in the pair, its positioning, the end of the move.
GUEST_INLINE void closing(u8* rdram, guest_context* ctx, const Pair& p) {
    or_half(rdram, p.a + actor::state_flags, in_pair);
    call(rdram, ctx, func_80139250, {p.a, bit_cast<u32>(2.0f), 0, 2});
    end_of_move(rdram, ctx, p.context, 0);
}
// The speed comes back in the float return register and is read straight after the call.
GUEST_INLINE float speed(u8* rdram, guest_context* ctx, u32 a) {
    call(rdram, ctx, func_8013DB00, {a, 0, walk_speed_mode});
    return reg_f32(ctx, 0);
}

} // namespace

// The holding side of the carry.
void func_80127580(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const bool v = one_axis_of(rdram, p.a);
    switch (sub_step(rdram, p.a)) {
    case 0:
        // The held side plays the number after the holder's in every phase, such as 6352 with 6353
        // and 6360 with 6361. A changed number here needs its counterpart changed in
        // func_8012779C.
        play(rdram, ctx, p.a, v ? 6352 : 6358, 2);
        or_half(rdram, p.a + actor::state_flags, in_pair);
        advance(rdram, p.a);
        break;
    case 1:
        if (frames_left(rdram, p.a) <= 0) {
            // Measured once, when the opening animation has ended, and stored by the holder's
            // index. Sub-step 2 reads it each frame, so the gap at this moment is the one the
            // carry keeps.
            write_f32(rdram, cp::carry_distance_of(index_arg(rdram, p.a)),
                      floor_distance(rdram, ctx, p.a + actor::position, p.l + actor::position));
            play(rdram, ctx, p.a, v ? 6354 : 6360, 0);
            advance(rdram, p.a);
        }
        break;
    case 2:
        if (!v) {
            or_byte(rdram, p.a + actor::contact_block_bits, 0x11);
        }
        // If the held actor has left its state, the carry ends without any cue, so the next
        // sub-step picks the animation for an unplanned end.
        if (state_of(rdram, p.l) != held_state) {
            call(rdram, ctx, func_800F511C, {p.a});
            advance(rdram, p.a);
            break;
        }
        call(rdram, ctx, func_80127A28,
             {p.a, p.l, read_u16(rdram, p.context + frame::buttons_a),
              read_u32(rdram, cp::carry_distance_of(index_arg(rdram, p.a)))});
        if ((read_u16(rdram, p.context + frame::buttons_b) & 0x0010) != 0 ||
            (call(rdram, ctx, func_800F7BD8) & 0xFF) != 0) {
            set_cues(rdram, p.a, 0x01);
        }
        // Cue 0x01 is the holder's own ending and 0x02 is raised by the held side. Either one
        // leads to 0x04, which tells the held side that the carry is over.
        if ((cues(rdram, p.a) & 0x03) != 0) {
            set_cues(rdram, p.a, 0x04);
            step_now(rdram, ctx, p.a, -1);
        }
        break;
    case 3:
        // In the second variant 6362 needs both the holder's own cue and a partner still held.
        // Breaking free or a lost partner gives 6364.
        play(rdram, ctx, p.a,
             v                                                               ? 6356
             : (state_of(rdram, p.l) == held_state && cue(rdram, p.a, 0x01)) ? 6362
                                                                             : 6364,
             0);
        // Advancing before the fallthrough makes the animation start once, while the closing frame
        // runs now and again on later frames.
        advance(rdram, p.a);
        [[fallthrough]];
    case 4: closing(rdram, ctx, p); break;
    default: break;
    }
}

// The held side of the carry.
void func_8012779C(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const bool v = one_axis_of(rdram, p.l);
    switch (sub_step(rdram, p.a)) {
    case 0:
        // The second variant skips sub-step 1, since only the one-axis variant moves the held
        // actor into place first.
        if (!v) {
            play(rdram, ctx, p.a, 6359, 0);
            set_sub_step(rdram, p.a, 2);
            break;
        }
        call(rdram, ctx, func_80140570, {p.a, p.l, 0});
        play(rdram, ctx, p.a, 6353, 2);
        advance(rdram, p.a);
        [[fallthrough]];
    case 1:
        if ((call(rdram, ctx, func_8014156C, {p.a, 0}) & 0xFF) != 0) {
            advance(rdram, p.a);
        }
        break;
    case 2:
        if (frames_left(rdram, p.a) <= 0) {
            play(rdram, ctx, p.a, v ? 6355 : 6361, 0);
            set_half(rdram, p.a + actor::recovery_count,
                     static_cast<s16>(call(rdram, ctx, func_8012062C, {p.a, p.l, struggle_timer_mode})));
            if ((status_b(rdram, p.l) & long_struggle) != 0) {
                // The longer count is one and a half times the usual one, with the half truncated:
                // 45 becomes 45 + 22 = 67.
                const s32 n = half(rdram, p.a + actor::recovery_count);
                set_half(rdram, p.a + actor::recovery_count, n + quot_s32(n, 2));
            }
            call(rdram, ctx, func_8013EE44, {p.a, 0, 0});
            advance(rdram, p.a);
        }
        break;
    case 3:
        if (!v) {
            or_byte(rdram, p.a + actor::contact_block_bits, 0x12);
        }
        if (state_of(rdram, p.l) != holding_state) {
            advance(rdram, p.a);
            break;
        }
        // The holder's ending is checked first, so a press in the same frame no longer counts.
        if (cue(rdram, p.l, 0x04)) {
            step_now(rdram, ctx, p.a, -1);
        } else if ((call(rdram, ctx, func_8013F06C, {p.a, read_u16(rdram, p.context + frame::buttons_b)}) & 0xFF) !=
                   0) {
            // With stick_active nonzero the count is put to 0 and the carry goes on. Otherwise cue
            // 0x02 goes to the holder, and this side stays here until the holder answers with
            // 0x04.
            if (half(rdram, p.context + frame::stick_active) != 0) {
                set_half(rdram, p.a + actor::recovery_count, 0);
            } else {
                set_cues(rdram, p.l, 0x02);
            }
        }
        if (!v) {
            keep_inside(rdram, ctx, p.a, p.l, 2.0f, 2);
        }
        break;
    case 4:
        play(rdram, ctx, p.a,
             v                                                                  ? 6357
             : (state_of(rdram, p.l) == holding_state && cue(rdram, p.l, 0x01)) ? 6363
                                                                                : 6365,
             0);
        advance(rdram, p.a);
        [[fallthrough]];
    case 5: closing(rdram, ctx, p); break;
    default: break;
    }
}

// One frame of the carry for holder a0 and held actor a1: the D-pad step
// (a2) with the range test, the held actor moved by the step made, then
// the turn and the holder kept at distance a3 (f32) behind the held actor.
void func_80127A28(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u16 buttons = reg_u16(ctx, a2);
    const float d = bit_cast<float>(reg_u32(ctx, a3));
    // The starting position is kept so that the distance really moved can be worked out after the
    // range test.
    const float x0 = read_f32(rdram, a + actor::position_x);
    const float z0 = read_f32(rdram, a + actor::position_z);
    float dx = 0.0f;
    float dz = 0.0f;
    const bool v = one_axis_of(rdram, a);
    if (v) {
        // The low bit of the quarter picks the axis: 0 and 2 move along x, 1 and 3 along z.
        // Buttons of the other axis are masked out.
        const u32 axis = read_u16(rdram, a + actor::direction_quarter) & 1u;
        const u16 mask = static_cast<u16>(read_u16(rdram, cp::carry_axis_masks + 4 * axis) |
                                          read_u16(rdram, cp::carry_axis_masks_b + 4 * axis));
        if ((buttons & mask) != 0) {
            const float s = speed(rdram, ctx, a);
            if (axis == 1) {
                dz = (buttons & codes::up) != 0 ? s : -s;
            } else {
                dx = (buttons & codes::right) != 0 ? s : -s;
            }
        }
    } else if ((buttons & codes::direction_bits) != 0) {
        const float s = speed(rdram, ctx, a);
        if ((buttons & codes::up) != 0) {
            dz = s;
        }
        if ((buttons & codes::right) != 0) {
            dx = s;
        }
        // Down and left are tested after up and right, so they win when opposite directions are
        // held together.
        if ((buttons & codes::down) != 0) {
            dz = -s;
        }
        if ((buttons & codes::left) != 0) {
            dx = -s;
        }
        // When bit 0 of the result is clear, both parts are scaled by the diagonal factor,
        // computed in double and then narrowed to float.
        if ((call(rdram, ctx, func_8013F240, {buttons}) & 1) == 0) {
            const double f = read_f64(rdram, cp::carry_diagonal_factor);
            dx = static_cast<float>(static_cast<double>(dx) * f);
            dz = static_cast<float>(static_cast<double>(dz) * f);
        }
    }
    const Frame step(ctx, 16);
    write_f32(rdram, step.address(0), dx);
    write_f32(rdram, step.address(4), 0.0f);
    write_f32(rdram, step.address(8), dz);
    call(rdram, ctx, func_8013D9B0, {a, step.address()});
    call(rdram, ctx, func_801389E8, {a, index_arg(rdram, b), bit_cast<u32>(4.0f)});
    // The requested step is replaced by the movement that remained after the range test. If 6 was
    // asked and x went from 100 to 103.5, the held actor moves 3.5, so it does not run ahead of a
    // stopped holder.
    write_f32(rdram, step.address(0), read_f32(rdram, a + actor::position_x) - x0);
    write_f32(rdram, step.address(8), read_f32(rdram, a + actor::position_z) - z0);
    call(rdram, ctx, func_8013D9B0, {b, step.address()});
    keep_inside(rdram, ctx, a, b, 2.0f, 2);
    if (v) {
        return;
    }
    s32 turn = (buttons & 0x8000) != 0 ? turn_per_frame : 0;
    // Tested second, so 0x4000 wins over 0x8000 when both are held, giving -34 instead of +34.
    if ((buttons & 0x4000) != 0) {
        turn = -turn_per_frame;
    }
    const s32 t = angle_sum(rdram, ctx, facing_of(rdram, a), turn);
    set_facing(rdram, a, t);
    set_facing(rdram, b, t);
    // The held actor is the pivot: the holder is placed around it at distance d, opposite the new
    // facing. This has to come last, after the held actor's position and the turn are settled.
    place_by(rdram, ctx, b + actor::position, 0.0f, d, angle_sum(rdram, ctx, t, half_turn), a + actor::position);
}
