// The single-contact strikes: each contact step's
// kind, flags and replay bit, the pass that cues the actor reached, the
// turning strike's animation by the partner's side and its end, the sweep's
// feedback and the grab strikes by state.
#include "../contact_body_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/replay_control.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace strike_bodies_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace codes = game::direction_codes;
namespace geo = game::plane_geometry;
namespace replay = game::replay_control;

constexpr u32 replay_bit_of_x = 0x00000010; // actor 0's bits in the replay flags
// These bits don't overlap actor 0's. They include 0x100, the next actor's entry, so a body that
// cleared the wrong actor's bits would be noticed.
constexpr u32 other_replay_bits = 0x00000F01;

// Fixture for the single-contact strikes. A test puts x on a sub-step, sets whom the contact test
// reaches, runs one body and checks x, the actor reached and the recorded calls. A pair with the
// same id twice, such as 6482, is a range of one animation.
class Strikes : public ContactBodyMatch {
protected:
    Strikes() : ContactBodyMatch({{6252, 6256}, {6482, 6482}, {6513, 6520}, {6527, 6527}, {6530, 6532}, {6590, 6592}}) {
        // The table has one 4-byte word for each actor: x's at offset 0, the next actor's at 4.
        w.put_u32(replay::actor_replay_bits, replay_bit_of_x);
        w.put_u32(replay::actor_replay_bits + 4, 0x100);
        // With the quarter and its angle both 0, the direction compared by the turning strike is
        // simply 0 minus the linked angle.
        w.put_u32(codes::quarter_angles_a, 0);
        w.put_u16(x + actor::direction_quarter, 0);
    }
    void replay_bits_set() { w.put_u32(game::match_state::match_flags, replay_bit_of_x | other_replay_bits); }
    // Compares the whole word, 0xF11 before and 0xF01 after, so clearing too much fails just as
    // clearing nothing does.
    bool replay_bit_cleared() const { return w.u32_at(game::match_state::match_flags) == other_replay_bits; }
    // The contact test reaches actor c (or nobody for -1); the reaction is
    // only recorded: what it does to the receiver is its own tests' matter.
    void reaches(s32 c) {
        // Call this after a fresh Neighbours, never before, or the answer and the empty reaction
        // are dropped with the rest.
        neighbours().answers["func_8012D8E0"] = {static_cast<u32>(c)};
        neighbours().effects["func_8012EB24"] = [](u8*, guest_context*) {};
    }
};

TEST_F(Strikes, EachContactStepTestsItsKindAndHandsItsFlagsToTheReaction) {
    // The kind goes to the contact test and the flags to the reaction. The grab strikes share kind
    // 27 and differ by state in their flags. The turning strike differs by mark 0x0001: kind 25
    // without it, 24 with it.
    const struct {
        const char* name;
        zarn::GuestFunction* body;
        s16 state;
        u16 marks;
        u32 kind;
        u32 flags;
        bool clears_replay;
    } cases[] = {
        {"hand strike", func_80131A54, 0, 0, 3, 0x400, false},
        {"low strike", func_80131F10, 0, 0, 21, 0x1000, true},
        {"high strike", func_80132128, 0, 0, 22, 0x2000, true},
        {"grab 45", func_80132340, 45, 0, 27, 0x400000, false},
        {"grab 46", func_80132340, 46, 0, 27, 0x800000, false},
        {"grab 47", func_80132340, 47, 0, 27, 0x1000000, false},
        {"sweep", func_80132558, 0, 0, 23, 0x80000, false},
        {"turning strike", func_801326A4, 0, 0x0000, 25, 0x200000, false},
        {"turned strike", func_801326A4, 0, 0x0001, 24, 0x100000, false},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        put_state(x, c.state);
        at_step(x, 1, 5);
        w.put_u16(x + actor::state_marks, c.marks);
        replay_bits_set();
        // First half: a miss. The body must stay on sub-step 1 and call no reaction.
        reaches(-1);
        body(c.body);
        ASSERT_EQ(calls_of("func_8012D8E0").size(), 1u) << c.name;
        EXPECT_EQ(first_args(calls_of("func_8012D8E0")[0], 2), (std::vector<u32>{x, c.kind})) << c.name;
        EXPECT_EQ(half(x, actor::sub_step), 1) << c.name << ": nobody reached, the test repeats";
        EXPECT_TRUE(calls_of("func_8012EB24").empty()) << c.name;
        // Only the low and high strikes clear the replay bit in this step. The turning strike, the
        // sweep and the grab strikes do it in their set-up, as the tests further down check.
        EXPECT_EQ(replay_bit_cleared(), c.clears_replay) << c.name;

        // Second half: a hit. The sub-step isn't written again, since the miss just checked left
        // it on 1.
        neighbours() = Neighbours{};
        reaches(0x102); // only the low byte counts: actor 2
        s16 step_seen = -1;
        // The watcher reads x at the moment the reaction is called. A read after the body returned
        // couldn't tell whether the sub-step moved before or after it. The -1 start value shows up
        // if the reaction is never called.
        neighbours().watchers["func_8012EB24"] = [&](const u8* rdram, const guest_context*) {
            step_seen = guest::read_s16(rdram, x + actor::sub_step);
        };
        body(c.body);
        ASSERT_EQ(calls_of("func_8012EB24").size(), 1u) << c.name;
        EXPECT_EQ(first_args(calls_of("func_8012EB24")[0], 3), (std::vector<u32>{x, t, c.flags})) << c.name;
        EXPECT_EQ(step_seen, 2) << c.name << ": the sub-step moves on before the reaction";
    }
}

TEST_F(Strikes, ThePassCuesTheActorReachedOrItsPartnerAndRunsNoReaction) {
    // Block bit 0x01 on t decides who is cued. With it, t gets 0x0004 in state 140 and 0x0010 in
    // another state; without it, partner p gets 0x0010. Block bit 0x02 alone counts as not
    // blocking.
    const struct {
        const char* name;
        u8 block;
        s16 state;
        u16 t_bits, p_bits;
        u8 source;
    } cases[] = {
        {"held in 140", 0x01, 140, 0x0004, 0, 0},
        {"blocking, another state", 0x01, 141, 0x0010, 0, 0xEE},
        {"not blocking", 0x00, 140, 0, 0x0010, 0xEE},
        {"other block bits only", 0x02, 140, 0, 0x0010, 0xEE},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        at_step(x, 1, 5);
        // Any count but 0 would do: a contact resets it, and the miss at the end of the test must
        // leave the 7 alone.
        w.put_u8(x + actor::contact_count, 7);
        w.put_u8(t + actor::contact_block_bits, c.block);
        put_state(t, c.state);
        // 0xEE marks the leader index as untouched. Only the case held in 140 overwrites it, with
        // x's index 0.
        w.put_u8(t + actor::leader_index, 0xEE);
        // Both actors' bits are cleared, because a cue from an earlier case would otherwise still
        // be there.
        w.put_u16(t + actor::pair_step_bits, 0);
        w.put_u16(p + actor::pair_step_bits, 0);
        reaches(2);
        body(func_80131C40);
        EXPECT_EQ(w.u16_at(t + actor::pair_step_bits), c.t_bits) << c.name;
        EXPECT_EQ(w.u16_at(p + actor::pair_step_bits), c.p_bits) << c.name;
        EXPECT_EQ(w.u8_at(t + actor::leader_index), c.source) << c.name;
        EXPECT_EQ(w.u8_at(x + actor::contact_count), 0) << c.name;
        EXPECT_EQ(half(x, actor::sub_step), 2) << c.name;
        EXPECT_TRUE(calls_of("func_8012EB24").empty()) << c.name << ": no reaction for a pass";
        EXPECT_EQ(calls_of("func_8012D8E0")[0].args[1], 20u);
    }

    neighbours() = Neighbours{};
    at_step(x, 1, 5);
    w.put_u8(x + actor::contact_count, 7);
    reaches(-1);
    body(func_80131C40);
    EXPECT_EQ(half(x, actor::sub_step), 1);
    EXPECT_EQ(w.u8_at(x + actor::contact_count), 7) << "nobody reached";
}

TEST_F(Strikes, TheHandStrikeSetsUpItsAnimationBySize) {
    for (const u8 stance : {u8{0x00}, u8{0x02}}) {
        at_step(x, 0, 0);
        // Stance bit 0x02 picks the second pair, animation 6256 with slot 42, in place of 6252
        // with slot 41.
        w.put_u8(x + actor::stance_flags, stance);
        reaches(-1);
        body(func_80131A54);
        EXPECT_EQ(half(x, actor::animation_id), stance != 0 ? 6256 : 6252);
        EXPECT_EQ(mode_of(0), 1u);
        EXPECT_EQ(half(x, actor::action_slot), stance != 0 ? 42 : 41);
        EXPECT_EQ(half(x, actor::sub_step), 1) << "on into the contact step";
        EXPECT_EQ(calls_of("func_8012D8E0").size(), 1u) << "in the same call";
        // Clears the recorded calls for the next pass, where the contact test must again have been
        // called exactly once.
        neighbours() = Neighbours{};
    }
}

TEST_F(Strikes, TheLowAndHighStrikesTakeTheSecondSlotOnTheSecondButton) {
    // Only input bit 0x20 selects the second slot. 0x1F sets all five bits below it and still gets
    // the first one, 178.
    const struct {
        zarn::GuestFunction* body;
        u8 input;
        s16 slot;
    } cases[] = {{func_80131F10, 0x00, 176},
                 {func_80131F10, 0x20, 177},
                 {func_80132128, 0x00, 178},
                 {func_80132128, 0x20, 179},
                 {func_80132128, 0x1F, 178}};
    for (const auto& c : cases) {
        at_step(x, 0, 0);
        w.put_u8(x + actor::input_match_bits, c.input);
        reaches(-1);
        s16 step_seen = -1;
        // Catches the sub-step during the contact test. It is 1 already, so the set-up moves on
        // before it runs into that step.
        neighbours().watchers["func_8012D8E0"] = [&](const u8* rdram, const guest_context*) {
            step_seen = guest::read_s16(rdram, x + actor::sub_step);
        };
        body(c.body);
        EXPECT_EQ(w.u8_at(x + actor::action_table), 0) << "an action of its own set";
        EXPECT_EQ(step_seen, 1) << c.slot;
        EXPECT_EQ(mode_of(0), 3u) << c.slot;
        EXPECT_EQ(half(x, actor::action_slot), c.slot) << "the slot of the action entry";
        ASSERT_EQ(calls_of("func_8012D8E0").size(), 1u) << c.slot << ": on into the contact step";
        neighbours() = Neighbours{};
    }
}

// The side of the partner decides the turning strike's animation.
TEST_F(Strikes, TheTurningStrikeTakesTheSideAnimationUpTo1820) {
    // At a size of up to 1820 the sign of d picks the side: a linked angle of 1820 makes d -1820
    // and gives 6530, -1820 gives 6532, and 0 goes with the positive side. One unit more on either
    // side gives 6531. The slot is the animation less 6453.
    const struct {
        s32 linked_angle; // d = 0 - linked_angle
        s16 animation;
        s16 slot;
    } cases[] = {{1820, 6530, 77}, {-1820, 6532, 79}, {1821, 6531, 78}, {-1821, 6531, 78}, {0, 6532, 79}};
    for (const auto& c : cases) {
        at_step(x, 0, 0);
        w.put_u16(x + actor::state_marks, 0);
        // Flags of 0 leave out 0x0080, the raised bit, which would send the body to the eight-way
        // choice tested next.
        w.put_u16(l + actor::state_flags, 0);
        w.put_u32(frame_context + game::actor_frame_context::linked_angle, static_cast<u32>(c.linked_angle));
        replay_bits_set();
        body(func_801326A4);
        EXPECT_EQ(half(x, actor::animation_id), c.animation) << c.linked_angle;
        EXPECT_EQ(half(x, actor::action_slot), c.slot) << c.linked_angle;
        EXPECT_EQ(mode_of(0), 14u);
        // This set-up leaves mark 0x0001, which makes the contact step use kind 24 instead of 25.
        EXPECT_EQ(w.u16_at(x + actor::state_marks), 0x0001);
        EXPECT_TRUE(replay_bit_cleared());
        EXPECT_EQ(half(x, actor::sub_step), 1) << "and returns";
        // Unlike the hand, low and high strikes, this one leaves its contact test to the next
        // call.
        EXPECT_TRUE(calls_of("func_8012D8E0").empty());
    }
}

// With the partner raised, the way from X's quarter point to the partner's
// gives one of eight animations, with the straight and reverse bands narrowed.
TEST_F(Strikes, TheTurningStrikeTowardARaisedPartnerNarrowsTheStraightAndReverseBands) {
    w.put_u16(l + actor::state_flags, 0x0080);
    // The direction the body measures between the two points of the
    // vertical plane (x across, height for z), for a partner at angle u (in
    // radians) 100 away in that plane.
    const auto direction_for = [&](double u) {
        w.put_point(l + actor::base_position, static_cast<float>(100.0 * std::sin(u)),
                    static_cast<float>(100.0 * std::cos(u)), 0.0f);
        // The measuring uses the same point and direction functions as the body, so both round
        // alike and a limit can be hit to the unit. The scratch area holds x's point at 0, the
        // partner's at 16 and the result at 32.
        w.call(func_800F9BA8, {x, 0, 1, scratch_at});
        w.call(func_800F9BA8, {l, 0, 1, scratch_at + 16});
        w.call(func_8013A1A8, {scratch_at, scratch_at + 16, scratch_at + 32});
        return static_cast<s32>(w.u32_at(scratch_at + 32 + geo::offset_angle));
    };
    // The partner's place where the measured direction is exactly d.
    const auto place_at = [&](s32 d) {
        // Within a quarter turn either side of straight ahead or behind, where
        // the measured direction grows with u and does not wrap.
        double lo = d >= 1200 ? M_PI / 2 : (d <= -1200 ? -3.0 : -M_PI / 2);
        double hi = d >= 1200 ? 3.0 : (d <= -1200 ? -M_PI / 2 : M_PI / 2);
        // Halves the interval 80 times, more than a double can resolve, so lo and hi end up next
        // to each other and hi is the smallest angle found that measures at least d.
        for (int k = 0; k < 80; k++) {
            const double mid = (lo + hi) / 2;
            if (direction_for(mid) < d) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        // This last measurement is made at hi and leaves the partner standing there, so the check
        // also does the placing.
        ASSERT_EQ(direction_for(hi), d) << "a place for " << d;
    };
    // Straight ahead, 6513, reaches from -113 to 113; 114 and -114 already fall into its
    // neighbours 6514 and 6520. The reverse animation 6517 starts at 1934 on either side, while
    // 1933 still gives 6516 and -1933 gives 6518.
    const struct {
        s32 d;
        s16 animation;
    } cases[] = {{113, 6513},  {114, 6514},  {-113, 6513},  {-114, 6520},  {0, 6513},    {768, 6515},
                 {1933, 6516}, {1934, 6517}, {-1933, 6518}, {-1934, 6517}, {-1024, 6519}};
    for (const auto& c : cases) {
        place_at(c.d);
        // The reset comes after the placing, so nothing recorded during the search counts towards
        // the two calls checked below.
        neighbours() = Neighbours{};
        at_step(x, 0, 0);
        w.put_u16(x + actor::state_marks, 0);
        body(func_801326A4);
        EXPECT_EQ(half(x, actor::animation_id), c.animation) << c.d;
        // Slots run in step with the animations: 6513 gives 65 and 6520 gives 72.
        EXPECT_EQ(half(x, actor::action_slot), c.animation - 6448) << c.d;
        // Toward a raised partner mark 0x0001 stays clear, so the contact step that follows uses
        // kind 25.
        EXPECT_EQ(w.u16_at(x + actor::state_marks), 0) << c.d;
        ASSERT_EQ(calls_of("func_800F9BA8").size(), 2u);
        EXPECT_EQ(first_args(calls_of("func_800F9BA8")[0], 3), (std::vector<u32>{x, 0, 1}));
        EXPECT_EQ(first_args(calls_of("func_800F9BA8")[1], 3), (std::vector<u32>{l, 0, 1}));
    }
}

TEST_F(Strikes, TheTurningStrikeEndsOnlyWithExactlyOneFrameLeft) {
    // 0 and -1 are past the end and still don't end the strike: the body tests for exactly 1, so a
    // frame count that skipped 1 would leave it running.
    for (const s16 left : {s16{3}, s16{2}, s16{0}, s16{-1}, s16{1}}) {
        put_state(x, 60);
        at_step(x, 2, left);
        w.put_u16(x + actor::feedback_bits, 0x0006);
        w.put_u16(x + actor::animation_id, 6513);
        body(func_801326A4);
        const bool ends = left == 1;
        EXPECT_EQ(half(x, actor::state_id), ends ? 1 : 60) << left;
        // Only bit 0x0004 is taken out at the end; 0x0002 must survive.
        EXPECT_EQ(w.u16_at(x + actor::feedback_bits), ends ? 0x0002 : 0x0006) << left;
        EXPECT_EQ(half(x, actor::animation_id), ends ? 6482 : 6513) << left;
    }
    // The contact step runs on into the end test in the same call.
    put_state(x, 60);
    at_step(x, 1, 1);
    // Nobody is reached, and the end test still runs: a miss doesn't hold the body back for a
    // frame.
    reaches(-1);
    body(func_801326A4);
    EXPECT_EQ(half(x, actor::state_id), 1);
    EXPECT_EQ(mode_of(0), 14u);
}

TEST_F(Strikes, TheSweepEndsItsFeedbackOnlyWhenTheControlCodeApplies) {
    for (const s16 left : {s16{3}, s16{2}, s16{1}, s16{0}}) {
        put_state(x, 61);
        at_step(x, 2, left);
        w.put_u16(x + actor::feedback_bits, 0x0006);
        body(func_80132558);
        // The sweep ends at 1 frame left or fewer, 0 included, where the turning strike insists on
        // exactly 1.
        const bool applied = left <= 1;
        // The sweep drops feedback bit 0x0002 and keeps 0x0004, the reverse of the turning strike.
        EXPECT_EQ(w.u16_at(x + actor::feedback_bits), applied ? 0x0004 : 0x0006) << left;
        EXPECT_EQ(half(x, actor::state_id), applied ? game::actor_animation::resting_state : 61) << left;
    }
    // The set-up is run last, on its own, from sub-step 0.
    at_step(x, 0, 0);
    replay_bits_set();
    body(func_80132558);
    EXPECT_EQ(half(x, actor::animation_id), 6527);
    EXPECT_EQ(half(x, actor::action_slot), 74);
    EXPECT_EQ(mode_of(0), 3u);
    EXPECT_TRUE(replay_bit_cleared());
    EXPECT_EQ(half(x, actor::sub_step), 1);
    EXPECT_TRUE(calls_of("func_8012D8E0").empty()) << "the set-up returns";
}

TEST_F(Strikes, TheGrabStrikeGoesByStateAndOutsideItsStatesDoesNothing) {
    for (const s16 state : {s16{45}, s16{46}, s16{47}}) {
        at_step(x, 0, 0);
        put_state(x, state);
        replay_bits_set();
        body(func_80132340);
        // Animation and slot both follow the state's distance from 45: state 46 gives 6591 and
        // slot 83.
        EXPECT_EQ(half(x, actor::animation_id), 6590 + (state - 45)) << state;
        EXPECT_EQ(half(x, actor::action_slot), 82 + (state - 45)) << state;
        EXPECT_EQ(mode_of(0), 3u);
        EXPECT_TRUE(replay_bit_cleared());
        EXPECT_EQ(half(x, actor::sub_step), 1);
    }
    // 44 and 48 lie just outside the range on either side. Each is tried on the set-up, contact
    // and end steps, since each step has to hold back by itself.
    for (const s16 state : {s16{44}, s16{48}}) {
        for (const s16 step : {s16{0}, s16{1}, s16{2}}) {
            neighbours() = Neighbours{};
            put_state(x, state);
            at_step(x, step, 1);
            replay_bits_set();
            // Someone is within reach, so a contact test that did run would have an effect to
            // show.
            reaches(2);
            // The copy is taken after the set-up writes, so the comparison covers the body alone
            // and catches a change in any byte of the record.
            const std::vector<u8> before = w.bytes_at(x, actor::size);
            body(func_80132340);
            EXPECT_EQ(w.bytes_at(x, actor::size), before) << state << " at " << step;
            EXPECT_TRUE(neighbours().calls.empty()) << state << " at " << step;
            EXPECT_FALSE(replay_bit_cleared());
        }
    }
}

} // namespace
} // namespace strike_bodies_cases
