// The chosen-button handlers run by the real control step frame by frame: B
// or a move of a button list with the follow-ups from a standing state, B
// then a move held through state 34, and the reach press that times a move
// by its reach and looks for the target in eight fixed directions.
#include "../../control_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace chosen_button_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// The four direction bits of the tables together: 0x0800, 0x0400, 0x0200 and 0x0100.
constexpr u16 whole_pad = 0x0F00;
// Distances and limits in these tests are exact in binary, so a case placed right at a limit
// really tests equality.
constexpr double chosen_far = 80.0, chosen_near = 50.0, held_far = 70.0;
constexpr double reach_near = 30.0, reach_margin = 12.5;
// Even entries hold one direction bit and odd entries combine the two beside them: entry 3 is
// 0x0100 | 0x0400 = 0x0500, and entry 7 wraps round to 0x0800 | 0x0200 = 0x0A00.
constexpr u16 eighth_pad[8] = {0x0800, 0x0900, 0x0100, 0x0500, 0x0400, 0x0600, 0x0200, 0x0A00};
// The table indexes the handlers run under here.
constexpr u16 move_index = 21, held_index = 22, reach_index = 23;
// The button lists of the world's cartridge.
constexpr u32 list_3 = 0x8014DBA0;
// No draw of the pool is below this: every chance test of the fixture fails.
constexpr s16 fail = 999;

// The scene is a member here, and prepare is static, so that the tests that need a fresh scene for
// each case can give it exactly the same handlers, limits and reaches as the fixture's own.
class ChosenButton : public ::testing::Test {
protected:
    // The handlers installed and the limits placed in `s`.
    static void prepare(HandlerScene& s) {
        s.w.put_f64(0x80150D60, chosen_far);
        s.w.put_f64(0x80150D68, chosen_near);
        s.w.put_f64(0x80150E48, held_far);
        s.w.put_f64(0x80150E50, reach_near);
        s.w.put_f64(0x80150E58, reach_margin);
        for (u32 v = 0; v < 8; v++) {
            s.w.put_u16(0x8014E670 + 2 * v, eighth_pad[v]);
        }
        for (u32 i = 0; i < 4; i++) {
            for (u32 slot = 0; slot < cc::move_slot_count; slot++) {
                // The slot and i give each reach a value of its own, so the reach a handler stores
                // tells which slot it took. For i = 0, slot 8 has 64, slot 11 has 73 and slot 14
                // has 82. Quarters are exact in float, which allows the tests to compare with ==.
                s.w.put_f32(cc::move_slot(i, slot) + cc::move_slot_reach, 40.0f + 3.0f * slot + 0.25f * i);
            }
        }
        s.install(move_index, func_8010B9AC);
        s.install(held_index, func_8010C28C);
        s.install(reach_index, func_8010C4CC);
    }
    ChosenButton() { prepare(s); }

    static float reach_of(HandlerScene& x, u32 i, u32 slot) {
        return x.w.f32_at(cc::move_slot(i, slot) + cc::move_slot_reach);
    }
    // The target angle the control step gives the scene's target.
    static s32 seen_angle(HandlerScene& x) {
        // Handler 120 is installed empty, so the step works out the target angle and no handler
        // acts on it. The record is left at handler 120 afterwards, so a caller must enter its own
        // handler after this call, not before.
        x.install(120, nullptr);
        x.enter(120);
        x.step();
        return static_cast<s32>(x.w.u32_at(x.c + rec::target_angle));
    }
    // The four fixed directions: the first `gap` units from the target angle,
    // the others far from it.
    static void aim_first_direction(HandlerScene& x, s32 gap) {
        const s32 seen = seen_angle(x);
        // Only the first angle follows the gap. The others stay 1000, 2000 and 3000 units from the
        // target angle, too far to match, so a found direction can only be direction 0.
        const s32 angles[4] = {seen + gap, seen + 1000, seen + 2000, seen + 3000};
        for (u32 k = 0; k < 4; k++) {
            x.w.put_u32(0x8014E5F0 + 4 * k, static_cast<u32>(angles[k]));
        }
    }
    // No fixed direction within 170 units of the target.
    static void aim_no_direction(HandlerScene& x) { aim_first_direction(x, 600); }

    // The record at handler n, step k, with the actor in `state`.
    void at(u32 n, s16 k, s16 state) {
        // The scene is not rebuilt, so in a loop whatever an earlier pass left in other fields
        // carries over; only the handler, step and state are set anew.
        s.enter(n, k);
        s.w.put_u16(s.a + actor::state_id, static_cast<u16>(state));
    }

    HandlerScene s;
};

TEST_F(ChosenButton, TheMoveOfTheFirstStepIsBOrAnEntryOfListZeroFourOrFive) {
    struct Case {
        const char* name;
        u16 pair;
        u8 stance;
        s16 situation;
        u8 target_marks;
        std::vector<s16> draws;
        HandlerFrame first;
    };
    // Where a list is used, the first draw must fail a chance test and the second is the entry
    // number itself: {fail, 2} takes entry 2. The B cases take no draw at all. Flag 0x0010 lies
    // outside 0xEE40, so it leaves the list in use.
    const Case cases[] = {
        {"a flag of 0xEE40: B", 0x0040, 0x00, 1, 0, {}, frame(move_index, 1, game::pad_b)},
        {"another flag of 0xEE40: B", 0x4000, 0x00, 1, 0, {}, frame(move_index, 1, game::pad_b)},
        {"a B-only actor: B", 0x0000, 0x01, 1, 0, {}, frame(move_index, 1, game::pad_b)},
        {"list 0, entry 2", 0x0000, 0x00, 1, 0, {fail, 2}, frame(move_index, 1, 0x2000, 0, 2)},
        {"list 0 under a flag outside 0xEE40", 0x0010, 0x00, 6, 0, {fail, 3}, frame(move_index, 1, 0x0020, 0, 2)},
        {"situation 14, target marked: list 5", 0x0000, 0x00, 14, 0x08, {fail, 1}, frame(move_index, 1, 0xA000, 0, 2)},
        {"situation 14, not marked: list 4", 0x0000, 0x00, 14, 0x00, {fail, 1}, frame(move_index, 1, 0x4200, 0, 2)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        x.enter(move_index);
        x.posture(k.pair);
        x.w.put_u8(x.a + actor::stance_flags, k.stance);
        x.target_situation(k.situation);
        x.w.put_u8(x.t + actor::frame_marks, k.target_marks);
        EXPECT_EQ(x.step(k.draws), k.first) << k.name;
    }
}

TEST_F(ChosenButton, TheMovesStatesLeadToTheFollowUpsOrBackToHandlerZero) {
    // Step 1 moves on from these five states, and the next loop shows others that end the handler.
    for (const s16 state : {34, 38, 45, 176, 178}) {
        at(move_index, 1, state);
        EXPECT_EQ(s.step(), frame(move_index, 2)) << state;
    }
    for (const s16 state : {1, 35, 2}) {
        at(move_index, 1, state);
        EXPECT_EQ(s.step(), frame(0, 0)) << state;
    }
    // In step 2 only a standing actor follows up.
    for (const s16 state : {34, 45, 2, 38}) {
        at(move_index, 2, state);
        // Four draws are offered and none is taken, so the follow-up tests are not reached. State
        // 2, which ends the handler in step 1, only waits here.
        EXPECT_EQ(s.step({0, 0, 0, 0}), frame(move_index, 2)) << state;
    }
}

// The handler 8 test needs a distance above 80, situation 11 or 12 and a flag of 0x1030. From 50
// on, anything else ends in handler 0. Below 50 a skill test and a chance of 250 may start the
// move over; if either fails, a last skill test leads to the choice by the target's situation.
TEST_F(ChosenButton, TheFollowUpsFromAStandingState) {
    struct Case {
        const char* name;
        s16 situation;
        u16 pair;
        u8 stance;
        float distance;
        // The order matters. {0, 251, 0, 500} passes the skill test, fails the 250 test, passes
        // the last skill test and passes the 500 test that chooses A over L. When the first skill
        // test fails, the 250 test takes no draw, so the last test reads the second number.
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // Skill 600: a draw of 600 passes its test, 601 fails it.
    const Case cases[] = {
        {"far, situation 12, 0x1030: handler 8", 12, 0x0010, 0, 90.0f, {600}, frame(8, 0, 0, 0, 1)},
        {"situation 11 under 0x1000: handler 8", 11, 0x1000, 0, 90.0f, {0}, frame(8, 0, 0, 0, 1)},
        {"the skill test fails: on to the distance, too far", 12, 0x0020, 0, 90.0f, {601}, frame(0, 0, 0, 0, 1)},
        {"at the far limit: no draw, too far", 12, 0x0010, 0, 80.0f, {}, frame(0, 0)},
        {"at the near limit: too far", 6, 0x0000, 0, 50.0f, {}, frame(0, 0)},
        {"close, both tests pass: start over", 6, 0x0000, 0, 40.0f, {0, 250}, frame(move_index, 0, 0, 0, 2)},
        {"close, 250 fails, situation 6: R", 6, 0x0000, 0, 40.0f, {0, 251, 0}, frame(0, 0, game::pad_r, 0, 3)},
        {"the first skill test fails, situation 6: R", 6, 0x0000, 0, 40.0f, {601, 0}, frame(0, 0, game::pad_r, 0, 2)},
        {"situation 10, 500 passes: A", 10, 0x0000, 0, 40.0f, {0, 251, 0, 500}, frame(0, 0, game::pad_a, 0, 4)},
        {"situation 10, 500 fails: L", 10, 0x0000, 0, 40.0f, {0, 251, 0, 501}, frame(0, 0, game::pad_l, 0, 4)},
        {"the target standing: handler 1", 1, 0x0000, 0, 40.0f, {0, 251, 0}, frame(1, 0, 0, 0, 3)},
        {"another situation: handler 0", 12, 0x0000, 0, 40.0f, {0, 251, 0}, frame(0, 0, 0, 0, 3)},
        {"a B-only actor: handler 0", 10, 0x0000, 1, 40.0f, {601}, frame(0, 0, 0, 0, 1)},
        {"the last skill test fails", 10, 0x0000, 0, 40.0f, {0, 251, 601}, frame(0, 0, 0, 0, 3)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        x.enter(move_index, 2);
        x.set_skill(600);
        x.target_situation(k.situation);
        x.posture(k.pair);
        x.w.put_u8(x.a + actor::stance_flags, k.stance);
        // The offset lies along one axis, so the distance is exactly the number in the table.
        x.place_target(0.0f, k.distance);
        EXPECT_EQ(x.step(k.draws), k.next) << k.name;
    }
}

TEST_F(ChosenButton, TheHeldMoveIsChosenInStateThirtyFour) {
    struct Case {
        const char* name;
        u16 pair;
        // Value 0 ends in a random entry in this handler, while the reach press below ends in the
        // least used one with the same 0.
        u16 low_flags;
        s8 own_move;
        u8 stance;
        std::vector<s16> draws;
        u16 kept;
        u32 taken;
    };
    // The checks run in the order of the table: flag 0x0800 first, then the move choice flag, then
    // the B-only stance. The second case sets both the flag and the stance and still gets its own
    // move, not B.
    const Case cases[] = {
        {"flag 0x0800: B, no list", 0x0800, 0, 1, 0, {}, game::pad_b, 0},
        {"the move choice flag: its own move", 0x0000, 0, 1, 1, {}, 0x0008, 0},
        {"a B-only actor: B", 0x0000, 0, 0, 1, {}, game::pad_b, 0},
        {"flags 1: a random entry", 0x0000, 0, 0, 0, {fail, 2}, 0x0004, 2},
        {"flag 0x0002: the least used", 0x0000, 0x0002, 0, 0, {fail}, 0x0008, 1},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        x.w.put_u16(cc::profile_id(0), 112);
        // Slots 4, 5, 6 of list 1 used 9, 4 and 6 times.
        x.w.put_u16(cc::move_slot(0, 4) + cc::move_slot_uses, 9);
        // The lowest count, 4, belongs to slot 5, so the least used move is 0x0008.
        x.w.put_u16(cc::move_slot(0, 5) + cc::move_slot_uses, 4);
        x.w.put_u16(cc::move_slot(0, 6) + cc::move_slot_uses, 6);
        x.enter(held_index);
        x.posture(k.pair);
        x.w.put_u16(x.c + rec::control_flags, k.low_flags);
        x.w.put_u8(cc::move_choice_flag(0), static_cast<u8>(k.own_move));
        x.w.put_u8(x.a + actor::stance_flags, k.stance);
        EXPECT_EQ(x.step(), frame(held_index, 1, game::pad_b)) << k.name;
        // The state is set between the two steps because the choice is made only once the actor is
        // in state 34.
        x.w.put_u16(x.a + actor::state_id, 34);
        EXPECT_EQ(x.step(k.draws), frame(held_index, 2, k.kept, 0, k.taken)) << k.name;
        EXPECT_EQ(x.w.u16_at(x.c + rec::kept_buttons), k.kept) << k.name;
        // Held while state 34 lasts.
        EXPECT_EQ(x.step(), frame(held_index, 2, k.kept)) << k.name;
        // Two frames with no draw taken show that the move is repeated from the record and not
        // chosen again.
        EXPECT_EQ(x.step(), frame(held_index, 2, k.kept)) << k.name;
    }
}

TEST_F(ChosenButton, TheHeldMoveEndsOutsideItsStates) {
    at(held_index, 1, 2);
    EXPECT_EQ(s.step(), frame(0, 0)) << "step 1 outside state 34";
    // Step 2 waits through these states, though step 1 accepts only state 34; state 40 ends it.
    for (const s16 state : {35, 39, 46}) {
        at(held_index, 2, state);
        EXPECT_EQ(s.step(), frame(held_index, 2)) << state;
    }
    at(held_index, 2, 40);
    EXPECT_EQ(s.step(), frame(0, 0));
    // Standing: handler 8 only far from a target in situation 11 or 12 under
    // 0x1010, by a chance of 500.
    struct Case {
        s16 situation;
        u16 pair;
        float distance;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // The flags are narrower than in the follow-ups above: 0x0020 counts there but not here. A
    // distance of exactly 70 is not far. A failed or skipped test leaves the handler waiting in
    // step 2, where the other handler would go on to handler 0.
    const Case cases[] = {
        {12, 0x0010, 80.0f, {500}, frame(8, 0, 0, 0, 1)}, {11, 0x1000, 80.0f, {501}, frame(held_index, 2, 0, 0, 1)},
        {12, 0x0020, 80.0f, {}, frame(held_index, 2)},    {12, 0x0010, 70.0f, {}, frame(held_index, 2)},
        {6, 0x0010, 80.0f, {}, frame(held_index, 2)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        x.enter(held_index, 2);
        x.target_situation(k.situation);
        x.posture(k.pair);
        x.place_target(0.0f, k.distance);
        EXPECT_EQ(x.step(k.draws), k.next) << k.situation << " " << k.distance;
    }
}

TEST_F(ChosenButton, TheReachPressUnderFlagEightHundredTakesTheFixedReach) {
    s.enter(reach_index);
    s.posture(0x0800);
    // The two draws on offer stay unused, since B is taken without a list or a chance test.
    EXPECT_EQ(s.step({0, 0}), frame(reach_index, 1, game::pad_c_down));
    EXPECT_EQ(s.w.u16_at(s.c + rec::kept_buttons), game::pad_b);
    // 0x80158960 is where this step leaves the reach for step 1 to compare with the distance.
    EXPECT_EQ(s.w.f32_at(0x80158960), 175.0f);
    EXPECT_EQ(s.angle_calls() + s.measure_calls(), 0u) << "no direction is looked for";
}

TEST_F(ChosenButton, TheReachPressOfABOnlyActorTakesSlotFourteensReach) {
    s.enter(reach_index);
    s.w.put_u8(s.a + actor::stance_flags, 0x01);
    EXPECT_EQ(s.step({0, 0}), frame(reach_index, 1, game::pad_c_down));
    EXPECT_EQ(s.w.u16_at(s.c + rec::kept_buttons), game::pad_b);
    // The reach is 40 + 3 x 14 = 82, not the fixed 175 of the flag.
    EXPECT_EQ(s.w.f32_at(0x80158960), reach_of(s, 0, 14));
    EXPECT_EQ(s.angle_calls(), 0u);
}

TEST_F(ChosenButton, TheReachPressTakesListTwoOrThreeByTheTargetsDirection) {
    struct Case {
        const char* name;
        s32 gap; // of the first fixed direction from the target angle
        u16 low_flags;
        s8 own_move;
        std::vector<s16> draws;
        u16 kept;
        u32 slot;
    };
    // List 2 is {0x0002 slot 7, 0x0001 slot 8}, list 3 {0x8800 slot 9,
    // 0x4400 slot 10, 0x2200 slot 11, 0x1100 slot 12}.
    const Case cases[] = {
        {"no direction, flags 2: the least used of list 2", 600, 0, 0, {fail}, 0x0001, 8},
        {"no direction, flag 0x0001: a random entry of list 2", 600, 1, 0, {fail, 0}, 0x0002, 7},
        {"169 units: direction 0, list 3, flags 2", 169, 0, 0, {fail, fail}, 0x2200, 11},
        {"169 units the other way", -169, 0, 0, {fail, fail}, 0x2200, 11},
        {"170 units: no direction", 170, 0, 0, {fail}, 0x0001, 8},
        {"direction 0, the move choice flag: a random entry", 0, 0, 1, {3}, 0x1100, 12},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        // Slots 7 and 8 used 5 and 2 times; 9..12 used 5, 4, 3 and 6.
        const u16 uses[15] = {0, 0, 0, 0, 0, 0, 0, 5, 2, 5, 4, 3, 6, 0, 0};
        for (u32 slot = 0; slot < 15; slot++) {
            x.w.put_u16(cc::move_slot(0, slot) + cc::move_slot_uses, uses[slot]);
        }
        // This must come before enter, because measuring the target angle steps the scene and
        // leaves it at handler 120.
        aim_first_direction(x, k.gap);
        x.enter(reach_index);
        x.w.put_u16(x.c + rec::control_flags, k.low_flags);
        x.w.put_u8(cc::move_choice_flag(0), static_cast<u8>(k.own_move));
        x.w.put_u16(cc::profile_id(0), 999);
        const HandlerFrame f = x.step(k.draws);
        EXPECT_EQ(f.held, game::pad_c_down) << k.name;
        EXPECT_EQ(f.step, 1) << k.name;
        EXPECT_EQ(x.w.u16_at(x.c + rec::kept_buttons), k.kept) << k.name;
        EXPECT_EQ(x.w.f32_at(0x80158960), reach_of(x, 0, k.slot)) << k.name;
    }
}

TEST_F(ChosenButton, TheReachPressAddsThePadOfTheDirectionForSlotsFiveAndSix) {
    // Slot 4 is the counterexample: it is chosen the same way but adds no direction.
    for (const u8 slot : {u8{5}, u8{6}, u8{4}}) {
        HandlerScene x;
        prepare(x);
        // Every entry of list 3 names this slot.
        for (u32 e = 0; e < 4; e++) {
            // A list entry is 6 bytes long and its slot number is the byte at offset 4.
            x.w.put_u8(list_3 + 6 * e + 4, slot);
        }
        // The target toward corner 1: direction 3.
        x.w.put_point(x.t + actor::position, 24.5f, 0.0f, -23.5f);
        x.w.put_point(x.t + actor::base_position, 24.5f, 0.0f, -23.5f);
        x.enter(reach_index);
        x.w.put_u16(x.c + rec::control_flags, 1);
        // The first draw fails the chance test and the second picks entry 2, whose buttons are
        // 0x2200.
        const HandlerFrame f = x.step({fail, 2});
        // For slots 5 and 6 the direction bits join the button held in this first frame. The kept
        // move stays plain 0x2200, as the next check shows.
        EXPECT_EQ(f.held, slot == 4 ? game::pad_c_down : u16(game::pad_c_down | eighth_pad[3])) << int{slot};
        EXPECT_EQ(x.w.u16_at(x.c + rec::kept_buttons), 0x2200u);
        EXPECT_EQ(x.w.f32_at(0x80158960), reach_of(x, 0, slot));
    }
}

TEST_F(ChosenButton, TheReachPressWaitsForStateThreeAtItsSecondSubStep) {
    s.enter(reach_index, 1);
    s.w.put_u16(s.a + actor::state_id, 4);
    EXPECT_EQ(s.step(), frame(reach_index, 2));
    // The sub-step must be exactly 2: 3 waits just as 0 and 1 do.
    for (const s16 sub_step : {0, 1, 3}) {
        at(reach_index, 1, 3);
        s.w.put_u16(s.a + actor::sub_step, static_cast<u16>(sub_step));
        EXPECT_EQ(s.step(), frame(reach_index, 1)) << sub_step;
    }
    at(reach_index, 1, 5);
    // State 5 ends the handler in step 1, while state 4 above sends it on to step 2 without a
    // press.
    EXPECT_EQ(s.step(), frame(0, 0));
    // Step 2: the whole pad in state 3, waiting in 4, 7, 8, 47.
    at(reach_index, 2, 3);
    EXPECT_EQ(s.step(), frame(reach_index, 2, 0, whole_pad));
    for (const s16 state : {4, 7, 8, 47}) {
        at(reach_index, 2, state);
        EXPECT_EQ(s.step(), frame(reach_index, 2)) << state;
    }
    at(reach_index, 2, 1);
    EXPECT_EQ(s.step(), frame(0, 0));
}

TEST_F(ChosenButton, TheReachPressInStateThreeAtItsSecondSubStep) {
    struct Case {
        const char* name;
        s16 situation;
        u8 stance;
        float distance;
        float reach;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // Skill 600; the kept move 0x2200.
    const Case cases[] = {
        {"close, situation 6, 500 passes: R", 6, 0, 20.0f, 0.0f, {0, 500}, frame(reach_index, 2, game::pad_r, 0, 2)},
        {"close, situation 32, 500 fails: L", 32, 0, 20.0f, 0.0f, {0, 501}, frame(reach_index, 2, game::pad_l, 0, 2)},
        {"close, situation 10, B only: the pad", 10, 1, 20.0f, 0.0f, {0}, frame(reach_index, 2, 0, whole_pad, 1)},
        {"close, the skill test fails, in reach", 10, 0, 20.0f, 10.0f, {601}, frame(reach_index, 2, 0x2200, 0, 1)},
        {"close, another situation, out of reach", 12, 0, 20.0f, 7.0f, {0}, frame(reach_index, 1, 0, 0, 1)},
        {"at the near limit, in reach", 6, 0, 30.0f, 17.6f, {}, frame(reach_index, 2, 0x2200)},
        {"reach and margin equal to the distance", 6, 0, 30.0f, 17.5f, {}, frame(reach_index, 1)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        x.enter(reach_index, 1);
        x.set_skill(600);
        x.w.put_u16(x.a + actor::state_id, 3);
        x.w.put_u16(x.a + actor::sub_step, 2);
        x.w.put_u16(x.c + rec::kept_buttons, 0x2200);
        // The reach is written straight to the shared address because the test starts at step 1
        // and skips the step that would store it.
        x.w.put_f32(0x80158960, k.reach);
        x.w.put_u8(x.a + actor::stance_flags, k.stance);
        x.target_situation(k.situation);
        x.place_target(0.0f, k.distance);
        EXPECT_EQ(x.step(k.draws), k.next) << k.name;
    }
}

TEST_F(ChosenButton, TwoActorsInTheReachPressShareOneReachAndTheLaterChoiceWins) {
    // Actor 0 keeps slot 14's reach, actor 2 the fixed 175.
    s.w.put_u8(s.a + actor::stance_flags, 0x01);
    const u32 a2 = OverlayBWorld::actor(2);
    const u32 t2 = OverlayBWorld::actor(3);
    s.w.put_u16(a2 + actor::state_flags, 0x0020);
    s.w.put_u16(t2 + actor::state_flags, 0x0010);
    s.enter(reach_index, 0, 0);
    // Both records stand at step 0 before either is stepped, so the order of the two steps alone
    // decides whose reach remains.
    s.enter(reach_index, 0, 2);
    s.step({}, 0);
    EXPECT_EQ(s.w.f32_at(0x80158960), reach_of(s, 0, 14));
    s.step({}, 2);
    EXPECT_EQ(s.w.f32_at(0x80158960), 175.0f);
    // Actor 0 at 180 from its target: out of its own reach and margin, in the
    // later one's.
    ASSERT_LT(reach_of(s, 0, 14) + reach_margin, 180.0);
    // At 180, actor 0's own reach gives 82 + 12.5 = 94.5 and would not press, while the later one
    // gives 175 + 12.5 = 187.5 and does.
    s.place_target(0.0f, 180.0f);
    s.w.put_u16(s.a + actor::state_id, 3);
    s.w.put_u16(s.a + actor::sub_step, 2);
    // The button is still actor 0's own B: the kept move lives in each actor's record, and only
    // the reach is shared.
    EXPECT_EQ(s.step({}, 0), frame(reach_index, 2, game::pad_b));
}

} // namespace
} // namespace chosen_button_handlers_cases
