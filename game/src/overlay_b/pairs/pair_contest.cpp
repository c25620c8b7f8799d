// A press contest between two paired actors: both glide into place, play the
// start, count presses for 30 frames, and the higher count takes the lead and
// re-pairs the two.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;

namespace {

// The leading side writes these bits into its own actor and the following side reads them there,
// so two separate step machines share one decision. Starting from 0, a lead played by A ends as
// 0x000F, a lead played by B as 0x0007, and no lead as 0x0003.
constexpr u16 time_up = 0x0001; // pair_step_bits of the leading actor
constexpr u16 settled = 0x0002;
constexpr u16 lead_taken = 0x0004;
constexpr u16 lead_is_leader = 0x0008;
constexpr u32 contest_steps = 6;
constexpr s16 contest_frames = 30;
constexpr u32 contest_action = 61; // the next action of both sides
constexpr u32 winning_action = 0x99;

struct Contest : PairFrame {
    void plays(u32 who, s32 id) const { PairFrame::plays(who, id, 1); }
    s16 presses(u32 who, u32 input, u32 mode) const {
        return static_cast<s16>(call(rdram, ctx, func_8013EE44, {who, input, mode}));
    }
    void tally() const { presses(a, read_u16(rdram, context + frame::buttons_b), 2); }
    void again() const {
        call(rdram, ctx, func_8013B87C,
             {a, static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::animation_id))), 1});
    }
    u16 leader_bits() const { return read_u16(rdram, a + actor::pair_step_bits); }
    void set_bits(u16 bits) const {
        write_u16(rdram, a + actor::pair_step_bits, static_cast<u16>(leader_bits() | bits));
    }
};

// The range call runs before the step is looked at, so it happens every frame on both sides, even
// with a step outside the contest.
Contest contest_of(u8* rdram, guest_context* ctx) {
    const Contest c{pair_frame(rdram, ctx)};
    call(rdram, ctx, func_80139390, {c.a, c.b, 0, 0});
    return c;
}

// The pressing of the leading side: the time, then the actor with the lower
// meter (B on a tie) decides by its profile whether a lead is played out.
void leading_presses(const Contest& c) {
    u8* rdram = c.rdram;
    c.tally();
    // Step 2 stores 30 and the test is for below zero, so the first call leaves 29, the 30th
    // leaves 0 and the 31st leaves -1 and sets time_up. The count keeps falling while the last
    // animation plays out.
    const auto left = static_cast<s16>(read_s16(rdram, c.a + actor::move_frames) - 1);
    write_u16(rdram, c.a + actor::move_frames, static_cast<u16>(left));
    if (left < 0) {
        c.set_bits(time_up);
    }
    if (c.playing()) {
        return;
    }
    // An animation that ends before the time is up is started again, so the outcome is decided at
    // the end of an animation and not in the middle of one.
    if ((c.leader_bits() & time_up) == 0) {
        c.again();
        return;
    }
    c.set_bits(settled);
    // The comparison is strict, so meters of 40 and 40 pick B. The lead is played out when the
    // profile bit 0x02 of the picked actor is clear.
    const u32 w = read_s16(rdram, c.a + actor::meter) < read_s16(rdram, c.b + actor::meter) ? c.a : c.b;
    if ((read_u32(rdram, read_u32(rdram, w + actor::profile_record) + game::profile_record::profile_bits) & 0x02) ==
        0) {
        c.set_bits(static_cast<u16>(lead_taken | (w == c.a ? lead_is_leader : 0)));
    }
    if ((c.leader_bits() & lead_taken) == 0) {
        c.go(5);
        return;
    }
    c.plays(c.a, (c.leader_bits() & lead_is_leader) != 0 ? 5806 : 5805);
    c.go(4);
}

} // namespace

// The leading side of a press contest.
void func_80136DF0(u8* rdram, guest_context* ctx) {
    const Contest c = contest_of(rdram, ctx);
    // The unsigned cast turns a negative step into a large number, so one test rejects both ends
    // of the range.
    if (static_cast<u16>(c.step()) >= contest_steps) {
        return;
    }
    switch (c.step()) {
    case 0:
        call(rdram, ctx, func_80135AEC, {c.a, c.b});
        call(rdram, ctx, func_800F67DC, {c.a, contest_action});
        c.go(1);
        [[fallthrough]];
    case 1:
        if (leading_glide_step(rdram, ctx, c.a, c.b)) {
            c.go(2);
        }
        return;
    case 2:
        if (c.playing()) {
            return;
        }
        c.plays(c.a, 5803);
        c.presses(c.a, 0, 0);
        write_u16(rdram, c.a + actor::move_frames, static_cast<u16>(contest_frames));
        c.go(3);
        return;
    case 3: leading_presses(c); return;
    case 4:
        // Presses still count while the lead animation plays, so a contest with a lead goes on
        // counting after the 30 frames, and step 5 compares the longer totals.
        c.tally();
        if (!c.playing()) {
            c.go(5);
        }
        return;
    case 5: {
        const s16 mine = c.presses(c.a, 0, 3);
        const s16 theirs = c.presses(c.b, 0, 3);
        // Equal counts go to the leading side, because the partner must be strictly higher to win.
        if (mine < theirs) {
            call(rdram, ctx, func_800F6964, {c.b});
            call(rdram, ctx, func_800F653C,
                 {c.b, static_cast<u32>(static_cast<s32>(read_s8(rdram, c.context + frame::linked_index_copy))),
                  winning_action});
            c.plays(c.a, c.kind_animation(c.b, 1));
            return;
        }
        call(rdram, ctx, func_800F6964, {c.a});
        call(rdram, ctx, func_800F653C,
             {c.a, static_cast<u32>(static_cast<s32>(read_s8(rdram, c.context + frame::actor_index))), winning_action});
        c.plays(c.a, c.kind_animation(c.a, 0));
        c.plays(c.b, c.kind_animation(c.a, 1));
        call(rdram, ctx, func_800F5138, {c.a, 0x6A, c.b, 0x6B});
        return;
    }
    default: return;
    }
}

// The following side of a press contest.
void func_80137190(u8* rdram, guest_context* ctx) {
    const Contest c = contest_of(rdram, ctx);
    if (static_cast<u16>(c.step()) >= contest_steps) {
        return;
    }
    switch (c.step()) {
    case 0:
        call(rdram, ctx, func_80135D48, {c.a, c.b});
        call(rdram, ctx, func_800F67DC, {c.a, contest_action});
        write_u16(rdram, c.a + actor::move_frames, 0);
        c.go(1);
        [[fallthrough]];
    case 1:
        // The glide step relies on the caller's count, so the frame is added before the call. Step
        // 0 zeroes it and falls through, which makes the first glide frame number 1.
        write_u16(rdram, c.a + actor::move_frames, static_cast<u16>(read_s16(rdram, c.a + actor::move_frames) + 1));
        if (following_glide_step(rdram, ctx, c.a, c.b)) {
            c.go(2);
        }
        return;
    case 2:
        if (c.playing()) {
            return;
        }
        c.plays(c.a, 5804);
        c.presses(c.a, 0, 0);
        c.go(3);
        return;
    case 3: {
        c.tally();
        const u16 s = read_u16(rdram, c.b + actor::pair_step_bits);
        // The leader's settled bit is tested before this side's own animation, so the follower
        // leaves the press loop even in mid-animation. It then takes the animation the leader did
        // not: 5805 against the leader's 5806, or the reverse.
        if ((s & settled) != 0) {
            if ((s & lead_taken) != 0) {
                c.plays(c.a, (s & lead_is_leader) != 0 ? 5805 : 5806);
                c.go(4);
            } else {
                c.go(5);
            }
            return;
        }
        if (!c.playing()) {
            c.again();
        }
        return;
    }
    case 4:
        c.tally();
        if (!c.playing()) {
            c.go(5);
        }
        return;
    case 5:
        // No counts are compared on this side. It plays its own kind animation with offset 0 and
        // names itself first in the call, the mirror of what the leading side does when it wins.
        c.plays(c.a, c.kind_animation(c.a, 0));
        call(rdram, ctx, func_800F5138, {c.a, 0x6A, c.b, 0x6B});
        return;
    default: return;
    }
}
