// Timed moves: the target point, target facing and length each state's rule
// gives, the per-frame step toward them, and the side target of state 121
// beside a partner on the wall.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/moves/timed_move.hpp"
#include "game/guest_calls.hpp"

#include "../point_layout.hpp"

#include "zarn/guest.hpp"
#include "zarn/traps.hpp"

using namespace guest;
using namespace game::point_layout;
using namespace game::timed_move;
namespace actor = game::actor_record;
namespace codes = game::direction_codes;
namespace ar = game::action_records;
using game::guest_calls::bits;

namespace {

// Handed to func_80139EB0 as the second angle to reverse a facing, so it has to stay in the same
// units as the quarter angle tables and the facing field.
constexpr u32 half_turn = 0x800;
constexpr u16 vertical_state = 0x0080;       // state_flags
constexpr u16 partner_turned_round = 0x0001; // motion_flags of the partner
constexpr u32 far_reach_status = 0x200000;   // status_bits, state 123
constexpr u32 corner_status = 0x80;          // status_bits_b of the partner, state 148
constexpr u32 close_turn_bits = 0x18;        // the action record's word +0x1C, state 28
constexpr u16 side_pair_bit = 0x2000;        // target_quarter, state 149

// The working values of one set-up: the base point P and offset O turned by a
// into the target T (when turned is set), the facing f and the length n.
struct Rule {
    // While this is true, func_80140570 has T computed from P, O and a; the rules that give T
    // directly clear it through at_base or by hand, and then px, pz, ox, oz and a are ignored.
    bool turned = true;
    float px = 0, pz = 0, ox = 0, oz = 0, tx = 0, tz = 0;
    s32 a = 0, f = 0, n = 0;
};

// q is used unchecked as an index of four-byte words, so q 3 reads table + 12 and a negative q
// would read below the table. Callers must strip flag bits from q first, as state 149 does.
GUEST_INLINE s32 quarter_angle(const u8* rdram, u32 table, s32 q) {
    return read_s32(rdram, table + static_cast<u32>(4 * q));
}

// The sum is left to func_80139EB0, which also adds turn_step to the facing each frame in
// func_8014156C, so both follow the same angle arithmetic.
GUEST_INLINE s32 turned_round(u8* rdram, guest_context* ctx, s32 angle) {
    return static_cast<s32>(call(rdram, ctx, func_80139EB0, {static_cast<u32>(angle), half_turn}));
}

// Only P and O are filled in. The offset lies wholly on z before the turn, so the caller must
// still set a, which decides where around P the target falls, as well as f and n.
GUEST_INLINE void from_point(Rule& r, const u8* rdram, u32 point, float offset) {
    r.px = read_f32(rdram, point + point_x);
    r.pz = read_f32(rdram, point + point_z);
    r.ox = 0.0f;
    r.oz = offset;
}

// The offset comes as the bit pattern of a float, which keeps the exact constant: 0x42931406 is
// about 73.54, 0x428D6BDE about 70.71 and 0x42B7D907 about 91.92.
GUEST_INLINE void from_quarter_point(Rule& r, const u8* rdram, s32 q, u32 offset_bits) {
    const u32 pair = codes::quarter_points + static_cast<u32>(static_cast<s32>(codes::quarter_point_size) * q);
    r.px = read_f32(rdram, pair);
    r.pz = read_f32(rdram, pair + 4);
    r.ox = 0.0f;
    r.oz = bit_cast<float>(offset_bits);
}

GUEST_INLINE void at_base(Rule& r, const u8* rdram, u32 a) {
    r.turned = false;
    r.tx = read_f32(rdram, a + actor::base_x);
    r.tz = read_f32(rdram, a + actor::base_z);
}

// The target on the side line of quarter q, c from the centre.
GUEST_INLINE void side(Rule& r, const u8* rdram, u32 a, s32 q, float c) {
    // Starting from the base point matters because the switch writes one axis only. With q 3 and c
    // 335 the target is x -335 and z still the actor's own base_z; a q outside 0..3 leaves the
    // base point as it is.
    at_base(r, rdram, a);
    switch (q) {
    case 0: r.tz = c; break;
    case 1: r.tx = c; break;
    case 2: r.tz = -c; break;
    case 3: r.tx = -c; break;
    default: break;
    }
}

GUEST_INLINE void no_move(Rule& r, const u8* rdram, u32 a) {
    at_base(r, rdram, a);
    r.f = read_s32(rdram, a + actor::facing);
    r.n = no_move_frames;
}

// One axis of a state-17/19 target: beyond a bound the mask asks for, the
// target is the bound's side at 125.
GUEST_INLINE void bound_axis(const u8* rdram, float& t, float at, u32 mask, u32 lower_bit, u32 low, u32 upper_bit,
                             u32 high) {
    // Both tests look at the actor's coordinate and not at t, and both are strict, so an actor
    // exactly on a bound keeps its place. A side whose mask bit is clear is never tested.
    if ((mask & lower_bit) != 0 && static_cast<double>(at) < read_f64(rdram, low)) {
        t = -bound_target;
    }
    if ((mask & upper_bit) != 0 && static_cast<double>(at) > read_f64(rdram, high)) {
        t = bound_target;
    }
}

// The axis tested here is the one that side() leaves free: for quarters 0 and 2 side() fixes z, so
// x is bounded, and for 1 and 3 the other way round.
GUEST_INLINE void bound(Rule& r, const u8* rdram, u32 a, s32 q, u32 mask) {
    if (q == 0 || q == 2) {
        bound_axis(rdram, r.tx, read_f32(rdram, a + actor::base_x), mask, mask_x_lower, bound_x_low, mask_x_upper,
                   bound_x_high);
    } else if (q == 1 || q == 3) {
        bound_axis(rdram, r.tz, read_f32(rdram, a + actor::base_z), mask, mask_z_lower, bound_z_low, mask_z_upper,
                   bound_z_high);
    }
}

// The rule of actor a's state, with partner b and the bounds mask.
Rule rule_of(u8* rdram, guest_context* ctx, u32 a, u32 b, u32 mask, u32 t_point) {
    // Each case has to leave a target, a facing and a length that is not 0, since func_80140570
    // divides the turn by n.
    Rule r;
    const s32 q = read_s16(rdram, a + actor::target_quarter);
    const auto b_facing = [&] { return read_s32(rdram, b + actor::facing); };
    const auto b_facing_round = [&] { return turned_round(rdram, ctx, b_facing()); };
    // P on the partner, offset d along its facing, turned round to face it.
    const auto facing_partner = [&](u32 point, float d, s32 n) {
        from_point(r, rdram, b + point, d);
        r.a = b_facing();
        r.f = b_facing_round();
        r.n = n;
    };
    switch (read_s16(rdram, a + actor::state_id)) {
    case 10:
        from_quarter_point(r, rdram, q, 0x42931406u);
        r.a = quarter_angle(rdram, codes::quarter_angles_d, q);
        r.f = quarter_angle(rdram, codes::quarter_angles_c, q);
        r.n = 8;
        break;
    case 17:
    case 19:
        at_base(r, rdram, a);
        bound(r, rdram, a, q, mask);
        r.f = read_s32(rdram, a + actor::facing);
        // This length comes from the actor's record instead of a constant, so a byte of 0 there
        // ends in the division trap of func_80140570.
        r.n = read_u8(rdram, a + actor::base_frames);
        break;
    case 28: {
        from_quarter_point(r, rdram, q, 0x42931406u);
        r.a = quarter_angle(rdram, codes::quarter_angles_d, q);
        const u32 word = read_u32(rdram, read_u32(rdram, a + actor::action_record) + ar::action_bits);
        // Either of the two bits is enough to pick quarter_angles_d, which makes the facing equal
        // to the angle a just read; with both clear the rule matches that of state 10.
        r.f =
            quarter_angle(rdram, (word & close_turn_bits) != 0 ? codes::quarter_angles_d : codes::quarter_angles_c, q);
        r.n = 8;
        break;
    }
    case 61:
    case 63:
        from_point(r, rdram, b + actor::position, 40.0f);
        // The flag swaps a and f together. The target moves to the opposite side of the partner,
        // still 40 away, and the facing reverses with it, so the actor still looks back at the
        // partner.
        if ((read_u16(rdram, b + actor::motion_flags) & partner_turned_round) == 0) {
            r.a = b_facing();
            r.f = b_facing_round();
        } else {
            r.a = b_facing_round();
            r.f = b_facing();
        }
        r.n = 12;
        break;
    case 67: facing_partner(actor::position, 40.0f, 12); break;
    case 90: facing_partner(actor::base_position, 130.0f, 6); break;
    case 91: {
        const u16 h = read_u16(rdram, read_u32(rdram, a + actor::action_record) + ar::pairing_kind);
        float d = 0.0f;
        // The unsigned 16-bit subtraction makes one comparison test both ends of a range: h
        // 180..203 gives 100, 1..72 gives 73.5 and 73..85 gives 53.5. For h 0 the difference wraps
        // to 65535, so it fails all three and ends in no_move, as do 86..179 and 204 upward.
        if (static_cast<u16>(h - 180) < 24) {
            d = 100.0f;
        } else if (static_cast<u16>(h - 1) < 72) {
            d = 73.5f;
        } else if (static_cast<u16>(h - 73) < 13) {
            d = 53.5f;
        } else {
            no_move(r, rdram, a);
            // Leaves the whole switch, so facing_partner below does not overwrite the no-move rule
            // with a distance of 0.
            break;
        }
        facing_partner(actor::base_position, d, 6);
        break;
    }
    case 103: facing_partner(actor::base_position, 80.0f, 6); break;
    case 112: facing_partner(actor::position, 100.0f, 6); break;
    case 113: facing_partner(actor::base_position, 100.0f, 6); break;
    case 116:
        at_base(r, rdram, a);
        r.f = static_cast<s32>(call(rdram, ctx, func_8013A258, {a + actor::base_position, b + actor::base_position}));
        r.n = 6;
        break;
    case 117: {
        from_point(r, rdram, b + actor::position, 100.0f);
        // The points are passed partner first, the reverse of state 116. The angle therefore runs
        // from the partner toward the actor and the offset of 100 is laid out on the actor's side;
        // turning it round gives the facing back to the partner.
        const s32 g =
            static_cast<s32>(call(rdram, ctx, func_8013A258, {b + actor::position, a + actor::base_position}));
        r.a = g;
        r.f = turned_round(rdram, ctx, g);
        r.n = 6;
        break;
    }
    case 121:
        if ((read_u16(rdram, a + actor::state_flags) & vertical_state) == 0) {
            side(r, rdram, a, q, 173.0f);
        } else {
            at_base(r, rdram, a);
            // func_801415E8 works on a point in guest memory and may change only one axis, so the
            // base point has to be stored there first and both axes read back afterwards.
            write_f32(rdram, t_point + point_x, r.tx);
            write_f32(rdram, t_point + point_z, r.tz);
            call(rdram, ctx, func_801415E8, {a, b, t_point});
            r.tx = read_f32(rdram, t_point + point_x);
            r.tz = read_f32(rdram, t_point + point_z);
        }
        r.f = quarter_angle(rdram, codes::quarter_angles_a, q);
        r.n = 6;
        break;
    case 122:
        side(r, rdram, a, q, 335.0f);
        r.f = quarter_angle(rdram, codes::quarter_angles_b, q);
        r.n = 6;
        break;
    case 123:
        side(r, rdram, a, q, 174.0f);
        r.f = quarter_angle(rdram,
                            (read_u32(rdram, a + actor::status_bits) & far_reach_status) != 0 ? codes::quarter_angles_a
                                                                                              : codes::quarter_angles_b,
                            q);
        r.n = 6;
        break;
    case 125:
        side(r, rdram, a, q, 183.0f);
        r.f = quarter_angle(rdram, codes::quarter_angles_a, q);
        r.n = 7;
        break;
    case 126:
        side(r, rdram, a, q, 180.0f);
        r.f = quarter_angle(rdram, codes::quarter_angles_a, q);
        r.n = 7;
        break;
    case 127:
        from_quarter_point(r, rdram, q, 0x428D6BDEu);
        r.a = quarter_angle(rdram, codes::quarter_angles_d, q);
        r.f = quarter_angle(rdram, codes::quarter_angles_c, q);
        r.n = 7;
        break;
    case 139:
        from_point(r, rdram, b + actor::position, 73.0f);
        r.a = b_facing();
        // Facing and offset angle are the same here, so the actor ends 73 out along the partner's
        // facing and looks the same way as the partner, not back at it.
        r.f = b_facing();
        r.n = 6;
        break;
    case 147:
        from_quarter_point(r, rdram, q, 0x42B7D907u);
        r.a = quarter_angle(rdram, codes::quarter_angles_d, q);
        r.f = quarter_angle(rdram, codes::quarter_angles_c, q);
        r.n = 10;
        break;
    case 148: {
        const bool corner = (read_u32(rdram, b + actor::status_bits_b) & corner_status) != 0;
        // The two patterns are about 229.15 with the status bit set and 230.85 without. Both axes
        // get this size, so the target is a corner and only the signs depend on the quarter.
        const float c = bit_cast<float>(corner ? 0x43652666u : 0x4366D99Au);
        r.turned = false;
        switch (q) {
        case 0:
            r.tx = c;
            r.tz = c;
            break;
        case 1:
            r.tx = c;
            r.tz = -c;
            break;
        case 2:
            r.tx = -c;
            r.tz = -c;
            break;
        case 3:
            r.tx = -c;
            r.tz = c;
            break;
        // Returning at once keeps the frame count of no_move and avoids reading the angle table
        // with a quarter outside 0..3.
        default: no_move(r, rdram, a); return r;
        }
        r.f = quarter_angle(rdram, corner ? codes::quarter_angles_c : codes::quarter_angles_d, q);
        r.n = 6;
        break;
    }
    case 149: {
        // The flag shares the field with the quarter: 0x2001 means quarter 1 with the flag, giving
        // x 85 and the base z. The bit must be gone before the table read below, where 0x2001
        // would index 0x8004 bytes in. With the flag and quarter 0 or 2 the target stays the base
        // point.
        const s32 q2 = static_cast<s16>(static_cast<u16>(q) & ~side_pair_bit);
        if ((static_cast<u16>(q) & side_pair_bit) == 0) {
            side(r, rdram, a, q2, 473.0f);
        } else {
            at_base(r, rdram, a);
            if (q2 == 1) {
                r.tx = 85.0f;
            } else if (q2 == 3) {
                r.tx = -85.0f;
            }
        }
        r.f = quarter_angle(rdram, codes::quarter_angles_a, q2);
        r.n = 6;
        break;
    }
    case 152:
        from_point(r, rdram, b + actor::base_position, 80.0f);
        // The first two sub-steps follow the partner's current direction_quarter and reverse its
        // angle for the facing; later ones follow its target_quarter and take both angles from
        // tables.
        if (read_s16(rdram, a + actor::sub_step) < 2) {
            r.a = quarter_angle(rdram, codes::quarter_angles_b, read_s16(rdram, b + actor::direction_quarter));
            r.f = turned_round(rdram, ctx, r.a);
        } else {
            const s32 bq = read_s16(rdram, b + actor::target_quarter);
            r.a = quarter_angle(rdram, codes::quarter_angles_d, bq);
            r.f = quarter_angle(rdram, codes::quarter_angles_c, bq);
        }
        r.n = 8;
        break;
    case 158:
        side(r, rdram, a, q, 150.0f);
        r.f = quarter_angle(rdram, codes::quarter_angles_a, q);
        r.n = 6;
        break;
    case 159:
        // The negative distance puts the target on the opposite side from state 122: quarter 0
        // gives z -335 instead of 335.
        side(r, rdram, a, q, -335.0f);
        r.f = quarter_angle(rdram, codes::quarter_angles_a, q);
        r.n = 6;
        break;
    case 171:
        side(r, rdram, a, q, 170.0f);
        r.f = quarter_angle(rdram, codes::quarter_angles_a, q);
        r.n = 8;
        break;
    case 174:
        from_point(r, rdram, b + actor::base_position, 50.0f);
        // The reverse of facing_partner: the offset is turned against the partner's facing, so the
        // target lies 50 behind the partner and the actor looks the same way as the partner.
        r.a = b_facing_round();
        r.f = b_facing();
        r.n = 12;
        break;
    default: no_move(r, rdram, a); break;
    }
    return r;
}

GUEST_INLINE void put_xz(u8* rdram, u32 p, float x, float z) {
    write_f32(rdram, p + point_x, x);
    write_f32(rdram, p + point_y, 0.0f);
    write_f32(rdram, p + point_z, z);
}

// On one axis of T: W from the partner on the actor's side, then pulled in
// from beyond a limit. Only this axis, the one the spacing moved, is pulled
// in; the other axis of T keeps its side line.
GUEST_INLINE void beside(u8* rdram, u32 t, u32 axis, float e, double w, u32 limit, u32 below, u32 above) {
    // On entry this axis of T must still hold the actor's own base coordinate, because e is the
    // partner's coordinate minus the actor's. Both branches then reduce to the partner's
    // coordinate plus or minus w: with actor 10, partner 30 and a spacing of 50, e is 20 and the
    // result is 10 - (50 - 20) = -20, which is 30 - 50. An e of exactly 0 takes the minus side.
    double v = static_cast<double>(read_f32(rdram, t + axis));
    v = e < 0.0f ? v + (static_cast<double>(e) + w) : v - (w - static_cast<double>(e));
    auto value = static_cast<float>(v);
    const float size = value < 0.0f ? -value : value;
    if (static_cast<double>(size) > read_f64(rdram, limit)) {
        // The value is shifted by a fixed amount read from memory, not set to the limit: 5 past
        // the limit with a shift of 20 ends 15 inside it.
        value = value < 0.0f ? static_cast<float>(static_cast<double>(value) + read_f64(rdram, below))
                             : static_cast<float>(static_cast<double>(value) - read_f64(rdram, above));
    }
    write_f32(rdram, t + axis, value);
}

} // namespace

// Starts actor a0's timed move by the rule of its state (partner a1, bounds
// mask a2): v0 = the new per-frame turn.
void func_80140570(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 mask = reg_u32(ctx, a2);
    // The guest functions take points by address, so P, O and T live in a guest stack frame. T
    // also serves rule_of as scratch space for state 121 before its final value is written.
    const Frame frame(ctx, 3 * point_size);
    const u32 p = frame.address();
    const u32 o = frame.address(point_size);
    const u32 t = frame.address(2 * point_size);
    // The rule is worked out before func_800F56E0 runs, so it reads the actor's fields as they
    // stood before that call.
    const Rule r = rule_of(rdram, ctx, a, b, mask, t);
    call(rdram, ctx, func_800F56E0, {a});
    put_xz(rdram, t, r.tx, r.tz);
    // For a turned rule the T written just above is only 0, 0 and is replaced by the result of
    // func_8013A758; otherwise tx and tz are already the target.
    if (r.turned) {
        put_xz(rdram, p, r.px, r.pz);
        put_xz(rdram, o, r.ox, r.oz);
        call(rdram, ctx, func_8013A758, {p, o, static_cast<u32>(r.a), t});
    }
    // The velocity starts from the actor's position, not from the base point that many rules
    // measure from, and is spread over the same n frames as the turn.
    call(rdram, ctx, func_8013A150, {a + actor::position, t, static_cast<u32>(r.n), a + actor::velocity});
    const s32 d =
        static_cast<s32>(call(rdram, ctx, func_80139F9C, {static_cast<u32>(r.f), read_u32(rdram, a + actor::facing)}));
    // These are the two signed divisions without a valid 32-bit result: by zero, and INT32_MIN by
    // -1. They raise the trap here, ahead of the quotient.
    if (r.n == 0 || (r.n == -1 && d == INT32_MIN)) {
        do_break(turn_step_division);
    }
    // The quotient is whole and the remainder is dropped: a turn of 100 over 6 frames gives 16 a
    // frame, 96 in all. func_8014156C adds only this step and does not set the final facing
    // itself.
    const s32 step = quot_s32(d, r.n);
    write_u32(rdram, a + actor::turn_step, static_cast<u32>(step));
    write_u16(rdram, a + actor::move_frames, static_cast<u16>(r.n));
    set_reg(ctx, v0, static_cast<u32>(step));
}

// One frame of actor a0's timed move, carrying actor a1 (or none) along;
// v0 = 1 once no frames are left.
void func_8014156C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 carried = reg_u32(ctx, a1);
    const s16 left = read_s16(rdram, a + actor::move_frames);
    // The test uses the count before it is lowered, so a move of n frames is stepped n times and
    // the last step is the one that returns 1: with 2 left, the first call moves and returns 0,
    // the second moves and returns 1. A call after that moves nothing and returns 1 again.
    if (left > 0) {
        call(rdram, ctx, func_8013D9B0, {a, a + actor::velocity});
        // The carried actor gets the mover's velocity, not its own, so the two keep their spacing;
        // its facing and its frame count are left alone.
        if (carried != 0) {
            call(rdram, ctx, func_8013D9B0, {carried, a + actor::velocity});
        }
        write_u32(rdram, a + actor::facing,
                  call(rdram, ctx, func_80139EB0,
                       {read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::turn_step)}));
    }
    const auto now = static_cast<s16>(left - 1);
    write_u16(rdram, a + actor::move_frames, static_cast<u16>(now));
    set_reg(ctx, v0, now <= 0 ? 1u : 0u);
}

// The state-121 target a2 of actor a0 in the vertical mode: its side line, or
// beside partner a1 on the same wall.
void func_801415E8(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 t = reg_u32(ctx, a2);
    const s16 q = read_s16(rdram, a + actor::target_quarter);
    // Only the axis that the quarter's wall fixes is written. The caller must have put the actor's
    // base coordinate in the other one, which beside() uses as its starting value.
    switch (q) {
    case 0: write_f32(rdram, t + point_z, 170.0f); break;
    case 1: write_f32(rdram, t + point_x, 170.0f); break;
    case 2: write_f32(rdram, t + point_z, -170.0f); break;
    case 3: write_f32(rdram, t + point_x, -170.0f); break;
    default: break;
    }
    // The partner counts only if it is in the vertical mode, its current direction_quarter (not
    // its target) equals this actor's target, and its base height is strictly below the limit.
    // Otherwise T stays on the side line.
    if ((read_u16(rdram, b + actor::state_flags) & vertical_state) == 0 ||
        q != read_s16(rdram, b + actor::direction_quarter) ||
        !(static_cast<double>(read_f32(rdram, b + actor::base_y)) < read_f64(rdram, partner_height_limit))) {
        return;
    }
    // Odd quarters fix x, so neighbours on that wall are spaced along z; even quarters fix z and
    // are spaced along x.
    const bool along_z = (q & 1) != 0;
    const u32 axis = along_z ? point_z : point_x;
    // The sign is kept for beside(), which reads from it on which side of the partner the actor
    // stands; the distance test below uses the size alone.
    const float e = read_f32(rdram, b + actor::base_position + axis) - read_f32(rdram, a + actor::base_position + axis);
    const double w = read_f64(rdram, partner_spacing);
    const float size = call_f32(rdram, ctx, func_80139E64, e);
    // A partner at the full spacing or farther needs no shift, so the actor keeps its own place
    // along the wall.
    if (!(static_cast<double>(size) < w)) {
        return;
    }
    // Each axis has its own limit and its own pair of shifts, so these three addresses must be
    // changed together with the axis.
    if (along_z) {
        beside(rdram, t, axis, e, w, side_z_limit, side_z_below, side_z_above);
    } else {
        beside(rdram, t, axis, e, w, side_x_limit, side_x_below, side_x_above);
    }
}
