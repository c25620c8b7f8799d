// The option mode's paired entries: an actor placed for it enters state 153
// alone, or with the partner its second link names the pair 151/152; and the
// link helpers of the paired states.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/moves/option_gates.hpp"
#include "game/guest_calls.hpp"

#include "../option_terms.hpp"
#include "../overlay_terms.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::option_gates;
using namespace game::option_terms;
namespace actor = game::actor_record;
using game::overlay_terms::or_half;

namespace {

constexpr u8 option_actor = 0x08; // actor_flags
constexpr u8 far_corner = 0x10;   // actor_flags: the placement on the far corner
constexpr u16 low_level = 0x0008; // state_flags
constexpr u16 raised_level = 0x0010;
constexpr u16 entered = 0x0001;
constexpr u16 in_pair = 0x0002; // frame_flags
constexpr u8 link_asked = 0x02; // link_flags
constexpr u8 link_taken = 0x01;
constexpr u8 link_found = 0x10;
constexpr s16 placement_state = 10;

GUEST_INLINE u8 actor_flags_of(const u8* rdram, u32 a) {
    return read_u8(rdram, a + actor::actor_flags);
}
GUEST_INLINE s16 placement_quarter(const u8* rdram, u32 a) {
    return (actor_flags_of(rdram, a) & far_corner) != 0 ? 0 : 2;
}

// Whether actor x stands where the paired entry wants it: in the placement
// state on its quarter, or raised beyond the bounds on its corner.
bool placed(const u8* rdram, u32 x, u32 high, u32 low) {
    const u16 state = read_u16(rdram, x + actor::state_flags);
    if ((state & low_level) != 0 && read_s16(rdram, x + actor::state_id) == placement_state &&
        read_s16(rdram, x + actor::target_quarter) == placement_quarter(rdram, x)) {
        return true;
    }
    if ((state & raised_level) == 0) {
        return false;
    }
    const double bx = read_f32(rdram, x + actor::base_x);
    const double bz = read_f32(rdram, x + actor::base_z);
    if ((actor_flags_of(rdram, x) & far_corner) != 0) {
        const double h = read_f64(rdram, high);
        return bx > h && bz > h;
    }
    const double l = read_f64(rdram, low);
    return bx < l && bz < l;
}

GUEST_INLINE bool near_pair(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    return (call(rdram, ctx, func_80143AE4, {a, b}) & 0xFF) != 0;
}

GUEST_INLINE u32 enter_pair(u8* rdram, guest_context* ctx, u32 a, u32 b, u32 f) {
    call(rdram, ctx, func_80143B2C, {a, b, f});
    return 1;
}

} // namespace

// Enters actor a0 into state 153 when the option mode has it placed; v0 = 1 then.
void func_801435B0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if (read_s16(rdram, a + actor::state_id) == 1) {
        if (mode_open(rdram) && !mode_off(rdram) && (call(rdram, ctx, func_8014369C, {a}) & 0xFF) != 0) {
            call(rdram, ctx, func_800F4F50, {a, static_cast<u32>(single_state)});
            set_reg(ctx, v0, 1);
            return;
        }
        set_reg(ctx, v0, 0);
        return;
    }
    if (mode_open(rdram) && (actor_flags_of(rdram, a) & option_actor) == 0 &&
        read_s16(rdram, a + actor::target_quarter) == placement_quarter(rdram, a)) {
        call(rdram, ctx, func_800F4F50, {a, static_cast<u32>(single_state)});
        write_u16(rdram, a + actor::sub_step, 2);
        set_reg(ctx, v0, 1);
        return;
    }
    set_reg(ctx, v0, 0);
}

// v0 = 1 when actor a0 stands placed for state 153.
void func_8014369C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, placed(rdram, reg_u32(ctx, a0), own_placement_high, own_placement_low) ? 1u : 0u);
}

// Enters actor a0 and its partner into the pair 151/152 when both stand
// placed and input a1 asks for it; v0 = 1 then.
void func_80143778(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 m = reg_u32(ctx, a1);
    if (!mode_open(rdram) || mode_off(rdram) || alone(rdram, a)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 b = actor::linked(read_s8(rdram, a + actor::second_link_index));
    const u8 flags = actor_flags_of(rdram, a);
    const u16 state = read_u16(rdram, a + actor::state_flags);
    if ((state & low_level) != 0 && (flags & option_actor) != 0 &&
        placed(rdram, b, partner_placement_high, partner_placement_low) && near_pair(rdram, ctx, a, b)) {
        const u8 b_marks = read_u8(rdram, b + actor::mark_bits);
        const u32 quarter_mask =
            read_u16(rdram, game::control_handlers::quarter_buttons +
                                static_cast<u32>(2 * read_s16(rdram, b + actor::direction_quarter)));
        const u32 k =
            read_u16(rdram, (flags & far_corner) != 0 ? game::control_handlers::corner_buttons : pair_input_mask_b);
        if ((b_marks & mark_partner) != 0 && (quarter_mask & m) != 0) {
            set_reg(ctx, v0, enter_pair(rdram, ctx, a, b, 0));
            return;
        }
        if ((b_marks & mark_pair) != 0 && (k & m) == k) {
            set_reg(ctx, v0, enter_pair(rdram, ctx, a, b, 1));
            return;
        }
    }
    if ((flags & option_actor) != 0 || !placed(rdram, a, actor_placement_high, actor_placement_low) ||
        !near_pair(rdram, ctx, a, b) || read_s16(rdram, b + actor::state_id) != 1 ||
        (read_u16(rdram, b + actor::state_flags) & low_level) == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    if (read_s16(rdram, a + actor::state_id) == placement_state) {
        set_reg(ctx, v0, enter_pair(rdram, ctx, a, b, 1));
        return;
    }
    if ((state & raised_level) != 0) {
        set_reg(ctx, v0, enter_pair(rdram, ctx, a, b, 0));
        return;
    }
    set_reg(ctx, v0, 0);
}

// v0 = 1 when actors a0 and a1 stand closer than the pair's limit on the floor.
void func_80143AE4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, b + actor::base_position, 0});
    const double d = reg_f32(ctx, 0);
    set_reg(ctx, v0, read_f64(rdram, pair_distance_limit) > d ? 1u : 0u);
}

// Enters actor a0 and partner a1 into the pair 151/152 (the option actor
// takes 152); a2 not 0 starts both at sub-step 2.
void func_80143B2C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u16 f = reg_u16(ctx, a2);
    const auto first = (actor_flags_of(rdram, a) & option_actor) != 0 ? pair_state_b : pair_state_a;
    call(rdram, ctx, func_800F4EC0, {a, static_cast<u32>(first)});
    or_half(rdram, a + actor::state_flags, entered);
    const auto second = (actor_flags_of(rdram, a) & option_actor) != 0 ? pair_state_a : pair_state_b;
    call(rdram, ctx, func_800F4EC0, {b, static_cast<u32>(second)});
    or_half(rdram, b + actor::state_flags, entered);
    or_half(rdram, b + actor::frame_flags, in_pair);
    if (f != 0) {
        write_u16(rdram, a + actor::sub_step, 2);
        write_u16(rdram, b + actor::sub_step, 2);
    }
}

// Links actor a0 to the actor its partner's state points at.
void func_801443E4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if (alone(rdram, a)) {
        return;
    }
    const u32 b = actor::linked(read_s8(rdram, a + actor::second_link_index));
    switch (read_s16(rdram, b + actor::state_id)) {
    case 71:
    case 75:
    case 77:
    case 138:
    case 140: {
        const u32 c = actor::linked(read_s8(rdram, b + actor::linked_index));
        write_u8(rdram, a + actor::linked_index, read_u8(rdram, c + actor::second_link_index));
        break;
    }
    case 72:
    case 76:
    case 78:
    case 139:
    case 141: write_u8(rdram, a + actor::linked_index, read_u8(rdram, b + actor::linked_index)); break;
    default: break;
    }
}

// Marks the first actor in play linked to actor a0 in a paired state's asking
// sub-steps; v0 = 1 when it found one.
void func_80144560(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s8 own = read_s8(rdram, a + actor::index);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 x = actor::at(i);
        const s16 state = read_s16(rdram, x + actor::state_id);
        const s16 sub = read_s16(rdram, x + actor::sub_step);
        const u8 link = read_u8(rdram, x + actor::link_flags);
        if (read_s16(rdram, x + actor::pad_index) != actor::no_pad && read_s8(rdram, x + actor::linked_index) == own &&
            state >= 132 && state <= 134 && (link & link_asked) != 0 && (link & link_taken) == 0 &&
            (sub == 2 || sub == 3)) {
            write_u8(rdram, x + actor::link_flags, static_cast<u8>(link | link_found));
            set_reg(ctx, v0, 1);
            return;
        }
    }
    set_reg(ctx, v0, 0);
}
