// The turn-and-carry pair: the leading actor turns on the spot toward a
// chosen quarter keeping its partner in front, then both walk there until a
// range test succeeds; the partner may take over during the turn.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include "../overlay_terms.hpp"
#include "../pair_steps.hpp"

#include "zarn/guest.hpp"
#include "zarn/traps.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace ar = game::action_records;
namespace codes = game::direction_codes;
namespace geo = game::plane_geometry;
using game::overlay_terms::action_bits;
using game::overlay_terms::angle_difference;
using game::overlay_terms::angle_sum;
using game::overlay_terms::or_half;
using game::overlay_terms::set_steps;
using game::overlay_terms::steps_of;

namespace {

// Each actor index owns one 16-byte record, so index 3 uses the base plus 48. The leader's
// sub-step 0 stores an absolute angle in it and sub-step 2 overwrites that with an angle relative
// to the leader's facing, so the meaning of the angle depends on the sub-step.
constexpr u32 pair_turn_params = 0x80158AE0u; // 16 bytes per actor index: x, 0, distance, angle
// assumed: the guest address of the check before the turn step's division.
constexpr u32 carry_turn_division = 0x801373BCu;

// Either side may set this in the leader's word. The leader's sub-step 3 reads it and ends the
// walk.
constexpr u16 reached = 0x0001; // the leader's pair_step_bits
// Set by the leader when it leaves the walk. The follower polls this bit, not the reached bit, so
// both sides change animation on the leader's decision.
constexpr u16 walk_over = 0x0002;
// Set by the leader during the turn and read by the follower's sub-step 1, which then starts its
// own action.
constexpr u16 taken_over = 0x0008;
// While this is set, the leader neither turns nor repositions its partner, and the pair's range
// tests made only for their side effects are skipped.
constexpr u16 no_carry = 0x0040;
constexpr u32 by_quarters = 0x1000; // action_bits
constexpr u32 fast_walk = 0x10000;
constexpr u32 backwards = 0x20000;
// With by_quarters, this bit moves the arrival check from the leader to the follower. Without
// by_quarters the leader checks in any case and the follower checks as well.
constexpr u32 own_range = 0x40000;
constexpr s32 half_turn = 0x800;

GUEST_INLINE u32 range_test(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    return call(rdram, ctx, func_80139298, {a, b, 0, game::guest_calls::bits(1.0f), 2});
}
GUEST_INLINE s32 quarter_direction(u8* rdram, guest_context* ctx, u32 a, s32 q) {
    return static_cast<s32>(call(rdram, ctx, func_8013DD0C, {a, static_cast<u32>(q)}));
}

// B in front of A: on the point Q's distance from A's position along angle.
void keep_in_front(u8* rdram, guest_context* ctx, u32 a, u32 b, u32 q, s32 angle) {
    const Frame local(ctx, 2 * geo::offset_record_size);
    const u32 p = local.address(0);
    const u32 d = local.address(geo::offset_record_size);
    call(rdram, ctx, func_8013A758, {a + actor::position, q, static_cast<u32>(angle), p});
    // The middle word is cleared between the two calls, so whatever the first one left there does
    // not enter the difference that moves B.
    write_f32(rdram, p + 0x4, 0.0f);
    call(rdram, ctx, func_80139FCC, {b + actor::position, p, d});
    call(rdram, ctx, func_8013D9B0, {b, d});
}

// Sets B's facing from A's current one, so it has to run after A's facing has been updated for the
// frame.
void face_away(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    write_u32(rdram, b + actor::facing,
              static_cast<u32>(angle_sum(rdram, ctx, read_s32(rdram, a + actor::facing), half_turn)));
}

// Sub-step 1 of the leader: the turn over its first animation; true when it goes on.
bool leading_turn(const PairFrame& p, u32 q) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    if ((steps_of(rdram, p.a) & no_carry) == 0) {
        range_test(rdram, ctx, p.a, p.b);
        // The new facing is stored first because the two calls after it read it back. Done in
        // another order, the partner would trail the leader by one frame of turn.
        write_u32(rdram, p.a + actor::facing,
                  static_cast<u32>(angle_sum(rdram, ctx, read_s32(rdram, p.a + actor::facing),
                                             read_s32(rdram, p.a + actor::turn_step))));
        face_away(rdram, ctx, p.a, p.b);
        // The facing alone is enough as the angle here: sub-step 0 stored x as 0 and the distance
        // as z, so the point lies straight ahead of the leader.
        keep_in_front(rdram, ctx, p.a, p.b, q, read_s32(rdram, p.a + actor::facing));
    }
    // The partner can take over only in a frame where the animation stands exactly on the marked
    // frame and its response bit 0x02 is set. The test comes before the end-of-animation test, so
    // a takeover wins when both fall in the same frame.
    if (read_s16(rdram, p.a + actor::animation_frame) ==
            static_cast<s16>(read_u8(rdram, p.a + actor::anim_frame_mark_c)) &&
        (read_u8(rdram, p.b + actor::response_bits) & 0x02) != 0) {
        p.plays(p.a, p.kind_animation(p.b, 1), 1);
        call(rdram, ctx, func_800F4EC0, {p.a, 0x59});
        set_steps(rdram, p.a, taken_over);
        write_u8(rdram, p.a + actor::leader_index, read_u8(rdram, p.context + frame::linked_index_copy));
        // Returning false keeps the caller from moving on to sub-step 2. The follower picks up the
        // taken_over bit from the leader's word.
        return false;
    }
    if (p.playing()) {
        return false;
    }
    // The table number is a signed byte: 0xFF is passed on as -1, not 255. The lookup and the call
    // below both rely on that sign extension.
    const u8 table = read_u8(rdram, p.a + actor::action_table);
    const u32 v = read_u8(
        rdram, ar::variant_at(static_cast<s8>(table), static_cast<u32>(read_s16(rdram, p.a + actor::action_slot))));
    call(rdram, ctx, func_800F653C,
         {p.a, static_cast<u32>(static_cast<s32>(static_cast<s8>(table))), ar::primary_slots + v});
    p.plays(p.a, p.kind_animation(p.a, 0), 3);
    return true;
}

// Sub-step 3 of the leader: the walk to the quarter; true when it is reached.
bool leading_walk(const PairFrame& p, u32 q) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    const u32 k = action_bits(rdram, p.a);
    // The walk has no fixed length, so its animation is started again whenever its frames run out.
    if (read_s16(rdram, p.a + actor::animation_frames_left) <= 0) {
        call(rdram, ctx, func_8013B87C, {p.a, static_cast<u32>(p.kind_animation(p.a, 0)), 0});
    }
    const s32 quarter = read_s16(rdram, p.a + actor::target_quarter);
    if ((k & by_quarters) != 0 && (steps_of(rdram, p.a) & no_carry) == 0) {
        s32 angle = quarter_direction(rdram, ctx, p.a, quarter);
        // For a backwards walk the stored quarter is the one behind the actor, so the facing is
        // the quarter's direction plus half a turn.
        if ((k & backwards) != 0) {
            angle = angle_sum(rdram, ctx, angle, half_turn);
        }
        call(rdram, ctx, func_800F5610, {p.a, static_cast<u32>(angle), 22, 0});
        face_away(rdram, ctx, p.a, p.b);
        // The stored angle is relative to the leader's facing since sub-step 2. Adding the current
        // facing keeps the partner at the same bearing while the leader turns.
        keep_in_front(rdram, ctx, p.a, p.b, q,
                      read_s32(rdram, p.a + actor::facing) + read_s32(rdram, q + geo::offset_angle));
    }
    // The step comes before the arrival tests below, so these judge the positions after this
    // frame's movement.
    call(rdram, ctx, func_80138034, {p.a, p.b});
    if ((k & by_quarters) == 0) {
        const u32 t = range_test(rdram, ctx, p.a, p.b);
        // Only result bits that are also in the target quarter's mask end the walk. Quarter 2, for
        // instance, reads the halfword at byte 4 of the table, and a hit outside that mask leaves
        // the pair walking.
        if ((t & 0xFFFF) != 0 &&
            (t & read_u16(rdram, game::control_handlers::quarter_buttons + static_cast<u32>(2 * quarter))) != 0) {
            set_steps(rdram, p.a, reached);
        }
    } else {
        if ((k & own_range) == 0) {
            const auto r = static_cast<s16>(call(rdram, ctx, func_80139CCC, {p.a, 0, 1}));
            // A result of -1 means no quarter was found, and another quarter than the target does
            // not count as arrival.
            if (r != -1 && r == quarter) {
                set_steps(rdram, p.a, reached);
            }
        }
        if ((steps_of(rdram, p.a) & no_carry) == 0) {
            range_test(rdram, ctx, p.a, p.b);
        }
    }
    // The bits are read afresh because the follower can set reached too, when own_range gives it
    // the check.
    if ((steps_of(rdram, p.a) & reached) == 0) {
        return false;
    }
    set_steps(rdram, p.a, walk_over);
    p.plays(p.a, p.kind_animation(p.a, 2), 3);
    call(rdram, ctx, func_800F6964, {p.a});
    return true;
}

// Final call of both sides: the leader passes code 0 and the follower 0x7A00. An
// object_launch_kind of 1 skips the positioning call but not the closing one.
void hand_over(const PairFrame& p, u32 code) {
    if (read_u8(p.rdram, p.a + actor::object_launch_kind) != 1) {
        call(p.rdram, p.ctx, func_80139390, {p.a, p.b, 0, 0});
    }
    call(p.rdram, p.ctx, func_8013B5B0, {p.context, code});
}

// Both sides call this at the top of each run, ahead of any sub-step test, so the flags are set
// even when the step itself does nothing.
void mark_carried(u8* rdram, u32 a) {
    or_half(rdram, a + actor::state_flags, 0x0001);
    or_half(rdram, a + actor::motion_flags, 0x2000);
}

} // namespace

// The leading side of a turn-and-carry.
void func_801373BC(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    mark_carried(rdram, p.a);
    // The unsigned cast also catches negative steps: -1 becomes 65535 and returns here.
    if (static_cast<u16>(p.step()) >= 5) {
        return;
    }
    const u32 q = pair_turn_params + 16 * read_u8(rdram, p.context + frame::actor_index);
    switch (p.step()) {
    case 0: {
        // The animation has to start before the division below, which takes its frame count as the
        // divisor.
        p.plays(p.a, p.kind_animation(p.a, 0), 2);
        write_f32(rdram, q + geo::offset_dx, 0.0f);
        call(rdram, ctx, func_8013A1A8, {p.a + actor::position, p.b + actor::position, 0});
        // The distance comes back in the float return register, so it is read before the next
        // guest call can overwrite it.
        write_f32(rdram, q + geo::offset_dz, reg_f32(ctx, 0));
        // This call also stores the target quarter that the walk and its arrival tests use, so it
        // must come before sub-step 3.
        write_u32(rdram, q + geo::offset_angle, call(rdram, ctx, func_80137D00, {p.a, p.b}));
        const s32 d =
            angle_difference(rdram, ctx, read_s32(rdram, q + geo::offset_angle), read_s32(rdram, p.a + actor::facing));
        const s32 n = read_s16(rdram, p.a + actor::animation_frames_left);
        // A zero frame count raises the guest's break trap instead of dividing.
        if (n == 0) {
            do_break(carry_turn_division);
        }
        // The signed turn is spread over the frames of the animation and the quotient drops its
        // fraction: 910 over 20 frames gives 45 a frame, leaving 10 units unturned.
        write_u32(rdram, p.a + actor::turn_step, static_cast<u32>(quot_s32(d, n)));
        p.go(1);
        [[fallthrough]];
    }
    case 1:
        if (leading_turn(p, q)) {
            p.go(2);
        }
        return;
    // A single frame between turn and walk. It measures the partner again, because the walk needs
    // its actual distance and its bearing relative to the leader's final facing, and it already
    // takes the first walking step.
    case 2: {
        const Frame local(ctx, geo::offset_record_size);
        const u32 r = local.address();
        call(rdram, ctx, func_8013A1A8, {p.a + actor::position, p.b + actor::position, r});
        write_u32(rdram, q + geo::offset_dz, read_u32(rdram, r + geo::offset_distance));
        write_f32(rdram, q + geo::offset_dx, 0.0f);
        write_f32(rdram, q + geo::offset_distance, 0.0f);
        write_u32(rdram, q + geo::offset_angle,
                  static_cast<u32>(angle_difference(rdram, ctx, read_s32(rdram, r + geo::offset_angle),
                                                    read_s32(rdram, p.a + actor::facing))));
        call(rdram, ctx, func_80138034, {p.a, p.b});
        p.go(3);
        return;
    }
    case 3:
        if (leading_walk(p, q)) {
            p.go(4);
        }
        return;
    case 4: hand_over(p, 0); return;
    default: return;
    }
}

// The following side of a turn-and-carry.
void func_801379D4(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    mark_carried(rdram, p.a);
    // In this function p.a is the follower and p.b the leader. The step bits, action bits and most
    // animations are taken from the leader.
    const u16 s = steps_of(rdram, p.b);
    switch (p.step()) {
    case 0:
        p.plays(p.a, p.kind_animation(p.b, 1), 2);
        p.go(1);
        [[fallthrough]];
    case 1:
        if ((s & no_carry) == 0) {
            range_test(rdram, ctx, p.a, p.b);
        }
        // The follower's half of the takeover: it plays its own action's animation and passes 0x58
        // where the leader passed 0x59.
        if ((s & taken_over) != 0) {
            call(rdram, ctx, func_800F511C, {p.b});
            or_half(rdram, p.a + actor::frame_flags, 0x0004);
            write_u8(rdram, p.a + actor::hold_partner_index, read_u8(rdram, p.context + frame::linked_index_copy));
            p.plays(p.a, p.kind_animation(p.a, 0), 1);
            call(rdram, ctx, func_800F4EC0, {p.a, 0x58});
            return;
        }
        if (p.playing()) {
            return;
        }
        call(rdram, ctx, func_8013B87C, {p.a, static_cast<u32>(p.kind_animation(p.b, 1)), 3});
        p.go(2);
        return;
    case 2: {
        const u32 k = action_bits(rdram, p.b);
        if (read_s16(rdram, p.a + actor::animation_frames_left) <= 0) {
            call(rdram, ctx, func_8013B87C, {p.a, static_cast<u32>(p.kind_animation(p.b, 1)), 0});
        }
        if ((k & by_quarters) == 0) {
            // The range test runs whether or not own_range is set; that bit only decides if its
            // result may end the walk.
            const u32 t = range_test(rdram, ctx, p.a, p.b);
            // The quarter is read from the leader because without by_quarters func_80137D00 writes
            // only the leader's field. The branch below can use the follower's own field, since
            // by_quarters fills both.
            const s32 quarter = read_s16(rdram, p.b + actor::target_quarter);
            if ((t & 0xFFFF) != 0 && (k & own_range) != 0 &&
                (t & read_u16(rdram, game::control_handlers::quarter_buttons + static_cast<u32>(2 * quarter))) != 0) {
                set_steps(rdram, p.b, reached);
            }
        } else {
            if ((k & own_range) != 0) {
                // The joint number is a signed byte from the leader's action record, but it
                // selects a point on the follower.
                const s8 j = read_s8(rdram, read_u32(rdram, p.b + actor::action_record) + ar::joint_select);
                const auto r =
                    static_cast<s16>(call(rdram, ctx, func_80139CCC,
                                          {p.a, p.a + actor::joint_point(static_cast<u32>(static_cast<s32>(j))), 1}));
                if (r != -1 && r == read_s16(rdram, p.a + actor::target_quarter)) {
                    set_steps(rdram, p.b, reached);
                }
            }
            if ((s & no_carry) == 0) {
                range_test(rdram, ctx, p.a, p.b);
            }
        }
        // Setting reached above does not end this side's walk. The leader answers with walk_over
        // in its sub-step 3, and that moves the follower on.
        if ((steps_of(rdram, p.b) & walk_over) != 0) {
            p.plays(p.a, p.kind_animation(p.b, 3), 3);
            p.go(3);
        }
        return;
    }
    case 3: hand_over(p, 0x7A00); return;
    default: return;
    }
}

// v0 = the angle of the quarter actor a0 carries partner a1 to; the quarter
// into both target_quarter fields (by the walk's own point, or the free
// quarter nearest to the facing).
void func_80137D00(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 k = action_bits(rdram, a);
    if ((k & by_quarters) == 0) {
        const Frame local(ctx, geo::offset_record_size);
        const s32 q = static_cast<s32>(call(
            rdram, ctx, func_8013E898, {a + actor::position, read_u32(rdram, a + actor::facing), local.address()}));
        // Flipping bit 1 gives the opposite quarter: 1 becomes 3 and 0 becomes 2. The angle
        // returned below still uses the unflipped quarter, so a backwards walker faces away from
        // where it moves.
        write_u16(rdram, a + actor::target_quarter, static_cast<u16>((k & backwards) != 0 ? ((q & 3) ^ 2) : q));
        set_reg(ctx, v0, read_u32(rdram, codes::quarter_angles_a + static_cast<u32>(4 * q)));
        return;
    }
    u32 occupied = 0;
    const u8 ai = read_u8(rdram, a + actor::index);
    const u8 bi = read_u8(rdram, b + actor::index);
    for (u32 j = 0; j < actor::count; j++) {
        const u32 o = actor::at(j);
        const u8 oi = read_u8(rdram, o + actor::index);
        if (oi == ai || oi == bi || read_s16(rdram, o + actor::pad_index) == actor::no_pad) {
            continue;
        }
        const s16 st = read_s16(rdram, o + actor::state_id);
        const u16 flags = flags_of(rdram, o);
        const u16 style = read_u16(rdram, o + actor::move_style_bits);
        // Another actor blocks its target quarter in state 24, or with flag 0x0008 plus either
        // state 12 with style bit 0x0008, or flag 0x0800 with both style bits of 0x28.
        const bool marks = st == 24 || ((flags & 0x0008) != 0 && ((st == 12 && (style & 0x0008) != 0) ||
                                                                  ((flags & 0x0800) != 0 && (style & 0x28) == 0x28)));
        if (marks) {
            // Reads the low byte of the big-endian halfword, and the mask keeps the shift below
            // 32.
            occupied |= 1u << (read_u8(rdram, o + actor::target_quarter + 1) & 31);
        }
    }
    s32 best = 2048;
    s32 c = 0;
    for (s32 q = 0; q < 4; q++) {
        const s32 d = angle_difference(rdram, ctx, read_s32(rdram, codes::quarter_angles_c + static_cast<u32>(4 * q)),
                                       read_s32(rdram, a + actor::facing));
        const s32 m = d < 0 ? -d : d;
        // Starting at half a turn lets the first quarter qualify at any distance up to that. The
        // <= gives ties to the later quarter: at 512 from both 0 and 1, quarter 1 is chosen.
        if (m <= best) {
            best = m;
            c = q;
        }
    }
    if ((k & backwards) != 0) {
        c = (c & 3) ^ 2;
    }
    const auto taken = [&](s32 q) { return (occupied & (1u << (q & 31))) != 0; };
    // Tries the wanted quarter, the next one, the previous one and finally the opposite one, which
    // is taken without a test. For c = 0 the order is 0, 1, 3, 2.
    if (taken(c)) {
        const s32 n = (c + 1) & 3;
        if (!taken(n)) {
            c = n;
        } else {
            const s32 o = n ^ 2;
            c = !taken(o) ? o : ((o - 1) & 3);
        }
    }
    write_u16(rdram, a + actor::target_quarter, static_cast<u16>(c));
    write_u16(rdram, b + actor::target_quarter, static_cast<u16>(c));
    s32 angle = quarter_direction(rdram, ctx, a, c);
    // The quarter was flipped above for a backwards walk, so half a turn brings the returned angle
    // back to the side the actor faces.
    if ((k & backwards) != 0) {
        angle = angle_sum(rdram, ctx, angle, half_turn);
    }
    set_reg(ctx, v0, static_cast<u32>(angle));
}

// One carry step: actor a0 and partner a1 move a step toward a0's quarter.
void func_80138034(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 k = action_bits(rdram, a);
    const Frame local(ctx, 2 * geo::offset_record_size);
    const u32 lengths = local.address(0);
    const u32 w = local.address(geo::offset_record_size);
    call(rdram, ctx, func_8013DB00, {a, lengths, (k & fast_walk) != 0 ? 2u : 0u});
    const float s = reg_f32(ctx, 0);
    const s32 q = read_s16(rdram, a + actor::target_quarter);
    // Uses the direction of the quarter itself, with no half turn for a backwards walk; that is
    // what makes such a pair move against the leader's facing.
    const u32 angle = (k & by_quarters) != 0 ? static_cast<u32>(quarter_direction(rdram, ctx, a, q))
                                             : read_u32(rdram, codes::quarter_angles_a + static_cast<u32>(4 * q));
    call(rdram, ctx, func_8013A0D8, {angle, game::guest_calls::bits(s), w});
    call(rdram, ctx, func_8013D9B0, {a, w});
    // Both actors get the same step vector, so this call is not meant to change the gap between
    // them.
    call(rdram, ctx, func_8013D9B0, {b, w});
}
