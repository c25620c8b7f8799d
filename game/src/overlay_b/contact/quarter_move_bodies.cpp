// The bodies that turn and move an actor with respect to the four quarters
// of the floor: toward a quarter's wall, around a corner onto the next
// quarter, to a quarter point or along a side, and the turn of a set-down.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/moves/option_gates.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"
#include "game/guest_calls.hpp"

#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"
#include "zarn/traps.hpp"

using namespace guest;
using game::overlay_terms::enter;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace bodies = game::state_bodies;
namespace codes = game::direction_codes;
namespace geo = game::plane_geometry;
using game::guest_calls::bits;

namespace {

// Angles here count 4096 to a full turn (the corner turn adds 2048 for half of one), so this limit
// is close to 30 degrees. turn_toward hands it on with every turn it asks for.
constexpr s32 turn_limit = 341;
// Bits 1 to 19 are set and bit 0 is clear. The corner turn passes this whole mask, while
// keep_apart passes 2, which is bit 1 alone.
constexpr u32 all_boxes = 0xFFFFE;
constexpr s16 wall_state = 121;
constexpr s16 corner_state = 122;
constexpr s16 standing_state = 1;
// Serves both as the divisor of the set-down's turn and as the number of frames it is applied for,
// so the two must stay equal or the turn ends at the wrong facing.
constexpr s32 turn_sixths = 6;
// Held as a float but used as an angle: 170 of 4096 is about 15 degrees to either side of the
// heading.
constexpr float side_offset = 170.0f;

// assumed: the guarded division by base_frames breaks at the routine's own
// address (no address is known for the break itself).
constexpr u32 base_frames_division = 0x8012C8A4u;

// One actor's view for the length of a call. It holds guest addresses and no cached fields, so
// each accessor reads guest memory afresh and sees what the called routines changed. The methods
// are const because they write to guest memory, not to this struct.
struct Body {
    u8* rdram;
    guest_context* ctx;
    u32 context;
    u32 a;

    s16 step() const { return read_s16(rdram, a + actor::sub_step); }
    void set_step(s16 s) const { write_u16(rdram, a + actor::sub_step, static_cast<u16>(s)); }
    u16 flags() const { return read_u16(rdram, a + actor::state_flags); }
    void set_flags(u16 f) const { write_u16(rdram, a + actor::state_flags, f); }
    void running() const { set_flags(static_cast<u16>(flags() | 0x0001)); }
    s16 target() const { return read_s16(rdram, a + actor::target_quarter); }
    void set_target(u32 q) const { write_u16(rdram, a + actor::target_quarter, static_cast<u16>(q)); }
    u32 quarter_of(u32 point) const { return call(rdram, ctx, func_800F60EC, {point}); }
    // The distance stays as its raw word, since walk passes it on as an argument without doing
    // arithmetic on it.
    u32 distance_bits() const { return read_u32(rdram, context + frame::linked_distance); }
    u32 walk(u32 code) const { return call(rdram, ctx, func_8013DD54, {context, code, 0, distance_bits()}); }
    void turn_toward(u32 angle, u32 arrival) const {
        call(rdram, ctx, func_800F5610, {a, angle, static_cast<u32>(turn_limit), arrival});
    }
    void animate(s32 id, u32 mode) const { call(rdram, ctx, func_8013B744, {a, static_cast<u32>(id), mode}); }
    void walls(float divisor, u32 boxes) const { call(rdram, ctx, func_80139250, {a, bits(divisor), 0, boxes}); }
    // Signed test, so a count that has gone below zero also reads as finished.
    bool frames_done() const { return read_s16(rdram, a + actor::animation_frames_left) <= 0; }
    u32 wrap_sum(u32 angle, u32 turn) const { return call(rdram, ctx, func_80139EB0, {angle, turn}); }
    // Signed turn that leads from y to x: adding it to y through wrap_sum gives x. The callers
    // rely on this order when they divide the result into steps for the facing.
    s32 difference(u32 x, u32 y) const { return static_cast<s32>(call(rdram, ctx, func_80139F9C, {x, y})); }
    u32 facing() const { return read_u32(rdram, a + actor::facing); }
};

// Must come first in a routine, because the calls made later load their own arguments into the
// same guest registers and a0 would no longer hold the context.
Body body_of(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    return {rdram, ctx, context, read_u32(rdram, context + frame::current_actor)};
}

// Entries are 4 bytes wide and q is not checked, so callers must pass a quarter from 0 to 3.
GUEST_INLINE u32 quarter_angle(const u8* rdram, u32 table, u32 q) {
    return read_u32(rdram, table + 4 * q);
}
GUEST_INLINE u32 quarter_mask(const u8* rdram, u32 q) {
    return read_u16(rdram, game::control_handlers::quarter_buttons + 2 * q);
}

// The angle of the floor vector (x, z).
u32 angle_of(u8* rdram, guest_context* ctx, float x, float z) {
    // Floating-point arguments travel in registers f12 and f14 under the MIPS calling convention,
    // which is why the call below has no argument list.
    set_f32(ctx, 12, x);
    set_f32(ctx, 14, z);
    return call(rdram, ctx, func_8013A000);
}

// One walking step along aim with the step length of the actor's walk, its
// stance animation by the way it went.
void step_along(const Body& b, u32 aim) {
    call(b.rdram, b.ctx, func_8013DB00, {b.a, 0, 0});
    // The step length comes back in f0. It is copied out at once because the next call may reuse
    // that register.
    const float length = reg_f32(b.ctx, 0);
    const u32 v = b.a + actor::velocity;
    call(b.rdram, b.ctx, func_8013A0D8, {aim, bits(length), v});
    // The direction is taken from the x and z parts of the velocity just written; offset 4 between
    // them is the height and is skipped.
    const u32 way = angle_of(b.rdram, b.ctx, read_f32(b.rdram, v), read_f32(b.rdram, v + 8));
    call(b.rdram, b.ctx, func_8013D9B0, {b.a, v});
    b.animate(static_cast<s32>(call(b.rdram, b.ctx, func_8013C3C0, {b.context, 0, way})), 3);
}

// The shared walls and zones of a step.
void keep_apart(const Body& b) {
    call(b.rdram, b.ctx, func_80138A58, {b.a, bits(2.0f)});
    call(b.rdram, b.ctx, func_80139250, {b.a, bits(1.0f), 0, 2});
}

// A position on the floor. The caller supplies the height as 0 when it copies the point into guest
// memory.
struct Point {
    float x;
    float z;
};
// The quarter point the point walk aims at, by quarter and side.
Point walk_point(u32 q, bool far_side) {
    // The quarter fixes one coordinate at 310 or -310 and the side shifts the other by 698.
    // Quarter 0 keeps z at 310 with x at -528 (near) or 170 (far); quarter 1 keeps x at 310 with z
    // at -528 or 170.
    static constexpr Point near_points[4] = {
        {-528.0f, 310.0f}, {310.0f, -528.0f}, {-170.0f, -310.0f}, {-310.0f, -170.0f}};
    static constexpr Point far_points[4] = {{170.0f, 310.0f}, {310.0f, 170.0f}, {528.0f, -310.0f}, {-310.0f, 528.0f}};
    return far_side ? far_points[q & 3] : near_points[q & 3];
}

} // namespace

// Back from the edge: away from the actor's position toward the opposite
// eighth until a wall is met, then onto that quarter's corner.
void func_8012C5B8(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, ctx);
    b.running();
    switch (b.step()) {
    case 0: {
        call(rdram, ctx, func_8014BC98, {b.a});
        const u32 angle =
            angle_of(rdram, ctx, read_f32(rdram, b.a + actor::position_x), read_f32(rdram, b.a + actor::position_z));
        // During step 1 the target field holds an eighth, not a quarter, and serves as an index
        // into the eighth_buttons table.
        b.set_target(call(rdram, ctx, func_80139F14, {angle}));
        b.set_step(1);
        break;
    }
    case 1: {
        b.turn_toward(read_u32(rdram, b.context + frame::linked_angle), 0x0200);
        const u32 code = read_u16(rdram, game::control_handlers::eighth_buttons +
                                             2 * static_cast<u32>(static_cast<s32>(b.target())));
        if (b.walk(code) != 0) {
            // Replaces the eighth with the quarter the actor has reached before the state changes,
            // so that the field holds a quarter again.
            b.set_target(b.quarter_of(b.a + actor::base_position));
            enter(b.rdram, b.ctx, b.a, corner_state);
        }
        break;
    }
    default: break;
    }
}

// To the wall of the actor's quarter.
void func_8012C6A4(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, ctx);
    b.running();
    switch (b.step()) {
    case 0:
        b.set_target(b.quarter_of(b.a + actor::base_position));
        b.set_step(1);
        break;
    case 1: {
        const auto q = static_cast<u32>(static_cast<s32>(b.target()));
        b.turn_toward(quarter_angle(rdram, codes::quarter_angles_a, q), 0);
        if (b.walk(quarter_mask(rdram, q)) != 0) {
            enter(b.rdram, b.ctx, b.a, wall_state);
        }
        break;
    }
    default: break;
    }
}

// To the wall of the actor's own half of the floor: actor 2 the quarters 2
// and 3, the others 0 and 1.
void func_8012C774(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, ctx);
    switch (b.step()) {
    case 0: {
        u32 q = b.quarter_of(b.a + actor::base_position);
        // Quarters 0 and 3 trade places, as do 1 and 2, but only when the actor is in the other
        // half. Actor 2 in quarter 1 gets 2, while in quarter 3 it keeps 3.
        if (read_u8(rdram, b.context + frame::actor_index) == 2) {
            q = q == 0 ? 3 : q == 1 ? 2 : q;
        } else {
            q = q == 2 ? 1 : q == 3 ? 0 : q;
        }
        b.set_target(q);
        b.set_step(1);
        break;
    }
    case 1: {
        const auto q = static_cast<u32>(static_cast<s32>(b.target()));
        b.turn_toward(quarter_angle(rdram, codes::quarter_angles_a, q), 0);
        const u32 r = b.walk(quarter_mask(rdram, q));
        // Stricter than func_8012C6A4, which stops on any nonzero result: here the walk ends only
        // when the result contains a bit of the target quarter's own mask, so other bits leave the
        // actor walking.
        if ((quarter_mask(rdram, q) & r) != 0) {
            enter(b.rdram, b.ctx, b.a, wall_state);
        }
        break;
    }
    default: break;
    }
}

// Around the corner: a turn animation toward the next quarter, then a glide
// of base_frames frames onto its end line.
void func_8012C8A4(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, ctx);
    switch (b.step()) {
    case 0: {
        const u32 q = b.quarter_of(b.a + actor::position);
        b.set_target(q);
        const s32 d = b.difference(b.facing(), quarter_angle(rdram, codes::quarter_angles_a, q));
        const bool second = (read_u16(rdram, b.a + actor::motion_flags) & 0x0001) != 0;
        // The id also records which way to go, since step 1 reads it back: 5968 and 5969 lead to
        // quarter q + 1, 5970 and 5971 to q - 1. The motion flag reverses the meaning of the sign,
        // so a positive d gives 5969 with the flag and 5970 without it. A difference of zero
        // counts as negative.
        const s32 id = second ? (d > 0 ? 5969 : 5971) : (d > 0 ? 5970 : 5968);
        b.animate(id, 6);
        b.set_step(1);
        break;
    }
    case 1: {
        b.walls(2.0f, all_boxes);
        if (!b.frames_done()) {
            break;
        }
        // With the flag clear, the facing is turned by half a circle before the glide's turn is
        // measured from it.
        if ((read_u16(rdram, b.a + actor::motion_flags) & 0x0001) == 0) {
            write_u32(rdram, b.a + actor::facing, b.wrap_sum(b.facing(), 2048));
        }
        call(rdram, ctx, func_8013BF8C, {b.a});
        // Taken before the animate calls below start the next animation, because this id is what
        // tells the direction.
        const s16 anim = read_s16(rdram, b.a + actor::animation_id);
        const auto q = static_cast<u32>(static_cast<s32>(b.target()));
        u32 aim = 0;
        if (anim == 5968 || anim == 5969) {
            b.animate(5972, 1);
            // The mask wraps quarter 3 round to 0. In the other branch, 0 - 1 wraps as an unsigned
            // value and the mask makes it 3.
            aim = quarter_angle(rdram, codes::quarter_angles_a, (q + 1) & 3);
        } else if (anim == 5970 || anim == 5971) {
            b.animate(5973, 1);
            aim = quarter_angle(rdram, codes::quarter_angles_a, (q - 1) & 3);
        }
        const s32 f = read_u8(rdram, b.a + actor::base_frames);
        if (f == 0) {
            do_break(base_frames_division);
        }
        // Splits the remaining turn evenly over the frames in whole units: 1024 over 16 frames
        // gives 64 a frame. Step 2 adds this amount on each call.
        write_u32(rdram, b.a + actor::turn_step, static_cast<u32>(quot_s32(b.difference(aim, b.facing()), f)));
        const double frames = static_cast<double>(f);
        // Quarters 1 and 3 end on a line of constant x, 0 and 2 on one of constant z, so only that
        // axis gets a velocity. It is the remaining distance divided by the frames: 40 units over
        // 20 frames gives 2 a frame. The vertical part is left as it was.
        if (q == 1 || q == 3) {
            const double end = read_f64(rdram, q == 1 ? bodies::quarter_end_x1 : bodies::quarter_end_x3);
            write_f32(rdram, b.a + actor::velocity_x,
                      static_cast<float>((end - static_cast<double>(read_f32(rdram, b.a + actor::base_x))) / frames));
            write_f32(rdram, b.a + actor::velocity_z, 0.0f);
        } else if (q == 0 || q == 2) {
            const double end = read_f64(rdram, q == 0 ? bodies::quarter_end_z0 : bodies::quarter_end_z2);
            write_f32(rdram, b.a + actor::velocity_x, 0.0f);
            write_f32(rdram, b.a + actor::velocity_z,
                      static_cast<float>((end - static_cast<double>(read_f32(rdram, b.a + actor::base_z))) / frames));
        }
        b.set_step(2);
        break;
    }
    case 2:
        write_u32(rdram, b.a + actor::facing, b.wrap_sum(b.facing(), read_u32(rdram, b.a + actor::turn_step)));
        call(rdram, ctx, func_8013D9B0, {b.a, b.a + actor::velocity});
        b.walls(2.0f, all_boxes);
        if (b.frames_done()) {
            // The offset keeps the direction of the turn: 5972 goes on to 5974 and 5973 to 5975.
            b.animate(read_s16(rdram, b.a + actor::animation_id) + 2, 1);
            b.set_step(3);
        }
        break;
    case 3: call(rdram, ctx, func_8013B5B0, {b.context, 0x200}); break;
    default: break;
    }
}

// Along the floor by the actor's level: a side walk to the quarter point's
// side, the wall of its quarter, or a walk to the quarter point.
void func_8012CBF8(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, ctx);
    // Only the low byte of the result counts. This exit comes before the landing count is cleared,
    // so that count survives when the actor goes to the standing state.
    if ((call(rdram, ctx, func_801431F0, {b.a}) & 0xFF) != 0) {
        enter(b.rdram, b.ctx, b.a, standing_state);
        return;
    }
    write_u16(rdram, b.a + actor::landing_count, 0);
    call(rdram, ctx, func_8012A92C, {b.a, 1});
    call(rdram, ctx, func_8012AA8C, {b.a, read_u32(rdram, b.context + frame::linked_actor), 1});
    // Read after the two calls above and then kept for the whole routine. The tests run in the
    // order 0x0008, 0x0010, 0x0020 and the first match wins, so flags of 0x0018 take the side walk
    // and 0x0030 the wall.
    const u16 flags = b.flags();
    const bool far_side = (read_u8(rdram, b.a + actor::actor_flags) & 0x10) != 0;
    if ((flags & 0x0008) != 0) {
        const u32 qb = b.quarter_of(b.a + actor::base_position);
        const bool low = qb == 0 || qb == 3;
        // Names the side to walk to, and is also the value func_80139CCC must return below for the
        // side to count as reached.
        const u32 k = far_side ? 0 : 2;
        // The sign flips with the side and again with the quarter pair. Quarter 0 gives -170 on
        // the far side and 170 on the near one; quarter 1 gives the reverse.
        const float o = far_side ? (low ? -side_offset : side_offset) : (low ? side_offset : -side_offset);
        const u32 toward = call(rdram, ctx, func_8013DD0C, {b.a, k});
        // The offset goes through a signed integer first, because converting a negative float
        // straight to unsigned is undefined in C++. -170 becomes 0xFFFFFF56, which adds as a turn
        // the other way.
        const u32 aim = b.wrap_sum(toward, static_cast<u32>(static_cast<s32>(o)));
        step_along(b, aim);
        // The actor moves along the offset aim but turns toward the plain direction, which is
        // asked for again now that the step has been taken.
        b.turn_toward(call(rdram, ctx, func_8013DD0C, {b.a, k}), 0);
        keep_apart(b);
        if (call(rdram, ctx, func_80139CCC, {b.a, 0, 3}) == k) {
            b.set_target(qb);
            enter(b.rdram, b.ctx, b.a, wall_state);
            call(rdram, ctx, func_8014BC98, {b.a});
        }
        return;
    }
    if ((flags & 0x0010) != 0) {
        write_u16(rdram, b.a + actor::target_quarter, read_u16(rdram, b.a + actor::direction_quarter));
        enter(b.rdram, b.ctx, b.a, wall_state);
        return;
    }
    if ((flags & 0x0020) == 0) {
        return;
    }
    const u32 q = b.quarter_of(b.a + actor::position);
    const Point p = walk_point(q, far_side);
    // The called routine takes guest addresses, so both the point and the result need room in
    // guest memory: the point sits in the first record and the offset to it is written to the
    // second.
    const Frame points(ctx, 2 * geo::offset_record_size);
    const u32 point = points.address();
    const u32 record = points.address(geo::offset_record_size);
    write_f32(rdram, point, p.x);
    write_f32(rdram, point + 4, 0.0f);
    write_f32(rdram, point + 8, p.z);
    call(rdram, ctx, func_8013A1A8, {b.a + actor::base_position, point, record});
    const auto distance = static_cast<double>(read_f32(rdram, record + geo::offset_distance));
    // While the extra flag is set, nearness does not end the walk and the actor keeps stepping
    // toward the point.
    if ((read_u16(rdram, b.a + actor::extra_flags) & 0x0001) == 0 &&
        distance < read_f64(rdram, bodies::quarter_arrival)) {
        b.set_target(q);
        enter(b.rdram, b.ctx, b.a, corner_state);
        return;
    }
    const u32 angle = read_u32(rdram, record + geo::offset_angle);
    call(rdram, ctx, func_8013DB00, {b.a, 0, 0});
    const float length = reg_f32(ctx, 0);
    b.turn_toward(angle, 0);
    const u32 v = b.a + actor::velocity;
    call(rdram, ctx, func_8013A0D8, {angle, bits(length), v});
    const u32 way = angle_of(rdram, ctx, read_f32(rdram, v), read_f32(rdram, v + 8));
    call(rdram, ctx, func_8013D9B0, {b.a, v});
    b.animate(static_cast<s32>(call(rdram, ctx, func_8013C3C0, {b.context, 0, way})), 3);
    keep_apart(b);
}

// The set-down: a timed move or six equal turning frames toward the facing
// the turn word held, then the range test and the hand-over.
void func_8012D0D0(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, ctx);
    // Read anew on every call, so the bit has to stay the same through the whole set-down: step 0
    // prepares the turn fields only when it is clear, and step 1 uses them on that same condition.
    const bool timed = (read_u16(rdram, b.a + actor::move_style_bits) & 0x4000) != 0;
    switch (b.step()) {
    case 0: {
        // Saved before the branches below clear this flag.
        const bool raised = (b.flags() & 0x0008) != 0;
        if (timed) {
            call(rdram, ctx, func_80140570, {b.a, 0, 0});
        } else {
            // On entry turn_step holds the facing to reach, and here it is replaced by the turn
            // per frame. A target 600 units ahead becomes 100. Running this step twice would take
            // that small step for a facing.
            const s32 d = b.difference(read_u32(rdram, b.a + actor::turn_step), b.facing());
            write_u32(rdram, b.a + actor::turn_step, static_cast<u32>(quot_s32(d, turn_sixths)));
            write_u16(rdram, b.a + actor::step_frames, 0);
        }
        // The one case that waits for the next call before moving. The other three fall through
        // and do their first frame of step 1 at once.
        if (raised && timed) {
            b.set_flags(static_cast<u16>((b.flags() & ~0x0008) | 0x0010));
            b.animate(5725, 2);
            b.set_step(1);
            break;
        }
        if (raised) {
            b.set_flags(static_cast<u16>((b.flags() & ~0x0008) | 0x0030));
            b.animate(5723, 3);
        } else if (timed) {
            b.set_flags(static_cast<u16>((b.flags() & ~0x0020) | 0x0010));
            b.animate(5726, 3);
        } else {
            // Sets 0x0008 along with 0x0010, so an actor that was not raised becomes raised by
            // this turn, whereas the raised cases clear that flag.
            b.set_flags(static_cast<u16>((b.flags() & ~0x0020) | 0x0018));
            b.animate(5724, 3);
        }
        b.set_step(1);
        [[fallthrough]];
    }
    case 1:
        b.running();
        if (timed) {
            if ((call(rdram, ctx, func_8014156C, {b.a, 0}) & 0xFF) != 0) {
                b.set_step(2);
            }
        } else {
            write_u32(rdram, b.a + actor::facing, b.wrap_sum(b.facing(), read_u32(rdram, b.a + actor::turn_step)));
            // Counts the turn just applied. The first one happens in the same call as step 0, so
            // the sixth comes five calls later and moves on to step 2.
            const auto frames = static_cast<s16>(read_s16(rdram, b.a + actor::step_frames) + 1);
            write_u16(rdram, b.a + actor::step_frames, static_cast<u16>(frames));
            if (frames >= turn_sixths) {
                b.set_step(2);
            }
        }
        break;
    // Reached on the call after the move or turn has finished, since step 1 leaves the switch once
    // it has set the step.
    case 2:
        call(rdram, ctx, func_8012D498, {b.context, bits(2.0f)});
        call(rdram, ctx, func_8013B5B0, {b.context, 0});
        break;
    default: break;
    }
}
