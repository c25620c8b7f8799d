// State bodies that bring the current actor into place against its partner
// before a paired action, or hold it there while it waits: a line-up that
// then pairs, a six-frame move to a spot before the partner, a curved move
// to the partner's side, and a wait for the partner's cue.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include "../overlay_terms.hpp"
#include "../pair_body_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_body;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
using game::overlay_terms::or_half;
using game::overlay_terms::status_b;

namespace {

constexpr u32 side_animations = 0x8014D93Cu; // s16 by side code 0..3
// The range test's axis masks.
constexpr u32 line_up_mask = 586238;
constexpr u32 side_mask = 1048574;
constexpr s32 half_turn = 2048;
constexpr s32 quarter_turn = 1024;
constexpr s32 move_frames = 6;
constexpr s32 turn_per_frame = 56;
constexpr u32 control_code_hold = 1024;
// assumed: the side move's stance slot, which the body's own a1 would give.
constexpr u32 side_stance_slot = 0;
// status_bits_b
constexpr u32 mirrored = 0x04;
constexpr u32 second_form = 0x80;
// state_flags, motion_flags
constexpr u16 placing = 0x0001;
constexpr u16 waiting = 0x0201;
constexpr u16 moving_aside = 0x0100;
constexpr u16 partner_reversed = 0x0001;
constexpr u16 cued = 0x0001;

GUEST_INLINE s32 partner_animation(const u8* rdram, u32 l) {
    return read_s16(rdram, l + actor::animation_id) + 1;
}
GUEST_INLINE u32 wrap_sum(u8* rdram, guest_context* ctx, u32 x, s32 y) {
    return call(rdram, ctx, func_80139EB0, {x, static_cast<u32>(y)});
}
// The range test against the partner with divisor `divisor` and an axis mask.
GUEST_INLINE void range_test(u8* rdram, guest_context* ctx, u32 a, u32 l, float divisor, u32 mask) {
    call(rdram, ctx, func_80139298, {a, l, 0, bit_cast<u32>(divisor), mask});
}
// Writes the point `base` + (x, z) turned by `angle` to `out`.
void spot_from(u8* rdram, guest_context* ctx, u32 base, float x, float z, u32 angle, u32 out) {
    const Frame offset(ctx, 16);
    write_f32(rdram, offset.address(0), x);
    write_f32(rdram, offset.address(4), 0.0f);
    write_f32(rdram, offset.address(8), z);
    call(rdram, ctx, func_8013A758, {base, offset.address(), angle, out});
}

} // namespace

// Lines up, then pairs in states 94 and 95 (never while mirrored).
void func_80108404(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    switch (sub_step(rdram, p.a)) {
    case 0: {
        call(rdram, ctx, func_800F56E0, {p.a});
        const u32 w = status_b(rdram, p.a);
        play(rdram, ctx, p.a, (w & mirrored) == 0 ? 6607 : (w & second_form) != 0 ? 6419 : 6384, 2);
        write_u16(rdram, p.a + actor::move_frames, 0);
        set_sub_step(rdram, p.a, 1);
        [[fallthrough]];
    }
    case 1: {
        const auto count = static_cast<s16>(read_s16(rdram, p.a + actor::move_frames) + 1);
        write_u16(rdram, p.a + actor::move_frames, static_cast<u16>(count));
        if (count < 7 || (status_b(rdram, p.a) & mirrored) != 0) {
            range_test(rdram, ctx, p.a, p.l, 6.0f, line_up_mask);
            call(rdram, ctx, func_8013B5B0, {p.context, control_code_hold});
        } else {
            call(rdram, ctx, func_800F5138, {p.a, 94, p.l, 95});
        }
        break;
    }
    default: break;
    }
}

// Six frames' move to a spot before the partner, facing it.
void func_80108508(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    switch (sub_step(rdram, p.a)) {
    case 0: {
        const u32 partner_facing = read_u32(rdram, p.l + actor::facing);
        u32 facing = wrap_sum(rdram, ctx, partner_facing, half_turn);
        float x = 0.0f;
        const u32 w = status_b(rdram, p.l);
        if ((w & mirrored) != 0) {
            x = -5.0f;
            if ((w & second_form) != 0) {
                x = 5.0f;
                facing = partner_facing;
            }
        }
        const Frame spot(ctx, 16);
        spot_from(rdram, ctx, p.l + actor::position, x, 73.5f, partner_facing, spot.address());
        call(rdram, ctx, func_800F56B4, {p.a, spot.address(), move_frames});
        const auto gap =
            static_cast<s32>(call(rdram, ctx, func_80139F9C, {facing, read_u32(rdram, p.a + actor::facing)}));
        write_u32(rdram, p.a + actor::turn_step, static_cast<u32>(quot_s32(gap, move_frames)));
        call(rdram, ctx, func_800F56E0, {p.a});
        play(rdram, ctx, p.a, partner_animation(rdram, p.l), 2);
        write_u16(rdram, p.a + actor::move_frames, 0);
        set_sub_step(rdram, p.a, 1);
        [[fallthrough]];
    }
    case 1: {
        const auto count = static_cast<s16>(read_s16(rdram, p.a + actor::move_frames) + 1);
        write_u16(rdram, p.a + actor::move_frames, static_cast<u16>(count));
        if (count < 7) {
            call(rdram, ctx, func_8013D9B0, {p.a, p.a + actor::velocity});
            write_u32(
                rdram, p.a + actor::facing,
                wrap_sum(rdram, ctx, read_u32(rdram, p.a + actor::facing), read_s32(rdram, p.a + actor::turn_step)));
        }
        range_test(rdram, ctx, p.a, p.l, 6.0f, line_up_mask);
        break;
    }
    default: break;
    }
}

// A curved move to the partner's side, turned across it; then the side's
// animation and the hold.
void func_80108F08(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    switch (sub_step(rdram, p.a)) {
    case 0:
        or_half(rdram, p.a + actor::state_flags, placing);
        or_half(rdram, p.a + actor::motion_flags, moving_aside);
        play(rdram, ctx, p.a, static_cast<s32>(call(rdram, ctx, func_8013C3C0, {p.context, side_stance_slot, 0})), 3);
        set_sub_step(rdram, p.a, 1);
        break;
    case 1: {
        const u32 partner_facing = read_u32(rdram, p.l + actor::facing);
        const auto d = static_cast<s32>(
            call(rdram, ctx, func_80139F9C, {partner_facing, read_u32(rdram, p.context + frame::linked_angle)}));
        const bool right = d >= 0;
        s32 side = right ? 1 : 0;
        float z = -5.0f;
        if ((read_u16(rdram, p.l + actor::motion_flags) & partner_reversed) != 0) {
            z = 5.0f;
            side += 2;
        }
        write_u16(rdram, p.a + actor::step_frames, static_cast<u16>(side));
        const Frame spot(ctx, 16);
        spot_from(rdram, ctx, p.l + actor::base_position, right ? 90.0f : -90.0f, z, partner_facing, spot.address());
        call(rdram, ctx, func_8013E570, {p.context, spot.address(), 0});
        write_u32(rdram, p.a + actor::target_facing,
                  wrap_sum(rdram, ctx, partner_facing, right ? -quarter_turn : quarter_turn));
        set_sub_step(rdram, p.a, 2);
        [[fallthrough]];
    }
    case 2: {
        or_half(rdram, p.a + actor::state_flags, placing);
        or_half(rdram, p.a + actor::motion_flags, moving_aside);
        call(rdram, ctx, func_8013934C, {p.a, p.l, 0x40000000u, p.a + actor::spline_points, 2});
        const u32 moved = call(rdram, ctx, func_8013E570, {p.context, 0, 1});
        const u32 turned =
            call(rdram, ctx, func_800F5610, {p.a, read_u32(rdram, p.a + actor::target_facing), turn_per_frame, 0});
        if (moved + turned == 2) {
            const auto side = static_cast<u32>(static_cast<s32>(read_s16(rdram, p.a + actor::step_frames)));
            play(rdram, ctx, p.a, read_s16(rdram, side_animations + 2 * side), 2);
            or_half(rdram, p.a + actor::pair_step_bits, cued);
            set_sub_step(rdram, p.a, 3);
        }
        break;
    }
    case 3:
        range_test(rdram, ctx, p.a, p.l, 4.0f, side_mask);
        call(rdram, ctx, func_8013B5B0, {p.context, control_code_hold});
        break;
    default: break;
    }
}

// Waits for the partner's cue, then its answer animation and the hold.
void func_80109178(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    or_half(rdram, p.a + actor::state_flags, waiting);
    switch (sub_step(rdram, p.a)) {
    case 0:
        call(rdram, ctx, func_8013C1E4, {p.a});
        set_sub_step(rdram, p.a, 1);
        [[fallthrough]];
    case 1:
        if ((read_u16(rdram, p.l + actor::pair_step_bits) & cued) != 0) {
            play(rdram, ctx, p.a, partner_animation(rdram, p.l), 6);
            set_sub_step(rdram, p.a, 2);
        }
        break;
    case 2: range_test(rdram, ctx, p.a, p.l, 4.0f, side_mask); break;
    default: break;
    }
}
