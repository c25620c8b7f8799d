// Which resting animation fits a stance code and the actor's condition: its
// profile's stance priority, the object it holds, a weak attribute, how far
// the partner stands and which way the actor must turn; and the animation a
// kind of action starts from.
#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::widened;
using namespace game::actor_animation;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace profile = game::profile_record;

namespace {

// Stance priority: the highest of these profile bits, 0x008 the lowest.
constexpr u32 priority_low_bit = 0x008;
constexpr s32 priority_top = 6;
// Profile bits that pick their own stances.
constexpr u32 profile_heavy = 0x200;
constexpr u32 profile_light = 0x400;

// stance_flags
constexpr u8 holds_object = 0x01;
constexpr u8 holds_small_object = 0x02;
// state_flags, motion_flags and move_style_bits the stances read
constexpr u16 raised_level = 0x0010;
constexpr u16 raised_turned = 0x0004;
constexpr u16 stance_style = 0x0020;

// A turn to the given angle smaller than this keeps the straight stance; one
// larger than the far limit takes the turned-round one.
constexpr s32 side_turn_least = 341;
constexpr s32 side_turn_most = 1706;

// The animation every kind's ids count from.
constexpr s32 kind_animation_origin = 6619;

GUEST_INLINE s32 stance_priority(const u8* rdram, u32 a) {
    const u32 bits = read_u32(rdram, read_u32(rdram, a + actor::profile_record) + profile::profile_bits);
    for (s32 p = priority_top; p > 0; p--) {
        if ((bits & (priority_low_bit << p)) != 0) {
            return p;
        }
    }
    return 0;
}

GUEST_INLINE u32 profile_bits_of(const u8* rdram, u32 a) {
    return read_u32(rdram, read_u32(rdram, a + actor::profile_record) + profile::profile_bits);
}

GUEST_INLINE s32 attribute_slot_of(const u8* rdram, u32 a) {
    return read_s8(rdram, a + actor::attribute_slot);
}

// The actor's attribute of its own slot is below the weak mark.
GUEST_INLINE bool weak(u8* rdram, guest_context* ctx, u32 a) {
    const u32 value = call(rdram, ctx, func_8012A650, {a, widened(attribute_slot_of(rdram, a))});
    return static_cast<s16>(value) < weak_attribute;
}

// The floor distance between the two actors' reference points, widened.
GUEST_INLINE double partner_distance(u8* rdram, guest_context* ctx, u32 a, u32 l) {
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, l + actor::base_position, 0});
    return static_cast<double>(reg_f32(ctx, 0));
}

GUEST_INLINE s32 held_id(const u8* rdram, u32 a, s32 small, s32 large) {
    return (read_u8(rdram, a + actor::stance_flags) & holds_small_object) != 0 ? small : large;
}
GUEST_INLINE bool holding(const u8* rdram, u32 a) {
    return (read_u8(rdram, a + actor::stance_flags) & holds_object) != 0;
}
GUEST_INLINE bool raised(const u8* rdram, u32 a) {
    return (read_u16(rdram, a + actor::state_flags) & raised_level) != 0;
}
GUEST_INLINE s32 raised_id(const u8* rdram, u32 a, s32 turned, s32 straight) {
    return (read_u16(rdram, a + actor::motion_flags) & raised_turned) != 0 ? turned : straight;
}

GUEST_INLINE s32 by_priority(const u8* rdram, u32 table, s32 p) {
    return read_s16(rdram, table + 2 * static_cast<u32>(p));
}

} // namespace

// v0 = the animation id for stance code a1 of the frame context a0's current
// actor (a2: the angle code 0 turns toward); 0 for a code outside 0..7.
void func_8013C3C0(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const s16 code = reg_s16(ctx, a1);
    const u32 angle = reg_u32(ctx, a2);
    if (code < 0 || code > 7) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 a = read_u32(rdram, context + frame::current_actor);
    const u32 l = read_u32(rdram, context + frame::linked_actor);
    const s32 p = static_cast<s32>(call(rdram, ctx, func_8013C694, {a}));
    const u32 bits = profile_bits_of(rdram, a);
    s32 id = 0;
    switch (code) {
    case 0: id = static_cast<s32>(call(rdram, ctx, func_8013C714, {a, l, angle})); break;
    case 1:
    case 7: id = static_cast<s32>(call(rdram, ctx, func_8013C8E0, {a, l, widened(code)})); break;
    case 2:
        id = weak(rdram, ctx, a) ? 5732 + attribute_slot_of(rdram, a) : by_priority(rdram, stance_table_2, p);
        break;
    case 3:
        id = weak(rdram, ctx, a) ? 5738 + attribute_slot_of(rdram, a) : by_priority(rdram, stance_table_3, p);
        break;
    case 4:
        if (raised(rdram, a)) {
            id = raised_id(rdram, a, 5708, 5709);
        } else if (holding(rdram, a)) {
            id = held_id(rdram, a, 6246, 6243);
        } else {
            id = (bits & profile_heavy) != 0 ? 5707 : 5706;
        }
        break;
    case 5:
        if (raised(rdram, a)) {
            id = raised_id(rdram, a, 5714, 5715);
        } else if (holding(rdram, a)) {
            id = held_id(rdram, a, 6247, 6244);
        } else if ((bits & profile_heavy) != 0 && (read_u16(rdram, a + actor::move_style_bits) & stance_style) != 0) {
            id = 5710;
        } else {
            id = by_priority(rdram, stance_table_5, p);
        }
        break;
    default:
        if (raised(rdram, a)) {
            id = raised_id(rdram, a, 5719, 5720);
        } else if (holding(rdram, a)) {
            id = held_id(rdram, a, 6248, 6245);
        } else if ((bits & profile_heavy) != 0) {
            id = 5718;
        } else if ((bits & profile_light) != 0) {
            id = 5716;
        } else {
            id = 5717;
        }
        break;
    }
    set_reg(ctx, v0, widened(static_cast<s16>(id)));
}

// v0 = actor a0's stance priority 0..6 from its profile bits.
void func_8013C694(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, widened(stance_priority(rdram, reg_u32(ctx, a0))));
}

// v0 = the code-0 stance of actor a0 with partner a1, turned toward angle a2.
void func_8013C714(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 l = reg_u32(ctx, a1);
    const u32 angle = reg_u32(ctx, a2);
    const s32 p = stance_priority(rdram, a);
    s32 base = 0;
    if (holding(rdram, a)) {
        base = held_id(rdram, a, 6218, 6213);
    } else if (weak(rdram, ctx, a)) {
        base = 4 * attribute_slot_of(rdram, a) + 5687;
    } else {
        const double d = partner_distance(rdram, ctx, a, l);
        if (read_f64(rdram, code0_near) > d) {
            base = 4 * p + 5656;
        } else if (d > read_f64(rdram, code0_far)) {
            base = 5676;
        } else if ((read_u16(rdram, a + actor::animation_id) & 0xFFFC) == 5676) {
            base = 5676;
        } else {
            base = 4 * p + 5656;
        }
    }
    const s32 diff = static_cast<s32>(call(rdram, ctx, func_80139F9C, {read_u32(rdram, a + actor::facing), angle}));
    const s32 size = diff < 0 ? static_cast<s32>(sub_u32(0, widened(diff))) : diff;
    s32 step = 0;
    if (size < side_turn_least) {
        step = 0;
    } else if (size > side_turn_most) {
        step = 2;
    } else {
        step = diff > 0 ? 3 : 1;
    }
    set_reg(ctx, v0, widened(static_cast<s16>(base + step)));
}

// v0 = the stance of code a2 (1 or 7) of actor a0 with partner a1.
void func_8013C8E0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 l = reg_u32(ctx, a1);
    const s16 code = reg_s16(ctx, a2);
    const s32 p = stance_priority(rdram, a);
    s32 id = p + 5641;
    if (code == 7) {
        // the priority's own stance
    } else if (holding(rdram, a)) {
        id = held_id(rdram, a, 6217, 6212);
    } else if (weak(rdram, ctx, a)) {
        id = attribute_slot_of(rdram, a) + 5650;
    } else {
        const double d = partner_distance(rdram, ctx, a, l);
        if (read_f64(rdram, code1_near) > d) {
            id = p + 5641;
        } else if (d > read_f64(rdram, code1_far) || read_s16(rdram, a + actor::animation_id) == 5648) {
            id = 5648;
        }
    }
    set_reg(ctx, v0, widened(static_cast<s16>(id)));
}

// v0 = the first animation of actor a0's action kind plus offset a1, in 16 bits.
void func_8013CA68(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 offset = reg_u32(ctx, a1);
    const s32 kind = read_s16(rdram, a + actor::action_kind);
    const u32 base = widened(read_s16(rdram, game::control_context::animation_bases + 2 * static_cast<u32>(kind)));
    const u32 id = add_u32(add_u32(widened(kind_animation_origin), offset), base);
    set_reg(ctx, v0, widened(static_cast<s16>(id)));
}
