// The press-and-branch handlers run by the real control step frame by frame:
// handler 0 and the control decisions, A or L with the follow-up by the
// target's situation, the A press that may first turn aside to a
// sub-handler, and R held for a drawn count.
#include "../../control_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace press_branch_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// Distance limits for the follow-ups after A and after L. The distance must be below them: a
// target at exactly 60 or 55 gets no draw.
constexpr double a_near = 60.0, l_near = 55.0;
// The table indexes the handlers run under here.
constexpr u16 a_index = 5, l_index = 6, turn_index = 20, r_index = 7;

// The fixture is a scene itself, used directly by the tests with one run. Tests that loop over
// cases build a new HandlerScene for each case, so no state carries over; such a scene has none of
// the setup below and must install its handler and write its limit again.
class PressBranch : public ::testing::Test, public HandlerScene {
protected:
    PressBranch() {
        w.put_f64(0x80150D58, a_near);
        w.put_f64(0x80150F70, l_near);
        install(a_index, func_8010B450);
        install(l_index, func_8010D5EC);
        install(turn_index, func_8010B610);
        install(r_index, func_8010C0E8);
    }
    void profile_mask(u32 mask) { w.put_u32(profile_at(0) + 0x38, mask); }
};

TEST_F(PressBranch, HandlerZeroLeavesTheFrameToTheControlDecisions) {
    // Step 3 and the kept buttons are arbitrary values that must come through unchanged. The
    // decision count reads 1 after each of the three frames, so it is a count per frame.
    enter(0, 3);
    w.put_u16(c + rec::kept_buttons, 0x1234);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(step(), frame(0, 3));
        EXPECT_EQ(decision_calls(), 1u);
    }
    EXPECT_EQ(w.u16_at(c + rec::kept_buttons), 0x1234u);
}

TEST_F(PressBranch, APressThenTheFollowUpByTheTargetsSituation) {
    // The tests come in the order state, distance, skill, situation. State 83 waits, 1 and 51 go
    // on, 2 ends the handler. A skill of 600 passes a draw of 600 and fails 601. Situation 10 then
    // draws again: up to 750 gives handler 14, 751 gives 35. Situation 6 gives 38 without a second
    // draw.
    struct Case {
        const char* name;
        s16 state, situation;
        float distance;
        s16 skill;
        std::vector<s16> draws;
        HandlerFrame second;
    };
    const Case cases[] = {
        {"pressing A: the handler waits", 83, 1, 40.0f, 1000, {}, frame(a_index, 1)},
        {"recovering, close, situation 10, 750 passes", 51, 10, 40.0f, 600, {600, 750}, frame(14, 0, 0, 0, 2)},
        {"recovering, close, situation 10, 750 fails", 51, 10, 40.0f, 600, {0, 751}, frame(35, 0, 0, 0, 2)},
        {"standing, close, situation 6", 1, 6, 40.0f, 600, {0}, frame(38, 0, 0, 0, 1)},
        {"standing, close, another situation", 1, 12, 40.0f, 600, {0}, frame(0, 0, 0, 0, 1)},
        {"the skill test fails", 1, 10, 40.0f, 600, {601}, frame(0, 0, 0, 0, 1)},
        {"at the limit: no draw", 1, 10, 60.0f, 600, {}, frame(0, 0)},
        {"beyond the limit: no draw", 51, 10, 80.0f, 600, {}, frame(0, 0)},
        {"another state", 2, 10, 40.0f, 600, {}, frame(0, 0)},
    };
    for (const Case& k : cases) {
        HandlerScene s;
        s.w.put_f64(0x80150D58, a_near);
        s.install(a_index, func_8010B450);
        s.enter(a_index);
        s.set_skill(k.skill);
        s.target_situation(k.situation);
        s.place_target(0.0f, k.distance);
        // The press itself asks for no distance or situation; even the target at 80 gets it. The
        // conditions count only from the second frame on.
        EXPECT_EQ(s.step(), frame(a_index, 1, game::pad_a)) << k.name;
        s.w.put_u16(s.a + actor::state_id, static_cast<u16>(k.state));
        EXPECT_EQ(s.step(k.draws), k.second) << k.name;
    }
}

TEST_F(PressBranch, APressWaitsInStateEightyThreeWithoutPressingOrDrawing) {
    enter(a_index);
    step();
    w.put_u16(a + actor::state_id, 83);
    for (int k = 0; k < 4; k++) {
        // Two draws are offered and the expected frame has none, so a skill test made too early
        // would show.
        EXPECT_EQ(step({0, 0}), frame(a_index, 1));
    }
}

TEST_F(PressBranch, LPressThenHandlerFourteenThirtyFourOrThirtyFiveByADraw) {
    // The second draw splits three ways: below 500 handler 14, 500 to 749 handler 34, from 750
    // handler 35. A draw equal to a bound falls on the upper side here, while after the A press a
    // draw of 750 still passes. Situation 6 has no follow-up of its own and ends in handler 0
    // after one draw.
    struct Case {
        s16 state, situation;
        float distance;
        std::vector<s16> draws;
        HandlerFrame second;
    };
    const Case cases[] = {
        {118, 10, 20.0f, {}, frame(l_index, 1)},
        {1, 10, 20.0f, {0, 499}, frame(14, 0, 0, 0, 2)},
        {51, 10, 20.0f, {0, 500}, frame(34, 0, 0, 0, 2)},
        {1, 10, 20.0f, {0, 749}, frame(34, 0, 0, 0, 2)},
        {1, 10, 20.0f, {0, 750}, frame(35, 0, 0, 0, 2)},
        {1, 6, 20.0f, {0}, frame(0, 0, 0, 0, 1)},    // the situation is tested after the skill
        {1, 10, 20.0f, {901}, frame(0, 0, 0, 0, 1)}, // the skill test fails
        {1, 10, 55.0f, {}, frame(0, 0)},             // not within the limit: nothing drawn
        {3, 10, 20.0f, {}, frame(0, 0)},
    };
    for (const Case& k : cases) {
        HandlerScene s;
        s.w.put_f64(0x80150F70, l_near);
        s.install(l_index, func_8010D5EC);
        s.enter(l_index);
        // With skill 900 the first draw of 0 passes and 901 just fails.
        s.set_skill(900);
        s.target_situation(k.situation);
        s.place_target(0.0f, k.distance);
        EXPECT_EQ(s.step(), frame(l_index, 1, game::pad_l)) << k.state << " " << k.draws.size();
        s.w.put_u16(s.a + actor::state_id, static_cast<u16>(k.state));
        EXPECT_EQ(s.step(k.draws), k.second) << k.state << " " << k.draws.size();
    }
}

TEST_F(PressBranch, TheTurningAPressWithoutTurnFlagsGoesStraightToTheButton) {
    // Situation 9, neither 0x1010 nor 0x0080 among the flags: no angle work.
    for (const u16 pair : {u16{0x0000}, u16{0x0040}, u16{0x0800}}) {
        HandlerScene s;
        s.install(turn_index, func_8010B610);
        s.enter(turn_index);
        s.posture(pair);
        s.w.put_u8(s.a + actor::meter_flags, 0x04);
        s.target_situation(9);
        // A leftover value. It is cleared only when A is pressed, and the check comes after that
        // frame.
        s.w.put_u16(s.c + rec::handler_parameter, 77);
        EXPECT_EQ(s.step(), frame(turn_index, 1)) << pair;
        EXPECT_EQ(s.angle_calls() + s.measure_calls(), 0u) << pair;
        EXPECT_EQ(s.step(), frame(turn_index, 2, game::pad_a)) << pair;
        EXPECT_EQ(s.w.u16_at(s.c + rec::handler_parameter), 0u) << "the parameter is cleared with the press";
        EXPECT_EQ(s.step(), frame(1, 0)) << "standing: handler 1";
    }
}

TEST_F(PressBranch, TheTurningAPressAgainstSituationNine) {
    // A difference of 1023 still counts as facing and 1024 to either side counts as turned away.
    // Under 0x1010 the angle is worked out only for a weakened actor. The condition then picks the
    // mask pair: 0x04 needs (P & 3) = 1, 0x0C needs (P & 0x0C) = 4. Under 0x0080 the mask plays no
    // part, and facing the target ends in handler 0.
    struct Case {
        const char* name;
        u16 pair;
        u8 condition;
        s32 target_facing; // the target lies straight ahead of the actor
        u32 mask;
        HandlerFrame first;
        u32 measures;
    };
    const Case cases[] = {
        {"0x1010 weakened, the target turned away", 0x0010, 0x04, 2048, 0x1, frame(turn_index, 1), 1},
        {"0x1010 weakened, a quarter turn is away", 0x1000, 0x04, -1024, 0x1, frame(turn_index, 1), 1},
        {"0x1010 weakened, facing it, mask 1: handler 94", 0x0010, 0x04, 1023, 0x1, frame(94, 0), 1},
        {"0x1010 weakened, facing it, mask 2", 0x1000, 0x04, 0, 0x2, frame(turn_index, 1), 1},
        {"second mask bit: (P & 0x0C) = 4", 0x0010, 0x0C, 0, 0x4, frame(94, 0), 1},
        {"second mask bit: (P & 3) = 1 is not asked", 0x0010, 0x0C, 0, 0x1, frame(turn_index, 1), 1},
        {"0x1010 not weakened: no angle work", 0x0010, 0x00, 0, 0x1, frame(turn_index, 1), 0},
        {"0x0080, the target turned away", 0x0080, 0x00, 2048, 0, frame(turn_index, 1), 1},
        {"0x0080, facing it: handler 0", 0x0080, 0x04, 0, 0, frame(0, 0), 1},
    };
    for (const Case& k : cases) {
        HandlerScene s;
        s.install(turn_index, func_8010B610);
        s.enter(turn_index);
        s.posture(k.pair);
        s.w.put_u8(s.a + actor::meter_flags, k.condition);
        s.w.put_u32(s.t + actor::facing, static_cast<u32>(k.target_facing));
        s.w.put_u32(profile_at(0) + 0x38, k.mask);
        s.target_situation(9);
        EXPECT_EQ(s.step(), k.first) << k.name;
        // Both counters must agree with the case: the distance measure and the angle are worked
        // out together or not at all.
        EXPECT_EQ(s.measure_calls(), k.measures) << k.name;
        EXPECT_EQ(s.angle_calls(), k.measures) << k.name;
        if (k.first.handler == 94) {
            EXPECT_EQ(s.w.u16_at(s.c + rec::handler_parameter), turn_index) << "it returns here";
        }
    }
}

TEST_F(PressBranch, TheTurningAPressAgainstSituationFourteen) {
    // Not weakened, a draw up to 150 turns aside to handler 88, unless the move choice flag is
    // set; then even the offered 0 is not drawn. Weakened, the mask decides without a draw. The
    // two bits are compared as a pair: a reversed target needs 0x0200, any other 0x0400, and
    // 0x0600 fails although it contains 0x0400.
    struct Case {
        const char* name;
        u8 condition;
        s8 own_move;
        u16 target_motion;
        u32 mask;
        std::vector<s16> draws;
        HandlerFrame first;
    };
    const Case cases[] = {
        {"the 150 test passes: handler 88", 0x00, 0, 0, 0, {150}, frame(88, 0, 0, 0, 1)},
        {"the 150 test fails", 0x00, 0, 0, 0, {151}, frame(turn_index, 1, 0, 0, 1)},
        {"the move choice flag: no draw", 0x00, 1, 0, 0, {0}, frame(turn_index, 1)},
        {"weakened, the target reversed, 0x0200", 0x04, 0, 0x0001, 0x0200, {}, frame(88, 0)},
        {"weakened, the target reversed, 0x0400", 0x04, 0, 0x0001, 0x0400, {}, frame(turn_index, 1)},
        {"weakened, not reversed, 0x0400", 0x04, 0, 0x0000, 0x0400, {}, frame(88, 0)},
        {"weakened, not reversed, both bits", 0x04, 0, 0x0000, 0x0600, {}, frame(turn_index, 1)},
    };
    for (const Case& k : cases) {
        HandlerScene s;
        s.install(turn_index, func_8010B610);
        s.enter(turn_index);
        s.w.put_u8(s.a + actor::meter_flags, k.condition);
        s.w.put_u8(cc::move_choice_flag(0), static_cast<u8>(k.own_move));
        s.w.put_u16(s.t + actor::motion_flags, k.target_motion);
        s.w.put_u32(profile_at(0) + 0x38, k.mask);
        s.target_situation(14);
        EXPECT_EQ(s.step(k.draws), k.first) << k.name;
        // Where the handler turns aside, it leaves its own index in the parameter.
        if (k.first.handler == 88) {
            EXPECT_EQ(s.w.u16_at(s.c + rec::handler_parameter), turn_index) << k.name;
        }
    }
}

TEST_F(PressBranch, TheTurningAPressKeepsPressingWhileTheStateShowsIt) {
    // Step 2 repeats A on every frame in state 83, unlike the plain A press, which presses once
    // and then waits. State 51 goes to handler 1, as standing does, and state 2 to handler 0.
    enter(turn_index, 2);
    w.put_u16(a + actor::state_id, 83);
    EXPECT_EQ(step(), frame(turn_index, 2, game::pad_a));
    EXPECT_EQ(step(), frame(turn_index, 2, game::pad_a));
    w.put_u16(a + actor::state_id, 51);
    EXPECT_EQ(step(), frame(1, 0));
    enter(turn_index, 2);
    w.put_u16(a + actor::state_id, 2);
    EXPECT_EQ(step(), frame(0, 0));
    // A step it does not know does nothing.
    enter(turn_index, 3);
    EXPECT_EQ(step(), frame(turn_index, 3));
}

TEST_F(PressBranch, RIsHeldForTheDrawnCountAndTwoFramesMore) {
    // The count is the draw with only the bits 0x0C kept, and two frames are added: 13 keeps 12
    // and lasts 14 frames, 3 keeps nothing and lasts 2, 999 keeps 4 and lasts 6.
    const struct {
        s16 draw;
        u32 frames;
    } cases[] = {{0, 2}, {4, 6}, {8, 10}, {13, 14}, {3, 2}, {999, 6}};
    for (const auto& k : cases) {
        HandlerScene s;
        s.install(r_index, func_8010C0E8);
        s.enter(r_index);
        // Twenty frames leave room for the longest case, 14, so a handler that held R too long
        // would show in the size.
        const std::vector<HandlerFrame> frames = s.run(r_index, 20, {k.draw});
        // An ASSERT, because the loop and back() below rely on that many frames being there.
        ASSERT_EQ(frames.size(), k.frames) << k.draw;
        for (u32 n = 0; n < k.frames; n++) {
            EXPECT_EQ(frames[n].held, game::pad_r) << k.draw << " frame " << n;
            EXPECT_EQ(frames[n].draws, n == 0 ? 1u : 0u) << k.draw << " frame " << n;
        }
        // R is still held in the frame that has already switched to handler 0.
        EXPECT_EQ(frames.back().handler, 0u);
        // The countdown is taken one below 0 before the handler ends, which is why R lasts longer
        // than the count.
        EXPECT_EQ(s.w.u16_at(s.c + rec::countdown), 0xFFFFu);
        EXPECT_EQ(s.step(), frame(0, 0)) << "handler 0 presses nothing";
    }
}

} // namespace
} // namespace press_branch_handlers_cases
