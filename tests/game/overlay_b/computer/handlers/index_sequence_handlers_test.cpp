// The index-keyed sequence handlers run by the real control step frame by
// frame, each installed under the indices its code tests: the opener with
// its angle-judged A press, the C-down chain of the index move table, C down
// then C up or C right, the timed and side pushes, and the kept quarter mask
// with its band keep.
#include "../../push_sequence_scene.hpp"

#include "game/sdk/pad_buttons.hpp"

namespace index_sequence_handlers_cases {
namespace {

using namespace overlay_b_test;
using namespace overlay_b_test::push_scene;

// The four D-pad bits together: 0x0100, 0x0200, 0x0400 and 0x0800, which the tests below meet one
// at a time as pushes.
constexpr u16 all_pad = 0x0F00;

// Puts one handler function under several table indices, so a test picks the branch by the index
// it enters. The tables and bounds the handlers read are written here with values that differ from
// entry to entry, so a result shows which entry was read.
class IndexSequence : public PushScene {
protected:
    IndexSequence() {
        for (const u32 n : {90u, 91u, 92u, 93u, 95u}) {
            install(n, func_80118338);
        }
        for (const u32 n : {99u, 101u, 102u, 103u, 104u, 105u}) {
            install(n, func_80119AA8);
        }
        for (const u32 n : {110u, 111u, 112u}) {
            install(n, func_8011AD74);
        }
        for (const u32 n : {113u, 114u, 115u}) {
            install(n, func_8011B0E8);
        }
        for (const u32 n : {116u, 117u, 118u}) {
            install(n, func_8011B414);
        }
        // The index move table: {index, move slot, buttons}.
        const u16 moves[4][3] = {{101, 3, 0x0123}, {103, 4, 0x0456}, {99, 5, 0x0789}, {105, 6, 0x0ABC}};
        // Each entry is three halfwords in a row. Indices 102 and 104 have no entry, and the table
        // test relies on 102 being missing.
        for (u32 e = 0; e < 4; e++) {
            for (u32 f = 0; f < 3; f++) {
                w.put_u16(push::index_moves + push::index_move_size * e + 2 * f, moves[e][f]);
            }
        }
        // The reach is 30 plus the slot number, so it names the slot it came from: index 101 uses
        // slot 3 and gets 33, index 99 uses slot 5 and gets 35.
        for (u32 slot = 3; slot <= 6; slot++) {
            w.put_f32(cc::move_slot(0, slot) + cc::move_slot_reach, 30.0f + static_cast<float>(slot));
        }
        // Two separate bounds: a draw is made only nearer than 90, while the reach rule adds the
        // slot's reach to 80. With reach 33 a target at 95 is past the first bound but still
        // inside the second, 113.
        w.put_f64(push::reach_press_seen, 90.0);
        w.put_f64(push::reach_press_margin, 80.0);
        w.put_f64(push::side_push_near, 100.0);
        // The right masks run 0x0010, 0x0020, 0x0040, 0x0080 and the left ones 0x1000, 0x0800,
        // 0x0400, 0x0200. No value occurs twice, so a mask tells both its side and its quarter.
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(push::side_masks_right + 2 * k, static_cast<u16>(0x0010 << k));
            w.put_u16(push::side_masks_left + 2 * k, static_cast<u16>(0x1000 >> k));
        }
        bounds(push::kept_band, 60.0, -60.0, 30.0, -30.0);
    }
    void target_flags(u16 bits) { w.put_u16(t + actor::state_flags, bits); }
    void own_mask(u32 bits) { w.put_u32(a + actor::quarter_test_bits, bits); }
    // Step 4 of the opener called again with the target angle and facing given.
    u16 judged(u16 index, s32 angle, s32 facing) {
        // The full step may already leave step 4: with the target straight ahead and facing 0,
        // index 90 presses A and goes to step 5. That is why the step is put back before the
        // direct call. The angle is written after the full step so that the handler reads the
        // given value.
        enter(index, 4);
        step();
        put_record_half(rec::handler_step, 4);
        w.put_u32(c + rec::target_angle, static_cast<u32>(angle));
        w.put_u32(t + actor::facing, static_cast<u32>(facing));
        call_again(func_80118338);
        return w.u16_at(c + rec::buttons_held);
    }
};

// ---- The opener.

TEST_F(IndexSequence, TheOpenerStartsByTheTargetsLyingFlag) {
    // Indices 90 and 92 hold 0x0002 and go to step 1 when the lying bit is set, 91 and 93 when it
    // is clear. In the opposite case 90 and 91 skip to step 3, and 95 goes there with either
    // value.
    struct Case {
        u16 index;
        u16 lying;
        HandlerFrame next;
    };
    const Case cases[] = {
        {90, 0x0001, frame(90, 1, 0x0002)},
        {90, 0, frame(90, 3)},
        {92, 0x0001, frame(92, 1, 0x0002)},
        {91, 0, frame(91, 1, 0x0002)},
        {91, 0x0001, frame(91, 3)},
        {93, 0, frame(93, 1, 0x0002)},
        {95, 0, frame(95, 3)},
        {95, 0x0001, frame(95, 3)},
    };
    for (const Case& k : cases) {
        target_situation(8);
        w.put_u16(t + actor::motion_flags, k.lying);
        enter(k.index);
        // Leftovers that step 0 has to clear. The countdown matters later, because step 4 counts
        // its wall frames in it.
        put_record_half(rec::countdown, 9);
        put_record_half(rec::handler_parameter, 33);
        EXPECT_EQ(step(), k.next) << k.index << " " << k.lying;
        EXPECT_EQ(record_half(rec::countdown), 0);
        EXPECT_EQ(record_half(rec::handler_parameter), 0);
    }
    target_situation(10);
    enter(90);
    EXPECT_EQ(step(), frame(0, 0)) << "another situation";
}

TEST_F(IndexSequence, TheOpenerWaitsThroughStates57And51) {
    // Step 1 goes on only from state 57. Step 2 then waits through 51, 57 and 81, and the return
    // to state 1 opens step 3.
    enter(90, 1);
    own_state(57);
    EXPECT_EQ(step(), frame(90, 2));
    for (const s16 s : {51, 57, 81}) {
        own_state(s);
        EXPECT_EQ(step(), frame(90, 2)) << s;
    }
    own_state(1);
    EXPECT_EQ(step(), frame(90, 3));
    enter(90, 1);
    EXPECT_EQ(step(), frame(0, 0)) << "not in state 57";
}

TEST_F(IndexSequence, TheTargetsStanceDecidesTheThirdStep) {
    // Bits 0x0200 and 0x0400 must both be set to reach step 4. With 0x0200 alone handler 86 takes
    // over and finds the index 91 in the parameter; with 0x0400 alone the sequence ends.
    target_flags(0x0600);
    enter(91, 3);
    EXPECT_EQ(step(), frame(91, 4));
    target_flags(0x0200);
    enter(91, 3);
    EXPECT_EQ(step(), frame(86, 0));
    EXPECT_EQ(record_half(rec::handler_parameter), 91);
    target_flags(0x0400);
    enter(91, 3);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(IndexSequence, FifteenFramesOfAWallMaskApplyTheAngleRuleThenA) {
    target_flags(0x0600);
    // The target straight ahead, facing 1200 units off the way to it.
    w.put_u32(t + actor::facing, 1200);
    own_mask(0x0001);
    enter(90, 4);
    // Here the countdown field counts upwards, one for each frame the mask answers, so it has to
    // start from 0.
    put_record_half(rec::countdown, 0);
    // An eighth is 512 units and the difference is rounded to the nearest one: 1200 / 512 is about
    // 2.3, so eighth 2. The XOR with 4 turns it to the opposite eighth, 6.
    const u16 aside = eighth_pad[2 ^ 4];
    for (int n = 1; n <= 15; n++) {
        EXPECT_EQ(step(), frame(90, 4, aside)) << n;
        EXPECT_EQ(record_half(rec::countdown), n);
    }
    // The facing is still 1200 off, where the angle rule alone would go on steering. The count
    // forces the A press.
    EXPECT_EQ(step(), frame(90, 5, game::pad_a)) << "the 16th frame";
    // State 73 keeps step 5 waiting without buttons; state 1 ends the sequence.
    own_state(73);
    EXPECT_EQ(step(), frame(90, 5));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(IndexSequence, TheAngleRuleBoundsByIndex) {
    target_flags(0x0600);
    // For 90 and 93 a small difference gives A, a middle one steers to the opposite eighth and a
    // large one gives C down, with the edges at 738/739 and 1763/1764. For 91 and 92 the order is
    // reversed: A from 1309, C down up to 283, and between them the eighth itself without the XOR.
    // 1308 / 512 is about 2.55 and rounds to eighth 3. Index 95 presses nothing and stays in step
    // 4.
    struct Case {
        u16 index;
        s32 facing;
        u16 held;
        s16 step;
    };
    const Case cases[] = {
        {90, 738, game::pad_a, 5},        {90, 739, eighth_pad[1 ^ 4], 4}, {90, -739, eighth_pad[7 ^ 4], 4},
        {93, 1763, eighth_pad[3 ^ 4], 4}, {90, 1764, game::pad_c_down, 6}, {93, -1764, game::pad_c_down, 6},
        {91, 1309, game::pad_a, 5},       {91, 1308, eighth_pad[3], 4},    {92, 284, eighth_pad[1], 4},
        {92, 283, game::pad_c_down, 6},   {91, 0, game::pad_c_down, 6},    {95, 0, 0, 4},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(judged(k.index, 0, k.facing), k.held) << k.index << " " << k.facing;
        EXPECT_EQ(record_half(rec::handler_step), k.step) << k.index << " " << k.facing;
    }
    // The difference is wrapped: 2000 and -2000 lie 96 apart.
    EXPECT_EQ(judged(90, 2000, -2000), game::pad_a);
}

TEST_F(IndexSequence, CDownUntilTheRetryComesBackToStanding) {
    // C down is held through states 1 and 3 until state 162 shows. Step 7 then waits in state 3,
    // and state 1 leads back to step 4, so the angle is judged afresh. State 2 in step 7 ends the
    // sequence.
    enter(90, 6);
    EXPECT_EQ(step(), frame(90, 6, game::pad_c_down));
    own_state(3);
    EXPECT_EQ(step(), frame(90, 6, game::pad_c_down));
    own_state(162);
    EXPECT_EQ(step(), frame(90, 7));
    own_state(3);
    EXPECT_EQ(step(), frame(90, 7));
    own_state(1);
    EXPECT_EQ(step(), frame(90, 4)) << "back to the angle rule";
    enter(90, 7);
    own_state(2);
    EXPECT_EQ(step().handler, 0u);
}

// ---- The index move table.

TEST_F(IndexSequence, TheIndexMoveTableGivesKeptButtonsAndReach) {
    // Marker values: they must survive the lookup of index 102, which finds no entry and so writes
    // neither the reach nor the kept buttons.
    w.put_f32(push::slot_reach, 12.0f);
    keep(0x7777);
    enter(102);
    EXPECT_EQ(step(), frame(102, 3, game::pad_c_down)) << "missing from the table: C down all the same";
    EXPECT_EQ(kept(), 0x7777u);
    EXPECT_EQ(w.f32_at(push::slot_reach), 12.0f);
    enter(101);
    EXPECT_EQ(step(), frame(101, 3, game::pad_c_down));
    EXPECT_EQ(kept(), 0x0123u);
    EXPECT_EQ(w.f32_at(push::slot_reach), 33.0f);
    enter(99);
    EXPECT_EQ(step(), frame(99, 0)) << "100 or less: step 0 again";
    EXPECT_EQ(kept(), 0x0789u);
    EXPECT_EQ(w.f32_at(push::slot_reach), 35.0f);
    EXPECT_EQ(step(), frame(99, 0));
    // Index 105 stays in step 0 as well, although it is above 100; its entry is still loaded.
    enter(105);
    EXPECT_EQ(step(), frame(105, 0));
    EXPECT_EQ(kept(), 0x0ABCu);
    // 103 and 104: straight to step 3 in state 3, else C down toward the target.
    place_target(70.0f, 70.0f);
    enter(103);
    // Halving the eighth (0 to 7) gives the index into the four quarter pads.
    const s32 d = eighth_to_target();
    EXPECT_EQ(step(), frame(103, 1, quarter_pad_c[d / 2] | game::pad_c_down));
    enter(104);
    own_state(3);
    EXPECT_EQ(step(), frame(104, 3));
}

TEST_F(IndexSequence, TheChainThroughStates3And4) {
    // States 3 and 4 alternate: step 1 waits for 4, step 2 for 3, step 3 for 4 again. Missing one
    // of them would leave the chain a step behind.
    enter(101, 1);
    own_state(3);
    EXPECT_EQ(step(), frame(101, 1));
    own_state(4);
    EXPECT_EQ(step(), frame(101, 2));
    EXPECT_EQ(step(), frame(101, 2));
    own_state(3);
    EXPECT_EQ(step(), frame(101, 3));
    // In state 3, step 3 presses only at sub-step 2, so at sub-step 1 it just waits.
    w.put_u16(a + actor::sub_step, 1);
    EXPECT_EQ(step(), frame(101, 3)) << "not at sub-step 2";
    own_state(4);
    EXPECT_EQ(step(), frame(101, 4));
    own_state(3);
    // Step 4 gives the whole D-pad mask in state 3, nothing in state 7, and ends in state 1.
    EXPECT_EQ(step(), frame(101, 4, 0, all_pad));
    own_state(7);
    EXPECT_EQ(step(), frame(101, 4));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(IndexSequence, TheReachPressJudgesBySkillThenReach) {
    // The first draw passes up to the skill itself: 1000 against 1000 passes, 101 against 100
    // fails. The second draw gives R up to 500 and L from 501. The skill draw comes before the
    // situation test, so situation 12 uses up one draw and still falls back to the reach rule. At
    // exactly 113 the reach rule fails and step 3 goes on waiting.
    struct Case {
        const char* what;
        s16 situation, skill;
        float distance;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // Slot reach 33 (entry of 101); the reach rule passes below 80 + 33.
    const Case cases[] = {
        {"skill, R", 10, 1000, 85.0f, {1000, 500}, frame(101, 4, 0x0010, 0, 2)},
        {"skill, L", 6, 1000, 85.0f, {1000, 501}, frame(101, 4, 0x0020, 0, 2)},
        {"skill fails: the reach", 10, 100, 85.0f, {101}, frame(101, 4, 0x0123, 0, 1)},
        {"another situation: the reach", 12, 1000, 85.0f, {0}, frame(101, 4, 0x0123, 0, 1)},
        {"beyond the seen bound: no draw", 10, 1000, 95.0f, {}, frame(101, 4, 0x0123)},
        {"beyond the reach", 10, 1000, 113.0f, {}, frame(101, 3)},
    };
    for (const Case& k : cases) {
        // Step 0 must run first: it loads reach 33 and the kept buttons 0x0123, which the cases
        // below expect.
        enter(101);
        step();
        own_state(3);
        w.put_u16(a + actor::sub_step, 2);
        target_situation(k.situation);
        set_skill(k.skill);
        place_target(0.0f, k.distance);
        EXPECT_EQ(step(k.draws), k.next) << k.what;
        // Back to state 1, so that the next case's step 0 starts as the first one did.
        own_state(1);
    }
}

// ---- C down, then C up or C right.

TEST_F(IndexSequence, CDownThenTheIndexsButton) {
    // The first press takes its direction from the target's quarter, not from the actor's own.
    w.put_u16(t + actor::direction_quarter, 2);
    struct Case {
        u16 index;
        u16 button;
    };
    // Index 112 runs through the same steps with no second button, so state 3 in step 1 gives an
    // empty frame.
    for (const Case k : {Case{110, game::pad_c_up}, Case{111, game::pad_c_right}, Case{112, 0}}) {
        enter(k.index);
        EXPECT_EQ(step(), frame(k.index, 1, quarter_pad[2] | game::pad_c_down, game::pad_c_down)) << k.index;
        own_state(3);
        EXPECT_EQ(step(), frame(k.index, 1, k.button, k.button)) << k.index;
        own_state(121);
        EXPECT_EQ(step(), frame(k.index, 1)) << k.index;
        own_state(4);
        EXPECT_EQ(step(), frame(k.index, 2)) << k.index;
        own_state(3);
        EXPECT_EQ(step(), frame(k.index, 2, 0, all_pad)) << k.index;
        own_state(1);
        EXPECT_EQ(step(), frame(0, 0)) << k.index;
    }
}

// ---- The timed and side pushes.

TEST_F(IndexSequence, ACountdownOf0SwitchesOnTheFirstPushCall) {
    for (const u16 index : {113, 114, 115}) {
        enter(index);
        // Draw 3 leaves a countdown of 0, so step 1 ends at its first call without holding a
        // button. The other tests draw 12 to get a push that lasts.
        EXPECT_EQ(step({3}), frame(index, 1, 0, 0, 1)) << index;
        EXPECT_EQ(step(), frame(0, 0)) << index;
    }
}

TEST_F(IndexSequence, TheTimedPushesHoldUntilTheWallTestAnswers) {
    struct Case {
        u16 index;
        u16 held;
        u32 stop;
    };
    // Each index has its own push direction and its own wall bit. The three frames with a clear
    // mask show that the push goes on until that bit answers.
    for (const Case k : {Case{113, 0x0800, 0x0020}, Case{114, 0x0400, 0x0010}}) {
        enter(k.index);
        EXPECT_EQ(step({12}), frame(k.index, 1, 0, 0, 1));
        for (int n = 1; n <= 3; n++) {
            EXPECT_EQ(step(), frame(k.index, 1, k.held)) << k.index;
        }
        own_mask(k.stop);
        EXPECT_EQ(step(), frame(0, 0)) << k.index;
        // Cleared, or the next index would begin with a wall already answering.
        own_mask(0);
    }
    enter(113);
    step({12});
    own_state(3);
    EXPECT_EQ(step(), frame(0, 0)) << "not standing";
}

TEST_F(IndexSequence, TheSidePushChoosesItsSideAndMask) {
    // The side depends on the actor's quarter too: a target to the right gives 0x0200 in quarter 2
    // but 0x0100 in quarter 1. In these cases 0x0200 goes with the left table and 0x0100 with the
    // right one, both indexed by the quarter: 0x1000 >> 2 is 0x0400.
    struct Case {
        s16 quarter;
        float dx;
        u16 kept, mask;
    };
    // Target ahead to the right (angle above 0) or to the left.
    const Case cases[] = {{2, 50.0f, 0x0200, 0x1000 >> 2},
                          {1, 50.0f, 0x0100, 0x0010 << 1},
                          {2, -50.0f, 0x0100, 0x0010 << 2},
                          {0, -50.0f, 0x0200, 0x1000 >> 0}};
    for (const Case& k : cases) {
        w.put_u16(a + actor::direction_quarter, static_cast<u16>(k.quarter));
        place_target(k.dx, 150.0f);
        enter(115);
        step({12});
        EXPECT_EQ(kept(), k.kept) << k.quarter << " " << k.dx;
        EXPECT_EQ(w.u16_at(push::side_mask), k.mask) << k.quarter << " " << k.dx;
    }
}

TEST_F(IndexSequence, TheSidePushEndsCloseOrOnItsMask) {
    w.put_u16(a + actor::direction_quarter, 1);
    w.put_u16(t + actor::direction_quarter, 3);
    // Exactly 100 already counts as close, while 101 does not.
    place_target(0.0f, 100.0f);
    enter(115);
    step({12});
    EXPECT_EQ(step(), frame(121, 0)) << "at the bound: handler 121";
    place_target(0.0f, 101.0f);
    enter(115);
    step({12});
    const u16 side = kept();
    EXPECT_EQ(step(), frame(115, 1, side));
    // The actor's test bits now equal the mask that step 0 chose, which is the push's stop
    // condition.
    own_mask(w.u16_at(push::side_mask));
    put_record_half(rec::control_flags, 0);
    EXPECT_EQ(step(), frame(0, 0)) << "the mask answers, no own move";
    // With the own-move flag (which the perception does not set here) the
    // push goes on unless both actors share a quarter.
    for (const s16 other : {3, 1}) {
        w.put_u16(t + actor::direction_quarter, static_cast<u16>(other));
        enter(115);
        step({12});
        // Set after the full step and followed by a direct call, so the handler sees the flag. The
        // mask still answers from above: with quarters 1 and 3 the push passes to step 2, with 1
        // and 1 it ends.
        put_record_half(rec::control_flags, 0x8000);
        call_again(func_8011B0E8);
        EXPECT_EQ(record_half(rec::handler), other == 3 ? 115 : 0) << other;
        EXPECT_EQ(record_half(rec::handler_step), other == 3 ? 2 : 0) << other;
    }
}

TEST_F(IndexSequence, AfterTheSidePushCRightInState1) {
    // Entering at step 2 skips the side choice, so the kept buttons have to be supplied here.
    keep(0x0100);
    enter(115, 2);
    EXPECT_EQ(step(), frame(115, 2, 0x0100, game::pad_c_right));
    own_state(2);
    EXPECT_EQ(step().step, 3);
}

// ---- The kept quarter mask and its band keep.

TEST_F(IndexSequence, Index118SkipsTheBandKeep) {
    // Step 0 goes straight to step 2, keeping 0x0800 as the direction held with C up from the next
    // frame on.
    enter(118);
    EXPECT_EQ(step(), frame(118, 2));
    EXPECT_EQ(kept(), 0x0800u);
    EXPECT_EQ(step(), frame(118, 2, 0x0800, game::pad_c_up));
    own_state(3);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(IndexSequence, AWeakenedActorHandsOverTo42) {
    // Only bit 0x02 is set. Indices 116 and 117 test it in step 0 before anything is pressed.
    w.put_u8(a + actor::meter_flags, 0x02);
    for (const u16 index : {116, 117}) {
        enter(index);
        EXPECT_EQ(step(), frame(42, 0)) << index;
    }
    enter(118);
    EXPECT_EQ(step(), frame(118, 2)) << "118 does not ask";
}

TEST_F(IndexSequence, TheBandKeepWorksOnTheAxisOfTheActorsIndex) {
    // Actor 0: the x axis, whatever the quarters say (here both z quarters).
    w.put_u16(t + actor::direction_quarter, 1);
    // x = 70 lies above the upper bound of 60. Step 0 only keeps the target's quarter mask; the
    // correcting push starts one frame later.
    place_actor(70.0f, 0.0f);
    enter(117);
    EXPECT_EQ(step(), frame(117, 1));
    EXPECT_EQ(kept(), quarter_pad[1]);
    EXPECT_EQ(step(), frame(117, 1, 0x0200)) << "x above the band";
    place_actor(-70.0f, 90.0f);
    EXPECT_EQ(step(), frame(117, 1, 0x0100)) << "x below; z outside its band is not looked at";
    // x = 60 is on the bound and counts as inside, so step 2 follows although z = 90 is still
    // outside.
    place_actor(60.0f, 90.0f);
    EXPECT_EQ(step(), frame(117, 2));
    EXPECT_EQ(step(), frame(117, 2, quarter_pad[1], game::pad_c_up));
}

} // namespace
} // namespace index_sequence_handlers_cases
