// The entry body: its countdown, the slot bits that suspend it, the loading
// steps it skips, the actor leaving, and the walk in with its radii frame
// and landing.
#include "../state_body_match.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace entry_sequence_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace match = game::match_state;
namespace bodies = game::state_bodies;
namespace setup = game::overlay_b_setup_words;

constexpr u16 own_bit = 0x0002; // actor 0's slot bit

class Entry : public StateBodyMatch {
protected:
    Entry() {
        // The slot bits are not in index order: actor 0 has 0x0002 and actor 1 has 0x0001. A body
        // that computed its bit from the index would mark the wrong slot and fail these tests.
        w.put_halves(bodies::entry_slot_bits, {own_bit, 0x0001, 0x0004, 0x0008});
        w.put_halves(game::match_rules::display_codes, {0x0100, 0x0200, 0x0400, 0x0800});
        w.put_u16(match::shared_event_bits, 0);
        w.put_u32(setup::match_option, 0);
        w.put_u32(setup::rule_flags, 0);
        w.put_u8(match::match_status, 0);
        put_state(x, 0);
        // The selection value goes to the HUD's box, not set up here: recorded only.
        for (const char* shown_by : {"func_800E9B70", "func_800E9B60"}) {
            neighbours().effects[shown_by] = [](u8*, guest_context*) {};
        }
    }
    void run() { body_at(0x8012B3CC); }
    // The values shown since the log was last cleared, in call order. Calls of func_800E9B60 are
    // stubbed as well but not collected.
    std::vector<u32> shown() const {
        std::vector<u32> out;
        for (const Call& c : calls_of("func_800E9B70")) {
            out.push_back(c.args[0]);
        }
        return out;
    }
    // The walk in with no line crossed: the lines far below and no velocity.
    void walking(double fall, double arrival) {
        w.put_f64(bodies::entry_fall_line, fall);
        w.put_f64(bodies::entry_fall_step, 10.0);
        w.put_f64(bodies::entry_arrival_line, arrival);
        w.put_point(x + actor::velocity, 0.0f, 0.0f, 0.0f);
        at_step(x, 11);
        w.put_u16(x + actor::move_frames, 0);
    }
};

TEST_F(Entry, TheCountdownShowsTenThenEachSecondDownToZeroAndEndsAfterThreeHundredFrames) {
    at_step(x, 0);
    run();
    EXPECT_EQ(shown(), std::vector<u32>{10});
    EXPECT_EQ(step_of(x), 1);
    int frames = 0;
    // The limit of 400 keeps a body that never leaves step 1 from hanging the test. Ten seconds of
    // 30 frames give the 300; step 0 shows the 10, and step 1 adds the ten values from 9 to 0.
    while (step_of(x) == 1 && frames < 400) {
        run();
        frames++;
    }
    EXPECT_EQ(frames, 300);
    const std::vector<u32> expected{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(step_of(x), 2);
}

TEST_F(Entry, OnlyAnotherSlotsLowBitsSuspendTheBody) {
    // Of the shared word, the other actors' bits among the low four suspend the body. Its own bit
    // 0x0002 does not, nor do 0x0010 and 0x0200 above them. A suspended body leaves the word as it
    // was; a running one adds its own bit, so 0x0200 becomes 0x0202.
    const struct {
        u16 shared;
        bool runs;
    } cases[] = {{0x0000, true}, {own_bit, true}, {0x0001, false}, {0x0008, false}, {0x0010, true}, {0x0200, true}};
    for (const auto& c : cases) {
        at_step(x, 2, 0);
        w.put_u16(match::shared_event_bits, c.shared);
        w.put_u16(x + actor::state_flags, 0);
        run();
        EXPECT_EQ(step_of(x), c.runs ? 3 : 2) << std::hex << c.shared;
        EXPECT_EQ(w.u16_at(x + actor::state_flags), 0x0001) << "set before the test";
        EXPECT_EQ(w.u16_at(match::shared_event_bits), c.runs ? (c.shared | own_bit) : c.shared) << std::hex << c.shared;
    }
}

TEST_F(Entry, FromTheLoadingStepsOnTheSlotIsMarkedEnteringAndTheDisplaySet) {
    answer("func_800F6A48", 0); // the survey goes on
    answer("func_8013B5B0", 0); // no hand-over yet
    const struct {
        s16 step;
        u16 shared;
        u16 display;
    } cases[] = {{2, own_bit, 0x7777},
                 {8, own_bit | 0x0200, 0x124},
                 {12, own_bit | 0x0200, 0x0121},
                 {20, own_bit | 0x0200, 0x0121}};
    for (const auto& c : cases) {
        w.put_u16(match::shared_event_bits, 0);
        w.put_u16(game::replay_control::display_mode_bits, 0x7777);
        at_step(x, c.step);
        run();
        EXPECT_EQ(step_of(x), c.step) << "the step waits";
        EXPECT_EQ(w.u16_at(match::shared_event_bits), c.shared) << c.step;
        EXPECT_EQ(w.u16_at(game::replay_control::display_mode_bits), c.display) << c.step;
    }
}

TEST_F(Entry, ARejectedIdSkipsTheThreeSecondWait) {
    at_step(x, 3);
    w.put_u16(x + actor::character_id, 7);
    // The low half of 0x10000 is 0, so the id is rejected although the whole word is not zero.
    // Step 4, which holds the wait, is passed over.
    answer("func_800EB20C", 0x10000); // only the low half counts: rejected
    run();
    EXPECT_EQ(step_of(x), 5);
    EXPECT_EQ(first_call("func_800EB20C").args[0], 7u);

    at_step(x, 3);
    w.put_u32(setup::match_option, 0x100);
    // The character id is still 7 from the first part, so the argument 0 checked below can only be
    // the pad index. An accepted id then waits in step 4 for 90 runs, 3 times 30 frames.
    w.put_u16(x + actor::pad_index, 0);
    answer("func_800EB20C", 1);
    run();
    EXPECT_EQ(step_of(x), 4);
    EXPECT_EQ(calls_of("func_800EB20C").back().args[0], 0u) << "the pad index under the option";
    int frames = 0;
    while (step_of(x) == 4 && frames < 200) {
        run();
        frames++;
    }
    EXPECT_EQ(frames, 90) << "three seconds";
}

TEST_F(Entry, TheOptionSkipsTheLoadingStepsAndWithTheLockTheActorLeaves) {
    w.put_u32(setup::match_option, 0x100);
    at_step(x, 5);
    run();
    EXPECT_EQ(step_of(x), 10);
    EXPECT_TRUE(calls_of("func_80015834").empty());

    w.put_u8(match::match_status, 0x40);
    // This bit lies outside the low four, so it does not suspend the body, and it must survive the
    // leaving: the actor takes back just its own bits and not the whole word.
    w.put_u16(match::shared_event_bits, 0x0001 << 4);
    w.put_u8(x + actor::aux_flags, 0x13);
    put_state(x, 30);
    at_step(x, 4);
    run();
    EXPECT_EQ(half(x, actor::pad_index), -1);
    EXPECT_EQ(w.u8_at(x + actor::aux_flags), 0);
    EXPECT_EQ(state_of(x), 0);
    EXPECT_EQ(w.u16_at(match::shared_event_bits), 0x0010) << "its own bit and the entering bit released";
}

TEST_F(Entry, TheRadiiAreRefreshedOnTheFifthWalkInFrameOnly) {
    walking(-10000.0, -10000.0);
    std::vector<int> refreshed;
    for (int frame = 1; frame <= 9; frame++) {
        // Cleared before each run, so a logged call belongs to exactly this frame number.
        neighbours().calls.clear();
        run();
        if (!calls_of("func_8012D780").empty()) {
            refreshed.push_back(frame);
        }
    }
    EXPECT_EQ(refreshed, std::vector<int>{5});
    EXPECT_EQ(step_of(x), 11);
}

TEST_F(Entry, UnderTheOptionTheWalkInNeverLands) {
    answer("func_801389B8", 1); // another actor's zone is touched
    answer("func_8013C3C0", 5725);
    for (const bool option : {false, true}) {
        walking(10000.0, -10000.0);
        // A fall step of 10 from height 5 would end at -5; the height is held at 0. Both rows
        // reach the ground, but without the option the touched zone is then asked for and the body
        // goes on to step 12, while with it the question is not asked and step 11 stays.
        w.put_f32(x + actor::position_y, 5.0f);
        w.put_u32(setup::rule_flags, option ? 0x400u : 0u);
        neighbours().calls.clear();
        run();
        EXPECT_EQ(w.f32_at(x + actor::position_y), 0.0f) << option;
        EXPECT_EQ(calls_of("func_801389B8").size(), option ? 0u : 1u) << option;
        EXPECT_EQ(step_of(x), option ? 11 : 12) << option;
    }
    // With the option the actor finishes over the arrival line.
    walking(10000.0, 10000.0);
    w.put_u32(setup::rule_flags, 0x400);
    run();
    EXPECT_EQ(step_of(x), 12);
    // The finish plays 5724 and not the 5725 that func_8013C3C0 is scripted to answer. Of the
    // three flags masked below, 0x0008 and 0x0010 are set and 0x0020 is clear.
    EXPECT_EQ(played(x).back(), 5724);
    EXPECT_EQ(w.u16_at(x + actor::state_flags) & 0x0038, 0x0018);
}

} // namespace
} // namespace entry_sequence_cases
