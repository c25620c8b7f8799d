// The fall, ground and get-up states: landings, the lying with its get-up
// permission, the stay-down count against a pushed stick, the return by the
// recovery kind and the limit contact of a struck actor.
#include "../overlay_b_neighbours.hpp"
#include "../state_handler_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "game/overlay_b/match_state.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ground_states_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace match = game::match_state;

// Takes actor 1 through the handlers of states 70 to 76 and checks the animations, counters and
// follow-up states they leave. A case places the actor directly in a state and sub-step, sets the
// flags, stick or walls that steer it, then runs whole frames with frame() or a single step with
// step(). Recorded neighbour calls show the animations and releases, and queued answers supply
// decisions made outside the handlers. The ground animation table holds 9000 + kind, so an id in
// that range tells which recovery kind was used. Cases of one test share a world, so steering
// fields are rewritten between them.
constexpr u32 ground_animations = 0x8014ED18;
constexpr u32 edge_facings = 0x8014E620;
constexpr u32 pool = 0x80158B28;

class Ground : public ::testing::Test {
protected:
    Ground()
        : w({{70, 0x800F06BC},
             {71, 0x800F0BEC},
             {72, 0x800F0E90},
             {73, 0x800F1368},
             {74, 0x800F1684},
             {75, 0x800F156C},
             {76, 0x800F0A28}}) {
        // The ground animation of recovery kind k is 9000 + k.
        for (u16 k = 0; k < 48; k++) {
            w.rom().overlay().put_u16(ground_animations + 2 * k, static_cast<u16>(9000 + k));
        }
        // Entry 2 is 2000 and not a multiple of 1024 like the others, so the limit contact cases,
        // which face 2000 - difference, show that the entry of quarter 2 is the one used.
        w.rom().overlay().put_words(edge_facings, {0, 1024, 2000, static_cast<u32>(-1024)});
        // The tables are written to the overlay image, so the world is reloaded to bring them into
        // the memory that the handlers read.
        w.reload();
    }
    // The actor under test is number 1; the others serve as its partner, leader or holder.
    u32 a() const { return OverlayBWorld::actor(1); }
    u16 state() { return w.u16_at(a() + actor::state_id); }
    u16 sub() { return w.u16_at(a() + actor::sub_step); }
    // Region kind 0's x upper wall (where the low-level actors stand) at x.
    void x_upper_wall(float x) {
        w.put_f32(game::wall_constraint::wall_rectangles + game::wall_constraint::rect_x_upper, x);
    }
    StateHandlerWorld w;
};

// Landing bit 0x0008 runs two steps in one frame and ends in sub-step 3 with the ground animation
// of posture 30, 9000 + 30 = 9030. The other cases stop after one step in sub-step 1 with a
// landing animation: 6329 for bit 0x0004, otherwise 6331 or 6330 by the motion bits.
TEST_F(Ground, AFlatLandingGoesStraightToTheGroundAnimationInTheSameFrame) {
    const struct {
        u16 landing, motion;
        int steps;
        u16 sub_after;
        std::vector<u32> animation;
    } cases[] = {
        {0x0008, 0x0000, 2, 3, {0, 9030, 1}},
        {0x0004, 0x0000, 1, 1, {0, 6329, 3}},
        {0x0000, 0x0002, 1, 1, {0, 6331, 3}},
        {0x0000, 0x0001, 1, 1, {0, 6330, 3}},
    };
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_state(1, 70);
        w.put_u16(a() + actor::landing_flags, c.landing);
        w.put_u16(a() + actor::motion_flags, c.motion);
        w.put_u8(a() + actor::posture, 30);
        w.put_u16(a() + actor::animation_id, 0);
        EXPECT_EQ(w.frame(1), c.steps) << c.landing;
        EXPECT_EQ(sub(), c.sub_after) << c.landing;
        std::vector<u32> expected = c.animation;
        // The 0 in the table only holds the place of the actor's address.
        expected[0] = a();
        EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{expected})) << c.landing;
        int falls = 0;
        // Counts just the calls that start with (actor, 0, 5). There must be one, even when the
        // frame ran two steps.
        for (const Call& m : calls_of("func_8012AA8C")) {
            falls += first_args(m, 3) == std::vector<u32>{a(), 0, 5} ? 1 : 0;
        }
        EXPECT_EQ(falls, 1) << "the fall's countdown step";
    }
}

// Without bit 0x0040 the rise is allowed and nothing is drawn. With it a drawn 400 allows the rise
// and 700 refuses it, so the limit lies between the two.
TEST_F(Ground, TheRiseChanceIsDrawnOnlyWithBit6) {
    const struct {
        u16 landing;
        u16 drawn_value;
        bool allowed, drawn;
    } cases[] = {{0x0000, 700, true, false}, {0x0040, 700, false, true}, {0x0040, 400, true, true}};
    for (const auto& c : cases) {
        for (u32 s = 0; s < 32; s++) {
            // The same value in all 32 slots makes the result independent of which slot is used
            // next.
            w.put_u16(pool + 2 * s, c.drawn_value);
        }
        // A draw changes the pool, so comparing its 64 bytes before and after shows whether one
        // took place.
        const std::vector<u8> before = w.bytes_at(pool, 64);
        w.put_state(1, 70, 4);
        w.put_u16(a() + actor::landing_flags, c.landing);
        w.put_u16(a() + actor::state_marks, 0);
        w.put_u16(a() + actor::get_up_attempts, 2);
        w.put_u16(a() + actor::animation_id, 0);
        w.put_u16(a() + actor::animation_frames_left, 0);
        w.put_u16(a() + actor::motion_flags, 1);
        // Starts at 33 so that the 0 expected below must have been written by the step.
        w.put_u16(a() + actor::move_frames, 33);
        w.frame(1);
        EXPECT_EQ(sub(), 5u);
        EXPECT_EQ(w.u16_at(a() + actor::state_marks) & 1u, c.allowed ? 1u : 0u) << c.landing << " " << c.drawn_value;
        EXPECT_EQ(w.bytes_at(pool, 64) != before, c.drawn) << c.landing;
        EXPECT_EQ(w.u16_at(a() + actor::get_up_attempts), 3u);
        EXPECT_EQ(w.u16_at(a() + actor::move_frames), 0u);
        EXPECT_EQ(animations_played().back(), (std::vector<u32>{a(), 6335, 6}));
    }
}

// The count starts at 0 and sixty calls leave the actor in sub-step 5; the next one moves it on.
// Bit 0x08 of actor_flags then chooses sub-step 6 with 6336 instead of 7 with 6338.
TEST_F(Ground, TheLyingEndsOnThe61stCall) {
    const struct {
        const char* name;
        u8 mode_byte;
        u16 sub_after;
        u32 animation;
    } cases[] = {{"no pad of its own", 0x00, 7, 6338}, {"its own pad", 0x08, 6, 6336}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_state(1, 70, 5);
        w.put_u16(a() + actor::move_frames, 0);
        w.put_u16(a() + actor::landing_flags, 0);
        w.put_u8(a() + actor::actor_flags, c.mode_byte);
        w.put_u16(a() + actor::motion_flags, 0);
        int calls = 0;
        // The bound of 100 ends the loop if the lying does not.
        while (sub() == 5 && calls < 100) {
            w.frame(1);
            calls++;
        }
        EXPECT_EQ(calls, 61) << c.name;
        EXPECT_EQ(sub(), c.sub_after) << c.name;
        EXPECT_EQ(animations_played().back(), (std::vector<u32>{a(), c.animation, 6})) << c.name;
    }
}

TEST_F(Ground, APressAllowedToRiseMarksTheEarlyGetUp) {
    // The answers are used in order, one per frame here. 0x100 has a low byte of 0 and counts as
    // no, although the whole word is not zero; the 1 in the second frame counts as yes.
    neighbours().answers["func_80120BA0"] = {0x100, 1};
    w.put_state(1, 70, 5);
    // Bit 0 is the permission to rise that sub-step 4 grants. Starting in sub-step 5 skips that
    // grant, so it is set by hand.
    w.put_u16(a() + actor::state_marks, 1);
    w.put_u8(a() + actor::actor_flags, 0x08);
    w.input(1, 0, 0x0010);
    w.frame(1);
    EXPECT_EQ(w.u16_at(a() + actor::landing_flags) & 0x10u, 0u) << "a high byte is no yes";
    w.frame(1);
    EXPECT_EQ(w.u16_at(a() + actor::landing_flags) & 0x10u, 0x10u);
    EXPECT_EQ(first_args(calls_of("func_80120BA0").back(), 3), (std::vector<u32>{a(), 0, 6}));
    EXPECT_EQ(sub(), 5u) << "the lying still lasts its frames";
}

// A recovery normally takes two frames: the first copies the kind into posture and starts the
// animation, the second enters the next state. Kinds 20, 21 and 47 take their id from the ground
// table (9020, 9021, 9047), while 19 and 50 end like kind 0, with 6257 and state 1.
TEST_F(Ground, TheRecoveryKindNamesTheNextState) {
    // Negative, so it cannot be mistaken for an animation id; the real id is asked from the world
    // when the case runs.
    constexpr s32 stance_5 = -2;
    const struct {
        const char* name;
        u8 kind;
        u16 layers, motion;
        s32 animation; // -1: none; stance_5: the stance chooser's code 5
        u32 mode;
        u16 state, sub_step;
    } cases[] = {
        {"0", 0, 0x00, 0x00, 6257, 1, 1, 0},
        {"1 on the side plane", 1, 0x80, 0x00, 6482, 9, 1, 0},
        {"1 in layer b", 1, 0x10, 0x00, 5649, 0, 1, 0},
        {"2", 2, 0x00, 0x00, 6002, 1, 81, 2},
        {"3 without an animation", 3, 0x00, 0x00, -1, 0, 54, 0},
        {"4", 4, 0x00, 0x00, 6257, 1, 53, 0},
        {"4 in layer b", 4, 0x10, 0x00, 6296, 0, 53, 0},
        {"9", 9, 0x00, 0x00, 5925, 1, 10, 3},
        {"12", 12, 0x00, 0x00, stance_5, 1, 186, 0},
        {"20 with the motion bit", 20, 0x00, 0x10, 9020, 1, 82, 0},
        {"21", 21, 0x00, 0x00, 9021, 1, 81, 0},
        {"47", 47, 0x00, 0x00, 9047, 1, 81, 0},
        {"50", 50, 0x00, 0x00, 6257, 1, 1, 0},
        {"19", 19, 0x00, 0x00, 6257, 1, 1, 0},
    };
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_state(1, 71);
        w.put_u8(a() + actor::anim_end_posture, c.kind);
        w.put_u16(a() + actor::state_flags, c.layers);
        w.put_u16(a() + actor::motion_flags, c.motion);
        w.put_u16(a() + actor::animation_id, 0);
        // Both counters start nonzero so that the kind 9 check can see them cleared.
        w.put_u16(a() + actor::move_frames, 5);
        w.put_u16(a() + actor::step_frames, 5);
        w.put_u16(OverlayBWorld::actor(0) + actor::action_entry_flags, 0);
        w.frame(1);
        EXPECT_EQ(w.u8_at(a() + actor::posture), c.kind) << c.name;
        // Kind 3 has no animation to wait for, so it enters state 54 in the first frame and the
        // two-frame checks below do not apply.
        if (c.animation == -1) {
            EXPECT_TRUE(animations_played().empty()) << c.name;
            EXPECT_EQ(state(), c.state) << c.name;
            continue;
        }
        const u32 expected = c.animation == stance_5 ? w.stance(1, 5) : static_cast<u32>(c.animation);
        EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a(), expected, c.mode}})) << c.name;
        EXPECT_EQ(state(), 71u) << c.name;
        w.frame(1);
        EXPECT_EQ(state(), c.state) << c.name;
        EXPECT_EQ(sub(), c.sub_step) << c.name;
        // The kind 20 case starts with this bit and reaches state 82, where 21 and 47 without it
        // reach 81. It must be gone once the state has changed.
        EXPECT_EQ(w.u16_at(a() + actor::motion_flags) & 0x10u, 0u) << c.name;
        if (c.kind == 9) {
            EXPECT_EQ(w.u16_at(a() + actor::move_frames), 0u);
            EXPECT_EQ(w.u16_at(a() + actor::step_frames), 0u);
        }
        // The bit goes to actor 0, not to the recovering actor. It is the same bit that
        // LandingOnTheGroundSetsTheStayDownTime gives to an actor entering state 72.
        if (c.kind == 12) {
            EXPECT_EQ(w.u16_at(OverlayBWorld::actor(0) + actor::action_entry_flags), 0x0200u);
        }
        if (c.kind == 21) {
            EXPECT_EQ(w.u16_at(a() + actor::motion_flags) & 1u, 1u) << "the side bit of an odd kind";
        }
    }
}

// The first frame takes the count from 1 to 0, but the stick pushed to 60 keeps the actor in state
// 72. After the release it rises into 82, or into 157 with extra bit 0x1 and layer bit 0x8. A hold
// by another actor keeps it down despite the release.
TEST_F(Ground, ACountRunOutWithTheStickPushedWaitsForItsRelease) {
    struct Case {
        const char* name;
        bool mode_bit;
        u16 extra, layers;
        u8 aux;
        u32 held_by_other;
        u16 risen; // 72: stays
    };
    const Case cases[] = {
        {"released", false, 0x0, 0x0, 0, 0, 82},
        {"released, side request and layer a", false, 0x1, 0x8, 0, 0, 157},
        {"released, held by another", false, 0x0, 0x0, 0, 1, 72},
        {"in mode, held by another", true, 0x0, 0x0, 0, 1, 72},
    };
    for (const Case& c : cases) {
        neighbours() = Neighbours{};
        // Held by another: actor 2, linked to it, asks for it in a paired state.
        const u32 asker = OverlayBWorld::actor(2);
        // State 1 makes the asker harmless in the cases without a hold, whatever an earlier case
        // left in it.
        w.put_u16(asker + actor::state_id, c.held_by_other != 0 ? 133 : 1);
        w.put_u16(asker + actor::sub_step, 2);
        w.put_u8(asker + actor::linked_index, 1);
        w.put_u8(asker + actor::link_flags, 0x02);
        w.put_u8(match::match_status, c.mode_bit ? match::mode_bit : 0);
        w.put_state(1, 72, 3);
        w.put_u16(a() + actor::extra_flags, c.extra);
        w.put_u16(a() + actor::state_flags, c.layers);
        w.put_u8(a() + actor::aux_flags, c.aux);
        w.put_u16(a() + actor::state_marks, 0);
        w.put_u16(a() + actor::recovery_count, 1);
        w.input(1, 0, 0, 60, 0);
        w.frame(1);
        EXPECT_EQ(w.u16_at(a() + actor::recovery_count), 0u) << c.name;
        // With the count already at 0, three more frames must leave it there; a plain decrement of
        // the 16-bit field would wrap to 0xFFFF.
        for (int f = 0; f < 3; f++) {
            w.frame(1);
            EXPECT_EQ(state(), 72u) << c.name;
            EXPECT_EQ(w.u16_at(a() + actor::recovery_count), 0u) << c.name << ": run out again, set back";
        }
        w.input(1, 0, 0, 0, 0);
        w.frame(1);
        EXPECT_EQ(state(), c.risen) << c.name;
    }
    // In mode the input is disabled for the step: the pushed stick goes
    // unseen and the actor rises once the count has run out.
    w.put_u16(OverlayBWorld::actor(2) + actor::state_id, 1);
    w.put_u8(match::match_status, match::mode_bit);
    w.put_state(1, 72, 3);
    w.put_u16(a() + actor::extra_flags, 0);
    w.put_u16(a() + actor::state_flags, 0);
    // Starts at 0, so a single frame decides whether the stick is seen.
    w.put_u16(a() + actor::recovery_count, 0);
    w.input(1, 0, 0, 60, 0);
    w.frame(1);
    EXPECT_EQ(state(), 82u) << "in mode";
    w.put_u8(match::match_status, 0);
}

TEST_F(Ground, AnIgnoredInputRisesWithTheStickPushed) {
    w.put_state(1, 72, 3);
    // Bit 0x01 of aux_flags makes the handler disregard the stick: the push of 60 that holds the
    // actor down in the test above no longer delays the rise.
    w.put_u8(a() + actor::aux_flags, 0x01);
    w.put_u16(a() + actor::recovery_count, 0);
    w.input(1, 0, 0, 60, 0);
    w.frame(1);
    EXPECT_EQ(state(), 82u);
}

TEST_F(Ground, LandingOnTheGroundSetsTheStayDownTime) {
    // The answer goes into recovery_count unchanged and so is the stay-down time.
    neighbours().answers["func_8012062C"] = {90};
    w.put_state(1, 72);
    // Kind 12 does not lie, and motion bit 0 is set below, so posture becomes 46 + 1 = 47 and the
    // table gives 9000 + 47 = 9047.
    w.put_u8(a() + actor::posture, 12);
    w.put_u16(a() + actor::landing_count, 4);
    w.put_u16(a() + actor::motion_flags, 1);
    // State 72 uses this bit up: 0x0200 is replaced by 0x0100 and leaves 0x0002 in state_marks.
    w.put_u16(a() + actor::action_entry_flags, 0x0200);
    w.frame(1);
    EXPECT_EQ(w.u16_at(a() + actor::recovery_count), 90u);
    EXPECT_EQ(w.u16_at(a() + actor::landing_count), 5u);
    EXPECT_EQ(w.u16_at(a() + actor::rest_mark), 0xFFFFu);
    EXPECT_EQ(w.u16_at(a() + actor::action_entry_flags), 0x0100u);
    EXPECT_EQ(w.u16_at(a() + actor::state_marks), 0x0002u) << "held down by another";
    EXPECT_EQ(w.u8_at(a() + actor::posture), 47u) << "a kind that does not lie becomes 46 + the side bit";
    EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a(), 9047, 1}}));
    EXPECT_EQ(sub(), 2u);
    EXPECT_EQ(w.u16_at(a() + actor::state_flags) & 0x0201u, 0x0201u);
}

TEST_F(Ground, TheShortGroundFormRisesOnceTheStickIsReleased) {
    w.put_state(1, 73);
    w.put_u16(a() + actor::recovery_count, 0);
    // The push is on the other stick axis this time, and negative. It still holds the actor in
    // sub-step 1 with the count at 0, until the release starts 6295.
    w.input(1, 0, 0, 0, -70);
    w.frame(1);
    EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a(), 6294, 1}}));
    w.frame(1);
    EXPECT_EQ(w.u16_at(a() + actor::recovery_count), 0u);
    EXPECT_EQ(sub(), 1u);
    EXPECT_EQ(calls_of("func_8013DD54").size(), 1u);
    EXPECT_EQ(calls_of("func_8013F314").back().args[3], 1u);
    w.input(1, 0, 0, 0, 0);
    w.frame(1);
    EXPECT_EQ(animations_played().back(), (std::vector<u32>{a(), 6295, 3}));
    EXPECT_EQ(sub(), 2u);
}

// The difference is taken from the edge facing 2000 of quarter 2, so 767 means a facing of 1233.
// Sizes from 768 to 1280, both ends included, lead to state 51 with code 0x200; smaller and larger
// ones enter state 24. The sign does not matter: -768 ends like 768 and -1281 like 1281.
TEST_F(Ground, TheLimitContactBandReleasesInclusively) {
    const struct {
        s32 difference;
        u16 state;
        u16 side_bit;
    } cases[] = {{767, 24, 0},  {768, 51, 0},   {1000, 51, 0}, {1280, 51, 0},
                 {1281, 24, 1}, {-1281, 24, 1}, {-768, 51, 0}, {-100, 24, 0}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        // Past the x upper wall, by quarter point 2, its quarter free.
        x_upper_wall(30.0f);
        // The point lies exactly on the actor's place, so the choice falls on quarter 2, which the
        // check of target_quarter confirms.
        w.put_f32(game::direction_codes::quarter_points + 2 * game::direction_codes::quarter_point_size, 40.0f);
        w.put_f32(game::direction_codes::quarter_points + 2 * game::direction_codes::quarter_point_size + 4, 0.0f);
        w.put_point(a() + actor::position, 40.0f, 0.0f, 0.0f);
        w.put_point(a() + actor::base_position, 40.0f, 0.0f, 0.0f);
        w.put_state(1, 74, 1);
        w.put_u16(a() + actor::state_flags, 0x0008);
        w.put_u16(a() + actor::animation_frame, 20);
        // Nonzero, so that the clearing on the way into state 24 can be seen.
        w.put_u16(a() + actor::move_style_bits, 0x1234);
        // Starts as the opposite of the expected side bit, so the handler has to write it: 1
        // beyond 1280, 0 below 768.
        w.put_u16(a() + actor::motion_flags, c.side_bit ? 0 : 1);
        w.put_u32(a() + actor::facing, static_cast<u32>(2000 - c.difference));
        w.step(1);
        EXPECT_EQ(state(), c.state) << c.difference;
        EXPECT_EQ(w.u16_at(a() + actor::target_quarter), 2u);
        if (c.state == 24) {
            EXPECT_EQ(w.u16_at(a() + actor::motion_flags) & 1u, c.side_bit) << c.difference;
            EXPECT_EQ(w.u16_at(a() + actor::move_style_bits), 0u);
        } else {
            EXPECT_EQ(calls_of("func_8013B5B0").at(0).args[1], 0x200u);
        }
    }
    // Early in the animation a contact enters 123 when the check allows it.
    neighbours().answers["func_8012D340"] = {1};
    w.put_point(a() + actor::position, 40.0f, 0.0f, 0.0f);
    w.put_point(a() + actor::base_position, 40.0f, 0.0f, 0.0f);
    w.put_state(1, 74, 1);
    w.put_u16(a() + actor::state_flags, 0x0008);
    // Frame 10 instead of 20 is what makes the contact early. The facing left by the last case is
    // 100 off, which led to state 24 at frame 20.
    w.put_u16(a() + actor::animation_frame, 10);
    w.step(1);
    EXPECT_EQ(state(), 123u);
}

// Early in the struck animation a wall contact enters state 123 when the
// actor faces far enough from the quarter of the wall it crossed: the wall
// mask of the contact test is the action code of the quarter choice.
TEST_F(Ground, AWallContactEntersState123ByTheWallsQuarter) {
    namespace wall = game::wall_constraint;
    namespace codes = game::direction_codes;
    // Quarter angles 0, 1024, 2048 and 3072: the x upper wall (mask 0x100)
    // is quarter 1, the x lower wall (0x200) quarter 3.
    w.put_words(codes::quarter_angles_a, {0, 1024, 2048, 3072});
    // A full turn is 4096. Facing 3072 is 2048 away from quarter 1 at 1024 and enters, while 1820
    // away is not enough. At the lower wall, 1024 is 2048 away from quarter 3 and enters, and 3072
    // faces it exactly and does not.
    const struct {
        float x; // the actor's place: past the x upper wall at 30, or the x lower wall at -30
        u32 facing;
        bool enters;
        u16 quarter; // the quarter it keeps when it enters
    } cases[] = {
        {40.0f, 3072, true, 1}, {40.0f, 1024 + 1820, false, 0}, {-40.0f, 1024, true, 3}, {-40.0f, 3072, false, 0}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        const u32 r = wall::wall_rectangles;
        // Walls that a case does not test stand 1000 away, so the actor at 40 or -40 is past
        // exactly one of them.
        w.put_f32(r + wall::rect_z_upper, 1000.0f);
        w.put_f32(r + wall::rect_x_upper, c.x > 0 ? 30.0f : 1000.0f);
        w.put_f32(r + wall::rect_z_lower, -1000.0f);
        w.put_f32(r + wall::rect_x_lower, c.x > 0 ? -1000.0f : -30.0f);
        w.put_point(a() + actor::position, c.x, 0.0f, 0.0f);
        w.put_point(a() + actor::base_position, c.x, 0.0f, 0.0f);
        w.put_state(1, 74, 1);
        w.put_u16(a() + actor::state_flags, 0x0008);
        w.put_u16(a() + actor::animation_frame, 10);
        w.put_u32(a() + actor::status_bits, 0);
        w.put_u32(a() + actor::facing, c.facing);
        // 0x55 is no quarter number, so a matching value afterwards must have been written on
        // entry.
        w.put_u16(a() + actor::target_quarter, 0x55);
        w.step(1);
        EXPECT_EQ(state() == 123, c.enters) << c.x << " " << c.facing;
        // The quarter is compared only on entry; the 0 in the other rows is a filler.
        if (c.enters) {
            EXPECT_EQ(w.u16_at(a() + actor::target_quarter), c.quarter) << c.x << " " << c.facing;
        }
    }
}

TEST_F(Ground, NoLimitOrNoLayerReleasesToRest) {
    // The first value merely decides where the wall stands: at 30 the actor at 40 is past it, at
    // 1000 it is not. The third case has both the wall and the layer, and contact flag 0x20000
    // alone brings the release.
    for (const auto& [limits, layer, contact] :
         {std::tuple{0u, u16{0x8}, 0u}, std::tuple{0x100u, u16{0x0}, 0u}, std::tuple{0x100u, u16{0x8}, 0x20000u}}) {
        neighbours().calls.clear();
        x_upper_wall(limits != 0 ? 30.0f : 1000.0f);
        w.put_point(a() + actor::position, 40.0f, 0.0f, 0.0f);
        w.put_point(a() + actor::base_position, 40.0f, 0.0f, 0.0f);
        w.put_state(1, 74, 1);
        w.put_u16(a() + actor::state_flags, layer);
        w.put_u32(a() + actor::contact_flags, contact);
        w.step(1);
        EXPECT_EQ(calls_of("func_8013B5B0").at(0).args[1], 0x200u);
        EXPECT_EQ(calls_of("func_80139CCC").size(), 0u);
    }
}

// The flags have an order: 0x00400000 wins over 0x20, so 0x00600020 still gives 6545. Bit
// 0x00200000 adds 1 to the ids chosen by 0x20, 0x00100000 and 0x00040000, as in 6283 to 6284, but
// changes nothing beside 0x00400000 or on its own.
TEST_F(Ground, TheStruckAnimationFollowsTheActionFlags) {
    const struct {
        u32 flags;
        u32 animation;
    } cases[] = {{0x00400000, 6545}, {0x00600020, 6545}, {0x00000020, 5886}, {0x00200020, 5887},
                 {0x00100000, 6283}, {0x00300000, 6284}, {0x00080000, 6281}, {0x00040000, 6279},
                 {0x00240000, 6280}, {0x00000000, 6000}, {0x00200000, 6000}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_state(1, 74);
        // When no flag chooses an animation, the one already running is started again, so 6000 is
        // also the expected id of the last two rows.
        w.put_u16(a() + actor::animation_id, 6000);
        w.put_u32(a() + actor::status_bits, c.flags | 0x20000);
        w.frame(1);
        EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a(), c.animation, 3}})) << std::hex << c.flags;
        EXPECT_EQ(sub(), 1u);
    }
}

TEST_F(Ground, TheStruckActorsLeaderAppliesItsActionUnlessThereIsNone) {
    w.put_state(1, 74);
    w.put_u32(a() + actor::status_bits, 0x20);
    // 0xFF stands for no leader, and then the call that applies the action must be absent.
    w.put_u8(a() + actor::leader_index, 0xFF);
    w.frame(1);
    EXPECT_TRUE(calls_of("func_8012018C").empty());
    // The first frame has moved the actor on to sub-step 1, so the state is entered afresh to
    // reach the step that applies the action.
    w.put_state(1, 74);
    w.put_u8(a() + actor::leader_index, 3);
    w.frame(1);
    const u32 leader = OverlayBWorld::actor(3);
    EXPECT_EQ(first_args(calls_of("func_8012018C").at(0), 3), (std::vector<u32>{leader, leader, a()}));
}

TEST_F(Ground, TheTwoAnimationGetUpThenStands) {
    // Both animations get length 2. The second starts after the first has ended, and state 1 is
    // entered in the fifth frame.
    w.animations.add(6300, 2);
    w.animations.add(6301, 2);
    w.put_state(1, 75);
    int frames = 0;
    while (state() == 75 && frames < 10) {
        w.frame(1);
        frames++;
    }
    EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a(), 6300, 1}, {a(), 6301, 1}}));
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(state(), 1u);
}

// Bit 0x8 plays the ground animation of posture 30 (9000 + 30) and goes to sub-step 1. The other
// two cases go to sub-step 2 with a landing animation in mode 3: 6341 with bit 0x4, 6340 with no
// flag.
TEST_F(Ground, TheShortFallLandsByItsFlags) {
    const struct {
        u16 landing;
        u32 animation, mode;
        u16 sub_after;
    } cases[] = {{0x4, 6341, 3, 2}, {0x8, 9030, 1, 1}, {0x0, 6340, 3, 2}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_state(1, 76);
        w.put_u16(a() + actor::landing_flags, c.landing);
        w.put_u8(a() + actor::posture, 30);
        w.put_u16(a() + actor::animation_id, 0);
        // Cleared first, so that the 0x02 checked below is the work of this frame.
        w.put_u8(a() + actor::contact_options, 0);
        // No character's images are loaded: the default painting is switched off.
        w.put_u8(0x8009E997, 1);
        w.frame(1);
        EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a(), c.animation, c.mode}})) << c.landing;
        EXPECT_EQ(sub(), c.sub_after);
        EXPECT_EQ(w.u8_at(a() + actor::contact_options), 0x02u);
    }
}

} // namespace
} // namespace ground_states_cases
