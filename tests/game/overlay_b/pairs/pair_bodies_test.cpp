// The pair bodies, both sides of a pair run frame by frame in the state
// step's order on two actors that meet only through the leader's
// pair_step_bits: the hold bodies, the press contest and the glide-and-
// hand-over bodies.
#include "../contact_body_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/pairs/pair_hold.hpp"
#include "game/overlay_b/moves/press_counters.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace pair_bodies_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace context = game::actor_frame_context;
namespace hold = game::pair_hold;

// The bounds are written after place_walls so that they are the ones that stay. At 1000 on each
// side, all 17 rectangles reach far beyond the places used here, near (30, 80), and leave the pair
// where the bodies put it.
void wide_walls(RomSegment data) {
    place_walls(data);
    for (u32 k = 0; k < 17; k++) {
        data.put_f32s(game::wall_constraint::wall_rectangles + 16 * k, {1000.0f, 1000.0f, -1000.0f, -1000.0f});
    }
}

// X (actor 0) leads, L (actor 1) follows.
class PairBodies : public ContactBodyMatch {
protected:
    PairBodies()
        : ContactBodyMatch({{5771, 5806}, {5932, 5935}, {6269, 6269}, {6600, 6610}, {6619, 6625}}, wide_walls) {
        w.put_point(l + actor::base_position, 30.0f, 0.0f, 80.0f);
        w.put_point(l + actor::position, 30.0f, 0.0f, 80.0f);
        w.put_u32(l + actor::facing, 700);
        put_state(x, 84);
        put_state(l, 85);
    }
    // The frame context of actor `who`, as the state step fills it.
    u32 frame_context_for(u32 who, u16 pressed = 0, u16 recent = 0) {
        const u32 i = who == x ? 0 : 1;
        w.put_u8(frame_context + context::actor_index, static_cast<u8>(i));
        w.put_u8(frame_context + context::linked_index_copy, static_cast<u8>(i ^ 1));
        set_context(who, who == x ? l : x);
        // Both button halves are rewritten on each call, zero by default, so a press lasts for the
        // one run it is passed to.
        w.put_u16(frame_context + context::buttons_b, pressed);
        w.put_u16(frame_context + context::buttons_recent_b, recent);
        return frame_context;
    }
    // Runs a body for actor `who` as the state step does: its frame context,
    // then again in the same state while it asks to run again.
    void run(zarn::GuestFunction* f, u32 who, u16 pressed = 0, u16 recent = 0) {
        const u16 state = w.u16_at(who + actor::state_id);
        // Bit 0 of frame_flags is the body's wish to run again. It is cleared before each pass,
        // since a bit left from the last one would look like a new wish. A change of state ends
        // the loop even with the bit set, because the next pass would belong to another state's
        // body; four passes are the limit.
        for (int k = 0; k < 4; k++) {
            w.put_u16(who + actor::frame_flags, static_cast<u16>(w.u16_at(who + actor::frame_flags) & ~1));
            w.call(f, {frame_context_for(who, pressed, recent)});
            if ((w.u16_at(who + actor::frame_flags) & 1) == 0 || w.u16_at(who + actor::state_id) != state) {
                break;
            }
        }
    }
    // The animations count on by a frame.
    void tick() {
        for (const u32 who : {x, l}) {
            // A count of 0 wraps to 0xFFFF, which reads as -1 when taken as signed.
            w.put_u16(who + actor::animation_frames_left,
                      static_cast<u16>(w.u16_at(who + actor::animation_frames_left) - 1));
        }
    }
    u16 steps(u32 who) const { return w.u16_at(who + actor::pair_step_bits); }
};

TEST_F(PairBodies, AHeavyPairRePairsAtTheEndOfTheGlide) {
    w.put_u32(x + actor::status_bits_b, hold::heavy_pair | hold::turning);
    bool held = false;
    // Twelve frames are more than the seven a glide needs, so a pair that never leaves state 84
    // fails the checks below instead of looping. The flag remembers a hold seen on any frame,
    // because the sub-step may have moved on by the end.
    for (int f = 0; f < 12 && half(x, actor::state_id) == 84; f++) {
        run(func_801350A0, x);
        run(func_801355D0, l);
        held = held || half(x, actor::sub_step) == 2;
        tick();
    }
    EXPECT_EQ(half(x, actor::state_id), 0x5E);
    EXPECT_EQ(half(l, actor::state_id), 0x5F);
    EXPECT_FALSE(held) << "never reaches the hold";
}

TEST_F(PairBodies, AHandedOnPairTakesBothSidesToSubStep8) {
    w.put_u32(x + actor::status_bits_b, hold::handed_on | hold::turning);
    // Both glides take six moving frames and end on the seventh.
    for (int f = 0; f < 7; f++) {
        run(func_801350A0, x);
        run(func_801355D0, l);
        EXPECT_EQ(half(x, actor::sub_step), f < 6 ? 1 : 8) << f;
        EXPECT_EQ(half(l, actor::sub_step), f < 6 ? 1 : 8) << f;
        tick();
    }
    EXPECT_EQ(half(x, actor::animation_id), 5797);
    EXPECT_EQ(half(l, actor::animation_id), 5798);
}

TEST_F(PairBodies, TheHoldParametersAreSetOncePerHold) {
    const u32 params = hold::params_of(0);
    w.put_u32(x + actor::status_bits_b, hold::turning);
    w.put_u32(x + actor::facing, 300);
    w.put_u16(x + actor::move_frames, 100);
    at_step(x, 2);
    run(func_801350A0, x);
    EXPECT_EQ(w.f32_at(params + hold::params_distance), 73.5f);
    // 300 + 2048 is 2348, past the top of the angle range at 2047, so a whole turn of 4096 comes
    // off and leaves -1748.
    EXPECT_EQ(static_cast<s32>(w.u32_at(params + hold::params_angle)), 300 + 2048 - 4096) << "a wrapping sum";
    EXPECT_EQ(half(x, actor::sub_step), 2) << "holding";

    // 11 and 5 are values the body would not compute here, so finding them after the next run
    // proves that a running hold does not set its parameters again.
    w.put_f32(params + hold::params_distance, 11.0f);
    w.put_u32(params + hold::params_angle, 5);
    run(func_801350A0, x);
    EXPECT_EQ(w.f32_at(params + hold::params_distance), 11.0f) << "kept";
    EXPECT_EQ(w.u32_at(params + hold::params_angle), 5u);

    // Leaving through sub-step 10 clears the mark; back in the hold they are set again.
    w.put_u16(x + actor::pair_step_bits, 0x000F);
    at_step(x, 10);
    run(func_801350A0, x);
    EXPECT_EQ(half(x, actor::animation_id), 5795);
    EXPECT_EQ(steps(x), 0x0005);
    EXPECT_EQ(half(x, actor::sub_step), 11);
    // With no frames left the animation of sub-step 11 is over: the leader goes back to the hold,
    // now with the close bit, the close animation 5775 and a new time of 150 frames.
    w.put_u16(x + actor::animation_frames_left, 0);
    run(func_801350A0, x);
    EXPECT_EQ(half(x, actor::sub_step), 2);
    EXPECT_EQ(half(x, actor::animation_id), 5775);
    EXPECT_EQ(half(x, actor::move_frames), 150);
    EXPECT_EQ(w.u32_at(x + actor::status_bits_b), hold::turning | hold::close);
    w.put_u32(x + actor::facing, 400);
    run(func_801350A0, x);
    EXPECT_EQ(w.f32_at(params + hold::params_distance), 53.5f) << "the close distance now";
    EXPECT_EQ(static_cast<s32>(w.u32_at(params + hold::params_angle)), 400 + 2048 - 4096);
}

TEST_F(PairBodies, TheFollowerReadsTheLeadersStepBits) {
    const struct {
        u16 bits;
        s16 step;
        s16 id;
    } cases[] = {{0x0001, 7, 5774}, {0x0009, 9, 5774}, {0x0008, 9, 6600}, {0x0002, 4, 6600}, {0x0000, 2, 6600}};
    // The ids 6600 and 5773 are set anew for each case. With 0x0001 the follower plays the
    // leader's animation plus one, 5774, and otherwise keeps 6600; 0x0008 picks sub-step 9 over 7,
    // and 0x0002 alone leads to the decision in 4.
    for (const auto& c : cases) {
        w.call(func_8013B744, {l, 6600, 1});
        w.put_u16(x + actor::animation_id, 5773);
        w.put_u32(x + actor::status_bits_b, hold::in_place);
        w.put_u16(x + actor::pair_step_bits, c.bits);
        at_step(l, 2, 5);
        // Called once and not through run, so the sub-step read afterwards is the first one
        // chosen, before a repeated pass could move on from it.
        w.call(func_801355D0, {frame_context_for(l)});
        EXPECT_EQ(half(l, actor::sub_step), c.step) << c.bits;
        EXPECT_EQ(half(l, actor::animation_id), c.id) << c.bits;
    }
}

TEST_F(PairBodies, ADecisionOfZeroEndsBothSidesInTheirNewStates) {
    w.put_u32(x + actor::status_bits_b, hold::in_place);
    w.put_u16(x + actor::move_frames, 100);
    at_step(x, 2, 0);
    at_step(l, 2, 0);
    // Frame 1: a press asks for the decision.
    run(func_801350A0, x, 0x8000);
    run(func_801355D0, l);
    EXPECT_EQ(half(x, actor::sub_step), 3);
    EXPECT_EQ(half(l, actor::sub_step), 2);
    tick();
    // Frame 2: the leader decides (an action of its own) and keeps its bit 0x0002 up.
    run(func_801350A0, x, 0, 0x4000);
    EXPECT_EQ(steps(x), hold::deciding);
    EXPECT_EQ(half(x, actor::sub_step), 6);
    EXPECT_EQ(half(x, actor::action_slot), 0x95);
    run(func_801355D0, l);
    EXPECT_EQ(half(l, actor::sub_step), 6) << "to its decision and on to the end";
    tick();
    // Frame 3: both enter their states.
    run(func_801350A0, x);
    run(func_801355D0, l);
    EXPECT_EQ(half(x, actor::state_id), 88);
    EXPECT_EQ(half(l, actor::state_id), 89);
}

TEST_F(PairBodies, ADecisionOfTwoReturnsToTheHoldAndTheFollowerStays) {
    w.put_u32(x + actor::status_bits_b, hold::turning);
    w.put_u16(x + actor::move_frames, 100);
    at_step(x, 2, 0);
    at_step(l, 2, 0);
    run(func_801350A0, x, 0x8000);
    run(func_801355D0, l);
    tick();
    // No recent button means a decision of 2. The leader's bits are back at 0 before the
    // follower's turn, so the follower sees nothing to answer and stays in 2.
    run(func_801350A0, x);
    run(func_801355D0, l);
    EXPECT_EQ(half(x, actor::sub_step), 2);
    EXPECT_EQ(steps(x), 0);
    EXPECT_EQ(half(l, actor::sub_step), 2);
    // A follower that reached its decision while the leader holds goes back too.
    at_step(l, 4, 0);
    run(func_801355D0, l);
    EXPECT_EQ(half(l, actor::sub_step), 2);
}

TEST_F(PairBodies, TheTakeOverSwapsTheRoles) {
    w.put_u32(x + actor::status_bits_b, 0x880);
    // taken_over beside deciding turns the follower's decision step into a change of roles: actor
    // 1 enters the leading state 88 and takes over the status bits 0x880, and actor 0 gets 89. The
    // two index fields must point across, 0 in L and 1 in X.
    w.put_u16(x + actor::pair_step_bits, hold::taken_over | hold::deciding);
    at_step(l, 4, 0);
    run(func_801355D0, l);
    EXPECT_EQ(half(l, actor::state_id), 88);
    EXPECT_EQ(half(x, actor::state_id), 89);
    EXPECT_EQ(w.u8_at(l + actor::hold_partner_index), 0);
    EXPECT_EQ(w.u8_at(x + actor::leader_index), 1);
    EXPECT_EQ(w.u32_at(l + actor::status_bits_b), 0x880u);
    EXPECT_EQ(w.u16_at(l + actor::frame_flags) & 0x0004, 0x0004);
}

TEST_F(PairBodies, SubStepsPastTheirMachinesDoNothing) {
    for (const auto& [body, who, step] : std::vector<std::tuple<zarn::GuestFunction*, u32, s16>>{
             {func_801350A0, x, 12}, {func_801355D0, l, 11}, {func_801350A0, x, -1}}) {
        neighbours() = Neighbours{};
        at_step(who, step, 0);
        w.put_u16(who + actor::motion_flags, 0);
        const std::vector<u8> before = w.bytes_at(who, actor::size);
        w.call(body, {frame_context_for(who)});
        std::vector<u8> after = w.bytes_at(who, actor::size);
        EXPECT_EQ(w.u16_at(who + actor::motion_flags), 0x2000) << step;
        // The halfword is stored high byte first, so 0x2000 lies in the byte at motion_flags
        // itself. Only that byte is put back; the low byte and the rest of the record are still
        // compared.
        after[actor::motion_flags] = before[actor::motion_flags];
        EXPECT_EQ(after, before) << step;
        EXPECT_TRUE(neighbours().calls.empty()) << step;
    }
}

// ---- The press contest ----

TEST_F(PairBodies, TheContestTimeRunsOutOnThe31stPressingCall) {
    // A count of 0 does not end the contest yet: call 30 leaves 0, and call 31 takes it to -1 and
    // raises bit 0x0001. The hundred animation frames keep the sub-step at 3 meanwhile.
    at_step(x, 3, 100);
    w.put_u16(x + actor::move_frames, 30);
    for (int k = 1; k <= 31; k++) {
        run(func_80136DF0, x);
        EXPECT_EQ(steps(x) & 0x0001, k == 31 ? 0x0001 : 0) << k;
    }
    EXPECT_EQ(half(x, actor::move_frames), -1);
    EXPECT_EQ(half(x, actor::sub_step), 3) << "the animation still runs";
}

TEST_F(PairBodies, TheLowerMeterDecidesTheLeadByItsProfile) {
    // In the rows b_profile stands before a_profile. The side with the lower meter decides, L on a
    // tie, and its own profile bit 0x02 means no lead. At 40 to 50 X decides: with a_profile 0 it
    // leads, bits 0x000F, even though b_profile is 0x02. At 60 to 50 L decides and leads with
    // 0x0007.
    const struct {
        s16 a_meter, b_meter;
        u32 b_profile, a_profile;
        u16 bits;
        s16 step;
        s16 id;
    } cases[] = {
        {50, 50, 0x02, 0x00, 0x0003, 5, 6600}, // a tie: B decides, its bit: no lead
        {50, 50, 0x00, 0x02, 0x0007, 4, 5805}, // a tie: B takes the lead
        {40, 50, 0x02, 0x00, 0x000F, 4, 5806}, // A lower: A takes the lead
        {40, 50, 0x00, 0x02, 0x0003, 5, 6600}, {60, 50, 0x00, 0x00, 0x0007, 4, 5805},
    };
    for (const auto& c : cases) {
        w.call(func_8013B744, {x, 6600, 1});
        at_step(x, 3, 0);
        // Time and animation are both at 0, so a single run ends the contest and settles the lead.
        w.put_u16(x + actor::move_frames, 0);
        w.put_u16(x + actor::pair_step_bits, 0);
        w.put_u16(x + actor::meter, static_cast<u16>(c.a_meter));
        w.put_u16(l + actor::meter, static_cast<u16>(c.b_meter));
        w.put_u32(game::profile_record::at(0) + game::profile_record::profile_bits, c.a_profile);
        w.put_u32(game::profile_record::at(1) + game::profile_record::profile_bits, c.b_profile);
        run(func_80136DF0, x);
        EXPECT_EQ(steps(x), c.bits) << c.a_meter << " " << c.b_meter;
        EXPECT_EQ(half(x, actor::sub_step), c.step) << c.a_meter << " " << c.b_meter;
        EXPECT_EQ(half(x, actor::animation_id), c.id) << c.a_meter << " " << c.b_meter;
    }
}

TEST_F(PairBodies, TheHigherCountWinsAndATieGoesToTheLeader) {
    // Kind 2 of the kind table starts at 6622.
    w.put_u16(game::control_context::animation_bases + 2 * 2, 3);
    w.put_u16(x + actor::action_kind, 2);
    w.put_u16(l + actor::action_kind, 0);
    // The first round has equal counts, 0 to 0, and goes to X; the second is 3 to 0 for L. The
    // states are put back in between because the first round moves the pair to 0x6A and 0x6B.
    for (const s16 theirs : {s16{0}, s16{3}}) {
        put_state(x, 84);
        put_state(l, 85);
        w.put_u16(x + actor::sub_step, 5);
        w.put_u16(game::press_counters::press_tally + 0, 0);
        w.put_u16(game::press_counters::press_tally + 2, static_cast<u16>(theirs));
        run(func_80136DF0, x);
        if (theirs == 0) {
            EXPECT_EQ(half(x, actor::action_slot), 0x99);
            EXPECT_EQ(w.u8_at(x + actor::action_table), 0);
            EXPECT_EQ(half(x, actor::state_id), 0x6A);
            EXPECT_EQ(half(l, actor::state_id), 0x6B);
        } else {
            EXPECT_EQ(half(l, actor::action_slot), 0x99);
            EXPECT_EQ(w.u8_at(l + actor::action_table), 1) << "of the partner's set";
            // L's kind 0 gives 6619 + 1. X's own kind 2 would give 6622 + 1, so the id shows whose
            // kind was used.
            EXPECT_EQ(half(x, actor::animation_id), 6619 + 1) << "the winner's kind, offset 1";
            EXPECT_EQ(half(x, actor::state_id), 84) << "the follower pairs";
        }
    }
}

TEST_F(PairBodies, TheFollowerPlaysTheOtherLeadAnimationAndPairsAtTheEnd) {
    const struct {
        u16 bits;
        s16 step;
        s16 id;
    } cases[] = {{0x0007, 4, 5806}, {0x000F, 4, 5805}, {0x0003, 5, 6600}, {0x0001, 3, 6600}};
    // 0x0001 alone says that the time is over, and the follower waits in 3 until 0x0002 joins it.
    // With a lead it plays the id the leader did not: 5806 to the leader's 5805 for 0x0007, the
    // reverse for 0x000F.
    for (const auto& c : cases) {
        w.call(func_8013B744, {l, 6600, 1});
        at_step(l, 3, 4);
        w.put_u16(x + actor::pair_step_bits, c.bits);
        run(func_80137190, l);
        EXPECT_EQ(half(l, actor::sub_step), c.step) << c.bits;
        EXPECT_EQ(half(l, actor::animation_id), c.id) << c.bits;
    }
    at_step(l, 5, 0);
    run(func_80137190, l);
    EXPECT_EQ(half(l, actor::state_id), 0x6A) << "the follower first";
    EXPECT_EQ(half(x, actor::state_id), 0x6B);
}

// ---- The glide-and-hand-over pairs ----

TEST_F(PairBodies, TheLeaderStartsItsActionByTheCloseBit) {
    const struct {
        zarn::GuestFunction* body;
        u32 bits;
        s16 slot;
    } cases[] = {{func_801380E4, 0x800, 0x68},
                 {func_801380E4, 0x880, 0x69},
                 {func_801383C4, 0x800, 0x6A},
                 {func_801383C4, 0x880, 0x6B}};
    // The close bit 0x80 adds one to the slot, 0x68 to 0x69 and 0x6A to 0x6B. A single run covers
    // both the set-up and the first glide frame.
    for (const auto& c : cases) {
        at_step(x, 0, 0);
        w.put_u32(x + actor::status_bits_b, c.bits);
        w.put_u16(x + actor::action_kind, 0);
        run(c.body, x);
        EXPECT_EQ(half(x, actor::action_slot), c.slot) << std::hex << c.bits;
        EXPECT_EQ(half(x, actor::sub_step), 1) << "and on into the glide";
        EXPECT_EQ(half(x, actor::move_frames), 1) << "its first frame";
        EXPECT_EQ(half(x, actor::animation_id), 6619);
        EXPECT_EQ(mode_of(0), 2u);
    }
}

TEST_F(PairBodies, TheFollowerPlaysTheLeadersKindAnimationPlusOne) {
    w.put_u16(game::control_context::animation_bases + 2 * 2, 3);
    w.put_u16(x + actor::action_kind, 2);
    w.put_u16(l + actor::action_kind, 0);
    w.put_u32(x + actor::status_bits_b, 0x800);
    // Kind 2 starts 3 after 6619 and the follower adds one: 6623. L's own kind 0 would give 6620.
    for (zarn::GuestFunction* follower : {func_80138280, func_8013854C}) {
        at_step(l, 0, 0);
        run(follower, l);
        EXPECT_EQ(half(l, actor::animation_id), 6623);
        EXPECT_EQ(mode_of(1), 2u);
        EXPECT_EQ(half(l, actor::sub_step), 1);
        EXPECT_EQ(half(l, actor::move_frames), 1);
    }
}

TEST_F(PairBodies, OtherSubStepsDoNothingButTheRangeTestRunsWhereListed) {
    const struct {
        zarn::GuestFunction* body;
        u32 who;
        bool range;
    } cases[] = {
        {func_801380E4, 0, true}, {func_80138280, 1, true}, {func_801383C4, 0, false}, {func_8013854C, 1, false}};
    for (const auto& c : cases) {
        const u32 who = c.who == 0 ? x : l;
        // Three values outside the sub-steps that act, one of them negative. The whole record must
        // stay the same, byte for byte, while the range test still runs for the first two bodies.
        for (const s16 step : {s16{3}, s16{-1}, s16{7}}) {
            neighbours() = Neighbours{};
            at_step(who, step, 0);
            const std::vector<u8> before = w.bytes_at(who, actor::size);
            run(c.body, who);
            EXPECT_EQ(w.bytes_at(who, actor::size), before) << step;
            EXPECT_EQ(calls_of("func_80139390").size(), c.range ? 1u : 0u) << step;
        }
    }
}

TEST_F(PairBodies, TheGlidePairsHandOverAtTheirAnimationsEnd) {
    // The action the set-up started: nothing to pair.
    w.put_u32(x + actor::action_record, game::action_records::record_at(0, 0x68));
    for (zarn::GuestFunction* leader : {func_801380E4, func_801383C4}) {
        put_state(x, 84);
        at_step(x, 2, 3);
        run(leader, x);
        EXPECT_EQ(half(x, actor::state_id), 84) << "frames left";
        // One frame left already counts as the end; with three the leader stays in 84.
        at_step(x, 2, 1);
        run(leader, x);
        EXPECT_NE(half(x, actor::state_id), 84) << "the control code handed over";
    }
}

} // namespace
} // namespace pair_bodies_cases
