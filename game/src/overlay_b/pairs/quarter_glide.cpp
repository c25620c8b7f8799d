// Six-frame glides to a point fixed by a quarter of the square, turning to a
// quarter angle, then a hand-over: one set-up, one step and four bodies.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace codes = game::direction_codes;
namespace geo = game::plane_geometry;

namespace {

// Moves the current actor to a computed point over six frames while its facing turns, then lets
// the calling body hand over. quarter_glide_body drives this: func_8013F998 stores the target
// facing, the turn step and a zero frame count in the actor, and func_8013FD7C spends them one
// frame per call until it returns 1. That progress lives in the actor record between calls, so the
// set-up must run before the first step. The ending starts on the call after the glide finishes
// and runs again on later calls while the sub-step stays 2.
constexpr s16 glide_frames = 6;
constexpr u32 side_placed = 0x20000; // status_bits_b
constexpr u32 short_form = 0x4000000;
constexpr u16 partner_facing = 0x0001; // state_marks

GUEST_INLINE s32 quarter_of(const u8* rdram, u32 a) {
    return read_s16(rdram, a + actor::direction_quarter);
}
// Entries are four bytes wide, so q = 3 reads twelve bytes past the start of the table. q is not
// range-checked here.
GUEST_INLINE u32 quarter_angle(const u8* rdram, s32 q) {
    return read_u32(rdram, codes::quarter_angles_b + static_cast<u32>(4 * q));
}
// The point on the edge line of quarter q at distance d, the other coordinate kept.
void on_edge(u8* rdram, u32 p, s32 q, float d) {
    // Even quarters lie on the z axis and odd ones on x; 0 and 1 are the positive sides. With d =
    // 345, quarter 3 turns (20, 0, 30) into (-345, 0, 30). A quarter outside 0 to 3 leaves the
    // point as it was.
    switch (q) {
    case 0: write_f32(rdram, p + 8, d); break;
    case 1: write_f32(rdram, p + 0, d); break;
    case 2: write_f32(rdram, p + 8, -d); break;
    case 3: write_f32(rdram, p + 0, -d); break;
    default: break;
    }
}

// The three sub-steps every quarter glide body shares; `ending` runs in sub-step 2.
template <typename Ending>
void quarter_glide_body(u8* rdram, guest_context* ctx, bool counts_action, Ending ending) {
    const PairFrame p = pair_frame(rdram, ctx);
    switch (p.step()) {
    case 0:
        call(rdram, ctx, func_8013F998, {p.context});
        // Runs once per glide, since sub-step 0 is left just below and the step that follows never
        // returns to it.
        if (counts_action) {
            call(rdram, ctx, func_800F67DC, {p.a, 84});
            call(rdram, ctx, func_800F6964, {p.a});
        }
        p.go(1);
        // The first glide frame runs in the same call as the set-up. Returning here instead would
        // make the whole move one call longer.
        [[fallthrough]];
    case 1:
        if ((call(rdram, ctx, func_8013FD7C, {p.context}) & 0xFF) != 0) {
            p.go(2);
        }
        return;
    case 2: ending(p); return;
    default: return;
    }
}

// Called ahead of the shared body, so the flag is raised on every call, whatever the sub-step. It
// fetches the actor from the context itself because no PairFrame exists yet.
void raise_marks(u8* rdram, guest_context* ctx) {
    const u32 a = read_u32(rdram, reg_u32(ctx, a0) + frame::current_actor);
    write_u16(rdram, a + actor::state_flags, static_cast<u16>(read_u16(rdram, a + actor::state_flags) | 0x0100));
}

} // namespace

// Quarter glide ending in control code 0.
void func_8013F620(u8* rdram, guest_context* ctx) {
    quarter_glide_body(rdram, ctx, true, [](const PairFrame& p) {
        call(p.rdram, p.ctx, func_80139390, {p.a, p.b, 0, 0});
        call(p.rdram, p.ctx, func_8013B5B0, {p.context, 0});
    });
}

// Quarter glide ending by the animation it played, kept to the partner's side.
void func_8013F6EC(u8* rdram, guest_context* ctx) {
    raise_marks(rdram, ctx);
    quarter_glide_body(rdram, ctx, false, [](const PairFrame& p) {
        u8* r = p.rdram;
        // The mask stays 0 when the set-up has left partner_facing on this actor. Otherwise it
        // follows the partner's quarter: 0x0C00 for 1 and 3, whose edges lie on x, and 0x0300 for
        // 0 and 2, whose edges lie on z.
        u32 m = 0;
        if ((read_u16(r, p.a + actor::state_marks) & partner_facing) == 0) {
            m = (quarter_of(r, p.b) & 1) != 0 ? 0x0C00 : 0x0300;
        }
        call(r, p.ctx, func_80139390, {p.a, p.b, 0, m});
        u32 c = 512;
        // These ids are the ones func_8013F998 plays when the state is neither 145 nor 160, so an
        // animation changed there must be changed here too, or the ending falls back to 512.
        switch (read_s16(r, p.a + actor::animation_id)) {
        case 6587: c = 589; break;
        case 5755: c = 588; break;
        case 6589: c = 590; break;
        default: break;
        }
        call(r, p.ctx, func_8013B5B0, {p.context, c});
    });
}

// Quarter glide ending in control code 0x2000.
void func_8013F828(u8* rdram, guest_context* ctx) {
    quarter_glide_body(rdram, ctx, true, [](const PairFrame& p) {
        call(p.rdram, p.ctx, func_8013B5B0, {p.context, 0x2000});
    });
}

// Quarter glide ending in control code 0x200.
void func_8013F8E4(u8* rdram, guest_context* ctx) {
    raise_marks(rdram, ctx);
    quarter_glide_body(rdram, ctx, false, [](const PairFrame& p) {
        call(p.rdram, p.ctx, func_8013B5B0, {p.context, 0x200});
    });
}

// Sets up the quarter glide of the current actor by its state and the two
// actors' bits: the point, the quarter angle, the animation and the turn step.
void func_8013F998(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    const u32 l = p.b;
    const s16 state = read_s16(rdram, a + actor::state_id);
    const u32 f = status_b(rdram, a);
    // Both records sit in guest memory because the routines called below take their addresses.
    const Frame local(ctx, 2 * geo::offset_record_size);
    const u32 point = local.address(0);
    const u32 offset = local.address(geo::offset_record_size);
    s32 s = 0;
    bool tail = true;
    const auto copy_point = [&](u32 from) {
        write_u32(rdram, point + 0, read_u32(rdram, from + 0));
        write_u32(rdram, point + 4, read_u32(rdram, from + 4));
        write_u32(rdram, point + 8, read_u32(rdram, from + 8));
    };
    // First case: the partner's base position is moved out to the edge of this actor's own
    // quarter. For quarter 0, a partner at (20, 0, 30) gives the point (20, 0, 345).
    if ((state == 145 || state == 160) && (f & side_placed) == 0) {
        copy_point(l + actor::base_position);
        on_edge(rdram, point, quarter_of(rdram, a), 345.0f);
        write_u32(rdram, a + actor::target_facing, quarter_angle(rdram, quarter_of(rdram, a)));
        s = (f & 0x80) != 0 ? 6588 : 6586;
    } else if (state == 145 || state == 160) {
        // Second case: the spot is an offset of 77 or 50 units along negative z, turned by the
        // angle of the partner's quarter about the partner's base position. The animation from
        // entry 0 here matches entry 1 in the third case, and 5754 matches 5755.
        write_f32(rdram, offset + 0, 0.0f);
        if ((f & short_form) == 0) {
            write_f32(rdram, offset + 8, -77.0f);
            call(rdram, ctx, func_800F653C,
                 {a, static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::index))), 154});
            s = p.kind_animation(a, 0);
        } else {
            write_f32(rdram, offset + 8, -50.0f);
            s = 5754;
        }
        // Must be stored before the call below, which reads it back as the angle for turning the
        // offset.
        write_u32(rdram, a + actor::target_facing, quarter_angle(rdram, quarter_of(rdram, l)));
        call(rdram, ctx, func_8013A758,
             {l + actor::base_position, offset, read_u32(rdram, a + actor::target_facing), point});
    } else if ((status_b(rdram, l) & side_placed) != 0) {
        // Third case: the actor turns on the spot. func_8013FD7C still passes the velocity on
        // every frame, so an old x or z value left here would carry the actor away during the six
        // frames.
        write_f32(rdram, a + actor::velocity_x, 0.0f);
        write_f32(rdram, a + actor::velocity_z, 0.0f);
        write_u32(rdram, a + actor::target_facing, quarter_angle(rdram, quarter_of(rdram, a)));
        if ((status_b(rdram, l) & short_form) == 0) {
            call(rdram, ctx, func_800F56E0, {a});
            p.plays(a, p.kind_animation(l, 1), 2);
        } else {
            p.plays(a, 5755, 6);
        }
        // This case leaves point and s unset and has already played its animation, so the shared
        // tail must not run.
        tail = false;
    } else {
        // Fourth case: the actor keeps its own coordinate along the edge and goes to distance 190
        // on the partner's quarter. It faces along that quarter's angle when the partner has bit
        // 0x80, and half a turn (0x800) from it otherwise.
        copy_point(a + actor::base_position);
        on_edge(rdram, point, quarter_of(rdram, l), 190.0f);
        if ((status_b(rdram, l) & 0x80) != 0) {
            // func_8013F6EC tests this mark at its ending, where it switches the side mask off.
            write_u16(rdram, a + actor::state_marks,
                      static_cast<u16>(read_u16(rdram, a + actor::state_marks) | partner_facing));
            write_u32(rdram, a + actor::target_facing, quarter_angle(rdram, quarter_of(rdram, l)));
            s = 6589;
        } else {
            write_u32(rdram, a + actor::target_facing,
                      call(rdram, ctx, func_80139EB0, {quarter_angle(rdram, quarter_of(rdram, l)), 0x800}));
            s = 6587;
        }
    }
    if (tail) {
        call(rdram, ctx, func_800F56B4, {a, point, static_cast<u32>(glide_frames)});
        p.plays(a, s, 3);
    }
    // Every case above has stored target_facing by now, the turn on the spot included. The signed
    // gap is spread over the same six frames as the move, so both finish together.
    const s32 d = static_cast<s32>(call(
        rdram, ctx, func_80139F9C, {read_u32(rdram, a + actor::target_facing), read_u32(rdram, a + actor::facing)}));
    write_u32(rdram, a + actor::turn_step, static_cast<u32>(quot_s32(d, glide_frames)));
    write_u16(rdram, a + actor::step_frames, 0);
}

// One frame of the quarter glide; v0 = 1 once its six frames are done.
void func_8013FD7C(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    // The set-up zeroes this count, so calls that find 0 to 5 move and turn the actor, and the
    // seventh call finds 6 and reports the end without moving.
    const s16 done = read_s16(rdram, p.a + actor::step_frames);
    if (done < glide_frames) {
        call(rdram, ctx, func_8013D9B0, {p.a, p.a + actor::velocity});
        write_u32(rdram, p.a + actor::facing,
                  call(rdram, ctx, func_80139EB0,
                       {read_u32(rdram, p.a + actor::facing), read_u32(rdram, p.a + actor::turn_step)}));
        write_u16(rdram, p.a + actor::step_frames, static_cast<u16>(done + 1));
        set_reg(ctx, v0, 0);
        return;
    }
    // Six whole-number steps need not add up to the gap (1024 is not a multiple of 6), so the
    // facing is set to the exact target here.
    write_u32(rdram, p.a + actor::facing, read_u32(rdram, p.a + actor::target_facing));
    set_reg(ctx, v0, 1);
}
