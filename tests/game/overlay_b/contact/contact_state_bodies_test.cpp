// The contact state bodies with the real contact
// test and reaction: the contact step's sub-step around the reaction, the
// closing range step by state, the edge strike's mark bit, the side strikes
// outside their states, the throw's slots and engage mark, the hold's release
// counter and kind, and the engage decision's input and limits.
#include "../state_body_match.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace contact_state_bodies_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace contact = game::contact;
namespace bodies = game::state_bodies;

constexpr u32 action = data_at + 0x200;

// Each test puts X in a step with at_step, runs one state body by its guest address through
// body_at, then reads the world and the recorded calls. X and L are actors 0 and 1; the setup
// gives all four actors state 30 and the shared level bit 0x0008, and tests overwrite what they
// vary.
class ContactStates : public StateBodyMatch {
protected:
    ContactStates() {
        for (const u32 a : {x, l, t, p}) {
            put_state(a, 30);
            w.put_u16(a + actor::state_flags, 0x0008);
            w.put_u16(a + actor::frame_flags, 0x0008);
        }
        // Actors 2 and 3 are out of play, so L is the one candidate a contact test can find for X.
        w.leave_out(2);
        w.leave_out(3);
        // X's action: contact parts 3, its joint 3 at X's base point.
        w.put_u32(x + actor::action_record, action);
        // All three part codes are 3, so it does not matter which of the three a body looks at
        // first.
        w.put_bytes(action + contact::action_contact_parts, {3, 3, 3});
        w.put_u8(action + contact::action_contact_class, 6);
        // X's radius 10 and L's radius 20 add up to a reach of 30; l_reachable picks its distances
        // around that sum.
        w.put_f32(contact::radius(0, 3), 10.0f);
        w.put_f32(contact::radius(1, 1), 20.0f);
        // The contact window runs from frame 0 to 8 and X starts at frame 4, so a test that sets
        // no frame is inside it.
        w.put_u8(x + actor::anim_frame_mark_a, 0);
        w.put_u8(x + actor::anim_frame_mark_b, 8);
        w.put_u16(x + actor::animation_frame, 4);
    }
    // L within reach of X's joint 3 (30 away along z), or out of it.
    void l_reachable(bool yes) {
        // 25 lies inside the reach of 30 and 120 well outside it.
        const float z = yes ? 25.0f : 120.0f;
        w.put_point(l + actor::base_position, 0.0f, 0.0f, z);
        // Joint 5 follows L along z but sits 500 up, so a height check against it cannot pass with
        // radii of this size.
        w.put_point(l + actor::joint_point(5), 0.0f, 500.0f, z);
    }
    // Returns the third argument of each recorded func_800F653C call, in call order. Tests compare
    // the whole list, so a second entry or a missing one fails as well as a wrong slot.
    std::vector<u32> slots_entered() const {
        std::vector<u32> out;
        for (const Call& c : calls_of("func_800F653C")) {
            out.push_back(c.args[2]);
        }
        return out;
    }
};

// The body runs three times without clearing the calls: a miss, a hit, and a run that starts at
// the advanced step. The counts are therefore totals over all runs so far.
TEST_F(ContactStates, AMissKeepsTheSubStepAndAHitAdvancesItBeforeTheOneReaction) {
    at_step(x, 1, 5);
    l_reachable(false);
    body_at(0x801311E8);
    EXPECT_EQ(step_of(x), 1) << "missed: the test repeats next frame";
    EXPECT_TRUE(calls_of("func_8012EB24").empty());

    l_reachable(true);
    // The start value -1 makes the check below fail if the reaction is never called.
    s16 seen = -1;
    // The watcher reads the sub-step from guest memory at the moment of the call. Read after the
    // body returns, it would be 2 whichever of the two came first.
    neighbours().watchers["func_8012EB24"] = [&](const u8* rdram, const guest_context*) {
        seen = guest::read_s16(rdram, x + actor::sub_step);
    };
    body_at(0x801311E8);
    EXPECT_EQ(seen, 2) << "advanced before the reaction";
    ASSERT_EQ(calls_of("func_8012EB24").size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_8012EB24")[0], 3), (std::vector<u32>{x, l, 0x100}));
    body_at(0x801311E8);
    EXPECT_EQ(calls_of("func_8012EB24").size(), 1u) << "the reaction runs once";
    // One test for the miss and one for the hit; the third run starts at step 2 and must not test
    // again.
    EXPECT_EQ(calls_of("func_8012D8E0").size(), 2u);
}

// The mark 0x0040 needs bit 0x4000 of the action and a frame no later than the window's end. With
// that end at 8, frames 7 and 8 mark and frame 9 does not.
TEST_F(ContactStates, TheEdgeStrikeMarksOnlyUpToTheLastFrame) {
    w.put_u32(action + contact::action_bits, 0x4000);
    const struct {
        s16 frame;
        bool marked;
    } cases[] = {{7, true}, {8, true}, {9, false}};
    for (const auto& c : cases) {
        at_step(x, 3, 5);
        w.put_u16(x + actor::animation_frame, static_cast<u16>(c.frame));
        // Cleared for each case, or a mark left by frame 8 would make frame 9 look marked.
        w.put_u16(x + actor::motion_flags, 0);
        body_at(0x8012FE34);
        EXPECT_EQ((w.u16_at(x + actor::motion_flags) & 0x0040) != 0, c.marked) << c.frame;
    }
    w.put_u32(action + contact::action_bits, 0);
    // Frame 2 is inside the window, so here it is the missing action bit alone that prevents the
    // mark.
    at_step(x, 3, 5);
    w.put_u16(x + actor::animation_frame, 2);
    w.put_u16(x + actor::motion_flags, 0);
    body_at(0x8012FE34);
    EXPECT_EQ(w.u16_at(x + actor::motion_flags) & 0x0040, 0) << "not without the action's bit";
}

// Action bit 0x100000 selects table c, whose entry for quarter 1 is 1000; without it table d gives
// -1000. One call turns by at most 341: from 900 the remaining 100 is covered at once and the step
// advances, while from 1000 towards -1000 the facing only gets to 659 and the step stays 1.
TEST_F(ContactStates, TheEdgeStrikeTurnsToItsQuarterAngleBeforeTheContact) {
    w.put_words(game::direction_codes::quarter_angles_c, {0, 1000, 0, 0});
    w.put_words(game::direction_codes::quarter_angles_d, {0, static_cast<u32>(-1000), 0, 0});
    // Quarter 1 is the only entry that is not zero in either table, so a wrong index would turn X
    // towards 0.
    w.put_u16(x + actor::target_quarter, 1);
    const struct {
        u32 bits;
        s32 facing;
        s16 step;
        s32 facing_after;
    } cases[] = {{0x100000, 1000, 2, 1000}, {0x100000, 900, 2, 1000}, {0, 1000, 1, 1000 - 341}, {0, -700, 2, -1000}};
    for (const auto& c : cases) {
        w.put_u32(action + contact::action_bits, c.bits);
        w.put_u32(x + actor::facing, static_cast<u32>(c.facing));
        at_step(x, 1, 5);
        body_at(0x8012FE34);
        EXPECT_EQ(step_of(x), c.step) << std::hex << c.bits << std::dec << " from " << c.facing;
        EXPECT_EQ(static_cast<s32>(w.u32_at(x + actor::facing)), c.facing_after) << c.facing;
    }
}

// The raw argument words 0x40000000 and 0x40800000 are the floats 2.0 and 4.0. State 26 calls only
// past the window's end at 8, state 7 calls on both sides of it but with other arguments, and
// state 30 makes no call even at frame 9.
TEST_F(ContactStates, TheClosingStepTestsTheWallsByStateAndFrame) {
    const struct {
        s16 state;
        s16 frame;
        std::vector<std::vector<u32>> walls;
    } cases[] = {
        {26, 8, {}},
        {26, 9, {{x, 0x40000000, 0, 14}}},
        {7, 8, {{x, 0x40000000, 0, 14}}},
        {7, 9, {{x, 0x40800000, 0, 0xFFFFE}}},
        {43, 2, {{x, 0x40000000, 0, 14}}},
        {30, 9, {}},
    };
    for (const auto& c : cases) {
        // Each case compares the complete list of wall calls, so those of the case before must be
        // gone.
        neighbours().calls.clear();
        put_state(x, c.state);
        at_step(x, 2, 5);
        w.put_u16(x + actor::animation_frame, static_cast<u16>(c.frame));
        body_at(0x80130FE8);
        std::vector<std::vector<u32>> walls;
        for (const Call& k : calls_of("func_80139250")) {
            walls.push_back(first_args(k, 4));
        }
        EXPECT_EQ(walls, c.walls) << c.state << " at " << c.frame;
    }
}

// The bits 0x6000 are added to what is there: 0x0001 becomes 0x6001. Steps 7 and 99 are in the
// list because the bits must not depend on the step being one the body acts on.
TEST_F(ContactStates, TheLowStrikeSetsItsWalkBitsOnEveryCall) {
    for (const s16 step : {s16{1}, s16{2}, s16{7}, s16{99}}) {
        at_step(x, step, 5);
        l_reachable(false);
        w.put_u16(x + actor::motion_flags, 0x0001);
        body_at(0x80130FE8);
        EXPECT_EQ(w.u16_at(x + actor::motion_flags), 0x6001) << step;
    }
}

TEST_F(ContactStates, TheSideStrikesDoNothingOutsideTheirStates) {
    for (const s16 state : {s16{30}, s16{34}}) {
        neighbours().calls.clear();
        put_state(x, state);
        at_step(x, 0, 5);
        body_at(0x801304B0);
        EXPECT_EQ(step_of(x), 0) << state;
        // An empty name list means that no recorded function was called at all, which is stricter
        // than checking the slot entry alone.
        EXPECT_EQ(call_names(), std::vector<std::string>{}) << state;
    }
    neighbours().calls.clear();
    // The same body in state 33 does act: it enters slot 221 and runs the contact test with kind
    // 18, which shows that the idle cases above depend on the state.
    put_state(x, 33);
    w.put_u16(x + actor::motion_flags, 0x0004);
    at_step(x, 0, 5);
    l_reachable(false);
    body_at(0x801304B0);
    EXPECT_EQ(slots_entered(), std::vector<u32>{221});
    EXPECT_EQ(first_args(first_call("func_8012D8E0"), 2), (std::vector<u32>{x, 18}));
}

// L in state 24 gives 200 if the two share a level bit and 196 if not, or 192 with style bit
// 0x0004. Button bit 0x8000 raises 192 to 194, but the marked case stays at 204 with the same
// button held.
TEST_F(ContactStates, TheThrowsSlotFollowsThePartnerAndNeverRaises204) {
    const struct {
        const char* what;
        u16 x_flags, l_flags;
        s16 l_state;
        u8 l_marks;
        u16 x_style;
        u16 buttons;
        u32 slot;
    } cases[] = {
        {"L in 24, shared level", 0x0008, 0x0008, 24, 0, 0, 0x0000, 200},
        {"L in 24 without the shared bit", 0x0020, 0x0008, 24, 0, 0, 0x0000, 196},
        {"... with style 0x0004", 0x0020, 0x0008, 24, 0, 0x0004, 0x0000, 192},
        {"... raised", 0x0020, 0x0008, 24, 0, 0x0004, 0x8000, 194},
        {"marked 0x08", 0x0008, 0x0008, 30, 0x08, 0, 0x8000, 204},
        {"nothing", 0x0008, 0x0008, 30, 0, 0, 0x8000, 198},
    };
    for (const auto& c : cases) {
        neighbours().calls.clear();
        at_step(x, 0, 5);
        w.put_u16(x + actor::state_flags, c.x_flags);
        w.put_u16(l + actor::state_flags, c.l_flags);
        put_state(l, c.l_state);
        w.put_u8(l + actor::frame_marks, c.l_marks);
        w.put_u16(x + actor::move_style_bits, c.x_style);
        w.put_u16(frame_context + frame::buttons_recent, c.buttons);
        body_at(0x8013005C);
        EXPECT_EQ(slots_entered(), std::vector<u32>{c.slot}) << c.what;
    }
}

// A marked actor counts only while its pad index is not 0xFFFF. Actor 2 carries the mark in the
// last case but is out of play, so the reach test still runs. The value 9 matches no index and
// leaves all four unmarked.
TEST_F(ContactStates, AnyControllerActorWithTheEngageMarkSkipsTheReachTest) {
    const struct {
        const char* what;
        u32 marked;
        bool out_of_play;
        bool tested;
    } cases[] = {{"nobody marked", 9, false, true},
                 {"X itself", 0, false, false},
                 {"L", 1, false, false},
                 {"an actor out of play", 2, true, true}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        for (u32 i = 0; i < 4; i++) {
            w.put_u16(OverlayBWorld::actor(i) + actor::action_entry_flags, i == c.marked ? 0x0010 : 0);
        }
        w.put_u16(OverlayBWorld::actor(2) + actor::pad_index, c.out_of_play ? 0xFFFF : 2);
        at_step(x, 2, 5);
        w.put_u16(x + actor::state_flags, 0x0008);
        w.put_u16(l + actor::state_flags, 0x0008);
        w.put_u8(x + actor::actor_flags, 0x08);
        w.put_u8(l + actor::actor_flags, 0x08);
        l_reachable(false);
        body_at(0x8013005C);
        const auto reach_tests = calls_of("func_8013A43C");
        bool tested = false;
        for (const Call& k : reach_tests) {
            // Other range tests go through the same function, so the one looked for is picked out
            // by its distance argument, compared as float bits.
            tested = tested || k.args[2] == 0x43480000u; // 200.0
        }
        EXPECT_EQ(tested, c.tested) << c.what;
        w.put_u16(OverlayBWorld::actor(2) + actor::pad_index, 0xFFFF);
    }
}

// The amount taken is 30 less the frames left, and nothing when 30 are left. With a base of 40,
// frame 30 leaves 10 and takes 20, frame 11 leaves 29 and takes 1. L stands 120 away, beyond the
// joint reach, and still goes to state 110.
TEST_F(ContactStates, TheHoldTakesBackWhatIsLeftShortOfThirtyFrames) {
    w.put_u16(l + actor::state_flags, 0x0208);
    l_reachable(false);
    w.put_u8(x + actor::linked_index, 1);
    const struct {
        u8 base;
        s16 frame;
        u16 taken;
    } cases[] = {{40, 30, 20}, {40, 10, 0}, {40, 11, 1}, {40, 39, 29}};
    for (const auto& c : cases) {
        put_state(x, 30);
        put_state(l, 30);
        w.put_u16(l + actor::state_flags, 0x0208); // the held state's entry changes them
        w.put_u16(l + actor::frame_flags, 0x0008);
        at_step(x, 1, 5);
        w.put_u8(x + actor::base_frames, c.base);
        w.put_u16(x + actor::animation_frame, static_cast<u16>(c.frame));
        // Moves the window's end to 40; with the fixture's 8, all four frames would lie outside
        // it.
        w.put_u8(x + actor::anim_frame_mark_b, 40);
        // The body subtracts from this count, so each case starts again from 100.
        w.put_u16(l + actor::recovery_count, 100);
        body_at(0x801313EC);
        EXPECT_EQ(state_of(l), 110) << int{c.base} - c.frame << " frames left";
        EXPECT_EQ(w.u16_at(l + actor::recovery_count), 100 - c.taken) << int{c.base} - c.frame;
        EXPECT_EQ(step_of(x), 2);
    }
}

// The kind is the second argument of the contact test: 4 in state 40 and 2 in state 108.
TEST_F(ContactStates, TheHoldOfState40TestsKindFour) {
    for (const s16 state : {s16{40}, s16{108}}) {
        neighbours().calls.clear();
        put_state(x, state);
        at_step(x, 1, 5);
        w.put_u16(x + actor::animation_frame, 50); // outside the window: nobody
        body_at(0x801313EC);
        ASSERT_EQ(calls_of("func_8012D8E0").size(), 1u);
        EXPECT_EQ(calls_of("func_8012D8E0")[0].args[1], state == 40 ? 4u : 2u) << state;
    }
}

// ---- the engage decision ----

class Engage : public ContactStates {
protected:
    Engage() {
        // Six doubles, 8 bytes apart, from 100 to 150 in steps of 10. No two are equal, so a
        // distance between two of them shows which limit was compared.
        w.put_f64(bodies::engage_distance_limits, 100.0);
        for (u32 n = 1; n < 6; n++) {
            w.put_f64(bodies::engage_distance_limits + 8 * n, 100.0 + 10.0 * n);
        }
        w.put_words(game::direction_codes::quarter_angles_b, {0, 0, 0, 0});
        w.put_words(game::direction_codes::quarter_angles_a, {0, 0, 0, 0});
        // The actor neither turns nor steers this frame.
        w.put_u16(x + actor::motion_flags, 0x0080);
        w.put_u32(frame_context + frame::linked_angle, 0);
    }
    // Has the call to func_8013ECC0 store m at the address in a1, so a test chooses the match bits
    // directly. It stays in place until the next call of matches replaces it.
    void matches(u8 m) {
        neighbours().effects["func_8013ECC0"] = [m](u8* rdram, guest_context* ctx) {
            guest::write_u8(rdram, guest::reg_u32(ctx, guest::a1), m);
        };
    }
    void distance(float d) { w.put_f32(frame_context + frame::linked_distance, d); }
    // State and step are set again before each run, because a decision moves X to another state.
    void decide() {
        put_state(x, 30);
        at_step(x, 1, 5);
        body_at(0x80130730);
    }
};

// State 83 needs the pair to be exactly 0x04 and one of the low bits as well. 0x05 masked with
// 0x0C is 0x04 and gives 83; 0x0D masked is 0x0C and falls through to the rule for bit 0x01,
// giving 35. 0x04 alone leaves X in state 30.
TEST_F(Engage, ThePairOfBits0x0CDecidesBeforeTheFirstMatchRules) {
    const struct {
        u8 m;
        s16 state;
    } cases[] = {{0x05, 83}, {0x0D, 35}, {0x06, 83}, {0x01, 35}, {0x04, 30}, {0x09, 35}};
    for (const auto& c : cases) {
        matches(c.m);
        decide();
        EXPECT_EQ(state_of(x), c.state) << std::hex << int{c.m};
        if (c.state == 83) {
            EXPECT_EQ(step_of(x), 1);
        }
    }
}

// These flags lead to the first limit, 100.0. The distance must be strictly below it: 99.5 gives
// state 46, and 100.0 already gives 35. 100.5 is under the other five limits, so using one of
// those would show.
TEST_F(Engage, ADistanceEqualToALimitFails) {
    matches(0x01);
    w.put_u16(x + actor::state_flags, 0x0020);
    w.put_u16(l + actor::state_flags, 0x0010);
    const struct {
        float d;
        s16 state;
    } cases[] = {{99.5f, 46}, {100.0f, 35}, {100.5f, 35}};
    for (const auto& c : cases) {
        distance(c.d);
        decide();
        EXPECT_EQ(state_of(x), c.state) << c.d;
    }
}

TEST_F(Engage, AFacingDifferenceOf1537TurnsAway) {
    matches(0x02);
    // 500 is above all six limits, the largest being 150, so no distance rule can decide before
    // the facing does.
    distance(500.0f);
    w.put_u16(l + actor::state_flags, 0x0808);
    // The limit is the same on both sides: 1536 and -1536 keep X in state 30, and one unit more in
    // either direction gives 36.
    const struct {
        s32 l_facing;
        s16 state;
    } cases[] = {{1536, 30}, {1537, 36}, {-1537, 36}, {-1536, 30}, {2048, 36}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_u32(l + actor::facing, static_cast<u32>(c.l_facing));
        decide();
        EXPECT_EQ(state_of(x), c.state) << c.l_facing;
        if (c.state == 30) {
            EXPECT_EQ(slots_entered(), std::vector<u32>{174}) << "the action of its own, beyond D6";
            EXPECT_EQ(step_of(x), 2);
        }
    }
}

} // namespace
} // namespace contact_state_bodies_cases
