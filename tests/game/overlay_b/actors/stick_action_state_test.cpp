// The stick-chosen action state: the choice by the stick's direction, the
// one re-choice, the triggers and the end, the direction-2 path and the
// countdown of the mode-bit path.
#include "../overlay_b_neighbours.hpp"
#include "../state_handler_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"
#include "game/overlay_b/match_state.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stick_action_state_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace match = game::match_state;

constexpr u32 named_actor = 0x8016EA8C;
constexpr u32 directions = 0x801588E0;
constexpr u32 pool = 0x80158B28;
constexpr u32 kind_animations = 0x80168440;
// The fixture maps this state to the handler at 0x800EF684, and put_state() uses the number to
// enter it.
constexpr u16 stick_state = 130;

// Actor 1 is the one under test, reached through a(), and actor 0 is its partner, reached through
// b(). Indices passed to the world's input() and frame() are therefore 1 throughout.
class StickState : public ::testing::Test {
protected:
    StickState() : w({{stick_state, 0x800EF684}}) {
        // All 32 entries hold the same value, so a choice drawn from the pool comes out the same
        // whichever entry is read.
        for (u32 s = 0; s < 32; s++) {
            w.put_u16(pool + 2 * s, 5);
        }
        w.put_u16(kind_animations, 0);
    }
    static u32 a() { return OverlayBWorld::actor(1); }
    static u32 b() { return OverlayBWorld::actor(0); }
    u16 sub() { return w.u16_at(a() + actor::sub_step); }
    u16 slot() { return w.u16_at(a() + actor::action_slot); }
    // Clears the recorded calls, enters the state and runs its first frame with the given stick.
    // On return the choice has been made: sub-step 1 holds an action, 7 starts the direction-2
    // path and 4 the mode-bit path. The flags are written after put_state() so that they hold for
    // that frame.
    void enter(s16 x, s16 y, u16 layers = 0, u8 mode = 0) {
        neighbours().calls.clear();
        w.put_state(1, stick_state);
        w.put_u16(a() + actor::state_flags, layers);
        w.put_u8(a() + actor::actor_flags, mode);
        w.input(1, 0, 0, x, y);
        w.frame(1);
    }
    StateHandlerWorld w;
};

// The layer bit 0x10 overrides the direction, so up and down both give 234. Down without it has no
// action yet and goes to sub-step 7, unless the pad bit selects its own path.
TEST_F(StickState, TheDirectionChoosesTheAction) {
    const struct {
        const char* name;
        s16 x, y;
        u16 layers;
        u8 mode;
        u16 sub_after;
        s32 action; // -1: none of the set
    } cases[] = {
        {"up", 0, 80, 0, 0, 1, 227},
        {"right", 80, 0, 0, 0, 1, 229},
        {"left", -80, 0, 0, 0, 1, 228},
        {"down", 0, -80, 0, 0, 7, -1},
        {"down in layer b", 0, -80, 0x10, 0, 1, 234},
        {"down with the pad bit", 0, -80, 0, 1, 1, -1},
        {"up in layer b", 0, 80, 0x10, 0, 1, 234},
    };
    for (const auto& c : cases) {
        // No case expects 999, so an action left over from the previous case cannot pass for a new
        // choice.
        w.put_u16(a() + actor::action_slot, 999);
        enter(c.x, c.y, c.layers, c.mode);
        EXPECT_EQ(sub(), c.sub_after) << c.name;
        if (c.action >= 0) {
            EXPECT_EQ(slot(), static_cast<u16>(c.action)) << c.name;
            EXPECT_EQ(w.u8_at(a() + actor::action_table), 1u) << c.name;
        }
        if (c.sub_after == 7) {
            EXPECT_TRUE(calls_of("func_8013B744").empty()) << c.name;
        }
    }
    // The free pad path plays 6461 + 2 with the profile bit and takes common action 80.
    w.put_u32(StateHandlerWorld::profile(1) + 0x30, 0x200);
    enter(0, -80, 0, 1);
    EXPECT_EQ(slot(), 80u);
    // Action records are 32 bytes apart: number 80 lies 0xA00 past 0x8009CE50, at 0x8009D850.
    EXPECT_EQ(w.u32_at(a() + actor::action_record), 0x8009CE50u + 32 * 80);
    EXPECT_EQ(first_args(calls_of("func_8013B744").at(0), 3), (std::vector<u32>{a(), 6463, 3}));
    // The recorded direction.
    EXPECT_EQ(static_cast<s32>(w.u32_at(directions + 4 * 1)), static_cast<s32>(w.u32_at(directions + 4)));
}

// A second link in state 27 early in its animation with the same action
// lends its action set; the link counts only when its index names another
// of the four actors. A record where another index would point, made to
// look the same, lends nothing.
TEST_F(StickState, OnlyASecondLinkAmongTheFourActorsLendsItsActionSet) {
    // Gives a record all the traits of a lender, including action 227, which is what stick up
    // chooses. The index is then the one thing that can rule it out.
    const auto lender = [&](u32 x) {
        w.put_u16(x + actor::state_id, 27);
        w.put_u16(x + actor::animation_frame, 5);
        w.put_u16(x + actor::action_slot, 227);
        w.put_u8(x + actor::actor_flags, 0);
    };
    // Index 1 is the actor itself, 0xFF is -1, and 4 and 0x7F lie past the last actor. In these
    // cases the action must come from actor 1's own set.
    const struct {
        u8 index;
        u8 owner; // the set the action is taken from
    } cases[] = {{2, 2}, {3, 3}, {1, 1}, {0xFF, 1}, {4, 1}, {0x7F, 1}};
    for (const auto& c : cases) {
        for (u32 i = 2; i < 4; i++) {
            lender(OverlayBWorld::actor(i));
        }
        // Writes to wherever the signed index points, even outside the four actors. For index 1
        // this is the tested actor, whose state enter() then sets back to 130.
        lender(actor::linked(static_cast<s8>(c.index)));
        w.put_u8(a() + actor::second_link_index, c.index);
        enter(0, 80);
        EXPECT_EQ(slot(), 227u) << int{c.index};
        EXPECT_EQ(w.u8_at(a() + actor::action_table), c.owner) << int{c.index};
    }
}

// Stick up would normally give 227, but the stored turn takes precedence. It is used up in the
// process: meter_flags goes from 0x02 to 0x04, and the partner's landing_count from 7 to 0.
TEST_F(StickState, AStoredTurnTakesAction230AndItsMarks) {
    w.put_state(1, stick_state);
    // A full meter with its frames left: the state step's countdown keeps it.
    w.put_u8(a() + actor::meter_flags, 0x02);
    w.put_u16(a() + actor::meter, 100);
    w.put_u16(game::gauge_meter::of(game::gauge_meter::meter_full_timer, 1), 600);
    w.put_u16(b() + actor::landing_count, 7);
    w.input(1, 0, 0, 0, 80);
    w.frame(1);
    EXPECT_EQ(slot(), 230u);
    EXPECT_EQ(w.u8_at(a() + actor::meter_flags), 0x04u);
    EXPECT_EQ(w.u16_at(a() + actor::state_marks), 0x3u);
    EXPECT_EQ(w.u16_at(a() + actor::next_action_id), 63u);
    EXPECT_EQ(calls_of("func_800F7C68").size(), 1u);
    EXPECT_EQ(w.u16_at(b() + actor::landing_count), 0u);
    EXPECT_EQ(sub(), 1u);
}

// The window is counted in frames of sub-step 1: five frames before the turn make it the sixth,
// which still counts, and six make it the seventh, which does not. The 30-frame animation keeps
// the action from ending meanwhile.
TEST_F(StickState, TheStickReChoosesOnceWithinSixFrames) {
    w.animations.add(6619, 30);
    const struct {
        const char* name;
        int frames_before; // frames of sub-step 1 before the turn
        s16 x, y;
        bool rechosen;
    } cases[] = {
        {"at once", 0, 0, -80, true},        {"on frame 6", 5, 0, -80, true},    {"on frame 7", 6, 0, -80, false},
        {"a turn of 1536", 0, 80, 0, false}, {"stick released", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        w.put_u16(a() + actor::animation_id, 0);
        enter(0, 80);
        ASSERT_EQ(slot(), 227u) << c.name;
        for (int f = 0; f < c.frames_before; f++) {
            w.frame(1);
        }
        // Up is 0; down is a half turn away, right only a quarter.
        w.input(1, 0, 0, c.x, c.y);
        w.frame(1);
        const bool changed = slot() != 227;
        EXPECT_EQ(changed, c.rechosen) << c.name;
        if (c.rechosen) {
            // The second choice comes from the pool, not from the stick: down was held, yet the
            // action is 228, which on entry belongs to left.
            EXPECT_EQ(slot(), 228u) << c.name << ": pool 5 gives 1";
            EXPECT_EQ(w.u8_at(a() + actor::action_table), 0u) << c.name << ": the partner's set";
            // No second re-choice.
            w.input(1, 0, 0, 0, 80);
            // Moving from down back to up is again a half turn and still early, so only the
            // earlier re-choice can be what prevents another.
            w.frame(1);
            EXPECT_EQ(slot(), 228u) << c.name;
        }
    }
}

// Each round lets one trigger answer 1. Those before it must have been asked and those after it
// not, so for the third the recorded names are the first three in order. The follow-up test still
// runs after a hit, except for func_80149F5C.
TEST_F(StickState, ATriggerEndsTheFrameAndOnlyItsOwnTriggerSkipsTheFollowUpTest) {
    w.animations.add(6619, 30);
    const std::vector<std::string> triggers = {"func_80149844", "func_8014A194", "func_80149F5C",
                                               "func_80149CB0", "func_8014A364", "func_8014A65C"};
    for (std::size_t t = 0; t < triggers.size(); t++) {
        w.put_u16(a() + actor::animation_id, 0);
        enter(0, 80);
        neighbours().calls.clear();
        neighbours().answers[triggers[t]] = {1};
        w.frame(1);
        // Left in place, this answer would end the next round's chain too early.
        neighbours().answers.erase(triggers[t]);
        std::vector<std::string> called;
        for (const Call& c : neighbours().calls) {
            for (const std::string& name : triggers) {
                if (c.name == name) {
                    called.push_back(name);
                }
            }
        }
        EXPECT_EQ(called,
                  std::vector<std::string>(triggers.begin(), triggers.begin() + static_cast<std::ptrdiff_t>(t + 1)));
        EXPECT_EQ(calls_of("func_800F7AC0").size(), triggers[t] == "func_80149F5C" ? 0u : 1u) << triggers[t];
        EXPECT_TRUE(calls_of("func_801389B8").empty());
    }
}

TEST_F(StickState, TheActionEndsBackInTheStandingState) {
    w.animations.add(5684, 2);
    // In layer b the running action marks the actor for the edge placement:
    // placed on the edge of its side (1, +x), it stands from the next frame
    // on with 5684.
    for (const u16 layers : {u16{0}, u16{0x10}}) {
        // Both rounds return to state 1 after one more frame. With the layer bit 0x10, that frame
        // also places the actor on the edge and plays 5684.
        w.put_u16(a() + actor::animation_id, 0);
        enter(0, 80, layers);
        neighbours().calls.clear();
        // The position and the reference point differ in z, 3 against 4, so the result shows which
        // one the edge placement uses.
        w.put_point(a() + actor::position, 40.0f, 0.0f, 3.0f);
        w.put_point(a() + actor::base_position, 41.0f, 0.0f, 4.0f);
        w.frame(1);
        EXPECT_EQ(w.u16_at(a() + actor::state_id), 1u);
        EXPECT_EQ(w.u16_at(a() + actor::action_entry_flags) & 0x80u, 0x80u);
        EXPECT_EQ(first_args(calls_of("func_8012018C").at(0), 3), (std::vector<u32>{a(), a(), b()}));
        EXPECT_EQ(calls_of("func_800F7AC0").size(), 1u);
        const bool next_frame = layers != 0;
        EXPECT_EQ(w.u16_at(a() + actor::frame_flags) & 0x10u, 0x10u);
        if (next_frame) {
            EXPECT_EQ(first_args(calls_of("func_8013B744").back(), 3), (std::vector<u32>{a(), 5684, 2}));
            EXPECT_EQ(w.f32_at(a() + actor::position_x), 265.0f);
            EXPECT_EQ(w.f32_at(a() + actor::position_z), 4.0f) << "the reference point's z";
        } else {
            EXPECT_NE(w.f32_at(a() + actor::position_x), 265.0f);
        }
    }
}

// Sub-step 7 starts 5999, 8 waits for its two frames, 2 takes action 231 and 3 runs it. The order
// of the frame() calls follows these steps one by one.
TEST_F(StickState, DirectionTwoPlays5999ThenAction231) {
    w.animations.add(5999, 2);
    w.animations.add(6619, 4);
    enter(0, -80);
    EXPECT_EQ(sub(), 7u);
    w.frame(1);
    EXPECT_EQ(first_args(calls_of("func_8013B744").at(0), 3), (std::vector<u32>{a(), 5999, 3}));
    EXPECT_EQ(sub(), 8u);
    w.frame(1);
    w.frame(1);
    EXPECT_EQ(sub(), 2u);
    w.frame(1);
    EXPECT_EQ(slot(), 231u);
    EXPECT_EQ(sub(), 3u);
    // R lets the second trigger have its turn.
    neighbours().calls.clear();
    w.frame(1);
    EXPECT_TRUE(calls_of("func_8014A194").empty());
    // With R held the trigger is asked, but no answer of 1 is set up for it, so the actor stays in
    // the state until its animation has run out.
    w.input(1, 0, 0x0010);
    w.frame(1);
    EXPECT_EQ(calls_of("func_8014A194").size(), 1u);
    EXPECT_EQ(w.u16_at(a() + actor::state_id), stick_state);
    w.frame(1);
    EXPECT_EQ(w.u16_at(a() + actor::state_id), 51u) << "released once its animation is out";
    EXPECT_EQ(w.u16_at(a() + actor::action_entry_flags) & 0x80u, 0x80u);
}

class Countdown : public StickState {
protected:
    Countdown() {
        w.put_u8(match::match_status, match::mode_bit);
        w.animations.add(6619, 40);
        // 200 frames outlast the 155-frame countdown, so the stance animation does not end while
        // the counter is being checked.
        w.animations.add(static_cast<s16>(w.stance(1, 7)), 200);
    }
    // Read as signed, because the counter goes on below zero and is expected to stop at -30.
    s16 left() { return static_cast<s16>(w.u16_at(a() + actor::move_frames)); }
};

TEST_F(Countdown, TheModeBitPathCountsDownAndMarksTheNamedActor) {
    for (const bool is_named : {true, false}) {
        w.put_u8(named_actor, is_named ? 1 : 2);
        w.put_u32(match::match_flags, 0x100);
        // The previous round changes bit 0x20 of this byte, so it is set back before entering;
        // entry is expected to set the bit itself.
        w.put_u8(match::match_status, match::mode_bit);
        w.put_u16(a() + actor::animation_id, 0);
        enter(0, 80);
        EXPECT_EQ(sub(), 4u);
        EXPECT_EQ(w.u8_at(match::match_status), match::mode_bit | 0x20u);
        w.frame(1);
        EXPECT_EQ(slot(), 235u);
        // The frame before took action 235 and 29 more follow here. After these 30 the mark 0x4 is
        // still clear, and the 31st brings it for the named actor.
        for (int f = 1; f < 30; f++) {
            w.frame(1);
        }
        EXPECT_EQ(w.u32_at(match::match_flags) & 0x4u, 0u);
        w.frame(1);
        EXPECT_EQ(left(), 30);
        EXPECT_EQ(w.u32_at(match::match_flags) & 0x4u, is_named ? 0x4u : 0u);
        while (sub() == 5) {
            w.frame(1);
        }
        // The countdown starts at 195 less the 40 frames of the finished animation, which is 155;
        // 154 frames later it stands at 1.
        EXPECT_EQ(left(), 195 - 40) << "from the frame count of the animation that ended";
        EXPECT_EQ(first_args(calls_of("func_8013B744").back(), 3), (std::vector<u32>{a(), w.stance(1, 7), 3}));
        for (int f = 0; f < 154; f++) {
            w.frame(1);
        }
        EXPECT_EQ(left(), 1);
        EXPECT_EQ(w.u32_at(match::match_flags) & 0x1u, 0u);
        w.frame(1);
        EXPECT_EQ(left(), 0);
        EXPECT_EQ(w.u32_at(match::match_flags) & 0x1u, is_named ? 0x1u : 0u);
        EXPECT_EQ(w.u8_at(match::match_status) & 0x20u, is_named ? 0u : 0x20u);
        // Forty frames past zero would reach -40 if the counter ran freely, so -30 shows that it
        // stops there.
        for (int f = 0; f < 40; f++) {
            w.frame(1);
        }
        EXPECT_EQ(left(), -30) << "held";
        EXPECT_EQ(sub(), 6u);
    }
}

// An animation of 181 frames would leave 195 - 181 = 14, and the counter starts at 15 instead.
// With bit 0x100 clear, even the named actor reaches zero without setting bit 0, and 0x20 stays
// set.
TEST_F(Countdown, BitZeroNeedsBit8AndLongAnimationsCountFifteen) {
    w.animations.add(6619, 181);
    w.put_u8(named_actor, 1);
    w.put_u32(match::match_flags, 0);
    enter(0, 80);
    while (sub() != 6) {
        w.frame(1);
    }
    EXPECT_EQ(left(), 15);
    for (int f = 0; f < 15; f++) {
        w.frame(1);
    }
    EXPECT_EQ(left(), 0);
    EXPECT_EQ(w.u32_at(match::match_flags) & 0x1u, 0u);
    EXPECT_EQ(w.u8_at(match::match_status) & 0x20u, 0x20u);
}

} // namespace
} // namespace stick_action_state_cases
