// The positioning state bodies frame by frame through the frame context,
// over the game's animations: the line-up that pairs in states 94 and 95,
// the six-frame move to a spot before the partner, the curved move to the
// partner's side, and the wait for the partner's cue. The range test and
// the control code are wrapped at the link to count their calls; the curved
// move's and the turn's answers can be given by a test.
#include "overlay_b_animations.hpp"
#include "overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace positioning_states_cases {

// Shared between the link wrappers and the tests. The wrappers add to the counts and read the
// other fields. A velocity_of of zero switches the velocity count off, and an empty moved or
// turned leaves the routine's own result in v0.
struct Wrapped {
    int range_tests = 0;
    int holds = 0;
    guest::u32 velocity_of = 0;  // moves by this vector are counted
    int velocity_moves = 0;
    std::optional<guest::u32> moved, turned;
};
// A single instance behind a function, because the wrappers have C linkage outside this namespace
// and still need the same counts as the fixture. It outlives each test, so its contents have to be
// reset by assignment.
Wrapped& wrapped() {
    static Wrapped w;
    return w;
}

} // namespace positioning_states_cases

extern "C" void __real__Z13func_80139298PhP13guest_context(std::uint8_t*, guest_context*);
// The wrapper's name carries the mangled signature (13 is the length of the function name), so a
// change of name or parameters must be made here and in the real declaration together.
extern "C" void __wrap__Z13func_80139298PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    positioning_states_cases::wrapped().range_tests++;
    __real__Z13func_80139298PhP13guest_context(rdram, ctx);
}
extern "C" void __real__Z13func_8013D9B0PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __wrap__Z13func_8013D9B0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    auto& w = positioning_states_cases::wrapped();
    // The test for zero comes first so that a call whose a1 happens to be zero is not counted
    // while no vector is being watched.
    if (w.velocity_of != 0 && guest::reg_u32(ctx, guest::a1) == w.velocity_of) {
        w.velocity_moves++;
    }
    __real__Z13func_8013D9B0PhP13guest_context(rdram, ctx);
}
extern "C" void __real__Z13func_8013B5B0PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __wrap__Z13func_8013B5B0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    // Only calls with code 1024 count as holds. Other codes still reach the routine but leave the
    // count alone.
    if (guest::reg_u32(ctx, guest::a1) == 1024) {
        positioning_states_cases::wrapped().holds++;
    }
    __real__Z13func_8013B5B0PhP13guest_context(rdram, ctx);
}
extern "C" void __real__Z13func_8013E570PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __wrap__Z13func_8013E570PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    // Read before the real call, since the routine may overwrite a2. The override is applied after
    // it, so the routine's effects on memory stay and only its answer changes, and calls with a2
    // zero keep their own answer.
    const bool placing = guest::reg_u32(ctx, guest::a2) != 0;
    __real__Z13func_8013E570PhP13guest_context(rdram, ctx);
    if (placing && positioning_states_cases::wrapped().moved) {
        guest::set_reg(ctx, guest::v0, *positioning_states_cases::wrapped().moved);
    }
}
extern "C" void __real__Z13func_800F5610PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __wrap__Z13func_800F5610PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    __real__Z13func_800F5610PhP13guest_context(rdram, ctx);
    if (positioning_states_cases::wrapped().turned) {
        guest::set_reg(ctx, guest::v0, *positioning_states_cases::wrapped().turned);
    }
}

namespace positioning_states_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace fc = game::actor_frame_context;

constexpr s16 partner_animation = 6000;
constexpr s16 side_animation[4] = {6011, 6012, 6013, 6014};

// Actor 0 (a) is the one whose state body runs and actor 1 (l) is its partner. The other two stand
// far off at opposite corners.
class Positioning : public AnimatedMatch {
protected:
    Positioning() {
        // The counts are static and would otherwise carry over from the test that ran before.
        wrapped() = Wrapped{};
        // The longest loop below makes 20 calls on one animation, fewer than the 30 frames given
        // here. 6001 has to be in the list because two bodies play the partner's animation id plus
        // one.
        for (const s16 id : {6607, 6419, 6384, 6001, 5990, 6011, 6012, 6013, 6014}) {
            animations.add({.id = id, .frames = 30});
        }
        for (u32 k = 0; k < 4; k++) {
            // Four halfwords in side order: the side move's index k reads 0x8014D93C + 2k, so side
            // 1 gives 6012.
            data().put_u16(0x8014D93C + 2 * k, static_cast<u16>(side_animation[k]));
        }
        load_data_and_animations();
        a = put_actor(0);
        l = put_actor(1);
        put_actor(2);
        put_actor(3);
        w.put_point(l + actor::position, 40.0f, 0.0f, 100.0f);
        w.put_point(l + actor::base_position, 40.0f, 0.0f, 100.0f);
        // Angles are signed with 4096 to the full circle, stored as 32-bit two's complement. The
        // expected facings below are worked out from this -700.
        w.put_u32(l + actor::facing, static_cast<u32>(-700));
        w.put_u16(l + actor::animation_id, static_cast<u16>(partner_animation));
        w.put_point(OverlayBWorld::actor(2) + actor::base_position, 400.0f, 0.0f, -400.0f);
        w.put_point(OverlayBWorld::actor(3) + actor::base_position, -400.0f, 0.0f, 400.0f);
        set_context(a, l);
        // The two bytes match the slots filled above, 0 for the actor and 1 for its partner.
        w.put_u8(frame_context, 0);
        w.put_u8(frame_context + 1, 1);
    }
    void run(zarn::GuestFunction* body) { w.call(body, {frame_context}); }
    s16 sub_step() { return static_cast<s16>(w.u16_at(a + actor::sub_step)); }
    s16 animation() { return static_cast<s16>(w.u16_at(a + actor::animation_id)); }

    u32 a = 0, l = 0;
};

// The first call starts animation 6607 and already does sub-step 1's work, which is why six calls
// give six range tests and six holds. The seventh call puts 94 on the actor and 95 on the partner
// instead.
TEST_F(Positioning, TheLineUpPairsOnItsSeventhFrame) {
    run(func_80108404);
    EXPECT_EQ(animation(), 6607);
    EXPECT_EQ(sub_step(), 1);
    for (int n = 2; n <= 6; n++) {
        run(func_80108404);
    }
    EXPECT_EQ(wrapped().range_tests, 6);
    EXPECT_EQ(wrapped().holds, 6);
    EXPECT_NE(w.u16_at(a + actor::state_id), 94u);
    run(func_80108404);
    EXPECT_EQ(w.u16_at(a + actor::state_id), 94u);
    EXPECT_EQ(w.u16_at(l + actor::state_id), 95u);
    EXPECT_EQ(wrapped().range_tests, 6) << "the pairing frame runs no range test";
}

// Bit 0x04 in status_bits_b keeps the line-up from pairing, and bit 0x80 beside it selects 6419 in
// place of 6384. Twenty calls go well past the seventh, where the plain form pairs.
TEST_F(Positioning, MirroredTheLineUpNeverPairs) {
    for (const u32 form : {0x04u, 0x84u}) {
        wrapped() = Wrapped{};
        w.put_u16(a + actor::sub_step, 0);
        // A known state id, so that the check after the loop shows that nothing entered another
        // state.
        w.put_u16(a + actor::state_id, 1);
        w.put_u32(a + actor::status_bits_b, form);
        for (int n = 0; n < 20; n++) {
            run(func_80108404);
        }
        EXPECT_EQ(animation(), form == 0x84 ? 6419 : 6384);
        EXPECT_EQ(w.u16_at(a + actor::state_id), 1u);
        EXPECT_EQ(wrapped().range_tests, 20);
        EXPECT_EQ(wrapped().holds, 20);
    }
}

// Both the step and the turn are a sixth of the whole, applied on six frames. Integer division
// drops the remainder of the turn: with partner bits 0 the gap is 1348 - 300 = 1048, a frame's
// share is 174, and the facing stops at 1344, four short of the target.
TEST_F(Positioning, TheSpotMoveMovesOnCountsOneToSixAndStopsAtSeven) {
    struct Case {
        u32 partner_bits;
        float offset_x;
        bool facing_partner;
    };
    // The partner's bits choose the sideways offset and the final facing: opposite to the
    // partner's for the first two, the same as the partner's for 0x84.
    const Case cases[] = {{0x00, 0.0f, false}, {0x04, -5.0f, false}, {0x84, 5.0f, true}};
    for (const Case& k : cases) {
        w.put_u16(a + actor::sub_step, 0);
        // With the actor at the origin the spot's coordinates are the whole distance to cover, so
        // the expected velocity is simply the spot divided by six.
        w.put_point(a + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(a + actor::base_position, 0.0f, 0.0f, 0.0f);
        w.put_u32(a + actor::facing, 300);
        w.put_u32(l + actor::status_bits_b, k.partner_bits);
        // The reset has to come before velocity_of is set below, or it would clear the watched
        // address.
        wrapped() = Wrapped{};
        // The spot by the geometry: the offset turned by the partner's facing
        // from its position.
        w.put_point(scratch_at, k.offset_x, 0.0f, 73.5f);
        // The result goes 0x20 past the offset so that input and output do not overlap.
        w.call(func_8013A758, {l + actor::position, scratch_at, w.u32_at(l + actor::facing), scratch_at + 0x20});
        const float sx = w.f32_at(scratch_at + 0x20), sz = w.f32_at(scratch_at + 0x28);
        const s32 target = k.facing_partner ? -700 : -700 + 2048;
        s32 gap = target - 300;
        // Folds the gap to the shorter way round. The gaps here are 1048 and -1000, so neither
        // fold applies to these cases.
        gap = gap > 2048 ? gap - 4096 : gap < -2048 ? gap + 4096 : gap;
        // Truncates toward zero for both signs: -1000 / 6 is -166, and the turn ends at 300 - 996
        // = -696.
        const s32 per_frame = gap / 6;
        wrapped().velocity_of = a + actor::velocity;
        for (int n = 1; n <= 9; n++) {
            const int before = wrapped().velocity_moves;
            run(func_80108508);
            EXPECT_EQ(wrapped().velocity_moves - before, n <= 6 ? 1 : 0) << k.partner_bits << " frame " << n;
            const s32 facing = static_cast<s32>(w.u32_at(a + actor::facing));
            EXPECT_EQ(facing, 300 + per_frame * (n < 6 ? n : 6)) << k.partner_bits << " frame " << n;
        }
        // The step: from the actor's point (the origin) to the spot in six.
        EXPECT_NEAR(w.f32_at(a + actor::velocity_x), sx / 6.0f, 1e-4f) << k.partner_bits;
        EXPECT_NEAR(w.f32_at(a + actor::velocity + 8), sz / 6.0f, 1e-4f) << k.partner_bits;
        EXPECT_EQ(animation(), partner_animation + 1);
        // Nine tests in nine calls, so the starting call is included and the tests go on after the
        // move has stopped.
        EXPECT_EQ(wrapped().range_tests, 9) << "every frame of sub-step 1";
        EXPECT_EQ(w.u16_at(a + actor::move_frames), 9u);
    }
}

// The side is 1 when the partner's facing minus the direction is zero or more and 0 when it is
// negative, plus 2 when motion bit 0x0001 is set. Direction -699 against facing -700 gives -1, and
// with the bit set that is side 2. The even sides turn by 1024 and the odd ones by -1024.
TEST_F(Positioning, TheSideMoveTakesThePositiveSideAtZero) {
    struct Case {
        s32 direction;  // from the actor to the partner
        u16 partner_motion;
        s16 side;
        s32 turn;
    };
    const Case cases[] = {{-700, 0x0000, 1, -1024}, {-700, 0x0001, 3, -1024}, {-600, 0x0000, 0, 1024},
                          {-800, 0x0001, 3, -1024}, {-699, 0x0001, 2, 1024}};
    for (const Case& k : cases) {
        w.put_u16(a + actor::sub_step, 1);
        w.put_u16(l + actor::motion_flags, k.partner_motion);
        w.put_u32(frame_context + fc::linked_angle, static_cast<u32>(k.direction));
        // Both answers at zero keep the body in sub-step 2, so the check at the end can tell that
        // it went no further.
        wrapped().moved = 0;
        wrapped().turned = 0;
        run(func_80108F08);
        // This body keeps the chosen side index in step_frames.
        EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::step_frames)), k.side) << k.direction;
        s32 facing = -700 + k.turn;
        facing = facing < -2048 ? facing + 4096 : facing > 2047 ? facing - 4096 : facing;
        EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::approach_facing)), facing) << k.direction;
        EXPECT_EQ(sub_step(), 2) << "sub-step 2's work in the same frame";
    }
}

TEST_F(Positioning, TheSideMoveWaitsForTheMoveAndTheTurnInTheSameFrame) {
    w.put_u16(a + actor::sub_step, 1);
    // Equal to the partner's facing, so side 1 is chosen and 6012 is the animation expected at the
    // end.
    w.put_u32(frame_context + fc::linked_angle, static_cast<u32>(-700));
    wrapped().moved = 0;
    wrapped().turned = 0;
    run(func_80108F08);
    // One finished, then the other, then neither: an earlier finish must not be remembered, since
    // the answers have to be nonzero in the same call.
    const std::pair<u32, u32> waits[] = {{1, 0}, {0, 1}, {0, 0}};
    for (const auto& [moved, turned] : waits) {
        wrapped().moved = moved;
        wrapped().turned = turned;
        run(func_80108F08);
        EXPECT_EQ(sub_step(), 2) << moved << turned;
        EXPECT_EQ(w.u16_at(a + actor::cue_flags) & 1u, 0u);
    }
    wrapped().moved = 1;
    wrapped().turned = 1;
    run(func_80108F08);
    EXPECT_EQ(sub_step(), 3);
    EXPECT_EQ(animation(), side_animation[1]);
    EXPECT_EQ(w.u16_at(a + actor::cue_flags) & 1u, 1u);
    EXPECT_EQ(w.u16_at(a + actor::state_flags) & 1u, 1u);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & 0x100u, 0x100u);
    // Taken after the change to sub-step 3, so the next call is measured alone. The single hold is
    // the total over all six calls of the test.
    const int tests = wrapped().range_tests;
    run(func_80108F08);
    EXPECT_EQ(wrapped().range_tests, tests + 1);
    EXPECT_EQ(wrapped().holds, 1);
}

// The body waits in sub-step 1 until bit 0x0001 appears in the partner's cue_flags, the bit that
// the side move raises on its own actor. The call that sees the cue plays 6000 + 1 and makes no
// range test; those start on the next call.
TEST_F(Positioning, TheWaitAnswersThePartnersCue) {
    run(func_80109178);
    EXPECT_EQ(sub_step(), 1);
    EXPECT_EQ(w.u16_at(a + actor::state_flags) & 0x201u, 0x201u);
    run(func_80109178);
    EXPECT_EQ(sub_step(), 1);
    w.put_u16(l + actor::cue_flags, 0x0001);
    run(func_80109178);
    EXPECT_EQ(sub_step(), 2);
    EXPECT_EQ(animation(), partner_animation + 1);
    EXPECT_EQ(wrapped().range_tests, 0);
    run(func_80109178);
    EXPECT_EQ(wrapped().range_tests, 1);
}

TEST_F(Positioning, SubStepsOutsideEachBodysRangeDoOnlyThePerFrameWork) {
    // Each step is the first one past what its body handles, for example 4 for the side move,
    // which uses 0 to 3.
    const struct {
        zarn::GuestFunction* body;
        s16 step;
    } cases[] = {{func_80108404, 2}, {func_80108508, 2}, {func_80108F08, 4}, {func_80109178, 3}};
    for (const auto& k : cases) {
        w.put_u16(a + actor::sub_step, static_cast<u16>(k.step));
        w.put_u16(a + actor::state_flags, 0);
        w.put_u16(a + actor::animation_id, 5990);
        wrapped() = Wrapped{};
        run(k.body);
        EXPECT_EQ(sub_step(), k.step);
        EXPECT_EQ(animation(), 5990);
        EXPECT_EQ(wrapped().range_tests, 0);
        // The wait sets its two state flags on each call whatever the sub-step, while the other
        // three bodies leave them clear.
        EXPECT_EQ(w.u16_at(a + actor::state_flags), k.body == func_80109178 ? 0x201u : 0u);
    }
}

} // namespace
} // namespace positioning_states_cases
