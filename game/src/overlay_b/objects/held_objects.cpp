// World objects in the actors' hands: one given to an actor, handed from one
// actor to another, dropped to fall, launched at another actor and bound to
// that actor's model when it lands; and the state body of a pick-up.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/objects/world_objects.hpp"

#include "../overlay_terms.hpp"
#include "../point_layout.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::point_layout;
using namespace game::world_objects;
namespace actor = game::actor_record;
namespace ctxb = game::actor_frame_context;
namespace geo = game::plane_geometry;
namespace profile = game::profile_record;
using game::overlay_terms::index_arg;
using game::overlay_terms::or_byte;
using game::overlay_terms::or_half;
using game::overlay_terms::set_sub_step;
using game::overlay_terms::triggered;

namespace {

constexpr u32 take_own_kind = 0x04; // func_8014B4D0's a1
constexpr u32 show_at_once = 0x02;
constexpr u16 raised_state = 0x0008; // state_flags: the object falls to the raised floor
constexpr u16 runs_again = 0x0001;   // state_flags of the pick-up body
constexpr u8 launch_low = 1;         // object_launch_kind

// The pick-up's animations and its stance code.
constexpr s16 pickup_reach = 6205;
constexpr s16 pickup_nothing = 6206;
constexpr s16 pickup_large = 6207;
constexpr s16 pickup_small = 6208;
constexpr u32 pickup_stance = 1;
constexpr s16 standing_state = 1;
constexpr s16 pickup_class = 10;

GUEST_INLINE u32 held_slot(const u8* rdram, u32 a) {
    return static_cast<u32>(static_cast<s32>(read_s8(rdram, slot_of(index_arg(rdram, a)))));
}
GUEST_INLINE u32 profile_of(const u8* rdram, u32 a) {
    return read_u32(rdram, a + actor::profile_record);
}
GUEST_INLINE u8 kind_entry(const u8* rdram, u32 table, s32 n) {
    return read_u8(rdram, table + static_cast<u32>(2 * n) + 1);
}
GUEST_INLINE void animate(u8* rdram, guest_context* ctx, u32 a, s16 id, u32 mode) {
    call(rdram, ctx, func_8013B744, {a, static_cast<u32>(static_cast<s32>(id)), mode});
}

} // namespace

// Gives actor a0 a free object: the profile's own kind with a1 bit 0x04, else
// the preferred kind by chance or a random one; shown at once with bit 0x02.
// v0 = 1 when it got one.
void func_8014B4D0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 options = reg_u32(ctx, a1);
    const u32 p = profile_of(rdram, a);
    const s8 own = read_s8(rdram, p + profile::object_kind_own);
    if ((options & take_own_kind) != 0 && own == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 s = call(rdram, ctx, func_8014C540);
    if ((s & 0xFF) == 0xFF) {
        set_reg(ctx, v0, 0);
        return;
    }
    or_byte(rdram, a + actor::stance_flags, holds_object);
    write_u8(rdram, slot_of(index_arg(rdram, a)), static_cast<u8>(s));
    u8 k = 0;
    const s8 preferred = read_s8(rdram, p + profile::object_kind_preferred);
    if ((options & take_own_kind) != 0) {
        k = kind_entry(rdram, own_kinds, own);
    } else if (preferred != 0 && triggered(call(rdram, ctx, func_8013B4D4, {static_cast<u32>(preferred_chance)}))) {
        k = kind_entry(rdram, preferred_kinds, preferred);
    } else {
        const s32 r = static_cast<s32>(call(rdram, ctx, func_8013B484));
        k = kind_entry(rdram, random_kinds, rem_s32(r, static_cast<s32>(random_kind_count)));
    }
    const u32 r = record_at(s & 0xFF);
    write_u8(rdram, r + kind, k);
    if (k < first_large_kind) {
        or_byte(rdram, a + actor::stance_flags, holds_small_object);
    }
    write_u8(rdram, r + owner_index, read_u8(rdram, a + actor::index));
    if ((options & show_at_once) != 0) {
        write_u8(rdram, r + model_kind, k);
    }
    set_reg(ctx, v0, 1);
}

// Hands giver a1's object to receiver a0.
void func_8014BC30(u8* rdram, guest_context* ctx) {
    const u32 receiver = reg_u32(ctx, a0);
    const u32 giver = reg_u32(ctx, a1);
    const u8 s = read_u8(rdram, slot_of(index_arg(rdram, giver)));
    write_u8(rdram, slot_of(index_arg(rdram, receiver)), s);
    write_u8(rdram, record_at(static_cast<u32>(static_cast<s32>(static_cast<s8>(s)))) + owner_index,
             read_u8(rdram, receiver + actor::index));
    const u8 given = read_u8(rdram, giver + actor::stance_flags) & (holds_object | holds_small_object);
    or_byte(rdram, receiver + actor::stance_flags, given);
    write_u8(rdram, giver + actor::stance_flags,
             static_cast<u8>(read_u8(rdram, giver + actor::stance_flags) & ~(holds_object | holds_small_object)));
}

// Actor a0 lets go of its object, if it holds one: the instance lets go and
// leaves the object where it was, and it falls (to the raised floor while
// the actor is raised).
void func_8014BC98(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u8 f = read_u8(rdram, a + actor::stance_flags);
    if ((f & holds_object) == 0) {
        return;
    }
    write_u8(rdram, a + actor::stance_flags, static_cast<u8>(f & ~(holds_object | holds_small_object)));
    const u32 s = held_slot(rdram, a);
    const u32 r = record_at(s);
    write_u8(rdram, r + owner_index, nobody);
    call(rdram, ctx, func_800210A0,
         {s, 0xFFFFFFFFu, static_cast<u32>(static_cast<s32>(read_s8(rdram, r + model_kind))), r + position});
    const u8 fall = (read_u16(rdram, a + actor::state_flags) & raised_state) != 0 ? (falls | raised_floor) : falls;
    or_byte(rdram, r + object_flags, fall);
}

// On its animation's launch frame actor a0 launches a free object from its
// hand toward actor a1 (a2 must be 0); v0 = 1 when it did.
void func_8014C0B8(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 must_be_zero = reg_u32(ctx, a2);
    const u8 launch = read_u8(rdram, a + actor::object_launch_kind);
    if (must_be_zero != 0 || launch == 0 ||
        read_s16(rdram, a + actor::animation_frame) !=
            static_cast<s16>(read_u8(rdram, a + actor::object_launch_frame))) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 s = call(rdram, ctx, func_8014C540);
    if ((s & 0xFF) == 0xFF) {
        set_reg(ctx, v0, 0);
        return;
    }
    write_u8(rdram, slot_of(index_arg(rdram, a)), static_cast<u8>(s));
    const u32 r = record_at(s & 0xFF);
    const u8 k = launch == launch_low ? launched_kind_b : launched_kind;
    write_u8(rdram, r + kind, k);
    write_u8(rdram, r + object_flags, launch == launch_low ? flies_low : flies_high);
    write_u8(rdram, r + model_kind, k);
    write_u8(rdram, r + owner_index, nobody);

    const Frame frame(ctx, point_size + geo::offset_record_size);
    const u32 offset = frame.address(0);
    const u32 measure = frame.address(point_size);
    write_f32(rdram, offset + point_x, 0.0f);
    write_f32(rdram, offset + point_z, launch_reach);
    call(rdram, ctx, func_8013A758,
         {a + actor::joint_point(4), offset, read_u32(rdram, a + actor::facing), r + position});
    const u32 hand_a = a + actor::joint_point(5);
    const u32 hand_b = b + actor::joint_point(5);
    const float ya = read_f32(rdram, hand_a + point_y);
    const float yb = read_f32(rdram, hand_b + point_y);
    write_f32(rdram, r + position_y,
              static_cast<float>(read_f64(rdram, launch_height_factor) * static_cast<double>(ya + yb)));
    call(rdram, ctx, func_8013A1A8, {hand_a, hand_b, measure});
    const double d = reg_f32(ctx, 0);
    write_u32(rdram, r + heading, read_u32(rdram, measure + geo::offset_angle));
    write_f32(rdram, r + speed, static_cast<float>(read_f64(rdram, launch_speed_factor) * d));
    write_f32(rdram, r + speed_step, static_cast<float>(-(read_f64(rdram, launch_slowing_factor) * d)));
    write_f32(rdram, r + rise, static_cast<float>(read_f64(rdram, launch_rise_factor) * static_cast<double>(yb - ya)));
    write_f32(rdram, r + rise_step, 0.0f);
    write_u8(rdram, instance(s & 0xFF) + instance_done, 0);
    set_reg(ctx, v0, 1);
}

// Seven frames after the launch, actor a0's launched object is bound to
// actor a1's model.
void func_8014C320(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    if (read_u8(rdram, a + actor::object_launch_kind) == 0 ||
        static_cast<s32>(read_s16(rdram, a + actor::animation_frame)) !=
            static_cast<s32>(read_u8(rdram, a + actor::object_launch_frame)) + attach_delay) {
        return;
    }
    call(rdram, ctx, func_8001430C, {index_arg(rdram, b), held_slot(rdram, a)});
}

// The pick-up: the actor drops what it holds, reaches down over a timed
// move, may take an object, shows it and stands again.
void func_8014C36C(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 a = read_u32(rdram, context + ctxb::current_actor);
    switch (read_s16(rdram, a + actor::sub_step)) {
    case 0: {
        or_half(rdram, a + actor::state_flags, runs_again);
        call(rdram, ctx, func_8014BC98, {a});
        const u32 id = call(rdram, ctx, func_8013C3C0, {context, pickup_stance, 0});
        animate(rdram, ctx, a, static_cast<s16>(id), 2);
        call(rdram, ctx, func_80140570, {a, 0, 0});
        set_sub_step(rdram, a, 1);
        [[fallthrough]];
    }
    case 1:
        or_half(rdram, a + actor::state_flags, runs_again);
        if (!triggered(call(rdram, ctx, func_8014156C, {a, 0}))) {
            return;
        }
        animate(rdram, ctx, a, pickup_reach, 2);
        if (read_s8(rdram, profile_of(rdram, a) + profile::object_pickup) != 0 &&
            triggered(call(rdram, ctx, func_80120BA0, {a, 0, static_cast<u32>(pickup_class)}))) {
            call(rdram, ctx, func_8014B4D0, {a, 1});
        }
        set_sub_step(rdram, a, 2);
        return;
    case 2: {
        if (read_s16(rdram, a + actor::animation_frames_left) > 0) {
            return;
        }
        const u8 f = read_u8(rdram, a + actor::stance_flags);
        s16 id = pickup_nothing;
        if ((f & holds_object) != 0) {
            const u32 r = record_at(held_slot(rdram, a));
            write_u8(rdram, r + model_kind, read_u8(rdram, r + kind));
            id = (f & holds_small_object) != 0 ? pickup_small : pickup_large;
        }
        animate(rdram, ctx, a, id, 1);
        set_sub_step(rdram, a, 3);
        return;
    }
    case 3:
        if (read_s16(rdram, a + actor::animation_frames_left) <= 0) {
            call(rdram, ctx, func_8013BF8C, {a});
            call(rdram, ctx, func_800F4F50, {a, static_cast<u32>(standing_state)});
        }
        return;
    default: return;
    }
}
