// The countdown and pairing bodies: the five-frame turn and its one chance,
// the draws of the chance reaction, the countdown and what skips or cuts it,
// and the split of a pair.
#include "../move_body_world.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

namespace countdown_bodies_cases {
namespace {

using namespace overlay_b_test;
using namespace move_world;
namespace actor = game::actor_record;
using Entry = MoveBodyWorld::Entry;
using Played = std::vector<std::pair<s16, u32>>;

// Guest addresses of the bodies under test. w.run calls one for a single frame, so several runs of
// the same address play consecutive frames of one state.
constexpr u32 pairing = 0x8011C324;
constexpr u32 side_turn = 0x8011C4E4;
constexpr u32 hit_countdown = 0x8011C77C;
constexpr u32 countdown_first = 0x8011CBDC;
constexpr u32 chance_choice = 0x8011D7A8;
// A byte of its own, outside the actor records. Bit 0x40 here counts as a known result, and
// together with bit 0x0004 of the actor's extra_flags it skips the countdown.
constexpr u32 match_status = 0x8016ED2A;

class Countdown : public ::testing::Test {
protected:
    // The neighbours' answers are scripted before a body runs: the chance draw func_80120BA0 loses
    // with 0 and the timer func_8012062C gives 45 frames. The call log is cleared last, so a test
    // counts just the calls its own runs make. A test that needs another answer overwrites it
    // before its run.
    Countdown() {
        w.put_state(w.a(), 20, 0);
        neighbours().answers["func_80120BA0"] = {0};
        neighbours().answers["func_8012062C"] = {45};
        neighbours().answers["func_8012018C"] = {0};
        neighbours().calls.clear();
    }
    MoveBodyWorld w;
};

TEST_F(Countdown, TheSideTurnMovesTheFacingOnExactlyFiveFrames) {
    // Side 1 (outward -980) from facing 1000: the difference -1980, a fifth
    // of it -396 a frame.
    w.put_u16(w.a() + actor::target_quarter, 5); // only its low two bits count
    w.put_word(w.a(), actor::facing, 1000);
    // 1000 - 396 = 604, then 208, -188, -584 and -980 on the fifth frame. The three further
    // entries stay at -980: the turn is bounded by the frame count and does not go on past the
    // target, although the frame counter keeps rising.
    const s32 expected[] = {604, 208, -188, -584, -980, -980, -980, -980};
    for (int f = 0; f < 8; f++) {
        w.run(side_turn);
        EXPECT_EQ(w.word(w.a(), actor::facing), expected[f]) << "frame " << f;
        EXPECT_EQ(w.half(w.a(), actor::move_frames), f + 1);
        EXPECT_EQ(w.half(w.a(), actor::sub_step), 1);
    }
    EXPECT_EQ(w.word(w.a(), actor::turn_step), -396);
    // The log is not cleared between the eight runs, so a single entry shows that the animation is
    // started on the first frame and not restarted while the sub-step stays at 1.
    EXPECT_EQ(w.played(w.a()), (Played{{5841, 3}}));
}

TEST_F(Countdown, TheSideTurnDrawsItsChanceAtMostOncePerState) {
    // Each row feeds its presses one frame at a time. 0x8000 and 0x0010 open the draw, while
    // 0x0001, 0x0F00, 0x2000 and 0x1000 do not. In the second row the draw comes on frame three,
    // and the 0x4000 of frame four adds no second one. Meter bit 0x04 on the linked actor alone
    // blocks the draw; with the bit on both actors it is allowed.
    const struct {
        const char* name;
        u16 style;
        u8 a_meter, l_meter;
        std::vector<u16> presses; // one a frame
        u32 draws;
    } cases[] = {
        {"A on every frame", 0, 0, 0, {0x8000, 0x8000, 0x8000, 0x8000}, 1},
        {"R on the third frame", 0, 0, 0, {0, 0, 0x0010, 0x4000}, 1},
        {"no hold press", 0, 0, 0, {0x0001, 0x0F00, 0x2000, 0x1000}, 0},
        {"the actor marked 0x0080", 0x0080, 0, 0, {0x8000, 0x8000}, 0},
        {"weaker than the other", 0, 0, 0x04, {0x8000, 0x8000}, 0},
        {"both weak", 0, 0x04, 0x04, {0x8000, 0x8000}, 1},
    };
    for (const auto& c : cases) {
        // A new state: its marks cleared, as an entry leaves them.
        w.put_state(w.a(), 20, 0);
        // A draw leaves 0x0001 in this word, as checked below, and that mark is what holds back a
        // second draw. Left over from the previous row, it would suppress the draw of this one.
        w.put_u16(w.a() + actor::state_marks, 0);
        w.put_u16(w.a() + actor::move_style_bits, c.style);
        w.put_u8(w.a() + actor::meter_flags, c.a_meter);
        w.put_u8(w.l() + actor::meter_flags, c.l_meter);
        neighbours().calls.clear();
        for (const u16 p : c.presses) {
            w.pressed(p);
            w.run(side_turn);
        }
        const auto drawn = calls_of("func_80120BA0");
        // An assertion and not an expectation, because the code below indexes drawn[0] and must
        // not run on an empty list.
        ASSERT_EQ(drawn.size(), c.draws) << c.name;
        if (c.draws == 1) {
            EXPECT_EQ(first_args(drawn[0], 3), (std::vector<u32>{w.a(), 0, 3})) << c.name;
            EXPECT_EQ(w.u16_at(w.a() + actor::state_marks), 0x0001u) << c.name;
        }
    }
}

TEST_F(Countdown, TheSideTurnEndsByTheChance) {
    // In state 20 the end animation is 5839 on a loss and 5840 on a win; state 21 uses 5842 and
    // 5843. The win also decides where the body goes on: sub-step 3 instead of 2.
    const struct {
        u32 won;
        s16 state;
        s16 animation;
        s16 sub_step;
    } cases[] = {{0, 20, 5839, 2}, {0, 21, 5842, 2}, {1, 20, 5840, 3}, {1, 21, 5843, 3}};
    for (const auto& c : cases) {
        w.put_state(w.a(), c.state, 1);
        w.put_u16(w.a() + actor::state_marks, 0);
        // The animation has already run out in the frame of the press. The draw must therefore
        // come before the end is handled, or its result could not choose the animation of this
        // same run.
        w.put_u16(w.a() + actor::animation_frames_left, 0);
        w.pressed(0x8000);
        neighbours().answers["func_80120BA0"] = {c.won};
        neighbours().calls.clear();
        w.run(side_turn);
        EXPECT_EQ(w.played(w.a()), (Played{{c.animation, 3}})) << c.state << " " << c.won;
        EXPECT_EQ(w.half(w.a(), actor::sub_step), c.sub_step);
    }
}

TEST_F(Countdown, TheChanceReactionDrawsOnceOnFailureAndTwiceOnSuccess) {
    neighbours().answers["func_80132F80"] = {5651};
    // Both limits are inclusive: the first draw passes at 300 and fails at 301, the second passes
    // at 500 and fails at 501. A first failure ends the drawing, so 999 costs one draw, and
    // profile bit 0x400 changes its animation from 5727 to 5728. Once the first draw passes,
    // status bit 0x40000 is set whatever the second gives. Failing the second enters state 56
    // without playing anything here and adds 0x24000, which makes 0x64000.
    const struct {
        const char* name;
        std::vector<s16> pool;
        u32 profile_bits;
        u32 draws;
        std::vector<Entry> entries;
        Played played;
        u32 status;
        s16 sub_step;
    } cases[] = {
        {"300 fails", {301}, 0, 1, {}, {{5727, 3}}, 0, 1},
        {"300 fails, profile bit", {999}, 0x400, 1, {}, {{5728, 3}}, 0, 1},
        {"300 then 500 pass", {300, 500}, 0, 2, {}, {{5651, 3}}, 0x40000, 2},
        {"300 passes, 500 fails", {0, 501}, 0, 2, {{MoveBodyWorld::a(), 56, 'p'}}, {}, 0x64000, 0},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 20, 0);
        w.put_u32(w.a() + actor::status_bits, 0);
        w.put_u32(MoveBodyWorld::profile(0) + 0x30, c.profile_bits);
        // The script hands out its values in order, and the draw count is per script, so each row
        // compares against its own number.
        w.pool().script(c.pool);
        neighbours().calls.clear();
        w.run(chance_choice);
        EXPECT_EQ(w.pool().draws(), c.draws) << c.name;
        EXPECT_EQ(w.entries(), c.entries) << c.name;
        EXPECT_EQ(w.played(w.a()), c.played) << c.name;
        EXPECT_EQ(w.u32_at(w.a() + actor::status_bits), c.status) << c.name;
        EXPECT_EQ(w.half(w.a(), actor::sub_step), c.sub_step) << c.name;
    }
}

TEST_F(Countdown, TheChanceReactionDrawsNothingWhenFreeOrTouched) {
    const struct {
        u16 flags, contact;
        s16 animation;
    } cases[] = {{0x0010, 0, 6581}, {0x0000, 0x0002, 5728}};
    for (const auto& c : cases) {
        w.put_state(w.a(), 20, 0);
        w.put_u16(w.a() + actor::state_flags, c.flags);
        w.put_u16(w.a() + actor::motion_flags, c.contact);
        w.put_half(w.a(), actor::direction_quarter, 3);
        // Two zeros would pass both limits, so a draw made by mistake would show in the count and
        // also lead to another animation.
        w.pool().script({0, 0});
        neighbours().calls.clear();
        w.run(chance_choice);
        EXPECT_EQ(w.pool().draws(), 0u);
        EXPECT_EQ(w.played(w.a()), (Played{{c.animation, 3}}));
        // The free actor is also turned at once to the outward angle of its direction quarter,
        // here 3. The touched row makes no claim about the facing.
        if (c.flags == 0x0010) {
            EXPECT_EQ(w.word(w.a(), actor::facing), outward_angles[3]);
        }
        ASSERT_EQ(calls_of("func_80139250").size(), 1u) << "every frame first";
        EXPECT_EQ(calls_of("func_80139250")[0].args[3], 0xFFFFEu);
    }
}

TEST_F(Countdown, AKnownResultWithTheMarkSkipsTheCountdown) {
    // Sub-step 4 of the hit body, sub-step 2 of the countdown-first body.
    const struct {
        const char* name;
        u8 status;
        u16 mark;
        s16 counter;
        s16 stick;
        bool plays;
        u32 mode;
        s16 counter_after;
    } cases[] = {
        {"skipped", 0x40, 0x0004, 5, 0, true, 2, 5},
        {"result known, no mark: counts", 0x40, 0x0000, 5, 0, false, 0, 4},
        {"mark, result not known: counts", 0x00, 0x0004, 5, 0, false, 0, 4},
        {"counted out", 0x00, 0x0000, 0, 0, true, 0, -1},
        {"counted out, stick cuts it", 0x00, 0x0000, 0, 1, false, 0, 0},
    };
    const struct {
        u32 body;
        s16 sub_step;
        s16 animation;
    } bodies[] = {{hit_countdown, 4, 5885}, {countdown_first, 2, 5908}};
    for (const auto& b : bodies) {
        for (const auto& c : cases) {
            w.put_state(w.a(), 20, b.sub_step);
            w.put_u16(w.a() + actor::motion_flags, 0x0001);
            w.put_u8(match_status, c.status);
            w.put_u16(w.a() + actor::extra_flags, c.mark);
            w.put_half(w.a(), actor::recovery_count, c.counter);
            w.stick(c.stick);
            neighbours().calls.clear();
            w.run(b.body);
            // func_8013F06C belongs to the counting path, so its absence proves that the skip
            // bypassed the countdown and did not merely shorten it.
            const bool counted = c.status == 0 || c.mark == 0;
            EXPECT_EQ(calls_of("func_8013F06C").size(), counted ? 1u : 0u) << c.name;
            if (c.plays) {
                // The hit body plays its animation with mode 2 when the countdown was skipped and
                // 0 when it ran out. The countdown-first body uses 2 in both cases.
                EXPECT_EQ(w.played(w.a()), (Played{{b.animation, b.body == hit_countdown ? c.mode : 2}})) << c.name;
                EXPECT_EQ(w.half(w.a(), actor::sub_step), b.sub_step + 1) << c.name;
            } else {
                EXPECT_TRUE(w.played(w.a()).empty()) << c.name;
                EXPECT_EQ(w.half(w.a(), actor::sub_step), b.sub_step) << c.name;
            }
            EXPECT_EQ(w.half(w.a(), actor::recovery_count), c.counter_after) << c.name;
        }
    }
}

TEST_F(Countdown, TheHitBodyPlacesHitsAndCountsDown) {
    // Sub-step 0 with the contact bit: side 3's first positions, turned
    // toward the corner angle; arrived, its hit animation.
    w.put_u16(w.a() + actor::target_quarter, 3);
    w.put_u16(w.a() + actor::motion_flags, 0x0001);
    // 100 units off the corner angle is close enough to arrive within this one run, so the turning
    // animation 5877 and the hit animation 5879 both appear in the log, in that order.
    w.put_word(w.a(), actor::facing, corner_angles[3] + 100);
    w.run(hit_countdown);
    EXPECT_EQ(w.f32_at(w.a() + actor::position_x), positions_a[3][0]);
    EXPECT_EQ(w.f32_at(w.a() + actor::position_z), positions_a[3][1]);
    EXPECT_EQ(w.played(w.a()), (Played{{5877, 2}, {5879, 2}}));
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 1);
    // Sub-step 1 once the animation ran out: slot 13, the hit on the
    // partner with this actor receiving, the next sub-step.
    w.put_u16(w.a() + actor::animation_frames_left, 0);
    neighbours().calls.clear();
    w.run(hit_countdown);
    ASSERT_EQ(calls_of("func_8012018C").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_8012018C")[0], 3), (std::vector<u32>{w.a(), w.l(), w.a()}));
    EXPECT_EQ(first_args(calls_of("func_800F6744")[0], 2), (std::vector<u32>{w.a(), 13}));
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 2);
    EXPECT_EQ(w.u8_at(w.a() + actor::frame_marks) & 0x01, 0x01);
    // Sub-step 2 runs into 3 and 4: the timer of mode 2, the placement with
    // its facing, one placement counted.
    w.put_u8(w.a() + actor::byte_5F, 7);
    neighbours().calls.clear();
    w.run(hit_countdown);
    ASSERT_EQ(calls_of("func_8012062C").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_8012062C")[0], 3), (std::vector<u32>{w.a(), 0, 2}));
    EXPECT_EQ(w.half(w.a(), actor::recovery_count), 44) << "45, then counted once in sub-step 4";
    EXPECT_EQ(w.u8_at(w.a() + actor::byte_5F), 1u);
    EXPECT_EQ(w.word(w.a(), actor::facing), corner_angles[3]);
    EXPECT_EQ(w.played(w.a()), (Played{{5883, 0}}));
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 4);
}

TEST_F(Countdown, WithoutTheContactBitTheHitBodyTakesTheOtherSideTables) {
    // Style bit 0x0040 leaves the placement and the turn 5876 alone but replaces the second
    // animation, 5878 by 5886, and sends the body to sub-step 6 instead of 1.
    const struct {
        u16 style;
        Played played;
        s16 sub_step;
    } cases[] = {{0x0000, {{5876, 2}, {5878, 2}}, 1}, {0x0040, {{5876, 2}, {5886, 2}}, 6}};
    for (const auto& c : cases) {
        w.put_state(w.a(), 20, 0);
        w.put_u16(w.a() + actor::target_quarter, 1);
        w.put_u16(w.a() + actor::move_style_bits, c.style);
        // Already at the edge angle of side 1, so the turn is finished in the first run and the
        // second animation follows straight away.
        w.put_word(w.a(), actor::facing, edge_angles[1]);
        neighbours().calls.clear();
        w.run(hit_countdown);
        EXPECT_EQ(w.f32_at(w.a() + actor::position_x), positions_c[1][0]);
        EXPECT_EQ(w.f32_at(w.a() + actor::position_z), positions_c[1][1]);
        EXPECT_EQ(w.played(w.a()), c.played);
        EXPECT_EQ(w.half(w.a(), actor::sub_step), c.sub_step);
    }
}

TEST_F(Countdown, TheCountdownFirstBodyTimesThenPlaces) {
    w.put_u16(w.a() + actor::target_quarter, 2);
    w.put_u8(w.a() + actor::byte_5F, 9);
    // One run goes from sub-step 0 to 2: it sets the timer, here with mode 7 where the hit body
    // passes 2, then places the actor from its own position table and faces it to the edge angle.
    // The placement count restarts here as well, from 9 to 1.
    w.run(countdown_first);
    ASSERT_EQ(calls_of("func_8012062C").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_8012062C")[0], 3), (std::vector<u32>{w.a(), 0, 7}));
    EXPECT_EQ(w.f32_at(w.a() + actor::position_x), positions_b[2][0]);
    EXPECT_EQ(w.f32_at(w.a() + actor::position_z), positions_b[2][1]);
    EXPECT_EQ(w.word(w.a(), actor::facing), edge_angles[2]);
    EXPECT_EQ(w.u8_at(w.a() + actor::byte_5F), 1u);
    EXPECT_EQ(w.played(w.a()), (Played{{5903, 0}}));
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 2);
    EXPECT_EQ(w.u8_at(w.a() + actor::frame_marks) & 0x08, 0x08);
}

TEST_F(Countdown, InTheSplitAGoesTo55AndLWaitsForCode512) {
    w.put_u8(w.l() + actor::response_bits, 0x04);
    // L starts in an unrelated state and sub-step, so the 66 and 2 found below can come only from
    // A's run, which moves both actors of the pair.
    w.put_state(w.l(), 30, 3);
    w.run(pairing);
    EXPECT_EQ(w.played(w.a()), (Played{{5909, 3}}));
    EXPECT_EQ(w.half(w.a(), actor::state_id), 65);
    EXPECT_EQ(w.half(w.l(), actor::state_id), 66);
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 1);
    EXPECT_EQ(w.half(w.l(), actor::sub_step), 2);
    // A: nothing until its animation has exactly one frame left.
    for (const s16 left : {3, 2, 0}) {
        w.put_half(w.a(), actor::animation_frames_left, left);
        neighbours().calls.clear();
        w.run(pairing);
        EXPECT_TRUE(w.entries().empty()) << left;
    }
    w.put_half(w.a(), actor::animation_frames_left, 1);
    neighbours().calls.clear();
    w.run(pairing);
    EXPECT_EQ(w.entries(), (std::vector<Entry>{{w.a(), 55, 'p'}}));
    EXPECT_EQ(calls_of("func_8013BF8C").size(), 1u);
    // L as the current actor: its countdown once code 512 takes effect.
    w.put_u32(block + 0x08, w.l());
    w.put_u32(block + 0x0C, w.a());
    w.put_u8(w.l() + actor::byte_5F, 4);
    // With five frames left code 512 is asked for but has no effect yet, so the timer and the
    // placement count stay untouched. With one frame left it takes effect: the timer gives 45 and
    // the count returns to 0.
    w.put_half(w.l(), actor::animation_frames_left, 5);
    neighbours().calls.clear();
    w.run(pairing);
    EXPECT_EQ(w.codes(), (std::vector<u32>{512}));
    EXPECT_TRUE(calls_of("func_8012062C").empty());
    EXPECT_EQ(w.u8_at(w.l() + actor::byte_5F), 4u);
    w.put_half(w.l(), actor::animation_frames_left, 1);
    neighbours().calls.clear();
    w.run(pairing);
    ASSERT_EQ(calls_of("func_8012062C").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_8012062C")[0], 3), (std::vector<u32>{w.l(), 0, 2}));
    EXPECT_EQ(w.half(w.l(), actor::recovery_count), 45);
    EXPECT_EQ(w.u8_at(w.l() + actor::byte_5F), 0u);
}

TEST_F(Countdown, WithoutTheResponseTheLinkedAnimationIsFollowed) {
    // Without response bit 0x04 on L there is no split. A answers L's animation 5883 with 5884 and
    // takes over L's second status word whole.
    w.put_u16(w.l() + actor::animation_id, 5883);
    w.put_u32(w.l() + actor::status_bits_b, 0x12345678);
    w.run(pairing);
    EXPECT_EQ(w.played(w.a()), (Played{{5884, 3}}));
    EXPECT_EQ(w.u32_at(w.a() + actor::status_bits_b), 0x12345678u);
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 1);
}

} // namespace
} // namespace countdown_bodies_cases
