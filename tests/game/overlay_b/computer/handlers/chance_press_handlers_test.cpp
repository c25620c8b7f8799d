// The chance press handlers run by the real control step frame by frame:
// the chord by a chance scaled from the profile's tables, A or B after three
// tests, the chord with a held direction while the own situation allows, the
// random stick push, and the button of a second chance. The chance factor
// of the shared control routines answers as a test sets.
#include "../../control_handler_scene.hpp"
#include "../../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace chance_press_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// The expected frames compare with this whole value, so a handler that presses only some of its
// four bits fails as clearly as one that presses nothing.
constexpr u16 chord = 0xC030;
// The control step itself turns an actor in own situation 3 to handler 21, 5
// to 22, 4, 8, 14 and 30 to 35 to 23, and 9, 11 and 12 to 45: the indices
// these handlers have in the game's table.
constexpr u16 chord_index = 21, ab_index = 22, held_chord_index = 23, push_index = 63, second_index = 45;
// The chord's tables and scales.
constexpr float factor_2 = 0.5f, chance_3 = 0.8f;
// The chord's three scales differ from one another, so reading the wrong one changes the chance.
// All four values are exact in binary, so placing them in guest memory loses nothing.
constexpr double below_65 = 0.25, below_128 = 0.75, low_skill = 0.5, second_scale = 0.25;
// One direction bit for each quarter from 0 to 3. Quarters 0 and 2 hold 0x0800 and 0x0400,
// quarters 1 and 3 hold 0x0100 and 0x0200, so opposite quarters lie on the same axis.
constexpr u16 quarter_pad[4] = {0x0800, 0x0100, 0x0400, 0x0200};

// The chord's chance as the handler works it out: f32 products, f64 scales.
s32 chord_chance(s16 value_10, s16 skill) {
    // Worked example: value 65 and skill 699 give f = 0.5 x 0.75 = 0.375 and p = 0.8 x 0.375 =
    // 0.3, halved to 0.15 because the skill is below 700. Then 699 x 0.15 = 104.85 truncates to
    // 104.
    float f = factor_2;
    if (value_10 < 65) {
        // The product is narrowed back to float at once. Keeping it in double until the end could
        // change the last bits and, near a whole number, move the truncated chance by one.
        f = static_cast<float>(static_cast<double>(f) * below_65);
    } else if (value_10 < 128) {
        f = static_cast<float>(static_cast<double>(f) * below_128);
    }
    float p = chance_3 * f;
    if (skill < 700) {
        p = static_cast<float>(static_cast<double>(p) * low_skill);
    }
    // The fraction is cut off, not rounded: value 0 with skill 999 gives 99.9 and counts as 99.
    return static_cast<s16>(std::trunc(static_cast<float>(skill) * p));
}

// The chance factor stands in as f: it is what the handlers scale, not what
// this file tests.
void factor_is(float f) {
    // The lambda holds f by value because it runs later, inside a step, when this function has
    // long returned. It writes f to float register 0 as the routine's result.
    neighbours().effects["func_80115B8C"] = [f](u8*, guest_context* ctx) { guest::set_f32(ctx, 0, f); };
}

// The fixture is itself a scene, so tests call enter, step and install directly. Tests that build
// a local HandlerScene must install the handler and place the tables it reads in that scene again.
class ChancePress : public ::testing::Test, public HandlerScene {
protected:
    ChancePress() {
        // These two profile bytes are the table indices for the entries placed below: 2 for the
        // table at 0x8014DD58 and 3 for the one at 0x8014DD44. Because they differ, a handler that
        // swaps the indices reads neither placed entry.
        w.put_u8(profile_at(0) + 0x24, 2);
        w.put_u8(profile_at(0) + 0x25, 3);
        w.put_f32(0x8014DD58 + 4 * 2, factor_2);
        w.put_f32(0x8014DD44 + 4 * 3, chance_3);
        w.put_f64(0x80150FB8, below_65);
        w.put_f64(0x80150FC0, below_128);
        w.put_f64(0x80150FC8, low_skill);
        w.put_f64(0x80151120, second_scale);
        for (u32 q = 0; q < 4; q++) {
            w.put_u16(0x8014E630 + 2 * q, quarter_pad[q]);
        }
        install(chord_index, func_801101D0);
        install(ab_index, func_801102FC);
        install(held_chord_index, func_80110484);
        install(push_index, func_8011179C);
        install(second_index, func_80113030);
        // Factor 0.5 and skill 600 make the first chance 300. Tests that leave both alone rely on
        // this: a draw of 300 passes and 301 fails.
        factor(0.5f);
        set_skill(600);
    }
    void factor(float f) { factor_is(f); }
    // Writes the actor's state id, which is separate from the situation that own_situation sets.
    // Several handlers look at both, so a test may have to set each of them.
    void own_state(s16 state) { w.put_u16(a + actor::state_id, static_cast<u16>(state)); }
};

TEST_F(ChancePress, TheChordsChanceIsScaledByTheOwnValueAndTheSkill) {
    struct Case {
        s16 value_10, skill;
    };
    // The expected chances are 80, 240, 240, 320, 320, 210, 104 and 99. The pairs 64 and 65, 127
    // and 128, and 700 and 699 stand on either side of a limit, which shows that the limits
    // themselves belong to the upper range.
    const Case cases[] = {{64, 800}, {65, 800}, {127, 800}, {128, 800}, {300, 800}, {65, 700}, {65, 699}, {0, 999}};
    for (const Case& k : cases) {
        const s32 p = chord_chance(k.value_10, k.skill);
        // A chance of zero takes no draw at all, so the count of one draw expected below would not
        // hold for it.
        ASSERT_GT(p, 0);
        // A draw passes when it is at most the chance. The chance itself and the next number
        // therefore pin it exactly: for 240, a draw of 240 presses and 241 does not.
        for (const s16 d : {static_cast<s16>(p), static_cast<s16>(p + 1)}) {
            HandlerScene x;
            x.w.put_u8(profile_at(0) + 0x24, 2);
            x.w.put_u8(profile_at(0) + 0x25, 3);
            x.w.put_f32(0x8014DD58 + 4 * 2, factor_2);
            x.w.put_f32(0x8014DD44 + 4 * 3, chance_3);
            x.w.put_f64(0x80150FB8, below_65);
            x.w.put_f64(0x80150FC0, below_128);
            x.w.put_f64(0x80150FC8, low_skill);
            x.install(chord_index, func_801101D0);
            x.enter(chord_index);
            x.set_skill(k.skill);
            x.w.put_u16(x.a + actor::gauge, static_cast<u16>(k.value_10));
            // Pass or fail, the handler uses one draw and goes back to handler 0; only the pressed
            // buttons differ.
            EXPECT_EQ(x.step({d}), frame(0, 0, 0, d == p ? chord : 0, 1))
                << "value " << k.value_10 << " skill " << k.skill << " chance " << p << " draw " << d;
        }
    }
    // The three scales give three chances here, so a swapped scale shows.
    EXPECT_NE(chord_chance(64, 800), chord_chance(65, 800));
    EXPECT_NE(chord_chance(127, 800), chord_chance(128, 800));
    EXPECT_NE(chord_chance(65, 700), chord_chance(65, 699));
}

TEST_F(ChancePress, TheChordStaysSelectedInOwnSituationThree) {
    // Entering at step 4 makes the restart visible, since both frames below must report step 0.
    enter(chord_index, 4);
    own_situation(3);
    set_skill(800);
    w.put_u16(a + actor::gauge, 200);
    const s16 p = static_cast<s16>(chord_chance(200, 800));
    // The control step restarts handler 21 in own situation 3 every frame.
    EXPECT_EQ(step({p}), frame(chord_index, 0, 0, chord, 1));
    EXPECT_EQ(step({static_cast<s16>(p + 1)}), frame(chord_index, 0, 0, 0, 1)) << "the same test next frame";
}

TEST_F(ChancePress, AChanceThatTruncatesToZeroFailsWithoutADraw) {
    // With this entry the product is 0.5 x 0.001 x 0.5 x 500 = 0.125, which truncates to 0. The
    // draw of 0 on offer would pass an at-most test, so the frame without a press or a draw shows
    // that the test is skipped.
    w.put_f32(0x8014DD44 + 4 * 3, 0.001f);
    enter(chord_index);
    set_skill(500);
    w.put_u16(a + actor::gauge, 200);
    EXPECT_EQ(step({0}), frame(0, 0));
    // The factor's product too.
    factor(0.0015f);
    // The skill is still 500, so the product is 0.75 and again truncates to 0.
    enter(ab_index);
    EXPECT_EQ(step({0}), frame(0, 0));
}

// The draws are tested in order against 300, 900 and 500, and the third chooses between B and A.
// Only a failed first test looks at the own state: state 3 with flag 0x0008 takes one more draw
// against 500 to choose handler 103 or 104.
TEST_F(ChancePress, AOrBAfterThreeTestsThenBySituationAndState) {
    struct Case {
        const char* name;
        s16 own_state;
        u16 own_flags;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // Skill 600 x factor 0.5: a chance of 300.
    const Case cases[] = {
        {"all pass: B", 1, 0, {300, 900, 500}, frame(0, 0, 0, game::pad_b, 3)},
        {"the third fails: A", 1, 0, {300, 900, 501}, frame(0, 0, 0, game::pad_a, 3)},
        {"the 900 test fails", 1, 0, {300, 901}, frame(0, 0, 0, 0, 2)},
        {"the first fails: one draw", 1, 0, {301}, frame(0, 0, 0, 0, 1)},
        {"ready in state 3, 500 passes: 103", 3, 0x0008, {301, 500}, frame(103, 0, 0, 0, 2)},
        {"ready in state 3, 500 fails: 104", 3, 0x0008, {301, 501}, frame(104, 0, 0, 0, 2)},
        {"state 3 not ready: no further draw", 3, 0x0000, {301, 0}, frame(0, 0, 0, 0, 1)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        x.install(ab_index, func_801102FC);
        factor_is(0.5f);
        x.set_skill(600);
        x.enter(ab_index);
        x.w.put_u16(x.a + actor::state_id, static_cast<u16>(k.own_state));
        x.w.put_u16(x.a + actor::state_flags, k.own_flags);
        EXPECT_EQ(x.step(k.draws), k.next) << k.name;
        // One call even when three draws are tested, because only the first test uses the factor.
        EXPECT_EQ(calls_of("func_80115B8C").size(), 1u) << k.name;
        // A failed EXPECT does not stop the test, so this check keeps the index below from
        // reaching into an empty list.
        if (!calls_of("func_80115B8C").empty()) {
            EXPECT_EQ(calls_of("func_80115B8C")[0].args[0], x.c) << "the record is passed";
        }
    }
}

TEST_F(ChancePress, AOrBStaysSelectedInOwnSituationFive) {
    enter(ab_index, 2);
    own_situation(5);
    // The step goes from 2 to 0 because own situation 5 selects the handler anew.
    EXPECT_EQ(step({300, 900, 0}), frame(ab_index, 0, 0, game::pad_b, 3));
    EXPECT_EQ(step({301, 0}), frame(ab_index, 0, 0, 0, 1));
}

TEST_F(ChancePress, TheHeldChordChoosesItsDirectionOnlyInStateSeventySix) {
    // Not in state 76: kept stays, the step advances.
    enter(held_chord_index);
    w.put_u16(c + rec::kept_buttons, 0x1234);
    EXPECT_EQ(step(), frame(held_chord_index, 1));
    EXPECT_EQ(w.u16_at(c + rec::kept_buttons), 0x1234u);
    // In state 76 the axis by the own quarter, the side by the two points.
    const float places[][4] = {{0, 0, 0, 100},     {0, 0, 0, -100},  {0, 0, 100, 0},      {0, 0, -100, 0},
                               {150, 0, 0, 0},     {-150, 0, 0, 0},  {0, 150, 0, 0},      {0, -150, 0, 0},
                               {120, 130, 10, 20}, {-140, 90, 5, 5}, {60, -170, 90, -60}, {-90, -90, -20, 30}};
    bool odd = false, even = false;
    for (const auto& p : places) {
        HandlerScene x;
        x.install(held_chord_index, func_80110484);
        x.w.put_actor(0, p[0], p[1], 0);
        x.w.put_u16(x.a + actor::state_id, 76);
        // The target is given as an offset from the actor, so the actor's own point is subtracted.
        x.place_target(p[2] - p[0], p[3] - p[1]);
        x.w.put_u16(x.c + rec::kept_buttons, 0x1234);
        x.enter(held_chord_index);
        EXPECT_EQ(x.step().step, 1);
        // The quarter is read back after the step instead of being worked out here, so the test
        // checks the choice made from it, not the quarter itself.
        const s16 q = static_cast<s16>(x.w.u16_at(x.c + rec::own_side));
        u16 expected = 0x1234;
        // The kept direction lies across the quarter's own axis. From (120, 130) with the target
        // at (10, 20), an odd quarter compares 130 with 20 and keeps 0x0800, an even one compares
        // 120 with 10 and keeps 0x0100. Equal coordinates fall to 0x0400 or 0x0200.
        if (q == 1 || q == 3) {
            expected = p[1] > p[3] ? 0x0800 : 0x0400;
            odd = true;
        } else if (q == 0 || q == 2) {
            expected = p[0] > p[2] ? 0x0100 : 0x0200;
            even = true;
        }
        EXPECT_EQ(x.w.u16_at(x.c + rec::kept_buttons), expected) << p[0] << "," << p[1] << " quarter " << q;
    }
    EXPECT_TRUE(odd && even) << "both axes were tried";
}

TEST_F(ChancePress, TheHeldChordPressesWhileTheOwnSituationAllows) {
    struct Case {
        s16 own;
        bool presses;
    };
    // The situations the control step turns to a handler of their own are
    // not reached here.
    const Case cases[] = {{4, true},   {8, true},   {14, true},  {30, true}, {31, true}, {32, true},
                          {33, true},  {0, false},  {1, false},  {2, false}, {6, false}, {7, false},
                          {10, false}, {17, false}, {18, false}, {22, false}};
    for (const Case& k : cases) {
        enter(held_chord_index, 1);
        own_situation(k.own);
        // The draw of 300 would pass, so a refused press with no draw counted means that the
        // situation was checked before the chance. Unlike the chord in situation 3, a handler
        // already running here keeps its step 1.
        const HandlerFrame f = step({300});
        EXPECT_EQ(f, k.presses ? frame(held_chord_index, 1, 0, chord, 1) : frame(0, 0)) << k.own;
    }
}

TEST_F(ChancePress, TheHeldChordAgainstSituationThirtyFive) {
    struct Case {
        const char* name;
        s16 target_state;
        u16 target_flags;
        s16 own_14;
        bool presses;
    };
    // The own value matters only against state 172, where 50 is still allowed. Without flag 0x0080
    // on the target, or in state 173, the handler leaves before any draw.
    const Case cases[] = {
        {"state 172, own value 14 of 50", 172, 0x0080, 50, true},
        {"state 172, own value 14 of 51", 172, 0x0080, 51, false},
        {"state 173", 173, 0x0080, 0, false},
        {"without 0x0080", 1, 0x0000, 0, false},
        {"another state", 1, 0x0080, 90, true},
    };
    for (const Case& k : cases) {
        enter(held_chord_index, 1);
        own_situation(35);
        w.put_u16(t + actor::state_id, static_cast<u16>(k.target_state));
        w.put_u16(t + actor::state_flags, k.target_flags);
        w.put_u16(a + actor::meter, static_cast<u16>(k.own_14));
        EXPECT_EQ(step({300}), k.presses ? frame(held_chord_index, 1, 0, chord, 1) : frame(0, 0)) << k.name;
    }
}

TEST_F(ChancePress, InStateSeventySixTheKeptDirectionIsHeldWhereTheTargetsMaskHasTheQuarter) {
    for (const bool masked : {true, false}) {
        enter(held_chord_index, 1);
        own_state(76);
        // This first frame fills own_side, which the target's mask below is built from.
        step();
        const s16 q = static_cast<s16>(w.u16_at(c + rec::own_side));
        ASSERT_TRUE(q >= 0 && q < 4);
        w.put_u16(c + rec::kept_buttons, 0x0A00);
        // For quarter 0 the masks are 0x00000801 and 0xFFFFF7FF. The first has the quarter's bit
        // and a stray one, the second has everything except the quarter's bit, so a test for any
        // nonzero mask would fail.
        w.put_u32(t + actor::quarter_test_bits, masked ? quarter_pad[q] | 0x1 : ~u32{quarter_pad[q]});
        // The draw of 301 fails the chord's chance, which leaves the held direction alone in the
        // frame.
        EXPECT_EQ(step({301}), frame(held_chord_index, 1, masked ? 0x0A00 : 0, 0, 1)) << masked;
    }
}

TEST_F(ChancePress, TheStickPushIsAskedForUnlessBarred) {
    struct Case {
        u8 condition;
        s8 trait_27;
        // Serves as both the number of draws taken and the number of calls to func_80119804.
        u32 pushes;
    };
    // Bit 0x02 of the condition bars the push, and 0xFD shows that the other seven bits do not.
    // Trait 2 bars it as well, while -2, stored as the byte 0xFE, must not.
    const Case cases[] = {{0x00, 1, 1}, {0xFD, 0, 1}, {0x02, 1, 0}, {0x00, 2, 0}, {0x00, -2, 1}};
    for (const Case& k : cases) {
        enter(push_index);
        w.put_u8(a + actor::meter_flags, k.condition);
        w.put_u8(profile_at(0) + 0x27, static_cast<u8>(k.trait_27));
        // A push takes one draw: 1 pushes down.
        HandlerFrame expected = frame(0, 0, 0, 0, k.pushes);
        expected.stick_y = k.pushes != 0 ? -80 : 0;
        EXPECT_EQ(step({1}), expected) << int{k.condition} << " " << int{k.trait_27};
        EXPECT_EQ(calls_of("func_80119804").size(), k.pushes) << int{k.condition} << " " << int{k.trait_27};
    }
}

TEST_F(ChancePress, TheSecondChanceButton) {
    struct Case {
        const char* name;
        s16 situation;
        std::vector<s16> draws;
        u16 kept;
        u32 taken;
    };
    // Chance 300, then the second chance 600 x 0.25 = 150.
    const Case cases[] = {
        {"the second fails: B, no situation read", 10, {300, 151, 0}, game::pad_b, 2},
        {"situation 10, 500 passes: A", 10, {300, 150, 500}, game::pad_a, 3},
        {"situation 10, 500 fails: L", 10, {300, 150, 501}, game::pad_l, 3},
        {"situation 6: R", 6, {0, 0}, game::pad_r, 2},
        {"situation 17: R", 17, {0, 0}, game::pad_r, 2},
        {"situation 22: R", 22, {0, 0}, game::pad_r, 2},
        {"another situation: B", 12, {0, 0}, game::pad_b, 2},
    };
    for (const Case& k : cases) {
        enter(second_index);
        own_state(54);
        target_situation(k.situation);
        // The chosen button is pressed and held in the same frame, and it is also stored in the
        // record, which the next check reads.
        EXPECT_EQ(step(k.draws), frame(second_index, 0, k.kept, k.kept, k.taken)) << k.name;
        EXPECT_EQ(w.u16_at(c + rec::kept_buttons), k.kept) << k.name;
    }
}

TEST_F(ChancePress, TheSecondChanceButtonWritesNothingWhenTheFirstFails) {
    enter(second_index, 3);
    own_state(54);
    w.put_u16(c + rec::kept_buttons, 0x1234);
    // Step 3 and the old kept value both survive, so a failed first test leaves the record waiting
    // as it was.
    EXPECT_EQ(step({301}), frame(second_index, 3, 0, 0, 1));
    EXPECT_EQ(w.u16_at(c + rec::kept_buttons), 0x1234u);
}

TEST_F(ChancePress, TheSecondChanceButtonWaitsOutTheStatesTimerUnderQuickFlags) {
    struct Case {
        const char* name;
        s16 state;
        u16 pair;
        s16 anim_left, timer;
        HandlerFrame next;
    };
    // In state 54 the frames left of the animation decide, in state 53 the recovery count; both
    // need at least 3 under a quick flag. The unused value is set to the opposite outcome, such as
    // 2 frames left beside a timer of 9, so reading the wrong field shows.
    const Case cases[] = {
        {"54, quick, 2 frames left: nothing", 54, 0x0040, 2, 9, frame(second_index, 0, 0, 0, 2)},
        {"54, quick, 3 frames left: B", 54, 0x0040, 3, 0, frame(second_index, 0, game::pad_b, game::pad_b, 2)},
        {"56, not quick: B", 56, 0x0010, 0, 0, frame(second_index, 0, game::pad_b, game::pad_b, 2)},
        {"53, quick, timer 2: nothing", 53, 0x0200, 9, 2, frame(second_index, 0, 0, 0, 2)},
        {"53, quick, timer 3: B", 53, 0x0200, 0, 3, frame(second_index, 0, game::pad_b, game::pad_b, 2)},
        {"another state: handler 0", 1, 0x0000, 0, 0, frame(0, 0, 0, 0, 2)},
    };
    for (const Case& k : cases) {
        enter(second_index);
        own_state(k.state);
        posture(k.pair);
        w.put_u16(a + actor::animation_frames_left, static_cast<u16>(k.anim_left));
        w.put_u16(a + actor::recovery_count, static_cast<u16>(k.timer));
        target_situation(12);
        EXPECT_EQ(step({0, 0}), k.next) << k.name;
        // B is stored even when the press is held back or the handler leaves, so the choice comes
        // before the state and timer checks.
        EXPECT_EQ(w.u16_at(c + rec::kept_buttons), game::pad_b) << k.name;
    }
}

} // namespace
} // namespace chance_press_handlers_cases
