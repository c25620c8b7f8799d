// The quarter-move bodies: the quarters actor 2 and the others may target,
// the corner turn's animation by the facing difference and its division,
// the point walk's arrival and the six turning frames of the set-down.
#include "../state_body_match.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace quarter_move_bodies_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace codes = game::direction_codes;
namespace bodies = game::state_bodies;

// Runs four state bodies one step at a time: the choice of a target quarter, the corner turn, the
// walk to a quarter's point and the set-down. A test puts the actor at a step, scripts what the
// neighbour functions answer, calls the body by address and reads the step, state, animation and
// motion it leaves. The bodies go on from the stored step, so the step must be set before the
// call. The table of quarter angles written by the fixture is what the facing is measured against.
class QuarterMoves : public StateBodyMatch {
protected:
    QuarterMoves() {
        put_state(x, 30);
        // A full turn is 4096 units, so the quarters lie 1024 apart. The last one is written as
        // -1024 and not 3072, in keeping with facings from -2048 to 2047.
        w.put_words(codes::quarter_angles_a, {0, 1024, 2048, static_cast<u32>(-1024)});
    }
};

TEST_F(QuarterMoves, ActorTwoKeepsToQuartersTwoAndThreeTheOthersToZeroAndOne) {
    for (u32 index = 0; index < 4; index++) {
        for (u32 q = 0; q < 4; q++) {
            const u32 a = OverlayBWorld::actor(index);
            // Flipping the lowest bit of the index pairs actor 0 with 1 and actor 2 with 3.
            set_context(a, OverlayBWorld::actor(index ^ 1));
            w.put_u8(frame_context + frame::actor_index, static_cast<u8>(index));
            at_step(a, 0);
            answer("func_800F60EC", q);
            body_at(0x8012C774);
            const s16 target = half(a, actor::target_quarter);
            // A quarter outside the actor's own pair is mirrored to 3 - q: actor 2 turns 0 into 3
            // and 1 into 2, the others turn 2 into 1 and 3 into 0. A quarter inside the pair is
            // kept.
            const s16 expected = index == 2 ? (q == 0   ? 3
                                               : q == 1 ? 2
                                                        : static_cast<s16>(q))
                                            : (q == 2   ? 1
                                               : q == 3 ? 0
                                                        : static_cast<s16>(q));
            EXPECT_EQ(target, expected) << "actor " << index << " quarter " << q;
            EXPECT_EQ(step_of(a), 1);
        }
    }
}

// Quarter 0 has the angle 0, so the facing is itself the difference. A difference of 0 goes with
// the negative ones; a positive one swaps in the other two animations, and motion bit 0x0001 picks
// within each two.
TEST_F(QuarterMoves, TheCornerTurnPicksByTheSignOfTheFacingDifference) {
    const struct {
        s32 facing;
        u16 motion;
        s32 id;
    } cases[] = {{0, 0, 5968}, {0, 1, 5971}, {100, 0, 5970}, {100, 1, 5969}, {-100, 0, 5968}, {-100, 1, 5971}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        answer("func_800F60EC", 0);
        at_step(x, 0);
        w.put_u32(x + actor::facing, static_cast<u32>(c.facing));
        w.put_u16(x + actor::motion_flags, c.motion);
        body_at(0x8012C8A4);
        EXPECT_EQ(played(x), std::vector<s32>{c.id}) << c.facing << " " << c.motion;
        EXPECT_EQ(step_of(x), 1);
    }
}

// The corner's follow-on animation of 256 frames: a base_frames byte of 0.
class QuarterMovesDeath : public StateBodyMatch {
protected:
    // The count 256 does not fit the byte and wraps to 0, the divisor that the next test needs.
    QuarterMovesDeath() : StateBodyMatch({{.id = 5972, .frames = 256}}) {
        put_state(x, 30);
        w.put_words(codes::quarter_angles_a, {0, 1024, 2048, static_cast<u32>(-1024)});
    }
};

TEST_F(QuarterMovesDeath, ACornerTurnOfNoFramesBreaks) {
    // The threadsafe style runs the test binary anew for the child process instead of going on
    // from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    w.call(func_8013B744, {x, 5968, 6});
    at_step(x, 1, 0);
    w.put_u8(x + actor::base_frames, 0);
    // EXPECT_EXIT matches only what the child writes to standard error, hence the redirect before
    // the body runs.
    EXPECT_EXIT(
        {
            dup2(2, 1); // the break reports on standard output
            body_at(0x8012C8A4);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x8012C8A4");
}

// Z runs from 100 to 300 over the animation, so the velocity is 200 / frames. The turn is an
// integer division that drops the rest: 30 frames, for example, would give 1024 / 30 = 34 a frame.
// X starts at 5 and must get no velocity.
TEST_F(QuarterMoves, TheCornerGlideDividesByTheBaseFrames) {
    w.put_f64(bodies::quarter_end_z0, 300.0);
    w.call(func_8013B744, {x, 5968, 6});
    w.put_u16(x + actor::target_quarter, 0);
    w.put_u16(x + actor::motion_flags, 1); // no half turn
    w.put_u32(x + actor::facing, 0);
    w.put_point(x + actor::base_position, 5.0f, 0.0f, 100.0f);
    at_step(x, 1, 0);
    const u8 frames = w.u8_at(x + actor::base_frames);
    ASSERT_GT(frames, 0);
    body_at(0x8012C8A4);
    EXPECT_EQ(step_of(x), 2);
    // The frame count is read again after the call, since this step goes on to a follow-on
    // animation with a count of its own.
    EXPECT_EQ(static_cast<s32>(w.u32_at(x + actor::turn_step)),
              1024 / static_cast<s32>(w.u8_at(x + actor::base_frames)));
    EXPECT_EQ(w.f32_at(x + actor::velocity_x), 0.0f);
    EXPECT_EQ(w.f32_at(x + actor::velocity_z),
              static_cast<float>((300.0 - 100.0) / static_cast<double>(w.u8_at(x + actor::base_frames))));
}

// The actor stands 10 from the point with an arrival distance of 50, so it has arrived and enters
// state 122. With the extra flag set it stays in state 30 and makes a step toward the point
// instead.
TEST_F(QuarterMoves, WithTheExtraFlagThePointWalkNeverEntersTheCorner) {
    answer("func_801431F0", 0);
    answer("func_800F60EC", 0);
    answer("func_8013C3C0", 5723);
    w.put_f64(bodies::quarter_arrival, 50.0);
    for (const bool extra : {false, true}) {
        neighbours().calls.clear();
        neutral();
        answer("func_801431F0", 0);
        answer("func_800F60EC", 0);
        answer("func_8013C3C0", 5723);
        put_state(x, 30);
        w.put_u16(x + actor::state_flags, 0x0020);
        w.put_u8(x + actor::actor_flags, 0);
        w.put_u16(x + actor::extra_flags, extra ? 1 : 0);
        // Quarter 0's point (-528, 310), 10 away.
        w.put_point(x + actor::base_position, -528.0f, 0.0f, 300.0f);
        w.put_point(x + actor::position, -528.0f, 0.0f, 300.0f);
        body_at(0x8012CBF8);
        EXPECT_EQ(state_of(x), extra ? 30 : 122) << extra;
        EXPECT_EQ(calls_of("func_8013D9B0").empty(), !extra) << extra << ": a step toward the point";
    }
}

// The step is the difference over six with the rest dropped: 100 / 6 = 16, and 6 x 16 = 96. A
// difference of 5 gives a step of 0. From 2000 to -2000 the difference of -4000 wraps to 96, so
// the turn takes the short way round.
TEST_F(QuarterMoves, TheSetDownTurnsInSixEqualSixthsDroppingTheRest) {
    const struct {
        s32 from, to;
        s32 end;
    } cases[] = {{0, 100, 96}, {0, -100, -96}, {500, 505, 500}, {2000, -2000, 2000 + 6 * 16}};
    for (const auto& c : cases) {
        at_step(x, 0);
        w.put_u16(x + actor::state_flags, 0);
        w.put_u16(x + actor::move_style_bits, 0);
        w.put_u32(x + actor::facing, static_cast<u32>(c.from));
        // At step 0 this field holds the angle to turn to, not yet the turn per frame.
        w.put_u32(x + actor::turn_step, static_cast<u32>(c.to));
        int calls = 0;
        // The limit of 10 ends the loop if the body never reaches step 2; the count check then
        // reports it.
        while (step_of(x) != 2 && calls < 10) {
            body_at(0x8012D0D0);
            calls++;
        }
        EXPECT_EQ(calls, 6) << c.to;
        s32 end = c.end;
        // Facings are kept below 2048, so 2096 is stored as -2000.
        if (end > 2047) {
            end -= 4096;
        }
        EXPECT_EQ(static_cast<s32>(w.u32_at(x + actor::facing)), end) << c.from << " to " << c.to;
        EXPECT_EQ(w.u16_at(x + actor::state_flags) & 0x0038, 0x0018);
    }
}

TEST_F(QuarterMoves, TheTimedSetDownStartsWithoutABoundsMask) {
    at_step(x, 0);
    w.put_u16(x + actor::state_flags, 0);
    w.put_u16(x + actor::move_style_bits, 0x4000);
    // Out here a bounds mask would make a difference, so the 0 passed on is not merely the value
    // for an actor inside the bounds.
    stand_beyond_the_bound(x);
    neighbours().calls.clear();
    body_at(0x8012D0D0);
    const auto moves = calls_of("func_80140570");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args[2], 0u);
    EXPECT_EQ(w.f32_at(x + actor::velocity_x), 0.0f);
}

} // namespace
} // namespace quarter_move_bodies_cases
