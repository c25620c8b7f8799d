// The aligned approach, close-range reaction and move choice handlers run by
// the real control step frame by frame: lining up on one axis inside the
// centre square and then A; the reaction in state 82 (handler 46, where the
// control step's own rule puts an actor in that state); and the move of list
// 6 or 7 committed at its reach.
#include "../../control_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace approach_reaction_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u16 whole_pad = game::pad_d_pad;
constexpr u16 eighth_pad[8] = {0x0800, 0x0900, 0x0100, 0x0500, 0x0400, 0x0600, 0x0200, 0x0A00};
// Two tables by quarter with no value in common, so a frame shows which one the handler read. The
// aligned approach uses the first, and the move choice uses the second while it waits.
constexpr u16 quarter_pad[4] = {0x0080, 0x0040, 0x0020, 0x0002};
constexpr u16 quarter_pad_b[4] = {0x0900, 0x0500, 0x0600, 0x0A00};
constexpr u16 aligned_index = 90, reaction_index = 46, choice_index = 91;
// The limits for x and z are deliberately different (5 and 40 against 6 and 45). Gaps in the tests
// are chosen to fall on the same side of both pairs, so a case holds whichever axis the quarter
// selects.
constexpr double square = 100.0, far_z = 80.0, x_near = 5.0, x_far = 40.0, z_near = 6.0, z_far = 45.0;
constexpr double close = 50.0, partner_near = 60.0, other_near = 70.0, early_near = 45.0;
constexpr double choice_near = 50.0, reach_margin = 10.0, choice_far = 60.0;
constexpr u32 match_options = 0x8008DC00, move_reach = 0x80158968;

// The scene is a member here, not a base class, so that a test can also build fresh scenes for its
// cases and give them the same setup through prepare. State left by one case then cannot leak into
// the next.
class ApproachReaction : public ::testing::Test {
protected:
    static void prepare(HandlerScene& x) {
        for (u32 v = 0; v < 8; v++) {
            x.w.put_u16(0x8014E670 + 2 * v, eighth_pad[v]);
        }
        for (u32 q = 0; q < 4; q++) {
            x.w.put_u16(0x8014E630 + 2 * q, quarter_pad[q]);
            x.w.put_u16(0x8014E648 + 2 * q, quarter_pad_b[q]);
        }
        // Address and value pairs for the limits the three handlers read, stored as doubles in
        // guest memory.
        const std::pair<u32, double> limits[] = {
            {0x80151098, square},     {0x801510A0, far_z},      {0x801510A8, x_near},      {0x801510B0, x_far},
            {0x801510B8, z_near},     {0x801510C0, z_far},      {0x80151128, close},       {0x80151178, partner_near},
            {0x80151180, other_near}, {0x80151188, early_near}, {0x80151108, choice_near}, {0x80151110, reach_margin},
            {0x80151118, choice_far},
        };
        for (const auto& [address, value] : limits) {
            x.w.put_f64(address, value);
        }
        for (u32 i = 0; i < 4; i++) {
            for (u32 slot = 0; slot < cc::move_slot_count; slot++) {
                // Each slot gets its own reach, so the reach a handler copies tells which slot it
                // chose: slot 2 gives 35, slot 3 gives 37.5 and slot 14 gives 65.
                x.w.put_f32(cc::move_slot(i, slot) + cc::move_slot_reach, 30.0f + 2.5f * slot);
            }
        }
        x.install(aligned_index, func_801112E8);
        x.install(reaction_index, func_80113258);
        x.install(choice_index, func_80112C4C);
    }
    ApproachReaction() { prepare(s); }

    // Both actors in the aligned approach's postures, at these points.
    static void aligned_scene(HandlerScene& x, float ax, float az, float tx, float tz) {
        x.w.put_point(x.a + actor::position, ax, 0.0f, az);
        x.w.put_point(x.a + actor::base_position, ax, 0.0f, az);
        x.w.put_point(x.t + actor::position, tx, 0.0f, tz);
        x.w.put_point(x.t + actor::base_position, tx, 0.0f, tz);
        x.w.put_u16(x.a + actor::state_flags, 0x0008);
        x.w.put_u16(x.t + actor::state_flags, 0x0020);
    }
    // The two quarters the control step gives the scene.
    static std::pair<s16, s16> quarters(HandlerScene& x) {
        x.install(120, nullptr);
        // Handler and step are saved first because entering 120 replaces them. Entering them again
        // afterwards lets a caller ask for the quarters in the middle of a sequence.
        const u16 h = x.w.u16_at(x.c + rec::handler), k = x.w.u16_at(x.c + rec::handler_step);
        x.enter(120);
        x.step();
        x.enter(h, static_cast<s16>(k));
        return {static_cast<s16>(x.w.u16_at(x.c + rec::own_side)),
                static_cast<s16>(x.w.u16_at(x.c + rec::target_side))};
    }
    static u16 pad_to_target(HandlerScene& x) {
        return eighth_pad[x.w.call(func_80139F68, {x.a + actor::base_position, x.t + actor::base_position}) & 7];
    }
    // Leaving out the second argument resets the sub-step to 0, so a test that needs sub-step 2
    // has to pass it on every call.
    void own_state(s16 state, s16 sub_step = 0) {
        s.w.put_u16(s.a + actor::state_id, static_cast<u16>(state));
        s.w.put_u16(s.a + actor::sub_step, static_cast<u16>(sub_step));
    }

    HandlerScene s;
};

TEST_F(ApproachReaction, TheAlignedApproachOnlyRunsInsideTheSquareWithBothPostures) {
    struct Case {
        const char* name;
        float tx, tz;
        u16 own_flags, target_flags;
        HandlerFrame next;
    };
    // Being outside the square takes both axes: (120, -120) ends the handler, but (120, -20) still
    // presses. The far z is a separate limit that makes it wait at 90 and lets it press at exactly
    // 80.
    const Case cases[] = {
        {"both beyond the square: 0", 120.0f, -120.0f, 0x0008, 0x0020, frame(0, 0)},
        {"only x beyond", 120.0f, -20.0f, 0x0008, 0x0020, frame(aligned_index, 2, 0, game::pad_a)},
        {"z beyond the far z, inside: nothing", 20.0f, 90.0f, 0x0008, 0x0020, frame(aligned_index, 2)},
        {"at the far z", 20.0f, 80.0f, 0x0008, 0x0020, frame(aligned_index, 2, 0, game::pad_a)},
        {"without the own posture", 20.0f, 20.0f, 0x0000, 0x0020, frame(0, 0)},
        {"without the target's", 20.0f, 20.0f, 0x0008, 0x0008, frame(0, 0)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        aligned_scene(x, 0.0f, 0.0f, k.tx, k.tz);
        x.w.put_u16(x.a + actor::state_flags, k.own_flags);
        x.w.put_u16(x.t + actor::state_flags, k.target_flags);
        x.enter(aligned_index, 2);
        HandlerFrame expected = k.next;
        if (expected.pressed != 0) {
            // The expected direction comes from the target's quarter. Asking for it runs a frame,
            // but quarters puts the handler back at step 2 before the step under test.
            expected.held = quarter_pad[quarters(x).second & 3];
        }
        EXPECT_EQ(x.step(), expected) << k.name;
    }
}

TEST_F(ApproachReaction, AMaskMismatchInStepZeroLeavesHandlerZeroAtStepOne) {
    // Both in one quarter, the gap on its axis below the first limit.
    aligned_scene(s, 30.0f, 30.0f, 32.0f, 33.0f);
    const auto [own, other] = quarters(s);
    ASSERT_EQ(own, other);
    // All bits except the quarter's own, so the test of the mask fails. The handler number becomes
    // 0 but the step is still moved to 1, and the direction toward the target stays held.
    s.w.put_u32(s.a + actor::quarter_test_bits, ~u32{quarter_pad[other & 3]});
    s.enter(aligned_index);
    EXPECT_EQ(s.step(), frame(0, 1, pad_to_target(s)));
    // The mask meeting the quarter: on to step 1, and the body to step 2.
    s.w.put_u32(s.a + actor::quarter_test_bits, quarter_pad[other & 3]);
    s.enter(aligned_index);
    EXPECT_EQ(s.step(), frame(aligned_index, 2, pad_to_target(s)));
}

TEST_F(ApproachReaction, TheAlignmentHoldsTheAxisDirectionBetweenItsLimits) {
    // The target 20 along the own quarter's axis (between the limits), then
    // 60 (beyond the second): the axis direction, then only step 0's.
    for (const float gap : {20.0f, 60.0f, -20.0f}) {
        HandlerScene x;
        prepare(x);
        // The square and its far z out of the way; the actor well inside a
        // quarter whose axis points away from the centre.
        x.w.put_f64(0x80151098, 1000.0);
        x.w.put_f64(0x801510A0, 1000.0);
        float bx = 10.0f, bz = 100.0f;
        aligned_scene(x, bx, bz, bx, bz);
        if (const s16 q0 = quarters(x).first; q0 == 0 || q0 == 2) {
            bx = 100.0f;
            bz = 10.0f;
            aligned_scene(x, bx, bz, bx, bz);
        }
        const s16 q = quarters(x).first;
        // The gap is taken along z in quarters 1 and 3 and along x in quarters 0 and 2. The target
        // is therefore moved on that axis alone, with the other coordinate equal.
        const bool along_z = q == 1 || q == 3;
        const float tx = along_z ? bx : bx + gap, tz = along_z ? bz + gap : bz;
        aligned_scene(x, bx, bz, tx, tz);
        const auto [own, other] = quarters(x);
        // A target pushed into another quarter would end the handler, so the case is only
        // meaningful when both are still in the same one.
        ASSERT_EQ(own, other) << gap;
        x.enter(aligned_index);
        const HandlerFrame f = x.step();
        u16 expected = pad_to_target(x);
        if (gap == 20.0f || gap == -20.0f) {
            // A gap of 20 lies between the near and far limits of either axis, and its sign picks
            // the direction: 0x0800 or 0x0400 along z, 0x0100 or 0x0200 along x. At 60 this choice
            // is not made and the direction set by step 0 remains.
            expected = along_z ? (gap < 0 ? 0x0400 : 0x0800) : (gap < 0 ? 0x0200 : 0x0100);
        }
        EXPECT_EQ(f, frame(aligned_index, 0, expected)) << gap << " quarter " << q;
        // At step 1 beyond the second limit nothing is held.
        x.enter(aligned_index, 1);
        // Entering at step 1 leaves out the direction that step 0 sets, so beyond the far limit
        // nothing is left to hold.
        EXPECT_EQ(x.step().held, gap == 60.0f ? 0u : expected) << gap;
    }
}

TEST_F(ApproachReaction, TheAlignmentEndsOnAnotherStateOrQuarterOrABusyTarget) {
    aligned_scene(s, 30.0f, 30.0f, 32.0f, 33.0f);
    s.enter(aligned_index, 1);
    own_state(2);
    EXPECT_EQ(s.step(), frame(0, 0));
    own_state(1);
    // Either of these target states ends the alignment even though the positions and the actor's
    // own state would let it go on.
    for (const s16 state : {159, 122}) {
        s.w.put_u16(s.t + actor::state_id, static_cast<u16>(state));
        s.enter(aligned_index, 1);
        EXPECT_EQ(s.step(), frame(0, 0)) << state;
    }
    // The target goes back to state 1 so that the differing quarters are the one remaining reason
    // to stop.
    s.w.put_u16(s.t + actor::state_id, 1);
    aligned_scene(s, 30.0f, 30.0f, -32.0f, -33.0f);
    ASSERT_NE(quarters(s).first, quarters(s).second);
    s.enter(aligned_index, 1);
    EXPECT_EQ(s.step(), frame(0, 0));
}

TEST_F(ApproachReaction, StepTwoPressesAUnlessTheTargetGuardsThenWaitsForState125) {
    aligned_scene(s, 30.0f, 30.0f, 32.0f, 33.0f);
    const u16 pad = quarter_pad[quarters(s).second & 3];
    s.enter(aligned_index, 2);
    // Bit 0x0001 is added to the posture flag 0x0020, so the posture test still passes and the
    // handler waits instead of ending. Once the bit is cleared, the next call presses A.
    s.w.put_u16(s.t + actor::state_flags, 0x0021);
    EXPECT_EQ(s.step(), frame(aligned_index, 2)) << "the target guards: it waits";
    EXPECT_EQ(s.step(), frame(aligned_index, 2));
    s.w.put_u16(s.t + actor::state_flags, 0x0020);
    EXPECT_EQ(s.step(), frame(aligned_index, 2, pad, game::pad_a));
    // State 125 carries step 2 on to step 3, which stays for as long as that state lasts and then
    // returns to handler 0.
    own_state(125);
    EXPECT_EQ(s.step(), frame(aligned_index, 3));
    EXPECT_EQ(s.step(), frame(aligned_index, 3));
    own_state(1);
    EXPECT_EQ(s.step(), frame(0, 0));
    s.enter(aligned_index, 2);
    own_state(5);
    EXPECT_EQ(s.step(), frame(0, 0));
}

TEST_F(ApproachReaction, FarInStateEightyTwoNobodyNearGoesOnAtOnce) {
    own_state(82, 2);
    s.place_target(0.0f, 100.0f);
    s.enter(reaction_index);
    // At 100 the target is beyond the close limit of 50. Two draws are offered but the expected
    // frame counts none: this path is decided without chance.
    EXPECT_EQ(s.step({0, 0}), frame(reaction_index, 1));
}

TEST_F(ApproachReaction, FarAnotherActorNearHoldsRAndTheConfirmPress) {
    struct Case {
        const char* name;
        u32 options;
        s16 state;
        float x2;
        HandlerFrame next;
    };
    // The other actor counts as near below 70, so 50 qualifies and exactly 70 does not. Either
    // 0x400 or 0x10000 turns the rule on. R is held in both states, but C right is pressed only in
    // state 82.
    const Case cases[] = {
        {"state 82 at 2: R and C right", 0x400, 82, 50.0f, frame(reaction_index, 0, game::pad_r, game::pad_c_right)},
        {"under 0x10000", 0x10000, 82, 50.0f, frame(reaction_index, 0, game::pad_r, game::pad_c_right)},
        {"state 5 at 2: R only", 0x400, 5, 50.0f, frame(reaction_index, 0, game::pad_r)},
        {"at the limit: nobody near", 0x400, 82, 70.0f, frame(reaction_index, 1)},
        {"without the rule", 0x000, 82, 50.0f, frame(reaction_index, 1)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        x.w.put_u32(match_options, k.options);
        x.w.put_u16(x.a + actor::state_id, static_cast<u16>(k.state));
        x.w.put_u16(x.a + actor::sub_step, 2);
        x.place_target(0.0f, 100.0f);
        x.w.put_point(OverlayBWorld::actor(2) + actor::base_position, k.x2, 0.0f, 0.0f);
        // Actor 3 is moved far off so that actor 2 alone decides the result.
        x.w.put_point(OverlayBWorld::actor(3) + actor::base_position, 200.0f, 0.0f, 200.0f);
        x.enter(reaction_index);
        EXPECT_EQ(x.step(), k.next) << k.name;
    }
    // Actors out of play are not asked.
    HandlerScene x;
    prepare(x);
    x.w.put_u32(match_options, 0x400);
    x.w.put_u16(x.a + actor::state_id, 82);
    x.w.put_u16(x.a + actor::sub_step, 2);
    x.place_target(0.0f, 100.0f);
    x.w.put_point(OverlayBWorld::actor(2) + actor::base_position, 10.0f, 0.0f, 0.0f);
    x.w.put_point(OverlayBWorld::actor(3) + actor::base_position, 200.0f, 0.0f, 200.0f);
    // Actor 2 stands at 10, well inside the limit, so only being left out of play can explain that
    // the handler moves on.
    x.w.leave_out(2);
    x.enter(reaction_index);
    EXPECT_EQ(x.step(), frame(reaction_index, 1));
}

TEST_F(ApproachReaction, FarThePartnerOfTheTargetNearUnderTheTeamRules) {
    // Actor 0 targets actor 3, whose partner is actor 2.
    for (const u16 partner_flags : {u16{0x0008}, u16{0x0000}}) {
        HandlerScene x;
        prepare(x);
        x.w.put_u32(match_options, 0x200);
        x.w.put_u8(x.a + actor::linked_index, 3);
        x.w.put_u16(x.a + actor::state_id, 82);
        x.w.put_u16(x.a + actor::sub_step, 2);
        x.w.put_u16(x.a + actor::state_flags, 0x0008);
        x.w.put_point(OverlayBWorld::actor(3) + actor::base_position, 0.0f, 0.0f, 150.0f);
        x.w.put_point(OverlayBWorld::actor(2) + actor::base_position, 40.0f, 0.0f, 0.0f);
        x.w.put_u16(OverlayBWorld::actor(2) + actor::state_flags, partner_flags);
        x.enter(reaction_index);
        EXPECT_EQ(x.step(), partner_flags != 0 ? frame(reaction_index, 0, game::pad_r, game::pad_c_right)
                                               : frame(reaction_index, 1))
            << partner_flags;
    }
}

TEST_F(ApproachReaction, CloseTheFacingDecidesWhetherItReacts) {
    // Own state 5 (not 82): the state check would end the handler.
    for (const s32 off : {170, -170, 169}) {
        HandlerScene x;
        prepare(x);
        x.w.put_u16(x.a + actor::state_id, 5);
        x.w.put_u16(x.a + actor::sub_step, 2);
        x.place_target(0.0f, 40.0f);
        x.posture(0x0010);
        // An empty handler runs for one frame so that the control step writes the target angle,
        // and the facing is then set relative to it.
        x.install(120, nullptr);
        x.enter(120);
        x.step();
        const s32 seen = static_cast<s32>(x.w.u32_at(x.c + rec::target_angle));
        // The sum is stored as unsigned, so a negative result keeps its bit pattern.
        x.w.put_u32(x.a + actor::facing, static_cast<u32>(seen + off));
        x.enter(reaction_index);
        const HandlerFrame f = x.step({0, 0, 0});
        if (off != 169) {
            EXPECT_EQ(f, frame(reaction_index, 0, game::pad_r)) << off << ": R only, no draw, no state check";
        } else {
            EXPECT_EQ(f.handler, 0u) << "reacted, then the state check";
            EXPECT_GT(f.draws, 0u);
        }
    }
}

TEST_F(ApproachReaction, CloseWithoutTheFlagsOnlyTheStateCheck) {
    own_state(82, 2);
    s.place_target(0.0f, 40.0f);
    s.enter(reaction_index);
    // Without flag 0x0010 the close branch holds nothing and leaves the offered draw unused. State
    // 82 stays at step 0 and state 5 ends the handler.
    EXPECT_EQ(s.step({0}), frame(reaction_index, 0));
    own_state(5, 2);
    s.enter(reaction_index);
    EXPECT_EQ(s.step({0}), frame(0, 0));
}

TEST_F(ApproachReaction, CloseTheReactionToTheTargetsSituation) {
    struct Case {
        const char* name;
        s16 situation;
        u8 target_contact;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // Skill 600; own state 82, facing the target.
    const Case cases[] = {
        {"situation 10: handler 0 with B", 10, 0, {600}, frame(0, 0, 0x4010, 0, 1)},
        {"situation 18: with A", 18, 0, {0}, frame(0, 0, 0x8010, 0, 1)},
        {"situation 1, 500 passes: B", 1, 0, {0, 500}, frame(0, 0, 0x4010, 0, 2)},
        {"situation 1, 500 fails: A", 1, 0, {0, 501}, frame(0, 0, 0x8010, 0, 2)},
        {"situation 6: L added, step 1", 6, 0, {0}, frame(reaction_index, 1, 0x0030, 0, 1)},
        {"situation 8: step 1", 8, 0, {0}, frame(reaction_index, 1, game::pad_r, 0, 1)},
        {"another, the target in contact: step 1", 12, 0x02, {0}, frame(reaction_index, 1, game::pad_r, 0, 1)},
        {"another, the target free: waits", 12, 0x04, {0}, frame(reaction_index, 0, game::pad_r, 0, 1)},
        {"skill fails, 449, 500 passes: A", 12, 0, {601, 449, 500}, frame(0, 0, 0x8010, 0, 3)},
        {"skill fails, 0, 500 fails: B", 12, 0, {601, 0, 501}, frame(0, 0, 0x4010, 0, 3)},
        {"skill fails, 450: L added", 12, 0, {601, 450}, frame(reaction_index, 1, 0x0030, 0, 2)},
        {"skill fails, 899: L added", 12, 0, {601, 899}, frame(reaction_index, 1, 0x0030, 0, 2)},
        {"skill fails, 900: held cleared", 12, 0, {601, 900}, frame(reaction_index, 1, 0, 0, 2)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        x.set_skill(600);
        x.w.put_u16(x.a + actor::state_id, 82);
        x.w.put_u16(x.a + actor::sub_step, 2);
        x.target_situation(k.situation);
        x.w.put_u8(x.t + actor::contact_block_bits, k.target_contact);
        x.place_target(0.0f, 40.0f);
        x.posture(0x0010);
        x.install(120, nullptr);
        x.enter(120);
        x.step();
        // Facing exactly the target angle gives a difference of 0, so the facing test cannot stop
        // the reaction in any row.
        x.w.put_u32(x.a + actor::facing, x.w.u32_at(x.c + rec::target_angle));
        x.enter(reaction_index);
        EXPECT_EQ(x.step(k.draws), k.next) << k.name;
    }
}

TEST_F(ApproachReaction, AClearedHoldAtNineHundredThenTheStateCheckOutsideState82) {
    s.set_skill(600);
    own_state(5, 2);
    s.place_target(0.0f, 40.0f);
    s.posture(0x0010);
    s.install(120, nullptr);
    s.enter(120);
    s.step();
    s.w.put_u32(s.a + actor::facing, s.w.u32_at(s.c + rec::target_angle));
    s.enter(reaction_index);
    // The failed skill and the 900 clear the held R and would go on to step 1, but in state 5 the
    // check that follows still ends the handler, after two draws.
    const HandlerFrame f = s.step({601, 900});
    EXPECT_EQ(f, frame(0, 0, 0, 0, 2));
}

TEST_F(ApproachReaction, TheOtherSubSteps) {
    struct Case {
        const char* name;
        s16 state, sub_step;
        float distance;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // Sub-steps 0 and 1 draw for the skill first and compare the distance only if it passes. The
    // limit is strict: 44 is under 45 and holds R, 45 does not. Outside state 82 the R already
    // held stays in the frame that ends the handler.
    const Case cases[] = {
        {"sub-step 3: step 1", 82, 3, 40.0f, {}, frame(reaction_index, 1)},
        {"sub-step 3 outside 82: handler 0", 5, 3, 40.0f, {}, frame(0, 0)},
        {"sub-step 0, close: R", 82, 0, 44.0f, {0}, frame(reaction_index, 0, game::pad_r, 0, 1)},
        {"sub-step 1, at the limit", 82, 1, 45.0f, {0}, frame(reaction_index, 0, 0, 0, 1)},
        {"sub-step 0, the skill fails: no distance", 82, 0, 44.0f, {601}, frame(reaction_index, 0, 0, 0, 1)},
        {"sub-step 0 outside 82: R, then handler 0", 5, 0, 44.0f, {0}, frame(0, 0, game::pad_r, 0, 1)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        x.set_skill(600);
        x.w.put_u16(x.a + actor::state_id, static_cast<u16>(k.state));
        x.w.put_u16(x.a + actor::sub_step, static_cast<u16>(k.sub_step));
        x.place_target(0.0f, k.distance);
        x.enter(reaction_index);
        EXPECT_EQ(x.step(k.draws), k.next) << k.name;
    }
}

TEST_F(ApproachReaction, StandingAgainTheLastReaction) {
    struct Case {
        s16 state, situation;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // State 82 waits without a draw and state 2 ends without one. In states 1 and 51 the skill is
    // drawn first: situation 6 then holds R, situation 10 draws again and goes to handler 35 on
    // 500 or 34 on 501, and situation 12 ends.
    const Case cases[] = {
        {82, 6, {}, frame(reaction_index, 1)},
        {1, 6, {600}, frame(reaction_index, 1, game::pad_r, 0, 1)},
        {51, 10, {0, 500}, frame(35, 0, 0, 0, 2)},
        {1, 10, {0, 501}, frame(34, 0, 0, 0, 2)},
        {1, 12, {0}, frame(0, 0, 0, 0, 1)},
        {1, 6, {601}, frame(0, 0, 0, 0, 1)},
        {2, 6, {}, frame(0, 0)},
    };
    for (const Case& k : cases) {
        s.set_skill(600);
        s.enter(reaction_index, 1);
        own_state(k.state);
        s.target_situation(k.situation);
        EXPECT_EQ(s.step(k.draws), k.next) << k.state << " " << k.situation;
    }
}

TEST_F(ApproachReaction, TheMoveChoiceWaitsWithTheQuartersDirectionWhileClose) {
    s.enter(choice_index);
    s.place_target(0.0f, 45.0f);
    // This runs an extra frame, but it comes back to the choice handler at step 0, so the waiting
    // frame below is still the first call of that step.
    const s16 q = quarters(s).second;
    EXPECT_EQ(s.step(), frame(choice_index, 0, quarter_pad_b[q & 3]));
    // The limit of 50 is strict, so a target at exactly 50 no longer counts as close and the
    // handler moves on.
    s.place_target(0.0f, 50.0f);
    EXPECT_EQ(s.step(), frame(choice_index, 1));
}

TEST_F(ApproachReaction, TheMoveChoiceTakesBOrAMoveOfListSixOrSeven) {
    struct Case {
        const char* name;
        s8 own_move;
        u8 stance, marks;
        std::vector<s16> draws;
        u16 kept;
        u32 slot, taken;
    };
    // List 6 is {0x9000 slot 2, 0x6000 slot 3}, list 7 {0x8001 slot 4}.
    const Case cases[] = {
        {"B only: B and slot 14, no list", 0, 0x01, 0x00, {}, game::pad_b, 14, 0},
        {"unmarked target: list 6", 0, 0x00, 0x00, {999, 1}, 0x6000, 3, 2},
        {"marked target: list 7", 0, 0x00, 0x08, {999, 1}, 0x8001, 4, 2},
        {"B only choosing its own move: the list", 1, 0x01, 0x00, {0}, 0x9000, 2, 1},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        x.w.put_u16(cc::profile_id(0), 999);
        x.w.put_u8(cc::move_choice_flag(0), static_cast<u8>(k.own_move));
        x.w.put_u8(x.a + actor::stance_flags, k.stance);
        x.w.put_u8(x.t + actor::frame_marks, k.marks);
        x.enter(choice_index, 1);
        // The chosen buttons do not appear in this frame, which holds C down alone. They are kept
        // in the record for step 2, together with the reach of the chosen slot.
        EXPECT_EQ(x.step(k.draws), frame(choice_index, 2, game::pad_c_down, 0, k.taken)) << k.name;
        EXPECT_EQ(x.w.u16_at(x.c + rec::kept_buttons), k.kept) << k.name;
        EXPECT_EQ(x.w.f32_at(move_reach), x.w.f32_at(cc::move_slot(0, k.slot) + cc::move_slot_reach)) << k.name;
    }
}

TEST_F(ApproachReaction, TheMoveChoiceCommitsWithinReachAndMargin) {
    struct Case {
        const char* name;
        float distance;
        s16 situation;
        u8 stance;
        s8 trait_26;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // Reach 80 and margin 10; skill 600.
    const Case cases[] = {
        {"within: the move", 89.5f, 12, 0, 0, {}, frame(choice_index, 2, 0x6000)},
        {"at reach and margin: the timing, 500 passes",
         90.0f,
         12,
         0,
         0,
         {0, 500},
         frame(choice_index, 3, 0, whole_pad, 2)},
        {"beyond, 500 fails: R", 95.0f, 12, 0, 0, {0, 501}, frame(choice_index, 3, game::pad_r, 0, 2)},
        {"beyond, B only with byte 3: the pad", 95.0f, 12, 1, 3, {0}, frame(choice_index, 3, 0, whole_pad, 1)},
        {"beyond, the skill fails", 95.0f, 12, 0, 0, {601}, frame(choice_index, 2, 0, 0, 1)},
        {"beyond against situation 14: waits", 95.0f, 14, 0, 0, {0}, frame(choice_index, 2)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        prepare(x);
        x.set_skill(600);
        x.enter(choice_index, 2);
        x.w.put_u16(x.a + actor::state_id, 3);
        x.w.put_u16(x.a + actor::sub_step, 2);
        // These are the buttons and the reach that step 1 would have stored. They are written by
        // hand so that step 2 can be tested alone.
        x.w.put_u16(x.c + rec::kept_buttons, 0x6000);
        x.w.put_f32(move_reach, 80.0f);
        x.w.put_u8(x.a + actor::stance_flags, k.stance);
        x.w.put_u8(profile_at(0) + 0x26, static_cast<u8>(k.trait_26));
        x.target_situation(k.situation);
        x.place_target(0.0f, k.distance);
        EXPECT_EQ(x.step(k.draws), k.next) << k.name;
    }
    // Not far enough for the timing: nothing.
    HandlerScene x;
    prepare(x);
    // Raising this limit to 100 puts the distance of 95 below it. The skill is still drawn and
    // passes, but the timing is not tried, so one draw is used and nothing is held.
    x.w.put_f64(0x80151118, 100.0);
    x.enter(choice_index, 2);
    x.w.put_u16(x.a + actor::state_id, 3);
    x.w.put_u16(x.a + actor::sub_step, 2);
    x.w.put_f32(move_reach, 80.0f);
    x.place_target(0.0f, 95.0f);
    EXPECT_EQ(x.step({0, 0}), frame(choice_index, 2, 0, 0, 1));
}

TEST_F(ApproachReaction, TheMoveChoiceFollowsTheMovesStates) {
    const struct {
        s16 step, state, sub_step;
        HandlerFrame next;
    } cases[] = {
        {2, 5, 0, frame(0, 0)},
        {2, 7, 0, frame(choice_index, 3)},
        {2, 4, 0, frame(choice_index, 3)},
        {2, 8, 0, frame(choice_index, 3)},
        {2, 3, 1, frame(choice_index, 2)},
        {2, 2, 0, frame(0, 0)},
        {3, 3, 0, frame(choice_index, 3, 0, whole_pad)},
        {3, 6, 0, frame(choice_index, 3)},
        {3, 5, 0, frame(0, 0)},
        {3, 9, 0, frame(0, 0)},
        {4, 3, 0, frame(choice_index, 4)},
    };
    for (const auto& k : cases) {
        s.enter(choice_index, k.step);
        own_state(k.state, k.sub_step);
        EXPECT_EQ(s.step(), k.next) << k.step << " " << k.state;
    }
}

} // namespace
} // namespace approach_reaction_handlers_cases
