// Actions two actors play together: the leader's side and the partner's
// side of each pair, the pair keeper holding both in the play area, the
// counter window that turns an action round, and the actions a leader's
// request bits choose.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/actors/state_handlers.hpp"

#include "../handler_steps.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::handler_steps;
using namespace game::state_handlers;
using game::overlay_terms::action_bits;

namespace {

constexpr u32 leader_release = 0x2400;
constexpr u32 partner_release = 0x1A00;
constexpr u32 request_release = 0x0045;
constexpr u8 countered = 0x01, counter_requested = 0x02; // response_bits
constexpr u32 keeper_off = 0x0700;                       // status_bits_b bits that suppress the pair keeper
constexpr u32 partner_holds = 0x08000000;                // status_bits_b of the partner: its side holds still
constexpr u32 second_action_mark = 0x0080;               // status_bits_b
constexpr u32 flag_counter_follow = 0x00080000;          // action flags
constexpr u32 flag_in_place = 0x01000000;                // action flags
constexpr u16 follow_blocked = 0x0400;                   // action_entry_flags

GUEST_INLINE void effect_points(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    call(rdram, ctx, func_8014C0B8, {a, b, 0});
    call(rdram, ctx, func_8014C320, {a, b});
}
GUEST_INLINE void count_used_on_last_frame(u8* rdram, guest_context* ctx, u32 a) {
    if (half(rdram, a + actor::animation_frames_left) == 1) {
        call(rdram, ctx, func_800F6964, {a});
    }
}

// The counter window: the partner has asked to counter and the leader's
// animation is at its counter frame.
GUEST_INLINE bool counter_opens(const u8* rdram, u32 a, u32 b) {
    return !has_byte(rdram, b, actor::response_bits, countered) &&
           half(rdram, a + actor::animation_frame) == read_u8(rdram, a + actor::anim_frame_mark_c) &&
           has_byte(rdram, b, actor::response_bits, counter_requested);
}
GUEST_INLINE void counter(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    set_byte(rdram, a, actor::response_bits, countered);
    play(rdram, ctx, a, kind_animation(rdram, ctx, b, 1), 1);
}

// The animation request bits choose from base B: B + 12 with bit 16, else
// B + 8 with bits 15 or 18, else B + 4 with bit 14 or B with bits 13 or 17.
// A word with none of them keeps the current animation.
s32 requested_animation(const u8* rdram, u32 a, u32 m, s32 base) {
    if ((m & 0x10000) != 0) {
        return base + 12;
    }
    if ((m & 0x48000) != 0) {
        return base + 8;
    }
    if ((m & 0x6E000) != 0) {
        return (m & 0x4000) != 0 ? base + 4 : base;
    }
    return half(rdram, a + actor::animation_id);
}

// The action the request bits 1..9 of the leader's word choose (the
// highest), or 0 when none is set.
s32 requested_action(u32 m) {
    for (s32 bit = 9; bit >= 1; bit--) {
        if ((m & (1u << bit)) != 0) {
            return 185 + 2 * bit;
        }
    }
    return 0;
}

} // namespace

// State handler, leader: effect points and a counter window; released to
// standing with the action applied.
void func_800F2070(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    if ((read_u32(rdram, a + actor::status_bits_b) & keeper_off) == 0) {
        keep_pair(rdram, ctx, a, b);
    }
    if (counter_opens(rdram, a, b)) {
        counter(rdram, ctx, a, b);
        return;
    }
    if (half(rdram, a + actor::animation_frames_left) == 1) {
        if ((action_bits(rdram, a) & flag_counter_follow) != 0) {
            set_flags(rdram, b, actor::action_entry_flags, follow_blocked);
        }
        call(rdram, ctx, func_800F6964, {a});
    }
    effect_points(rdram, ctx, a, b);
    release(rdram, ctx, leader_release);
}

// State handler, partner: re-pairs into 88/89 when the leader is countered;
// otherwise rests at the end with its stay-down time set.
void func_800F21B4(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    if ((read_u32(rdram, b + actor::status_bits_b) & keeper_off) == 0) {
        keep_pair(rdram, ctx, a, b);
    }
    if (has_byte(rdram, b, actor::response_bits, countered)) {
        play(rdram, ctx, a, kind_animation(rdram, ctx, a, 0), 1);
        write_u32(rdram, a + actor::status_bits_b, read_u32(rdram, b + actor::status_bits_b));
        call(rdram, ctx, func_800F67DC, {a, 0});
        call(rdram, ctx, func_800F5138, {a, 88, b, 89});
        return;
    }
    if (!animation_done(rdram, a)) {
        return;
    }
    set_half(rdram, a + actor::recovery_count, static_cast<s32>(call(rdram, ctx, func_8012062C, {a, 0, 2})));
    write_u8(rdram, a + actor::byte_5F, 0);
    call(rdram, ctx, func_8013BF8C, {a});
    call(rdram, ctx, func_800F76E8, {a});
    if (!has(rdram, a, actor::action_entry_flags, follow_blocked)) {
        call(rdram, ctx, func_8012FB00, {b, b, a, 2});
    }
    clear_flags(rdram, a, actor::action_entry_flags, follow_blocked);
}

// State handler, leader: the next action of its set; released with it applied.
void func_800F248C(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    keep_pair(rdram, ctx, a, partner(rdram));
    switch (sub_step(rdram, a)) {
    case 0:
        call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), widened(half(rdram, a + actor::action_slot) + 1)});
        play(rdram, ctx, a, kind_animation(rdram, ctx, a, 0), 3);
        advance(rdram, a);
        break;
    case 1:
        count_used_on_last_frame(rdram, ctx, a);
        release(rdram, ctx, leader_release);
        break;
    default: break;
    }
}

// State handler, partner: the partner animation of the leader's action with
// its movement; released to rest with the follow-up.
void func_800F2568(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    keep_pair(rdram, ctx, a, b);
    if (sub_step(rdram, a) == 0) {
        play(rdram, ctx, a, kind_animation(rdram, ctx, b, 1), 2);
        call(rdram, ctx, func_80140570, {a, b, 0});
        advance(rdram, a);
    }
    if (sub_step(rdram, a) == 1) {
        call(rdram, ctx, func_8014156C, {a, 0});
        release(rdram, ctx, partner_release);
    }
}

// State handler, leader with a counter window; the counter frame still ends
// with the count and the release.
void func_800F2628(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    keep_pair(rdram, ctx, a, b);
    if (counter_opens(rdram, a, b)) {
        counter(rdram, ctx, a, b);
    }
    count_used_on_last_frame(rdram, ctx, a);
    release(rdram, ctx, leader_release);
}

// State handler, partner with a counter window: re-pairs into 104/105 when
// the leader is countered.
void func_800F2700(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    keep_pair(rdram, ctx, a, b);
    if (has_byte(rdram, b, actor::response_bits, countered)) {
        play(rdram, ctx, a, kind_animation(rdram, ctx, a, 0), 1);
        call(rdram, ctx, func_800F5138, {a, 104, b, 105});
    }
    release(rdram, ctx, partner_release);
}

// State handler, leader: the action's effect points every frame.
void func_800F2798(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    keep_pair(rdram, ctx, a, b);
    effect_points(rdram, ctx, a, b);
    release(rdram, ctx, leader_release);
}

// State handler, partner: held in the play area until released.
void func_800F2804(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    keep_pair(rdram, ctx, a, partner(rdram));
    release(rdram, ctx, partner_release);
}

// State handler, leader: performs the action its request bits name.
void func_800F2B4C(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    switch (sub_step(rdram, a)) {
    case 0: {
        const u32 m = read_u32(rdram, a + actor::pairing_bits);
        u32 owner = index_arg(rdram, a);
        s32 action = requested_action(m);
        if (action != 0) {
            owner = widened(read_s8(rdram, context::address + context::linked_index_copy));
        } else if ((m & 0x1) != 0) {
            action = 183 + rem_s32(static_cast<s32>(call(rdram, ctx, func_8013B484)), 2);
        } else {
            action = triggered(call(rdram, ctx, func_8012F87C, {a})) ? 181 : 180;
        }
        call(rdram, ctx, func_800F653C, {a, owner, widened(action)});
        call(rdram, ctx, func_800F67DC, {a, 0});
        call(rdram, ctx, func_800F6964, {a});
        call(rdram, ctx, func_800F56E0, {a});
        play(rdram, ctx, a, kind_animation(rdram, ctx, a, 0), 2);
        advance(rdram, a);
        break;
    }
    case 1:
        if ((action_bits(rdram, a) & flag_in_place) != 0) {
            separate(rdram, ctx, a, 4.0f);
            keep_inside(rdram, ctx, a, 4.0f, all_limits);
        } else {
            call(rdram, ctx, func_80138B14, {context::address, 112, 3, 2});
            keep_pair(rdram, ctx, a, partner(rdram));
        }
        release(rdram, ctx, leader_release);
        break;
    default: break;
    }
}

// State handler, partner: follows the leader's action; once the leader's
// action changes it is released to rest.
void func_800F2D9C(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    if (sub_step(rdram, a) == 0) {
        set_half(rdram, a + actor::action_slot, half(rdram, b + actor::action_slot));
        if ((action_bits(rdram, b) & flag_in_place) != 0) {
            call(rdram, ctx, func_800F5460, {a, 2});
            return;
        }
        play(rdram, ctx, a, kind_animation(rdram, ctx, b, 1), 2);
        call(rdram, ctx, func_80140570, {a, b, 0});
        advance(rdram, a);
    }
    switch (sub_step(rdram, a)) {
    case 1: {
        call(rdram, ctx, func_8014156C, {a, 0});
        keep_pair(rdram, ctx, a, b);
        const bool same = half(rdram, a + actor::action_slot) == half(rdram, b + actor::action_slot);
        release(rdram, ctx, same ? partner_release : release_resting);
        break;
    }
    case 2:
        set_flags(rdram, a, actor::motion_flags, 0x6000);
        separate(rdram, ctx, a, 4.0f);
        keep_inside(rdram, ctx, a, 4.0f, all_limits);
        release(rdram, ctx, release_resting);
        break;
    default: break;
    }
}

// State handler, leader: the animations its request bits choose.
void func_800F2F44(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    const u32 m = read_u32(rdram, a + actor::pairing_bits);
    keep_pair(rdram, ctx, a, b);
    if (sub_step(rdram, a) == 0) {
        play(rdram, ctx, a, requested_animation(rdram, a, m, 6224), 2);
        call(rdram, ctx, func_80140570, {a, b, 0});
        call(rdram, ctx, func_800F67DC, {a, (m & 0x60000) == 0 ? 38u : 39u});
        call(rdram, ctx, func_800F6964, {a});
        advance(rdram, a);
    }
    switch (sub_step(rdram, a)) {
    case 1:
        call(rdram, ctx, func_8014156C, {a, 0});
        if (animation_done(rdram, a)) {
            call(rdram, ctx, func_8014BC30, {a, b});
            play(rdram, ctx, a, requested_animation(rdram, a, m, 6226), 0);
            advance(rdram, a);
        }
        break;
    case 2: release(rdram, ctx, request_release); break;
    default: break;
    }
}

// State handler, partner: the animations the leader's request bits choose.
void func_800F3130(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    const u32 m = read_u32(rdram, b + actor::pairing_bits);
    keep_pair(rdram, ctx, a, b);
    switch (sub_step(rdram, a)) {
    case 0:
        call(rdram, ctx, func_800F56E0, {a});
        play(rdram, ctx, a, requested_animation(rdram, a, m, 6223), 2);
        advance(rdram, a);
        break;
    case 1:
        if (animation_done(rdram, a)) {
            play(rdram, ctx, a, requested_animation(rdram, a, m, 6225), 0);
            advance(rdram, a);
        }
        break;
    case 2: release(rdram, ctx, release_resting); break;
    default: break;
    }
}

// State handler, leader: action 141, or 142 when the partner faces away
// from its side's edge.
void func_800F4054(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    if (sub_step(rdram, a) == 0) {
        const s16 side = half(rdram, b + actor::target_quarter);
        set_half(rdram, a + actor::target_quarter, side);
        const u32 edge = read_u32(rdram, game::direction_codes::quarter_angles_d + 4 * widened(side));
        const s32 d = magnitude(rdram, ctx, angle_difference(rdram, ctx, read_u32(rdram, b + actor::facing), edge));
        u32 action = 141;
        if (d >= 1024) {
            action = 142;
            write_u32(rdram, a + actor::status_bits_b, read_u32(rdram, a + actor::status_bits_b) | second_action_mark);
        }
        call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), action});
        play(rdram, ctx, a, kind_animation(rdram, ctx, a, 0), 2);
        call(rdram, ctx, func_800F67DC, {a, 0});
        call(rdram, ctx, func_800F6964, {a});
        call(rdram, ctx, func_80140570, {a, 0, 0});
        advance(rdram, a);
    }
    if (sub_step(rdram, a) == 1) {
        call(rdram, ctx, func_8014156C, {a, 0});
        release(rdram, ctx, leader_release);
    }
}

// State handler, partner of func_800F4054: moves with the leader unless the
// leader holds it still.
void func_800F4194(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    const bool still = (read_u32(rdram, b + actor::status_bits_b) & partner_holds) != 0;
    switch (sub_step(rdram, a)) {
    case 0:
        if (still) {
            play(rdram, ctx, a, kind_animation(rdram, ctx, b, 1), 3);
        } else {
            play(rdram, ctx, a, kind_animation(rdram, ctx, b, 1), 2);
            call(rdram, ctx, func_80140570, {a, b, 0});
        }
        advance(rdram, a);
        break;
    case 1:
        if (!still) {
            call(rdram, ctx, func_8014156C, {a, 0});
        }
        release(rdram, ctx, partner_release);
        break;
    default: break;
    }
}
