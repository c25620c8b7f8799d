// The edge-run handlers run by the real control step frame by frame: the
// run to the edge on the target's side or round by a corner, and the
// line-up with the run to a line near the edge.
#include "../../approach_handler_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace edge_run_handlers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u16 edge_index = 53, other_line_index = 54, kept_a_index = 55, stick_index = 56;
// The two edge distances differ by 2, so a room worked out from the wrong one gives a different
// result in the rows near the limit of 40.
constexpr double edge_far = 230.0, edge_near = 228.0, edge_room = 40.0;
constexpr double x_above = 26.0, x_below = -27.0, z_above = 30.0, z_below = -31.0;
// Each side has its own distance, so a handler that read another side's line would stop at the
// wrong place.
constexpr double line_up = 180.0, line_right = 185.0, line_down = -190.0, line_left = -195.0;
// Only this bit counts as open: a row below sets every other bit, 0xFFDF, and the target is still
// closed.
constexpr u16 open_target = 0x0020;

// The constructor writes the distances the handlers read from guest memory and leaves the target
// open, because a closed target ends the run before the behaviour most tests look at.
class EdgeRun : public ::testing::Test, public ApproachScene {
protected:
    EdgeRun() {
        w.put_f64(0x801511C8, edge_far);
        w.put_f64(0x801511D0, edge_near);
        w.put_f64(0x801511D8, edge_room);
        w.put_f64(0x801512C0, x_above);
        w.put_f64(0x801512C8, x_below);
        w.put_f64(0x801512D0, z_above);
        w.put_f64(0x801512D8, z_below);
        w.put_f64(0x801512E0, line_up);
        w.put_f64(0x801512E8, line_right);
        w.put_f64(0x801512F0, line_down);
        w.put_f64(0x801512F8, line_left);
        install(edge_index, func_8011413C);
        // One function serves all three indexes. It tells them apart by the index it runs under,
        // which shows in step 2.
        for (const u16 n : {other_line_index, kept_a_index, stick_index}) {
            install(n, func_801146FC);
        }
        target_flags(open_target);
        // The stick push is replaced by an empty effect, so the tests count its calls without any
        // result of the push reaching the frame.
        neighbours().effects["func_80119804"] = [](u8*, guest_context*) {};
    }
    // This profile bit selects the run round by a corner; without it, step 0 runs straight to the
    // edge on the target's side.
    void corner_runner() { w.put_u32(profile_at(0) + 0x34, 0x04); }
    u32 pushes() { return static_cast<u32>(calls_of("func_80119804").size()); }
    void put_corner(u32 k, float x, float z) {
        // A corner is two floats, x then z, so corners lie eight bytes apart.
        w.put_f32(0x8014E5B0 + 8 * k, x);
        w.put_f32(0x8014E5B4 + 8 * k, z);
    }
};

TEST_F(EdgeRun, EachStepOfTheEdgeRunByOwnState) {
    // Each row gives the step, the actor's own state, the target's state and the expected frame.
    // In steps 1 to 5 the own state picks the next step, and one that does not fit ends the run.
    // Steps 6 and -1 match no branch, so the handler stays there and holds nothing.
    const StepCase cases[] = {
        {1, 1, 1, frame(edge_index, 2, 0x0004)},
        {2, 4, 1, frame(edge_index, 4)},
        {2, 3, 1, frame(edge_index, 2, 0x8000)},
        {2, 124, 1, frame(edge_index, 3)},
        {2, 1, 1, frame(0, 0)},
        {2, 27, 1, frame(0, 0)},
        {3, 124, 1, frame(edge_index, 3)},
        {3, 4, 1, frame(0, 0)},
        {4, 3, 1, frame(edge_index, 4, 0x0010, 0x0010)},
        {4, 4, 1, frame(edge_index, 4)},
        {4, 27, 1, frame(edge_index, 5)},
        {4, 1, 1, frame(0, 0)},
        {4, 2, 1, frame(0, 0)},
        {4, 124, 1, frame(0, 0)},
        {5, 27, 1, frame(edge_index, 5)},
        {5, 3, 1, frame(0, 0)},
        {6, 3, 1, frame(edge_index, 6)},
        {-1, 1, 1, frame(edge_index, -1)},
    };
    for (const StepCase& k : cases) {
        enter(edge_index, k.step);
        own_state(k.own_state);
        target_state(k.target_state);
        // The wait count is cleared for each row, so no row depends on what the one before it left
        // there.
        set_record_half(rec::state_wait_frames, 0);
        EXPECT_EQ(step(), k.expected) << ::testing::PrintToString(k);
    }
}

TEST_F(EdgeRun, StepFourPushesTheStickInStatesSixAndFiftyOneUnlessBlocked) {
    const struct {
        s16 state;
        s8 trait;
        u8 condition;
        u32 pushes;
    } cases[] = {{6, 0, 0x00, 1}, {51, 1, 0x01, 1}, {6, 0, 0x02, 0}, {51, 2, 0x00, 0}, {6, 3, 0xFD, 1}};
    for (const auto& k : cases) {
        enter(edge_index, 4);
        own_state(k.state);
        own_trait_27(k.trait);
        w.put_u8(a + actor::meter_flags, k.condition);
        EXPECT_EQ(step(), frame(edge_index, 4)) << k.state << " " << int(k.condition);
        EXPECT_EQ(pushes(), k.pushes) << k.state << " trait " << int(k.trait) << " flags " << int(k.condition);
    }
}

TEST_F(EdgeRun, AClosedTargetEndsStepZero) {
    for (const auto& [flags, state] :
         std::vector<std::pair<u16, s16>>{{0x0000, 1}, {0x0020, 122}, {0x0020, 159}, {0xFFDF, 1}}) {
        enter(edge_index);
        target_flags(flags);
        target_state(state);
        EXPECT_EQ(step(), frame(0, 0)) << flags << " " << state;
    }
}

TEST_F(EdgeRun, TheEdgeRunHoldsTheQuarterPadUntilTheRoomIsLeft) {
    // Target quarter q, the room is K - coordinate (q 0, 1) or K + it (q 2, 3).
    const struct {
        float tx, tz;
        float x, z;
        double room;
    } cases[] = {
        {0.0f, 150.0f, 0.0f, 190.0f, edge_far - 190.0},    {0.0f, 150.0f, 0.0f, 189.5f, edge_far - 189.5},
        {150.0f, 0.0f, 190.0f, 0.0f, edge_far - 190.0},    {150.0f, 0.0f, 188.0f, 0.0f, edge_far - 188.0},
        {0.0f, -150.0f, 0.0f, -188.0f, edge_near - 188.0}, {0.0f, -150.0f, 0.0f, -187.0f, edge_near - 187.0},
        {-150.0f, 0.0f, -188.0f, 0.0f, edge_near - 188.0}, {-150.0f, 0.0f, -186.0f, 0.0f, edge_near - 186.0},
    };
    for (const auto& k : cases) {
        place_actor(0, k.x, k.z);
        place_actor(1, k.tx, k.tz);
        const s16 q = quarter_of(t);
        enter(edge_index);
        const HandlerFrame f = step();
        if (k.room > edge_room) {
            EXPECT_EQ(f, frame(edge_index, 1)) << q << " room " << k.room;
        } else {
            EXPECT_EQ(f, frame(edge_index, 0, quarter_pad_c[q & 3])) << q << " room " << k.room;
        }
    }
}

TEST_F(EdgeRun, TheCornerRunChoosesTheLongerLineEqualLengthsTheSecond) {
    corner_runner();
    place_actor(1, -100.0f, 0.0f);
    ASSERT_EQ(quarter_of(t), 3) << "quarter 3: corners 0 and 1";
    std::vector<std::pair<float, float>> seen;
    // The watcher reads the point passed in the first argument at each call, which shows which
    // corners were measured and in what order.
    neighbours().watchers["func_8013E898"] = [&](const u8* rdram, const guest_context* ctx) {
        const u32 p = guest::reg_u32(ctx, guest::a0);
        seen.emplace_back(guest::read_f32(rdram, p), guest::read_f32(rdram, p + 8));
    };
    const struct {
        float c0x, c0z, c1x, c1z;
        u32 chosen;
    } cases[] = {
        {200.0f, 200.0f, -100.0f, -200.0f, 0}, // the first line is the longer
        {-100.0f, -200.0f, 200.0f, 200.0f, 1},
        {200.0f, 200.0f, 200.0f, 200.0f, 1}, // equal: the second
    };
    for (const auto& k : cases) {
        put_corner(0, k.c0x, k.c0z);
        put_corner(1, k.c1x, k.c1z);
        seen.clear();
        enter(edge_index);
        EXPECT_EQ(step(), frame(edge_index, 0, corner_pad[k.chosen] | 0x0004)) << k.chosen;
        // Both corners are measured, first then second, whichever is chosen.
        EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{k.c0x, k.c0z}, {k.c1x, k.c1z}}));
        // The corner run stays in step 0 of the handler and keeps its own progress in
        // step_counter, which goes to 1 once the corner pad has been held.
        EXPECT_EQ(record_half(rec::step_counter), 1);
    }
}

TEST_F(EdgeRun, TheCornerCandidatesFollowTheTargetQuarter) {
    corner_runner();
    for (u32 k = 0; k < 4; k++) {
        // The x value serves as a label: 20 means corner 1 and 40 means corner 3.
        put_corner(k, 10.0f * static_cast<float>(k + 1), 200.0f);
    }
    std::vector<float> seen;
    neighbours().watchers["func_8013E898"] = [&](const u8* rdram, const guest_context* ctx) {
        seen.push_back(guest::read_f32(rdram, guest::reg_u32(ctx, guest::a0)));
    };
    const struct {
        float tx, tz;
        u32 first, second;
    } cases[] = {{0.0f, 150.0f, 1, 2}, {150.0f, 0.0f, 2, 3}, {0.0f, -150.0f, 3, 0}, {-150.0f, 0.0f, 0, 1}};
    for (const auto& k : cases) {
        place_actor(1, k.tx, k.tz);
        seen.clear();
        enter(edge_index);
        step();
        EXPECT_EQ(seen, (std::vector<float>{10.0f * static_cast<float>(k.first + 1),
                                            10.0f * static_cast<float>(k.second + 1)}))
            << quarter_of(t);
    }
}

TEST_F(EdgeRun, TheCornerRunFollowsTheOwnStatesInItsCounter) {
    corner_runner();
    const struct {
        s16 counter, state;
        s16 counter_after;
        HandlerFrame expected;
    } cases[] = {
        {1, 3, 2, frame(edge_index, 0)},   {1, 4, 3, frame(edge_index, 0)}, {1, 1, 0, frame(0, 0)},
        {2, 3, 2, frame(edge_index, 0)},   {2, 4, 3, frame(edge_index, 0)}, {2, 51, 2, frame(edge_index, 1)},
        {2, 1, 2, frame(edge_index, 1)},   {2, 6, 0, frame(0, 0)},          {3, 3, 3, frame(edge_index, 0, 0, 0x0F00)},
        {3, 4, 3, frame(edge_index, 0)},   {3, 1, 0, frame(0, 0)},          {4, 9, 4, frame(edge_index, 0)},
        {-2, 9, -2, frame(edge_index, 0)},
    };
    for (const auto& k : cases) {
        enter(edge_index);
        set_record_half(rec::step_counter, k.counter);
        own_state(k.state);
        set_record_half(rec::state_wait_frames, 0);
        EXPECT_EQ(step(), k.expected) << k.counter << " in " << k.state;
        EXPECT_EQ(record_half(rec::step_counter), k.counter_after) << k.counter << " in " << k.state;
    }
}

TEST_F(EdgeRun, ACornerRunMeetingStateOneHoldsCDownTheNextFrame) {
    corner_runner();
    enter(edge_index);
    set_record_half(rec::step_counter, 2);
    own_state(1);
    // The frame that leaves the corner run holds nothing; the button comes one frame later, from
    // step 1.
    EXPECT_EQ(step(), frame(edge_index, 1));
    EXPECT_EQ(step(), frame(edge_index, 2, 0x0004));
}

TEST_F(EdgeRun, EachStepOfTheLineRunByOwnState) {
    // Here state 27 ends step 4, where the edge run would go on to step 5 with it. Steps 6 and -3
    // again stay as they are.
    const StepCase cases[] = {
        {3, 3, 1, frame(other_line_index, 3)},
        {3, 4, 1, frame(other_line_index, 4)},
        {3, 1, 1, frame(0, 0)},
        {4, 124, 1, frame(other_line_index, 5)},
        {4, 1, 1, frame(0, 0)},
        {4, 27, 1, frame(0, 0)},
        {5, 124, 1, frame(other_line_index, 5)},
        {5, 4, 1, frame(0, 0)},
        {6, 1, 1, frame(other_line_index, 6)},
        {-3, 1, 1, frame(other_line_index, -3)},
    };
    for (const StepCase& k : cases) {
        enter(other_line_index, k.step);
        own_state(k.own_state);
        set_record_half(rec::state_wait_frames, 0);
        EXPECT_EQ(step(), k.expected) << ::testing::PrintToString(k);
    }
}

TEST_F(EdgeRun, TheLastStepsHoldTheKeptButtonsAndTheHandlerByteOnTheStick) {
    enter(other_line_index, 4);
    // The values are set by hand because entering at step 4 skips step 2, which normally leaves
    // them in the record.
    w.put_u16(c + rec::kept_buttons, 0x8000);
    w.put_u8(c + rec::handler_byte, 80);
    own_state(4);
    HandlerFrame f = step();
    EXPECT_EQ(f.held, 0x8000);
    EXPECT_EQ(f.stick_y, 80);
    EXPECT_EQ(f.step, 4);
    own_state(3);
    f = step();
    EXPECT_EQ(f, (HandlerFrame{other_line_index, 4, 0x8000, 0, 0, 80, 0}));
    // Closing the target does not end step 4: the handler stays there but drops both the kept
    // buttons and the stick.
    target_flags(0);
    f = step();
    EXPECT_EQ(f, (HandlerFrame{other_line_index, 4, 0, 0x0F00, 0, 0, 0})) << "a closed target: the whole pad";
}

TEST_F(EdgeRun, LineUpAtExactlyTheBoundStillHoldsDownButStays) {
    // Target in quarter 1: the gap is on z.
    place_actor(1, 150.0f, 0.0f);
    ASSERT_EQ(quarter_of(t), 1);
    const struct {
        float z;
        HandlerFrame expected;
    } cases[] = {
        {30.0f, frame(other_line_index, 0, 0x0400)},  {29.5f, frame(other_line_index, 1)},
        {-31.0f, frame(other_line_index, 0, 0x0800)}, {-30.5f, frame(other_line_index, 0)},
        {0.0f, frame(other_line_index, 1)},
    };
    for (const auto& k : cases) {
        place_actor(0, 100.0f, k.z);
        enter(other_line_index);
        EXPECT_EQ(step(), k.expected) << k.z;
    }
}

TEST_F(EdgeRun, LineUpOnXForTheEvenQuarters) {
    place_actor(1, 0.0f, 150.0f);
    ASSERT_EQ(quarter_of(t), 0);
    const struct {
        float x;
        HandlerFrame expected;
    } cases[] = {
        {26.0f, frame(other_line_index, 0, 0x0200)},
        {25.0f, frame(other_line_index, 1)},
        {-27.0f, frame(other_line_index, 0, 0x0100)},
        {-26.0f, frame(other_line_index, 0)},
    };
    for (const auto& k : cases) {
        place_actor(0, k.x, 100.0f);
        enter(other_line_index);
        EXPECT_EQ(step(), k.expected) << k.x;
    }
}

TEST_F(EdgeRun, TheRunToTheLineByQuarter) {
    const struct {
        float tx, tz, x, z;
        HandlerFrame expected;
    } cases[] = {
        {150.0f, 0.0f, 184.0f, 0.0f, frame(other_line_index, 1, 0x0100)},
        {150.0f, 0.0f, 185.0f, 0.0f, frame(other_line_index, 2)},
        {0.0f, 150.0f, 0.0f, 179.0f, frame(other_line_index, 1, 0x0800)},
        {0.0f, 150.0f, 0.0f, 180.0f, frame(other_line_index, 2)},
        {0.0f, -150.0f, 0.0f, -189.0f, frame(other_line_index, 1, 0x0400)},
        {0.0f, -150.0f, 0.0f, -190.0f, frame(other_line_index, 2)},
        {-150.0f, 0.0f, -194.0f, 0.0f, frame(other_line_index, 1, 0x0200)},
        {-150.0f, 0.0f, -195.0f, 0.0f, frame(other_line_index, 2)},
    };
    for (const auto& k : cases) {
        place_actor(1, k.tx, k.tz);
        place_actor(0, k.x, k.z);
        enter(other_line_index, 1);
        EXPECT_EQ(step(), k.expected) << k.x << "," << k.z;
    }
    // In step 1 a closed target ends the run at once, unlike in step 4.
    target_flags(0);
    enter(other_line_index, 1);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(EdgeRun, StepTwoKeepsAOrTheStickOnlyForItsTwoIndexes) {
    place_actor(1, 0.0f, 150.0f);
    const s16 q = quarter_of(t);
    const struct {
        u16 index;
        u16 kept;
        u8 byte;
    } cases[] = {{kept_a_index, 0x8000, 0}, {stick_index, 0, 80}, {other_line_index, 0x1234, 7}};
    for (const auto& k : cases) {
        enter(k.index, 2);
        w.put_u16(c + rec::kept_buttons, 0x1234);
        w.put_u8(c + rec::handler_byte, 7);
        // All three indexes hold the same pad and go to step 3; they differ only in what they
        // leave in the record.
        EXPECT_EQ(step(), frame(k.index, 3, quarter_pad_c[q] | 0x0004)) << k.index;
        EXPECT_EQ(kept_buttons(), k.kept) << k.index;
        EXPECT_EQ(w.u8_at(c + rec::handler_byte), k.byte) << k.index;
    }
}

} // namespace
} // namespace edge_run_handlers_cases
