// The guard and the turning states: the rate-limited turn toward the
// partner, the frame counts of the guard, and the turns in six and twenty
// equal steps.
#include "../overlay_b_neighbours.hpp"
#include "../state_handler_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace turning_states_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace context = game::actor_frame_context;
namespace match = game::match_state;

// Guest address of the frame context. The tests read linked_angle here after a step, so the
// expected angle is the one the state itself worked with.
constexpr u32 ctx_at = 0x801588F0;

// The angle rules: sums into -2048..2047, differences into -2048..2048.
s32 wrap_sum(s32 v) {
    // Masking keeps the low twelve bits of a negative value too, so one rule serves both ends:
    // 2100 gives 2100 - 4096 = -1996, and -2049 masks to 2047.
    const s32 low = v & 0xFFF;
    return low >= 2048 ? low - 4096 : low;
}
// One correction is enough, because the difference of two wrapped angles stays within 4095 either
// way. From 2000 to -2000 the raw -4000 becomes 96, the short way round. Exactly 2048 and -2048
// are both left as they are, unlike in wrap_sum.
s32 wrap_difference(s32 d) {
    if (d > 2048) {
        return d - 4096;
    }
    if (d < -2048) {
        return d + 4096;
    }
    return d;
}

class Turning : public ::testing::Test {
protected:
    // Pairs each state id that the tests put with the guest address of its handler.
    Turning() : w({{60, 0x800F1BA4}, {61, 0x800F1DE4}, {62, 0x800F4370}, {63, 0x800F4504}}) {}
    u32 a() const { return OverlayBWorld::actor(1); }
    u32 b() const { return OverlayBWorld::actor(0); }
    s32 facing() { return static_cast<s32>(w.u32_at(a() + actor::facing)); }
    s16 frames() { return static_cast<s16>(w.u16_at(a() + actor::move_frames)); }
    u16 sub() { return w.u16_at(a() + actor::sub_step); }
    StateHandlerWorld w;
};

// The first frame only enters the guard: it starts the animation and leaves sub-step 1 with a
// count of 0. The loop then watches the turn for 150 frames, long enough to see both the arrival
// and the count stopping at 100.
TEST_F(Turning, TheGuardTurnsAtMost341AFrameWhileRIsHeld) {
    w.put_state(1, 60);
    w.input(1, 0x0010);
    w.frame(1);
    EXPECT_EQ(first_args(calls_of("func_8013B744").at(0), 3), (std::vector<u32>{a(), w.stance(1, 2), 3}));
    EXPECT_EQ(sub(), 1u);
    bool arrived = false;
    for (int f = 0; f < 150; f++) {
        const s32 before = facing();
        w.frame(1);
        // Read after the frame, so facing is compared with the angle held by the context of that
        // same frame.
        const s32 target = static_cast<s32>(w.u32_at(ctx_at + context::linked_angle));
        // Without the wrap, a small turn from 2047 across to -2048 would look like nearly a full
        // circle and fail the limit of 341.
        const s32 moved = wrap_difference(facing() - before);
        EXPECT_LE(std::abs(moved), 341) << f;
        // The bit is checked only on the first frame whose facing equals the target; the frames
        // after it say nothing about it.
        if (!arrived && facing() == target) {
            arrived = true;
            EXPECT_NE(w.u16_at(a() + actor::motion_flags) & 0x200u, 0u) << "the arrival bit";
        }
        EXPECT_NE(w.u16_at(a() + actor::motion_flags) & 0x100u, 0u);
        EXPECT_EQ(sub(), 1u) << f;
        EXPECT_EQ(frames(), std::min(f + 1, 100)) << f;
    }
    EXPECT_TRUE(arrived);
    // 0x40800000 is the bit pattern of the float 4.0, passed as a plain word.
    EXPECT_EQ(first_args(calls_of("func_801389B8").at(0), 2), (std::vector<u32>{a(), 0x40800000u}));
}

// R is up from the entry on, yet sub-step 1 holds for counts 1 to 4. The fifth frame moves on and
// sets the count to 100 instead of 5.
TEST_F(Turning, ALateReleaseWaitsFiveFramesAndTheGuardEndsSixFramesLater) {
    w.put_state(1, 60);
    w.input(1, 0x0000);
    w.frame(1);
    for (int f = 1; f <= 4; f++) {
        w.frame(1);
        EXPECT_EQ(sub(), 1u) << f;
        EXPECT_EQ(frames(), f);
    }
    // Drops the entry's animation call, so that at(0) below is the one that lowers the guard.
    neighbours().calls.clear();
    w.frame(1);
    EXPECT_EQ(sub(), 2u) << "the fifth frame lowers the guard";
    EXPECT_EQ(frames(), 100);
    EXPECT_EQ(first_args(calls_of("func_8013B744").at(0), 3), (std::vector<u32>{a(), w.stance(1, 1), 3}));
    int calls = 0;
    // The limit of 20 ends the loop if the state is never left. The call that changes the state is
    // counted among the six.
    while (w.u16_at(a() + actor::state_id) == 60 && calls < 20) {
        w.frame(1);
        calls++;
    }
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(w.u16_at(a() + actor::state_id), 1u);
}

TEST_F(Turning, ADisabledInputLowersTheGuardEvenWithRHeld) {
    w.put_state(1, 60);
    w.input(1, 0x0010);
    // One entry frame and seven guard frames take the count past the five-frame wait, so the
    // lowering can follow on the very next frame once the input is disabled.
    for (int f = 0; f < 8; f++) {
        w.frame(1);
    }
    EXPECT_EQ(sub(), 1u);
    // From the next step on, the input is disabled: the match-wide test
    // answers 1 with the shared event bit while actors have pads.
    w.put_u16(match::shared_event_bits, 0x0200);
    w.frame(1);
    EXPECT_EQ(sub(), 2u);
}

TEST_F(Turning, TheGuardsLastSubStepsPlay5938AndReleaseWithCommonAction4) {
    w.put_state(1, 60, 3);
    w.frame(1);
    EXPECT_EQ(first_args(calls_of("func_8013B744").at(0), 3), (std::vector<u32>{a(), 5938, 3}));
    w.frame(1);
    // 0x44 is the control code: bit 0x40 asks for a common action, and the low six bits hold its
    // index, 4.
    EXPECT_EQ(calls_of("func_8013B5B0").at(0).args[1], 0x44u);
}

TEST_F(Turning, SixEqualStepsFaceThePartnerAndTheRemainderIsDropped) {
    w.put_state(1, 62);
    w.put_u32(b() + actor::facing, 300);
    // Find the partner angle first, then face 1003 units away from it.
    w.step(1);
    const s32 angle = static_cast<s32>(w.u32_at(ctx_at + context::linked_angle));
    // The trial step above has already run the state, so it is put again to start from its entry.
    w.put_state(1, 62);
    // 1003 / 6 is 167 with 1 left over, which makes the dropped remainder visible: six steps cover
    // 1002.
    const s32 start = wrap_sum(angle - 1003);
    w.put_u32(a() + actor::facing, static_cast<u32>(start));
    w.put_u32(b() + actor::facing, static_cast<u32>(wrap_sum(angle + 200)));
    w.animations.add(6298, 20);
    w.animations.add(6299, 20);
    neighbours().calls.clear();
    w.frame(1);
    EXPECT_EQ(static_cast<s32>(w.u32_at(a() + actor::turn_step)), 167);
    // The partner faces the actor (difference under 1024): its target is the opposite way.
    const s32 target = wrap_sum(angle + 2048);
    EXPECT_EQ(static_cast<s32>(w.u32_at(b() + actor::turn_step)), target);
    // The partner stands at angle + 200 and must reach angle + 2048, a wrapped difference of 1848
    // for every angle. It is positive, so 6299 is expected.
    const u32 animation = wrap_difference(target - wrap_sum(angle + 200)) < 0 ? 6298 : 6299;
    EXPECT_EQ(first_args(calls_of("func_8013B744").at(0), 3), (std::vector<u32>{a(), animation, 3}));
    EXPECT_EQ(first_args(calls_of("func_80139390").at(0), 4), (std::vector<u32>{a(), b(), 0, 0}));
    EXPECT_EQ(facing(), wrap_sum(start + 167)) << "the first step in the same call";
    // Starts at 2 because the entry call already made the first step. Frames 7 to 9 show that the
    // facing stays put after six steps.
    for (int f = 2; f <= 9; f++) {
        w.frame(1);
        EXPECT_EQ(facing(), wrap_sum(start + 167 * std::min(f, 6))) << f;
    }
    EXPECT_EQ(wrap_difference(angle - facing()), 1) << "the remainder stays";
}

TEST_F(Turning, APartnerFacingAwayKeepsThePartnerAngleAsItsTarget) {
    w.step(1);
    const s32 angle = static_cast<s32>(w.u32_at(ctx_at + context::linked_angle));
    w.put_state(1, 62);
    // 1024 is the boundary itself: the partner only counts as facing the actor below it, so here
    // its target stays the angle and is not turned by 2048.
    w.put_u32(b() + actor::facing, static_cast<u32>(wrap_sum(angle + 1024)));
    w.frame(1);
    EXPECT_EQ(static_cast<s32>(w.u32_at(b() + actor::turn_step)), angle);
}

TEST_F(Turning, TwentyStepsTurnOn21CallsThenStandOrLie) {
    for (const u16 animation : {u16{6294}, u16{6000}}) {
        w.put_state(1, 63);
        w.put_u16(a() + actor::animation_id, animation);
        w.put_u32(a() + actor::facing, 100);
        // On entry turn_step holds the target angle, not a step. The difference of 1010 is divided
        // by 20 to give 50, and the remainder of 10 is dropped.
        w.put_u32(a() + actor::turn_step, static_cast<u32>(100 + 1010));
        std::vector<s32> turns;
        int calls = 0;
        while (w.u16_at(a() + actor::state_id) == 63 && calls < 30) {
            const s32 before = facing();
            w.frame(1);
            turns.push_back(facing() - before);
            calls++;
        }
        EXPECT_EQ(calls, 21);
        // Every call turns, including the one that leaves the state, so the sum is 21 * 50 = 1050.
        // The facing runs from 100 to 1150 and needs no wrap.
        EXPECT_EQ(turns, std::vector<s32>(21, 50)) << "1010 / 20";
        EXPECT_EQ(w.u16_at(a() + actor::state_id), animation == 6294 ? 53u : 1u);
    }
}

TEST_F(Turning, TheRisingTurnPlaysTheRiseOnceItsAnimationIsOut) {
    w.put_state(1, 63);
    w.put_u16(a() + actor::animation_id, 6295);
    // With one frame left the first call still waits; the rise starts on the second.
    w.put_u16(a() + actor::animation_frames_left, 1);
    w.frame(1);
    EXPECT_TRUE(calls_of("func_8013B744").empty());
    w.frame(1);
    EXPECT_EQ(first_args(calls_of("func_8013B744").at(0), 3), (std::vector<u32>{a(), w.stance(1, 1), 2}));
}

TEST_F(Turning, TheStepIntoState79AppliesCommonAction3AfterTheFirstAnimation) {
    for (const u16 start : {u16{0}, u16{2}}) {
        // Both runs share one call log, so it is emptied for the counts and at(0) to belong to
        // this start alone.
        neighbours().calls.clear();
        // Two frames of animation explain the three calls below: one starts it, one still waits in
        // state 61, and the third enters state 79.
        w.animations.add(static_cast<s16>(w.stance(1, 3)), 2);
        w.put_state(1, 61, start);
        w.put_u16(a() + actor::animation_id, 0);
        w.frame(1);
        EXPECT_EQ(first_args(calls_of("func_8013B744").at(0), 3), (std::vector<u32>{a(), w.stance(1, 3), 1}));
        w.frame(1);
        EXPECT_EQ(w.u16_at(a() + actor::state_id), 61u);
        w.frame(1);
        EXPECT_EQ(w.u16_at(a() + actor::state_id), 79u);
        EXPECT_EQ(w.u16_at(a() + actor::sub_step), 1u);
        EXPECT_EQ(frames(), 100);
        // State 79 begins with stance(1, 2) in mode 3, the same animation call the guard makes on
        // its entry.
        EXPECT_EQ(first_args(calls_of("func_8013B744").back(), 3), (std::vector<u32>{a(), w.stance(1, 2), 3}));
        const bool first = start == 0;
        // Only the run from sub-step 0 applies the action. Sub-step 2 plays the same animation and
        // reaches state 79 without it.
        EXPECT_EQ(calls_of("func_8012018C").size(), first ? 1u : 0u);
        if (first) {
            EXPECT_EQ(w.u16_at(a() + actor::action_slot), 3u);
            EXPECT_EQ(first_args(calls_of("func_8012018C")[0], 3), (std::vector<u32>{a(), a(), a()}));
        }
    }
}

} // namespace
} // namespace turning_states_cases
