// The two-step reaction bodies: what the first frame sets up and applies,
// the animation taken from the linked actor, the wait while the linked actor
// still responds, and the placement repeated until the turn arrives.
#include "../move_body_world.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

namespace two_step_reactions_cases {
namespace {

using namespace overlay_b_test;
using namespace move_world;
namespace actor = game::actor_record;
using Played = std::vector<std::pair<s16, u32>>;

// Fixture whose world has actor a in state 40 at sub-step 0, where these bodies do their
// first-frame work. A body advances the sub-step itself, so a test that loops over cases puts the
// state back at the top of each round.
class Reactions : public ::testing::Test {
protected:
    Reactions() {
        w.put_state(w.a(), 40, 0);
        neighbours().calls.clear();
    }
    // The calls of the bodies' own neighbours in order.
    std::vector<std::string> steps() {
        std::vector<std::string> out;
        // Only these four names are kept, in call order, so a body may call other neighbours
        // without upsetting the comparison.
        for (const std::string& n : call_names()) {
            if (n == "func_8013B744" || n == "func_80140570" || n == "func_8014156C" || n == "func_8013B5B0") {
                out.push_back(n);
            }
        }
        return out;
    }
    MoveBodyWorld w;
};

TEST_F(Reactions, TheMovingBodiesStepAndApplyCodeZeroOnTheirFirstFrame) {
    // For the first two bodies the low bit of the linked actor's motion flags picks the animation
    // two ids higher: 5895 instead of 5893, 5899 instead of 5897. The third body plays 5904 either
    // way.
    const struct {
        u32 body;
        u16 l_contact;
        s16 animation;
    } cases[] = {
        {0x8011C0F0, 0x0001, 5895}, {0x8011C0F0, 0x0000, 5893}, {0x8011C200, 0x0001, 5899},
        {0x8011C200, 0x0000, 5897}, {0x8011C460, 0x0001, 5904}, {0x8011C460, 0x0000, 5904},
    };
    for (const auto& c : cases) {
        // The round before ended in sub-step 1, where no animation starts, so each case needs
        // sub-step 0 again.
        w.put_state(w.a(), 40, 0);
        w.put_u16(w.l() + actor::motion_flags, c.l_contact);
        neighbours().calls.clear();
        w.run(c.body);
        EXPECT_EQ(steps(),
                  (std::vector<std::string>{"func_8013B744", "func_80140570", "func_8014156C", "func_8013B5B0"}))
            << std::hex << c.body;
        EXPECT_EQ(w.played(w.a()), (Played{{c.animation, 2}})) << std::hex << c.body;
        EXPECT_EQ(first_args(calls_of("func_80140570")[0], 3), (std::vector<u32>{w.a(), w.l(), 0}));
        EXPECT_EQ(first_args(calls_of("func_8014156C")[0], 2), (std::vector<u32>{w.a(), 0}));
        EXPECT_EQ(w.codes(), (std::vector<u32>{0}));
        EXPECT_EQ(w.half(w.a(), actor::sub_step), 1);
        // The next frame: the move and the code again, no new animation.
        neighbours().calls.clear();
        // Run without resetting the state: sub-step 1 skips func_8013B744 and func_80140570, which
        // belong to the first frame.
        w.run(c.body);
        EXPECT_EQ(steps(), (std::vector<std::string>{"func_8014156C", "func_8013B5B0"})) << std::hex << c.body;
    }
}

TEST_F(Reactions, TheLinkedActorsNextIdIsCopiedWhateverItIs) {
    for (const s16 id : {5650, 5883, 6619}) {
        w.put_state(w.a(), 40, 0);
        w.put_u16(w.l() + actor::animation_id, static_cast<u16>(id));
        neighbours().calls.clear();
        // The id played is the linked actor's plus one, so 5650 gives 5651. No code is applied
        // until the next frame, unlike in the moving bodies.
        w.run(0x8011C188);
        EXPECT_EQ(w.played(w.a()), (Played{{static_cast<s16>(id + 1), 2}})) << id;
        EXPECT_EQ(w.half(w.a(), actor::sub_step), 1);
        EXPECT_TRUE(w.codes().empty());
        neighbours().calls.clear();
        w.run(0x8011C188);
        EXPECT_EQ(w.codes(), (std::vector<u32>{512}));
    }
}

TEST_F(Reactions, TheWaitingBodyHoldsWhileTheLinkedActorResponds) {
    // Either of bits 0x02 and 0x04 is enough to hold the body. While held it stays in sub-step 0
    // and asks for 5910 again on each run, hence two entries after two runs.
    for (const u8 bits : {0x02, 0x04, 0x06}) {
        w.put_state(w.a(), 40, 0);
        w.put_u8(w.l() + actor::response_bits, bits);
        neighbours().calls.clear();
        w.run(0x8011C298);
        w.run(0x8011C298);
        EXPECT_EQ(w.played(w.a()), (Played{{5910, 3}, {5910, 3}})) << int{bits};
        EXPECT_EQ(w.half(w.a(), actor::sub_step), 0);
        EXPECT_TRUE(w.codes().empty());
    }
    // 0x09 sets neither 0x02 nor 0x04, so the hold ends. The sub-step is still 0 from the loop,
    // and this one frame starts 5901, advances and applies code 0.
    w.put_u8(w.l() + actor::response_bits, 0x09);
    neighbours().calls.clear();
    w.run(0x8011C298);
    EXPECT_EQ(w.played(w.a()), (Played{{5901, 3}}));
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 1);
    EXPECT_EQ(w.codes(), (std::vector<u32>{0}));
}

TEST_F(Reactions, ThePlacementRepeatsUntilTheTurnArrivesNotInSubStepOne) {
    // Side 2: placed at (35, 36), turned toward -1700 by 341 a frame from 0.
    w.put_u16(w.a() + actor::target_quarter, 2);
    w.put_word(w.a(), actor::facing, 0);
    int frames = 0;
    // The cap of 10 ends the loop if the body never leaves sub-step 0; the count check below then
    // fails instead of the test hanging.
    while (w.half(w.a(), actor::sub_step) == 0 && frames < 10) {
        // Spoiled before each run, so 35 and 36 can only come from a placement made in that frame.
        w.put_f32(w.a() + actor::position_x, 99.0f);
        w.put_f32(w.a() + actor::position_z, 98.0f);
        w.run(0x8011CB24);
        frames++;
        EXPECT_EQ(w.f32_at(w.a() + actor::position_x), 35.0f) << frames;
        EXPECT_EQ(w.f32_at(w.a() + actor::position_z), 36.0f) << frames;
    }
    // 1700 in steps of 341: four steps, the fifth arrives.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(w.word(w.a(), actor::facing), corner_angles[2]);
    EXPECT_TRUE(w.codes().empty());
    // With the sub-step now 1 the spoiled x must survive, which shows that the placement is over;
    // code 195 is applied instead.
    w.put_f32(w.a() + actor::position_x, 99.0f);
    neighbours().calls.clear();
    w.run(0x8011CB24);
    EXPECT_EQ(w.f32_at(w.a() + actor::position_x), 99.0f);
    EXPECT_EQ(w.codes(), (std::vector<u32>{195}));
    EXPECT_TRUE(w.played(w.a()).empty());
}

TEST_F(Reactions, TheActionReactionStartsAction208) {
    w.run(0x8011D964);
    const auto entry = calls_of("func_800F653C");
    // Fatal on a wrong count, because the next check indexes the first call.
    ASSERT_EQ(entry.size(), 1u);
    EXPECT_EQ(first_args(entry[0], 3), (std::vector<u32>{w.a(), 0, 208}));
    ASSERT_EQ(calls_of("func_800F67DC").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_800F67DC")[0], 2), (std::vector<u32>{w.a(), 0}));
    EXPECT_EQ(calls_of("func_800F6964").size(), 1u);
    EXPECT_EQ(w.played(w.a()).size(), 1u);
    EXPECT_EQ(w.played(w.a())[0].second, 1u);
    EXPECT_EQ(w.half(w.a(), actor::sub_step), 1);
    EXPECT_TRUE(w.codes().empty());
    neighbours().calls.clear();
    w.run(0x8011D964);
    EXPECT_EQ(w.codes(), (std::vector<u32>{0}));
    ASSERT_EQ(calls_of("func_80139250").size(), 1u);
    EXPECT_EQ(calls_of("func_80139250")[0].args[3], 0xFFFFEu);
}

TEST_F(Reactions, TheReleaseBodyAppliesCode3018) {
    // No state is put first, as the fixture already left sub-step 0. The first run only starts the
    // animation; the second applies the code.
    w.run(0x8011C714);
    EXPECT_EQ(w.played(w.a()), (Played{{6344, 3}}));
    EXPECT_TRUE(w.codes().empty());
    w.run(0x8011C714);
    EXPECT_EQ(w.codes(), (std::vector<u32>{3018}));
}

TEST_F(Reactions, OtherSubStepsDoNothing) {
    for (const u32 body :
         {0x8011C0F0u, 0x8011C188u, 0x8011C200u, 0x8011C298u, 0x8011C460u, 0x8011C714u, 0x8011CB24u, 0x8011D964u}) {
        // Sub-step 2 lies past both steps. The whole call list must be empty here, not just the
        // four names that steps() keeps.
        w.put_state(w.a(), 40, 2);
        neighbours().calls.clear();
        w.run(body);
        EXPECT_TRUE(neighbours().calls.empty()) << std::hex << body;
    }
}

} // namespace
} // namespace two_step_reactions_cases
