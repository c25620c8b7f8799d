// The decision driver: the decisions run by flag (each once per flag bit,
// the flags read again before each test), state 140 and the other state
// classes, the driver's byte, the engagement cycle with its special-state
// countdown, and the whole path from the control step through handler 0 to
// a new handler whose input the next frame shows.
#include "../decision_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace decision_driver_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 mode_word = 0x8008DC00;

// Kept apart from the test fixture so that a test can build a second, independent world beside its
// own, as the comparison run without the 0x0100 flag does.
class DriverScene : public DecisionScene {
public:
    DriverScene() {
        // Class 1 is the one in which the driver runs the flagged decisions; the tests for classes
        // 0, 2 and 8 overwrite it and expect no draws.
        put(rec::state_class, 1);
        for (u32 i = 0; i < 4; i++) {
            const u32 x = OverlayBWorld::actor(i);
            // Keeps x and z and sets the height to 0, so that distances between the actors depend
            // on the floor plane alone.
            w.put_point(x + actor::base_position, w.f32_at(x + actor::base_x), 0.0f, w.f32_at(x + actor::base_z));
        }
        // The control context holds its own copies of the actor's and the target's place. They
        // have to agree with the actor records, so a test that moves the target writes both.
        w.put_point(cc::actor_point, w.f32_at(a + actor::base_x), 0.0f, w.f32_at(a + actor::base_z));
        w.put_point(cc::target_point, w.f32_at(t + actor::base_x), 0.0f, w.f32_at(t + actor::base_z));
    }
    // Takes a signed value and stores its 16-bit pattern, so a countdown of -1 is written as
    // 0xFFFF.
    void put(u32 field, s16 value) { w.put_u16(c + field, static_cast<u16>(value)); }
    void flags(u16 f) { w.put_u16(c + rec::control_flags, f); }
    u16 flags() { return w.u16_at(c + rec::control_flags); }
    // Every decision the flags name answers with one press at its first
    // helper: the team rule, the actor taking part, its skill test passing.
    void one_press_each() {
        w.put_u32(mode_word, 0x0100);
        w.put_u8(a + actor::actor_flags, 0x08);
    }
};

class DecisionDriver : public ::testing::Test, public DriverScene {};

TEST_F(DecisionDriver, EachFlagRunsItsDecisionInTurn) {
    struct K {
        u16 flags;
        u32 runs;
    };
    // Each flag bit stands for one decision and one skill draw: 0x0030 has two bits and draws
    // twice, and 0x1FF0 covers bits 4 to 12, nine draws.
    const K cases[] = {
        {0x0010, 1}, {0x0030, 2}, {0x0020, 1}, {0x0C00, 2}, {0x0400, 1}, {0x0040, 1},
        {0x0200, 1}, {0x0080, 1}, {0x0100, 1}, {0x1000, 1}, {0x1FF0, 9}, {0x0000, 0},
    };
    for (const K& k : cases) {
        one_press_each();
        flags(k.flags);
        // One draw of 0 is scripted for each expected run, and 0 passes the skill test.
        std::vector<s16> draws(k.runs, 0);
        EXPECT_EQ(run(func_800FB240, draws).draws, k.runs) << std::hex << k.flags;
        // The decisions press the same input bit, so nine presses leave the same 1 as a single
        // one. The number of draws is what tells how many ran.
        EXPECT_EQ(pressed(), k.runs != 0 ? 1u : 0u) << std::hex << k.flags;
        EXPECT_EQ(flags(), k.flags) << "presses leave the flags";
    }
}

TEST_F(DecisionDriver, TheFlagsAreReadAgainBeforeEachTest) {
    // The class follow-up (0x0040) ends in a draw whose entry carries 0x0100:
    // the standoff then runs in the same frame (one more skill test).
    w.put_u8(a + actor::actor_flags, 0x08);
    // The entry's threshold is 0xFFFF, the terminator, so it is taken whatever the draw is. Its
    // flags half 0x0100 is therefore sure to be set while the driver is still going through the
    // flags.
    w.put_u16(0x8014D370, 0xFFFF);
    w.put_u16(0x8014D372, 141);
    w.put_u16(0x8014D374, 0x0100);
    w.put_u16(0x8014D3A4 + 2 * 0, 0);
    flags(0x0040);
    const Choice seen = run(func_800FB240, {501, 0});
    // 0x0140 is the original 0x0040 together with the 0x0100 from the table entry; both must be
    // there after the run.
    EXPECT_EQ(flags() & 0x0140, 0x0140);
    // The follow-up: its helper, its skill test, the draw; the standoff: its
    // helper and the late choices with their chance tests.
    EXPECT_GT(seen.draws, 3u);
    // The same situation with 0 as the entry's flags gives the baseline of three draws. Draws
    // beyond three in the first run thus come from the decision that the new flag started.
    DriverScene alone;
    alone.w.put_u8(alone.a + actor::actor_flags, 0x08);
    alone.w.put_u16(0x8014D370, 0xFFFF);
    alone.w.put_u16(0x8014D372, 141);
    alone.w.put_u16(0x8014D374, 0x0000);
    alone.flags(0x0040);
    EXPECT_EQ(alone.run(func_800FB240, {501, 0}).draws, 3u) << "without the flag: the follow-up alone";
    EXPECT_GT(seen.draws, 3u);
}

TEST_F(DecisionDriver, InState140OnlyTheSecondaryRuns) {
    one_press_each();
    // The flags are the ones that give nine draws in the flag test, so state 140 alone accounts
    // for the missing draws and presses.
    w.put_u16(a + actor::state_id, 140);
    flags(0x1FF0);
    EXPECT_EQ(run(func_800FB240).draws, 0u);
    EXPECT_EQ(pressed(), 0u);
    // 0x0FF0 is 0x1FF0 without 0x1000. The second run shows that the silence does not depend on
    // that bit.
    flags(0x0FF0);
    EXPECT_EQ(run(func_800FB240).draws, 0u);
    EXPECT_EQ(w.u16_at(c + rec::handler), unchanged_handler);
}

TEST_F(DecisionDriver, OtherClassesRunNothingAndKeepTheByte) {
    one_press_each();
    // In class 1 the driver writes 0 or 1 into this byte, so a 7 that survives proves that it was
    // not written at all.
    w.put_u8(cc::move_choice_flag(0), 7);
    for (const s16 k : {0, 2, 8}) {
        put(rec::state_class, k);
        flags(0x1FF0);
        EXPECT_EQ(run(func_800FB240).draws, 0u) << k;
        EXPECT_EQ(pressed(), 0u) << k;
        EXPECT_EQ(w.u8_at(cc::move_choice_flag(0)), 7u) << k;
    }
}

TEST_F(DecisionDriver, LongWaitsInStates3And4Press0x0F00EveryFrame) {
    put(rec::state_class, 2);
    struct K {
        s16 state, frames;
        u16 pressed;
    };
    // The wait has to be longer than 150 frames: 151 presses in state 3, 150 does not in state 4,
    // and state 5 does not press even at 200.
    for (const K& k : {K{3, 151, 0x0F00}, K{4, 300, 0x0F00}, K{4, 150, 0}, K{5, 200, 0}}) {
        w.put_u16(a + actor::state_id, static_cast<u16>(k.state));
        put(rec::state_wait_frames, k.frames);
        // The second run has the same wait value and must press again, so the press is not a
        // one-time event that the first run uses up.
        for (int frame = 0; frame < 2; frame++) {
            run(func_800FB240);
            EXPECT_EQ(pressed(), k.pressed) << k.state << " " << k.frames << " frame " << frame;
        }
    }
}

TEST_F(DecisionDriver, TheDriversByte) {
    struct K {
        s16 gauge, meter, first, second;
        u8 byte;
    };
    // The byte is 1 when the gauge is below 30, the meter is below 50 and at least one profile
    // value is not 0. The row with -5 holds only for signed comparison; read unsigned, -5 would be
    // 65531 and fail both limits.
    const K cases[] = {
        {29, 49, 1, 0, 1}, {29, 49, 0, 236, 1}, {30, 49, 1, 0, 0},
        {29, 50, 1, 0, 0}, {29, 49, 0, 0, 0},   {-5, -5, 5, 5, 1},
    };
    for (const K& k : cases) {
        put(rec::target_gauge_estimate, k.gauge);
        put(rec::target_meter_estimate, k.meter);
        w.put_u16(cc::profile_id(0), static_cast<u16>(k.first));
        w.put_u16(cc::profile_value_20(0), static_cast<u16>(k.second));
        // 9 is neither of the two results, so the check also proves that the byte was written in
        // each case, including those that end in 0.
        w.put_u8(cc::move_choice_flag(0), 9);
        run(func_800FB240);
        EXPECT_EQ(w.u8_at(cc::move_choice_flag(0)), k.byte) << k.gauge << " " << k.meter;
    }
}

TEST_F(DecisionDriver, TheGate) {
    one_press_each();
    // A single flag means one draw if the gate is open and none if it is closed, so the draw count
    // shows the gate's state directly.
    flags(0x0010);
    w.put_u8(a + actor::actor_flags, 0x08 | 0x02);
    EXPECT_EQ(run(func_800FB240, {0}).draws, 0u) << "bit 0x02 without its pair bit: the state-1 rule only";
    EXPECT_EQ(pressed(), 0u);
    w.put_u8(a + actor::aux_flags, 0x02);
    EXPECT_EQ(run(func_800FB240, {0}).draws, 1u) << "with it: the decisions";
    // The actor's own pair bit is taken away again, which closes the gate; after that only the
    // qualifying actor set up next can open it.
    w.put_u8(a + actor::aux_flags, 0x00);
    w.put_u8(v + actor::actor_flags, 0x02);
    w.put_u8(v + actor::aux_flags, 0x02);
    EXPECT_EQ(run(func_800FB240, {0}).draws, 1u) << "a qualifying actor opens the gate";
}

TEST_F(DecisionDriver, TheSpecialStateCountdown) {
    w.put_u8(a + actor::actor_flags, 0x01);
    struct K {
        const char* name;
        s16 state, seen, countdown;
        u16 flags;
        std::vector<s16> draws;
        s16 seen_after, countdown_after;
        u16 flags_after;
    };
    // A special state counts down once, when it differs from the noted one: 3 becomes 2 on
    // entering state 21 and stays 3 while 21 lasts. Passing below 0 sets the seeking flag 0x0004
    // and reloads the countdown from a draw, 13 % 8 = 5 or 7 % 8 = 7.
    const K cases[] = {
        {"an ordinary state is noted", 1, 21, 3, 0, {}, 1, 3, 0},
        {"a new special state counts down", 21, 1, 3, 0, {}, 21, 2, 0},
        {"the same special state again does not", 21, 21, 3, 0, {}, 21, 3, 0},
        {"while seeking it does not", 48, 1, 3, 0x0004, {}, 1, 3, 0x0004},
        {"0 runs out: seeking, 13 % 8 entries", 110, 1, 0, 0, {13}, 110, 5, 0x0004},
        {"-1 runs on", 74, 1, -1, 0, {7}, 74, 7, 0x0004},
    };
    for (const K& k : cases) {
        w.put_u16(a + actor::state_id, static_cast<u16>(k.state));
        put(rec::seen_state, k.seen);
        put(rec::special_countdown, k.countdown);
        flags(k.flags);
        // Far from any candidate: the seeking step finds none.
        w.put_point(cc::actor_point, 1000.0f, 0.0f, 1000.0f);
        // Cases that must not reload the countdown script no draws; the two that do script exactly
        // one.
        run(func_800FB240, k.draws);
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::seen_state)), k.seen_after) << k.name;
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::special_countdown)), k.countdown_after) << k.name;
        EXPECT_EQ(flags(), k.flags_after) << k.name;
    }
    // A qualifying actor anywhere skips the whole pre-step.
    w.put_u8(u + actor::actor_flags, 0x02);
    w.put_u8(u + actor::aux_flags, 0x02);
    // State 21 with 1 noted and a countdown of 0 would otherwise start seeking, as in the table.
    // Here the countdown stays 0 and the flags stay 0x0008, because the qualifying actor keeps the
    // step from running.
    w.put_u16(a + actor::state_id, 21);
    put(rec::seen_state, 1);
    put(rec::special_countdown, 0);
    flags(0x0008);
    run(func_800FB240);
    EXPECT_EQ(w.u16_at(c + rec::special_countdown), 0u);
    EXPECT_EQ(flags(), 0x0008u);
}

TEST_F(DecisionDriver, TheEngagementCycle) {
    w.put_u8(a + actor::actor_flags, 0x01);
    // Actor 0 at the origin; actor 1 (its target) and actor 3 are opposers.
    const auto place = [&](u32 x, float px, float pz) { w.put_point(x + actor::base_position, px, 0.0f, pz); };
    w.put_point(cc::actor_point, 0.0f, 0.0f, 0.0f);
    struct K {
        const char* name;
        float t_z, v_z;
        s8 t_target, v_target, own_target;
        u16 flags;
        u16 layers_a, layers_t;
        u16 flags_after, pressed;
    };
    // 0x0004 alone is seeking, 0x000C is engaged and 0 is idle. The distances sit half a unit on
    // either side of the limits 120 and 300. Layers are compared by common bits: 0x0008 and 0x0018
    // share 0x0008, 0x0008 and 0x0040 share nothing, and a shared 0x0040 does not count.
    const K cases[] = {
        {"seeking: the target targets us within 120: engaged", 119.5f, 500.0f, 0, 2, 1, 0x0004, 0, 0, 0x000C, 0},
        {"seeking: past 120 it is not within", 120.5f, 500.0f, 0, 2, 1, 0x0004, 0, 0, 0x0004, 0},
        {"seeking: actor 3 targets us, not our target: a press", 500.0f, 100.0f, 0, 0, 1, 0x0004, 0, 0, 0x0004, 1},
        {"seeking: actor 3 targets us and is our target", 500.0f, 100.0f, 0, 0, 3, 0x0004, 0, 0, 0x000C, 0},
        {"seeking: nobody targets us", 100.0f, 100.0f, 2, 2, 1, 0x0004, 0, 0, 0x0004, 0},
        {"engaged within 300 with shared layers: on", 299.5f, 500.0f, 0, 2, 1, 0x000C, 0x0008, 0x0018, 0x000C, 0},
        {"engaged beyond 300: idle", 300.5f, 500.0f, 0, 2, 1, 0x000C, 0x0008, 0x0008, 0x0000, 0},
        {"engaged without shared layers: idle", 100.0f, 500.0f, 0, 2, 1, 0x000C, 0x0008, 0x0040, 0x0000, 0},
        {"engaged sharing only 0x40: idle", 100.0f, 500.0f, 0, 2, 1, 0x000C, 0x0040, 0x0040, 0x0000, 0},
    };
    for (const K& k : cases) {
        place(t, 0.0f, k.t_z);
        place(v, 0.0f, k.v_z);
        // The context's target point must follow actor 1, or the driver would see a distance that
        // does not match the actor record.
        w.put_point(cc::target_point, 0.0f, 0.0f, k.t_z);
        w.put_u8(t + actor::linked_index, static_cast<u8>(k.t_target));
        w.put_u8(v + actor::linked_index, static_cast<u8>(k.v_target));
        // The actor's own target decides between pressing and engaging: actor 3 at 100 leads to a
        // press while the target is actor 1, and to 0x000C once the target is actor 3.
        w.put_u8(a + actor::linked_index, static_cast<u8>(k.own_target));
        w.put_u16(a + actor::state_flags, k.layers_a);
        w.put_u16(t + actor::state_flags, k.layers_t);
        flags(k.flags);
        run(func_800FB240);
        EXPECT_EQ(flags(), k.flags_after) << k.name;
        EXPECT_EQ(pressed(), k.pressed) << k.name;
    }
}

// ---- Through the control step.

u16& handler_ran() {
    static u16 n = 0;
    return n;
}
// Stands in for handlers 1 to 124 alike, so the mark 42 proves that one of them ran but not which.
// The number itself is checked in the control record.
void press_b(u8* rdram, guest_context*) {
    handler_ran() = 42;
    guest::write_u16(rdram, game::actor_control_record::at(0) + game::actor_control_record::buttons_held, 0x4000);
}

TEST(DecisionDriverInPlay, HandlerZeroChoosesTheHandlerOfTheNextFrame) {
    ControlWorld w;
    const u32 a = OverlayBWorld::actor(0);
    const u32 t = OverlayBWorld::actor(1);
    const u32 c = ControlWorld::record(0);
    // With the other slots all taken by the double, whatever handler the decision chooses can be
    // run by the next control step and leaves a visible input.
    for (u32 n = 1; n < 125; n++) {
        w.set_handler(n, press_b);
    }
    w.set_handler(0, func_8010B434);
    w.put_u16(c + rec::skill, 1000);
    w.put_u16(a + actor::state_id, 1);
    // The postures pair as the target-state decision's (0x2000); it answers
    // a target in state 172 with handler 42 at once on the meter's 0x02.
    w.put_u16(a + actor::state_flags, 0x0008);
    w.put_u16(t + actor::state_flags, 0x0080);
    w.put_u16(t + actor::state_id, 172);
    w.put_u8(a + actor::meter_flags, 0x02);
    w.put_u16(c + rec::handler, 0);
    handler_ran() = 0;
    // The first step runs handler 0, which writes 42 into the record. The held buttons are still 0
    // afterwards, since the new handler is not entered in the same step.
    w.call(func_800FA644, {0});
    EXPECT_EQ(w.u16_at(c + rec::handler), 42u);
    EXPECT_EQ(handler_ran(), 0u) << "the new handler waits for the next frame";
    EXPECT_EQ(w.u16_at(c + rec::buttons_held), 0u);
    // The second step finds 42 in the record and runs it; its input, 0x4000, therefore appears one
    // frame after the decision.
    w.call(func_800FA644, {0});
    EXPECT_EQ(handler_ran(), 42u);
    EXPECT_EQ(w.u16_at(c + rec::buttons_held), 0x4000u);
}

} // namespace
} // namespace decision_driver_cases
