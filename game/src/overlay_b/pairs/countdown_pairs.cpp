// The press countdown pair: one actor counts a countdown down, faster with
// presses, and when it runs out cues its partner and acts on it; the
// partner watches its cue flags, answers a press of its own, plays the
// follow-up the cues name and leaves the pair when that ends.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"
#include "game/overlay_b/match_state.hpp"

#include "../cue_pair_steps.hpp"
#include "../overlay_terms.hpp"
#include "../pair_body_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_body;
using namespace game::cue_pair;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace ar = game::action_records;
namespace cp = game::cue_pairs;
using game::overlay_terms::action_bits;
using game::overlay_terms::play_options;

namespace {

// States 71 and 72 derive follow-up animations from ids the two actors already hold, by adding to
// animation_id or through partner_next. The other state each body serves looks its animations up
// with kind_animation instead.
constexpr s16 watching_state = 71;
constexpr s16 counting_state = 72;
constexpr s16 periodic_state = 78;
constexpr s16 free_state = 51;
constexpr s32 periodic_period = 31;
// Returned as it stands, so it may lie below the floor of 15, which applies to the timed path.
// Without presses, 5 drops by one per call and goes below zero on the sixth.
constexpr s16 plain_countdown = 5;
constexpr s16 long_countdown = 30;
constexpr s16 least_countdown = 15;
constexpr u32 countdown_timer_mode = 1;
constexpr u32 escape_slot = 19;
constexpr s32 variant_offset = 292;
constexpr s16 struck_animation = 6579;
// Half a turn is 2048 units here, so a full circle is 4096 and 1024 is a quarter turn.
constexpr s32 flank_turn = 1024;
constexpr s32 turn_per_frame = 22;
constexpr s32 half_turn = 2048;
constexpr s16 right_side_animation = 6129;
constexpr s16 left_side_animation = 6099;
// These five low bits are the reasons that end the watch. Both bodies raise 0x01, 0x02 or 0x04
// only while none of the five is set, so the first reason wins. The higher bits 0x20, 0x40 and
// 0x80 carry progress and do not block a reason.
constexpr u16 any_cue = 0x1F;

// The settings word.
constexpr u32 contact_cues = 0x02;
constexpr u32 timed_countdown = 0x20;
constexpr u32 timed_even_when_marked = 0x100;
// state_flags
constexpr u16 first_mark = 0x0008;
constexpr u16 marked = 0x0020;
// motion_flags
constexpr u16 left_free = 0x0010;
constexpr u16 both_able = 0x0400;
// extra_flags
constexpr u16 gives_way = 0x0001;
constexpr u16 holds_on = 0x0002;
// actor_flags
constexpr u8 able = 0x08;
// action record flags (+0x1C)
constexpr u32 turned_action = 0x100000;
constexpr u32 leaves_posed = 0x4;

GUEST_INLINE bool both_able_actors(const u8* rdram, const Pair& p) {
    return (read_u8(rdram, p.a + actor::actor_flags) & able) != 0 &&
           (read_u8(rdram, p.l + actor::actor_flags) & able) != 0;
}
GUEST_INLINE bool control_press(u8* rdram, guest_context* ctx, const Pair& p) {
    return (read_u16(rdram, p.context + frame::buttons_b) & 0x0010) != 0 ||
           (call(rdram, ctx, func_800F7BD8) & 0xFF) != 0;
}
GUEST_INLINE void leave_pair(u8* rdram, guest_context* ctx, u32 a) {
    // The flag is raised before the state change, so func_800F4F50 already finds it set.
    or_half(rdram, a + actor::motion_flags, left_free);
    call(rdram, ctx, func_800F4F50, {a, static_cast<u32>(free_state)});
}

// The countdown of a new round.
s16 first_countdown(u8* rdram, guest_context* ctx, const Pair& p) {
    const u32 s = play_options(rdram);
    if ((s & timed_countdown) == 0) {
        return plain_countdown;
    }
    // A marked actor gets the fixed 30 unless the settings word also has 0x100. This return comes
    // before half_1E is incremented, so such rounds are not counted there.
    if ((read_u16(rdram, p.a + actor::state_flags) & marked) != 0 && (s & timed_even_when_marked) == 0) {
        return long_countdown;
    }
    set_half(rdram, p.a + actor::half_1E, half(rdram, p.a + actor::half_1E) + 1);
    auto n = static_cast<s16>(call(rdram, ctx, func_8012062C, {p.a, p.l, countdown_timer_mode}));
    if (both_able_actors(rdram, p)) {
        or_half(rdram, p.a + actor::motion_flags, both_able);
    } else {
        // The computed value is dropped unless both actors carry the able bit, yet func_8012062C
        // has been called by then either way. With both able, a result of 9 is raised to 15 below
        // and a result of 40 stays 40.
        n = long_countdown;
    }
    return n < least_countdown ? least_countdown : n;
}

// Sub-step 1 of the counting side; `contact` the positioning test's result.
void count_down(u8* rdram, guest_context* ctx, const Pair& p, u32 contact) {
    or_byte(rdram, p.a + actor::contact_block_bits, 0x06);
    const auto r =
        static_cast<s32>(call(rdram, ctx, func_8013EE44, {p.a, read_u16(rdram, p.context + frame::buttons_b), 1}));
    s32 n = half(rdram, p.a + actor::recovery_count);
    // Results 1, 3 and 4 take off an extra 1, 2 or 3, and the next line takes off the regular 1. A
    // countdown of 15 with result 4 therefore becomes 11, while any other result leaves 14.
    n -= r == 1 ? 1 : r == 3 ? 2 : r == 4 ? 3 : 0;
    n -= 1;
    set_half(rdram, p.a + actor::recovery_count, n);
    if (half(rdram, p.a + actor::recovery_count) < 0) {
        // An active stick pins an expired countdown at zero, so the cue below waits. The first
        // call with the stick at rest takes it to -1 or lower and lets it through.
        if (half(rdram, p.context + frame::stick_active) != 0) {
            set_half(rdram, p.a + actor::recovery_count, 0);
        }
        // Expiry does nothing if the partner already has a reason to end, which keeps a press or
        // contact from being overwritten by the countdown's 0x02.
        if (half(rdram, p.a + actor::recovery_count) < 0 && (cues(rdram, p.l) & any_cue) == 0) {
            set_cues(rdram, p.l, 0x02);
            call(rdram, ctx, func_800F6744, {p.a, escape_slot});
            call(rdram, ctx, func_8012018C, {p.a, p.a, p.l});
        }
    }
    const s16 state = state_of(rdram, p.a);
    if (state == periodic_state) {
        // The counter is zeroed in sub-step 0 and goes up once per call, so func_8012018C runs on
        // every 31st call in this state, with the partner as its first two arguments.
        const u32 at = cp::periodic_frames_of(p.i);
        set_half(rdram, at, half(rdram, at) + 1);
        if (half(rdram, at) >= periodic_period) {
            call(rdram, ctx, func_8012018C, {p.l, p.l, p.a});
            set_half(rdram, at, 0);
        }
    }
    const u32 s = play_options(rdram);
    const u16 flags = read_u16(rdram, p.a + actor::state_flags);
    // Tested after the countdown, so when both happen in one call the 0x02 cue is already up and
    // contact is ignored.
    if (contact != 0 && (cues(rdram, p.l) & any_cue) == 0 && (s & contact_cues) != 0 && (flags & marked) == 0) {
        set_cues(rdram, p.l, 0x04);
        if (both_able_actors(rdram, p)) {
            call(rdram, ctx, func_800EA658);
        }
    }
    if ((cues(rdram, p.l) & any_cue) != 0) {
        // Takes back the motion bit that first_countdown may have raised, as soon as the round has
        // a reason to end.
        clear_half(rdram, p.a + actor::motion_flags, both_able);
    }
    // The partner raises 0x20 in the same call in which it starts its follow-up. Waiting for it
    // matters in state 72, where partner_next works from the partner.
    if (!cue(rdram, p.l, 0x20)) {
        return;
    }
    if ((s & timed_countdown) != 0 && cue(rdram, p.l, 0x02) &&
        ((flags & first_mark) != 0 || ((flags & marked) != 0 && (s & timed_even_when_marked) != 0))) {
        set_half(rdram, p.a + actor::half_20, half(rdram, p.a + actor::half_20) + 1);
    }
    // Each index is one above the 6, 4 or 2 the watching side picks for the same cue, so the two
    // play matching halves: 0x10 gives 6 and 7, 0x08 gives 4 and 5, the rest 2 and 3.
    const u32 k = cue(rdram, p.l, 0x10) ? 7 : cue(rdram, p.l, 0x08) ? 5 : 3;
    const u32 id =
        state == counting_state ? static_cast<u32>(partner_next(rdram, p.l)) : kind_animation(rdram, ctx, p.l, k);
    play(rdram, ctx, p.a, id, 6);
    advance(rdram, p.a);
}

} // namespace

// The watching side of the press countdown pair (states 71 and its sister).
void func_80121880(u8* rdram, guest_context* ctx) {
    // ctx is all pair_of has to find the actors by, so it runs before the calls below load their
    // own arguments into it.
    const Pair p = pair_of(rdram, ctx);
    call(rdram, ctx, func_80139390, {p.a, p.l, 0, 0});
    const s16 state = state_of(rdram, p.a);
    switch (sub_step(rdram, p.a)) {
    case 0:
        if (state == watching_state) {
            play(rdram, ctx, p.a, static_cast<s32>(read_s16(rdram, p.a + actor::animation_id)) + 2, 0);
        } else {
            const s8 owner = read_s8(rdram, p.a + actor::action_table);
            // One byte is read from the table row of the signed action_table value, at the column
            // action_slot. A byte of 3 makes the number passed on 295.
            const u32 variant = ar::action_variant_slots +
                                ar::variant_table_stride * static_cast<u32>(static_cast<s32>(owner)) +
                                static_cast<u32>(static_cast<s32>(read_s16(rdram, p.a + actor::action_slot)));
            call(rdram, ctx, func_800F653C,
                 {p.a, static_cast<u32>(static_cast<s32>(owner)),
                  static_cast<u32>(variant_offset + read_u8(rdram, variant))});
            play(rdram, ctx, p.a, kind_animation(rdram, ctx, p.a, 0), 1);
        }
        advance(rdram, p.a);
        [[fallthrough]];
    case 1: {
        or_byte(rdram, p.a + actor::contact_block_bits, 0x05);
        // Bit 0x80 goes up further down, at the end of the first pass, so a press on the entry
        // call is not taken.
        if (cue(rdram, p.a, 0x80)) {
            const u16 e = read_u16(rdram, p.l + actor::extra_flags);
            if ((e & gives_way) != 0 && (e & holds_on) == 0) {
                write_u16(rdram, p.a + actor::pair_step_bits, 0x08);
                write_u16(rdram, p.l + actor::pair_step_bits, 0);
            }
            if ((cues(rdram, p.a) & any_cue) == 0 && control_press(rdram, ctx, p)) {
                set_cues(rdram, p.a, 0x01);
                // Left on the counting side for its sub-step 2, where outside state 72 it selects
                // func_800F76E8 over leave_pair.
                set_cues(rdram, p.l, 0x40);
            }
        }
        set_cues(rdram, p.a, 0x80);
        // Cues 0x01, 0x02 and 0x10 cut the current animation short. Cues 0x04 and 0x08 wait for
        // its last frame, and with no cue at all the actor stays here even after the animation has
        // ended.
        if (frames_left(rdram, p.a) > 0 && (cues(rdram, p.a) & 0x13) == 0) {
            break;
        }
        if ((cues(rdram, p.a) & any_cue) == 0) {
            break;
        }
        set_cues(rdram, p.a, 0x20);
        const u32 k = cue(rdram, p.a, 0x10) ? 6 : cue(rdram, p.a, 0x08) ? 4 : 2;
        const u32 id = state == watching_state
                           ? static_cast<u32>(read_s16(rdram, p.a + actor::animation_id) + static_cast<s32>(k))
                           : kind_animation(rdram, ctx, p.a, k);
        play(rdram, ctx, p.a, id, 6);
        advance(rdram, p.a);
        break;
    }
    case 2:
        if (frames_left(rdram, p.a) <= 0) {
            call(rdram, ctx, func_8013BF8C, {p.a});
            call(rdram, ctx, func_800F511C, {p.a});
            if (cue(rdram, p.a, 0x10)) {
                call(rdram, ctx, func_800F76E8, {p.a});
            } else {
                call(rdram, ctx, func_800F4F50, {p.a, static_cast<u32>(free_state)});
            }
        }
        break;
    case 3: {
        const Frame v(ctx, 16);
        call(rdram, ctx, func_80139FCC, {p.a + actor::joint_point(2), p.l + actor::joint_point(2), v.address()});
        call(rdram, ctx, func_8013D9B0, {p.a, v.address()});
        if (frames_left(rdram, p.a) <= 0) {
            call(rdram, ctx, func_8013BF8C, {p.a});
            // The half turn must be applied before the difference below is taken, because that
            // difference decides the side.
            if ((action_bits(rdram, p.a) & turned_action) != 0) {
                set_facing(rdram, p.a, angle_sum(rdram, ctx, facing_of(rdram, p.a), half_turn));
            }
            const s32 d = angle_difference(rdram, ctx, facing_of(rdram, p.l), facing_of(rdram, p.a));
            const s16 side = d >= 0 ? 3 : 1;
            set_half(rdram, p.a + actor::target_quarter, side);
            play(rdram, ctx, p.a, s32{side == 3 ? right_side_animation : left_side_animation}, 1);
            step_now(rdram, ctx, p.a, 1);
        }
        break;
    }
    default: break;
    }
}

// The counting side of the press countdown pair (states 72 and 78).
void func_80121C28(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const u32 contact = call(rdram, ctx, func_80139390, {p.a, p.l, 0, 0});
    const s16 state = state_of(rdram, p.a);
    switch (sub_step(rdram, p.a)) {
    case 0:
        or_byte(rdram, p.a + actor::contact_block_bits, 0x06);
        if (state == counting_state) {
            set_half(rdram, p.a + actor::contact_value, -1);
            play(rdram, ctx, p.a, partner_next(rdram, p.l), 1);
        } else {
            play(rdram, ctx, p.a, kind_animation(rdram, ctx, p.l, 1), 1);
        }
        set_half(rdram, cp::periodic_frames_of(p.i), 0);
        set_half(rdram, p.a + actor::recovery_count, first_countdown(rdram, ctx, p));
        // Comes before the fall-through, so the first count_down, which calls the same function
        // with 1 as its last argument, follows this call. That first count happens in the entry
        // call itself.
        call(rdram, ctx, func_8013EE44, {p.a, 0, 0});
        advance(rdram, p.a);
        [[fallthrough]];
    case 1: count_down(rdram, ctx, p, contact); break;
    case 2: {
        if (frames_left(rdram, p.a) > 0) {
            break;
        }
        call(rdram, ctx, func_8013BF8C, {p.a});
        const bool gives = (read_u16(rdram, p.a + actor::extra_flags) & gives_way) != 0;
        bool posed = gives;
        // In state 72 gives_way alone decides. Otherwise a marked actor, the partner's action flag
        // 0x4 or the press cue 0x40 also leads to func_800F76E8.
        if (state != counting_state) {
            posed = posed || (read_u16(rdram, p.a + actor::state_flags) & marked) != 0 ||
                    (action_bits(rdram, p.l) & leaves_posed) != 0 || cue(rdram, p.a, 0x40);
        }
        if (posed) {
            call(rdram, ctx, func_800F76E8, {p.a});
        } else {
            leave_pair(rdram, ctx, p.a);
        }
        break;
    }
    case 3: {
        play(rdram, ctx, p.a, s32{struck_animation}, 1);
        const u32 source = read_u32(rdram, p.context + frame::leader_actor);
        call(rdram, ctx, func_8012018C, {source, source, p.a});
        advance(rdram, p.a);
        break;
    }
    case 4: {
        const s32 l_facing = facing_of(rdram, p.l);
        const s32 d = angle_difference(rdram, ctx, facing_of(rdram, p.a), l_facing);
        // The target is a quarter turn to one side of the partner's facing, the side taken from
        // the sign of the difference. For a partner facing 2000 that is 3024 or 976. It is worked
        // out anew on each call, so it follows a turning partner.
        const s32 target = angle_sum(rdram, ctx, l_facing, d >= 0 ? flank_turn : -flank_turn);
        call(rdram, ctx, func_800F5610, {p.a, static_cast<u32>(target), turn_per_frame, 0});
        // In its sub-step 3 the partner still reads this actor's joint point and facing, so this
        // side holds until the partner has moved on.
        if (frames_left(rdram, p.a) <= 0 && sub_step(rdram, p.l) != 3) {
            step_now(rdram, ctx, p.a, 0);
        }
        break;
    }
    default: break;
    }
}
