// Keeping actors apart: the overlap of an actor's zone with the zones of the
// others, nearest first, with a push out of every overlap; its entries with
// fixed parameters, the probe for a move undone afterwards, and the entries
// gated by state, sub-step and animation frame.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/angles.hpp"
#include "game/overlay_b/actors/neighbour_lists.hpp"
#include "game/overlay_b/animation/zone_overlap.hpp"
#include "game/overlay_b/zone_record.hpp"
#include "game/guest_calls.hpp"

#include "../overlay_terms.hpp"
#include "../point_layout.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::widened;
using namespace game::point_layout;
using namespace game::zone_overlap;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace lists = game::neighbour_lists;
namespace zone = game::zone_record;
using game::guest_calls::arg_f32;
using game::guest_calls::bits;
using game::guest_calls::stack_arg;

namespace {

// state_flags
constexpr u16 wide_reach_state = 0x0200;
constexpr u16 vertical_state = 0x0080;
// actor_flags of the other actor that keeps a special push straight.
constexpr u8 straight_push = 0x08;
// The turn that makes a push take the other's direction, and the special push's slant.
constexpr s32 facing_band = 512;
constexpr s32 special_slant = -512;

constexpr u8 lying_first = 18;
constexpr u8 lying_last = 47;
constexpr u8 raised_posture = 2;

GUEST_INLINE bool lying(u8* rdram, guest_context* ctx, u32 a) {
    return (call(rdram, ctx, func_8013C0D8, {a}) & 0xFF) != 0;
}

// Moves A out of one overlap of size o along the entry's angle.
void push_out(u8* rdram, guest_context* ctx, u32 a, u32 other, s32 angle, float o, float divisor, s16 mode, u32 keep_x,
              u32 keep_z, u32 v) {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    if ((read_u16(rdram, a + actor::state_flags) & vertical_state) != 0) {
        const u32 away = call(rdram, ctx, func_80139EB0, {widened(angle), widened(game::angles::half_turn)});
        call(rdram, ctx, func_8013A0D8, {away, bits(o), v});
        if (keep_z == 0) {
            write_f32(rdram, v + point_z, 0.0f);
        }
        const float vx = read_f32(rdram, v + point_x);
        const float vz = read_f32(rdram, v + point_z);
        const s16 q = read_s16(rdram, a + actor::direction_quarter);
        if ((q & 1) != 0) {
            y = vz / divisor;
            z = vx / divisor;
            if (q == 1) {
                z = -z;
            }
        } else {
            x = vx / divisor;
            if (q == 2) {
                x = -x;
            }
            y = vz / divisor;
        }
    } else {
        const u32 facing = read_u32(rdram, a + actor::facing);
        const s32 d = static_cast<s32>(
            call(rdram, ctx, func_80139E50, {call(rdram, ctx, func_80139F9C, {facing, widened(angle)})}));
        u32 base = d < facing_band ? facing : widened(angle);
        if (mode == push_special) {
            base = widened(angle);
            if ((read_u8(rdram, other + actor::actor_flags) & straight_push) == 0) {
                base = call(rdram, ctx, func_80139EB0, {widened(angle), widened(special_slant)});
            }
        }
        const u32 away = call(rdram, ctx, func_80139EB0, {base, widened(game::angles::half_turn)});
        call(rdram, ctx, func_8013A0D8, {away, bits(o), v});
        x = keep_x != 0 ? read_f32(rdram, v + point_x) / divisor : 0.0f;
        z = keep_z != 0 ? read_f32(rdram, v + point_z) / divisor : 0.0f;
    }
    write_f32(rdram, v + point_x, x);
    write_f32(rdram, v + point_y, y);
    write_f32(rdram, v + point_z, z);
    call(rdram, ctx, func_8013DA40, {a, v});
}

} // namespace

// v0 = the first actor (nearest first) whose zone overlaps actor a0's once a0
// is moved by vector a1 (or not at all when 0), skipping actor a2; a0 is
// moved back, nothing is pushed.
void func_80138900(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 vector = reg_u32(ctx, a1);
    const u32 skip = reg_u32(ctx, a2);
    const Frame f(ctx, point_size);
    const u32 v = f.address();
    for (u32 w = 0; w < point_size; w += 4) {
        write_u32(rdram, v + w, vector != 0 ? read_u32(rdram, vector + w) : 0);
    }
    call(rdram, ctx, func_8013D9B0, {a, v});
    const u32 result = call(rdram, ctx, func_80138D98, {a, bits(0.0f), 0, skip, widened(push_none)});
    write_f32(rdram, v + point_x, -read_f32(rdram, v + point_x));
    write_f32(rdram, v + point_z, -read_f32(rdram, v + point_z));
    call(rdram, ctx, func_8013D9B0, {a, v});
    set_reg(ctx, v0, result);
}

// Keeps actor a0 out of the others' zones, pushing by divisor a1.
void func_801389B8(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80138D98, {reg_u32(ctx, a0), reg_u32(ctx, a1), 0, widened(none), widened(push_normal)});
}

// As func_801389B8, skipping actor a1, divisor a2.
void func_801389E8(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80138D98,
         {reg_u32(ctx, a0), reg_u32(ctx, a2), 0, reg_u32(ctx, a1) & 0xFF, widened(push_normal)});
}

// As func_801389B8 along the axes of mask a1 only, divisor a2.
void func_80138A20(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80138D98,
         {reg_u32(ctx, a0), reg_u32(ctx, a2), reg_u32(ctx, a1) & 0xFFFF, widened(none), widened(push_normal)});
}

// As func_801389B8 with the special push, divisor a1.
void func_80138A58(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80138D98, {reg_u32(ctx, a0), reg_u32(ctx, a1), 0, widened(none), widened(push_special)});
}

// Keeps actor a0 out of the others' zones, pushing harder until its
// animation passes mark b; past it a lying or raised posture marks the actor.
void func_80138A88(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    float divisor = fast_divisor;
    if (read_s16(rdram, a + actor::animation_frame) > read_u8(rdram, a + actor::anim_frame_mark_b)) {
        divisor = slow_divisor;
        const u8 p = read_u8(rdram, a + actor::anim_end_posture);
        if ((p >= lying_first && p <= lying_last) || p == raised_posture) {
            write_u16(rdram, a + actor::motion_flags,
                      static_cast<u16>(read_u16(rdram, a + actor::motion_flags) | pushed_marks));
        }
    }
    call(rdram, ctx, func_80138D98, {a, bits(divisor), 0, widened(none), widened(push_normal)});
}

// The overlap test of frame context a0's current actor on the sub-steps of
// mask a3: while the linked actor is in state a1 and the animation has not
// passed mark d it only takes the body zone; otherwise it pushes by divisor
// a2 of the table (none for -1, v0 = -4).
void func_80138B14(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const s16 state = reg_s16(ctx, a1);
    const s16 n = reg_s16(ctx, a2);
    const u32 sub_steps = reg_u32(ctx, a3);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    const u32 l = read_u32(rdram, context + frame::linked_actor);
    const s16 g = read_s16(rdram, a + actor::sub_step);
    const u32 bit = g <= 0 ? 1u : sll(1u, static_cast<u32>(g));
    if ((sub_steps & bit) == 0) {
        return;
    }
    const auto mark_body = [&] {
        write_u16(rdram, a + actor::motion_flags,
                  static_cast<u16>(read_u16(rdram, a + actor::motion_flags) | body_zone));
    };
    if (read_s16(rdram, l + actor::state_id) == state &&
        read_s16(rdram, a + actor::animation_frame) <= read_u8(rdram, a + actor::anim_frame_mark_d)) {
        mark_body();
        return;
    }
    if (lying(rdram, ctx, a)) {
        mark_body();
    }
    if (n == no_divisor) {
        set_reg(ctx, v0, gated_no_test);
        return;
    }
    const u32 divisor = read_u32(rdram, push_divisors + 4 * static_cast<u32>(static_cast<s32>(n)));
    call(rdram, ctx, func_80138D98, {a, divisor, 0, widened(none), widened(push_normal)});
}

// The gated overlap test of frame context a0's current actor with the gate
// its state's descriptor gives, unless its action entry holds it off.
void func_80138C28(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    if ((read_u16(rdram, a + actor::action_entry_flags) & 0x0200) != 0) {
        return;
    }
    const s16 state = read_s16(rdram, a + actor::state_id);
    const u16 w = read_u16(rdram, gate_descriptors + 2 * static_cast<u32>(static_cast<s32>(state)));
    s32 s = -1;
    if ((w & gate_next_state) != 0) {
        s = state + 1;
    } else if ((w & gate_previous_state) != 0) {
        s = state - 1;
    }
    s32 n = no_divisor;
    if ((w & gate_divisor_1) != 0) {
        n = 1;
    } else if ((w & gate_divisor_3) != 0) {
        n = 3;
    }
    call(rdram, ctx, func_80138B14, {context, widened(s), widened(n), static_cast<u32>(w & gate_sub_steps)});
}

// v0 = the nearest other actor whose zone overlaps actor a0's (-1 none),
// skipping actor a3; a2 the push axes (0 both), a1 the push divisor (f32),
// sp+16 the push mode (0 test only, 2 the special push).
void func_80138D98(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const float divisor = arg_f32(ctx, a1);
    u32 axes = reg_u32(ctx, a2) & 0xFFFF;
    const s8 skip = reg_s8(ctx, a3);
    const s16 mode = static_cast<s16>(stack_arg(rdram, ctx, 0x10));
    if (axes == 0) {
        axes = both_axes;
    }
    const u32 keep_x = axes & x_axis;
    const u32 keep_z = axes & z_axis;

    const Frame f(ctx, lists::reach_list_size + point_size);
    const u32 table = f.address();
    const u32 v = f.address(lists::reach_list_size);
    call(rdram, ctx, func_800F5AEC, {a, table});
    const u32 own = table + lists::own_zone;
    s32 result = none;
    for (u32 k = 0; k < lists::list_entries; k++) {
        const u32 e = table + lists::reach_entry_size * k;
        const s8 i = read_s8(rdram, e + lists::entry_index);
        if (i == -1 || i == skip) {
            continue;
        }
        const u32 other_zone = e + lists::entry_zone;
        call(rdram, ctx, func_8013A818, {own, other_zone + zone::zone_centre});
        const float r1 = reg_f32(ctx, 0);
        call(rdram, ctx, func_8013A818, {other_zone, own + zone::zone_centre});
        const float r2 = reg_f32(ctx, 0);
        float w = r1 + r2;
        const u32 o = actor::linked(i);
        const u16 other_state = read_u16(rdram, o + actor::state_flags);
        const u16 other_motion = read_u16(rdram, o + actor::motion_flags);
        bool extra = false;
        if ((other_state & wide_reach_state) != 0) {
            extra = true;
        } else if ((other_state & vertical_state) != 0 || (other_motion & body_zone) != 0) {
            extra = (other_motion & no_extra_reach) == 0 && lying(rdram, ctx, o);
        }
        if (extra) {
            w = static_cast<float>(static_cast<double>(w) + read_f64(rdram, extra_reach));
        }
        const float distance = read_f32(rdram, e + lists::entry_distance);
        const float overlap = w >= distance ? w - distance : -1.0f;
        if (static_cast<double>(overlap) == read_f64(rdram, no_contact)) {
            continue;
        }
        if (mode != push_none) {
            push_out(rdram, ctx, a, o, read_s32(rdram, e + lists::entry_angle), overlap, divisor, mode, keep_x, keep_z,
                     v);
        }
        if (result == none) {
            result = i;
        }
    }
    set_reg(ctx, v0, widened(result));
}
