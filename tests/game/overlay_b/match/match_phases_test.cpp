// The phase machine: phase 0's calls in order, the 31 frames of the start
// count, the play checks with a phase step per decision, the alternative
// world step, the result frame, the end wait's display, presses and timing,
// the standings copied back (or kept), and the featured actor. The world
// step and the checks answer at the link.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/replay_control.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace match_phases_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

// Drives the phase machine one frame at a time with its neighbours replaced: the listed steps do
// nothing, the deciding checks answer 0, and all of them are still recorded, so a case can check
// order, arguments and counts.
class MatchPhases : public ::testing::Test {
protected:
    MatchPhases() {
        for (u32 k = 0; k < 4; k++) {
            w.put_actor(k, 0.0f, 0.0f);
            // Bit k marks actor k as a winner and bit 4 + k as a loser, so the cases can write
            // result words directly: actor 2 beating actor 0 is 0x04 | 0x10 = 0x14. Display codes
            // run from 0x0100 to 0x0400.
            w.put_u16(rules::win_masks + 2 * k, static_cast<u16>(1u << k));
            w.put_u16(rules::loss_masks + 2 * k, static_cast<u16>(0x10u << k));
            w.put_u16(rules::display_codes + 2 * k, static_cast<u16>(0x0100 * (k + 1)));
        }
        for (const char* quiet :
             {"func_801267E8", "func_80125D34", "func_80123AFC", "func_8014B678", "func_800E9490", "func_8013CA90",
              "func_8012B080", "func_801237C8", "func_800E3A24", "func_800EA5A8", "func_8013D35C"}) {
            neighbours().effects[quiet] = [](u8*, guest_context*) {};
        }
        // An answer of 0 means undecided. With all three checks at 0, a play frame stays in phase
        // 2 until a case supplies another answer.
        neighbours().answers["func_80123D64"] = {0};
        neighbours().answers["func_80123B48"] = {0};
        neighbours().answers["func_80123F34"] = {0};
    }
    u32 a(u32 k) { return OverlayBWorld::actor(k); }
    void frame() { w.call(func_801226A0); }
    // Read as a signed byte, so 0x80 and above come out negative.
    s8 phase() { return static_cast<s8>(w.u8_at(game::match_state::match_phase)); }
    s16 end_frames() { return static_cast<s16>(w.u16_at(rules::end_frames)); }
    // Writes a pad's newly pressed buttons. The value stays over the following frames until it is
    // written again, so one press before a long wait is still there when the wait begins to accept
    // it.
    void press(u32 pad, u16 buttons) { w.put_u16(rules::pad_record(pad) + rules::pad_pressed, buttons); }
    // Frames of the end wait until the match is over (at most limit).
    u32 frames_to_end(u32 limit) {
        // The frame runs before bit 0x80 of the status is tested, so the result counts from 1 and
        // 0 means the limit ran out. A status still marked as over would give 1 at once, which is
        // why a new wait must start from a cleared one.
        for (u32 n = 1; n <= limit; n++) {
            frame();
            if ((w.u8_at(game::match_state::match_status) & 0x80) != 0) {
                return n;
            }
        }
        return 0;
    }
    // Reaches the end wait through a real result frame, which also picks the featured actor and
    // sets the starting count: 150 with flag 0x10, otherwise 0. That frame's calls are dropped, so
    // later counts begin with the wait's first frame. A failed assertion leaves this helper only,
    // not the calling case.
    void enter_end_wait(u8 flags) {
        w.put_u8(game::match_state::match_status, flags);
        w.put_u8(game::match_state::match_phase, 3);
        frame();
        ASSERT_EQ(phase(), 4);
        neighbours().calls.clear();
    }

    OverlayBWorld w;
};

TEST_F(MatchPhases, PhaseZeroCallsInOrderThenStartsTheCount) {
    // The four words start non-zero so that the zeros expected after the frame prove they were
    // cleared.
    w.put_u16(rules::result_count, 3);
    w.put_u16(rules::start_frames, 9);
    w.put_u16(rules::keep_entry_records, 1);
    w.put_u16(game::match_state::shared_event_bits, 0xFFFF);
    frame();
    std::vector<std::string> names;
    std::vector<std::vector<u32>> args;
    for (const Call& c : neighbours().calls) {
        names.push_back(c.name);
        args.push_back(first_args(c, 3));
    }
    // func_801267E8 opens and closes the sequence, first with argument 0 and last with 1. The two
    // clock calls between them differ only in the clock they are given.
    EXPECT_EQ(names, (std::vector<std::string>{"func_801267E8", "func_8013CA90", "func_80144548", "func_80144548",
                                               "func_80123AFC", "func_8014B678", "func_800E9490", "func_80125D34",
                                               "func_801267E8"}));
    ASSERT_EQ(args.size(), 9u);
    EXPECT_EQ(args[0][0], 0u);
    EXPECT_EQ(args[2], (std::vector<u32>{rules::match_clock, 0, 0}));
    EXPECT_EQ(args[3], (std::vector<u32>{rules::display_clock, 0, 0}));
    EXPECT_EQ(args[8][0], 1u);
    EXPECT_EQ(w.u16_at(rules::result_count), 0u);
    EXPECT_EQ(w.u16_at(rules::start_frames), 0u);
    EXPECT_EQ(w.u16_at(rules::keep_entry_records), 0u);
    EXPECT_EQ(w.u16_at(game::match_state::shared_event_bits), 0u);
    EXPECT_EQ(phase(), 1);
}

// Frames 1 to 30 must leave the phase and the start flag alone. Frame 31 makes the single
// func_800EA5A8 call, with argument 9, and moves to phase 2; func_801267E8 runs on all 31, the
// last included.
TEST_F(MatchPhases, TheStartCountLasts31FramesAndReleasesTheStartOnTheLast) {
    w.put_u8(game::match_state::match_phase, 1);
    for (int n = 1; n <= 30; n++) {
        frame();
        ASSERT_EQ(phase(), 1) << n;
    }
    EXPECT_EQ(w.u8_at(game::match_state::match_status_b), 0u);
    EXPECT_TRUE(calls_of("func_800EA5A8").empty());
    frame();
    EXPECT_EQ(phase(), 2);
    EXPECT_EQ(w.u8_at(game::match_state::match_status_b), 1u);
    EXPECT_EQ(first_args(first_call("func_800EA5A8"), 1), (std::vector<u32>{9}));
    EXPECT_EQ(calls_of("func_801267E8").size(), 31u);
}

TEST_F(MatchPhases, EveryDecidingCheckOfAPlayFrameMovesThePhaseOn) {
    w.put_u8(game::match_state::match_phase, 2);
    frame();
    EXPECT_EQ(phase(), 2);
    std::vector<std::string> names;
    std::vector<u32> masks;
    for (const Call& c : neighbours().calls) {
        names.push_back(c.name);
        if (c.name == "func_80123F34") {
            masks.push_back(c.args[0]);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"func_8012B080", "func_801267E8", "func_801237C8", "func_80123D64",
                                               "func_80123B48", "func_80123F34", "func_80123F34", "func_80123F34",
                                               "func_80123F34", "func_80123F34", "func_80123F34"}));
    // One check function is called six times with a different mask. The order matters for the
    // answers given below, which are matched to the calls by position.
    EXPECT_EQ(masks, (std::vector<u32>{8, 64, 32, 16, 256, 512}));
    neighbours().calls.clear();
    // The answer is judged by its low byte, so 0x100 counts as 0. The one decision in this frame
    // is the third answer of func_80123F34, the call with mask 32.
    neighbours().answers["func_80123D64"] = {0x100};
    neighbours().answers["func_80123F34"] = {0, 0, 1, 0};
    neighbours().answers["func_80123B48"] = {0};
    neighbours().answers["func_801237C8"] = {1};
    frame();
    EXPECT_EQ(phase(), 3) << "a low byte of 0 does not decide; the hold count's result is not used";
    EXPECT_EQ(calls_of("func_80123F34").size(), 6u) << "the remaining checks still run";
    w.put_u8(game::match_state::match_phase, 2);
    neighbours().answers["func_80123D64"] = {1};
    // The first check and the sixth mask, 512, both decide. Each adds one to the phase, so it goes
    // from 2 to 4 and the result phase 3 is passed over.
    neighbours().answers["func_80123F34"] = {0, 0, 0, 0, 0, 1};
    frame();
    EXPECT_EQ(phase(), 4) << "two decisions: two steps";
}

TEST_F(MatchPhases, WithTheAlternativeWorldOnlyItsStepRuns) {
    w.put_u8(game::match_state::match_phase, 2);
    w.put_u32(game::match_state::match_flags, 0x02);
    // A deciding answer is prepared on purpose: the phase stays at 2 because the check is never
    // called, not because it found nothing.
    neighbours().answers["func_80123D64"] = {1};
    frame();
    EXPECT_EQ(call_names(), (std::vector<std::string>{"func_8013D35C"}));
    EXPECT_EQ(phase(), 2);
    // The unused copy of the play checks ignores the bit.
    neighbours().calls.clear();
    // Flag 0x02 is still set here, and the same prepared answer now takes effect and moves the
    // phase to 3.
    w.call(func_801227C0_s9);
    EXPECT_EQ(phase(), 3);
    EXPECT_EQ(calls_of("func_80123F34").size(), 6u);
    EXPECT_TRUE(calls_of("func_8013D35C").empty());
}

// The values are 5, just above the last phase, and 0x80 and 0xFF, which are negative as signed
// bytes. The calls are never emptied in the loop, so the record has to stay empty throughout.
TEST_F(MatchPhases, ThePhaseOutsideItsRangeDoesNothing) {
    for (const u8 p : {5, 0x80, 0xFF}) {
        w.put_u8(game::match_state::match_phase, p);
        frame();
        EXPECT_TRUE(neighbours().calls.empty());
        EXPECT_EQ(w.u8_at(game::match_state::match_phase), p);
    }
}

TEST_F(MatchPhases, TheResultFrameFeaturesAnActorAndStartsTheEndWait) {
    // Actor 2 wins and actor 0 loses, so the winner is expected as the featured actor.
    w.put_u32(game::overlay_b_setup_words::result_word, (1u << 2) | (0x10u << 0));
    w.put_u8(game::match_state::match_phase, 3);
    frame();
    EXPECT_EQ(phase(), 4);
    EXPECT_EQ(static_cast<s8>(w.u8_at(rules::featured_actor)), 2);
    EXPECT_EQ(w.u8_at(game::match_state::match_status), 0x40u);
    EXPECT_EQ(end_frames(), 0);
    EXPECT_EQ(first_args(first_call("func_801267E8"), 1), (std::vector<u32>{1}));
    w.put_u8(game::match_state::match_phase, 3);
    // With 0x10 already in the status, the result frame does not add 0x40 and starts the count at
    // 150 instead of 0.
    w.put_u8(game::match_state::match_status, 0x10);
    frame();
    EXPECT_EQ(w.u8_at(game::match_state::match_status), 0x10u);
    EXPECT_EQ(end_frames(), 150);
}

TEST_F(MatchPhases, TheEndWaitShowsTheCodeAtNinetyAndTakesAPressFromNinetyOne) {
    // As a signed 16-bit value this is -16, so the display call must receive it sign-extended as
    // 0xFFFFFFF0.
    w.put_u16(rules::end_display_code, 0xFFF0);
    enter_end_wait(0);
    // The press is present from the first frame on, which shows that the 90 frames before the wait
    // opens ignore it instead of merely seeing none.
    press(3, 0x4000);
    for (int n = 1; n <= 90; n++) {
        frame();
        ASSERT_EQ(w.u8_at(game::match_state::match_status) & 0x80, 0) << n;
    }
    EXPECT_EQ(first_args(first_call("func_800E3A24"), 1), (std::vector<u32>{0xFFFFFFF0u}));
    EXPECT_EQ(calls_of("func_800E3A24").size(), 1u);
    frame();
    EXPECT_EQ(w.u8_at(game::match_state::match_status) & 0x80, 0x80);
    // Ending the match sets the count to 30000 and leaves the phase at 4; the end is signalled by
    // status bit 0x80 alone.
    EXPECT_EQ(end_frames(), 30000);
    EXPECT_EQ(phase(), 4);
    EXPECT_EQ(calls_of("func_801267E8").size(), 91u);
}

TEST_F(MatchPhases, OnlyABOrStartOnAnyPadEndsTheWait) {
    struct Case {
        u32 pad;
        u16 pressed;
        bool ends;
    };
    // The accepted buttons are 0x8000, 0x4000 and 0x1000, each tried on a different pad, and
    // 0x9000 combines two of them. The refused values cover 0x2000, which lies between the
    // accepted bits, and lower bits.
    const Case cases[] = {{0, 0x8000, true},  {1, 0x1000, true},  {2, 0x4000, true}, {3, 0x9000, true},
                          {0, 0x2000, false}, {1, 0x0F0F, false}, {2, 0x0030, false}};
    for (const Case& c : cases) {
        w.put_u8(game::match_state::match_status, 0);
        enter_end_wait(0);
        // Presses persist between cases, so all four pads are cleared before one is set; otherwise
        // an earlier pad would end a wait that must not end.
        for (u32 p = 0; p < 4; p++) {
            press(p, 0);
        }
        press(c.pad, c.pressed);
        EXPECT_EQ(frames_to_end(120), c.ends ? 91u : 0u) << c.pad << " " << std::hex << c.pressed;
        // When nothing ends the wait, the count stops at 91 although 120 frames have run.
        EXPECT_EQ(end_frames(), c.ends ? 30000 : 91);
    }
}

TEST_F(MatchPhases, TheTimedOptionEndsTheWaitWithoutAPress) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x8000);
    enter_end_wait(0);
    // From a count of 0 the wait ends on frame 181. From 150 it takes 31 frames, and 150 + 31 is
    // 181 again, so the option depends on the count and not on the frames spent waiting.
    EXPECT_EQ(frames_to_end(400), 181u);
    EXPECT_EQ(calls_of("func_800E3A24").size(), 1u);
    // After a time-limit ending the count starts at 150.
    w.put_u8(game::match_state::match_status, 0);
    enter_end_wait(0x10);
    EXPECT_EQ(end_frames(), 150);
    EXPECT_EQ(frames_to_end(400), 31u);
    // Starting at 150, the count has already passed 90, so the code is never shown. For the same
    // reason the press further down is accepted on the first frame.
    EXPECT_TRUE(calls_of("func_800E3A24").empty());
    // Without the option it takes a press from the first frame.
    w.put_u32(game::overlay_b_setup_words::match_option, 0);
    w.put_u8(game::match_state::match_status, 0);
    enter_end_wait(0x10);
    press(1, 0x8000);
    EXPECT_EQ(frames_to_end(10), 1u);
}

TEST_F(MatchPhases, WhileTheWorldAsksForItAPressOnlyMarksTheWorldAndClearsThePendingDisplay) {
    // With 0x100 alone, a press adds bit 0 to the flags, giving 0x101, and clears status bit 0x20,
    // but the match goes on through all 200 frames.
    w.put_u32(game::match_state::match_flags, 0x100);
    enter_end_wait(0x20);
    press(0, 0x8000);
    EXPECT_EQ(frames_to_end(200), 0u);
    EXPECT_EQ(w.u32_at(game::match_state::match_flags), 0x101u);
    EXPECT_EQ(w.u8_at(game::match_state::match_status) & 0x20, 0);
    w.put_u32(game::match_state::match_flags, 0x102);
    // The press made earlier is still in place and the count is already past 90, so one frame is
    // enough. This time bit 0 is not added and the flags stay at 0x102.
    EXPECT_EQ(frames_to_end(2), 1u) << "bit 1 as well: the press ends the wait";
    EXPECT_EQ(w.u32_at(game::match_state::match_flags), 0x102u);
}

TEST_F(MatchPhases, ThePendingDisplayTakesTheFeaturedActorsCode) {
    w.put_u8(rules::featured_actor, 2);
    w.put_u32(game::overlay_b_setup_words::result_word, 1u << 2);
    enter_end_wait(0x20);
    // Cleared after the result frame, so the value read next was written by the wait's first
    // frame: actor 2's display code 0x0300 with 0x20 added.
    w.put_u16(game::replay_control::display_mode_bits, 0);
    frame();
    EXPECT_EQ(w.u16_at(game::replay_control::display_mode_bits), 0x0320u);
    // No featured actor: the display state stays as it was.
    w.put_u32(game::overlay_b_setup_words::result_word, 0);
    w.put_u8(game::match_state::match_status, 0);
    enter_end_wait(0x20);
    EXPECT_EQ(static_cast<s8>(w.u8_at(rules::featured_actor)), -1);
    w.put_u16(game::replay_control::display_mode_bits, 0x1234);
    frame();
    EXPECT_EQ(w.u16_at(game::replay_control::display_mode_bits), 0x1234u);
    // The alternative world step runs in the end wait while bit 1 is set.
    w.put_u32(game::match_state::match_flags, 0x02);
    neighbours().calls.clear();
    frame();
    EXPECT_EQ(calls_of("func_8013D35C").size(), 1u);
    EXPECT_TRUE(calls_of("func_801267E8").empty());
}

TEST_F(MatchPhases, TheEndCopiesEveryActorsStandingBackByTheByteTable) {
    // The five attributes are not copied in their stored order: the second goes after the fourth,
    // so 1, 2, 3, 4, 5 is written as 1, 3, 4, 2, 5.
    const u8 traits[4][5] = {{1, 2, 3, 4, 5}, {11, 12, 13, 14, 15}, {21, 22, 23, 24, 25}, {31, 32, 33, 34, 35}};
    // The two low bits trade places on the way back and the rest are dropped: 1 becomes 2, 2
    // becomes 1, and 0xFF becomes 3.
    const u8 flags_5b[4] = {0, 1, 2, 0xFF};
    for (u32 k = 0; k < 4; k++) {
        // Only the low byte of the gauge is kept. Actor 1's 0x0128 is stored as 40, and actor 0's
        // 0x0100 as 0.
        w.put_u16(a(k) + actor::gauge, static_cast<u16>(0x0100 + 40 * k));
        w.put_bytes(a(k) + actor::attributes, {traits[k][0], traits[k][1], traits[k][2], traits[k][3], traits[k][4]});
        w.put_u8(a(k) + actor::contact_options, flags_5b[k]);
        w.put_u8(a(k) + actor::attribute_slot, static_cast<u8>(7 + k));
        // The filler 0xEE appears in no expected entry, so a byte that the copy skipped would
        // show.
        w.put_bytes(rules::entry_of(k), {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
    }
    enter_end_wait(0);
    press(0, 0x1000);
    ASSERT_EQ(frames_to_end(100), 91u);
    const std::vector<std::vector<u8>> expected = {
        {0x00, 1, 3, 4, 2, 5, 0, 7},
        {40, 11, 13, 14, 12, 15, 2, 8},
        {80, 21, 23, 24, 22, 25, 1, 9},
        {120, 31, 33, 34, 32, 35, 3, 10},
    };
    for (u32 k = 0; k < 4; k++) {
        EXPECT_EQ(w.bytes_at(rules::entry_of(k), 8), expected[k]) << k;
    }
}

TEST_F(MatchPhases, KeptEntryRecordsKeepTheirBytesYetTheMatchEnds) {
    for (u32 k = 0; k < 4; k++) {
        w.put_bytes(rules::entry_of(k), {1, 2, 3, 4, 5, 6, 7, 8});
        // A gauge of 99 differs from the first byte of the entry, so a copy made in spite of the
        // keep setting would be noticed.
        w.put_u16(a(k) + actor::gauge, 99);
    }
    enter_end_wait(0);
    w.put_u16(rules::keep_entry_records, 1);
    press(2, 0x8000);
    EXPECT_EQ(frames_to_end(100), 91u);
    for (u32 k = 0; k < 4; k++) {
        EXPECT_EQ(w.bytes_at(rules::entry_of(k), 8), (std::vector<u8>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

struct FeaturedCase {
    // The result word: winners in the low four bits, losers in the next four.
    u32 bits;
    // Written to each actor's flags, where 0x04 marks a computer-controlled actor and 0 a
    // pad-driven one.
    u8 roles[4];
    u32 options;
    // The expected actor index, or -1 when nobody is featured.
    s8 featured;
};

// The first winner is featured unless it is computer-controlled and a pad-driven loser exists, in
// which case the first such loser is taken. With no winner, or with three, the answer is -1.
TEST_F(MatchPhases, TheFeaturedActorFollowsTheWinnerOrAPadDrivenLoser) {
    const u32 w0 = 1u << 0, w1 = 1u << 1, w2 = 1u << 2, w3 = 1u << 3;
    const u32 l0 = 0x10u << 0, l1 = 0x10u << 1, l3 = 0x10u << 3;
    const FeaturedCase cases[] = {
        {0, {0, 0, 0, 0}, 0, -1},
        {w2 | l0, {0, 0, 0, 0}, 0, 2},
        {w2 | l0, {0, 0, 0x04, 0}, 0, 0},         // a computer winner, a pad-driven loser
        {w2 | l0, {0x04, 0, 0x04, 0}, 0, 2},      // both computer-controlled
        {w2, {0, 0, 0x04, 0}, 0, 2},              // no loser
        {w1 | w3 | l0, {0, 0x04, 0, 0}, 0, 0},    // the first of two winners
        {w0 | w1 | w2 | l3, {0, 0, 0, 0}, 0, -1}, // more than two winners
        {w3 | l1 | l0, {0, 0, 0, 0x04}, 0, 0},    // the first loser in index order
    };
    for (const FeaturedCase& c : cases) {
        w.put_u32(game::overlay_b_setup_words::result_word, c.bits);
        w.put_u32(game::overlay_b_setup_words::match_option, c.options);
        for (u32 k = 0; k < 4; k++) {
            w.put_u8(a(k) + actor::actor_flags, c.roles[k]);
        }
        EXPECT_EQ(static_cast<s8>(w.call(func_80127388)), c.featured) << std::hex << c.bits;
        // The whole register is checked as well, since -1 must come back as 0xFFFFFFFF and not as
        // 0xFF.
        EXPECT_EQ(static_cast<s32>(w.reg(guest::v0)), c.featured) << "returned sign-extended";
    }
    // Option 0x200 marks the first winner's partner.
    w.put_u32(game::overlay_b_setup_words::match_option, 0x200);
    w.put_u32(game::overlay_b_setup_words::result_word, w2 | l0);
    // The bit already set must survive: 0x0100 becomes 0x0104, so the mark is added to the
    // partner's flags and does not replace them, while the winner's own flags stay 0.
    w.put_u16(a(3) + actor::extra_flags, 0x0100);
    EXPECT_EQ(static_cast<s8>(w.call(func_80127388)), 2);
    EXPECT_EQ(w.u16_at(a(3) + actor::extra_flags), 0x0104u);
    EXPECT_EQ(w.u16_at(a(2) + actor::extra_flags), 0u);
}

} // namespace
} // namespace match_phases_cases
