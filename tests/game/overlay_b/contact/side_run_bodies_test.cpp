// The side-run bodies: the turn of the run's sub-step 6 over six frames,
// the run's chance action and when it draws, the end of a run, and the
// six-frame turn run with its step back to the side before the linked
// actor.
#include "../move_body_world.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

namespace side_run_bodies_cases {
namespace {

using namespace overlay_b_test;
using namespace move_world;
namespace actor = game::actor_record;
using Entry = MoveBodyWorld::Entry;
using Played = std::vector<std::pair<s16, u32>>;

// Guest addresses of the two bodies. One call of run with such an address plays one frame, so a
// loop over it is a stretch of frames.
constexpr u32 side_run = 0x8011D2BC;
constexpr u32 turn_run = 0x8011DA18;

class SideRun : public ::testing::Test {
protected:
    // Each test begins in state 6, sub-step 0, with the chance draw lost and the side test finding
    // no mask, so a test that wants either outcome sets its own answer. The log is cleared last so
    // that the counts hold just what the body calls.
    SideRun() {
        w.put_state(w.a(), 6, 0);
        neighbours().answers["func_80120BA0"] = {0};
        neighbours().answers["func_8012E9DC"] = {0};
        neighbours().answers["func_80139250"] = {0};
        neighbours().calls.clear();
    }
    MoveBodyWorld w;
};

TEST_F(SideRun, SubStepSixTurnsOnCounterValuesOneToSixOnly) {
    // Side 2 (outward -60) from facing 1000: -1060 over six frames, -176 a
    // frame (truncated).
    w.put_state(w.a(), 6, 5);
    w.put_u16(w.a() + actor::target_quarter, 2);
    w.put_word(w.a(), actor::facing, 1000);
    // Six steps of -176 make -1056, so the facing comes to rest at -56, four short of -60. The
    // body doesn't make up the lost remainder while it waits here; the exact angle is written when
    // the side is reached.
    const s32 expected[] = {824, 648, 472, 296, 120, -56, -56, -56, -56};
    // Nine frames run past the six of the turn: the last three show that move_frames keeps
    // counting to 9 while the facing holds.
    for (int f = 0; f < 9; f++) {
        w.run(side_run);
        EXPECT_EQ(w.word(w.a(), actor::facing), expected[f]) << "frame " << f;
        EXPECT_EQ(w.half(w.a(), actor::move_frames), f + 1);
        EXPECT_EQ(w.half(w.a(), actor::sub_step), 6);
    }
    EXPECT_EQ(w.word(w.a(), actor::turn_step), -176);
    // One entry after nine frames means that the turn animation is started once and not restarted
    // on each frame.
    EXPECT_EQ(w.played(w.a()), (Played{{5812, 3}}));
    // The side test finds side 2's mask: the last animation, the outward facing.
    neighbours().answers["func_80139250"] = {0xFFFF0000u | side_masks[2]};
    // The counter starts at 1 so that the step to 2 is visible when the turn ends and sub-step 7
    // begins.
    w.put_u16(w.a() + actor::state_counter_a, 1);
    neighbours().calls.clear();
    w.run(side_run);
    EXPECT_EQ(w.played(w.a()), (Played{{5811, 3}}));
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 7);
    EXPECT_EQ(w.half(w.a(), actor::state_counter_a), 2);
    EXPECT_EQ(w.word(w.a(), actor::facing), outward_angles[2]);
}

TEST_F(SideRun, AnotherSidesMaskDoesNotEndTheTurn) {
    w.put_state(w.a(), 6, 6);
    w.put_u16(w.a() + actor::target_quarter, 2);
    // Side 2 is wanted, so the bits of its two neighbours and one high bit must leave the body
    // waiting in sub-step 6, with no animation started.
    neighbours().answers["func_80139250"] = {side_masks[1] | side_masks[3] | 0x00400000u};
    w.run(side_run);
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 6);
    EXPECT_TRUE(w.played(w.a()).empty());
}

// Every test of the run's chance action holds.
void ready_for_the_action(MoveBodyWorld& w) {
    w.put_state(w.a(), 6, 1);
    w.put_u8(w.a() + actor::actor_flags, 0);
    w.put_u32(MoveBodyWorld::profile(0) + 0x30, 0x1000);
    w.put_u16(w.a() + actor::move_style_bits, 0x0020);
    w.put_u16(w.a() + actor::state_counter_a, 1);
    w.put_u8(w.a() + actor::meter_flags, 0);
    w.put_u8(w.l() + actor::meter_flags, 0);
    w.start(w.a(), 5807);
    // Written after the start of animation 5807 so that the frame is 2 whatever the start puts
    // there. Frame 3 is already too late for the draw.
    w.put_u16(w.a() + actor::animation_frame, 2);
}

TEST_F(SideRun, TheRunDrawsOnlyInTheFirstRunOnANewHoldPress) {
    // Each row spoils one condition and leaves the others as prepared, so a draw points to the
    // condition by name. Rows with no function differ in the pressed buttons alone; 0x0F0F, for
    // one, shares no bit with the accepted 0x4000, 0x8000 and 0x0020.
    const struct {
        const char* name;
        std::function<void(MoveBodyWorld&)> breaks;
        u16 pressed;
    } cases[] = {
        {"second run", [](MoveBodyWorld& m) { m.put_u16(m.a() + actor::state_counter_a, 2); }, 0x4000},
        {"no press", nullptr, 0x0000},
        {"a press of another button", nullptr, 0x0F0F},
        {"held, not pressed", [](MoveBodyWorld& m) { m.held(0xC030); }, 0x0000},
        {"frame 3", [](MoveBodyWorld& m) { m.put_u16(m.a() + actor::animation_frame, 3); }, 0x4000},
        {"role bit", [](MoveBodyWorld& m) { m.put_u8(m.a() + actor::actor_flags, 0x01); }, 0x4000},
        {"no profile bit", [](MoveBodyWorld& m) { m.put_u32(MoveBodyWorld::profile(0) + 0x30, 0x0400); }, 0x4000},
        {"side not held", [](MoveBodyWorld& m) { m.put_u16(m.a() + actor::move_style_bits, 0x0000); }, 0x4000},
        {"already acting", [](MoveBodyWorld& m) { m.put_u16(m.a() + actor::move_style_bits, 0x0220); }, 0x4000},
        {"marked 0x0080", [](MoveBodyWorld& m) { m.put_u16(m.a() + actor::move_style_bits, 0x00A0); }, 0x4000},
        {"weaker than the other", [](MoveBodyWorld& m) { m.put_u8(m.l() + actor::meter_flags, 0x04); }, 0x4000},
    };
    for (const auto& c : cases) {
        ready_for_the_action(w);
        // Releases the buttons that the "held, not pressed" row leaves down for the rows after it.
        w.held(0);
        // An empty std::function tests false; calling it would throw.
        if (c.breaks) {
            c.breaks(w);
        }
        w.pressed(c.pressed);
        neighbours().calls.clear();
        w.run(side_run);
        EXPECT_TRUE(calls_of("func_80120BA0").empty()) << c.name;
        EXPECT_EQ(w.half(w.a(), actor::sub_step), 1) << c.name;
    }
    // All hold: one draw, for this actor, class 3.
    ready_for_the_action(w);
    w.held(0);
    // A different button from the 0x4000 of the rows above also brings the draw. The fixture's
    // answer of 0 still stands, so the draw is made and lost.
    w.pressed(0x0020);
    neighbours().calls.clear();
    w.run(side_run);
    ASSERT_EQ(calls_of("func_80120BA0").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_80120BA0")[0], 3), (std::vector<u32>{w.a(), 0, 3}));
}

TEST_F(SideRun, AWonChanceChoosesAction77) {
    const struct {
        const char* name;
        u16 pressed;
        s16 sub_step;
        Played played;
        // Both buttons choose action 77 but differ in when it shows. B leaves for sub-step 3 at
        // once with animation 5809. A stays in sub-step 1 and adds 0x0200 to the style, 0x0020
        // becoming 0x0220, the same bit that bars a further draw in the "already acting" row
        // above.
        u16 style;
    } cases[] = {
        {"B: the action's animation at once", 0x4000, 3, {{5809, 1}}, 0x0020},
        {"A: marked, the run goes on", 0x8000, 1, {}, 0x0220},
    };
    for (const auto& c : cases) {
        ready_for_the_action(w);
        w.pressed(c.pressed);
        neighbours().answers["func_80120BA0"] = {1};
        neighbours().calls.clear();
        w.run(side_run);
        ASSERT_EQ(calls_of("func_800F67DC").size(), 1u) << c.name;
        EXPECT_EQ(first_args(calls_of("func_800F67DC")[0], 2), (std::vector<u32>{w.a(), 77})) << c.name;
        EXPECT_EQ(calls_of("func_800F6964").size(), 1u) << c.name;
        EXPECT_EQ(w.half(w.a(), actor::sub_step), c.sub_step) << c.name;
        EXPECT_EQ(w.played(w.a()), c.played) << c.name;
        EXPECT_EQ(w.u16_at(w.a() + actor::move_style_bits), c.style) << c.name;
    }
}

TEST_F(SideRun, TheRunStartsAlongTheSide) {
    w.put_u16(w.a() + actor::target_quarter, 3);
    w.put_u16(w.a() + actor::state_counter_a, 0);
    // The start of a run takes one from rest_mark, 2 becoming 1, while the run counter goes from 0
    // to 1.
    w.put_half(w.a(), actor::rest_mark, 2);
    w.run(side_run);
    EXPECT_EQ(w.played(w.a()), (Played{{5807, 1}}));
    EXPECT_EQ(w.half(w.a(), actor::state_counter_a), 1);
    EXPECT_EQ(w.half(w.a(), actor::rest_mark), 1);
    EXPECT_EQ(w.word(w.a(), actor::facing), along_angles[3]);
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 1);
    EXPECT_EQ(w.u8_at(w.a() + actor::target_index), 0xFFu);
    ASSERT_EQ(calls_of("func_8012E9DC").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_8012E9DC")[0], 3), (std::vector<u32>{w.a(), 65, 2048}));
}

TEST_F(SideRun, TheEndOfARun) {
    // With posture 0x20 the run counter decides: 2 leads to state 1, 1 to state 3 at sub-step 2.
    // Without it rest_mark decides: zero leads to sub-step 3, anything else to 2. A value below -1
    // is raised to -1, so -5 ends as -1 and still counts as not zero.
    const struct {
        const char* name;
        u16 marks, style;
        s16 runs, repeats;
        Entry entry;
        s16 sub_step;
        s16 repeats_after;
    } cases[] = {
        {"posture 0x20, second run: standing", 0x0000, 0x00A0, 2, 3, {MoveBodyWorld::a(), 1, 'p'}, 0, 3},
        {"posture 0x20, first run: state 3 at 2", 0x0000, 0x00A0, 1, 3, {MoveBodyWorld::a(), 3, 'p'}, 2, 3},
        {"repeats left", 0x0000, 0x0084, 1, 2, {MoveBodyWorld::a(), 3, 'p'}, 2, 2},
        {"no repeats left", 0x0000, 0x0084, 1, 0, {MoveBodyWorld::a(), 3, 'p'}, 3, 0},
        {"below the floor", 0x0000, 0x0084, 1, -5, {MoveBodyWorld::a(), 3, 'p'}, 2, -1},
    };
    for (const auto& c : cases) {
        w.put_state(w.a(), 6, 2);
        w.put_u16(w.a() + actor::state_marks, c.marks);
        w.put_u16(w.a() + actor::move_style_bits, c.style);
        w.put_half(w.a(), actor::state_counter_a, c.runs);
        w.put_half(w.a(), actor::rest_mark, c.repeats);
        w.put_u8(w.a() + actor::response_bits, 0x02);
        // No frames left in the animation is what brings the run to its end in this one call.
        w.put_u16(w.a() + actor::animation_frames_left, 0);
        neighbours().calls.clear();
        w.run(side_run);
        EXPECT_EQ(w.entries(), (std::vector<Entry>{c.entry})) << c.name;
        EXPECT_EQ(w.half(w.a(), actor::sub_step), c.sub_step) << c.name;
        EXPECT_EQ(w.half(w.a(), actor::rest_mark), c.repeats_after) << c.name;
        // Without the posture bit the style word is replaced as a whole, 0x0084 becoming 0x0003.
        if (c.style == 0x0084) {
            EXPECT_EQ(w.u16_at(w.a() + actor::move_style_bits), 0x0003u) << c.name;
        }
        // The response bits are cleared just on the way to sub-step 2; the other two exits keep
        // 0x02.
        EXPECT_EQ(w.u8_at(w.a() + actor::response_bits), c.sub_step == 2 ? 0u : 0x02u) << c.name;
    }
}

// The quarter of the point ahead of actor 0 along facing f, as the
// geometry routine gives it.
s16 quarter_ahead(MoveBodyWorld& w, s32 f) {
    return static_cast<s16>(w.call_address(0x8013E898, {w.a() + actor::base_position, static_cast<u32>(f), 0}));
}

TEST_F(SideRun, TheTurnRunStepsBackOnEveryDifferenceBelow682) {
    const s32 facing = 300;
    const s16 q = quarter_ahead(w, facing);
    const struct {
        s32 off; // the linked actor's facing less the side angle
        // The difference is compared with its sign, not by size: -2000 steps back although it is
        // further from zero than 682.
        bool back;
    } cases[] = {{681, true}, {682, false}, {0, true}, {-1, true}, {-2000, true}, {1500, false}};
    for (const auto& c : cases) {
        w.put_state(w.a(), 9, 0);
        // The body turns the actor, so the facing has to be put back before each case.
        w.put_word(w.a(), actor::facing, facing);
        w.put_word(w.l(), actor::facing, along_angles[q] + c.off);
        neighbours().calls.clear();
        w.run(turn_run);
        // Adding 3 and masking is one side back round the four, so side 0 goes to side 3 without a
        // negative index.
        const s16 side = c.back ? static_cast<s16>((q + 3) & 3) : q;
        EXPECT_EQ(w.half(w.a(), actor::target_quarter), side) << c.off;
        const auto along = calls_of("func_8013A0D8");
        ASSERT_EQ(along.size(), 1u);
        EXPECT_EQ(static_cast<s32>(along[0].args[0]), along_angles[side]) << c.off;
    }
}

TEST_F(SideRun, TheTurnRunTurnsOverExactlySixFramesThenRecovers) {
    const s32 facing = 300;
    const s16 q = quarter_ahead(w, facing);
    w.put_state(w.a(), 9, 0);
    w.put_word(w.a(), actor::facing, facing);
    w.put_word(w.l(), actor::facing, along_angles[q] + 1500); // no step back
    s32 diff = along_angles[q] - facing;
    // Takes the short way round a 4096-unit turn. A raw difference of 3000 becomes -1096, and the
    // division by 6 cuts towards zero, giving -182.
    diff = diff > 2048 ? diff - 4096 : diff < -2048 ? diff + 4096 : diff;
    const s32 rate = diff / 6;
    for (int f = 1; f <= 6; f++) {
        // Cleared on each frame so that an entry is tied to the frame that made it; after the loop
        // the log holds the sixth frame alone.
        neighbours().calls.clear();
        w.run(turn_run);
        // The sixth frame leaves the state, so its results are checked after the loop.
        if (f < 6) {
            EXPECT_TRUE(w.entries().empty()) << f;
            EXPECT_EQ(w.half(w.a(), actor::step_frames), 6 - f);
            s32 expected = facing + f * rate;
            expected = expected > 2047 ? expected - 4096 : expected < -2048 ? expected + 4096 : expected;
            EXPECT_EQ(w.word(w.a(), actor::facing), expected) << f;
        }
    }
    EXPECT_EQ(w.entries(), (std::vector<Entry>{{w.a(), 3, 'p'}}));
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 2);
    EXPECT_EQ(w.half(w.a(), actor::rest_mark), 3);
    // The last frame sets the exact side angle. Six truncated steps alone could end up to five
    // units short.
    EXPECT_EQ(w.word(w.a(), actor::facing), along_angles[q]);
    EXPECT_EQ(w.word(w.a(), actor::turn_step), rate);
}

} // namespace
} // namespace side_run_bodies_cases
