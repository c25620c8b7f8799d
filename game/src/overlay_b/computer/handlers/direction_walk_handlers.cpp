// Control handlers that walk the computer player with the pad: toward the
// target for a drawn count, near its direction for a drawn count with the
// turn away from the area's edge, away from it, toward it until within a
// limit, and away from a cornered target.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/zone_record.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;

namespace {

constexpr s16 standing = 1;
constexpr s16 held_situation = 8;
constexpr s16 cornered_situation = 17;
constexpr float plain_limit = 120.0f;
// state_flags
constexpr u16 blocked_walk = 0x0020;
// control_flags
constexpr u16 by_quarter = 0x1000;
constexpr u16 far_flags = 0x1010;
constexpr u8 b_only = 0x01;

// Step 1 of the walk near the target's direction once its count ran out.
void near_walk_ended(u8* rdram, guest_context* ctx, const Scene& s) {
    if (target_moved_on(rdram, s)) {
        switch_to(rdram, 0);
        return;
    }
    const u16 flags = control_flags(rdram, s);
    if (any(read_u8(rdram, s.a + actor::stance_flags), b_only) && read_s8(rdram, cc::trait_26) == 3 &&
        target_class(rdram, s) != held_situation && chance(rdram, ctx, 400) &&
        seen_beyond(rdram, s, data::near_walk_far_own) && any(flags, far_flags)) {
        switch_to(rdram, 8);
        return;
    }
    if (state_of(rdram, s.t) == standing) {
        switch_to(rdram, 0);
        return;
    }
    if (chance(rdram, ctx, 400) && seen_beyond(rdram, s, data::near_walk_far) && any(flags, far_flags)) {
        switch_to(rdram, 8);
        return;
    }
    if (chance(rdram, ctx, 150)) {
        set_step(rdram, s, 0);
    } else {
        switch_to(rdram, 0);
    }
}

// The limit of the walk toward the target: its measure plus a margin
// against a held target.
float walk_limit(u8* rdram, guest_context* ctx, const Scene& s) {
    if (target_class(rdram, s) != held_situation) {
        return plain_limit;
    }
    const Frame zone(ctx, game::zone_record::size);
    call(rdram, ctx, func_8013AA20, {s.t, zone.address(), 0});
    call(rdram, ctx, func_8013A818, {zone.address(), cc::actor_point});
    return static_cast<float>(read_f64(rdram, data::held_walk_margin) + static_cast<double>(reg_f32(ctx, 0)));
}

} // namespace

// Toward the target on 1 to 16 calls after the first, while standing and
// not yet close.
void func_80111810(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        if (state_of(rdram, s.a) != standing) {
            switch_to(rdram, 0);
            break;
        }
        hold(rdram, s, 0);
        set_half(rdram, s.c + rec::countdown, draw(rdram, ctx) & 0xF);
        set_step(rdram, s, 1);
        break;
    case 1: {
        if (state_of(rdram, s.a) != standing) {
            switch_to(rdram, 0);
            break;
        }
        if (read_f64(rdram, data::walk_to_near) > seen_distance(rdram, s)) {
            switch_to(rdram, 0);
        }
        if (target_moved_on(rdram, s)) {
            switch_to(rdram, 0);
        }
        if (any(read_u16(rdram, s.a + actor::state_flags), blocked_walk) &&
            read_u32(rdram, s.a + actor::quarter_test_bits) != 0) {
            switch_to(rdram, 0);
            break;
        }
        hold(rdram, s, eighth_button(rdram, eighth_toward(rdram, ctx, cc::actor_point, cc::target_point)));
        const s16 target_quarter = half(rdram, s.c + rec::target_side);
        if (any(control_flags(rdram, s), by_quarter) && half(rdram, s.c + rec::own_side) != target_quarter) {
            hold(rdram, s, quarter_button(rdram, target_quarter));
        }
        if (count_down(rdram, s) < 0) {
            switch_to(rdram, 0);
        }
        break;
    }
    default: break;
    }
}

// Near the target's direction on 6 to 37 calls after the first, turned from
// the area's edge; then handler 8, another walk, or handler 0.
void func_80111BB0(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        const s32 e1 = eighth_toward(rdram, ctx, cc::actor_point, cc::target_point);
        s32 heading = e1;
        if (!turn_from_centre(rdram, ctx, e1, data::near_walk_centre, heading)) {
            if (draw(rdram, ctx) >= 400) {
                heading = e1 + rem_s32(draw(rdram, ctx), 5) + 2;
            }
        }
        keep(rdram, s, eighth_button(rdram, heading));
        set_half(rdram, s.c + rec::countdown, (draw(rdram, ctx) & 0x1F) + 5);
        set_step(rdram, s, 1);
        break;
    }
    case 1:
        hold(rdram, s, kept(rdram, s));
        if (count_down(rdram, s) >= 0) {
            if (state_of(rdram, s.a) != standing || target_moved_on(rdram, s)) {
                switch_to(rdram, 0);
            }
            break;
        }
        near_walk_ended(rdram, ctx, s);
        break;
    default: break;
    }
}

// Away from the target on the first call and the next 15 to 30, turned from
// the area's edge.
void func_80112458(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        keep(rdram, s, eighth_button(rdram, away_heading(rdram, ctx, data::away_walk_centre)));
        hold(rdram, s, kept(rdram, s));
        set_half(rdram, s.c + rec::countdown, (draw(rdram, ctx) & 0xF) + 15);
        set_step(rdram, s, 1);
        break;
    }
    case 1:
        if (state_of(rdram, s.a) == standing) {
            const s16 old = half(rdram, s.c + rec::countdown);
            set_half(rdram, s.c + rec::countdown, old - 1);
            if (old > 0) {
                hold(rdram, s, kept(rdram, s));
                break;
            }
        }
        switch_to(rdram, 0);
        break;
    default: break;
    }
}

// Toward the target until within the limit.
void func_801128C0(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        keep(rdram, s, eighth_button(rdram, eighth_toward(rdram, ctx, cc::actor_point, cc::target_point)));
        set_step(rdram, s, 1);
        break;
    case 1:
        if (walk_limit(rdram, ctx, s) > read_f32(rdram, s.c + rec::target_floor_distance)) {
            switch_to(rdram, 0);
        }
        if (target_moved_on(rdram, s)) {
            switch_to(rdram, 0);
        }
        if (state_of(rdram, s.a) != standing) {
            switch_to(rdram, 0);
        }
        hold(rdram, s, kept(rdram, s));
        break;
    default: break;
    }
}

// Away from a target in situation 17 while its corner is near.
void func_80113934(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        keep(rdram, s, eighth_button(rdram, eighth_toward(rdram, ctx, cc::target_point, cc::actor_point)));
        hold(rdram, s, kept(rdram, s));
        set_step(rdram, s, 1);
        break;
    case 1: {
        if (state_of(rdram, s.a) != standing) {
            switch_to(rdram, 0);
            break;
        }
        const auto k = static_cast<u32>(static_cast<s32>(half(rdram, s.t + actor::target_quarter)));
        if (static_cast<double>(read_f32(rdram, s.c + rec::corner_distance(k))) >
            read_f64(rdram, data::corner_walk_near)) {
            switch_to(rdram, 0);
        } else if (target_class(rdram, s) != cornered_situation) {
            switch_to(rdram, 0);
        } else {
            hold(rdram, s, kept(rdram, s));
        }
        break;
    }
    default: break;
    }
}
