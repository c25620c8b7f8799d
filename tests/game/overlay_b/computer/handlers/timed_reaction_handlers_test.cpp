// The timed reaction handlers run by the real control step frame by frame,
// and their two chance formulas called alone: the reaction to the target's
// states 3 and 8, the answer in the own state 98 (under index 99, which the
// control step forces for it) and the answer to the target's sub-step 4 in
// the own state 99 (under index 100).
#include "../../approach_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace timed_reaction_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u16 reaction_index = 34, answer_index = 99, cue_index = 100;
constexpr double reaction_near = 150.0;
// Indexed by the profile byte at 0x23: 1 picks 150 and 2 picks 200. A draw passes when it is not
// above its chance, so a limit of 200 is tested with 200 and 201.
constexpr s16 reaction_chances[4] = {100, 150, 200, 250};
// The first entry serves unless the target stands in state 91, 95 or 99. There the held value
// picks the entry, capped at 5, so 6 and 9 both give 450.
constexpr s16 answer_chances[6] = {400, 410, 420, 430, 440, 450};
constexpr float stick_factors[3] = {1.5f, 2.3f, 3.75f};
constexpr u32 weighted_table = 0x8014DB54;

// The handlers read their bounds and chances from fixed guest addresses, so the constructor fills
// these before a handler runs. The entries within a table differ, so a wrong index shows up as a
// wrong limit.
class TimedReaction : public ::testing::Test, public ApproachScene {
protected:
    TimedReaction() {
        w.put_f64(0x80151508, reaction_near);
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(0x8014DD7C + 2 * k, static_cast<u16>(reaction_chances[k]));
        }
        for (u32 k = 0; k < 6; k++) {
            w.put_u16(0x8014DD8C + 2 * k, static_cast<u16>(answer_chances[k]));
        }
        for (u32 k = 0; k < 3; k++) {
            w.put_f32(0x8014DD98 + 4 * k, stick_factors[k]);
        }
        // Pairs of an upper bound and buttons, in rising order: a draw up to 300 holds 0x0020, one
        // up to 600 holds 0x0001. 0xFFFF ends the walk, and its 0x0F0F must not reach the pad,
        // which the draw 601 checks.
        const u16 table[] = {300, 0x0020, 600, 0x0001, 0xFFFF, 0x0F0F};
        for (u32 k = 0; k < 6; k++) {
            w.put_u16(weighted_table + 2 * k, table[k]);
        }
        install(reaction_index, func_8011811C);
        install(answer_index, func_8011949C);
        install(cue_index, func_801198EC);
        // An empty effect: the call is recorded for pushes() and changes nothing, so the expected
        // frame of the stick answer shows no input at all.
        neighbours().effects["func_80119804"] = [](u8*, guest_context*) {};
    }
    void trait(u32 source, s8 v) { w.put_u8(profile_at(0) + source, static_cast<u8>(v)); }
    // Counts the calls of the latest step alone: the test of the fourth call reads 1 after the
    // stick answer and 0 once later steps have answered with B.
    u32 pushes() { return static_cast<u32>(calls_of("func_80119804").size()); }
    // The own state 92 or 93 seen as the situation whose forced handler is this one.
    void own_bit_2() { w.put_u32(a + actor::status_bits_b, 0x0004); }
    // The record fields the formulas read, set as the control step leaves them.
    s16 formula(zarn::GuestFunction* f, s16 own_10, s16 target_10) {
        // A formula is called without a control step around it, so the scene is published here and
        // the two estimates are written by hand before the call.
        publish_scene();
        w.put_u16(c + rec::own_gauge_estimate, static_cast<u16>(own_10));
        w.put_u16(c + rec::target_gauge_estimate, static_cast<u16>(target_10));
        return static_cast<s16>(w.call(f));
    }
    // The stick formula reads the copies in the control context, not the profile bytes, and no
    // control step makes them here. Call this after trait(), or the formula works with the old
    // values.
    void copy_traits() {
        for (u32 n = 0; n < cc::trait_count; n++) {
            w.put_u8(cc::trait_copies[n], w.u8_at(profile_at(0) + cc::trait_sources[n]));
        }
    }
};

TEST_F(TimedReaction, TheReactionToTheTargetInStateThree) {
    // State 3 takes up to two draws. The first passes up to 300 and goes to handler 3; otherwise
    // the second is held against c = 230, so 230 moves to step 1 and 231 goes to handler 36.
    trait(0x23, 1);
    w.put_u16(a + actor::meter, 40); // own value 14: c = 80 + 150
    target_state(3);
    const struct {
        std::vector<s16> draws;
        HandlerFrame expected;
    } cases[] = {
        {{300}, frame(3, 0, 0, 0, 1)},
        {{301, 230}, frame(reaction_index, 1, 0, 0, 2)},
        {{301, 231}, frame(36, 0, 0, 0, 2)},
    };
    for (const auto& k : cases) {
        enter(reaction_index);
        EXPECT_EQ(step(k.draws), k.expected) << k.draws.back();
    }
    // Draws of 0 would pass both chances, so a draw count of 0 shows that the distance bars them,
    // and that 150 does not count as near.
    place_target(0.0f, 150.0f);
    enter(reaction_index);
    EXPECT_EQ(step({0, 0}), frame(reaction_index, 0)) << "at the bound: no draw";
    place_target(0.0f, 149.5f);
    enter(reaction_index);
    EXPECT_EQ(step({0}), frame(3, 0, 0, 0, 1));
}

// State 8 takes a single draw against the table entry itself, 200 for trait 2. A failed draw stays
// in step 0, so the chance comes again on the next call.
TEST_F(TimedReaction, TheReactionToTheTargetInStateEight) {
    trait(0x23, 2);
    target_state(8);
    for (const auto& [draw, expected] : std::vector<std::pair<s16, HandlerFrame>>{
             {200, frame(reaction_index, 1, 0, 0, 1)}, {201, frame(reaction_index, 0, 0, 0, 1)}}) {
        enter(reaction_index);
        EXPECT_EQ(step({draw}), expected) << draw;
    }
    target_state(1);
    enter(reaction_index);
    EXPECT_EQ(step(), frame(0, 0));
}

// In state 8, step 1 holds 0x0010 once elapsed >= mark - 1: with mark 10, frame 9 holds and frame
// 8 does not. A mark of 0 puts the bound at -1, so frame 0 already holds, which needs a signed
// comparison. State 3 keeps the step but does not hold, and state 1 ends it.
TEST_F(TimedReaction, RFromAFrameBeforeTheMark) {
    const struct {
        s16 target;
        u16 elapsed;
        u8 mark;
        HandlerFrame expected;
    } cases[] = {
        {8, 9, 10, frame(reaction_index, 1, 0x0010)},
        {8, 8, 10, frame(reaction_index, 1)},
        {8, 30, 10, frame(reaction_index, 1, 0x0010)},
        {8, 0, 0, frame(reaction_index, 1, 0x0010)},
        {8, 0, 2, frame(reaction_index, 1)},
        {3, 30, 10, frame(reaction_index, 1)},
        {1, 30, 10, frame(0, 0)},
    };
    for (const auto& k : cases) {
        target_state(k.target);
        w.put_u16(t + actor::animation_frame, k.elapsed);
        w.put_u8(t + actor::anim_frame_mark_a, k.mark);
        enter(reaction_index, 1);
        EXPECT_EQ(step(), k.expected) << k.elapsed << " against " << int(k.mark);
    }
    // The target is still in state 1 from the last row, which would end step 1; step 2 ignores it.
    enter(reaction_index, 2);
    EXPECT_EQ(step(), frame(reaction_index, 2));
}

// Each gauge is divided by 50 and cut, a 0 is raised to 1, and the entry is scaled by own over
// target: 49 and 120 give 1 / 2, so 400 becomes 200. The raise also keeps the divisor from being
// 0, as the row with both gauges at 0 shows. With 100 and 150, 440 x 2 / 3 is cut to 293.
TEST_F(TimedReaction, TheChanceOfTheAAnswer) {
    const struct {
        s16 held_state, held_value, own_10, target_10, expected;
    } cases[] = {
        {1, 0, 49, 120, 400 / 2}, // a = 1 (0 raised), b = 2
        {1, 0, 150, 50, 400 * 3}, // 3 / 1
        {91, 9, 100, 100, 450},   // the held value 9 takes entry 5
        {95, 6, 100, 100, 450},   {99, 5, 100, 100, 450}, {99, 4, 100, 150, static_cast<s16>(440 * (2.0f / 3.0f))},
        {91, 2, 0, 0, 420},       {1, 9, 100, 100, 400}, // not held: 0
    };
    for (const auto& k : cases) {
        target_state(k.held_state);
        w.put_u16(t + 0x70, static_cast<u16>(k.held_value));
        EXPECT_EQ(formula(func_8011964C, k.own_10, k.target_10), k.expected)
            << k.held_state << " " << k.held_value << " " << k.own_10 << "/" << k.target_10;
    }
}

// The chance is 10 x trunc(trunc((250 - target) / 25) x factor), the factor picked by trait 0x27.
// At 200 with trait 1: 50 / 25 = 2, 2 x 2.3 = 4.6, cut to 4, which makes 40. The inner cut matters
// too: 226 leaves 24 / 25 = 0. Above 250 the result stays 0, so 400 does not turn negative.
TEST_F(TimedReaction, TheChanceOfTheStickAnswer) {
    const struct {
        s8 trait;
        s16 target_10, expected;
    } cases[] = {
        {0, 251, 0},     {0, 400, 0}, {0, 250, 0},      {1, 200, 10 * 4},  {0, 200, 10 * 3},
        {2, 0, 10 * 37}, {2, 226, 0}, {2, 225, 10 * 3}, {1, -25, 10 * 25},
    };
    for (const auto& k : cases) {
        trait(0x27, k.trait);
        copy_traits();
        EXPECT_EQ(formula(func_8011975C, 0, k.target_10), k.expected) << int(k.trait) << " " << k.target_10;
    }
}

TEST_F(TimedReaction, TheAnswerComesOnTheFourthCallAtSubStepTwo) {
    own_state(98);
    w.put_u16(a + actor::sub_step, 2);
    w.put_u16(a + actor::gauge, 49);
    w.put_u16(t + actor::gauge, 120); // A chance 200
    trait(0x27, 0);                   // stick chance 10 x trunc(5 x 1.5) = 70
    enter(answer_index);
    EXPECT_EQ(step({0}), frame(answer_index, 1, 0, 0, 1));
    EXPECT_EQ(countdown(), 3);
    // The countdown falls from 3 to 0 over three silent calls; the fourth takes it to -1 and
    // answers. The handler then stays in step 1 and answers again on the following calls without a
    // new wait.
    for (int n = 1; n <= 3; n++) {
        ASSERT_EQ(step(), frame(answer_index, 1)) << n;
    }
    EXPECT_EQ(step({200}), frame(answer_index, 1, 0, 0x8000, 1)) << "the fourth call";
    EXPECT_EQ(countdown(), -1);
    // The answers are tried in a fixed order: A up to 200, the stick up to 70, then B with
    // whatever the table gives. The 201 in front of these lists gets past A.
    EXPECT_EQ(step({201, 70}), frame(answer_index, 1, 0, 0, 2)) << "the stick";
    EXPECT_EQ(pushes(), 1u);
    EXPECT_EQ(step({201, 71, 300}), frame(answer_index, 1, 0x0020, 0x4000, 3)) << "B and the table";
    EXPECT_EQ(step({201, 71, 601}), frame(answer_index, 1, 0, 0x4000, 3)) << "above every threshold";
    EXPECT_EQ(pushes(), 0u);
}

TEST_F(TimedReaction, TheAnswersCountdownAndStates) {
    // The wait is 3 + r mod 4, so 3 to 6: 6 mod 4 = 2 gives 5, and 999 mod 4 = 3 gives 6.
    for (const auto& [r, left] : std::vector<std::pair<s16, s16>>{{0, 3}, {3, 6}, {6, 5}, {999, 6}}) {
        enter(answer_index);
        step({r});
        EXPECT_EQ(countdown(), left) << r;
    }
    own_state(98);
    w.put_u16(a + actor::sub_step, 1);
    enter(answer_index, 1);
    set_record_half(rec::countdown, 0);
    EXPECT_EQ(step(), frame(answer_index, 1)) << "past the wait at another sub-step";
    EXPECT_EQ(countdown(), -1);
    own_state(92);
    own_bit_2();
    EXPECT_EQ(step(), frame(answer_index, 1));
    EXPECT_EQ(countdown(), -1) << "state 92 waits without counting";
    w.put_u32(a + actor::status_bits_b, 0);
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(TimedReaction, AStickChanceOfZeroMakesNoDraw) {
    own_state(98);
    w.put_u16(a + actor::sub_step, 2);
    // 260 is above 250, so the stick chance is 0. A draw equal to its chance passes, so the 0
    // offered next would pass against 0; skipping the stick draw is what leaves that 0 for the
    // table, where it picks the first entry.
    w.put_u16(t + actor::gauge, 260);
    enter(answer_index, 1);
    set_record_half(rec::countdown, 0);
    EXPECT_EQ(step({999, 0}), frame(answer_index, 1, 0x0020, 0x4000, 2)) << "A fails, no stick draw, then r";
}

// Bit 0x0200 of the target's step bits opens the draw against the skill: at skill 600, 600 passes
// and 601 falls through to a table draw. 0xFDFF sets the other bits alone, so 301 goes straight to
// the table. At sub-step 3 nothing is drawn.
TEST_F(TimedReaction, TheAnswerToTheTargetsSubStepFour) {
    own_state(99);
    const struct {
        s16 sub_step;
        u16 cue;
        s16 skill;
        std::vector<s16> draws;
        HandlerFrame expected;
    } cases[] = {
        {4, 0x0200, 1000, {999}, frame(cue_index, 1, 0, 0, 1)},
        {4, 0x0200, 600, {600}, frame(cue_index, 1, 0, 0, 1)},
        {4, 0x0200, 600, {601, 300}, frame(cue_index, 0, 0x0020, 0, 2)},
        {4, 0xFDFF, 600, {301}, frame(cue_index, 0, 0x0001, 0, 1)},
        {4, 0x0000, 600, {601}, frame(cue_index, 0, 0, 0, 1)},
        {3, 0x0200, 600, {}, frame(cue_index, 0)},
    };
    for (const auto& k : cases) {
        set_skill(k.skill);
        w.put_u16(t + actor::sub_step, static_cast<u16>(k.sub_step));
        w.put_u16(t + actor::pair_step_bits, k.cue);
        enter(cue_index);
        EXPECT_EQ(step(k.draws), k.expected) << k.sub_step << " cue " << k.cue << " skill " << k.skill;
        if (k.expected.step == 1) {
            EXPECT_EQ(countdown(), 2);
        }
    }
    own_state(93);
    own_bit_2();
    enter(cue_index);
    EXPECT_EQ(step(), frame(cue_index, 0));
    w.put_u32(a + actor::status_bits_b, 0);
    own_state(1);
    enter(cue_index);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(TimedReaction, TheStickGoesUpAfterTwoFramesWhileTheCueHolds) {
    own_state(99);
    w.put_u16(t + actor::sub_step, 4);
    w.put_u16(t + actor::pair_step_bits, 0x0200);
    enter(cue_index, 1);
    set_record_half(rec::countdown, 2);
    EXPECT_EQ(step(), frame(cue_index, 1));
    EXPECT_EQ(step(), frame(cue_index, 1));
    EXPECT_EQ(step(), (HandlerFrame{cue_index, 1, 0, 0, 0, 80, 0}));
    EXPECT_EQ(step(), (HandlerFrame{cue_index, 1, 0, 0, 0, 80, 0})) << "again on every later call";
    // Leaving sub-step 4 goes back to step 0 and keeps the handler, so a later cue can still be
    // answered; leaving state 99 gives the handler up.
    w.put_u16(t + actor::sub_step, 5);
    EXPECT_EQ(step(), frame(cue_index, 0)) << "back to step 0";
    own_state(1);
    enter(cue_index, 1);
    EXPECT_EQ(step(), frame(0, 0));
}

} // namespace
} // namespace timed_reaction_handlers_cases
