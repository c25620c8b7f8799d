// The opening turn bodies, the hand-over, the sideways step body and the
// edge placement frame by frame over the game's animations; the frames left
// of an animation are counted down by the test as the animation step would.
#include "../standing_check_scene.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"

#include <bit>

#include <unistd.h>

namespace turn_step_bodies_cases {
namespace {

using namespace overlay_b_test;
using namespace overlay_b_test::standing_scene;

// Recorded calls hold float arguments as raw 32-bit words, so expected floats are turned into the
// same form; 4.0f becomes 0x40800000.
constexpr u32 bits_of(float f) {
    return std::bit_cast<u32>(f);
}

// Runs one turn body at a time on the standing scene. A test writes the sub-step and the frames
// left straight into the actor record, calls the body through run and then reads the record and
// the recorded calls. Nothing counts the frames down between two runs, so a value set with
// frames_left stays until the test or the called code changes it.
class TurnBodies : public StandingCheckScene {
protected:
    void frames_left(s16 n) { w.put_u16(c + actor::animation_frames_left, static_cast<u16>(n)); }
    void run(zarn::GuestFunction* body) { w.call(body, {frame_context}); }
    s16 animation() const { return static_cast<s16>(half(c, actor::animation_id)); }
    void at_step(s16 s) { w.put_u16(c + actor::sub_step, static_cast<u16>(s)); }
    std::vector<u32> last_played() const {
        const auto played = animations_played();
        // back() on an empty vector is undefined, so with nothing played an empty list is returned
        // and the comparison fails in the ordinary way.
        return played.empty() ? std::vector<u32>{} : played.back();
    }
    s32 facing() const { return static_cast<s32>(w.u32_at(c + actor::facing)); }
};

// ---- The opening animation.

TEST_F(TurnBodies, TheOpeningFollowsStanceMirrorAndMeter) {
    struct Case {
        u16 state_flags, motion;
        u8 meter;
        s16 id;
    };
    // Motion bit 0 is the mirror. Meter bit 0x04 changes the id only in the stance without flag
    // 0x0400: 5981 becomes 5997 and 5988 becomes 5998, while 6051 and 6076 stay the same.
    const Case cases[] = {
        {0, 0, 0, 5981},    {0, 1, 0, 5988},    {0x0400, 0, 0, 6051},    {0x0400, 1, 0, 6076},
        {0, 0, 0x04, 5997}, {0, 1, 0x04, 5998}, {0x0400, 0, 0x04, 6051}, {0x0400, 1, 0x04, 6076},
    };
    for (const s16 st : {1, 82}) {
        for (const Case& k : cases) {
            // In state 82 a mark of 0 and a full gauge add nothing.
            w.put_u16(c + actor::state_id, static_cast<u16>(st));
            w.put_u16(game::gauge_meter::gauge_last_change, 0);
            w.put_u16(c + actor::gauge, 200);
            flags(c, k.state_flags);
            w.put_u16(c + actor::motion_flags, k.motion);
            w.put_u8(c + actor::meter_flags, k.meter);
            EXPECT_EQ(static_cast<s16>(w.call(func_8014B15C, {c})), k.id)
                << st << " " << k.state_flags << " " << k.motion << " " << int(k.meter);
        }
    }
}

TEST_F(TurnBodies, State82ShiftsTheOpeningByMarkAndGauge) {
    struct Case {
        s16 mark, gauge;
        u16 state_flags;
        s16 offset;
    };
    // A mark of 30 or more adds 3, or 2 in the 0x0400 stance; 22 to 29 adds 2 whatever the gauge.
    // Below that the gauge decides: under 64 adds 2, 64 and up adds 1, and with a mark of 14 or
    // less 128 and up adds 0. The rows sit on both sides of these limits. In the last row both
    // values are negative and must be read as signed: the mark -3 falls in the lowest band and the
    // gauge -1 counts as under 64.
    const Case cases[] = {
        {30, 0, 0, 3},   {30, 0, 0x0400, 2}, {100, 255, 0, 3}, {29, 255, 0, 2},     {22, 255, 0x0400, 2},
        {21, 64, 0, 1},  {21, 63, 0, 2},     {15, 64, 0, 1},   {15, 500, 0, 1},     {14, 128, 0, 0},
        {14, 127, 0, 1}, {14, 64, 0, 1},     {14, 63, 0, 2},   {0, 128, 0x0400, 0}, {-3, -1, 0, 2},
    };
    w.put_u16(c + actor::state_id, 82);
    for (const Case& k : cases) {
        w.put_u16(game::gauge_meter::gauge_last_change, static_cast<u16>(k.mark));
        w.put_u16(c + actor::gauge, static_cast<u16>(k.gauge));
        flags(c, k.state_flags);
        const s16 base = k.state_flags != 0 ? 6051 : 5981;
        EXPECT_EQ(static_cast<s16>(w.call(func_8014B15C, {c})), base + k.offset) << k.mark << " " << k.gauge;
    }
    // Each actor reads its own mark.
    const u32 x = OverlayBWorld::actor(2);
    w.put_u16(x + actor::state_id, 82);
    w.put_u16(x + actor::gauge, 200);
    // The marks are halfwords, one per actor, so actor 2's is 4 bytes in. A mark of 25 adds 2; the
    // -3 still in the first entry would add 0 with this gauge of 200.
    w.put_u16(game::gauge_meter::gauge_last_change + 4, 25);
    EXPECT_EQ(static_cast<s16>(w.call(func_8014B15C, {x})), 5981 + 2);
}

// ---- The first turn body.

TEST_F(TurnBodies, TheOpeningActsOnlyOnItsLastFrame) {
    // Sub-step 0 starts the opening and moves on to sub-step 1.
    run(func_8014AAE8);
    EXPECT_EQ(last_played(), (std::vector<u32>{c, 5981, 6}));
    EXPECT_EQ(step(c), 1);
    for (const s16 left : {5, 2}) {
        frames_left(left);
        run(func_8014AAE8);
        EXPECT_EQ(step(c), 1) << left;
        EXPECT_EQ(animation(), 5981) << left;
    }
    // This body acts when exactly one frame is left. func_8014ADD0 and func_8014B274 still wait at
    // 1 and act at 0, so the frame counts in these tests cannot be swapped between bodies.
    frames_left(1);
    run(func_8014AAE8);
    EXPECT_EQ(last_played(), (std::vector<u32>{c, 6002, 1}));
    // Sub-step 2 is not where it stops: one call leads from 1 to 3.
    EXPECT_EQ(step(c), 3);
    EXPECT_EQ(count("func_8013BF8C"), 1u);

    // With no frame left the sub-step never acts.
    at_step(1);
    for (int f = 0; f < 3; f++) {
        frames_left(0);
        run(func_8014AAE8);
        EXPECT_EQ(step(c), 1);
    }
}

TEST_F(TurnBodies, EveryFrameKeepsTheActorApartAndInsideFirst) {
    // 0, 1 and 4 are steps the body works in; 9 lies beyond the ones driven in these tests and
    // shows that the common part does not depend on the sub-step.
    for (const s16 s : {0, 1, 4, 9}) {
        neighbours().calls.clear();
        at_step(s);
        frames_left(3);
        run(func_8014AAE8);
        const std::vector<std::string> names = call_names();
        ASSERT_GE(names.size(), 2u) << s;
        // Only the separation is tied to a place in the order, the very first call. func_80139250
        // is looked up by name, so its place is not checked here.
        EXPECT_EQ(names[0], "func_801389B8") << s;
        EXPECT_EQ(first_args(calls_of("func_801389B8")[0], 2), (std::vector<u32>{c, bits_of(4.0f)})) << s;
        EXPECT_EQ(first_args(calls_of("func_80139250")[0], 4), (std::vector<u32>{c, bits_of(2.0f), 0, 0xFFFFE})) << s;
    }
}

TEST_F(TurnBodies, TheTurnSplitsTheAngleOverTheTurnAnimation) {
    // With this answer the body goes straight to the turn, without trying the hold pair or the
    // stick.
    answer("func_800F7BD8", 1);
    w.put_u32(c + actor::facing, 100);
    struct Case {
        s32 toward, step;
    };
    // 20 frames: truncated toward zero.
    const Case cases[] = {{1110, 50}, {-910, -50}, {119, 0}, {81, 0}, {-2000, 99}};
    for (const Case& k : cases) {
        at_step(3);
        w.put_u32(c + actor::facing, 100);
        partner_at(10.0f, k.toward);
        run(func_8014AAE8);
        EXPECT_EQ(last_played(), (std::vector<u32>{c, 5985, 1})) << k.toward;
        EXPECT_EQ(static_cast<s32>(w.u32_at(c + actor::turn_step)), k.step) << k.toward;
        EXPECT_EQ(step(c), 4) << k.toward;
    }
    // Sub-step 4 turns by the step each frame and hands over on the last.
    neighbours().calls.clear();
    w.put_u32(c + actor::turn_step, static_cast<u32>(-105));
    // Chosen to cross the lower end of the range: -2000 - 105 = -2105, and adding a full turn of
    // 4096 gives 1991.
    w.put_u32(c + actor::facing, static_cast<u32>(-2000));
    frames_left(4);
    run(func_8014AAE8);
    EXPECT_EQ(facing(), -2000 - 105 + 4096) << "wrapped";
    ASSERT_EQ(count("func_8013B5B0"), 1u);
    EXPECT_EQ(first_args(calls_of("func_8013B5B0")[0], 2), (std::vector<u32>{frame_context, 0}));
}

TEST_F(TurnBodies, AtTheTurnTheHoldPairOrTheStickTakesOver) {
    flags(c, 0x0008);
    flags(l, 0x0208);
    // The match's event is off here, so the pair and the stick are tried before the turn;
    // func_800F54F0 answers whether the two are in range.
    answer("func_800F7BD8", 0);
    answer("func_800F54F0", 1);
    // The hold pair on the hold button.
    at_step(3);
    w.put_u16(c + actor::motion_flags, 0);
    // A value that neither outcome would leave, so the 0 below shows that the field was really
    // written.
    w.put_u8(c + actor::hold_reply_bits, 0xEE);
    input(0x8000);
    run(func_8014AAE8);
    EXPECT_EQ(state(c), 73);
    EXPECT_EQ(state(l), 74);
    EXPECT_EQ(w.u8_at(c + actor::hold_reply_bits), 0u);
    EXPECT_EQ(half(c, actor::motion_flags) & 0x0008u, 0x0008u);
    ASSERT_EQ(calls_of("func_800F54F0").size(), 1u);
    // The range test is asked with a distance of 100.
    EXPECT_EQ(first_args(calls_of("func_800F54F0")[0], 5), (std::vector<u32>{c, l, bits_of(100.0f), 0, 0}));

    // The grab toward a direction replies 0x20 (the pair marked both actors' layers).
    flags(c, 0x0008);
    flags(l, 0x0208);
    w.put_u16(c + actor::state_id, 1);
    w.put_u16(l + actor::state_id, 1);
    at_step(3);
    input(0x0202);
    run(func_8014AAE8);
    EXPECT_EQ(state(c), 73);
    EXPECT_EQ(w.u8_at(c + actor::hold_reply_bits), 0x20u);

    // Out of range with the stick pushed: state 27 at its second sub-step.
    flags(c, 0x0008);
    flags(l, 0x0208);
    w.put_u16(c + actor::state_id, 1);
    w.put_u16(l + actor::state_id, 1);
    answer("func_800F54F0", 0);
    at_step(3);
    // The third argument is the stick. The hold button is still down, so it is the failed range
    // test alone that lets the stick take over.
    input(0x8000, 0, 1);
    run(func_8014AAE8);
    EXPECT_EQ(state(c), 27);
    EXPECT_EQ(step(c), 2);

    // Neither: the turn.
    w.put_u16(c + actor::state_id, 1);
    at_step(3);
    input(0x8000, 0, 0);
    run(func_8014AAE8);
    EXPECT_EQ(state(c), 1);
    EXPECT_EQ(step(c), 4);
    EXPECT_EQ(last_played(), (std::vector<u32>{c, 5985, 1}));

    // Sub-step 2 goes on to the turn at once; the match's event skips the pair.
    answer("func_800F54F0", 1);
    answer("func_800F7BD8", 1);
    at_step(2);
    // Hold button, range and stick would all allow something other than the turn here, so reaching
    // sub-step 4 shows that the event is tested before them.
    input(0x8000, 0, 1);
    run(func_8014AAE8);
    EXPECT_EQ(state(c), 1);
    EXPECT_EQ(step(c), 4);
}

using TurnBodiesDeathTest = TurnBodies;

TEST_F(TurnBodiesDeathTest, ATurnAnimationOfNoFramesBreaks) {
    // In this style the child process runs the test again from the start instead of only forking
    // at the statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    answer("func_800F7BD8", 1);
    // Takes the place of the animation start: it records the id but gives the animation 0 frames.
    // The turn then divides the angle by that length, and the guest code's check for a zero
    // divisor ends in a break.
    neighbours().effects["func_8013B744"] = [](u8* rdram, guest_context* ctx) {
        const u32 a = guest::reg_u32(ctx, guest::a0);
        guest::write_u16(rdram, a + actor::animation_id, guest::reg_u16(ctx, guest::a1));
        guest::write_u8(rdram, a + actor::base_frames, 0);
    };
    // Both bodies split the angle at sub-step 3, so both must stop there.
    for (zarn::GuestFunction* body : {func_8014AAE8, func_8014ADD0}) {
        at_step(3);
        EXPECT_EXIT(
            {
                dup2(2, 1); // the trap reports on standard output
                run(body);
            },
            ::testing::ExitedWithCode(1), "Encountered break at original vram");
    }
}

// ---- The second turn body.

TEST_F(TurnBodies, TheHeldOpeningWaitsThenRisesOrTurns) {
    run(func_8014ADD0);
    EXPECT_EQ(last_played(), (std::vector<u32>{c, 5981, 6}));
    // The length of the wait that sub-step 2 counts down.
    EXPECT_EQ(half(c, actor::move_frames), 60u);
    EXPECT_EQ(step(c), 1);
    EXPECT_EQ(half(c, actor::motion_flags) & 0x6000u, 0x6000u) << "sub-step 1 ran at once";
    // This body separates with divisor 8, where func_8014AAE8 uses 4.
    EXPECT_EQ(first_args(calls_of("func_801389B8")[0], 2), (std::vector<u32>{c, bits_of(8.0f)}));

    struct Case {
        const char* what;
        u32 event, gate;
        u16 layers, held;
        s16 step;
        s16 animation;
    };
    // Rising needs the button held, no event, and either an open gate or layer flag 0x0020.
    // Everything else goes to the turn at sub-step 3. The first row meets all the conditions for
    // rising apart from the event, so the event must win.
    const Case cases[] = {
        {"the match's event", 1, 1, 0x0020, 0x0010, 3, 5981}, {"button released", 0, 1, 0x0020, 0x0000, 3, 5981},
        {"held, the gate open", 0, 1, 0, 0x0010, 2, 6002},    {"held on layer c", 0, 0, 0x0020, 0x0010, 2, 6002},
        {"held, gate shut", 0, 0, 0x0008, 0x0010, 3, 5981},
    };
    for (const Case& k : cases) {
        at_step(1);
        w.put_u16(c + actor::animation_id, 5981);
        // 0 is the count at which this opening ends; the check after the loop shows that 1 is
        // still too early.
        frames_left(0);
        answer("func_800F7BD8", k.event);
        answer("func_801431F0", k.gate);
        flags(c, k.layers);
        input(k.held);
        neighbours().calls.clear();
        run(func_8014ADD0);
        EXPECT_EQ(step(c), k.step) << k.what;
        // func_800F5460 belongs to the way to the turn and must not be called when the actor
        // rises.
        EXPECT_EQ(count("func_800F5460"), k.step == 3 ? 1u : 0u) << k.what;
        EXPECT_EQ(count("func_8013BF8C"), 1u) << k.what;
        if (k.step == 2) {
            EXPECT_EQ(last_played(), (std::vector<u32>{c, 6002, 1})) << k.what;
        }
    }
    // While the opening plays nothing more happens.
    at_step(1);
    frames_left(1);
    neighbours().calls.clear();
    run(func_8014ADD0);
    EXPECT_EQ(step(c), 1);
    EXPECT_EQ(count("func_8013BF8C"), 0u);
}

TEST_F(TurnBodies, TheHeldRiseCountsItsFramesDown) {
    struct Case {
        const char* what;
        s16 frames;
        u16 held, layers;
        s16 stick;
        u8 role;
        u32 gate;
        s16 frames_after, step, state;
    };
    // The frames left show the order of the tests. The stick and the strike button leave before
    // the countdown, so 5 stays 5; the other rows have already spent a frame, 5 to 4. A count of 0
    // becomes -1 and ends the wait. Actor flag 0x01 makes the strike button count for nothing, and
    // the second button leads to state 37 even with the gate shut.
    const Case cases[] = {
        {"last frame spent", 0, 0x0010, 0, 0, 0, 1, -1, 3, 1},
        {"frames left", 5, 0x0010, 0, 0, 0, 1, 4, 2, 1},
        {"released", 5, 0x0000, 0, 0, 0, 1, 4, 3, 1},
        {"stick", 5, 0x0010, 0, 1, 0, 1, 5, 2, 27},
        {"strike button", 5, 0x0030, 0, 0, 0, 1, 5, 5, 1},
        {"strike button, role 0x01", 5, 0x0030, 0, 0, 0x01, 1, 4, 2, 1},
        {"gate shut on layer a", 5, 0x0010, 0x0008, 0, 0, 0, 4, 3, 1},
        {"hold button", 5, 0x8010, 0x0008, 0, 0, 1, 4, 7, 83},
        {"second button", 5, 0x4010, 0, 0, 0, 0, 4, 0, 37},
    };
    for (const Case& k : cases) {
        // The previous row may have moved the actor to another state, so state and sub-step are
        // put back for every row.
        w.put_u16(c + actor::state_id, 1);
        at_step(2);
        w.put_u16(c + actor::move_frames, static_cast<u16>(k.frames));
        flags(c, k.layers);
        w.put_u8(c + actor::actor_flags, k.role);
        answer("func_801431F0", k.gate);
        input(k.held, 0x0040, k.stick);
        neighbours().calls.clear();
        run(func_8014ADD0);
        EXPECT_EQ(static_cast<s16>(half(c, actor::move_frames)), k.frames_after) << k.what;
        EXPECT_EQ(step(c), k.step) << k.what;
        EXPECT_EQ(state(c), k.state) << k.what;
        ASSERT_EQ(count("func_800F6440"), 1u) << k.what;
        // The pressed buttons are passed on once in every row, including those that leave the wait
        // early.
        EXPECT_EQ(first_args(calls_of("func_800F6440")[0], 2), (std::vector<u32>{c, 0x0040})) << k.what;
    }
}

TEST_F(TurnBodies, TheSecondTurnEndsInTheHandOver) {
    at_step(3);
    w.put_u32(c + actor::facing, 0);
    partner_at(10.0f, 400);
    run(func_8014ADD0);
    EXPECT_EQ(step(c), 4);
    // The turn animation has 20 frames here, so 400 / 20 = 20 per frame.
    EXPECT_EQ(static_cast<s32>(w.u32_at(c + actor::turn_step)), 20);
    // Turning while the animation plays.
    frames_left(2);
    run(func_8014ADD0);
    EXPECT_EQ(facing(), 20);
    EXPECT_EQ(state(c), 1);
    // The last frame: the hand-over by the held buttons.
    answer("func_801431F0", 1);
    input(0x4000);
    frames_left(0);
    run(func_8014ADD0);
    // The turn is applied on the last frame too, before the hand-over: 20 + 20 = 40.
    EXPECT_EQ(facing(), 40);
    EXPECT_EQ(state(c), 34);
    EXPECT_EQ(step(c), 1);
}

TEST_F(TurnBodies, TheHandOverPicksByButtonsWhenTheGateLets) {
    struct Case {
        u32 gate;
        u16 layers, held;
        s16 state, step;
    };
    // An open gate or layer flag 0x0020 is enough to let the buttons choose. 0x4000 comes before
    // 0x8000, so both together give state 34. With the gate shut or no button held the actor ends
    // in state 51.
    const Case cases[] = {{0, 0, 0xC000, 51, 0},     {0, 0x0020, 0x4000, 34, 1}, {1, 0, 0x4000, 34, 1},
                          {1, 0, 0xC000, 34, 1},     {1, 0, 0x8000, 83, 1},      {1, 0, 0x0000, 51, 0},
                          {0, 0x0020, 0x0000, 51, 0}};
    for (const Case& k : cases) {
        w.put_u16(c + actor::state_id, 1);
        // Set again for each row, so that the bit is seen to be cleared on every way out, state 51
        // included.
        w.put_u16(c + actor::motion_flags, 0x0080);
        answer("func_801431F0", k.gate);
        flags(c, k.layers);
        input(k.held);
        run(func_8014B0AC);
        EXPECT_EQ(state(c), k.state) << k.gate << " " << k.held;
        EXPECT_EQ(step(c), k.step) << k.gate << " " << k.held;
        EXPECT_EQ(half(c, actor::motion_flags) & 0x0080u, 0u);
    }
}

// ---- The step body.

TEST_F(TurnBodies, TheStepGoesAwayFromThePartnersSide) {
    struct Case {
        const char* what;
        u16 motion, held;
        s32 facing, toward;
        u16 held_after;
        s16 id;
    };
    // The ids follow 5968 + 2 for a step to the right + 1 when mirrored; a mirrored step to the
    // right is 5971. With both side bits held, left wins. With neither, the side comes from the
    // angle to the partner: to the right sets 0x0100, while left or straight ahead sets 0x0200,
    // and the mirrored rows show the opposite choice.
    const Case cases[] = {
        {"both side bits", 0, 0x0300, 0, 500, 0x0300, 5968},
        {"both side bits, mirrored", 1, 0x0300, 0, 500, 0x0300, 5969},
        {"left bit", 0, 0x0200, 0, 500, 0x0200, 5968},
        {"right bit", 1, 0x0100, 0, 500, 0x0100, 5971},
        {"partner to the right", 0, 0x0001, 0, 500, 0x0101, 5970},
        {"partner to the left", 0, 0x0001, 0, -500, 0x0201, 5968},
        {"partner straight ahead", 0, 0x0001, 300, 300, 0x0201, 5968},
        {"mirrored, partner to the right", 1, 0x0001, 0, 500, 0x0201, 5969},
        {"mirrored, partner ahead", 1, 0x0001, 300, 300, 0x0101, 5971},
    };
    for (const Case& k : cases) {
        at_step(0);
        w.put_u16(c + actor::motion_flags, k.motion);
        w.put_u32(c + actor::facing, static_cast<u32>(k.facing));
        partner_at(10.0f, k.toward);
        input(k.held);
        run(func_8014B274);
        // The chosen side is written back into the frame's held buttons, on top of the bits
        // already there: 0x0001 becomes 0x0101 or 0x0201.
        EXPECT_EQ(w.u16_at(frame_context + fc::buttons_a), k.held_after) << k.what;
        EXPECT_EQ(last_played(), (std::vector<u32>{c, static_cast<u32>(k.id), 6})) << k.what;
        EXPECT_EQ(step(c), 1) << k.what;
    }
}

TEST_F(TurnBodies, TheStepGlidesAlongItsHeading) {
    struct Case {
        s16 id;
        u16 motion;
        s32 facing;
        s16 next;
        s32 heading, facing_after;
    };
    // Not mirrored, the actor turns by half a circle, 2048, when the step animation ends;
    // mirrored, it keeps its facing. The heading is a quarter circle, 1024, from the new facing,
    // minus for a step to the left and plus for one to the right. For 5970 that is -300 + 2048 =
    // 1748, then 1748 + 1024 = 2772, wrapped to -1324.
    const Case cases[] = {
        // Wrapped into -2048..2047.
        {5968, 0, 100, 5972, 100 + 2048 - 1024 - 4096 + 4096, 100 + 2048 - 4096},
        {5969, 1, 100, 5972, 100 - 1024, 100},
        {5970, 0, -300, 5973, -300 + 2048 + 1024 - 4096, -300 + 2048},
        {5971, 1, -300, 5973, -300 + 1024, -300},
    };
    for (const Case& k : cases) {
        neighbours().calls.clear();
        w.put_u16(c + actor::state_id, 1);
        w.put_u16(c + actor::motion_flags, k.motion);
        // Starts the step animation directly, because the body reads the current id at sub-step 1
        // to pick the turn, the heading and the next animation.
        w.call(func_8013B744, {c, static_cast<u32>(k.id), 6});
        w.put_u32(c + actor::facing, static_cast<u32>(k.facing));
        at_step(1);
        frames_left(1);
        run(func_8014B274);
        EXPECT_EQ(step(c), 1) << k.id;
        frames_left(0);
        run(func_8014B274);
        EXPECT_EQ(facing(), k.facing_after) << k.id;
        EXPECT_EQ(last_played(), (std::vector<u32>{c, static_cast<u32>(k.next), 1})) << k.id;
        const auto along = calls_of("func_8013A0D8");
        ASSERT_EQ(along.size(), 1u) << k.id;
        // The heading and a speed of 4.5 are turned into the velocity stored in the actor, which
        // the glide then uses.
        EXPECT_EQ(first_args(along[0], 3),
                  (std::vector<u32>{static_cast<u32>(k.heading), bits_of(4.5f), c + actor::velocity}))
            << k.id;
        EXPECT_EQ(step(c), 2) << k.id;
        // The glide: moved by the velocity until the animation ends.
        frames_left(3);
        run(func_8014B274);
        EXPECT_EQ(state(c), 1) << k.id;
        frames_left(0);
        // Cleared just before the end, so that the bit checked below must come from the hand-over
        // to state 82 and not from a mirrored row.
        w.put_u16(c + actor::motion_flags, 0);
        run(func_8014B274);
        EXPECT_EQ(state(c), 82) << k.id;
        EXPECT_EQ(half(c, actor::motion_flags) & 0x0001u, 1u) << k.id;
        // The body ran four times, twice at sub-step 1 and twice in the glide, and only two moves
        // are expected.
        EXPECT_EQ(count("func_8013D9B0"), 2u) << k.id;
    }
}

TEST_F(TurnBodies, AnotherAnimationAtTheStepKeepsItAndStandsStill) {
    // 6002 is none of the four step animations 5968 to 5971, so no heading follows from it.
    w.call(func_8013B744, {c, 6002, 6});
    w.put_f32(c + actor::velocity_x, 3.0f);
    w.put_f32(c + actor::velocity_y, 7.0f);
    w.put_f32(c + actor::velocity_z, -3.0f);
    w.put_u16(c + actor::motion_flags, 1);
    // Drops the call that started 6002, so that the empty list below speaks only for the body.
    neighbours().calls.clear();
    at_step(1);
    frames_left(0);
    run(func_8014B274);
    EXPECT_EQ(animation(), 6002);
    EXPECT_TRUE(animations_played().empty());
    // Only the horizontal parts are zeroed; the vertical speed of 7 must survive.
    EXPECT_EQ(w.u32_at(c + actor::velocity_x), 0u);
    EXPECT_EQ(w.u32_at(c + actor::velocity_z), 0u);
    EXPECT_EQ(w.f32_at(c + actor::velocity_y), 7.0f);
    EXPECT_EQ(step(c), 2);
}

// ---- The edge placement.

TEST_F(TurnBodies, TheEdgePlacementPutsTheActorOnItsQuartersLine) {
    struct Case {
        u32 quarter;
        float x, z;
    };
    // Even quarters fix z at 265 or -265 and keep x; odd quarters fix x and keep z.
    const Case cases[] = {{0, 12.5f, 265.0f}, {1, 265.0f, -40.0f}, {2, 12.5f, -265.0f}, {3, -265.0f, -40.0f}};
    for (const Case& k : cases) {
        answer("func_800F60EC", k.quarter);
        w.put_point(c + actor::base_position, 12.5f, 9.0f, -40.0f);
        // Differs from the base position on all three axes. The kept coordinate must come from the
        // base (12.5 or -40), while y stays at the position's own 2 and does not take the base's
        // 9.
        w.put_point(c + actor::position, 1.0f, 2.0f, 3.0f);
        w.put_u16(c + actor::frame_flags, 0x0003);
        w.call(func_8014A9EC, {c});
        EXPECT_EQ(w.f32_at(c + actor::position_x), k.x) << k.quarter;
        EXPECT_EQ(w.f32_at(c + actor::position_y), 2.0f) << k.quarter;
        EXPECT_EQ(w.f32_at(c + actor::position_z), k.z) << k.quarter;
        EXPECT_EQ(half(c, actor::direction_quarter), k.quarter);
        EXPECT_EQ(facing(), side_facings[k.quarter]);
        // Only bit 0 is cleared; bit 1 was set beside it to show that the rest of the word is
        // kept.
        EXPECT_EQ(half(c, actor::frame_flags), 0x0002u);
        EXPECT_EQ(first_args(calls_of("func_800F60EC").back(), 1), (std::vector<u32>{c + actor::base_position}));
    }
}

} // namespace
} // namespace turn_step_bodies_cases
