// The paired hold from both sides: the leading actor glides in, holds and
// decides; the following actor glides beside it and mirrors the decisions it
// reads from the leader's pair_step_bits and state.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/pair_hold.hpp"

#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace hold = game::pair_hold;
namespace ar = game::action_records;

namespace {

constexpr u16 held_actor = 0x2000; // motion_flags, every frame of a hold body
// Tells that the hold distance and angle are already stored. Step 2 of the leading body sets it on
// its first frame and step 10 clears it, so the return to step 2 works out both again.
constexpr u16 params_set = 0x0001; // state_marks
// The bodies compare the step as an unsigned value, so -1 becomes 65535 and the same single test
// turns away steps below 0 and above 11.
constexpr u32 leading_steps = 12;
constexpr u32 following_steps = 11;
constexpr s16 leading_state_after = 88;
constexpr s16 following_state_after = 89;
constexpr s16 holding_state = 84;

// In both bodies a is the actor being run and b its partner, so a is the leader in one body and
// the follower in the other. The two-argument plays hides the three-argument one of PairFrame and
// fixes the actor to a.
struct Body : PairFrame {
    void plays(s32 id, u32 mode) const { PairFrame::plays(a, id, mode); }
    void set_bits(u32 who, u16 bits) const {
        write_u16(rdram, who + actor::pair_step_bits,
                  static_cast<u16>(read_u16(rdram, who + actor::pair_step_bits) | bits));
    }
    void clear_responses(u32 who) const {
        // The upper four bits survive: 0x35 becomes 0x30.
        write_u8(rdram, who + actor::response_bits, static_cast<u8>(read_u8(rdram, who + actor::response_bits) & 0xF0));
    }
    void keep_apart() const { call(rdram, ctx, func_801392D0, {a, b, 0, game::guest_calls::bits(1.0f), 0, 2}); }
    void enter(u32 who, s16 state) const { call(rdram, ctx, func_800F4EC0, {who, static_cast<u32>(state)}); }
    bool marked_action(u32 who) const {
        // The record pointer is followed as it stands, so the actor needs a current action record
        // by the time a decision is made.
        return (read_u32(rdram, read_u32(rdram, who + actor::action_record) + ar::action_bits) & 0x100000) != 0;
    }
};

Body body_of(u8* rdram, guest_context* ctx) {
    const Body x{pair_frame(rdram, ctx)};
    // The flag goes on before the caller tests its sub-step, so a frame with a step out of range
    // sets it too.
    write_u16(rdram, x.a + actor::motion_flags,
              static_cast<u16>(read_u16(rdram, x.a + actor::motion_flags) | held_actor));
    return x;
}

// Sub-step 4 of the leading body: the follow-up decision and what it leads to.
void leading_decision(const Body& x) {
    u8* rdram = x.rdram;
    // The follower tells an open decision from a return to the hold by this bit, so back_to_hold
    // has to take it off again.
    x.set_bits(x.a, hold::deciding);
    const auto r = static_cast<s16>(call(rdram, x.ctx, func_801365E8, {x.context}));
    const u32 f = status_b(rdram, x.a);
    switch (r) {
    case hold::back_to_hold:
        write_u16(rdram, x.a + actor::pair_step_bits,
                  static_cast<u16>(read_u16(rdram, x.a + actor::pair_step_bits) & ~hold::deciding));
        // 4 - 2 puts the leader back in step 2. params_set stays on, so the distance and angle are
        // not set up afresh.
        x.go(static_cast<s16>(x.step() - 2));
        return;
    case hold::decided:
        // The follower repeats this test on the leader's status and record and plays the id one
        // higher: 5934 goes with 5935, 5932 with 5933. Step 5 waits for that extra animation;
        // otherwise step 6 comes next.
        if ((f & hold::facing_partner) != 0 && x.marked_action(x.a)) {
            x.plays((f & hold::close) != 0 ? 5934 : 5932, 1);
            x.go(5);
        } else {
            x.go(6);
        }
        return;
    case hold::partner_follows:
        // The step stays at 4. The follower's decision picks up taken_over and enters both actors
        // in their new states, so the leader does not advance by itself.
        x.set_bits(x.a, hold::taken_over);
        x.plays(x.kind_animation(x.b, 1), 1);
        return;
    case hold::leave:
        x.set_bits(x.a, hold::leaving);
        x.go(10);
        return;
    default: return;
    }
}

// Sub-step 4 of the following body: back to the hold, the take-over, or the end.
void following_decision(const Body& x) {
    u8* rdram = x.rdram;
    const u16 s = read_u16(rdram, x.b + actor::pair_step_bits);
    const u32 g = status_b(rdram, x.b);
    // Both conditions count: the state shows that the leader is still in the hold, and the cleared
    // deciding bit that it has gone back to its step 2.
    if (read_s16(rdram, x.b + actor::state_id) == holding_state && (s & hold::deciding) == 0) {
        x.go(static_cast<s16>(x.step() - 2));
        return;
    }
    if ((s & hold::taken_over) != 0) {
        x.plays(x.kind_animation(x.a, 0), 1);
        // The roles change hands: the follower enters the leading state 88 and the old leader
        // enters 89. The index writes below store the link the new way round, and the old leader's
        // status bits are copied so that the new leader carries them on.
        x.enter(x.a, leading_state_after);
        x.enter(x.b, following_state_after);
        call(rdram, x.ctx, func_800F511C, {x.b});
        write_u16(rdram, x.a + actor::frame_flags,
                  static_cast<u16>(read_u16(rdram, x.a + actor::frame_flags) | 0x0004));
        write_u8(rdram, x.a + actor::hold_partner_index, read_u8(rdram, x.context + frame::linked_index_copy));
        write_u8(rdram, x.b + actor::leader_index, read_u8(rdram, x.context + frame::actor_index));
        write_u32(rdram, x.a + actor::status_bits_b, status_b(rdram, x.b));
        return;
    }
    if ((g & hold::facing_partner) != 0 && x.marked_action(x.b)) {
        x.plays((g & hold::close) != 0 ? 5935 : 5933, 1);
        x.go(5);
        return;
    }
    x.go(6);
}

} // namespace

// The leading side of a paired hold.
void func_801350A0(u8* rdram, guest_context* ctx) {
    const Body x = body_of(rdram, ctx);
    if (static_cast<u16>(x.step()) >= leading_steps) {
        return;
    }
    switch (x.step()) {
    case 0:
        x.clear_responses(x.a);
        call(rdram, ctx, func_80135AEC, {x.a, x.b});
        x.go(1);
        [[fallthrough]];
    case 1: {
        if ((call(rdram, ctx, func_80135F58, {x.context}) & 0xFF) == 0) {
            return;
        }
        const u32 f = status_b(rdram, x.a);
        // Tested before handed_on, so a pair with both bits set leaves this way.
        if ((f & hold::heavy_pair) != 0) {
            call(rdram, ctx, func_800F5138, {x.a, 0x5E, x.b, 0x5F});
            return;
        }
        x.go((f & hold::handed_on) != 0 ? 8 : 2);
        return;
    }
    case 2: {
        const u32 params = hold::params_of(read_u8(rdram, x.context + frame::actor_index));
        // The first frame of the hold fixes distance and angle. Later frames skip this block, so a
        // change of facing or of the close bit does not rewrite them.
        if ((read_u16(rdram, x.a + actor::state_marks) & params_set) == 0) {
            write_u16(rdram, x.a + actor::state_marks,
                      static_cast<u16>(read_u16(rdram, x.a + actor::state_marks) | params_set));
            write_f32(rdram, params + hold::params_distance, (status_b(rdram, x.a) & hold::close) != 0 ? 53.5f : 73.5f);
            write_u32(rdram, params + hold::params_angle,
                      call(rdram, ctx, func_80139EB0, {read_u32(rdram, x.a + actor::facing), 0x800}));
            write_u16(rdram, x.a + actor::step_frames, 0);
        }
        call(rdram, ctx, func_8013604C, {x.context, params});
        const u32 r = call(rdram, ctx, func_801364C0, {x.context});
        if (r == 1) {
            x.go(3);
        } else if (r == 2) {
            // The follower finds hold_over in its own step 2, plays the id after the leader's and
            // goes to its step 7 as well.
            x.set_bits(x.a, hold::hold_over);
            x.go(7);
        }
        return;
    }
    case 3: x.go(4); [[fallthrough]];
    case 4: leading_decision(x); return;
    case 5:
        if (read_s16(rdram, x.a + actor::animation_frames_left) == 1) {
            x.go(6);
        }
        return;
    case 6:
        // A status with 0x80 or 0x100 set gives mode 1, otherwise mode 3. The follower reads the
        // same bits from the leader, so the two modes agree.
        x.plays(x.kind_animation(x.a, 0), (status_b(rdram, x.a) & 0x180) == 0 ? 3 : 1);
        x.enter(x.a, leading_state_after);
        return;
    case 7:
        if ((status_b(rdram, x.a) & 0x700) == 0) {
            x.keep_apart();
        }
        if (x.playing()) {
            return;
        }
        call(rdram, ctx, func_8013BF8C, {x.a});
        call(rdram, ctx, func_800F511C, {x.a});
        if ((status_b(rdram, x.a) & hold::at_side) != 0) {
            x.plays(6269, 3);
            x.go(9);
        } else {
            call(rdram, ctx, func_800F76E8, {x.a});
        }
        return;
    // Nothing in this step moves the leader on. The follower's step 8 does it, by writing 2 into
    // the leader's sub_step once its own animation has ended.
    case 8:
        if (x.playing()) {
            return;
        }
        call(rdram, ctx, func_800F6744, {x.a, 0});
        call(rdram, ctx, func_8012018C, {x.a, x.b, x.a});
        call(rdram, ctx, func_8013BF8C, {x.a});
        x.plays(5776, 1);
        return;
    case 9: call(rdram, ctx, func_8013B5B0, {x.context, 0x200}); return;
    case 10:
        x.plays(5795, 2);
        // With leaving still set, the follower would go to its step 9 again as soon as it was back
        // in step 2.
        write_u16(rdram, x.a + actor::pair_step_bits,
                  static_cast<u16>(read_u16(rdram, x.a + actor::pair_step_bits) & ~(hold::deciding | hold::leaving)));
        write_u16(rdram, x.a + actor::state_marks,
                  static_cast<u16>(read_u16(rdram, x.a + actor::state_marks) & ~params_set));
        x.go(11);
        return;
    case 11:
        x.keep_apart();
        if (x.playing()) {
            return;
        }
        call(rdram, ctx, func_8013BF8C, {x.a});
        // close is set before the return to step 2, where params_set is now off, so the new
        // distance comes out as 53.5.
        write_u32(rdram, x.a + actor::status_bits_b, status_b(rdram, x.a) | hold::close);
        write_u16(rdram, x.a + actor::move_frames, static_cast<u16>(call(rdram, ctx, func_80136018, {x.a, x.b})));
        x.plays(5775, 1);
        x.go(2);
        return;
    default: return;
    }
}

// The following side of a paired hold.
void func_801355D0(u8* rdram, guest_context* ctx) {
    const Body x = body_of(rdram, ctx);
    if (static_cast<u16>(x.step()) >= following_steps) {
        return;
    }
    const u16 pressed = read_u16(rdram, x.context + frame::buttons_b);
    // Shared by steps 1 and 2. move_frames is read after the call, so the count goes up by one
    // from whatever value the call left.
    const auto respond = [&] {
        call(rdram, ctx, func_80136D5C, {x.a, x.b, pressed});
        write_u16(rdram, x.a + actor::move_frames, static_cast<u16>(read_s16(rdram, x.a + actor::move_frames) + 1));
    };
    switch (x.step()) {
    case 0:
        x.clear_responses(x.a);
        call(rdram, ctx, func_80135D48, {x.a, x.b});
        write_u16(rdram, x.a + actor::move_frames, 0);
        x.go(1);
        [[fallthrough]];
    case 1:
        respond();
        if ((call(rdram, ctx, func_80136454, {x.a, x.b}) & 0xFF) == 0) {
            return;
        }
        x.go((status_b(rdram, x.b) & hold::handed_on) != 0 ? 8 : 2);
        return;
    case 2:
        if ((status_b(rdram, x.b) & hold::turning) != 0) {
            write_u32(rdram, x.a + actor::quarter_test_bits,
                      call(rdram, ctx, func_80139298, {x.a, x.b, 0, game::guest_calls::bits(4.0f), 0xFFFFE}));
        }
        respond();
        if ((read_u16(rdram, x.b + actor::pair_step_bits) & hold::hold_over) != 0) {
            x.plays(read_s16(rdram, x.b + actor::animation_id) + 1, 1);
            x.go(7);
        }
        // leaving is tested before deciding because a leader on its way out has both bits set; the
        // other order would miss it. As a separate test after hold_over it can also replace step 7
        // with step 9.
        if ((read_u16(rdram, x.b + actor::pair_step_bits) & hold::leaving) != 0) {
            x.go(9);
        } else if ((read_u16(rdram, x.b + actor::pair_step_bits) & hold::deciding) != 0) {
            call(rdram, ctx, func_800F5460, {x.a, 4});
        }
        return;
    case 3: x.go(4); [[fallthrough]];
    case 4: following_decision(x); return;
    case 5:
        if (read_s16(rdram, x.a + actor::animation_frames_left) == 1) {
            x.go(6);
        }
        return;
    case 6:
        x.plays(x.kind_animation(x.b, 1), (status_b(rdram, x.b) & 0x180) == 0 ? 3 : 1);
        x.enter(x.a, following_state_after);
        return;
    case 7:
        if ((status_b(rdram, x.b) & 0x700) == 0) {
            x.keep_apart();
        }
        call(rdram, ctx, func_8013B5B0, {x.context, 0});
        return;
    case 8: {
        if (x.playing()) {
            return;
        }
        call(rdram, ctx, func_8013BF8C, {x.a});
        x.plays(5775, 1);
        x.clear_responses(x.a);
        x.clear_responses(x.b);
        // 0x54 is 84, the holding state, and goes with this actor, while the partner gets 0x55:
        // the side that followed so far is now named as the holding one.
        call(rdram, ctx, func_800F5138, {x.a, 0x54, x.b, 0x55});
        x.go(2);
        // go moves this actor, so the partner's step is written directly; this is what brings it
        // out of its own step 8.
        write_u16(rdram, x.b + actor::sub_step, 2);
        write_u16(rdram, x.b + actor::move_frames, 0);
        // The order of these writes matters: the partner's bits are first cut down to 0x804, then
        // this actor takes the cut value plus close. A partner with 0x886 keeps 0x804, so the 0x04
        // test below gives 210 frames.
        write_u32(rdram, x.b + actor::status_bits_b, status_b(rdram, x.b) & 0x804);
        write_u32(rdram, x.a + actor::status_bits_b, status_b(rdram, x.b) | hold::close);
        write_u16(rdram, x.a + actor::move_frames, (status_b(rdram, x.a) & 0x04) != 0 ? 210 : 150);
        return;
    }
    case 9:
        x.plays(5796, 2);
        x.go(10);
        return;
    case 10:
        x.keep_apart();
        if (x.playing()) {
            return;
        }
        call(rdram, ctx, func_8013BF8C, {x.a});
        write_u16(rdram, x.a + actor::move_frames, 0);
        x.clear_responses(x.a);
        x.plays(5776, 1);
        x.go(2);
        return;
    default: return;
    }
}
