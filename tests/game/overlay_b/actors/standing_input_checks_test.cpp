// The state-1 input checks on the standing actor's movement code, one frame
// at a time: the wall and corner presses, the counted presses on the side
// plane and the step on the code's upper half.
#include "../standing_check_scene.hpp"

#include "game/overlay_b/overlay_b_setup_words.hpp"

namespace standing_input_checks_cases {
namespace {

using namespace overlay_b_test;
using namespace overlay_b_test::standing_scene;
namespace setup = game::overlay_b_setup_words;

// Each test steers a check through the layer bits set by flags (0x0008 layer A, 0x0010 layer B,
// 0x0020 layer C, 0x0080 the side plane), the held and pressed words given to input, and the
// results that answer sets for the called functions. The outcome is then read back as return
// value, state, target and press count.
class InputChecks : public StandingCheckScene {
protected:
    // The signed cast matters: a stored 0xFFFF has to read as -1, the target that the tests below
    // expect when the bits hold no direction.
    s16 target() const { return static_cast<s16>(half(c, actor::target_quarter)); }
    s16 presses() const { return static_cast<s16>(half(c, actor::press_count)); }
};

// ---- The wall and side-plane presses.

TEST_F(InputChecks, WithoutTheSidePlaneNoPressIsCounted) {
    for (const u16 layers : {0x0000, 0x0008, 0x0020}) {
        flags(c, layers);
        // A count of 20 is one short of entering a state, so a single press counted by mistake
        // would change both the count and the state. Held 0x0C00 with code 0x0030 offers the climb
        // and the drop together.
        w.put_u16(c + actor::press_count, 20);
        input(0x0C00, 0);
        EXPECT_EQ(check(func_801494FC, 0x0030), 0u) << layers;
        EXPECT_EQ(presses(), 20) << layers;
        EXPECT_EQ(state(c), 1) << layers;
    }
}

TEST_F(InputChecks, TheTwentyFirstClimbingPressEntersState181WithoutANewPress) {
    flags(c, 0x0080);
    input(0x0800, 0);
    w.put_u16(c + actor::press_count, 5);
    EXPECT_EQ(check(func_801494FC, 0x0020), 0u);
    EXPECT_EQ(presses(), 6) << "the count stays raised";
    EXPECT_EQ(state(c), 1);
    // The count is raised first and compared afterwards: 20 becomes 21 and enters, while 5 above
    // only became 6.
    w.put_u16(c + actor::press_count, 20);
    EXPECT_EQ(check(func_801494FC, 0x0020), 1u);
    EXPECT_EQ(presses(), 21);
    EXPECT_EQ(state(c), 181);
}

TEST_F(InputChecks, ANewPressEntersAtOnce) {
    flags(c, 0x0080);
    // The pressed bit 0x0008 bypasses the threshold, but the press is still counted, so the count
    // reads 1 on entry.
    input(0x0800, 0x0008);
    EXPECT_EQ(check(func_801494FC, 0x0020), 1u);
    EXPECT_EQ(presses(), 1);
    EXPECT_EQ(state(c), 181);

    // The drop: the own quarter as the target.
    w.put_u16(c + actor::state_id, 1);
    w.put_u16(c + actor::direction_quarter, 3);
    // Start from a target other than the own quarter 3, so that the 3 read below must have been
    // written by the check.
    w.put_u16(c + actor::target_quarter, 0);
    input(0x0400, 0x0008);
    EXPECT_EQ(check(func_801494FC, 0x0010), 1u);
    EXPECT_EQ(state(c), 122);
    EXPECT_EQ(target(), 3);
}

// Held 0x0800 goes with code bit 0x0020 (climb, state 181) and held 0x0400 with code bit 0x0010
// (drop, state 122). Each pair that matches adds one to the same counter, so one call can add two.
TEST_F(InputChecks, BothSidePlanePressesCanCountInOneCall) {
    flags(c, 0x0080);
    input(0x0C00, 0);
    w.put_u16(c + actor::press_count, 0);
    EXPECT_EQ(check(func_801494FC, 0x0030), 0u);
    EXPECT_EQ(presses(), 2);
    // The drop without its code bit returns before counting.
    w.put_u16(c + actor::press_count, 0);
    EXPECT_EQ(check(func_801494FC, 0x0020), 0u);
    EXPECT_EQ(presses(), 1);
    // The twentieth and twenty-first in one call: the second count enters.
    w.put_u16(c + actor::press_count, 19);
    // This fixes the order. The climb raises 19 to 20, which is not enough, then the drop raises
    // it to 21 and enters 122. With the drop counted first, the climb would reach 21 and the state
    // would be 181.
    EXPECT_EQ(check(func_801494FC, 0x0030), 1u);
    EXPECT_EQ(presses(), 21);
    EXPECT_EQ(state(c), 122);
}

TEST_F(InputChecks, ALayerAPressTowardAnEighthTurnsToItsQuarter) {
    flags(c, 0x0008);
    // Right: eight-way code 3, whose mask has the bit; its quarter is 1.
    input(0x0100, 0x0008);
    // A 0 lets the pair entry decline, so the check goes on to its own turn, state 121.
    answer("func_80143778", 0);
    EXPECT_EQ(check(func_801494FC, 0x0100), 1u);
    EXPECT_EQ(target(), 1);
    EXPECT_EQ(state(c), 121);
    ASSERT_EQ(count("func_80143778"), 1u);
    EXPECT_EQ(first_args(calls_of("func_80143778")[0], 2), (std::vector<u32>{c, 0x0100}));

    // The option mode's pair entry takes it: no state here.
    w.put_u16(c + actor::state_id, 1);
    answer("func_80143778", 1);
    input(0x0400, 0x0008);
    EXPECT_EQ(check(func_801494FC, 0x0400), 1u);
    // The target is written even when the pair entry takes the press: 0x0400 gives quarter 2
    // although the state stays 1.
    EXPECT_EQ(target(), 2);
    EXPECT_EQ(state(c), 1);

    // Held but not in the code, or no new press: nothing.
    input(0x0100, 0x0008);
    // 7 is outside the quarters 0 to 3, so finding it afterwards proves that neither refused call
    // wrote a target.
    w.put_u16(c + actor::target_quarter, 7);
    EXPECT_EQ(check(func_801494FC, 0x0400), 0u);
    input(0x0100, 0);
    EXPECT_EQ(check(func_801494FC, 0x0100), 0u);
    EXPECT_EQ(target(), 7);
}

TEST_F(InputChecks, ALayerBPressStepsOffOrTurns) {
    flags(c, 0x0010);
    answer("func_800F60EC", 2);
    // Zero keeps the option mode out of this test; its entries have their own test below.
    w.put_u32(setup::match_option, 0);
    // Toward quarter 2's wall (its direction mask 0x0400) with the condition: a step off.
    input(0x0400, 0x0008);
    answer("func_8012D5B0", 1);
    EXPECT_EQ(check(func_801494FC, 0x0400), 1u);
    EXPECT_EQ(state(c), 122);
    EXPECT_EQ(target(), 2);
    EXPECT_EQ(first_args(calls_of("func_800F60EC")[0], 1), (std::vector<u32>{c + actor::base_position}));

    // The condition refuses: the input mask of quarter 2 (0x0004) with the
    // quarter condition turns toward the side the code picks.
    w.put_u16(c + actor::state_id, 1);
    answer("func_8012D5B0", 0);
    answer("func_8012D588", 1);
    answer("func_800F5FF8", 3);
    // Held and code carry both the direction mask 0x0400 and the input mask 0x0004 of quarter 2.
    // When func_8012D5B0 refuses the step off, the second mask still leads to the turn, and the
    // target is then the 3 from func_800F5FF8, not the side 2.
    input(0x0404, 0x0008);
    EXPECT_EQ(check(func_801494FC, 0x0404), 1u);
    EXPECT_EQ(state(c), 121);
    EXPECT_EQ(target(), 3);
    EXPECT_EQ(first_args(calls_of("func_800F5FF8")[0], 2), (std::vector<u32>{c, 0x0404}));

    // Without a new press only the side is kept.
    neighbours().calls.clear();
    w.put_u16(c + actor::state_id, 1);
    input(0x0404, 0);
    EXPECT_EQ(check(func_801494FC, 0x0404), 0u);
    // The target went from 3 back to 2 although the check returned 0: the side is stored before
    // the new press is tested.
    EXPECT_EQ(target(), 2);
    EXPECT_EQ(count("func_8012D5B0"), 0u);
}

TEST_F(InputChecks, TheOptionModeAsksItsPairEntriesFirst) {
    flags(c, 0x0010);
    w.put_u32(setup::match_option, 0x200);
    input(0x0400, 0x0008);
    const struct {
        const char* what;
        u32 entry, condition, placed;
        s16 state;
        u32 result;
        // In the first row the condition would also agree, yet there is no link and no step off,
        // which shows that the pair entry is asked before it. Both entries return 1 and leave the
        // state at 1.
        std::size_t linked; // calls of the link helper
    } cases[] = {
        {"the pair entry takes it", 1, 1, 0, 1, 1, 0},
        {"condition: linked, then the step off", 0, 1, 0, 122, 1, 1},
        {"placed entry takes it", 0, 0, 1, 1, 1, 0},
        {"nothing", 0, 0, 0, 1, 0, 0},
    };
    for (const auto& k : cases) {
        // A fresh object clears answers as well as calls, so every answer is set again for each
        // row and the link count starts from 0.
        neighbours() = Neighbours{};
        w.put_u16(c + actor::state_id, 1);
        answer("func_800F60EC", 2);
        answer("func_80143778", k.entry);
        answer("func_8012D5B0", k.condition);
        answer("func_801435B0", k.placed);
        answer("func_8012D588", 0);
        answer("func_801443E4", 0);
        EXPECT_EQ(check(func_801494FC, 0x0400), k.result) << k.what;
        EXPECT_EQ(state(c), k.state) << k.what;
        EXPECT_EQ(count("func_801443E4"), k.linked) << k.what;
    }
}

TEST_F(InputChecks, ALayerCPressStepsOffTowardItsOwnSide) {
    flags(c, 0x0020);
    answer("func_800F60EC", 1);
    answer("func_8012D5B0", 1);
    input(0x0100, 0x0008);
    EXPECT_EQ(check(func_801494FC, 0x0100), 1u);
    EXPECT_EQ(state(c), 122);
    EXPECT_EQ(target(), 1);
    // Another quarter's wall: the side is kept, nothing starts.
    w.put_u16(c + actor::state_id, 1);
    // 0x0800 is the mask of quarter 0 while the side is still 1. The condition still answers 1, so
    // it is the mask that stops the step.
    input(0x0800, 0x0008);
    EXPECT_EQ(check(func_801494FC, 0x0800), 0u);
    EXPECT_EQ(state(c), 1);
}

TEST_F(InputChecks, EightWayCodeZeroReadsTheMaskBeforeTheEighthCodes) {
    flags(c, 0x0008);
    answer("func_80143778", 0);
    // No direction in the code: its mask is the half at 0x8014E66E.
    w.put_u16(codes::eighth_input_masks, 0x0040);
    input(0x0040, 0x0008);
    EXPECT_EQ(check(func_801494FC, 0x0040), 1u);
    EXPECT_EQ(state(c), 121);
    EXPECT_EQ(target(), -1) << "no direction in the bits";
    w.put_u16(c + actor::state_id, 1);
    w.put_u16(codes::eighth_input_masks, 0);
    EXPECT_EQ(check(func_801494FC, 0x0040), 0u);
    EXPECT_EQ(state(c), 1);
}

// ---- The corner presses.

class CornerChecks : public InputChecks {
protected:
    // The defaults let a corner press succeed: own quarter 1, quarter point 2, the busy test
    // agreeing and a slot lookup that works. Its result 0x10055 has a bit above the low half, so a
    // test can see that only 0x0055 is stored as the slot.
    CornerChecks() {
        flags(c, 0x0008);
        w.put_u16(c + actor::direction_quarter, 1);
        answer("func_80139CCC", 2);
        answer("func_8014A8CC", 1);
        answer("func_80145624", 0x10055);
        answer("func_8013DCCC", 0);
    }
};

TEST_F(CornerChecks, TheQuarterPointIsKeptWhenNothingFollows) {
    input(0, 0);
    w.put_u16(c + actor::target_quarter, 9);
    EXPECT_EQ(check(func_801499F8, 0x0100), 0u);
    // The 9 is overwritten by the quarter point although nothing starts, so callers can find a
    // changed target after a return of 0.
    EXPECT_EQ(target(), 2);
    EXPECT_EQ(first_args(calls_of("func_80139CCC")[0], 3), (std::vector<u32>{c, 0, 1}));
    EXPECT_EQ(count("func_80145624"), 0u);
}

TEST_F(CornerChecks, ACornerPressStartsTheApproachTheCarryOrTheRun) {
    const u16 corner = press_codes[2];
    struct Case {
        const char* what;
        u16 held, pressed;
        s16 stick;
        u16 partner;
        u32 features;
        u8 role;
        s16 state;
        bool drops;
    };
    // The approach needs the held word to equal the corner exactly, so one extra direction bit
    // refuses it. The carry needs pressed 0x8000, feature 0x4000 and both partner bits, 0x0200 and
    // 0x0008. The run needs no new press, only a nonzero stick, and actor flag 0x01 blocks it.
    const Case cases[] = {
        {"approach", corner, 0x0004, 0, 0, 0, 0, 10, false},
        {"approach needs the exact corner", static_cast<u16>(corner | 0x0100), 0x0004, 0, 0, 0, 0, 1, false},
        {"carry", corner, 0x8000, 0, 0x0208, 0x4000, 0, 127, true},
        {"carry needs the feature", corner, 0x8000, 0, 0x0208, 0, 0, 1, false},
        {"carry needs both partner bits", corner, 0x8000, 0, 0x0200, 0x4000, 0, 1, false},
        {"run", corner, 0, 1, 0, 0, 0, 28, true},
        {"no run for actor flag 0x01", corner, 0, 1, 0, 0, 0x01, 1, false},
    };
    for (const Case& k : cases) {
        neighbours().calls.clear();
        w.put_u16(c + actor::state_id, 1);
        // Cleared for each row, because only the approach stores a slot and an earlier 0x0055
        // would otherwise remain.
        w.put_u16(c + actor::action_slot, 0);
        w.put_u8(c + actor::actor_flags, k.role);
        flags(l, k.partner);
        profile_bits(c, game::profile_record::action_feature_bits, k.features);
        input(k.held, k.pressed, k.stick);
        // The code passed is 0, so the corner presses depend on the input alone and not on code
        // bits.
        EXPECT_EQ(check(func_801499F8, 0), k.state != 1 ? 1u : 0u) << k.what;
        EXPECT_EQ(state(c), k.state) << k.what;
        EXPECT_EQ(dropped(), k.drops) << k.what;
        EXPECT_EQ(half(c, actor::action_slot), k.state == 10 ? 0x0055u : 0u) << k.what;
        EXPECT_EQ(target(), 2) << k.what;
    }
}

TEST_F(CornerChecks, ABusyQuarterOrNoSlotStartsNothing) {
    input(press_codes[2], 0x0004);
    answer("func_8014A8CC", 0);
    EXPECT_EQ(check(func_801499F8, 0), 0u);
    EXPECT_EQ(state(c), 1);
    answer("func_8014A8CC", 1);
    // The whole word is nonzero but its low 16 bits are 0. Testing the full word would wrongly
    // accept it.
    answer("func_80145624", 0x10000);
    EXPECT_EQ(check(func_801499F8, 0), 0u) << "a slot of 0 in the low half";
    EXPECT_EQ(state(c), 1);
}

TEST_F(CornerChecks, NoQuarterPointSkipsOnlyTheCornerPresses) {
    answer("func_80139CCC", 0xFFFFFFFF);
    flags(c, 0x0018);
    // The corner press of quarter 2 would start the approach; the wall press
    // of the own quarter 1 (mask 0x0100) starts it instead.
    input(static_cast<u16>(press_codes[2] | 0x0100), 0x0004);
    EXPECT_EQ(check(func_801499F8, 0x0100), 1u);
    EXPECT_EQ(state(c), 10);
    // With no quarter point the target comes from the own quarter 1 and not from the -1 that was
    // returned.
    EXPECT_EQ(target(), 1);
    EXPECT_EQ(count("func_8014A8CC"), 1u) << "only the wall press asked";
}

TEST_F(CornerChecks, TheWallPressKeepsItsQuarterWhenTheBusyTestRefuses) {
    flags(c, 0x0010);
    input(0x0100, 0x0004);
    struct Case {
        u32 turn_test;
        u32 busy;
        s16 target;
        u16 motion;
        s16 state;
    };
    // The turn test's 1 heads for the quarter before the own one.
    const Case cases[] = {
        {0, 1, 1, 0, 10}, {1, 1, 0, 0x0004, 10}, {2, 1, 1, 0, 10}, {0, 0, 1, 0, 1}, {1, 0, 0, 0x0004, 1}};
    for (const Case& k : cases) {
        w.put_u16(c + actor::state_id, 1);
        w.put_u16(c + actor::motion_flags, 0x0004);
        w.put_u16(c + actor::target_quarter, 9);
        answer("func_8013DCCC", k.turn_test);
        answer("func_8014A8CC", k.busy);
        EXPECT_EQ(check(func_801499F8, 0x0100), k.state == 10 ? 1u : 0u) << k.turn_test << k.busy;
        EXPECT_EQ(target(), k.target) << k.turn_test << k.busy;
        EXPECT_EQ(half(c, actor::motion_flags), k.motion) << k.turn_test << k.busy;
        EXPECT_EQ(state(c), k.state) << k.turn_test << k.busy;
    }
    // Quarter 0 turns to quarter 3.
    w.put_u16(c + actor::direction_quarter, 0);
    answer("func_8013DCCC", 1);
    answer("func_8014A8CC", 1);
    input(0x0800, 0x0004);
    EXPECT_EQ(check(func_801499F8, 0x0800), 1u);
    EXPECT_EQ(target(), 3);
}

TEST_F(CornerChecks, TheWallPressNeedsItsMaskInCodeAndInput) {
    flags(c, 0x0010);
    input(0x0100, 0x0004);
    EXPECT_EQ(check(func_801499F8, 0x0800), 0u);
    input(0x0800, 0x0004);
    EXPECT_EQ(check(func_801499F8, 0x0100), 0u);
    // Mask and code agree this time, but the new press is 0x0008, and the wall press here wants
    // 0x0004.
    input(0x0100, 0x0008);
    EXPECT_EQ(check(func_801499F8, 0x0100), 0u);
    EXPECT_EQ(state(c), 1);
}

// ---- The upper half.

TEST_F(InputChecks, TheUpperHalfStepsTowardItsQuarter) {
    flags(c, 0x0020);
    struct Case {
        const char* what;
        u16 h;
        s16 state; // the actor's state before
        u16 held, pressed;
        u32 result;
        s16 target;
    };
    // Bits 0x0F00 of the code give the direction and 0x2000 is the mark, carried into the target
    // for right and left only: 0x2100 gives 0x2001, while 0x2400 gives plain 2. State 1 needs the
    // direction held and a new 0x0008; state 3 needs only 0x0008 held. The last row meets both
    // input rules and fails on its state 2.
    const Case cases[] = {
        {"right, marked", 0x2100, 1, 0x0100, 0x0008, 1, 0x2001},
        {"left, marked", 0x2200, 1, 0x0200, 0x0008, 1, 0x2003},
        {"down keeps no mark", 0x2400, 1, 0x0400, 0x0008, 1, 2},
        {"right unmarked", 0x0100, 1, 0x0100, 0x0008, 1, 1},
        {"up with the mark bit: nothing", 0x2800, 1, 0x0800, 0x0008, 0, 7},
        {"no new press", 0x0100, 1, 0x0100, 0, 0, 7},
        {"not held", 0x0100, 1, 0, 0x0008, 0, 7},
        {"crouched, held 0x0008", 0x0100, 3, 0x0008, 0, 1, 1},
        {"crouched, no 0x0008", 0x0100, 3, 0x0100, 0x0008, 0, 7},
        {"another state", 0x0100, 2, 0x0108, 0x0008, 0, 7},
    };
    for (const Case& k : cases) {
        w.put_u16(c + actor::state_id, static_cast<u16>(k.state));
        w.put_u16(c + actor::target_quarter, 7);
        input(k.held, k.pressed);
        EXPECT_EQ(check(func_8014BF70, k.h), k.result) << k.what;
        EXPECT_EQ(target(), k.target) << k.what;
        EXPECT_EQ(state(c), k.result == 1 ? 149 : k.state) << k.what;
    }
    // Same code and input as the accepted unmarked right step, so only the change of layer can
    // explain the 0.
    flags(c, 0x0010);
    w.put_u16(c + actor::state_id, 1);
    input(0x0100, 0x0008);
    EXPECT_EQ(check(func_8014BF70, 0x0100), 0u) << "layer c only";
}

TEST_F(InputChecks, TheUpperHalfWithoutADirectionReadsTheFirstMask) {
    flags(c, 0x0020);
    // State 3 needs only the held 0x0008, which leaves the mask as the one thing that decides
    // between the two calls.
    w.put_u16(c + actor::state_id, 3);
    input(0x0008, 0);
    w.put_u16(codes::eighth_input_masks, 0x2000);
    EXPECT_EQ(check(func_8014BF70, 0x2000), 1u);
    EXPECT_EQ(state(c), 149);
    // A target of -1 already has all its bits set, so it cannot show whether the mark 0x2000 was
    // added.
    EXPECT_EQ(target(), -1);
    w.put_u16(c + actor::state_id, 3);
    // 0x1000 shares no bit with the code 0x2000, so the same input is now refused.
    w.put_u16(codes::eighth_input_masks, 0x1000);
    EXPECT_EQ(check(func_8014BF70, 0x2000), 0u);
    EXPECT_EQ(state(c), 3);
}

} // namespace
} // namespace standing_input_checks_cases
