// The positioning and exchange state bodies frame by frame through the
// frame context, over the game's animations: the line-up that pairs in
// states 94 and 95, the six-frame move to a spot before the partner, the
// curved move to the partner's side and the wait for the partner's cue; and
// both sides of the repeated action exchange, their animations counted on
// by the test a frame at a time. The range test, the control code and the
// position move are wrapped at the link to count their calls; the curved
// move's and the turn's answers can be given by a test.
#include "../overlay_b_animations.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/action_tables.hpp"

#include <gtest/gtest.h>

#include "../scripted_pool.hpp"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace positioning_states_cases {

// Shared between the link wrappers below, which write the counters, and the tests, which read them
// and script answers. There is one instance for the whole test process, so both fixtures assign a
// fresh Wrapped in their constructors; without that, counts and scripted answers would carry over
// from one test to the next.
struct Wrapped {
    int range_tests = 0;
    // Counts only the control code calls whose code is 1024; calls with other codes appear in
    // codes alone.
    int holds = 0;
    // Zero turns the velocity count off. A test sets it after resetting the struct, since the
    // reset clears it.
    guest::u32 velocity_of = 0; // moves by this vector are counted
    int velocity_moves = 0;
    std::vector<std::pair<guest::u32, guest::u32>> codes; // {current actor, control code}
    int timed_moves = 0;
    // Empty means the game's own answer stands. A value, zero included, replaces what the caller
    // sees in v0, so "not finished" can be scripted as 0.
    std::optional<guest::u32> moved, turned;
};
Wrapped& wrapped() {
    static Wrapped w;
    return w;
}

} // namespace positioning_states_cases

// With the linker's wrap option, references to the symbol go to the __wrap_ function and __real_
// names the wrapped body. The part after the prefix must be the exact mangled C++ name, and extern
// "C" keeps the compiler from mangling it a second time. A changed signature changes the mangled
// name, so both declarations must follow it.
extern "C" void __real__Z13func_80139298PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __wrap__Z13func_80139298PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    positioning_states_cases::wrapped().range_tests++;
    __real__Z13func_80139298PhP13guest_context(rdram, ctx);
}
extern "C" void __real__Z13func_8013D9B0PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __wrap__Z13func_8013D9B0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    auto& w = positioning_states_cases::wrapped();
    // The comparison is on the address in a1, not on the vector's contents. The test for zero
    // keeps a call with a null a1 from being counted while no vector has been chosen.
    if (w.velocity_of != 0 && guest::reg_u32(ctx, guest::a1) == w.velocity_of) {
        w.velocity_moves++;
    }
    __real__Z13func_8013D9B0PhP13guest_context(rdram, ctx);
}
extern "C" void __real__Z13func_8013B5B0PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __wrap__Z13func_8013B5B0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    if (guest::reg_u32(ctx, guest::a1) == 1024) {
        positioning_states_cases::wrapped().holds++;
    }
    // The pair is recorded before the body runs, while a0 and a1 still hold the arguments. The
    // actor is read through the context at offset 0x08, so codes sent for either side of a pair
    // can be told apart later.
    positioning_states_cases::wrapped().codes.emplace_back(
        guest::read_u32(rdram, guest::reg_u32(ctx, guest::a0) + 0x08), guest::reg_u32(ctx, guest::a1));
    __real__Z13func_8013B5B0PhP13guest_context(rdram, ctx);
}
extern "C" void __real__Z13func_8014156CPhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __wrap__Z13func_8014156CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    positioning_states_cases::wrapped().timed_moves++;
    __real__Z13func_8014156CPhP13guest_context(rdram, ctx);
}
extern "C" void __real__Z13func_8013E570PhP13guest_context(std::uint8_t*, guest_context*);
extern "C" void __wrap__Z13func_8013E570PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    // a2 is an argument register that the body may overwrite, so it is sampled before the call.
    // Calls with a2 zero keep their own answer even when a test has scripted one.
    const bool placing = guest::reg_u32(ctx, guest::a2) != 0;
    __real__Z13func_8013E570PhP13guest_context(rdram, ctx);
    if (placing && positioning_states_cases::wrapped().moved) {
        // Only v0 is replaced, after the body has run, so whatever the move did to guest memory
        // remains and just the reported answer changes.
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

// Sets actor 0 up as the one under test and actor 1 as its partner at (40, 0, 100) facing -700.
// Actors 2 and 3 stand far off on opposite corners. Tests that loop over cases must put back the
// fields the bodies change, because the constructor runs once per test and not once per case.
class Positioning : public AnimatedMatch {
protected:
    Positioning() {
        wrapped() = Wrapped{};
        // Each animation gets 30 frames, longer than the runs in these tests. 6001 is the
        // partner's 6000 plus one, the animation that the spot move and the wait start.
        for (const s16 id : {6607, 6419, 6384, 6001, 5990, 6011, 6012, 6013, 6014}) {
            animations.add({.id = id, .frames = 30});
        }
        for (u32 k = 0; k < 4; k++) {
            // The table holds 16-bit entries, so side k is at twice k: side 1 is at 0x8014D93E and
            // holds 6012.
            data().put_u16(0x8014D93C + 2 * k, static_cast<u16>(side_animation[k]));
        }
        load_data_and_animations();
        a = put_actor(0);
        l = put_actor(1);
        put_actor(2);
        put_actor(3);
        w.put_point(l + actor::position, 40.0f, 0.0f, 100.0f);
        w.put_point(l + actor::base_position, 40.0f, 0.0f, 100.0f);
        // Angles are signed with 4096 to the full turn; the negative value is stored as its two's
        // complement bits and cast back to s32 when read.
        w.put_u32(l + actor::facing, static_cast<u32>(-700));
        w.put_u16(l + actor::animation_id, static_cast<u16>(partner_animation));
        w.put_point(OverlayBWorld::actor(2) + actor::base_position, 400.0f, 0.0f, -400.0f);
        w.put_point(OverlayBWorld::actor(3) + actor::base_position, -400.0f, 0.0f, 400.0f);
        set_context(a, l);
        w.put_u8(frame_context, 0);
        w.put_u8(frame_context + 1, 1);
    }
    void run(zarn::GuestFunction* body) { w.call(body, {frame_context}); }
    s16 sub_step() { return static_cast<s16>(w.u16_at(a + actor::sub_step)); }
    s16 animation() { return static_cast<s16>(w.u16_at(a + actor::animation_id)); }

    u32 a = 0, l = 0;
};

// The first call starts 6607 and already does one range test and one hold, so calls one to six
// give six of each. The seventh call puts the actor in 94 and the partner in 95.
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

// Bit 0x04 of status_bits_b is enough to keep the pair from forming; bit 0x80 beside it only
// changes the animation, 6384 to 6419. Twenty frames go well past the seventh, where the plain
// form pairs, and the state is set to 1 so that a change would show.
TEST_F(Positioning, MirroredTheLineUpNeverPairs) {
    for (const u32 form : {0x04u, 0x84u}) {
        wrapped() = Wrapped{};
        w.put_u16(a + actor::sub_step, 0);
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

TEST_F(Positioning, TheSpotMoveMovesOnCountsOneToSixAndStopsAtSeven) {
    struct Case {
        u32 partner_bits;
        float offset_x;
        bool facing_partner;
    };
    const Case cases[] = {{0x00, 0.0f, false}, {0x04, -5.0f, false}, {0x84, 5.0f, true}};
    for (const Case& k : cases) {
        w.put_u16(a + actor::sub_step, 0);
        w.put_point(a + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(a + actor::base_position, 0.0f, 0.0f, 0.0f);
        w.put_u32(a + actor::facing, 300);
        w.put_u32(l + actor::status_bits_b, k.partner_bits);
        wrapped() = Wrapped{};
        // The spot by the geometry: the offset turned by the partner's facing
        // from its position.
        w.put_point(scratch_at, k.offset_x, 0.0f, 73.5f);
        // Lets the game's own rotation routine compute the expected spot, so the test uses the
        // same sine and cosine results as the body. The arguments are origin, offset, angle and
        // output; x is then read at +0x20 and z at +0x28.
        w.call(func_8013A758, {l + actor::position, scratch_at, w.u32_at(l + actor::facing), scratch_at + 0x20});
        const float sx = w.f32_at(scratch_at + 0x20), sz = w.f32_at(scratch_at + 0x28);
        // With bits 0x84 the actor ends with the partner's own facing value, -700; otherwise it
        // ends half a turn from it, at 1348.
        const s32 target = k.facing_partner ? -700 : -700 + 2048;
        s32 gap = target - 300;
        // Brings the difference into half a turn either way, so the turn takes the shorter way
        // round.
        gap = gap > 2048 ? gap - 4096 : gap < -2048 ? gap + 4096 : gap;
        // Integer division drops the remainder, and the body is expected to do the same. For
        // target 1348 the gap is 1048 and the step 174, so six frames reach 1344, not 1348. For
        // target -700 the gap is -1000 and the step -166, ending at -696.
        const s32 per_frame = gap / 6;
        wrapped().velocity_of = a + actor::velocity;
        for (int n = 1; n <= 9; n++) {
            const int before = wrapped().velocity_moves;
            run(func_80108508);
            // Exactly one move by the actor's velocity is expected in frames 1 to 6 and none in 7
            // to 9. The velocity itself is not cleared when the moving stops, which is why it can
            // still be checked after the loop.
            EXPECT_EQ(wrapped().velocity_moves - before, n <= 6 ? 1 : 0) << k.partner_bits << " frame " << n;
            const s32 facing = static_cast<s32>(w.u32_at(a + actor::facing));
            EXPECT_EQ(facing, 300 + per_frame * (n < 6 ? n : 6)) << k.partner_bits << " frame " << n;
        }
        // The step: from the actor's point (the origin) to the spot in six.
        EXPECT_NEAR(w.f32_at(a + actor::velocity_x), sx / 6.0f, 1e-4f) << k.partner_bits;
        EXPECT_NEAR(w.f32_at(a + actor::velocity + 8), sz / 6.0f, 1e-4f) << k.partner_bits;
        EXPECT_EQ(animation(), partner_animation + 1);
        EXPECT_EQ(wrapped().range_tests, 9) << "every frame of sub-step 1";
        // The frame count goes on after the move has stopped: nine frames give 9, not 6 or 7.
        EXPECT_EQ(w.u16_at(a + actor::move_frames), 9u);
    }
}

TEST_F(Positioning, TheSideMoveTakesThePositiveSideAtZero) {
    struct Case {
        s32 direction; // from the actor to the partner
        u16 partner_motion;
        s16 side;
        s32 turn;
    };
    // The partner faces -700. A direction above that gives side 0 and a turn of +1024; one equal
    // or below gives side 1 and -1024. Bit 0 of the partner's motion flags adds 2 to the side and
    // leaves the turn alone. The pair -700 and -699 pins the boundary.
    const Case cases[] = {{-700, 0x0000, 1, -1024},
                          {-700, 0x0001, 3, -1024},
                          {-600, 0x0000, 0, 1024},
                          {-800, 0x0001, 3, -1024},
                          {-699, 0x0001, 2, 1024}};
    for (const Case& k : cases) {
        w.put_u16(a + actor::sub_step, 1);
        w.put_u16(l + actor::motion_flags, k.partner_motion);
        w.put_u32(frame_context + fc::linked_angle, static_cast<u32>(k.direction));
        // Answering "not done" for both the move and the turn keeps the body in sub-step 2, so the
        // chosen side and target can be read before the sequence goes on.
        wrapped().moved = 0;
        wrapped().turned = 0;
        run(func_80108F08);
        EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::step_frames)), k.side) << k.direction;
        s32 facing = -700 + k.turn;
        // Wraps the result into -2048 to 2047. With a partner facing of -700 the results are -1724
        // and 324, so neither branch is taken until the facing or the turns are changed.
        facing = facing < -2048 ? facing + 4096 : facing > 2047 ? facing - 4096 : facing;
        EXPECT_EQ(static_cast<s32>(w.u32_at(a + actor::target_facing)), facing) << k.direction;
        EXPECT_EQ(sub_step(), 2) << "sub-step 2's work in the same frame";
    }
}

TEST_F(Positioning, TheSideMoveWaitsForTheMoveAndTheTurnInTheSameFrame) {
    w.put_u16(a + actor::sub_step, 1);
    w.put_u32(frame_context + fc::linked_angle, static_cast<u32>(-700));
    wrapped().moved = 0;
    wrapped().turned = 0;
    run(func_80108F08);
    // The order matters: the move reports done in one frame and the turn in the next, and the body
    // must still wait. It therefore may not remember a single answer from an earlier frame; both
    // have to arrive together.
    const std::pair<u32, u32> waits[] = {{1, 0}, {0, 1}, {0, 0}};
    for (const auto& [moved, turned] : waits) {
        wrapped().moved = moved;
        wrapped().turned = turned;
        run(func_80108F08);
        EXPECT_EQ(sub_step(), 2) << moved << turned;
        EXPECT_EQ(w.u16_at(a + actor::pair_step_bits) & 1u, 0u);
    }
    wrapped().moved = 1;
    wrapped().turned = 1;
    run(func_80108F08);
    EXPECT_EQ(sub_step(), 3);
    // Direction -700 chose side 1 in the first frame, so the animation is 6012. Bit 0 of
    // pair_step_bits, set in this same frame, is the cue that the partner's wait body looks for.
    EXPECT_EQ(animation(), side_animation[1]);
    EXPECT_EQ(w.u16_at(a + actor::pair_step_bits) & 1u, 1u);
    EXPECT_EQ(w.u16_at(a + actor::state_flags) & 1u, 1u);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & 0x100u, 0x100u);
    const int tests = wrapped().range_tests;
    run(func_80108F08);
    EXPECT_EQ(wrapped().range_tests, tests + 1);
    // The count has run since the fixture's reset, so this is one hold over all six calls of the
    // body in this test.
    EXPECT_EQ(wrapped().holds, 1);
}

TEST_F(Positioning, TheWaitAnswersThePartnersCue) {
    run(func_80109178);
    EXPECT_EQ(sub_step(), 1);
    EXPECT_EQ(w.u16_at(a + actor::state_flags) & 0x201u, 0x201u);
    run(func_80109178);
    EXPECT_EQ(sub_step(), 1);
    // Plays the partner's part by hand: this is the bit the side move sets when move and turn are
    // both done. Before it appears, repeated frames leave the wait in sub-step 1. The frame that
    // sees it starts 6001 without a range test, and range tests begin one frame later.
    w.put_u16(l + actor::pair_step_bits, 0x0001);
    run(func_80109178);
    EXPECT_EQ(sub_step(), 2);
    EXPECT_EQ(animation(), partner_animation + 1);
    EXPECT_EQ(wrapped().range_tests, 0);
    run(func_80109178);
    EXPECT_EQ(wrapped().range_tests, 1);
}

TEST_F(Positioning, SubStepsOutsideEachBodysRangeDoOnlyThePerFrameWork) {
    const struct {
        zarn::GuestFunction* body;
        // Each step is one that its body gives no work to. The wait body still writes 0x201 to
        // state_flags there, so that write belongs to every frame and not to a sub-step; the other
        // three leave the cleared flags at 0.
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
        EXPECT_EQ(w.u16_at(a + actor::state_flags), k.body == func_80109178 ? 0x201u : 0u);
    }
}

// ---- The repeated action exchange ----

constexpr s16 action_frames = 12;
constexpr double fight_scale = 300.0, fight_weight = 0.5;

// Runs the leader's and the answer's bodies against each other for actors 0 and 1, with states 97
// and 98 set by hand. Both share one frame context, so it has to be filled again before each side
// runs. Random draws come from the scripted pool.
class Exchange : public AnimatedMatch {
protected:
    Exchange() {
        wrapped() = Wrapped{};
        for (s16 id = 6380; id <= 6450; id++) {
            animations.add({.id = id, .frames = action_frames});
        }
        for (s16 id = 6619; id <= 6622; id++) {
            animations.add({.id = id, .frames = action_frames});
        }
        load_data_and_animations();
        w.put_f64(0x80150988, fight_scale);
        w.put_f64(0x80150990, fight_weight);
        lead = put_actor(0);
        answer = put_actor(1);
        put_actor(2);
        put_actor(3);
        w.put_point(answer + actor::base_position, 0.0f, 0.0f, 60.0f);
        w.put_point(OverlayBWorld::actor(2) + actor::base_position, 400.0f, 0.0f, -400.0f);
        w.put_point(OverlayBWorld::actor(3) + actor::base_position, -400.0f, 0.0f, 400.0f);
        w.put_u16(lead + actor::state_id, 97);
        w.put_u16(answer + actor::state_id, 98);
        for (u32 i = 0; i < 4; i++) {
            // The records are 0x40 bytes apart, so each of the four actors reads its own and a
            // write to one cannot reach another.
            w.put_u32(OverlayBWorld::actor(i) + actor::profile_record, data_at + 0x40 * i);
        }
        // When the actions land is what counts here, not what they do.
        neighbours().effects["func_8012018C"] = [](u8*, guest_context*) {};
    }
    void run_lead() {
        // Points the shared context at the leader with the answer as its partner; byte 0 is the
        // index of the actor being run. run_answer does the same with the roles swapped.
        set_context(lead, answer);
        w.put_u8(frame_context, 0);
        w.call(func_80109254, {frame_context});
    }
    void run_answer() {
        set_context(answer, lead);
        w.put_u8(frame_context, 1);
        w.call(func_80109948, {frame_context});
    }
    // The animation player of the test: a frame on, a frame less to go.
    void advance(u32 x) {
        // There is no floor at zero: one frame past the end stores 0xFFFF, which reads as -1 when
        // taken as signed.
        w.put_u16(x + actor::animation_frames_left, static_cast<u16>(w.u16_at(x + actor::animation_frames_left) - 1));
        w.put_u16(x + actor::animation_frame, static_cast<u16>(w.u16_at(x + actor::animation_frame) + 1));
    }
    void frame() {
        // The leader must run first. The answer then sees cues set in this very frame, and the
        // test of the timer's end relies on that. Both animations are counted on only after both
        // bodies have run, so the two sides see the same frame numbers.
        run_lead();
        run_answer();
        advance(lead);
        advance(answer);
    }
    s16 sub(u32 x) { return static_cast<s16>(w.u16_at(x + actor::sub_step)); }
    u16 cues(u32 x) { return w.u16_at(x + actor::pair_step_bits); }
    s16 animation(u32 x) { return static_cast<s16>(w.u16_at(x + actor::animation_id)); }
    // Keeps the order of the calls, so back() is the latest code sent for that actor.
    std::vector<u32> codes_of(u32 x) {
        std::vector<u32> out;
        for (const auto& [who, code] : wrapped().codes) {
            if (who == x) {
                out.push_back(code);
            }
        }
        return out;
    }
    // The leader at the end of an action chosen by button, direction d.
    void end_action(u8 d) {
        // One frame left in sub-step 4 makes the next leader call the one that finishes the
        // action. The cues are cleared so an earlier end cannot steer this one, while half_48,
        // half_72 and step_frames are left alone: calls in a row build up the directions and
        // counts as play would.
        w.put_u16(lead + actor::sub_step, 4);
        w.put_u16(lead + actor::animation_frames_left, 1);
        w.put_u16(lead + actor::animation_frame, 0);
        w.put_u8(lead + actor::byte_61, d);
        w.put_u16(lead + actor::pair_step_bits, 0);
        run_lead();
    }

    u32 lead = 0, answer = 0;
    ScriptedPool pool{w};
};

TEST_F(Exchange, TheSequenceTimerRunningOutEndsWith512ForTheLeaderAnd9216ForTheAnswer) {
    for (const u8 condition : {u8{0x00}, u8{0x04}}) {
        wrapped() = Wrapped{};
        w.put_u16(lead + actor::sub_step, 0);
        w.put_u16(answer + actor::sub_step, 0);
        w.put_u16(lead + actor::pair_step_bits, 0);
        w.put_u16(answer + actor::pair_step_bits, 0);
        w.put_u8(lead + actor::meter_flags, condition);
        frame();
        ASSERT_EQ(sub(lead), 2);
        ASSERT_EQ(sub(answer), 1);
        // Bit 0x04 in the leader's meter flags lengthens the timer from 60 frames to 90.
        const int timer = condition != 0 ? 90 : 60;
        int calls = 0;
        // The limit of 200 stops the test from hanging if the leader never leaves sub-step 2; the
        // count check after the loop then reports it.
        while (sub(lead) == 2 && calls < 200) {
            frame();
            calls++;
        }
        EXPECT_EQ(calls, timer + 1) << "the timer's frames, then the one it runs out on";
        EXPECT_EQ(sub(lead), 7);
        // 0x2C set by the leader; the answer, in the same frame, took 0x04.
        EXPECT_EQ(cues(lead) & 0x2C, 0x28);
        EXPECT_EQ(sub(answer), 6) << "the answer saw the leader's end in the same frame";
        frame();
        // The end takes two more frames: both sides step on in the first, 7 to 8 and 6 to 7, and
        // the final control codes are read after the second.
        EXPECT_EQ(sub(lead), 8);
        EXPECT_EQ(sub(answer), 7);
        frame();
        ASSERT_FALSE(codes_of(lead).empty());
        ASSERT_FALSE(codes_of(answer).empty());
        EXPECT_EQ(codes_of(lead).back(), 512u);
        EXPECT_EQ(codes_of(answer).back(), 9216u);
    }
}

TEST_F(Exchange, FourPressesOfOneDirectionGiveNoFinisherFourDirectionsMay) {
    w.put_u32(0x8009EE18, 0x110);
    w.put_u8(lead + actor::actor_flags, 0x08);
    w.put_u8(answer + actor::actor_flags, 0x08);
    for (int n = 0; n < 4; n++) {
        // Scripting a value even where no draw is expected gives a clear failure through draws()
        // if one is made. The count starts again with each script call.
        pool.script({0});
        end_action(2);
        EXPECT_EQ(sub(lead), 1) << n;
        EXPECT_EQ(pool.draws(), 0u) << "one direction: no finisher test";
    }
    // Each direction d has its own bit, 1 shifted left by d, so four presses of direction 2 leave
    // just 0x0004. step_frames counts presses instead and reaches 4.
    EXPECT_EQ(w.u16_at(lead + actor::half_48), 0x0004u);
    EXPECT_EQ(w.u16_at(lead + actor::step_frames), 4u);
    // Directions 1 and 3 bring the distinct ones to three, still without a draw. Direction 4 then
    // makes the fourth, which causes the single draw, and the scripted 500 lets the finisher
    // start.
    for (const u8 d : {u8{1}, u8{3}}) {
        pool.script({0});
        end_action(d);
        EXPECT_EQ(pool.draws(), 0u);
    }
    pool.script({500});
    end_action(4);
    EXPECT_EQ(pool.draws(), 1u);
    EXPECT_EQ(sub(lead), 9);
    EXPECT_EQ(cues(lead) & 0x400, 0x400);
    EXPECT_EQ(animation(lead), 6406);
}

// The finisher needs the partner's first result byte below 6, the byte read
// unsigned: 128 to 255 are large values, not negative ones.
TEST_F(Exchange, TheFinisherNeedsThePartnersFirstResultByteBelowSix) {
    w.put_u32(0x8009EE18, 0x110);
    w.put_u8(lead + actor::actor_flags, 0x08);
    w.put_u8(answer + actor::actor_flags, 0x08);
    const struct {
        u8 byte;
        bool allowed;
    } cases[] = {{0, true}, {5, true}, {6, false}, {127, false}, {128, false}, {200, false}, {255, false}};
    for (const auto& c : cases) {
        w.put_u8(answer + actor::attributes, c.byte);
        // Bits 1 to 3 stand for three directions already used, so the action ended with direction
        // 4 supplies the fourth. half_72 is put back to 0 because each ended action raises it and
        // the tenth takes a different path.
        w.put_u16(lead + actor::half_48, 0x000E);
        w.put_u16(lead + actor::half_72, 0);
        pool.script({500});
        end_action(4);
        EXPECT_EQ(pool.draws(), c.allowed ? 1u : 0u) << int{c.byte} << ": the chance is drawn only when allowed";
        EXPECT_EQ(sub(lead), c.allowed ? 9 : 1) << int{c.byte};
    }
}

TEST_F(Exchange, TheTenthActionStarts6404UnlessThePartnerIsMirrored) {
    for (const u16 mirror : {u16{0x0000}, u16{0x0001}}) {
        w.put_u16(answer + actor::motion_flags, mirror);
        // Starting from 8 makes the two ended actions the ninth and the tenth. With the partner's
        // motion bit 0 clear, the tenth leads to sub-step 6 and clears the directions collected in
        // half_48; with it set, the count still reaches 10 but the leader goes back to sub-step 1.
        w.put_u16(lead + actor::half_72, 8);
        end_action(1);
        EXPECT_EQ(sub(lead), 1) << "the ninth";
        end_action(1);
        EXPECT_EQ(w.u16_at(lead + actor::half_72), 10u);
        if (mirror == 0) {
            EXPECT_EQ(sub(lead), 6);
            EXPECT_EQ(animation(lead), 6404);
            EXPECT_EQ(cues(lead) & 0x80, 0x80);
            EXPECT_EQ(w.u16_at(lead + actor::half_48), 0u);
        } else {
            EXPECT_EQ(sub(lead), 1) << "the actions go on";
        }
    }
}

TEST_F(Exchange, TheFightBackChanceDividesByOneWhenTheCounterIsPastTheRepeats) {
    struct Case {
        s16 repeats, counter;
        s16 chance;
    };
    // trunc(0.5 x 300 / n): n = 1 for 2 - 20 + 8 < 1, n = 11 for 7 - 4 + 8.
    const Case cases[] = {{2, 20, 150}, {2, 10, 150}, {7, 4, 13}};
    for (const Case& k : cases) {
        // A draw equal to the chance succeeds and one higher fails, so the comparison includes the
        // limit. The answer goes to sub-step 6 either way; only bit 0x20, written to the leader's
        // cues, tells the results apart.
        for (const s16 d : {k.chance, static_cast<s16>(k.chance + 1)}) {
            w.put_u16(answer + actor::sub_step, 1);
            w.put_u16(lead + actor::pair_step_bits, 0x0C);
            w.put_u16(lead + actor::step_frames, static_cast<u16>(k.repeats));
            w.put_u16(answer + actor::glide_frames, static_cast<u16>(k.counter));
            pool.script({d});
            run_answer();
            EXPECT_EQ(pool.draws(), 1u);
            EXPECT_EQ(sub(answer), 6);
            EXPECT_EQ(cues(lead) & 0x20, d == k.chance ? 0x20 : 0) << k.repeats << " " << k.counter << " " << d;
        }
    }
}

TEST_F(Exchange, SubStepsOutsideEachSidesRangeDoOnlyThePerFrameWork) {
    w.put_u16(lead + actor::sub_step, 10);
    w.put_u16(answer + actor::sub_step, 9);
    w.put_u16(lead + actor::animation_id, 6390);
    w.put_u16(answer + actor::animation_id, 6391);
    pool.script({0});
    run_lead();
    run_answer();
    EXPECT_EQ(sub(lead), 10);
    EXPECT_EQ(sub(answer), 9);
    EXPECT_EQ(animation(lead), 6390);
    EXPECT_EQ(animation(answer), 6391);
    EXPECT_TRUE(wrapped().codes.empty());
    EXPECT_EQ(pool.draws(), 0u);
}

TEST_F(Exchange, TheActionInputTakesTheDirectionOfThePadWithAOrB) {
    w.put_u16(lead + actor::sub_step, 2);
    w.put_u16(lead + actor::move_frames, 30);
    w.put_u16(frame_context + fc::buttons_a, 0x0100);
    w.put_u16(frame_context + fc::buttons_b, 0x4000);
    // Asks the game's own routine which direction the pad bits mean, so the test does not fix the
    // numbering. The stored direction is that result plus one, and the animation and action slot
    // are both worked out from it.
    const u8 d = static_cast<u8>(w.call(func_8013F204, {0x0100}) + 1);
    set_context(lead, answer);
    w.call(func_80109254, {frame_context});
    EXPECT_EQ(cues(lead) & 0x0C, 0x04) << "B: chosen, not by A";
    EXPECT_EQ(w.u8_at(lead + actor::byte_61), d);
    EXPECT_EQ(animation(lead), 6390 + 2 * d);
    EXPECT_EQ(static_cast<s16>(w.u16_at(lead + actor::action_slot)), d + 45);
    EXPECT_EQ(sub(lead), 4);
    // A: chosen by A, and the sequence ends through sub-step 7.
    w.put_u16(lead + actor::sub_step, 2);
    w.put_u16(lead + actor::pair_step_bits, 0);
    w.put_u16(frame_context + fc::buttons_b, 0x8000);
    w.call(func_80109254, {frame_context});
    EXPECT_EQ(cues(lead) & 0x0C, 0x0C);
    EXPECT_EQ(sub(lead), 7);
}

// ---- The paired sequences ----

namespace tables = game::action_tables;
constexpr u32 paired_table = 0x80158930;
// The entries all differ, so a chance read from the wrong index is caught by the draws at the
// limit and one above it.
constexpr u16 counter_chance_values[6] = {100, 200, 300, 400, 500, 600};

// Adds to the exchange fixture the tables and the leader's action record that the paired bodies
// read. The follower is actor 1 and the leader actor 0, and each run helper writes both index
// bytes, since the two sides share the frame context.
class Sequence : public Exchange {
protected:
    Sequence() {
        for (u32 k = 0; k < 6; k++) {
            w.put_u16(0x8014D950 + 2 * k, counter_chance_values[k]);
        }
        for (u32 s5 = 0; s5 < 5; s5++) {
            // Entries 0 to 3 are 0x0100, 0x0200, 0x0400 and 0x0800; the fifth wraps round to
            // 0x0100.
            w.put_u16(0x8014D930 + 2 * s5, static_cast<u16>(0x0100 << (s5 % 4)));
        }
        // The leader's action record: counters allowed.
        w.put_u32(lead + actor::action_record, record_at);
        w.put_u32(record_at + 0x1C, 0x01);
    }
    // The follower (actor 1) against the leader (actor 0).
    void run_follow(zarn::GuestFunction* body) {
        set_context(answer, lead);
        w.put_u8(frame_context, 1);
        w.put_u8(frame_context + 1, 0);
        w.call(body, {frame_context});
    }
    void run_lead_body(zarn::GuestFunction* body) {
        set_context(lead, answer);
        w.put_u8(frame_context, 0);
        w.put_u8(frame_context + 1, 1);
        w.call(body, {frame_context});
    }
    // Call this before a run helper: set_context runs after it, and the tests rely on these three
    // fields being left as they are. All three are written each time, so an omitted argument
    // clears what an earlier case pressed.
    void input(u16 held, u16 pressed = 0, u16 recent = 0) {
        w.put_u16(frame_context + fc::buttons_a, held);
        w.put_u16(frame_context + fc::buttons_b, pressed);
        w.put_u16(frame_context + fc::buttons_recent_b, recent);
    }
    // Lies beyond the four profile records, which end at data_at + 0x100, so the two sets of data
    // do not overlap.
    static constexpr u32 record_at = data_at + 0x800;
};

TEST_F(Sequence, TheLeadersFirstSubStepFillsThePairedAnimationRows) {
    // Entries 284, 285, 286 of actor 0's set are of kinds 3, 5, 7 with
    // animation bases 10, 20, 30.
    const s16 kinds[3] = {3, 5, 7};
    for (u32 k = 0; k < 3; k++) {
        w.put_u16(tables::index_entry(game::action_records::action_kinds, 0, static_cast<s32>(284 + k)),
                  static_cast<u16>(kinds[k]));
        // The base table is indexed by kind, not by entry: kind 3 has its base 10 at 0x80168446.
        w.put_u16(0x80168440 + 2 * static_cast<u32>(kinds[k]), static_cast<u16>(10 * (k + 1)));
    }
    w.put_u32(lead + actor::status_bits_b, 0x01);
    run_lead_body(func_80107950);
    for (u32 k = 0; k < 3; k++) {
        // Each entry fills two rows of 8 bytes, the even one from 6619 and the odd one from 6620.
        // Entry 285 has base 20, so rows 2 and 3 hold 6639 and 6640.
        EXPECT_EQ(static_cast<s16>(w.u16_at(paired_table + 8 * (2 * k))), 6619 + 10 * (k + 1)) << k;
        EXPECT_EQ(static_cast<s16>(w.u16_at(paired_table + 8 * (2 * k + 1))), 6620 + 10 * (k + 1)) << k;
    }
    EXPECT_EQ(w.u16_at(lead + actor::step_frames), 10u) << "repeat count with flag bit 0";
    EXPECT_EQ(sub(lead), 1);
    EXPECT_EQ(w.u16_at(lead + actor::motion_flags) & 0x2000u, 0x2000u);
}

TEST_F(Sequence, AtTheContactFrameTheLeaderIsPlacedInOneFrameAndCuesThePartner) {
    w.put_u16(lead + actor::sub_step, 5);
    w.put_u16(lead + actor::animation_frame, 7);
    // The body acts when the animation frame equals this mark, so both are 7. Five frames are left
    // so the animation does not end in the same call, and the sub-step stays 5.
    w.put_u8(lead + actor::anim_frame_mark_b, 7);
    w.put_u8(lead + actor::base_frames, 30);
    w.put_u16(lead + actor::animation_frames_left, 5);
    w.put_u32(lead + actor::facing, 100);
    w.put_u32(answer + actor::facing, static_cast<u32>(-900));
    // The spot 130 along the partner's facing from its point, by the geometry.
    w.put_point(scratch_at, 0.0f, 0.0f, 130.0f);
    w.call(func_8013A758,
           {answer + actor::base_position, scratch_at, w.u32_at(answer + actor::facing), scratch_at + 0x20});
    const float tx = w.f32_at(scratch_at + 0x20), tz = w.f32_at(scratch_at + 0x28);
    run_lead_body(func_80107950);
    EXPECT_NEAR(w.f32_at(lead + actor::position_x), tx, 1e-3f) << "n = 1: the whole way";
    EXPECT_NEAR(w.f32_at(lead + actor::position_z), tz, 1e-3f);
    // The leader turns all the way in the one frame too, from 100 to half a turn from the
    // partner's facing, which is 1148.
    EXPECT_EQ(static_cast<s32>(w.u32_at(lead + actor::facing)), -900 + 2048);
    EXPECT_EQ(cues(answer) & 0x04, 0x04);
    EXPECT_EQ(sub(lead), 5);
}

TEST_F(Sequence, TheWeakChoiceTakesLeftOverDownOverRightOverUp) {
    // The mixed cases settle the order: 0x0900 is up with right and gives right, 0x0500 is down
    // with right and gives down, 0x0600 is down with left and gives left. The entries do not rise
    // with the strength: 2 gives 65 but 3 gives 55, so they cannot be had by multiplying.
    const struct {
        u16 held;
        u8 strength;
        s16 entry;
    } cases[] = {{0x0000, 0, 45}, {0x0800, 1, 50}, {0x0900, 2, 65}, {0x0500, 3, 55},
                 {0x0600, 4, 60}, {0x0F00, 4, 60}, {0x0D00, 3, 55}};
    for (const auto& k : cases) {
        w.put_u16(lead + actor::sub_step, 4);
        w.put_u32(lead + actor::status_bits_b, 0);
        input(k.held, 0, 0x4000);
        run_lead_body(func_80107950);
        EXPECT_EQ(w.u8_at(lead + actor::byte_61), k.strength) << std::hex << k.held;
        EXPECT_EQ(static_cast<s16>(w.u16_at(lead + actor::action_slot)), k.entry) << std::hex << k.held;
        EXPECT_EQ(sub(lead), 5) << "a weak action: the contact sub-step";
    }
}

TEST_F(Sequence, InTheSecondSequenceRBeatsLAndAnAskToAct) {
    // 0x0030 is L with R, 0x8010 is A with R, and 0x8020 is A with L. R wins wherever it is
    // pressed, and L wins over A. With nothing pressed the leader stays in sub-step 2, because 50
    // move frames are left.
    const struct {
        u16 pressed;
        s16 next;
        u16 bits;
    } cases[] = {{0x0030, 3, 0x01}, {0x8010, 3, 0x01}, {0x8020, 6, 0x10}, {0x4000, 4, 0x02}, {0x0000, 2, 0x00}};
    for (const auto& k : cases) {
        w.put_u16(lead + actor::sub_step, 2);
        w.put_u16(lead + actor::pair_step_bits, 0);
        w.put_u16(lead + actor::move_frames, 50);
        input(0, k.pressed);
        run_lead_body(func_801086BC);
        EXPECT_EQ(cues(lead) & 0x13, k.bits) << std::hex << k.pressed;
        EXPECT_EQ(sub(lead), k.next) << std::hex << k.pressed;
    }
    // The move frames running out in the same frame as an ask: bit 0 wins.
    w.put_u16(lead + actor::sub_step, 2);
    w.put_u16(lead + actor::pair_step_bits, 0);
    // With no move frames left the sequence ends this frame, and the A press arrives together with
    // that end.
    w.put_u16(lead + actor::move_frames, 0);
    input(0, 0x8000);
    run_lead_body(func_801086BC);
    EXPECT_EQ(cues(lead) & 0x13, 0x01);
    EXPECT_EQ(sub(lead), 3);
    EXPECT_EQ(animation(lead), 6609);
}

TEST_F(Sequence, TheCounterCountsOnlyInTheFrameBeforeTheContact) {
    w.put_u8(lead + actor::anim_frame_mark_a, 9);
    w.put_u8(lead + actor::byte_61, 2);
    w.put_u16(lead + actor::step_frames, 0);
    // This is the pad table's entry for direction 2, the value stored in the leader's byte_61
    // above.
    const u16 right_bits = static_cast<u16>(0x0100 << 2);
    // The mark is 9, so only frame 8 counts. A press on the contact frame itself is as useless as
    // one two frames early.
    for (const s16 at : {7, 8, 9, 10}) {
        w.put_u16(answer + actor::sub_step, 4);
        // The counter adds up across calls, so it is cleared for each frame tried.
        w.put_u16(answer + actor::glide_frames, 0);
        w.put_u16(answer + actor::animation_frames_left, 5);
        w.put_u16(lead + actor::animation_frame, static_cast<u16>(at));
        input(right_bits);
        run_follow(func_80107F1C);
        EXPECT_EQ(w.u16_at(answer + actor::glide_frames), at == 8 ? 1u : 0u) << at;
    }
    // The wrong pad in the right frame counts nothing.
    w.put_u16(answer + actor::glide_frames, 0);
    w.put_u16(lead + actor::animation_frame, 8);
    input(0x0100);
    run_follow(func_80107F1C);
    EXPECT_EQ(w.u16_at(answer + actor::glide_frames), 0u);
}

TEST_F(Sequence, TheCounterChanceIsTheEntryOfTheAttemptUpToTheFifth) {
    w.put_u8(lead + actor::anim_frame_mark_a, 9);
    w.put_u8(lead + actor::byte_61, 1);
    w.put_u16(lead + actor::animation_frame, 8);
    w.put_u16(lead + actor::step_frames, 3);
    w.put_u8(answer + actor::meter_flags, 0x04);
    for (const s16 before : {0, 1, 3, 4, 6}) {
        // The attempt is counted before the table is read: none before gives entry 1, chance 200;
        // four before gives entry 5, chance 600; six before stays at entry 5. Entry 0 is not
        // reached.
        const u32 entry = before + 1 < 5 ? static_cast<u32>(before + 1) : 5;
        for (const s16 d :
             {static_cast<s16>(counter_chance_values[entry]), static_cast<s16>(counter_chance_values[entry] + 1)}) {
            w.put_u16(answer + actor::sub_step, 4);
            w.put_u16(answer + actor::pair_step_bits, 0);
            w.put_u16(answer + actor::glide_frames, static_cast<u16>(before));
            w.put_u16(answer + actor::animation_frames_left, 5);
            input(static_cast<u16>(0x0100 << 1));
            pool.script({d});
            run_follow(func_80107F1C);
            EXPECT_EQ(pool.draws(), 1u);
            // Bit 0x02 is set by the attempt itself and 0x08 by its success. With entry 1, a draw
            // of 200 gives 0x0A and 201 gives 0x02.
            EXPECT_EQ(cues(answer) & 0x0A, d == static_cast<s16>(counter_chance_values[entry]) ? 0x0A : 0x02)
                << before << " " << d;
        }
    }
}

TEST_F(Sequence, ThePadCounterTakesLeftForRight) {
    w.put_u8(lead + actor::byte_61, 0); // direction entry 0x0100
    w.put_u16(lead + actor::action_slot, 30);
    // The entry is 0x0100, and 0x0200 is accepted in its place. Both held together, 0x0300, or
    // 0x0200 with 0x0800, do not match: the held directions must equal one value exactly, not
    // merely contain it.
    for (const u16 held : {u16{0x0200}, u16{0x0100}, u16{0x0300}, u16{0x0A00}}) {
        w.put_u16(answer + actor::sub_step, 8);
        // Starts with the low four bits set so that clearing shows: a match leaves just 0x02 and a
        // miss leaves 0.
        w.put_u8(answer + actor::response_bits, 0x0F);
        w.put_u16(answer + actor::animation_frames_left, 5);
        input(held);
        pool.script({500});
        run_follow(func_80107F1C);
        const bool matches = held == 0x0200 || held == 0x0100;
        EXPECT_EQ(pool.draws(), matches ? 1u : 0u) << std::hex << held;
        EXPECT_EQ(w.u8_at(answer + actor::response_bits), matches ? 0x02u : 0x00u) << std::hex << held;
    }
}

TEST_F(Sequence, TheBreakFreePressIsTriedOncePerSequence) {
    // The replaced routine answers 1, so the try succeeds, and its recorded calls show how often
    // it was made.
    neighbours().answers["func_80120BA0"] = {1};
    w.put_u16(answer + actor::sub_step, 0);
    input(0, 0x8000);
    run_follow(func_80108B6C);
    EXPECT_EQ(calls_of("func_80120BA0").size(), 1u);
    EXPECT_EQ(w.u8_at(answer + actor::response_bits) & 0x0Au, 0x0Au);
    // The press stays in the context through these frames, so it is the memory of the first try
    // that keeps the count at one, not a released button. Going back to sub-step 0 clears that
    // memory.
    for (int n = 0; n < 3; n++) {
        run_follow(func_80108B6C);
    }
    EXPECT_EQ(calls_of("func_80120BA0").size(), 1u) << "tried already";
    w.put_u16(answer + actor::sub_step, 0);
    run_follow(func_80108B6C);
    EXPECT_EQ(calls_of("func_80120BA0").size(), 2u) << "a new sequence clears the try";
}

TEST_F(Sequence, AZeroHitValueSkipsTheTimedMoveAndEnters106And107AtOnce) {
    for (const s16 hit : {0, 5}) {
        wrapped() = Wrapped{};
        w.put_u16(lead + actor::state_id, 97);
        w.put_u16(answer + actor::state_id, 98);
        w.put_u16(answer + actor::sub_step, 6);
        // The follower gets its own record 0x40 past the leader's, so its hit value can change
        // without touching the leader's counter flag.
        w.put_u32(answer + actor::action_record, record_at + 0x40);
        w.put_u16(record_at + 0x40 + 0x04, static_cast<u16>(hit));
        // 0x7F is no actor's index, so the later checks prove that both links were written: the
        // follower stores 0 for the leader, and the leader stores 1 for the follower.
        w.put_u8(answer + actor::hold_partner_index, 0x7F);
        w.put_u8(lead + actor::leader_index, 0x7F);
        run_follow(func_80107F1C);
        EXPECT_EQ(wrapped().timed_moves, hit != 0 ? 1 : 0) << hit;
        if (hit == 0) {
            EXPECT_EQ(w.u16_at(answer + actor::state_id), 106u);
            EXPECT_EQ(w.u16_at(lead + actor::state_id), 107u);
            EXPECT_EQ(w.u8_at(answer + actor::hold_partner_index), 0u);
            EXPECT_EQ(w.u8_at(lead + actor::leader_index), 1u);
        }
    }
}

TEST_F(Sequence, SubStepsOutsideEachBodysRangeDoOnlyThePerFrameWork) {
    const struct {
        zarn::GuestFunction* body;
        bool lead_side;
        s16 step;
    } cases[] = {
        {func_80107950, true, 7}, {func_801086BC, true, 8}, {func_80107F1C, false, 9}, {func_80108B6C, false, 8}};
    for (const auto& k : cases) {
        const u32 x = k.lead_side ? lead : answer;
        w.put_u16(x + actor::sub_step, static_cast<u16>(k.step));
        w.put_u16(x + actor::motion_flags, 0);
        w.put_u16(x + actor::animation_id, 6390);
        pool.script({0});
        k.lead_side ? run_lead_body(k.body) : run_follow(k.body);
        EXPECT_EQ(sub(x), k.step);
        EXPECT_EQ(animation(x), 6390);
        // The flags were cleared just before, so bit 0x2000 shows that all four bodies set it each
        // frame, before or apart from the choice of sub-step.
        EXPECT_EQ(w.u16_at(x + actor::motion_flags), 0x2000u);
        EXPECT_EQ(pool.draws(), 0u);
    }
}

} // namespace
} // namespace positioning_states_cases
