// The two approach pairs: the approaching actor picks a side of its partner
// from where it comes, glides to that side's spot while turning to its
// facing, plays the side's animation and cues the partner, which answers
// with the animation that follows the approacher's.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"

#include "../cue_pair_steps.hpp"
#include "../pair_body_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_body;
using namespace game::cue_pair;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace cp = game::cue_pairs;

namespace {

constexpr u16 placing = 0x0001;          // state_flags
constexpr u16 waiting = 0x0201;          // state_flags
constexpr u16 moving_aside = 0x0100;     // motion_flags
constexpr u16 partner_reversed = 0x0001; // motion_flags of the partner
constexpr u16 alternative = 0x0008;      // motion_flags of the seven-step approacher
constexpr s32 turn_per_frame = 113;
constexpr s32 half_turn = 2048;
constexpr s16 arrival_animation = 5999;
constexpr s16 alternative_start = 6004;
constexpr s32 side_animations = 6189;
constexpr s32 turn_animations = 6087;
constexpr s16 answer_state = 52;
constexpr s16 approacher_after = 71;
constexpr s16 partner_after = 72;

GUEST_INLINE bool reversed(const u8* rdram, u32 l) {
    return (read_u16(rdram, l + actor::motion_flags) & partner_reversed) != 0;
}
GUEST_INLINE bool alternative_of(const u8* rdram, u32 a) {
    return (read_u16(rdram, a + actor::motion_flags) & alternative) != 0;
}
GUEST_INLINE s32 side_of(const u8* rdram, u32 a) {
    return read_s16(rdram, a + actor::target_quarter);
}
GUEST_INLINE void flip_sign(u8* rdram, u32 at) {
    write_u32(rdram, at, read_u32(rdram, at) ^ 0x80000000u);
}

// The side the approacher comes from, stored as its target_quarter.
GUEST_INLINE u32 approach_side(u8* rdram, guest_context* ctx, const Pair& p) {
    const auto side =
        static_cast<s16>(call(rdram, ctx, func_800F57D0, {p.l, read_u32(rdram, p.context + frame::linked_angle)}));
    set_half(rdram, p.a + actor::target_quarter, side);
    return static_cast<u32>(static_cast<s32>(side));
}

// The facing to turn to and the spot beside the partner from the side's x
// and z offsets (row) and the angle added to the partner's facing, and the
// glide there prepared.
void approach_set_up(u8* rdram, guest_context* ctx, const Pair& p, u32 row, u32 angle) {
    const s32 l_facing = facing_of(rdram, p.l);
    const Frame f(ctx, 32);
    const u32 offset = f.address(0);
    const u32 spot = f.address(16);
    write_u32(rdram, offset + 0, read_u32(rdram, row + 0));
    write_f32(rdram, offset + 4, 0.0f);
    write_u32(rdram, offset + 8, read_u32(rdram, row + 4));
    s32 facing = angle_sum(rdram, ctx, read_s32(rdram, angle), l_facing);
    if (reversed(rdram, p.l)) {
        flip_sign(rdram, offset + 0);
        flip_sign(rdram, offset + 8);
        facing = angle_sum(rdram, ctx, facing, half_turn);
    }
    write_u32(rdram, p.a + actor::target_facing, static_cast<u32>(facing));
    call(rdram, ctx, func_8013A758, {p.l + actor::position, offset, static_cast<u32>(l_facing), spot});
    call(rdram, ctx, func_8013E570, {p.context, spot, 0});
}

// One frame of the glide and the turn: true in the frame both arrive.
bool approach_move(u8* rdram, guest_context* ctx, const Pair& p, bool aside, float divisor, u32 box) {
    or_half(rdram, p.a + actor::state_flags, placing);
    if (aside) {
        or_half(rdram, p.a + actor::motion_flags, moving_aside);
    }
    call(rdram, ctx, func_8013934C, {p.a, p.l, bit_cast<u32>(divisor), p.a + actor::spline_points, box});
    const auto moved = static_cast<s32>(call(rdram, ctx, func_8013E570, {p.context, 0, 1}));
    const auto turned = static_cast<s8>(
        call(rdram, ctx, func_800F5610, {p.a, read_u32(rdram, p.a + actor::target_facing), turn_per_frame, 0}));
    return moved + turned == 2;
}

GUEST_INLINE void start_stance(u8* rdram, guest_context* ctx, const Pair& p) {
    or_half(rdram, p.a + actor::state_flags, placing);
    or_half(rdram, p.a + actor::motion_flags, moving_aside);
    play(rdram, ctx, p.a, call(rdram, ctx, func_8013C3C0, {p.context, 0, 0}), 3);
}

} // namespace

// The approach to a side of the partner, cueing itself when the side's
// animation starts.
void func_8011FBD0(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    switch (sub_step(rdram, p.a)) {
    case 0:
        start_stance(rdram, ctx, p);
        advance(rdram, p.a);
        break;
    case 1: {
        const u32 row = cp::approach_rows + cp::approach_row_size * approach_side(rdram, ctx, p);
        approach_set_up(rdram, ctx, p, row, row + 8);
        advance(rdram, p.a);
        [[fallthrough]];
    }
    case 2:
        if (approach_move(rdram, ctx, p, true, 2.0f, 2)) {
            play(rdram, ctx, p.a, s32{arrival_animation}, 2);
            advance(rdram, p.a);
        }
        break;
    case 3:
        if (frames_left(rdram, p.a) <= 0) {
            play(rdram, ctx, p.a, side_animations + 2 * side_of(rdram, p.a) + (reversed(rdram, p.l) ? 0 : 8), 0);
            set_cues(rdram, p.a, 0x01);
            advance(rdram, p.a);
        }
        break;
    case 4:
        call(rdram, ctx, func_80139390, {p.a, p.l, 0, 0});
        end_of_move(rdram, ctx, p.context, 0);
        break;
    default: break;
    }
}

// The partner of the approach: waits for the approacher's cue, answers with
// the animation after the approacher's and goes to state 52 near its end.
void func_8011FE78(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    switch (sub_step(rdram, p.a)) {
    case 0:
        call(rdram, ctx, func_8013C1E4, {p.a});
        advance(rdram, p.a);
        [[fallthrough]];
    case 1:
        or_half(rdram, p.a + actor::state_flags, waiting);
        if (cue(rdram, p.l, 0x01)) {
            play(rdram, ctx, p.a, partner_next(rdram, p.l), 6);
            advance(rdram, p.a);
        }
        break;
    case 2:
        or_half(rdram, p.a + actor::state_flags, placing);
        call(rdram, ctx, func_80139390, {p.a, p.l, 0, 0});
        if (frames_left(rdram, p.a) < 3) {
            call(rdram, ctx, func_8013BF8C, {p.a});
            call(rdram, ctx, func_800F4F50, {p.a, static_cast<u32>(answer_state)});
            set_sub_step(rdram, p.a, 1);
        }
        break;
    default: break;
    }
}

// The seven-step approach: to the side's spot, then the side's animation
// (a reversed partner) or the turn animation, cueing the partner at each.
void func_801213E0(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    switch (sub_step(rdram, p.a)) {
    case 0:
        if (alternative_of(rdram, p.a)) {
            play(rdram, ctx, p.a, s32{alternative_start}, 3);
        } else {
            start_stance(rdram, ctx, p);
        }
        advance(rdram, p.a);
        break;
    case 1: {
        const u32 side = approach_side(rdram, ctx, p);
        approach_set_up(rdram, ctx, p, cp::approach_offsets_b + cp::approach_offset_b_size * side,
                        game::direction_codes::quarter_angles_a + 4 * side);
        advance(rdram, p.a);
        [[fallthrough]];
    }
    case 2: {
        const bool alt = alternative_of(rdram, p.a);
        if (approach_move(rdram, ctx, p, !alt, 4.0f, 0xFFFFE)) {
            if (!alt) {
                play(rdram, ctx, p.a, s32{arrival_animation}, 2);
            }
            advance(rdram, p.a);
        }
        break;
    }
    case 3:
        if (frames_left(rdram, p.a) <= 0 || alternative_of(rdram, p.a)) {
            if (reversed(rdram, p.l)) {
                play(rdram, ctx, p.a, side_animations + 2 * side_of(rdram, p.a), 0);
                set_cues(rdram, p.l, 0x01);
                advance(rdram, p.a);
            } else {
                step_now(rdram, ctx, p.a, 5);
            }
        }
        break;
    case 4:
        if (frames_left(rdram, p.a) <= 0) {
            step_now(rdram, ctx, p.a, -1);
        }
        break;
    case 5:
        set_cues(rdram, p.l, 0x02);
        play(rdram, ctx, p.a, turn_animations + 10 * side_of(rdram, p.a), 0);
        advance(rdram, p.a);
        break;
    case 6:
        keep_inside(rdram, ctx, p.a, p.l, 4.0f, 0xFFFFE);
        if (frames_left(rdram, p.a) == 1) {
            set_cues(rdram, p.l, 0x04);
        }
        break;
    default: break;
    }
}

// The partner of the seven-step approach: answers each cue with the
// animation after the approacher's and, on the last, pairs the two into
// the press countdown states.
void func_80121714(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    or_half(rdram, p.a + actor::state_flags, waiting);
    switch (sub_step(rdram, p.a)) {
    case 0:
        call(rdram, ctx, func_8013C1E4, {p.a});
        advance(rdram, p.a);
        [[fallthrough]];
    case 1: {
        const u16 c = cues(rdram, p.a);
        if ((c & 0x02) != 0) {
            step_now(rdram, ctx, p.a, 3);
        } else if ((c & 0x01) != 0) {
            play(rdram, ctx, p.a, partner_next(rdram, p.l), 6);
            advance(rdram, p.a);
        }
        break;
    }
    case 2:
        if (frames_left(rdram, p.a) <= 0) {
            call(rdram, ctx, func_8013C0E8, {p.a});
            call(rdram, ctx, func_8013BF8C, {p.a});
            step_now(rdram, ctx, p.a, -1);
        }
        break;
    case 3:
        if (cue(rdram, p.a, 0x02)) {
            play(rdram, ctx, p.a, partner_next(rdram, p.l), cue(rdram, p.a, 0x01) ? 1 : 6);
            advance(rdram, p.a);
        }
        break;
    case 4:
        keep_inside(rdram, ctx, p.a, p.l, 4.0f, 0xFFFFE);
        if (cue(rdram, p.a, 0x04)) {
            call(rdram, ctx, func_800F5138,
                 {p.l, static_cast<u32>(approacher_after), p.a, static_cast<u32>(partner_after)});
        }
        break;
    default: break;
    }
}
