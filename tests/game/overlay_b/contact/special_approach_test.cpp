// The approach contact bodies, the special approach start and the special
// approach, run frame by frame on the actor and its linked actor.
#include "../pair_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/profile_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace special_approach_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ar = game::action_records;
namespace context = game::actor_frame_context;
namespace codes = game::direction_codes;
namespace profile = game::profile_record;

// The byte here is written and read back as a signed value, so 0xFF stands for -1, nobody reached.
constexpr u32 contact_target_index = 0x80166D70;
// Both push addresses hold two doubles in a row: a factor, then 8 bytes on the constant added to
// the product.
constexpr u32 rush_push = 0x80153C50;
constexpr u32 hit_push = 0x80153E08;

// The two pairs differ in both numbers, so an expected push also shows which pair the body read:
// 24 and 2.5 for the closing, 12 and 1.5 for the hit.
void approach_data(RomSegment data) {
    data.put_f64(rush_push, 24.0);
    data.put_f64(rush_push + 8, 2.5);
    data.put_f64(hit_push, 12.0);
    data.put_f64(hit_push + 8, 1.5);
}

// Fixture for the whole file. A test plants state in actor x and its linked actor l, scripts what
// the neighbouring functions answer, runs one body for one frame, then reads the actors and the
// recorded calls. The id pairs are first and last animation of a range, both ends included, and an
// animation a test expects has to lie in one of them.
class Special : public PairMatch {
protected:
    Special() : PairMatch({{5917, 5937}, {6619, 6640}}, approach_data) {
        // Each actor gets a profile of its own, so a test that changes profile::at(0) alters x's
        // features and leaves l's alone.
        w.put_u32(x + actor::profile_record, profile::at(0));
        w.put_u32(l + actor::profile_record, profile::at(1));
    }
    // The divisor bits of the recorded zone tests.
    std::vector<u32> pushes() const {
        // Argument 1 is kept as raw bits rather than turned into a float, because some expected
        // values are NaN, and NaN never compares equal to itself.
        std::vector<u32> out;
        for (const Call& c : calls_of("func_801389B8")) {
            out.push_back(c.args[1]);
        }
        return out;
    }
    // The order of rounding matters since the bits are compared: the quotient is taken in float,
    // widened, scaled and offset in double, and rounded to float once at the end. With 24 and 2.5,
    // 1 frame left over a span of 6 gives 24 / 6 + 2.5 = 6.5.
    static u32 push(double d1, double d2, float left, float span) {
        return std::bit_cast<u32>(static_cast<float>(d1 * static_cast<double>(left / span) + d2));
    }
    // A is playing its kind animation already, with its marks as given.
    void playing_kind(s16 frame, s16 left, u8 base, u8 mark_b) {
        // The animation is started first and the fields are written after it, so the given frame,
        // frames left and marks stand whatever the start put there.
        w.call(func_8013B744, {x, 6619, 3});
        w.put_u16(x + actor::animation_frame, static_cast<u16>(frame));
        w.put_u16(x + actor::animation_frames_left, static_cast<u16>(left));
        w.put_u8(x + actor::base_frames, base);
        w.put_u8(x + actor::anim_frame_mark_b, mark_b);
    }
};

// ---- The approach contact bodies ----

TEST_F(Special, AContactAdvancesBeforeTheClosingAndTheEndEntersState51) {
    put_state(x, 128);
    playing_kind(0, 5, 10, 4);
    w.put_u16(x + actor::sub_step, 1);
    // The contact test's answer is the index of the actor reached; 0xFFFFFFFF, -1, means nobody.
    neighbours().answers["func_8012D8E0"] = {1};
    run(func_8014656C, x);
    EXPECT_EQ(half(x, actor::sub_step), 2);
    // The second call goes on from the sub-step 2 the first one left. With no frames left it takes
    // the end, so the two calls can't be swapped.
    w.put_u16(x + actor::animation_frames_left, 0);
    run(func_8014656C, x);
    EXPECT_EQ(half(x, actor::state_id), 51);
}

TEST_F(Special, NoContactByTheEndTakesTheMissPath) {
    // The meter step is a signed byte at offset 0x18, the top byte of a big-endian word, hence the
    // shift by 24. The body has to sign-extend it: 0xF9 arrives at the meter call as 0xFFFFFFF9.
    w.put_u32(ar::record_at(0, 10) + 0x18, static_cast<u32>(-7) << 24);
    for (const u8 posture : {u8{10}, u8{30}}) {
        // A fresh Neighbours drops both the recorded calls and the scripted answers, so the answer
        // must be given again after it in each pass.
        neighbours() = Neighbours{};
        neighbours().answers["func_8012D8E0"] = {0xFFFFFFFF};
        put_state(x, 128);
        w.put_u32(x + actor::action_record, ar::record_at(0, 10));
        playing_kind(0, 0, 10, 4);
        w.put_u8(x + actor::anim_end_posture, posture);
        // Sub-step 1 with no frames left puts the failed contact test and the end of the animation
        // into a single call.
        w.put_u16(x + actor::sub_step, 1);
        // 271 is planted so that a slot left alone can be told from the 35 that the lying case
        // writes.
        w.put_u16(x + actor::action_slot, 271);
        run(func_8014656C, x);
        // Postures from 18 up count as lying here; 10 and 30 stand on either side of that limit.
        const bool lying = posture >= 18;
        // A landing on a lying actor moves both meters after the miss step.
        ASSERT_EQ(calls_of("func_8012A9F4").size(), lying ? 3u : 1u) << int{posture};
        EXPECT_EQ(calls_of("func_8012A9F4")[0].args[1], static_cast<u32>(-7)) << "the miss meter step";
        EXPECT_EQ(calls_of("func_8012018C").size(), lying ? 1u : 0u) << int{posture};
        EXPECT_EQ(half(x, actor::action_slot), lying ? 35 : 271) << int{posture};
        EXPECT_EQ(calls_of("func_800F76E8").size(), 1u) << "the hand-over by posture";
    }
}

TEST_F(Special, TheCatchByTheProfilesFeature) {
    for (const bool feature : {true, false}) {
        neighbours() = Neighbours{};
        put_state(x, 70);
        at_step(x, 0, 0);
        // Bit 0x1000 of x's feature word decides the catch. The word is written whole in each
        // pass, so the second pass runs with no feature at all.
        w.put_u32(profile::at(0) + profile::action_feature_bits, feature ? 0x1000 : 0);
        run(func_80145FA0, x);
        if (feature) {
            // Checked right after the first call, before the loop below can move the body on to
            // another animation.
            EXPECT_EQ(half(x, actor::animation_id), 5936);
        }
        // Runs frames until the body leaves sub-step 1. The limit of five makes a body that never
        // leaves it fail on the next check instead of looping for ever.
        for (int k = 0; k < 5 && half(x, actor::sub_step) == 1; k++) {
            run(func_80145FA0, x);
        }
        EXPECT_EQ(half(x, actor::sub_step), feature ? 2 : 5) << feature;
        if (!feature) {
            EXPECT_EQ(half(x, actor::animation_id), 5937);
            // One more frame on sub-step 5 sends control code 72. The whole list is compared, so
            // this is also the only code sent since the pass began.
            run(func_80145FA0, x);
            EXPECT_EQ(codes_used(), (std::vector<u32>{72}));
        }
    }
}

TEST_F(Special, TheDiveRaisesAGuardedPartnersCountByAThirdOfTheMark) {
    // The added count is the mark divided by 3 with the remainder dropped: 2 adds 0, 3 adds 1, 8
    // adds 2. The last row has a mark of 9, worth 3, but adds nothing because l lacks bit 0x0200.
    const struct {
        u16 l_flags;
        u8 mark;
        u16 added;
    } cases[] = {{0x0200, 0, 0}, {0x0200, 2, 0}, {0x0200, 3, 1}, {0x0200, 8, 2}, {0x0000, 9, 0}};
    for (const auto& c : cases) {
        put_state(x, 126);
        w.call(func_8013B744, {x, 6619, 3});
        // The mark is written after the animation starts, so the start can't replace the value
        // under test.
        w.put_u8(x + actor::anim_frame_mark_a, c.mark);
        at_step(x, 0, 5);
        w.put_u16(l + actor::state_flags, c.l_flags);
        // Starting from 10 shows that the body adds to the count and does not overwrite it: a mark
        // of 8 gives 12.
        w.put_u16(l + actor::recovery_count, 10);
        run(func_801462B0, x);
        EXPECT_EQ(w.u16_at(l + actor::recovery_count), 10 + c.added) << int{c.mark} << " " << c.l_flags;
        EXPECT_EQ(half(x, actor::action_slot), 269);
    }
}

TEST_F(Special, Slot267NeverTriesAContactAndFinishesThroughCode0x2000) {
    at_step(x, 0, 5);
    w.put_u16(x + actor::action_slot, 267);
    run(func_80146BB0_s9, x);
    // The first call goes from sub-step 0 straight to 4, past the steps in between.
    EXPECT_EQ(half(x, actor::sub_step), 4);
    // The code goes out with 3 frames left as well as with 1, so it is sent on each frame of
    // sub-step 4 and not just at the end.
    for (const s16 left : {s16{3}, s16{1}}) {
        w.put_u16(x + actor::animation_frames_left, static_cast<u16>(left));
        run(func_80146BB0_s9, x);
    }
    // Nothing resets the neighbours in this test, so both checks cover all three calls: no contact
    // test in any of them, and no code from the first.
    EXPECT_TRUE(calls_of("func_8012D8E0").empty());
    EXPECT_EQ(codes_used(), (std::vector<u32>{0x2000, 0x2000}));
}

TEST_F(Special, TheClosingsPushFollowsTheFramesLeftAndSkipsTheMarksFrame) {
    // The span is base minus mark_b. Row one stands on the mark's own frame, 4, and tests nothing.
    // Row two gives 24 * 5 / 6 + 2.5 = 22.5 and row three 6.5. In the last two rows base equals
    // the mark, so the span is 0 and the push becomes infinity for 3 frames left and NaN for 0.
    const struct {
        s16 frame, left;
        u8 base, mark_b;
        bool tested;
    } cases[] = {
        {4, 6, 10, 4, false}, {5, 5, 10, 4, true}, {9, 1, 10, 4, true}, {5, 3, 4, 4, true}, {5, 0, 4, 4, true}};
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        put_state(x, 128);
        playing_kind(c.frame, c.left, c.base, c.mark_b);
        // Sub-step 2 is where the closing runs, the step a contact leads to from sub-step 1.
        w.put_u16(x + actor::sub_step, 2);
        run(func_8014656C, x);
        if (!c.tested) {
            EXPECT_TRUE(pushes().empty()) << c.frame;
            continue;
        }
        ASSERT_EQ(pushes().size(), 1u) << c.frame;
        // A span of 0 goes into the division as it is. The test holds the body to that result, so
        // a guard against zero in the body would fail the last two rows.
        const float span = static_cast<float>(c.base) - static_cast<float>(c.mark_b);
        const u32 expected = push(24.0, 2.5, static_cast<float>(c.left), span);
        EXPECT_EQ(pushes()[0], expected) << c.frame << ": a span of " << span;
    }
}

// ---- The special approach start ----

TEST_F(Special, TheStartsVariantAndItsAnimation) {
    // With state flags 0 the variant k is 2 when action bit 0x8 is clear, plus 1 when profile bit
    // 0x800000 is set, and the animation is 5917 + k. With state flag 0x0010, motion bit 0x0004
    // gives k 4 and its absence k 5; motion bit 0x1000 then moves the animation on by 2, from 5926
    // to 5928 or from 5927 to 5929, without changing k.
    const struct {
        u16 state_flags, motion;
        u32 profile_bits, action_bits;
        s16 k;
        s16 id;
        s16 step;
    } cases[] = {// The timed move of a state without a rule takes one frame: on to turning at once.
                 {0x0000, 0, 0x000000, 0x8, 0, 5917, 2}, {0x0000, 0, 0x800000, 0x8, 1, 5918, 2},
                 {0x0000, 0, 0x000000, 0x0, 2, 5919, 2}, {0x0000, 0, 0x800000, 0x0, 3, 5920, 2},
                 {0x0010, 0x0004, 0, 0, 4, 5926, 2},     {0x0010, 0x0000, 0, 0, 5, 5927, 2},
                 {0x0010, 0x1004, 0, 0, 4, 5928, 2},     {0x0010, 0x1000, 0, 0, 5, 5929, 2}};
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        put_state(x, 70);
        at_step(x, 0, 5);
        w.put_u16(x + actor::state_flags, c.state_flags);
        w.put_u16(x + actor::motion_flags, c.motion);
        w.put_u32(profile::at(0) + profile::profile_bits, c.profile_bits);
        w.put_u16(x + actor::action_slot, 10);
        // The action bits go into entry 10 of table 0, the number the slot was just given.
        w.put_u32(ar::record_at(0, 10) + ar::action_bits, c.action_bits);
        run(func_801458C8, x);
        // The start leaves the variant in step_frames, where the later sub-steps find it; the
        // Waiting tests write it there directly.
        EXPECT_EQ(half(x, actor::step_frames), c.k) << c.k;
        EXPECT_EQ(half(x, actor::animation_id), c.id) << c.k;
        EXPECT_EQ(half(x, actor::sub_step), c.step) << c.k;
        // Motion bit 0x1000 is used up by the choice: it is clear afterwards even in the two rows
        // that began with it.
        EXPECT_EQ(w.u16_at(x + actor::motion_flags) & 0x1000, 0) << c.k;
    }
}

// Starts where the special approach start has finished turning: x in state 70 on sub-step 3 with 5
// frames left, and the partner in state 30. Each test then varies what the waiting step looks at.
class Waiting : public Special {
protected:
    Waiting() {
        put_state(x, 70);
        at_step(x, 3, 5);
        w.put_u16(l + actor::state_id, 30);
    }
    void variant(s16 k) { w.put_u16(x + actor::step_frames, static_cast<u16>(k)); }
};

TEST_F(Waiting, AChoiceOfNoSlotMarksTheGiveUpAndTheNextFrameFinishesByVariant) {
    // The variants finish in pairs up to 3, with 5923 for 0 and 1 and 5922 for 2 and 3, while 4
    // and 5 each have an animation of their own.
    const struct {
        s16 k;
        s16 id;
    } cases[] = {{0, 5923}, {1, 5923}, {2, 5922}, {3, 5922}, {4, 5931}, {5, 5930}};
    for (const auto& c : cases) {
        put_state(x, 70);
        at_step(x, 3, 5);
        variant(c.k);
        // The mark has to be cleared in each pass. Bit 0x0002 left from the pass before would let
        // the first call finish at once, and the check for the frame between would fail.
        w.put_u16(x + actor::state_marks, 0);
        w.put_u16(l + actor::state_flags, 0); // nothing to choose
        run(func_801458C8, x);
        EXPECT_EQ(w.u16_at(x + actor::state_marks) & 0x0002, 0x0002) << c.k;
        EXPECT_EQ(half(x, actor::sub_step), 3) << c.k << ": only the mark";
        // The second call finds the mark set by the first, picks the animation by variant and
        // moves to sub-step 4.
        run(func_801458C8, x);
        EXPECT_EQ(half(x, actor::animation_id), c.id) << c.k;
        EXPECT_EQ(half(x, actor::sub_step), 4) << c.k;
    }
}

TEST_F(Waiting, TheStickTakesTheOtherActionOnlyBefore150AndTheCountGoesOn) {
    // 149 is the last count at which the other action is still taken, 150 the first at which it is
    // refused.
    for (const s16 frames : {s16{149}, s16{150}}) {
        put_state(x, 70);
        at_step(x, 3, 5);
        w.put_u16(x + actor::move_frames, static_cast<u16>(frames));
        w.put_u16(x + actor::state_marks, 0);
        w.put_u16(l + actor::state_flags, 0);
        run(func_801458C8, x, 0, 0, 1);
        EXPECT_EQ(half(x, actor::sub_step), frames == 149 ? 6 : 3) << frames;
        if (frames == 149) {
            EXPECT_EQ(half(x, actor::action_slot), 233);
            // The other action runs out: back to waiting, the count kept.
            w.put_u16(x + actor::animation_frames_left, 0);
            run(func_801458C8, x);
            EXPECT_EQ(half(x, actor::sub_step), 3);
            // Two calls have run since 149 was written, yet the count has gone up by only one: the
            // other action neither restarts it nor counts twice.
            EXPECT_EQ(half(x, actor::move_frames), 150);
            EXPECT_EQ(half(x, actor::animation_id), 5925);
        }
    }
}

TEST_F(Waiting, TheChosenSlotEntersItsApproachState) {
    // The partner's state, sub-step and flags decide which feature bit is looked at. Flag 0x0008
    // goes with 0x20 and slot 256, but with 0x0200 added it goes with 0x40 and slot 261.
    // Neighbouring slots can share a state: 256 and 257 both enter 132, 263 and 264 both enter
    // 133.
    const struct {
        s16 b_state, b_sub;
        u16 b_flags;
        u32 features, presence;
        s16 slot, state;
    } cases[] = {
        {30, 0, 0x0008, 0x20, 0, 256, 132},      {30, 0, 0x0008, 0, 0x2000, 257, 132},
        {30, 0, 0x0208, 0x40, 0, 261, 134},      {30, 0, 0x0010, 0x80, 0, 263, 133},
        {30, 0, 0x0220, 0x100, 0, 264, 133},     {141, 0, 0x0000, 0x100000, 0, 279, 135},
        {141, 2, 0x0020, 0x200000, 0, 280, 136},
    };
    for (const auto& c : cases) {
        put_state(x, 70);
        at_step(x, 3, 5);
        w.put_u16(x + actor::state_marks, 0);
        w.put_u16(l + actor::state_id, static_cast<u16>(c.b_state));
        w.put_u16(l + actor::sub_step, static_cast<u16>(c.b_sub));
        w.put_u16(l + actor::state_flags, c.b_flags);
        // Each row sets a single bit across the two words and zeroes the other word, so no second
        // slot competes for the choice.
        w.put_u32(profile::at(0) + profile::action_feature_bits, c.features);
        w.put_u32(profile::at(0) + profile::action_presence_bits, c.presence);
        // Only the row chosen by a presence bit gets meter bit 0x04. The others run with the meter
        // flags at 0, which shows that their slots don't depend on it.
        w.put_u8(x + actor::meter_flags, c.presence != 0 ? 0x04 : 0);
        run(func_801458C8, x);
        EXPECT_EQ(half(x, actor::action_slot), c.slot) << c.slot;
        EXPECT_EQ(half(x, actor::state_id), c.state) << c.slot;
    }
}

// ---- The special approach ----

class Approach : public Special {
protected:
    // Starts on sub-step 2, the contact step, with the link flags clear. In these tests bit 0x02
    // is the special bit and 0x08 records a hit.
    Approach() {
        put_state(x, 132);
        at_step(x, 2, 5);
        w.put_u8(x + actor::link_flags, 0);
        put_state(l, 30);
    }
    s8 kept() const { return static_cast<s8>(w.u8_at(contact_target_index)); }
};

TEST_F(Approach, TheReachedActorIsKeptAndMinusOneToo) {
    // 5 is neither an answer of the contact test nor -1, so reading -1 back proves that a miss is
    // stored too.
    w.put_u8(contact_target_index, 5);
    neighbours().answers["func_8012D8E0"] = {0xFFFFFFFF};
    run(func_80146F78, x);
    EXPECT_EQ(kept(), -1);
    EXPECT_EQ(half(x, actor::sub_step), 2);
}

TEST_F(Approach, States135And136ReactAtOnceWithoutTheSpecialResponse) {
    for (const s16 state : {s16{135}, s16{136}, s16{132}}) {
        neighbours() = Neighbours{};
        put_state(x, state);
        at_step(x, 2, 5);
        // Cleared in each pass, so the 0x08 read at the end was set by this contact.
        w.put_u8(x + actor::link_flags, 0);
        neighbours().answers["func_8012D8E0"] = {1};
        run(func_80146F78, x);
        EXPECT_EQ(kept(), 1);
        EXPECT_EQ(calls_of("func_801451D8").empty(), state != 132) << state;
        // State 132 tests contact kind 13, while 135 and 136 test kind 15.
        EXPECT_EQ(calls_of("func_8012D8E0")[0].args[1], state == 132 ? 13u : 15u) << state;
        EXPECT_EQ(w.u8_at(x + actor::link_flags) & 0x08, 0x08) << state;
    }
}

TEST_F(Approach, UnderTheSpecialBitAGuardedActorInState73GetsThirtyFramesAndNoReaction) {
    w.put_u8(x + actor::link_flags, 0x02);
    put_state(l, 73);
    w.put_u16(l + actor::state_flags, 0x0200);
    // The count is raised by 30 rather than set to 30: 5 becomes 35.
    w.put_u16(l + actor::move_frames, 5);
    neighbours().answers["func_8012D8E0"] = {1};
    run(func_80146F78, x);
    EXPECT_EQ(half(l, actor::move_frames), 35);
    EXPECT_EQ(half(l, actor::state_id), 73);
    // 0x0A is the special bit 0x02, kept, together with the hit bit 0x08 just added.
    EXPECT_EQ(w.u8_at(x + actor::link_flags), 0x0A);
    EXPECT_EQ(half(x, actor::sub_step), 3);
}

TEST_F(Approach, AMissUnderTheSpecialBitEndsThroughSubStep5) {
    // The special bit without 0x08 means that the contact step ended with no hit.
    w.put_u8(x + actor::link_flags, 0x02);
    at_step(x, 3, 0);
    run(func_80146F78, x);
    EXPECT_EQ(half(x, actor::sub_step), 5);
    EXPECT_EQ(half(x, actor::animation_id), 6619 + 3) << "the kind's animation 3";
    w.put_u16(x + actor::animation_frames_left, 0);
    run(func_80146F78, x);
    EXPECT_EQ(calls_of("func_800F76E8").size(), 1u) << "then the miss path";
}

TEST_F(Approach, ThePairedEntryNeedsTheTurnWithin797To1251) {
    // d is the target facing less l's facing. Both ends, 797 and 1251, still pair. -1000 pairs as
    // well, so the size of the turn counts and not its sign.
    const struct {
        s32 d;
        bool paired;
    } cases[] = {{797, true}, {1251, true}, {796, false}, {1252, false}, {-1000, true}};
    for (const auto& c : cases) {
        // Both actors are put back in each pass, because the pass before moved l to 72 or 110 and
        // may have moved x to 71.
        put_state(x, 132);
        put_state(l, 30);
        at_step(x, 3, 0);
        // The entry is tried with the special bit, a recorded hit and action bit 0x200 all
        // present, so the turn alone decides between the rows.
        w.put_u8(x + actor::link_flags, 0x02 | 0x08);
        w.put_u32(ar::record_at(0, 10) + ar::action_bits, 0x200);
        w.put_u8(contact_target_index, 1);
        w.put_u32(x + actor::target_facing, static_cast<u32>(c.d));
        // With l facing 0, the difference is exactly the value written to the target facing.
        w.put_u32(l + actor::facing, 0);
        run(func_80146F78, x);
        EXPECT_EQ(half(x, actor::state_id), c.paired ? 71 : 132) << c.d;
        EXPECT_EQ(half(l, actor::state_id), c.paired ? 72 : 110) << c.d;
        if (c.paired) {
            EXPECT_EQ(half(x, actor::sub_step), 3);
            EXPECT_EQ(half(l, actor::sub_step), 3);
            // The partner index comes from the kept contact target, set to 1 above.
            EXPECT_EQ(w.u8_at(x + actor::hold_partner_index), 1);
        } else {
            EXPECT_EQ(half(x, actor::sub_step), 4);
        }
    }
}

TEST_F(Approach, TheState136HeightIsSetWhenTheAnimationEnds) {
    for (const u16 flags : {u16{0x0008}, u16{0x0000}}) {
        put_state(x, 136);
        at_step(x, 3, 1);
        w.put_u8(x + actor::link_flags, 0x08);
        w.put_u16(x + actor::state_flags, flags);
        // 33 is neither of the two final heights, 90 and 0, so finding it after the first call
        // proves that the body waits for the animation to end.
        w.put_point(x + actor::position, 0.0f, 33.0f, 0.0f);
        run(func_80146F78, x);
        EXPECT_EQ(w.f32_at(x + actor::position_y), 33.0f) << "frames left";
        w.put_u16(x + actor::animation_frames_left, 0);
        run(func_80146F78, x);
        // State flag 0x0008 selects 90; without it the height goes to 0.
        EXPECT_EQ(w.f32_at(x + actor::position_y), flags != 0 ? 90.0f : 0.0f);
        EXPECT_EQ(half(x, actor::state_id), 51) << "a hit without the special bit";
    }
}

TEST_F(Approach, TheHitsPushFollowsTheBaseFramesZeroIncluded) {
    for (const u8 base : {u8{20}, u8{0}}) {
        neighbours() = Neighbours{};
        // Sub-step 4 is the step after a hit. The 6 frames left are the numerator of the push.
        at_step(x, 4, 6);
        w.put_u8(x + actor::base_frames, base);
        run(func_80146F78, x);
        ASSERT_EQ(pushes().size(), 1u);
        // Here the divisor is the base frames alone, with no mark taken off: 12 * 6 / 20 + 1.5 is
        // about 5.1. A base of 0 gives infinity, which has to come out as such.
        EXPECT_EQ(pushes()[0], push(12.0, 1.5, 6.0f, static_cast<float>(base))) << int{base};
    }
}

} // namespace
} // namespace special_approach_cases
