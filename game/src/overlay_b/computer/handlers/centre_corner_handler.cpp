// The control handler entered with the handler to return to: it decides
// once whether to manoeuvre at all, then steers with C left toward the
// centre by the target's position, or toward the corner the second linked
// actor's quarter names, and returns when the own states break off.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../approach_measures.hpp"
#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
namespace ar = game::action_records;

namespace {

constexpr s16 corner_parameter = 5;
constexpr s16 kind_parameter = 74;
constexpr s16 kind_animation = 2507;
constexpr u32 joint_action = 0x0200;
constexpr u32 move_group = 0x1E00;
constexpr u32 action_entry_size = 4;
constexpr u32 pair_rules = 0x0200;
constexpr u32 free_rules = 0x0040;
constexpr u32 manoeuvres_allowed = 0x0002;
constexpr u32 posture_bit = 0x0010;
// The profile bytes +0x1E and +0x1F the control step copied.
using game::control_context::trait_1e;
using game::control_context::trait_1f;
constexpr u32 point_z = data::manoeuvre_point + 8;

GUEST_INLINE s16 parameter(const u8* rdram, const Scene& s) {
    return half(rdram, s.c + rec::handler_parameter);
}

// The first entry of the parameter's actions whose record has a flag of m;
// its action id, or nothing.
struct Found {
    bool found;
    s16 action;
};
Found action_test(const u8* rdram, const Scene& s, u32 m) {
    const u32 i = index_arg(rdram, s.a);
    for (u32 n = 0; n < data::manoeuvre_action_count; n++) {
        const u32 entry = data::manoeuvre_actions + action_entry_size * n;
        const s16 id = read_s16(rdram, entry);
        if (read_s16(rdram, entry + 2) != parameter(rdram, s)) {
            continue;
        }
        const u32 record = ar::action_records + 0x4480 * i + 32 * static_cast<u32>(static_cast<s32>(id));
        if (any(read_u32(rdram, record + ar::action_bits), m)) {
            return {true, id};
        }
    }
    return {false, 0};
}

GUEST_INLINE void set_point(u8* rdram, float x, float z) {
    write_f32(rdram, data::manoeuvre_point, x);
    write_f32(rdram, point_z, z);
}
GUEST_INLINE float from_point(u8* rdram, guest_context* ctx, u32 p) {
    return floor_distance(rdram, ctx, p, data::manoeuvre_point);
}
// C left and the pad from point q toward the manoeuvre point.
GUEST_INLINE void steer_from(u8* rdram, guest_context* ctx, const Scene& s, u32 q) {
    hold(
        rdram, s,
        static_cast<u16>(game::pad_c_left | eighth_button(rdram, eighth_toward(rdram, ctx, q, data::manoeuvre_point))));
}
GUEST_INLINE bool corner_route(u8* rdram, guest_context* ctx) {
    return call(rdram, ctx, func_8011A5E4) == 1;
}
GUEST_INLINE s16 second_quarter(const u8* rdram) {
    return read_s16(rdram, read_u32(rdram, cc::second_actor) + actor::direction_quarter);
}

// The chance of going on at all.
s32 go_on_chance(const u8* rdram, const Scene& s) {
    if (half(rdram, s.c + rec::target_state_estimate) < 31) {
        return 0;
    }
    const bool corner = parameter(rdram, s) == corner_parameter;
    if (choosing_own_move(rdram, s)) {
        if (corner) {
            return 300;
        }
        const Found f = action_test(rdram, s, move_group);
        if (!f.found) {
            return 0;
        }
        return f.action == read_s16(rdram, cc::profile_value_20(index_arg(rdram, s.a))) ? 1000 : 150;
    }
    if (corner) {
        return 150;
    }
    if (!action_test(rdram, s, move_group).found) {
        return 0;
    }
    return read_s8(rdram, trait_1e) == 1 || read_s8(rdram, trait_1f) == 1 ? 200 : 50;
}

// Step 0: whether and which way to manoeuvre.
void decide(u8* rdram, guest_context* ctx, const Scene& s) {
    set_point(rdram, 0.0f, 0.0f);
    const float own = from_point(rdram, ctx, cc::actor_point);
    const float theirs = from_point(rdram, ctx, cc::target_point);
    if (parameter(rdram, s) == corner_parameter && corner_route(rdram, ctx)) {
        set_step(rdram, s, 4);
        return;
    }
    if (action_test(rdram, s, joint_action).found) {
        if (corner_route(rdram, ctx)) {
            set_step(rdram, s, 4);
            return;
        }
        if (above(rdram, theirs, data::manoeuvre_target_far)) {
            set_step(rdram, s, 1);
            return;
        }
    }
    if (below(rdram, theirs, data::manoeuvre_target_near)) {
        return_to_caller(rdram, s);
        return;
    }
    if (parameter(rdram, s) == kind_parameter) {
        const s16 kind = read_s16(rdram, data::manoeuvre_kinds + 0x448 * index_arg(rdram, s.a));
        if (read_s16(rdram, cc::animation_bases + 2 * static_cast<u32>(static_cast<s32>(kind))) == kind_animation) {
            advance(rdram, s);
            return;
        }
    }
    if (!any(control_flags(rdram, s), 0x0010) ||
        !any(read_u32(rdram, game::overlay_b_setup_words::rule_flags), manoeuvres_allowed) ||
        half(rdram, s.c + rec::level) == 0 || own > theirs) {
        return_to_caller(rdram, s);
        return;
    }
    if (chance(rdram, ctx, go_on_chance(rdram, s))) {
        advance(rdram, s);
    } else {
        return_to_caller(rdram, s);
    }
}

} // namespace

// The manoeuvre toward the centre or a corner, back to the parameter's
// handler when the own states break off.
void func_80119E3C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    const bool turning = state == 73 || state == 75;
    switch (step_of(rdram, s)) {
    case 0: decide(rdram, ctx, s); break;
    case 1:
        if (state != 1) {
            return_to_caller(rdram, s);
            break;
        }
        set_point(rdram, 0.0f, 0.0f);
        steer_from(rdram, ctx, s, cc::target_point);
        advance(rdram, s);
        break;
    case 2:
        if (!turning) {
            return_to_caller(rdram, s);
        } else if (below(rdram, from_point(rdram, ctx, cc::target_point), data::manoeuvre_origin_near)) {
            advance(rdram, s);
        } else {
            steer_from(rdram, ctx, s, cc::target_point);
        }
        break;
    case 3:
        if (!turning && state != 51 && state != 81) {
            return_to_caller(rdram, s);
        }
        break;
    case 4: {
        if (state != 1) {
            return_to_caller(rdram, s);
            break;
        }
        const s16 k = second_quarter(rdram);
        if (!any(index_arg(rdram, s.a), 0x02) == !any(static_cast<u32>(static_cast<s32>(k)), 0x02)) {
            set_step(rdram, s, 1);
        }
        const u32 corner = data::manoeuvre_corners + 8 * static_cast<u32>(static_cast<s32>(k));
        set_point(rdram, read_f32(rdram, corner), read_f32(rdram, corner + 4));
        steer_from(rdram, ctx, s, cc::actor_point);
        advance(rdram, s);
        break;
    }
    case 5:
        if (!turning) {
            return_to_caller(rdram, s);
        } else if (below(rdram, from_point(rdram, ctx, cc::actor_point), data::manoeuvre_corner_near) ||
                   any(table_u16(rdram, data::quarter_buttons, second_quarter(rdram)), direction_mask(rdram, s.a))) {
            set_step(rdram, s, 3);
        } else {
            steer_from(rdram, ctx, s, cc::actor_point);
        }
        break;
    default: break;
    }
}

// v0 = 1 when the corner route is taken at once: pair rules in force, the
// target in the quadrant of its pair's side, the second actor up and the
// target's partner flagged.
void func_8011A5E4(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const u32 target_index = index_arg(rdram, s.t);
    u32 result = 0;
    if (any(read_u32(rdram, game::overlay_b_setup_words::match_option), pair_rules) &&
        !any(read_u32(rdram, game::overlay_b_setup_words::rule_flags), free_rules) &&
        half(rdram, s.c + rec::target_quadrant) == (any(target_index, 0x02) ? 0 : 2) &&
        any(flags_of(rdram, read_u32(rdram, cc::second_actor)), posture_bit)) {
        const u32 partner = actor::at(target_index ^ 1);
        result = any(read_u16(rdram, partner + actor::frame_flags), posture_bit) ? 1 : 0;
    }
    set_reg(ctx, v0, result);
}
