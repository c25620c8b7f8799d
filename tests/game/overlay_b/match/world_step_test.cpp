// The world step and the actor step: the rotating order with pairing leaders
// first and second steps last, an absent actor left alone, the input from a
// pad or the control step with the control toggle and its gates, the frame
// tests and the state history. The state step and the control step answer
// at the link: they log which actor they ran for.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sound/events.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace world_step_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace input = game::actor_input_record;
namespace control = game::actor_control_record;
namespace rules = game::match_rules;

// Masks beginning b_ belong to frame_flags and those beginning a_ to state_flags. Both words use
// bit 0x0001, for different things, so a mask applied to the wrong word still compiles and quietly
// tests something else.
constexpr u16 b_step_again = 0x0001;
constexpr u16 b_stepped = 0x0002;
constexpr u16 b_leads = 0x0004;
constexpr u16 b_re_entered = 0x0010;
constexpr u16 a_window = 0x0001;
constexpr u16 a_limit = 0x0200;

// Sets up four actors, each on the pad of its own number, and replaces the routines the step calls
// with small lambdas. Two of these log the actor index as a digit, so a whole frame's order can be
// compared as one string such as "0123". A test changes behaviour through the two hooks instead of
// replacing the lambdas.
class WorldStep : public ::testing::Test {
protected:
    WorldStep() {
        for (u32 i = 0; i < 4; i++) {
            w.put_actor(i, 100.0f * static_cast<float>(i), 0.0f);
            // The limit bit comes on once the animation frame reaches this mark. 255 is far above
            // any frame used here, so the limit stays out of tests that don't lower it.
            w.put_u8(OverlayBWorld::actor(i) + actor::anim_frame_mark_f, 255);
            w.put_u16(rules::input_pad + 2 * i, static_cast<u16>(i));
        }
        // The state step clears the frame bits and the repeat bit as it starts.
        neighbours().effects["func_800EE5D0"] = [this](u8* rdram, guest_context* ctx) {
            const u32 i = guest::reg_u32(ctx, guest::a0);
            const u32 a = OverlayBWorld::actor(i);
            // Clearing both bits first means that whatever the frame tests find afterwards was set
            // during this very step.
            guest::write_u16(rdram, a + actor::state_flags,
                             static_cast<u16>(guest::read_u16(rdram, a + actor::state_flags) & ~(a_window | a_limit)));
            // This must come before the hook runs. A hook asks for a repeat by setting the bit
            // again, and clearing it later would lose the request; not clearing it at all would
            // keep the step repeating.
            guest::write_u16(rdram, a + actor::frame_flags,
                             static_cast<u16>(guest::read_u16(rdram, a + actor::frame_flags) & ~b_step_again));
            order += static_cast<char>('0' + i);
            if (on_state_step) {
                on_state_step(rdram, i);
            }
        };
        neighbours().effects["func_800FA644"] = [this](u8* rdram, guest_context* ctx) {
            const u32 i = guest::reg_u32(ctx, guest::a0);
            const u32 a = OverlayBWorld::actor(i);
            // As in the state step, the repeat bit goes before the hook, so only a fresh request
            // runs the control step again.
            guest::write_u16(rdram, a + actor::frame_flags,
                             static_cast<u16>(guest::read_u16(rdram, a + actor::frame_flags) & ~b_step_again));
            control_order += static_cast<char>('0' + i);
            if (on_control_step) {
                on_control_step(rdram, i);
            }
        };
        for (const char* quiet : {"func_8013EAD0", "func_8013C044", "func_8013BE5C", "func_8014B73C", "func_8014B9A8",
                                  "func_8013B8A4", "func_8013CAA4", "func_8013EBFC"}) {
            // An empty effect changes no guest memory, but the call is still recorded, so tests
            // can check its arguments and its place in the order.
            neighbours().effects[quiet] = [](u8*, guest_context*) {};
        }
    }

    // Mode 1 runs one full frame; mode 0 resets instead, and the tests that need it call the
    // function directly.
    void step() { w.call(func_801267E8, {1}); }
    void put_pad(u32 pad, u16 held, u16 pressed, s8 x, s8 y) {
        const u32 r = rules::pad_record(pad);
        w.put_u16(r + rules::pad_held, held);
        w.put_u16(r + rules::pad_pressed, pressed);
        // The stick is stored as a raw byte, so -41 goes in as 0xD7 and the step has to restore
        // the sign when it reads it.
        w.put_u8(r + rules::pad_stick_x, static_cast<u8>(x));
        w.put_u8(r + rules::pad_stick_y, static_cast<u8>(y));
    }
    u16 flags_b(u32 i) { return w.u16_at(OverlayBWorld::actor(i) + actor::frame_flags); }
    // Returns the actor's 16 recorded states, newest first; unused entries are 0.
    std::vector<u16> history(u32 i) {
        std::vector<u16> h;
        for (u32 n = 0; n < 16; n++) {
            h.push_back(w.u16_at(rules::history_of(i) + 2 * n));
        }
        return h;
    }

    OverlayBWorld w;
    // Both logs grow across steps until a test clears them, so two uncleared steps read as one
    // joined string.
    std::string order;
    std::string control_order;
    // Runs at the end of the logging state step, after the bits are cleared and the digit is
    // written. Left empty, it does nothing.
    std::function<void(u8*, u32)> on_state_step;
    std::function<void(u8*, u32)> on_control_step;
};

TEST_F(WorldStep, TheFirstActorRotatesEveryFullStepAndTheResetStartsAgainAtZero) {
    std::vector<std::string> frames;
    for (int n = 0; n < 5; n++) {
        order.clear();
        step();
        frames.push_back(order);
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"0123", "1230", "2301", "3012", "0123"}));
    // This sixth step starts at actor 1, so without the reset the next one would start at 2.
    // Seeing "0123" shows that the reset put the start back to 0.
    step();
    w.call(func_801267E8, {0});
    order.clear();
    step();
    EXPECT_EQ(order, "0123");
    order.clear();
    // The log is cleared before both calls. A single "1230" therefore shows that mode 2 stepped
    // nobody and neither moved nor reset the rotation.
    w.call(func_801267E8, {2});
    w.call(func_801267E8, {0xFFFF0001u});
    EXPECT_EQ(order, "1230") << "mode is a signed half: 0xFFFF0001 steps, 2 does nothing";
}

TEST_F(WorldStep, APairingLeaderGoesFirstWithItsPartnersInByteOrder) {
    const u32 leader = OverlayBWorld::actor(2);
    w.put_u16(leader + actor::frame_flags, b_leads);
    w.put_u8(leader + actor::hold_partner_index, 3);
    w.put_u8(leader + actor::hold_second_partner_index, 0);
    step();
    // The rotation starts at 0, but leader 2 goes first, then the partner bytes in turn, 3 and 0,
    // and then actor 1, who is left over.
    EXPECT_EQ(order, "2301");
    EXPECT_EQ(flags_b(2) & b_leads, b_leads) << "the step clears only bits 0x0002 and 0x0010";
    // Empty partner bytes are skipped; a partner already stepped is not stepped again.
    order.clear();
    w.put_u8(leader + actor::hold_partner_index, 0xFF);
    w.put_u8(leader + actor::hold_second_partner_index, 1);
    step();
    // The rotation now starts at 1. Leader 2 goes first, 0xFF is skipped, partner 1 follows, and
    // the rest of the rotation 1, 2, 3, 0 leaves 3 and 0.
    EXPECT_EQ(order, "2130");
}

TEST_F(WorldStep, AnActorWithoutAPadIsNeverTouched) {
    w.leave_out(1);
    const u32 a = OverlayBWorld::actor(1);
    // The leader bit would put actor 1 at the front if the leader pass looked at it, so its
    // absence from the order covers that pass too.
    w.put_u16(a + actor::frame_flags, b_leads);
    w.put_u8(a + actor::hold_partner_index, 0xFF);
    w.put_u8(a + actor::hold_second_partner_index, 0xFF);
    // The input record is filled with a pattern and the pad given live values, so that even one
    // copied field would show up as a changed byte.
    w.fill(input::at(1), 0xA5, input::size);
    put_pad(1, 0x8000, 0x8000, 60, 60);
    step();
    step();
    // The second frame's rotation begins at the absent actor 1, so actor 2 is the first to step.
    EXPECT_EQ(order, "023"
                     "230");
    EXPECT_EQ(w.bytes_at(input::at(1), input::size), std::vector<u8>(input::size, 0xA5));
    EXPECT_EQ(flags_b(1), b_leads) << "no stepped bit";
    EXPECT_TRUE(calls_of("func_800FA644").empty());
}

TEST_F(WorldStep, ABitSetAfterAnActorsStepGivesItAThirdPassStep) {
    on_state_step = [](u8* rdram, u32 i) {
        // Actor 3 is last in this frame, so actor 0 has already stepped when its bit is set. Only
        // a later pass over the actors can pick it up, and the extra step clears the bit again.
        if (i == 3) {
            const u32 a = OverlayBWorld::actor(0);
            guest::write_u16(rdram, a + actor::frame_flags,
                             static_cast<u16>(guest::read_u16(rdram, a + actor::frame_flags) | b_step_again));
        }
    };
    step();
    EXPECT_EQ(order, "01230");
}

TEST_F(WorldStep, TheStateStepRepeatsWhileItAsksForIt) {
    int left = 2;
    on_state_step = [&left](u8* rdram, u32 i) {
        // The index is tested first, so other actors don't use up the count. Actor 1 asks on its
        // first two calls and not on the third, giving three steps in a row before actor 2.
        if (i == 1 && left-- > 0) {
            const u32 a = OverlayBWorld::actor(1);
            guest::write_u16(rdram, a + actor::frame_flags,
                             static_cast<u16>(guest::read_u16(rdram, a + actor::frame_flags) | b_step_again));
        }
    };
    step();
    EXPECT_EQ(order, "011123");
    EXPECT_EQ(flags_b(1) & (b_stepped | b_step_again), b_stepped);
}

struct PadCase {
    s8 x, y;
    u8 deflected;
};
// The stick counts as deflected when either axis is more than 40 from centre, in either direction.
// 40 on both axes is not enough, while 41 on one is; -128 checks the most negative byte.
constexpr PadCase pad_cases[] = {
    {40, 40, 0}, {41, 0, 1}, {0, -41, 1}, {-40, -40, 0}, {-41, 0, 1}, {0, 41, 1}, {-128, 127, 1}, {0, 0, 0},
};

TEST_F(WorldStep, APadGivesHeldPressedAndStickFromTheRecordItsInputNumberNames) {
    for (const PadCase& c : pad_cases) {
        w.put_u16(rules::input_pad + 2 * 1, 3);
        put_pad(3, 0x8101, 0x4010, c.x, c.y);
        // Pad 1 gets different values, so a step that used the actor's index in place of its input
        // number would fail every comparison below.
        put_pad(1, 0x1111, 0x2222, 5, 5);
        step();
        const u32 in = input::at(1);
        EXPECT_EQ(w.u16_at(in + input::buttons_a), 0x8101u);
        EXPECT_EQ(w.u16_at(in + input::buttons_b), 0x4010u);
        EXPECT_EQ(static_cast<s16>(w.u16_at(in + input::stick_x)), c.x);
        EXPECT_EQ(static_cast<s16>(w.u16_at(in + input::stick_y)), c.y);
        EXPECT_EQ(w.u8_at(in + input::stick_active), c.deflected) << int{c.x} << "," << int{c.y};
    }
    // The remap is asked for both halves of the pad actor 1 reads.
    std::vector<std::vector<u32>> remaps;
    // Actor 3 also reads pad 3, and the calls of all the steps are collected here. The first frame
    // starts at actor 0, so the first two entries are actor 1's.
    for (const Call& c : calls_of("func_8013EAD0")) {
        if (c.args[0] == 3) {
            remaps.push_back(first_args(c, 2));
        }
    }
    ASSERT_GE(remaps.size(), 2u);
    EXPECT_EQ(remaps[0], (std::vector<u32>{3, input::at(1) + input::buttons_a}));
    EXPECT_EQ(remaps[1], (std::vector<u32>{3, input::at(1) + input::buttons_b}));
}

TEST_F(WorldStep, ZWithACButtonSwitchesComputerControlOnAndTheControlStepRunsAtOnce) {
    const u32 a = OverlayBWorld::actor(2);
    const u32 c = control::at(2);
    // A nonzero handler shows that switching computer control on clears it; further down, 9 shows
    // that switching it off leaves it alone.
    w.put_u16(c + control::handler, 7);
    put_pad(2, 0x0004, 0x2000, 0, 0);
    int asks = 1;
    on_control_step = [&asks, c](u8* rdram, u32 i) {
        ASSERT_EQ(i, 2u);
        guest::write_u16(rdram, c + control::buttons_held, 0x8000);
        guest::write_u16(rdram, c + control::buttons_pressed, 0x0400);
        // 0xD0 is -48 as a signed byte and must arrive as 0xFFD0 in the wider input field. Its
        // distance of 48 also passes the limit of 40, so the stick counts as deflected although y
        // is only 12.
        guest::write_u8(rdram, c + control::stick_x, 0xD0); // -48
        guest::write_u8(rdram, c + control::stick_y, 12);
        // One request gives two control steps: the first sets the bit again, and the second leaves
        // it clear and ends the loop.
        if (asks-- > 0) {
            const u32 x = OverlayBWorld::actor(2);
            guest::write_u16(rdram, x + actor::frame_flags,
                             static_cast<u16>(guest::read_u16(rdram, x + actor::frame_flags) | b_step_again));
        }
    };
    step();
    EXPECT_EQ(w.u8_at(a + actor::actor_flags) & 0x04, 0x04);
    EXPECT_EQ(w.u16_at(c + control::handler), 0u);
    EXPECT_EQ(control_order, "22") << "again while flag B bit 0x0001 is set";
    const u32 in = input::at(2);
    EXPECT_EQ(w.u16_at(in + input::buttons_a), 0x8000u);
    EXPECT_EQ(w.u16_at(in + input::buttons_b), 0x0400u);
    EXPECT_EQ(w.u16_at(in + input::stick_x), 0xFFD0u);
    EXPECT_EQ(w.u16_at(in + input::stick_y), 12u);
    EXPECT_EQ(w.u8_at(in + input::stick_active), 1u);
    // Pressed again: back to the pad, and the control step no longer runs.
    control_order.clear();
    w.put_u16(c + control::handler, 9);
    // The pad record hasn't changed and still shows Z as newly pressed, so this step toggles once
    // more.
    step();
    EXPECT_EQ(w.u8_at(a + actor::actor_flags) & 0x04, 0);
    EXPECT_EQ(w.u16_at(c + control::handler), 9u);
    EXPECT_EQ(control_order, "");
    EXPECT_EQ(w.u16_at(in + input::buttons_b), 0x2000u);
}

struct GateCase {
    u32 options;
    u8 role; // bits 0-1 of role_flags before the press
    bool toggles;
};
// Option 0x100 bars the toggle only while both role bits are clear. 0x200, 0x10000 and 0x20000 bar
// it in the cases given, even with both role bits set in the combined one. 0x400 and 0x800 bar it
// together but not singly.
constexpr GateCase gate_cases[] = {
    {0x100, 0x00, false},   {0x100, 0x01, true},    {0x100, 0x02, true},    {0x200, 0x00, false},
    {0x10000, 0x00, false}, {0x20000, 0x00, false}, {0x30200, 0x03, false}, {0x400 | 0x800, 0x00, false},
    {0x400, 0x00, true},    {0x800, 0x00, true},    {0x0, 0x00, true},
};

TEST_F(WorldStep, TheToggleIsBarredByTheOptionGates) {
    for (const GateCase& g : gate_cases) {
        const u32 a = OverlayBWorld::actor(0);
        w.put_u32(game::overlay_b_setup_words::match_option, g.options);
        // Writing the whole byte also clears bit 0x04 left by the previous case, so each press
        // starts from pad control.
        w.put_u8(a + actor::actor_flags, g.role);
        put_pad(0, 0x0008, 0x2000, 0, 0);
        step();
        EXPECT_EQ((w.u8_at(a + actor::actor_flags) & 0x04) != 0, g.toggles)
            << std::hex << g.options << " " << int{g.role};
    }
    // Z alone, or a C button without Z newly pressed, does nothing.
    w.put_u32(game::overlay_b_setup_words::match_option, 0);
    const u32 a = OverlayBWorld::actor(0);
    w.put_u8(a + actor::actor_flags, 0);
    put_pad(0, 0x0000, 0x2000, 0, 0);
    step();
    // Z is held here but not newly pressed, and the C button alone is new, so the order of
    // pressing matters.
    put_pad(0, 0x2008, 0x0008, 0, 0);
    step();
    EXPECT_EQ(w.u8_at(a + actor::actor_flags), 0u);
}

TEST_F(WorldStep, UnderTheEntrantRulesTheToggleMarksTheKindOfDriving) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x400);
    put_pad(1, 0x0002, 0x2000, 0, 0);
    step();
    EXPECT_EQ(w.u8_at(rules::stats_of(1) + 1), 1u) << "now computer-controlled";
    EXPECT_EQ(w.u8_at(rules::stats_of(1) + 0), 0u);
    // The same press is still in the pad record, so a second step switches back and marks the
    // other byte.
    step();
    EXPECT_EQ(w.u8_at(rules::stats_of(1) + 0), 1u) << "back on the pad";
}

TEST_F(WorldStep, WithoutPadsNoPadIsReadButComputerActorsStillGetInput) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x8000);
    // This press would toggle actor 0 and overwrite its input if the pad were read, so both checks
    // below depend on it.
    put_pad(0, 0x2004, 0x2000, 100, 100);
    const u32 in0 = input::at(0);
    w.put_u16(in0 + input::buttons_a, 0x0F00);
    w.put_u16(in0 + input::stick_x, 7);
    const u32 a3 = OverlayBWorld::actor(3);
    w.put_u8(a3 + actor::actor_flags, 0x04);
    w.put_u16(control::at(3) + control::buttons_held, 0x0020);
    step();
    EXPECT_EQ(w.u16_at(in0 + input::buttons_a), 0x0F00u) << "last frame's value kept";
    EXPECT_EQ(w.u16_at(in0 + input::stick_x), 7u);
    EXPECT_EQ(w.u8_at(OverlayBWorld::actor(0) + actor::actor_flags), 0u) << "no toggle without a pad read";
    EXPECT_TRUE(calls_of("func_8013EAD0").empty());
    EXPECT_EQ(control_order, "3");
    EXPECT_EQ(w.u16_at(input::at(3) + input::buttons_a), 0x0020u);
}

struct FrameCase {
    s16 anim_frame;
    s16 animation;
    u8 limit, window_lo, window_hi;
    bool window_set_by_step; // flag half A 0x0001 set during the state step
    u16 expected;            // flag half A bits 0x0201 after the step
    bool limit_call;
};
// Frame 0 is treated as 1, and the limit is met when the frame is at or above it. The window
// includes both ends: frame 1 is inside 1..1 but outside 0..0. A limit reached with the window bit
// clear makes the call and skips the window test.
constexpr FrameCase frame_cases[] = {
    {0, 100, 1, 5, 9, false, a_limit, true},   // frame 0 counts as 1
    {0, 100, 2, 1, 1, false, a_window, false}, // ... inside a window of 1..1
    {0, 100, 2, 0, 0, false, 0, false},
    {3, 6257, 1, 0, 9, false, a_window, false}, // animation 6257 never sets the limit
    {3, 6257, 1, 0, 9, true, a_window, false},
    {3, 100, 3, 0, 9, false, a_limit, true}, // the limit keeps the window bit off
    {3, 100, 4, 0, 9, false, a_window, false},
    {3, 100, 4, 4, 9, false, 0, false},
    {9, 100, 4, 0, 9, true, a_window | a_limit, false}, // window bit already set: the limit, no call
    {2, 100, 4, 0, 9, true, a_window, false},
};

TEST_F(WorldStep, TheFrameTestsSetTheLimitAndWindowBits) {
    for (const FrameCase& f : frame_cases) {
        const u32 a = OverlayBWorld::actor(1);
        w.put_u16(a + actor::animation_frame, static_cast<u16>(f.anim_frame));
        w.put_u16(a + actor::animation_id, static_cast<u16>(f.animation));
        w.put_u8(a + actor::anim_frame_mark_f, f.limit);
        w.put_u8(a + actor::anim_hold_frame, f.window_lo);
        w.put_u8(a + actor::anim_hold_frame_end, f.window_hi);
        // The window bit has to be set from inside the state step, because that step clears it on
        // entry and a value written beforehand would be lost.
        on_state_step = [&f](u8* rdram, u32 i) {
            if (i == 1 && f.window_set_by_step) {
                const u32 x = OverlayBWorld::actor(1);
                guest::write_u16(rdram, x + actor::state_flags,
                                 static_cast<u16>(guest::read_u16(rdram, x + actor::state_flags) | a_window));
            }
        };
        neighbours().calls.clear();
        step();
        EXPECT_EQ(w.u16_at(a + actor::state_flags) & (a_window | a_limit), f.expected)
            << f.anim_frame << " " << f.animation << " " << int{f.limit};
        // The other actors keep the mark of 255, so any call here comes from actor 1. The routine
        // receives the actor's record address, not its index.
        std::vector<u32> limit_calls;
        for (const Call& c : calls_of("func_8013C044")) {
            limit_calls.push_back(c.args[0]);
        }
        EXPECT_EQ(limit_calls, f.limit_call ? std::vector<u32>{a} : std::vector<u32>{});
    }
}

TEST_F(WorldStep, TheHistoryRecordsAStateOnceAndAgainOnReEntry) {
    const u32 a = OverlayBWorld::actor(0);
    const auto put_state = [&](s16 s) { w.put_u16(a + actor::state_id, static_cast<u16>(s)); };
    put_state(7);
    step();
    step();
    step();
    EXPECT_EQ(history(0)[0], 7u);
    EXPECT_EQ(history(0)[1], 0u) << "a steady state is recorded once";
    // The state is still 7, so only the re-entry bit, set during the step, can cause a second
    // entry.
    on_state_step = [](u8* rdram, u32 i) {
        if (i == 0) {
            const u32 x = OverlayBWorld::actor(0);
            guest::write_u16(rdram, x + actor::frame_flags,
                             static_cast<u16>(guest::read_u16(rdram, x + actor::frame_flags) | b_re_entered));
        }
    };
    step();
    // Without the hook nothing sets the bit again, so the next step shows it being cleared.
    on_state_step = nullptr;
    EXPECT_EQ(history(0)[1], 7u) << "re-entered";
    EXPECT_EQ(flags_b(0) & b_re_entered, b_re_entered);
    step();
    EXPECT_EQ(flags_b(0) & b_re_entered, 0) << "bit 0x0010 lives one frame";
    // States 1 and 51 leave no entry. The 7 that follows is compared with the newest recorded
    // state, also 7, so it adds nothing either.
    put_state(1);
    step();
    put_state(51);
    step();
    put_state(7); // the same state again: unchanged
    step();
    EXPECT_EQ(history(0), (std::vector<u16>{7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    for (u16 s = 100; s < 115; s++) {
        put_state(s);
        step();
    }
    // 7, 7 and 100..114 are 17 entries: the oldest is dropped.
    std::vector<u16> expected;
    // Newest first: 114 down to 100 fill 15 places, and one of the two 7s takes the sixteenth.
    for (u16 s = 114; s >= 100; s--) {
        expected.push_back(s);
    }
    expected.push_back(7);
    EXPECT_EQ(history(0), expected);
    w.call(func_801267E8, {0});
    EXPECT_EQ(history(0), std::vector<u16>(16, 0));
}

TEST_F(WorldStep, PadDrivenMarksFollowTheRoleBitAndTheSharedRoutinesRunInOrder) {
    w.put_u8(OverlayBWorld::actor(1) + actor::actor_flags, 0x04);
    w.leave_out(3);
    // The 9 proves that the mark is written even for the absent actor 3: its computer bit is
    // clear, so it becomes 1 like the other pad-driven ones.
    w.put_u8(game::sound_events::slot_rumble_enabled + 3, 9);
    step();
    EXPECT_EQ(w.bytes_at(game::sound_events::slot_rumble_enabled, 4), (std::vector<u8>{1, 0, 1, 1}));
    std::vector<std::string> shared;
    for (const std::string& n : call_names()) {
        if (n == "func_8013BE5C" || n == "func_8014B73C" || n == "func_8014B9A8" || n == "func_8013B8A4" ||
            n == "func_8013CAA4" || n == "func_800EE5D0") {
            // Calls in a row to one routine count once, so the state steps of several actors make
            // a single entry. A shared routine that ran again later would appear twice and fail
            // the comparison.
            if (shared.empty() || shared.back() != n) {
                shared.push_back(n);
            }
        }
    }
    EXPECT_EQ(shared, (std::vector<std::string>{"func_8013BE5C", "func_800EE5D0", "func_8014B73C", "func_8014B9A8",
                                                "func_8013B8A4", "func_8013CAA4"}));
}

TEST_F(WorldStep, AnActorKeptFacingItsLinkTurnsAtMostATwelfthOfATurn) {
    const u32 a = OverlayBWorld::actor(0);
    w.put_actor(0, 0.0f, 0.0f, 0);
    w.put_actor(2, 0.0f, 500.0f, 0);
    w.put_u8(a + actor::linked_index, 2);
    w.put_u16(a + actor::motion_flags, 0x0200);
    step();
    std::vector<std::vector<u32>> turns;
    for (const Call& c : calls_of("func_800F5610")) {
        turns.push_back(first_args(c, 4));
    }
    // Only actor 0 has the motion flag set, so exactly one turn is expected from the whole frame.
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0][0], a);
    // With 4096 units to a full turn, a twelfth is 341.33, cut to 341.
    EXPECT_EQ(turns[0][2], 341u);
    EXPECT_EQ(turns[0][3], 0u);
    const std::vector<Call> towards = calls_of("func_800F5494");
    ASSERT_EQ(towards.size(), 1u);
    EXPECT_EQ(towards[0].args[1], OverlayBWorld::actor(2));
    EXPECT_EQ(towards[0].args[3], 0u) << "no distance asked";
}

} // namespace
} // namespace world_step_cases
