// The press countdown pair frame by frame through the state step: the
// countdown a round starts with, what presses take off it, the hold at 0,
// the escape cue and the partner's answer in the frame it is given, the
// periodic action of state 78, and the partner's first frame that does not
// read its cues.
#include "../cue_pair_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace countdown_pairs_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace cp = game::cue_pairs;
namespace match = game::match_state;
namespace st = cue_states;
namespace setup = game::overlay_b_setup_words;

// A watches (71), B counts (72).
class Countdowns : public CuePairs {
protected:
    Countdowns() {
        for (s16 id = 7000; id <= 7012; id++) {
            w.animations.add(id, 10);
        }
        for (s16 id = 6619; id <= 6630; id++) {
            w.animations.add(id, 200);
        }
        w.animations.add(6579, 10);
        w.start_animation(a(), 7000);
        answer("func_8012018C", {0});
        answer("func_8013EE44", {0});
    }
    void settings(u32 s) { w.put_u32(setup::rule_flags, s); }
    void able(bool on_a, bool on_b) {
        w.put_u8(a() + actor::actor_flags, on_a ? 0x08 : 0x00);
        w.put_u8(b() + actor::actor_flags, on_b ? 0x08 : 0x00);
    }
    // Signed, because a countdown that has run out reads -1 rather than 0.
    s16 countdown() const { return half(b(), actor::recovery_count); }
};

// With setting 0x20 the time from func_8012062C counts only when both actors are able, and then at
// least 15: an answer of 8 becomes 15 and 40 stays 40. With one actor or neither able the start is
// 30, for the answers 40 and 8 alike. A marked counter starts at 30 without asking, unless 0x100
// is set as well; without 0x20 the start is 5.
TEST_F(Countdowns, TheRoundStartsItsCountdownByTheSettingsTheMarkAndBothActorsAbility) {
    struct Case {
        const char* name;
        u32 settings;
        bool marked;
        std::optional<u32> timer;
        bool able_a, able_b;
        s16 start;
        bool both_bit;
    };
    const Case cases[] = {
        {"no timed countdown", 0x00, false, {}, true, true, 5, false},
        {"marked", 0x20, true, {}, true, true, 30, false},
        {"marked, timed even so", 0x120, true, 20, true, true, 20, true},
        {"a short time raised", 0x20, false, 8, true, true, 15, true},
        {"only the counter able", 0x20, false, 40, true, false, 30, false},
        {"only the partner able", 0x20, false, 40, false, true, 30, false},
        {"both able", 0x20, false, 40, true, true, 40, true},
        {"neither able, short", 0x20, false, 8, false, false, 30, false},
    };
    for (const Case& c : cases) {
        states(st::watching, st::counting);
        settings(c.settings);
        able(c.able_a, c.able_b);
        w.put_u16(b() + actor::state_flags, c.marked ? 0x0020 : 0x0000);
        // 7 and, further down, 9 are values to recognise: 8 shows that asking for the time adds
        // one to half_1E, and 0 shows that the start of the round clears the periodic count.
        w.put_u16(b() + actor::half_1E, 7);
        w.put_u16(b() + actor::motion_flags, 0);
        w.put_u16(cp::periodic_frames_of(1), 9);
        if (c.timer) {
            answer("func_8012062C", {*c.timer});
        }
        fresh();
        frame();
        EXPECT_EQ(countdown(), c.start - 1) << c.name << ": its first frame of counting follows at once";
        const std::vector<Call> timer = calls_of("func_8012062C");
        EXPECT_EQ(timer.size(), c.timer ? 1u : 0u) << c.name;
        if (!timer.empty()) {
            EXPECT_EQ(first_args(timer[0], 3), (std::vector<u32>{b(), a(), 1})) << c.name;
        }
        EXPECT_EQ(half(b(), actor::half_1E), c.timer ? 8 : 7) << c.name;
        EXPECT_EQ((w.u16_at(b() + actor::motion_flags) & 0x0400) != 0, c.both_bit) << c.name;
        EXPECT_EQ(w.u16_at(cp::periodic_frames_of(1)), 0u) << c.name << ": cleared, and counted only in state 78";
        // The frame asks for presses twice, with last argument 0 and then 1. The next test relies
        // on this order when it lists its answers.
        const std::vector<Call> presses = calls_of("func_8013EE44");
        ASSERT_EQ(presses.size(), 2u) << c.name;
        EXPECT_EQ(first_args(presses[0], 3), (std::vector<u32>{b(), 0, 0}));
        EXPECT_EQ(first_args(presses[1], 3), (std::vector<u32>{b(), 0, 1}));
        neighbours().answers.erase("func_8012062C");
    }
}

TEST_F(Countdowns, APressResultOfFourTakesFourFramesOffATwoOnlyTheOrdinaryOne) {
    // The countdown starts at 30, since setting 0x20 meets a marked counter. Result 0 leaves the
    // ordinary 29, 1 takes two in total, 3 takes three and 4 takes four, down to 26; 2 has no
    // effect of its own.
    const struct {
        u32 result;
        s16 left;
    } cases[] = {{0, 29}, {1, 28}, {2, 29}, {3, 27}, {4, 26}};
    for (const auto& c : cases) {
        states(st::watching, st::counting);
        settings(0x20);
        w.put_u16(b() + actor::state_flags, 0x0020);
        // Answers go out in call order: 0 to the frame's first question, the result under test to
        // the second, and 0 again so that the next frame loses only its ordinary one.
        answer("func_8013EE44", {0, c.result, 0});
        input(1, 0, 0x8000);
        frame();
        EXPECT_EQ(countdown(), c.left) << c.result;
        frame();
        EXPECT_EQ(countdown(), c.left - 1) << c.result << ": the ordinary frame after";
    }
}

TEST_F(Countdowns, TheCountdownRunsOutIntoTheEscapeCueWhichThePartnerAnswersAndTheCounterFollowsInThatFrame) {
    states(st::watching, st::counting);
    settings(0);
    // From 5 the frames leave 4, 3, 2, 1 and 0. Reaching 0 does not give the cue yet; that takes
    // the sixth frame, which goes below it to -1.
    for (int f = 1; f <= 5; f++) {
        frame();
        EXPECT_EQ(countdown(), 5 - f);
        EXPECT_EQ(cues(a()) & 0x1F, 0) << f;
    }
    fresh();
    frame();
    EXPECT_EQ(countdown(), -1);
    EXPECT_EQ(cues(a()) & 0x1F, 0x02);
    EXPECT_EQ(first_args(first_call("func_800F6744"), 2), (std::vector<u32>{b(), 19}));
    EXPECT_EQ(first_args(first_call("func_8012018C"), 3), (std::vector<u32>{b(), b(), a()}));
    fresh();
    frame();
    // The partner takes the cue first in the frame, then the counter sees its 0x20.
    EXPECT_EQ(cues(a()) & 0x20, 0x20);
    EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{7002 + 2, 6}}));
    EXPECT_EQ(step(a()), 2);
    EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{7002 + 2 + 1, 6}}));
    EXPECT_EQ(step(b()), 2);
    EXPECT_TRUE(calls_of("func_8012018C").empty()) << "no second escape";
}

TEST_F(Countdowns, AStickPushHoldsTheCountdownAt0SoTheEscapeCueIsNeverGiven) {
    states(st::watching, st::counting);
    settings(0);
    input(1, 0, 0, 0, true);
    // Without the push the sixth frame would give the cue, so fifteen frames go well past it. The
    // count stops at 0 from the fifth frame on, and the counter stays in sub-step 1.
    for (int f = 1; f <= 15; f++) {
        frame();
        EXPECT_EQ(countdown(), f < 5 ? 5 - f : 0) << f;
        EXPECT_EQ(cues(a()) & 0x1F, 0) << f;
    }
    EXPECT_TRUE(calls_of("func_8012018C").empty());
    EXPECT_TRUE(calls_of("func_800F6744").empty());
    EXPECT_EQ(step(b()), 1);
}

TEST_F(Countdowns, InState78ThePartnersActionLandsEvery31stFrame) {
    // The same run in state 72 is the control and must land nothing. A time of 200 with both
    // actors able leaves 130 after 70 frames, so the countdown cannot end either run first. The
    // landings are 31 frames apart, which puts the third at 93, outside the run.
    for (const u16 counting : {st::periodic, st::counting}) {
        states(st::watching, counting);
        settings(0x20);
        able(true, true);
        answer("func_8012062C", {200});
        fresh();
        std::vector<int> landed;
        for (int f = 1; f <= 70; f++) {
            // The log keeps growing within a run, so a landing is a frame that made it longer. The
            // arguments a, a, b tell the partner's action from the escape, which passes b, b, a.
            const std::size_t before = calls_of("func_8012018C").size();
            frame();
            const std::vector<Call> now = calls_of("func_8012018C");
            if (now.size() > before) {
                EXPECT_EQ(first_args(now.back(), 3), (std::vector<u32>{a(), a(), b()})) << f;
                landed.push_back(f);
            }
        }
        EXPECT_EQ(landed, counting == st::periodic ? (std::vector<int>{31, 62}) : std::vector<int>{}) << counting;
        EXPECT_EQ(step(b()), 1);
    }
}

TEST_F(Countdowns, ThePartnerIgnoresItsCuesOnTheFirstFrameOfSubStep1) {
    struct Case {
        const char* name;
        u16 gives_way; // the counter's half +0x4E
        u16 pressed;   // the partner's
        bool control_mode;
        u16 first, second; // the partner's cues after frames 1 and 2
        u16 counter_second;
    };
    // On frame 1 each case leaves only 0x80, though its condition already holds; frame 2 acts on
    // it. Giving way (0x0001) raises 0x08, but not with 0x0002 beside it. A press or the control
    // mode raises 0x21, the counter answers with 0x40 and the partner goes on to sub-step 2.
    const Case cases[] = {
        {"the counter gives way", 0x0001, 0, false, 0x80, 0x88, 0x00},
        {"gives way while holding on", 0x0003, 0, false, 0x80, 0x80, 0x00},
        {"a press", 0, 0x0010, false, 0x80, 0xA1, 0x40},
        {"the control mode", 0, 0, true, 0x80, 0xA1, 0x40},
    };
    for (const Case& c : cases) {
        states(st::watching, st::counting);
        settings(0);
        // An earlier case may have put the partner into 7004, so the watching animation is started
        // anew.
        w.start_animation(a(), 7000);
        w.put_u16(b() + actor::extra_flags, c.gives_way);
        w.put_u8(match::match_status, c.control_mode ? match::match_event_held : 0);
        input(0, 0, c.pressed);
        fresh();
        frame();
        EXPECT_EQ(cues(a()), c.first) << c.name;
        EXPECT_EQ(cues(b()), 0) << c.name;
        frame();
        EXPECT_EQ(cues(a()), c.second) << c.name;
        EXPECT_EQ(cues(b()), c.counter_second) << c.name;
        if ((c.second & 0x20) != 0) {
            EXPECT_EQ(played(a()).back(), (std::vector<u32>{7002 + 2, 6})) << c.name;
            EXPECT_EQ(step(a()), 2) << c.name;
        } else {
            EXPECT_EQ(step(a()), 1) << c.name;
        }
    }
    w.put_u8(match::match_status, 0);
}

TEST_F(Countdowns, TheCounterLeavesByItsPostureOrIntoState51) {
    struct Case {
        const char* name;
        u16 state;
        u16 gives_way, marked, partner_record_bits, own_cue;
        bool by_posture;
    };
    // State 72 leaves by posture only for bit 0x0001 of the counter; its second case sets the
    // mark, the partner's action bit 0x4 and the cue 0x40 together to show that none of them
    // counts there. In state 78 any one of the four is enough. Otherwise the counter enters state
    // 51 with motion bit 0x0010 set.
    const Case cases[] = {
        {"72, giving way", st::counting, 0x0001, 0, 0, 0, true},
        {"72, marked is not enough", st::counting, 0, 0x0020, 0x4, 0x40, false},
        {"78, giving way", st::periodic, 0x0001, 0, 0, 0, true},
        {"78, marked", st::periodic, 0, 0x0020, 0, 0, true},
        {"78, the partner's action", st::periodic, 0, 0, 0x4, 0, true},
        {"78, the partner's cue", st::periodic, 0, 0, 0, 0x40, true},
        {"78, none", st::periodic, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        states(st::watching, c.state, 1, 2);
        // The counter's animation is at its end while the partner's still runs, so the way out
        // hangs on the counter's own animation.
        w.put_u16(a() + actor::animation_frames_left, 5);
        w.put_u16(b() + actor::animation_frames_left, 0);
        w.put_u16(b() + actor::extra_flags, c.gives_way);
        w.put_u16(b() + actor::state_flags, c.marked);
        w.put_u16(b() + actor::motion_flags, 0);
        w.put_u16(b() + actor::pair_step_bits, c.own_cue);
        // Written through the partner's record pointer in each case, zero included, so the 0x4 of
        // one case does not reach the next.
        w.put_u32(w.u32_at(a() + actor::action_record) + game::action_records::action_bits, c.partner_record_bits);
        fresh();
        w.frame(1);
        EXPECT_EQ(calls_of("func_800F76E8").size(), c.by_posture ? 1u : 0u) << c.name;
        if (!c.by_posture) {
            EXPECT_EQ(state(b()), 51) << c.name;
            EXPECT_EQ(w.u16_at(b() + actor::motion_flags) & 0x0010, 0x0010) << c.name;
        }
        EXPECT_EQ(calls_of("func_8013BF8C").size(), 1u) << c.name;
    }
}

} // namespace
} // namespace countdown_pairs_cases
