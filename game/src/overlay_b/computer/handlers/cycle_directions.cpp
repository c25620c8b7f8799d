// The direction choices of the state-84 cycle: a quarter by the room up to
// the area's edge in two candidate directions, or an eighth from fixed
// candidates, each avoiding where other actors of a shared layer stand.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;

namespace {

constexpr u16 shared_layers = 0x00B8;
constexpr s8 none = -1;
constexpr u8 no_third = 0xFF;

struct Blocked {
    s32 b0 = -1, b1 = -1;
    bool holds(s32 d) const { return d == b0 || d == b1; }
};

// The eighths toward the first two other actors in play that share a layer
// with the controlled actor.
Blocked blocked_directions(u8* rdram, guest_context* ctx, const Scene& s) {
    Blocked b;
    const u32 own = index_arg(rdram, s.a);
    const u32 other = index_arg(rdram, s.t);
    const u16 layers = read_u16(rdram, s.a + actor::state_flags);
    const Frame out(ctx, 16);
    u32 found = 0;
    for (u32 i = 0; i < actor::count && found < 2; i++) {
        const u32 x = actor::at(i);
        if (read_s16(rdram, x + actor::pad_index) == actor::no_pad || i == own || i == other ||
            !any(layers & read_u16(rdram, x + actor::state_flags), shared_layers)) {
            continue;
        }
        call(rdram, ctx, func_8013A1A8, {cc::actor_point, x + actor::base_position, out.address()});
        const auto d = static_cast<s32>(call(rdram, ctx, func_80139F50, {read_u32(rdram, out.address(0xC))}));
        (found == 0 ? b.b0 : b.b1) = d;
        found++;
    }
    return b;
}

GUEST_INLINE u32 facing_eighth(u8* rdram, guest_context* ctx, const Scene& s) {
    return call(rdram, ctx, func_80139F50, {read_u32(rdram, s.a + actor::facing)}) & 7;
}

// The room up to the edge in quarter q; a quarter outside 0..3 is not
// measured.
float room(const u8* rdram, s8 q, u32 far, u32 near) {
    const double x = read_f32(rdram, cc::actor_point);
    const double z = read_f32(rdram, cc::actor_point_z);
    switch (q) {
    case 1: return static_cast<float>(read_f64(rdram, far) - x);
    case 0: return static_cast<float>(read_f64(rdram, far) - z);
    case 2: return static_cast<float>(read_f64(rdram, near) + z);
    case 3: return static_cast<float>(read_f64(rdram, near) + x);
    default: return data::unset_room;
    }
}

GUEST_INLINE void set_s8(guest_context* ctx, s32 value) {
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s8>(value))));
}

} // namespace

// v0 = a quarter 0..3 by the room toward the facing's two candidates, else
// the third candidate, else a random one.
void func_8010EF1C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const Blocked b = blocked_directions(rdram, ctx, s);
    const u32 entry = data::quarter_candidates + 3 * facing_eighth(rdram, ctx, s);
    const s8 q0 = read_s8(rdram, entry);
    const s8 q1 = read_s8(rdram, entry + 1);
    const u8 q2 = read_u8(rdram, entry + 2);
    const float ra = room(rdram, q0, data::first_room_far, data::first_room_near);
    const float rb = room(rdram, q1, data::second_room_far, data::second_room_near);
    const float rc = data::unset_room;
    if (ra > rb && ra > rc && !b.holds(2 * q0)) {
        set_s8(ctx, q0);
        return;
    }
    if (rb > rc && !b.holds(2 * q1)) {
        set_s8(ctx, q1);
        return;
    }
    if (q2 != no_third) {
        set_s8(ctx, static_cast<s8>(q2));
        return;
    }
    set_s8(ctx, rem_s32(draw(rdram, ctx), 4));
}

// v0 = the first of the facing's three candidate eighths that is set and not
// blocked, else 0, 2, 4 or 6 at random.
void func_8010F2E0(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const Blocked b = blocked_directions(rdram, ctx, s);
    const u32 entry = data::eighth_candidates + 3 * facing_eighth(rdram, ctx, s);
    for (u32 k = 0; k < 3; k++) {
        const s8 d = read_s8(rdram, entry + k);
        if (d != none && !b.holds(d)) {
            set_s8(ctx, d);
            return;
        }
    }
    set_s8(ctx, 2 * rem_s32(draw(rdram, ctx), 4));
}
