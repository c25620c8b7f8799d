// An approach: over a stretch of its animation an actor turns toward a
// target facing and glides to a point beside one of the other actor's
// joints. The set-up measures the way once; the step turns, glides and ends
// the approach at the animation's end mark.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/action_tables.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/guest_calls.hpp"

#include "../overlay_terms.hpp"
#include "../point_layout.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::point_layout;
namespace actor = game::actor_record;
namespace records = game::action_records;
namespace codes = game::direction_codes;
namespace geo = game::plane_geometry;
namespace profile = game::profile_record;
using game::guest_calls::bits;
using game::overlay_terms::angle_difference;
using game::overlay_terms::angle_sum;
using game::overlay_terms::clear_half;
using game::overlay_terms::magnitude;
using game::overlay_terms::or_byte;
using game::overlay_terms::or_half;

namespace {

// f64 and f32 data of the overlay.
constexpr u32 approach_lift = 0x80153B48u;
constexpr u32 joint_blend = 0x80153B50u;

// link_flags.
constexpr u8 approach_armed = 0x40;
// Set when the reach cap replaces the measured distance; the floor that follows leaves the bit as
// it is.
constexpr u8 distance_capped = 0x01;
constexpr u8 side_approach = 0x02;
constexpr u8 partner_cue = 0x10;
// motion_flags and state_flags.
constexpr u16 approaching = 0x0040;
// Makes slot 272 aim by the preceding quarter and mirrors the side on which its angle is limited.
constexpr u16 turned_quarter = 0x0004;
constexpr u16 approach_stance = 0x0010;

constexpr s16 turn_frames = 6;
// Adding 2048 turns an angle about, so a full circle is 4096 units, a quarter is 1024 and the side
// limit of 512 is 45 degrees.
constexpr u32 half_turn = 2048;
constexpr float far_point = 480.8326f; // 0x43F06A93
constexpr s32 side_limit = 512;
constexpr float end_divisor = 4.0f;
constexpr u32 end_box_flags = 0xFFFFE;

// The tables hold 32-bit angles, four bytes apart. The index is not bounded here, so q must
// already be a valid quarter.
GUEST_INLINE s32 quarter_angle(const u8* rdram, u32 table, s32 q) {
    return read_s32(rdram, table + static_cast<u32>(4 * q));
}

// The angle kept within margin m of reference t.
GUEST_INLINE s32 clamp(u8* rdram, guest_context* ctx, s32 angle, s32 t, s32 m) {
    // The difference is reference minus angle, so a positive d means the angle lies below t and is
    // raised to t - m. With t 1000 and m 455, angle 400 gives d 600 and becomes 545, while angle
    // 600 gives d 400 and stays. An angle exactly m away also stays.
    const s32 d = angle_difference(rdram, ctx, t, angle);
    if (magnitude(rdram, ctx, d) < m + 1) {
        return angle;
    }
    return angle_sum(rdram, ctx, t, d >= 0 ? -m : m);
}

// Slot 272: toward the far point of the quarter, within a quarter turn on one side.
s32 slot_272_angle(u8* rdram, guest_context* ctx, u32 a, s32 angle, u32 scratch) {
    const bool turned = (read_u16(rdram, a + actor::motion_flags) & turned_quarter) != 0;
    s32 q = read_s16(rdram, a + actor::direction_quarter);
    if (turned) {
        // The mask wraps quarter 0 back to 3, which keeps the table index in range.
        q = (q - 1) & 3;
    }
    // Two points of scratch are needed: the far point goes into the first, and the measurement
    // from the actor's base to it goes into the second, where its angle is read.
    call(rdram, ctx, func_8013A0D8,
         {static_cast<u32>(quarter_angle(rdram, codes::quarter_angles_c, q)), bits(far_point), scratch});
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, scratch, scratch + point_size});
    const s32 e = read_s32(rdram, scratch + point_size + geo::offset_angle);
    const s32 d = angle_difference(rdram, ctx, e, angle);
    // Unturned, the angle may lie from e - 512 up to e. With e 1000, angle 1200 is pulled to 1000,
    // 300 is raised to 488 and 600 stays. The turned case below mirrors this, from e up to e +
    // 512.
    if (!turned) {
        if (d < 0) {
            return e;
        }
        return d > side_limit ? angle_sum(rdram, ctx, e, -side_limit) : angle;
    }
    if (d > 0) {
        return e;
    }
    return d < -side_limit ? angle_sum(rdram, ctx, e, side_limit) : angle;
}

// The state row of the set-up: the state_flags it keeps and sets, the floor.
struct StateRow {
    // When false, state_flags is left untouched and keep and set have no effect; the floor applies
    // either way.
    bool rewrites;
    u16 keep, set;
    float floor;
};
// The flags become (flags & keep) | set, so a bit that is in neither mask is dropped. For state
// 125, 0xFF47 drops 0x80, 0x20, 0x10 and 0x08 and then 0x20 is set: flags 0x0018 end as 0x0020. An
// unlisted state changes no flags and has a zero floor.
GUEST_INLINE StateRow state_row(s16 state) {
    switch (state) {
    case 125:
    case 128: return {true, 0xFF47, 0x20, 0.0f};
    case 126:
    case 131: return {false, 0, 0, 100.0f};
    case 127: return {false, 0, 0, 50.0f};
    case 129: return {true, 0xFFCF, 0x20, 100.0f};
    case 130: return {true, 0xFFEF, 0x08, 100.0f};
    case 132:
    case 134:
    case 135: return {true, 0xFFEF, 0x08, 50.0f};
    case 133:
    case 136: return {true, 0xFFC7, 0x30, 50.0f};
    case 185: return {true, 0xFF47, 0x08, 50.0f};
    default: return {false, 0, 0, 0.0f};
    }
}
// The set-up uses this to compute the vertical speed and the frame step uses it to apply that
// speed, so both must agree on the states.
GUEST_INLINE bool lifts(s16 state) {
    return state == 133 || state == 136;
}

// The glide's start: a joint of A, or a point between two of them.
GUEST_INLINE void glide_start(u8* rdram, u32 a, s8 k, u32 out) {
    if (k <= 19) {
        const u32 j = a + actor::joint_points + static_cast<u32>(static_cast<s32>(actor::joint_point_size) * k);
        write_f32(rdram, out + point_x, read_f32(rdram, j + point_x));
        write_f32(rdram, out + point_z, read_f32(rdram, j + point_z));
        return;
    }
    // Selector 20 blends joints 9 and 17; a higher one blends joints 8 and 15. A blend of 0 would
    // give the first joint and 1 the second.
    const u32 ja = a + actor::joint_point(k == 20 ? 9 : 8);
    const u32 jb = a + actor::joint_point(k == 20 ? 17 : 15);
    const double blend = read_f64(rdram, joint_blend);
    for (const u32 axis : {point_x, point_z}) {
        const float pa = read_f32(rdram, ja + axis);
        const float pb = read_f32(rdram, jb + axis);
        write_f32(rdram, out + axis,
                  static_cast<float>(blend * static_cast<double>(pb - pa) + static_cast<double>(pa)));
    }
}

} // namespace

// Sets up actor a0's approach to actor a1: the glide's and the turn's
// lengths, its state's flags and floor, the target facing by the action
// slot's rule and the target point.
void func_80144658(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    // Three points: the measurement of B's joint takes the first, and scratch starts at the second
    // because slot 272 also writes the point after it. The measurement therefore survives that
    // call.
    const Frame frame(ctx, 3 * point_size);
    const u32 measure = frame.address(0);
    const u32 scratch = frame.address(point_size);

    // Both end frames count, matching the inclusive window in the frame step: an approach frame of
    // 12 and an end mark of 20 give 9 frames.
    const s32 span = static_cast<s32>(read_u8(rdram, a + actor::anim_frame_mark_e)) -
                     static_cast<s32>(read_u8(rdram, a + actor::anim_approach_frame)) + 1;
    write_u16(rdram, a + actor::step_frames, static_cast<u16>(span));
    // Marks in the wrong order or too close give zero or less, which becomes 1 here. The lift
    // below divides by this count, so the correction has to come first.
    if (read_s16(rdram, a + actor::step_frames) < 1) {
        write_u16(rdram, a + actor::step_frames, 1);
    }
    // The two counters are easily confused: glide_frames counts the frames left for turning, while
    // step_frames counts those left for gliding.
    write_u16(rdram, a + actor::glide_frames, static_cast<u16>(turn_frames));
    // A plain store, not an OR: it also drops the capped, side and cue bits left by an earlier
    // approach, so it must precede the code that sets them.
    write_u8(rdram, a + actor::link_flags, approach_armed);

    const s16 state = read_s16(rdram, a + actor::state_id);
    const StateRow row = state_row(state);
    if (row.rewrites) {
        write_u16(rdram, a + actor::state_flags,
                  static_cast<u16>((read_u16(rdram, a + actor::state_flags) & row.keep) | row.set));
    }
    if (state == 125 || state == 128) {
        // Without the armed bit the frame step neither turns nor glides in these two states,
        // though the target facing and point are still worked out below.
        write_u8(rdram, a + actor::link_flags,
                 static_cast<u8>(read_u8(rdram, a + actor::link_flags) & ~approach_armed));
    }
    if (lifts(state)) {
        write_f32(rdram, a + actor::velocity_y,
                  static_cast<float>(read_f64(rdram, approach_lift) /
                                     static_cast<double>(read_s16(rdram, a + actor::step_frames))));
    }

    const u32 record = read_u32(rdram, a + actor::action_record);
    const s32 j = read_s8(rdram, record + records::joint_select);
    const u32 joint = b + actor::joint_points + static_cast<u32>(static_cast<s32>(actor::joint_point_size) * j);
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, joint, measure});
    // The distance comes back in the float return register, so it is taken before another guest
    // call can replace it.
    float distance = reg_f32(ctx, 0);
    s32 angle = read_s32(rdram, measure + geo::offset_angle);

    const s32 facing = read_s32(rdram, a + actor::facing);
    const s32 tq = read_s16(rdram, a + actor::target_quarter);
    const bool turned_back = (read_u32(rdram, record + records::action_bits) & 0x8) != 0;
    const auto turn_about = [&](s32 v) { return angle_sum(rdram, ctx, v, static_cast<s32>(half_turn)); };
    const auto set_target = [&](s32 v) { write_u32(rdram, a + actor::target_facing, static_cast<u32>(v)); };
    // Each case limits the direction of travel and derives the facing to end in, which may be the
    // opposite one. The limited angle is used again for the target point. A slot not listed keeps
    // the measured angle and leaves target_facing as it was.
    switch (read_s16(rdram, a + actor::action_slot)) {
    case 73:
        // The reference is directly behind the actor, so it travels backwards. Turning the result
        // about again leaves the target facing within 22 units, about 2 degrees, of the present
        // one.
        angle = clamp(rdram, ctx, angle, turn_about(facing), 22);
        set_target(turn_about(angle));
        break;
    case 261:
    case 262: or_byte(rdram, a + actor::link_flags, side_approach); [[fallthrough]];
    case 256:
    case 257:
    case 279:
        angle = clamp(rdram, ctx, angle, quarter_angle(rdram, codes::quarter_angles_d, tq), 455);
        set_target(turned_back ? turn_about(angle) : angle);
        break;
    case 264: or_byte(rdram, a + actor::link_flags, side_approach); [[fallthrough]];
    case 263:
    case 280:
        angle = clamp(rdram, ctx, angle, quarter_angle(rdram, codes::quarter_angles_c, tq), 1251);
        set_target(turned_back ? turn_about(angle) : angle);
        break;
    case 269:
    case 278:
        angle = clamp(rdram, ctx, angle, quarter_angle(rdram, codes::quarter_angles_b, tq), 227);
        set_target(turn_about(angle));
        break;
    case 270:
        angle = clamp(rdram, ctx, angle, quarter_angle(rdram, codes::quarter_angles_d, tq), 227);
        set_target(turn_about(angle));
        break;
    case 272:
        angle = slot_272_angle(rdram, ctx, a, angle, scratch);
        set_target(angle);
        break;
    case 273:
    case 274:
    case 275:
    case 281: {
        // This group takes its reference from the actor's own direction_quarter, not from
        // target_quarter as the clamped slots above do.
        const s32 dq = read_s16(rdram, a + actor::direction_quarter);
        angle = clamp(rdram, ctx, angle, quarter_angle(rdram, codes::quarter_angles_b, dq), 341);
        set_target(angle);
        break;
    }
    default: break;
    }

    const s32 reach = read_s16(rdram, record + records::reach);
    const s32 scale_index = read_s8(rdram, read_u32(rdram, a + actor::profile_record) + profile::reach_scale_index);
    const float scale = read_f32(rdram, game::action_tables::reach_scales + static_cast<u32>(4 * scale_index));
    // With a reach of 60 and a scale of 1.5 the cap is 180: a distance of 200 becomes 180 and is
    // flagged, while 150 stays. A distance equal to the cap is flagged too.
    const auto cap = static_cast<float>(static_cast<double>(2 * reach) * static_cast<double>(scale));
    if (cap <= distance) {
        distance = cap;
        or_byte(rdram, a + actor::link_flags, distance_capped);
    }
    // The floor comes after the cap and wins over it: a cap of 40 with a floor of 50 gives 50.
    if (distance <= row.floor) {
        distance = row.floor;
    }
    call(rdram, ctx, func_8013A0D8, {static_cast<u32>(angle), bits(distance), scratch});
    // Despite its name, pair_offset receives a position here: the actor's base plus the offset.
    // The frame step measures its way to this point.
    write_f32(rdram, a + actor::pair_offset + point_x,
              read_f32(rdram, a + actor::base_x) + read_f32(rdram, scratch + point_x));
    write_f32(rdram, a + actor::pair_offset + point_z,
              read_f32(rdram, a + actor::base_z) + read_f32(rdram, scratch + point_z));
}

// One frame of actor a0's approach to actor a1; a non-zero a2 lets it set
// the approach up on the approach frame.
void func_80144C7C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 setup = reg_u32(ctx, a2);
    const s32 frame_now = read_s16(rdram, a + actor::animation_frame);
    const s32 first = read_u8(rdram, a + actor::anim_approach_frame);
    // Only the exact approach frame triggers the set-up. It runs before the window test so that
    // the armed bit and counters it writes already take effect in this same call.
    if ((setup & 0xFFFF) != 0 && frame_now == first) {
        call(rdram, ctx, func_80144658, {a, b});
    }
    or_half(rdram, a + actor::motion_flags, approaching);
    const s16 state = read_s16(rdram, a + actor::state_id);
    if (first <= frame_now && frame_now <= static_cast<s32>(read_u8(rdram, a + actor::anim_frame_mark_e)) &&
        (read_u8(rdram, a + actor::link_flags) & approach_armed) != 0) {
        const Frame frame(ctx, 3 * point_size);
        const u32 u = frame.address(0);
        const u32 q = frame.address(point_size);
        const u32 w = frame.address(2 * point_size);
        const s16 turns = read_s16(rdram, a + actor::glide_frames);
        if (turns > 0) {
            const u32 position = a + actor::position;
            // The offset between position and base is first taken out of the old facing, into w,
            // and then put back under the new facing. The old facing must therefore be read before
            // it is overwritten.
            call(rdram, ctx, func_80139FCC, {position, a + actor::base_position, u});
            write_f32(rdram, q + point_y, read_f32(rdram, position + point_y));
            call(rdram, ctx, func_8013A758, {position, u, static_cast<u32>(-read_s32(rdram, a + actor::facing)), q});
            call(rdram, ctx, func_80139FCC, {q, position, w});
            const s32 d = angle_difference(rdram, ctx, read_s32(rdram, a + actor::target_facing),
                                           read_s32(rdram, a + actor::facing));
            // Dividing by the turns left lets the last one take the whole remainder: a difference
            // of 100 over 6 turns goes 16, 16, 17, 17, 17, 17.
            const s32 step = quot_s32(d, turns);
            const s32 facing = angle_sum(rdram, ctx, read_s32(rdram, a + actor::facing), step);
            write_u32(rdram, a + actor::facing, static_cast<u32>(facing));
            call(rdram, ctx, func_8013A758, {a + actor::base_position, w, static_cast<u32>(facing), position});
            write_u16(rdram, a + actor::glide_frames, static_cast<u16>(turns - 1));
        }
        const s16 glides = read_s16(rdram, a + actor::step_frames);
        if (glides > 0) {
            const u32 record = read_u32(rdram, a + actor::action_record);
            // The turn has finished with u and q by now, so the glide reuses both.
            const u32 start = u;
            glide_start(rdram, a, read_s8(rdram, record + records::contact_parts), start);
            call(rdram, ctx, func_8013A1A8, {start, a + actor::pair_offset, q});
            // The way is measured afresh each frame from the actor's joint and divided by the
            // frames left, so changes in the joint's place are made up for and the last frame
            // covers all that remains.
            const float speed = reg_f32(ctx, 0) / static_cast<float>(glides);
            call(rdram, ctx, func_8013A0D8, {read_u32(rdram, q + geo::offset_angle), bits(speed), a + actor::velocity});
            call(rdram, ctx, func_8013D9B0, {a, a + actor::velocity});
            if (lifts(state)) {
                write_f32(rdram, a + actor::position_y,
                          read_f32(rdram, a + actor::position_y) + read_f32(rdram, a + actor::velocity_y));
            }
            write_u16(rdram, a + actor::step_frames, static_cast<u16>(glides - 1));
        }
    }
    // For a side approach the cue bit survives only while B is in state 52 at sub-step 3;
    // otherwise it is cleared on each call.
    if ((read_u8(rdram, a + actor::link_flags) & side_approach) != 0 &&
        !(read_s16(rdram, b + actor::state_id) == 52 && read_s16(rdram, b + actor::sub_step) == 3)) {
        write_u8(rdram, a + actor::link_flags, static_cast<u8>(read_u8(rdram, a + actor::link_flags) & ~partner_cue));
    }
    const u32 end_mark = state == 133 ? actor::anim_frame_mark_a : actor::anim_frame_mark_b;
    // From the end mark on, this undoes the approaching bit set earlier in the same call, so the
    // bit stays set only before the mark. State 133 ends at mark A, the others at mark B.
    if (read_s16(rdram, a + actor::animation_frame) >= static_cast<s16>(read_u8(rdram, a + end_mark))) {
        clear_half(rdram, a + actor::state_flags, approach_stance);
        clear_half(rdram, a + actor::motion_flags, approaching);
        call(rdram, ctx, func_80139250, {a, bits(end_divisor), 0, end_box_flags});
    }
}
