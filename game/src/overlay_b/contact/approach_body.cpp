// The approach state: the actor walks under its direction input while its
// input pattern is watched, starts the animation its and its partner's
// situation call for, and while that runs looks for an actor within reach
// to engage; otherwise the control code ends the state.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include "../overlay_terms.hpp"
#include "../single_contact_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::single_contact;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
using game::guest_calls::bits;
using game::overlay_terms::set_status_b;

namespace {

// f64 of the overlay's data: the square of the centre test, the distances of the pair test.
constexpr u32 centre_low = 0x801531F8u;
constexpr u32 centre_high = 0x80153200u;
constexpr u32 same_side_distance = 0x80153208u;
constexpr u32 marked_distance = 0x80153210u;

constexpr u16 walking_held = 0x0080; // motion_flags: an animation plays first
// Set while the held animation plays with the actor raised. When that animation runs out, walk
// reads it to choose between starting 5684 and going straight on to the input.
constexpr u16 walking_turns = 0x0800;
constexpr u16 raised = 0x0010; // state_flags
constexpr u32 last_sub_step = 8;
constexpr s32 side_limit = 1820;
constexpr s32 facing_limit = 0x200;
constexpr s32 turn_step = 341;
// About a tenth of turn_step, so the turn during the approach animation is much slower than the
// one while walking.
constexpr s32 early_turn_step = 34;

// The result is compared against one-sided limits, above 1820 or below 0x200, so callers treat it
// as the size of the gap without a direction.
GUEST_INLINE s32 facing_gap(u8* rdram, guest_context* ctx, u32 angle, u32 facing) {
    const s32 d = static_cast<s32>(call(rdram, ctx, func_80139F9C, {angle, facing}));
    return static_cast<s32>(call(rdram, ctx, func_80139E50, {static_cast<u32>(d)}));
}
GUEST_INLINE void turn_toward(u8* rdram, guest_context* ctx, u32 a, u32 angle, s32 step, u32 arrival) {
    call(rdram, ctx, func_800F5610, {a, angle, static_cast<u32>(step), arrival});
}

// The bits of the approach by the actor's meter and profile.
u32 approach_bits(const u8* rdram, u32 a, u32 start, u32 weak, u32 held) {
    // The result replaces the whole status word in sub-steps 1 and 7, so bits not built here are
    // dropped. With start 0x810, weak 0x5, held 0x6 and both meter bits set it is 0x817, and a
    // heavy actor adds 0x10000000.
    u32 v = start;
    const u8 meter = read_u8(rdram, a + actor::meter_flags);
    if ((meter & 0x04) != 0) {
        v |= weak;
    }
    if ((meter & 0x08) != 0) {
        v |= held;
    }
    if (heavy(rdram, a)) {
        v |= 0x10000000;
    }
    return v;
}

// Sub-step 2: walking with the input until the pattern says otherwise.
void walk(u8* rdram, guest_context* ctx, u32 context, u32 a) {
    const u16 m = read_u16(rdram, a + actor::motion_flags);
    bool held = (m & walking_held) != 0;
    if (held) {
        if ((flags_of(rdram, a) & raised) != 0) {
            write_u16(rdram, a + actor::motion_flags, static_cast<u16>(m | walking_turns));
        }
        overlap(rdram, ctx, a, push_firm);
        walls(rdram, ctx, a, push_firm, 0, all_boxes);
        // On the last frame the held bit goes first, so the next call takes input. With
        // walking_turns set, 5684 starts and this call ends; otherwise walking begins in this same
        // call.
        if (read_s16(rdram, a + actor::animation_frames_left) <= 0) {
            const u16 now = static_cast<u16>(read_u16(rdram, a + actor::motion_flags) & ~walking_held);
            write_u16(rdram, a + actor::motion_flags, now);
            if ((now & walking_turns) != 0) {
                call(rdram, ctx, func_800F571C, {a, a + actor::position});
                animate(rdram, ctx, a, 5684, 2);
                return;
            }
        }
        // Read again because the block above may have just cleared the bit; the value taken at the
        // top would cost a frame of input.
        held = (read_u16(rdram, a + actor::motion_flags) & walking_held) != 0;
    }
    if (!held) {
        call(rdram, ctx, func_8013DD54,
             {context, read_u16(rdram, context + frame::buttons_a), 0,
              read_u32(rdram, context + frame::linked_distance)});
        if ((flags_of(rdram, a) & raised) == 0) {
            turn_toward(rdram, ctx, a, read_u32(rdram, context + frame::linked_angle), turn_step, 0x200);
        }
    }
    // The pattern check writes its answer into the actor's input_match_bits, which is why the byte
    // is read only after the call. With both low bits clear the actor stays in this sub-step.
    call(rdram, ctx, func_8013ECC0, {read_u8(rdram, context + frame::actor_index), a + actor::input_match_bits});
    const u8 b = read_u8(rdram, a + actor::input_match_bits);
    if ((b & 0x03) == 0) {
        return;
    }
    // Going back to sub-step 1 rebuilds the status bits from the meter before walking resumes.
    // This bit counts only together with one of the low two, and it wins over both.
    if ((b & 0x08) != 0) {
        call(rdram, ctx, func_800F4F50, {a, 34});
        write_u16(rdram, a + actor::sub_step, 1);
        return;
    }
    // Status bit 0x4 is kept for func_80133BD0, where it selects the odd animation ids and the
    // codes 0x5A and 0x62.
    if ((b & 0x01) != 0) {
        set_status_b(rdram, a, status_b(rdram, a) | 0x4);
    }
    call(rdram, ctx, func_800F5460, {a, 0xFFFFFFFFu});
}

// Sub-step 4: facing the partner early, then an engagement or the control code.
void engage(u8* rdram, guest_context* ctx, u32 context, u32 a) {
    // Bits 0x8 and 0x20 are set by func_80133BD0 for the coded and the raised approach, and either
    // one stops this turning. Otherwise it lasts up to and including the marked frame.
    if ((status_b(rdram, a) & 0x28) == 0 && static_cast<s32>(read_s16(rdram, a + actor::animation_frame)) <=
                                                static_cast<s32>(read_u8(rdram, a + actor::anim_frame_mark_b))) {
        turn_toward(rdram, ctx, a, read_u32(rdram, context + frame::linked_angle), early_turn_step, 0);
    }
    const auto t = static_cast<s8>(call(rdram, ctx, func_8013401C, {a}));
    // An index of -1 means nobody is in reach. A non-zero low byte from func_8013457C ends the
    // step here, so neither the pushes nor the control code run after an engagement.
    if (t != -1 && (call(rdram, ctx, func_8013457C, {a, actor::linked(t)}) & 0xFF) != 0) {
        return;
    }
    if ((flags_of(rdram, a) & raised) == 0) {
        overlap(rdram, ctx, a, push_light);
        // Animation 5768, chosen when func_80133E1C succeeds, runs without the wall push.
        if (read_s16(rdram, a + actor::animation_id) != 5768) {
            walls(rdram, ctx, a, 1.0f, 0, 2);
        }
    }
    call(rdram, ctx, func_8013B5B0, {context, 0});
}

} // namespace

// The approach state body.
void func_801337D0(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 a = current(rdram, context);
    // The unsigned comparison also turns away negative sub-steps: -1 becomes 65535. Values 5 and 6
    // get past it but do nothing in the switch.
    if (static_cast<u16>(sub_step(rdram, a)) > last_sub_step) {
        return;
    }
    switch (sub_step(rdram, a)) {
    // Sub-steps 0 and 1 fall through, so a fresh approach is set up and takes its first walking
    // step in one call.
    case 0:
        call(rdram, ctx, func_8013EC88, {read_u8(rdram, context + frame::actor_index)});
        advance(rdram, a);
        [[fallthrough]];
    case 1:
        set_status_b(rdram, a, approach_bits(rdram, a, 0, 0x1, 0x2));
        advance(rdram, a);
        [[fallthrough]];
    case 2: walk(rdram, ctx, context, a); return;
    case 3:
        call(rdram, ctx, func_8014BC98, {a});
        // The choice depends on the status bits gathered in sub-steps 1 and 2, so it has to come
        // before anything resets them. Engaging waits for a later call.
        call(rdram, ctx, func_80133BD0, {context});
        advance(rdram, a);
        return;
    case 4: engage(rdram, ctx, context, a); return;
    case 7:
        // Sub-steps 7 and 8 set their own status and animation and jump to 4, bypassing the walk
        // and func_80133BD0.
        set_status_b(rdram, a, approach_bits(rdram, a, 0x810, 0x5, 0x6));
        animate(rdram, ctx, a, heavy(rdram, a) ? 5764 : 5758, 3);
        write_u16(rdram, a + actor::sub_step, 4);
        return;
    case 8:
        animate(rdram, ctx, a, 5759, 1);
        set_status_b(rdram, a, 0x840);
        write_u16(rdram, a + actor::sub_step, 4);
        return;
    default: return;
    }
}

// The animation of the approach by the actor's and its partner's situation.
void func_80133BD0(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 a = current(rdram, context);
    const u32 b = linked_of(rdram, context);
    const u16 c = flags_of(rdram, a);
    const u16 bf = flags_of(rdram, b);
    // The cases below are tried in order and the first that fits wins; a raised actor never
    // reaches the partner tests.
    if ((c & raised) != 0) {
        set_status_b(rdram, a, status_b(rdram, a) | 0x20);
        call(rdram, ctx, func_800F571C, {a, a + actor::position});
        animate(rdram, ctx, a, (status_b(rdram, a) & 0x04) != 0 ? 5770 : 5769, 2);
        return;
    }
    s32 code = -1;
    // Both actors must share the same bit, 0x08 or 0x20. One with 0x08 and the other with 0x20
    // gives zero and no code.
    if (!heavy(rdram, a) && (bf & 0x0800) != 0 && (c & bf & 0x28) != 0) {
        const u16 style = read_u16(rdram, b + actor::move_style_bits);
        if ((style & 0x220) != 0) {
            set_status_b(rdram, a, status_b(rdram, a) | 0x8);
            const u32 s = status_b(rdram, a);
            // Bit 0x400000 overrides the rest. Otherwise the code is 0x56, plus 4 for status bit
            // 0x4 and plus 8 for style bit 0x40, so both together give 0x62.
            if ((s & 0x400000) != 0) {
                code = 0x66;
            } else if ((s & 0x04) != 0) {
                code = (style & 0x40) != 0 ? 0x62 : 0x5A;
            } else {
                code = (style & 0x40) != 0 ? 0x5E : 0x56;
            }
        } else if ((read_u8(rdram, b + actor::stance_flags) & 0x01) == 0 &&
                   facing_gap(rdram, ctx, read_u32(rdram, a + actor::facing), read_u32(rdram, b + actor::facing)) >
                       side_limit) {
            set_status_b(rdram, a, status_b(rdram, a) | 0x8);
            code = (status_b(rdram, a) & 0x04) != 0 ? 0x5A : 0x56;
        }
    }
    // The code is not an animation id: it is handed to func_800F653C, and the animation comes from
    // func_8013CA68. A code of -1 means no case applied.
    if (code >= 0) {
        call(rdram, ctx, func_800F653C,
             {a, static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::index))), static_cast<u32>(code)});
        animate(rdram, ctx, a, static_cast<s16>(call(rdram, ctx, func_8013CA68, {a, 0})), 3);
        call(rdram, ctx, func_800F67DC, {a, 0});
        return;
    }
    if ((call(rdram, ctx, func_80133E1C, {context}) & 0xFF) != 0) {
        animate(rdram, ctx, a, 5768, 3);
        return;
    }
    // This check starts its own animation on success, so nothing more may be started here.
    if ((call(rdram, ctx, func_80133EFC, {context}) & 0xFF) != 0) {
        return;
    }
    const s32 base = heavy(rdram, a) ? 5762 : 5756;
    const u32 s = status_b(rdram, a);
    // Every base is even, so the OR adds one when status bit 0x4 is set. A heavy actor with status
    // 0x05 gets 5762 + 4 = 5766, then 5767.
    const s32 id = ((s & 0x03) != 0 ? base + 4 : base) | static_cast<s32>((s >> 2) & 1);
    animate(rdram, ctx, a, id, 3);
}

// v0 = 1 when the raised actor faces its lowered partner from the floor's centre.
void func_80133E1C(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 a = current(rdram, context);
    const u32 b = linked_of(rdram, context);
    const auto centred = [&] {
        if ((flags_of(rdram, a) & 0x0020) == 0 || (flags_of(rdram, b) & 0x0008) == 0) {
            return false;
        }
        if (facing_gap(rdram, ctx, read_u32(rdram, context + frame::linked_angle),
                       read_u32(rdram, a + actor::facing)) >= facing_limit) {
            return false;
        }
        // One pair of bounds serves both x and z, and a position exactly on a bound is outside.
        const double low = read_f64(rdram, centre_low);
        const double high = read_f64(rdram, centre_high);
        const double x = read_f32(rdram, a + actor::base_x);
        const double z = read_f32(rdram, a + actor::base_z);
        return low < x && x < high && low < z && z < high;
    };
    const bool result = centred();
    set_reg(ctx, v0, result ? 1 : 0);
}

// v0 = 1 when a heavy actor faces a close partner it can take straight on
// (and the animation is set).
void func_80133EFC(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 a = current(rdram, context);
    const u32 b = linked_of(rdram, context);
    const auto takes_on = [&] {
        if (!heavy(rdram, a)) {
            return false;
        }
        const s32 d =
            facing_gap(rdram, ctx, read_u32(rdram, context + frame::linked_angle), read_u32(rdram, a + actor::facing));
        const double distance = read_f32(rdram, context + frame::linked_distance);
        const u16 af = flags_of(rdram, a);
        const u16 bf = flags_of(rdram, b);
        // Each case has its own distance limit: one needs equal direction quarters, the other a
        // frame mark on the partner and bit 0x08 on both. Either still needs the facing gap under
        // 0x200.
        const bool same_side =
            (af & 0x0020) != 0 && (bf & 0x0010) != 0 &&
            read_s16(rdram, a + actor::direction_quarter) == read_s16(rdram, b + actor::direction_quarter) &&
            read_f64(rdram, same_side_distance) > distance;
        const bool marked = (read_u8(rdram, b + actor::frame_marks) & 0x08) != 0 && (af & bf & 0x0008) != 0 &&
                            read_f64(rdram, marked_distance) > distance;
        return (same_side || marked) && d < facing_limit;
    };
    const bool result = takes_on();
    // Success has a side effect, so this is not a pure test. The heavy actor gets 5756, the base
    // otherwise used for actors that are not heavy.
    if (result) {
        animate(rdram, ctx, a, 5756, 3);
    }
    set_reg(ctx, v0, result ? 1 : 0);
}
