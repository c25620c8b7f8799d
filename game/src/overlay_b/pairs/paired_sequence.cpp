// A paired sequence from both sides: the leader glides beside the follower,
// turns and plays a list of animations step by step; the follower mirrors
// each step with the id after the leader's. They meet through the leader's
// pair_step_bits.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include "../overlay_terms.hpp"
#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace geo = game::plane_geometry;
using game::overlay_terms::or_half;
using game::overlay_terms::set_steps;
using game::overlay_terms::steps_of;

namespace {

constexpr u32 paired_animation_list_a = 0x8014EF10u; // 5 ids a group
// List a has 4 groups of 5 two-byte ids, 40 bytes in total, which is why this list begins 0x28
// further on.
constexpr u32 paired_animation_list_b = 0x8014EF38u; // 3 ids a group
constexpr u16 may_mirror = 0x0001;                   // the leader's pair_step_bits
// Set by the follower on the leader; the leader sets the other step bits here itself.
constexpr u16 second_ending = 0x0002;
constexpr u16 cut_short = 0x0004;
constexpr u16 skip_step = 0x0008;
constexpr u16 long_ending = 0x0010;
constexpr u16 beside = 0x0400; // the follower's state_flags
constexpr s16 resting = 51;

// The range test, then true while the animation runs.
GUEST_INLINE bool waiting(const PairFrame& p) {
    call(p.rdram, p.ctx, func_80139390, {p.a, p.b, 0, 0});
    return p.playing();
}
// Plays the next id of the actor's animation list.
GUEST_INLINE void next_from_list(const PairFrame& p, u32 mode) {
    const u32 at = read_u32(p.rdram, p.a + actor::anim_list_ptr);
    // The pointer moves one id per call, so the path through the steps decides what is played. In
    // a group of five, entry 0 opens, 1 continues, 2 or 3 ends, and 4 is for a sequence cut short.
    // In a group of three, entry 1 or 2 ends.
    write_u32(p.rdram, p.a + actor::anim_list_ptr, at + 2);
    p.plays(p.a, read_s16(p.rdram, at), mode);
}
GUEST_INLINE void skip_list(const PairFrame& p, u32 bytes) {
    write_u32(p.rdram, p.a + actor::anim_list_ptr, read_u32(p.rdram, p.a + actor::anim_list_ptr) + bytes);
}

// Sub-step 1 of the leader: the glide beside the follower and the list to play.
void approach_set_up(const PairFrame& p) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    const u32 l = p.b;
    const s32 d =
        static_cast<s32>(call(rdram, ctx, func_80139F9C,
                              {read_u32(rdram, l + actor::facing), read_u32(rdram, p.context + frame::linked_angle)}));
    // The sign of d picks the flank, with 0 counting as positive. Offset, turn and group number n
    // change together so that they match: n is 0 for a negative d, otherwise 1, and the follower's
    // motion bit adds 2.
    float ox = 80.0f;
    s32 turn = -1024;
    u32 n = 1;
    if (d < 0) {
        ox = -80.0f;
        turn = 1024;
        n = 0;
    }
    const bool side = (flags_of(rdram, l) & beside) != 0;
    float oz = side ? 0.0f : 9.0f;
    if ((read_u16(rdram, l + actor::motion_flags) & 0x0001) != 0) {
        n += 2;
        oz = side ? 9.0f : -9.0f;
    }
    const Frame local(ctx, 2 * geo::offset_record_size);
    const u32 offset = local.address(0);
    const u32 target = local.address(geo::offset_record_size);
    write_f32(rdram, offset + 0, ox);
    write_f32(rdram, offset + 8, oz);
    call(rdram, ctx, func_8013A758, {l + actor::base_position, offset, read_u32(rdram, l + actor::facing), target});
    // approach calls the same function on later frames with no target and a last argument of 1, so
    // this call must come first to hand over the target.
    call(rdram, ctx, func_8013E570, {p.context, target, 0});
    write_u32(rdram, p.a + actor::target_facing,
              call(rdram, ctx, func_80139EB0, {read_u32(rdram, l + actor::facing), static_cast<u32>(turn)}));
    // A negative d with the motion bit set gives n = 2, which in list a starts at 0x8014EF10 + 20
    // = 0x8014EF24.
    write_u32(rdram, p.a + actor::anim_list_ptr,
              side ? paired_animation_list_b + 6 * n : paired_animation_list_a + 10 * n);
}

// Sub-step 2 of the leader: the glide and the turn; true once both are done.
bool approach(const PairFrame& p) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    or_half(rdram, p.a + actor::state_flags, 0x0001);
    or_half(rdram, p.a + actor::motion_flags, 0x0100);
    call(rdram, ctx, func_8013934C, {p.a, p.b, game::guest_calls::bits(2.0f), p.a + actor::spline_points, 2});
    const u32 g = call(rdram, ctx, func_8013E570, {p.context, 0, 1});
    const u32 r = call(rdram, ctx, func_800F5610, {p.a, read_u32(rdram, p.a + actor::target_facing), 56, 0});
    // Both calls are made on each frame of the approach, even if one part has finished first; a 1
    // from each makes the sum 2.
    return r + g == 2;
}

} // namespace

// The leading side of a paired sequence.
void func_8013FDF0(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    const u32 l = p.b;
    switch (p.step()) {
    case 0: {
        or_half(rdram, a + actor::state_flags, 0x0001);
        or_half(rdram, a + actor::motion_flags, 0x0100);
        const u32 id = call(rdram, ctx, func_8013C3C0, {p.context, 0, 0});
        p.plays(a, static_cast<s16>(id), 3);
        p.go(1);
        return;
    }
    case 1:
        approach_set_up(p);
        p.go(2);
        [[fallthrough]];
    case 2:
        if (!approach(p)) {
            return;
        }
        // Groups in list b have no middle entry, so the leader passes over step 3, and skip_step
        // makes the follower pass over its step 2.
        if ((flags_of(rdram, l) & beside) != 0) {
            p.go(4);
            set_steps(rdram, a, skip_step);
        } else {
            p.go(3);
        }
        next_from_list(p, 2);
        // The bit goes up in the same call that starts the first list animation. Any earlier, the
        // follower would take its id from the animation of step 0.
        set_steps(rdram, a, may_mirror);
        return;
    case 3:
        if (waiting(p)) {
            return;
        }
        // The button counts at the moment the opening animation has ended, not before. The pointer
        // then stands at entry 1, so skipping 6 bytes passes entries 1 to 3 and entry 4 is played.
        if ((read_u16(rdram, p.context + frame::buttons_a) & 0x0010) == 0) {
            p.go(7);
            skip_list(p, 6);
            set_steps(rdram, a, cut_short);
        } else {
            p.go(4);
        }
        next_from_list(p, 0);
        return;
    case 4:
        if (waiting(p)) {
            return;
        }
        // The pointer stands at entry 2 in a group of five and at entry 1 in a group of three;
        // skipping 2 bytes plays the entry after it.
        if ((steps_of(rdram, a) & second_ending) != 0) {
            if ((read_u16(rdram, l + actor::motion_flags) & 0x0001) != 0) {
                set_steps(rdram, a, long_ending);
            }
            skip_list(p, 2);
        }
        next_from_list(p, 0);
        p.go(5);
        return;
    case 5:
        if (waiting(p)) {
            return;
        }
        call(rdram, ctx, func_8013BF8C, {a});
        // The two short endings are opposites: the leader enters state 51 in the first, the
        // follower in the second. The long ending keeps the pair together, and the follower's step
        // 5 then passes both actors to func_800F5138.
        if ((steps_of(rdram, a) & long_ending) == 0) {
            if ((steps_of(rdram, a) & second_ending) == 0) {
                enter(p.rdram, p.ctx, a, resting);
            } else {
                call(rdram, ctx, func_800F76E8, {a});
            }
            call(rdram, ctx, func_800F511C, {a});
        } else {
            p.plays(a, 5775, 1);
            p.go(6);
        }
        return;
    case 6: p.plays(a, p.kind_animation(l, 1), 1); return;
    case 7:
        call(rdram, ctx, func_80139390, {a, l, 0, 0});
        call(rdram, ctx, func_8013B5B0, {p.context, 0});
        return;
    default: return;
    }
}

// The following side of a paired sequence.
void func_8014025C(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 f = p.a;
    const u32 l = p.b;
    // The leader's id is read at the moment of the call, so the leader must already have started
    // the animation that is to be matched.
    const auto mirror = [&](u32 mode) { p.plays(f, read_s16(rdram, l + actor::animation_id) + 1, mode); };
    switch (p.step()) {
    case 0:
        call(rdram, ctx, func_8013C1E4, {f});
        p.go(1);
        [[fallthrough]];
    case 1:
        or_half(rdram, f + actor::state_flags, 0x0001);
        if ((steps_of(rdram, l) & may_mirror) == 0) {
            return;
        }
        mirror(6);
        // Each test runs if the one before it has passed, so the two calls are not made for an
        // actor with flag 0x01. The leader reads the result in its step 4, when it picks the
        // ending.
        if ((read_u8(rdram, f + actor::actor_flags) & 0x01) == 0 &&
            static_cast<s32>(call(rdram, ctx, func_8012A71C, {f})) <= 128 &&
            (call(rdram, ctx, func_80120BA0, {f, 0, 12}) & 0xFF) != 0) {
            set_steps(rdram, l, second_ending);
        }
        p.go((steps_of(rdram, l) & skip_step) != 0 ? 3 : 2);
        return;
    case 2:
        if (waiting(p)) {
            return;
        }
        mirror(0);
        p.go((steps_of(rdram, l) & cut_short) != 0 ? 6 : 3);
        return;
    case 3:
        if (waiting(p)) {
            return;
        }
        mirror(0);
        if ((steps_of(rdram, l) & long_ending) != 0) {
            // Step 5 compares action_slot with the same 85 that can be passed on here.
            const bool c = (call(rdram, ctx, func_8013B4D4, {750}) & 0xFF) != 0;
            call(
                rdram, ctx, func_800F653C,
                {f, static_cast<u32>(static_cast<s32>(read_s8(rdram, p.context + frame::actor_index))), c ? 84u : 85u});
        }
        p.go(4);
        return;
    case 4:
        if (waiting(p)) {
            return;
        }
        call(rdram, ctx, func_8013BF8C, {f});
        if ((steps_of(rdram, l) & long_ending) == 0) {
            if ((steps_of(rdram, l) & second_ending) == 0) {
                call(rdram, ctx, func_800F76E8, {f});
            } else {
                enter(p.rdram, p.ctx, f, resting);
            }
            return;
        }
        p.plays(f, 5776, 1);
        write_u32(rdram, f + actor::facing, read_u32(rdram, l + actor::facing));
        p.go(5);
        return;
    case 5: {
        p.plays(f, p.kind_animation(f, 0), 1);
        call(rdram, ctx, func_800F5138, {f, 106, l, 107});
        // Slot 85 adds 0x04 to 0x880, and both actors get the same word. In the paired hold,
        // func_801355D0 tests that bit to choose 210 over 150 for move_frames.
        const u32 bits = read_s16(rdram, f + actor::action_slot) == 85 ? 0x884u : 0x880u;
        write_u32(rdram, f + actor::status_bits_b, bits);
        write_u32(rdram, l + actor::status_bits_b, bits);
        return;
    }
    case 6:
        if (waiting(p)) {
            return;
        }
        call(rdram, ctx, func_8013BF8C, {f});
        enter(p.rdram, p.ctx, f, 52);
        // Written after enter, so the sub-step left behind with state 52 is 1.
        p.go(1);
        return;
    default: return;
    }
}
