// The timed-move bodies: the animations chosen by gauge and profile bits,
// the roll's window in x and its zone frame.
#include "../state_body_match.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"

#include <gtest/gtest.h>

namespace timed_move_bodies_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace profile = game::profile_record;
namespace bodies = game::state_bodies;

// Fixture for the timed moves, with x in state 30. A test scripts the gauge and the profile bits,
// runs a body by its guest address through body_at and compares the list of animations played,
// which shows both the choice and that just one was started.
class TimedMoves : public StateBodyMatch {
protected:
    TimedMoves() { put_state(x, 30); }
    void profile_bits(u32 bits) { w.put_u32(profile::at(0) + profile::profile_bits, bits); }
    // The gauge is widened as a signed value first, so a negative one would reach the body
    // sign-extended.
    void gauge(s16 g) { answer("func_8012A71C", static_cast<u32>(static_cast<s32>(g))); }
};

TEST_F(TimedMoves, TheClimbOutChoosesByGaugeOnlyAbove127) {
    // Bit 0x8000 gives 5957 at any gauge tried and wins over 0x40000. Above 127 the strength bits
    // count in the order 0x20000, 0x10000, 0x4000: 0x30000 at 128 gives 5959, not 5958. At 127
    // they are ignored, so even 0x34000 falls back to 5955.
    const struct {
        s16 gauge;
        u32 bits;
        s32 id;
    } cases[] = {
        {127, 0x34000, 5955}, {127, 0x20000, 5955}, {128, 0x20000, 5959}, {128, 0x30000, 5959}, {128, 0x10000, 5958},
        {128, 0x04000, 5956}, {255, 0x00000, 5955}, {0, 0x08000, 5957},   {0, 0x40000, 5960},   {200, 0x48000, 5957},
    };
    for (const auto& c : cases) {
        neighbours().calls.clear();
        at_step(x, 0);
        // The move replaces flag 0x0010 with 0x0008, so it has to be planted again in each pass.
        w.put_u16(x + actor::state_flags, 0x0010);
        profile_bits(c.bits);
        gauge(c.gauge);
        body_at(0x8012C270);
        EXPECT_EQ(played(x), std::vector<s32>{c.id}) << c.gauge << " " << std::hex << c.bits;
        EXPECT_EQ(step_of(x), 3);
        EXPECT_EQ(w.u16_at(x + actor::state_flags), 0x0008);
    }
}

TEST_F(TimedMoves, TheClimbInTakes5942AtGauge128WithoutTheStrengthBits) {
    answer("func_8014156C", 1); // the move ends this frame
    // At 128 either strength bit, 0x4000 or 0x10000, turns 5942 into 5945; at 127 both together
    // change nothing. Bits 0x8000 and 0x40000 work even at gauge 0.
    const struct {
        s16 gauge;
        u32 bits;
        s32 id;
    } cases[] = {{128, 0x00000, 5942}, {128, 0x04000, 5945}, {128, 0x10000, 5945},
                 {127, 0x14000, 5942}, {0, 0x08000, 5948},   {0, 0x40000, 5962}};
    for (const auto& c : cases) {
        // Only the calls are cleared. The answer given before the loop must last through all
        // passes.
        neighbours().calls.clear();
        at_step(x, 1);
        w.put_u16(x + actor::state_flags, 0);
        profile_bits(c.bits);
        gauge(c.gauge);
        body_at(0x8012BEF4);
        EXPECT_EQ(played(x), std::vector<s32>{c.id}) << c.gauge << " " << std::hex << c.bits;
        EXPECT_EQ(step_of(x), 2);
        EXPECT_EQ(w.u16_at(x + actor::state_flags), 0x0101) << "bit 0x0100 on every call";
    }
}

TEST_F(TimedMoves, TheRollsWindowInXIsOpenAtBothEnds) {
    answer("func_800F571C", 0); // the position stays where the test put it
    // Both limits can be held exactly in a float, so the first two rows stand precisely on them.
    w.put_f64(bodies::timed_window_low, -40.0);
    w.put_f64(bodies::timed_window_high, 60.0);
    // On a limit the roll takes 6583, half a unit inside it 6582. Quarter 1 gives 6583 even at 0,
    // unless status bit 0x400 is set; with 0x1000 as well the roll takes 6585.
    const struct {
        float x;
        u32 status;
        s16 quarter;
        s32 id;
    } cases[] = {
        {-40.0f, 0, 0, 6583}, {60.0f, 0, 0, 6583},    {-39.5f, 0, 0, 6582},    {59.5f, 0, 0, 6582},
        {0.0f, 0, 1, 6583},   {0.0f, 0x400, 1, 6582}, {0.0f, 0x1400, 0, 6585}, {100.0f, 0, 0, 6583},
    };
    for (const auto& c : cases) {
        neighbours().calls.clear();
        at_step(x, 0);
        w.put_u16(x + actor::state_flags, 0x0010);
        w.put_f32(x + actor::position_x, c.x);
        w.put_u32(x + actor::status_bits, c.status);
        w.put_u16(x + actor::direction_quarter, static_cast<u16>(c.quarter));
        body_at(0x8012BAD0);
        EXPECT_EQ(played(x), std::vector<s32>{c.id}) << c.x << " " << c.quarter;
        EXPECT_EQ(w.u16_at(x + actor::state_flags), 0x0020);
        EXPECT_EQ(step_of(x), 1);
    }
}

TEST_F(TimedMoves, TheRollTestsZonesAndWallsFromFrame22) {
    // Frame 21 is the last without tests and 22 the first with them. Animation 6584 makes none
    // even at frame 40, so the frame alone isn't enough.
    const struct {
        s32 id;
        s16 frame;
        bool tests;
    } cases[] = {{6582, 21, false}, {6582, 22, true}, {6583, 30, true}, {6585, 22, true}, {6584, 40, false}};
    for (const auto& c : cases) {
        w.call(func_8013B744, {x, static_cast<u32>(c.id), 2});
        // Cleared after the animation is started, so only calls from the body are counted.
        neighbours().calls.clear();
        at_step(x, 1, 5);
        w.put_u16(x + actor::animation_frame, static_cast<u16>(c.frame));
        // Starting from 0 shows that the body itself sets both bits of 0x6000, and only on a
        // testing frame.
        w.put_u16(x + actor::motion_flags, 0);
        body_at(0x8012BAD0);
        EXPECT_EQ(calls_of("func_801389B8").size(), c.tests ? 1u : 0u) << c.id << " at " << c.frame;
        EXPECT_EQ(calls_of("func_80139250").size(), c.tests ? 1u : 0u) << c.id << " at " << c.frame;
        EXPECT_EQ(w.u16_at(x + actor::motion_flags), c.tests ? 0x6000 : 0) << c.id;
        EXPECT_EQ(step_of(x), 1) << "frames left";
    }
}

TEST_F(TimedMoves, TheTimedMovesStartWithoutABoundsMask) {
    answer("func_8013B4D4", 1);
    for (const u32 body : {0x8012BAD0u, 0x8012BEF4u, 0x8012C270u}) {
        neighbours().calls.clear();
        at_step(x, 0);
        w.put_u16(x + actor::state_flags, 0);
        // x stands outside the bound, the one place where a mask would matter, and the move must
        // still start with mask 0 and no speed in x.
        stand_beyond_the_bound(x);
        body_at(body);
        const auto moves = calls_of("func_80140570");
        ASSERT_EQ(moves.size(), 1u) << std::hex << body;
        EXPECT_EQ(moves[0].args[2], 0u) << std::hex << body;
        EXPECT_EQ(w.f32_at(x + actor::velocity_x), 0.0f) << std::hex << body;
    }
}

} // namespace
} // namespace timed_move_bodies_cases
