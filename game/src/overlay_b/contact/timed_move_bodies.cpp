// The bodies that carry an actor through a timed move and then run out an
// animation chosen from its flags, its profile and its gauge before handing
// over: the roll off the edge, the climb in and the climb out.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace bodies = game::state_bodies;
using game::guest_calls::bits;
namespace setup = game::overlay_b_setup_words;

namespace {

constexpr u32 all_boxes = 0xFFFFE;
constexpr float wall_divisor = 2.0f;
constexpr float zone_push = 8.0f;
constexpr u16 walk_bits = 0x6000;
constexpr u16 strong_press = 0x0008; // buttons_a
constexpr s16 zone_frame = 22;
constexpr s16 weak_gauge = 25;

// Holds the addresses for one call and no copies of the fields. Each accessor goes to guest
// memory, so flags() after set_flags() sees the new value, and the const methods do change the
// actor.
struct Body {
    u8* rdram;
    guest_context* ctx;
    u32 context;
    u32 a;
    u32 l;

    s16 step() const { return read_s16(rdram, a + actor::sub_step); }
    void set_step(s16 s) const { write_u16(rdram, a + actor::sub_step, static_cast<u16>(s)); }
    u16 flags() const { return read_u16(rdram, a + actor::state_flags); }
    void set_flags(u16 f) const { write_u16(rdram, a + actor::state_flags, f); }
    // Two reads: the actor holds the address of its profile record, and the bits are a word inside
    // that record.
    u32 profile() const {
        return read_u32(rdram, read_u32(rdram, a + actor::profile_record) + game::profile_record::profile_bits);
    }
    void animate(s32 id, u32 mode) const { call(rdram, ctx, func_8013B744, {a, static_cast<u32>(id), mode}); }
    s32 stance(u32 code) const { return static_cast<s32>(call(rdram, ctx, func_8013C3C0, {context, code, 0})); }
    // Only the low byte of the result counts, so anything in the upper bits is ignored.
    bool test(zarn::GuestFunction* f) const { return (call(rdram, ctx, f, {a}) & 0xFF) != 0; }
    s16 gauge() const { return static_cast<s16>(call(rdram, ctx, func_8012A71C, {a})); }
    // More than a question: this call carries the timed move on, so it must run on each frame of
    // the move even where the answer is not used.
    bool move_ended() const { return (call(rdram, ctx, func_8014156C, {a, 0}) & 0xFF) != 0; }
    void range(float r) const { call(rdram, ctx, func_8012D498, {context, bits(r)}); }
    // Applies the control code as well as reporting on it. Skipping the call to save a test would
    // stop the code from running.
    bool code(u32 c) const { return (call(rdram, ctx, func_8013B5B0, {context, c}) & 0xFF) != 0; }
    bool frames_done() const { return read_s16(rdram, a + actor::animation_frames_left) <= 0; }
    s16 animation() const { return read_s16(rdram, a + actor::animation_id); }
    bool pressed() const { return (read_u16(rdram, context + frame::buttons_a) & strong_press) != 0; }
    bool stance_bit() const { return (read_u8(rdram, a + actor::stance_flags) & 0x01) != 0; }
    bool extra_bit() const { return (read_u16(rdram, a + actor::extra_flags) & 0x0001) != 0; }
    void or_motion(u16 m) const {
        write_u16(rdram, a + actor::motion_flags, static_cast<u16>(read_u16(rdram, a + actor::motion_flags) | m));
    }
    void walls(u32 axes) const { call(rdram, ctx, func_80139250, {a, bits(wall_divisor), axes, all_boxes}); }
    void running() const { set_flags(static_cast<u16>(flags() | 0x0001)); }
};

Body body_of(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    return {rdram, ctx, context, read_u32(rdram, context + frame::current_actor),
            read_u32(rdram, context + frame::linked_actor)};
}

// The move's settling frames once it ends: walls and zones pushed apart.
void settle(const Body& b) {
    b.or_motion(walk_bits);
    call(b.rdram, b.ctx, func_801389B8, {b.a, bits(zone_push)});
    b.walls(0);
}

// The follow-on of a finished move: the control code's timing for the next.
void after_the_move(const Body& b) {
    write_u16(b.rdram, b.a + actor::move_frames, static_cast<u16>(call(b.rdram, b.ctx, func_8012062C, {b.a, b.l, 0})));
    call(b.rdram, b.ctx, func_8013EE44, {b.a, 0, 0});
}

} // namespace

// The roll: off the plane toward the quarter, or a hop whose side is drawn.
void func_8012BAD0(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, ctx);
    switch (b.step()) {
    case 0: {
        s32 id = 0;
        // Flag 0x0010 on entry selects the roll toward the quarter and is traded for 0x0020.
        // Without it the actor hops, and the draw decides which of the two flags is set.
        if ((b.flags() & 0x0010) != 0) {
            b.set_flags(static_cast<u16>((b.flags() & ~0x0010) | 0x0020));
            const s16 q = read_s16(rdram, b.a + actor::direction_quarter);
            // The table holds one 4-byte angle per quarter, so quarter 2 is read at offset 8.
            write_u32(
                rdram, b.a + actor::facing,
                read_u32(rdram, game::direction_codes::quarter_angles_b + 4 * static_cast<u32>(static_cast<s32>(q))));
            call(rdram, ctx, func_800F571C, {b.a, b.a + actor::position});
            const u32 status = read_u32(rdram, b.a + actor::status_bits);
            const auto x = static_cast<double>(read_f32(rdram, b.a + actor::position_x));
            // The order sets the priority: status 0x1000 beats 0x400, and the x window matters
            // only for quarter 0 with neither bit set. Both window ends are exclusive, so an x
            // exactly on a limit gets 6583.
            if ((status & 0x1000) != 0) {
                id = 6585;
            } else if ((status & 0x400) != 0) {
                id = 6582;
            } else if (q != 0) {
                id = 6583;
            } else if (read_f64(rdram, bodies::timed_window_low) < x &&
                       x < read_f64(rdram, bodies::timed_window_high)) {
                id = 6582;
            } else {
                id = 6583;
            }
            b.animate(id, 2);
        } else {
            // Both 0x0010 and 0x0008 are cleared before the draw, so that afterwards 0x0010 stands
            // for the failed draw alone. Step 1 relies on this when the animation runs out.
            b.set_flags(static_cast<u16>(b.flags() & ~0x0018));
            const bool turned = (read_u32(rdram, b.a + actor::status_bits) & 0x200000) != 0;
            if ((call(rdram, ctx, func_8013B4D4, {200}) & 0xFF) != 0) {
                b.set_flags(static_cast<u16>(b.flags() | 0x0020));
                id = turned ? 5976 : 5978;
            } else {
                b.set_flags(static_cast<u16>(b.flags() | 0x0010));
                id = turned ? 5979 : 5980;
            }
            // The hop starts its timed move with no partner (0), whereas the climb in passes the
            // linked actor.
            call(rdram, ctx, func_80140570, {b.a, 0, 0});
            b.animate(id, 2);
        }
        b.set_step(1);
        break;
    }
    case 1: {
        b.running();
        switch (b.animation()) {
        case 5976:
        case 5978:
        case 5979:
        case 5980: {
            // The result is dropped on purpose: the call moves the actor along, while the end of
            // this step is decided by the animation's frames below.
            b.move_ended();
            // Flag 0x0008 is up only while the walls are handled, so nothing may leave between the
            // two writes. Target quarters 0 and 2 use axes 0x300, 1 and 3 use 0xC00.
            b.set_flags(static_cast<u16>(b.flags() | 0x0008));
            const bool even = (read_s16(rdram, b.a + actor::target_quarter) & 1) == 0;
            b.walls(even ? 0x300 : 0xC00);
            b.set_flags(static_cast<u16>(b.flags() & ~0x0008));
            break;
        }
        case 6582:
        case 6583:
        case 6585:
            if (read_s16(rdram, b.a + actor::animation_frame) >= zone_frame) {
                settle(b);
            }
            break;
        default: break;
        }
        if (!b.frames_done()) {
            break;
        }
        call(rdram, ctx, func_8013BF8C, {b.a});
        // Step 0 leaves this flag set only with animations 5979 and 5980. Those hops go on to 51
        // through func_800F4F50 instead of looking at the gauge.
        if ((b.flags() & 0x0010) != 0) {
            call(rdram, ctx, func_800F6744, {b.a, 18});
            call(rdram, ctx, func_8012018C, {b.a, b.l, b.a});
            call(rdram, ctx, func_800F4F50, {b.a, 51});
            after_the_move(b);
        } else {
            const s16 anim = b.animation();
            // 6582 takes 33 and 6583 takes 34. The others that get here, 6585, 5976 and 5978,
            // share 17.
            call(rdram, ctx, func_800F6744, {b.a, anim == 6582 ? 33u : anim == 6583 ? 34u : 17u});
            call(rdram, ctx, func_8012018C, {b.a, b.l, b.a});
            // Only a gauge below 25 together with a passed test leads to step 2. At 25 or more the
            // test is not even called.
            if (b.gauge() >= weak_gauge || !b.test(func_800F7B8C)) {
                call(rdram, ctx, func_800F76E8, {b.a});
            } else {
                const bool second = (read_u16(rdram, b.a + actor::motion_flags) & 0x0001) != 0;
                b.animate(second ? 5994 : 5993, 1);
                b.set_step(2);
            }
        }
        break;
    }
    case 2:
        settle(b);
        if (b.code(0x200)) {
            after_the_move(b);
        }
        break;
    default: break;
    }
}

// The climb in: the timed move onto the plane, then the landing animation.
void func_8012BEF4(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, ctx);
    // This runs before the step switch, so 0x0100 is set on each call, in whichever step, while
    // 0x0080 is clear.
    if ((b.flags() & 0x0080) == 0) {
        b.set_flags(static_cast<u16>(b.flags() | 0x0100));
    }
    switch (b.step()) {
    case 0: {
        // With 0x0010 set on entry there is no timed move: the actor takes its present quarter as
        // the target and goes straight to the closing step.
        if ((b.flags() & 0x0010) != 0) {
            b.animate(5961, 2);
            write_u16(rdram, b.a + actor::target_quarter, read_u16(rdram, b.a + actor::direction_quarter));
            b.set_step(3);
            break;
        }
        // The answer is stored in state_marks because step 1 needs it after the move, when the
        // test might no longer give the same result.
        if (b.extra_bit() || b.test(func_8012D588)) {
            write_u16(rdram, b.a + actor::state_marks,
                      static_cast<u16>(read_u16(rdram, b.a + actor::state_marks) | 0x0001));
        } else {
            call(rdram, ctx, func_8014BC98, {b.a});
        }
        s32 id = 0;
        if ((read_u32(rdram, setup::match_option) & 0x20000) != 0) {
            // 0xFF47 clears 0x0080, 0x0020, 0x0010 and 0x0008, then 0x0080 is put back. That flag
            // makes step 1 skip the landing choice and step 3 make its extra call.
            b.set_flags(static_cast<u16>((b.flags() & 0xFF47) | 0x0080));
            id = 6481;
        } else {
            id = b.stance(1);
        }
        b.animate(id, 2);
        call(rdram, ctx, func_80140570, {b.a, b.l, 0});
        b.set_step(1);
        [[fallthrough]];
    }
    case 1: {
        b.running();
        if (!b.move_ended()) {
            break;
        }
        if ((b.flags() & 0x0080) != 0) {
            b.set_step(3);
            break;
        }
        if (b.stance_bit() && (read_u16(rdram, b.a + actor::state_marks) & 0x0001) != 0) {
            b.animate(6242, 2);
            b.set_step(3);
            break;
        }
        const u32 p = b.profile();
        s32 id = 5942;
        // The first match wins: 0x8000 and 0x40000 decide regardless of the gauge. Since 0x8000 is
        // already handled, the 0x1C000 test effectively asks for 0x4000 or 0x10000, and only at a
        // gauge of 128 or more.
        if ((p & 0x8000) != 0) {
            id = 5948;
        } else if ((p & 0x40000) != 0) {
            id = 5962;
        } else if (b.gauge() < 128) {
            id = 5942;
        } else if ((p & 0x1C000) != 0) {
            id = 5945;
        }
        b.animate(id, 2);
        b.set_step(2);
        break;
    }
    case 2: {
        b.range(2.0f);
        if (!b.frames_done()) {
            break;
        }
        // The follow-up is an offset from the landing animation: 5942 leads to 5943 with 1 and to
        // 5944 with 2. The button is looked at only on the call that finds the frames used up.
        s32 step = 1;
        if (b.extra_bit()) {
            step = 2;
        } else if (b.test(func_8012D588) && b.pressed()) {
            step = 2;
        } else if (b.test(func_8012D5B0)) {
            step = 1;
        } else if ((read_u8(rdram, b.a + actor::actor_flags) & 0x03) != 0) {
            step = 2;
        }
        b.animate(b.animation() + step, 0);
        b.set_step(3);
        break;
    }
    case 3:
        b.range(2.0f);
        // The control code must stay on the left of the &&, because it has to run on each call,
        // with or without 0x0080.
        if (b.code(0) && (b.flags() & 0x0080) != 0) {
            call(rdram, ctx, func_8012A9F4, {b.a, static_cast<u32>(-10)});
        }
        break;
    default: break;
    }
}

// The climb out: off the plane by the timed move, then the step down.
void func_8012C270(u8* rdram, guest_context* ctx) {
    const Body b = body_of(rdram, ctx);
    switch (b.step()) {
    case 0: {
        if ((b.flags() & 0x0010) != 0) {
            b.set_flags(static_cast<u16>((b.flags() & ~0x0010) | 0x0008));
            const u32 p = b.profile();
            s32 id = 5956;
            // 0x34000 is 0x20000, 0x10000 and 0x4000 together. With a gauge above 127 the first
            // two give 5959 and 5958, and 0x4000 alone keeps the starting value 5956.
            if ((p & 0x8000) != 0) {
                id = 5957;
            } else if ((p & 0x40000) != 0) {
                id = 5960;
            } else if ((p & 0x34000) == 0 || b.gauge() <= 127) {
                id = 5955;
            } else if ((p & 0x20000) != 0) {
                id = 5959;
            } else if ((p & 0x10000) != 0) {
                id = 5958;
            }
            b.animate(id, 2);
            b.set_step(3);
            break;
        }
        if ((b.flags() & 0x0080) != 0) {
            b.set_flags(static_cast<u16>((b.flags() & 0xFF47) | 0x0008));
            b.animate(6483, 14);
            b.set_step(3);
            break;
        }
        // 0xFF4F clears 0x0080, 0x0020 and 0x0010 but, unlike 0xFF47 above, keeps 0x0008. Setting
        // 0x0010 here does not trigger the branch at the top, which is tested in step 0 only.
        b.set_flags(static_cast<u16>((b.flags() & 0xFF4F) | 0x0010));
        if (!b.test(func_8012D5B0)) {
            call(rdram, ctx, func_8014BC98, {b.a});
        }
        b.animate(b.stance(1), 0);
        call(rdram, ctx, func_80140570, {b.a, 0, 0});
        b.set_step(1);
        [[fallthrough]];
    }
    case 1:
        b.running();
        if (!b.move_ended()) {
            break;
        }
        if (b.stance_bit() && b.test(func_8012D5B0)) {
            b.animate(6241, 2);
            b.set_step(3);
        } else {
            b.animate((b.profile() & 0x40000) != 0 ? 5965 : 5952, 2);
            b.set_step(2);
        }
        break;
    case 2: {
        b.range(6.0f);
        if (!b.frames_done()) {
            break;
        }
        s32 step = 1;
        // From 5952, no press gives 5953. A press with the test passed gives 5954, or 5951 when
        // the profile has 0x8000, and also trades 0x0010 for 0x0008.
        if (b.pressed() && b.test(func_8012D5B0)) {
            b.set_flags(static_cast<u16>((b.flags() & ~0x0010) | 0x0008));
            step = (b.profile() & 0x8000) != 0 ? -1 : 2;
        }
        b.animate(b.animation() + step, 0);
        b.set_step(3);
        break;
    }
    case 3:
        b.range(6.0f);
        b.code(0);
        break;
    default: break;
    }
}
