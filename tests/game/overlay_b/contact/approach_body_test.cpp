// The approach body: its sub-steps, the walk under input while the pattern is
// read, the animation choice by the two actors' situation, and its two tests.
#include "../contact_body_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace approach_body_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace input = game::actor_input_record;
namespace context = game::actor_frame_context;

// Both bounds serve the x and the z coordinate of the centre test, and both are exclusive: 29 and
// -24 pass, while x at 30 or z at -25 fails. The addresses lie eight bytes apart because each
// holds a double.
constexpr u32 centre_low = 0x801531F8;
constexpr u32 centre_high = 0x80153200;
// These two are strict upper limits on linked_distance for the two ways the heavy test can pass:
// 79 is within the first and 80 is not, 119 is within the second and 120 is not.
constexpr u32 same_side_distance = 0x80153208;
constexpr u32 marked_distance = 0x80153210;

// Passed to the fixture's base constructor to fill the overlay's data. The centre and heavy tests
// take their limits from it, so their boundary cases must move together with these numbers.
void approach_data(RomSegment data) {
    data.put_f64(centre_low, -25.0);
    data.put_f64(centre_high, 30.0);
    data.put_f64(same_side_distance, 80.0);
    data.put_f64(marked_distance, 120.0);
    // No animation with a frame mark of the standing walk.
    data.put_halves(game::actor_animation::frame_mark_ranges, {1, 0, 0, 0, 1, 0, 0, 0});
}

// Fixture for a single call of the body on a prepared actor. Tests share the record between their
// own cases, so a field that a call changes has to be written again before the next case that
// depends on it.
class ApproachBody : public ContactBodyMatch {
protected:
    // The pairs cover the animation ids these tests set or expect: 5684, those from 5756 to 5770,
    // and 6620. A test that expects an id outside them needs its range added here.
    ApproachBody() : ContactBodyMatch({{5684, 5684}, {5756, 5770}, {6620, 6640}}, approach_data) {
        put_state(x, 70);
        // The angle is far enough from facing 0 that one call cannot finish the turn, so the tests
        // see the turn limit itself. The distance of 60 lies inside both heavy limits until a case
        // overrides it.
        w.put_u32(frame_context + context::linked_angle, 1000);
        w.put_f32(frame_context + context::linked_distance, 60.0f);
    }
    // Enters through the sub-step dispatch, whereas choose() goes straight to the animation
    // choice, so tests of the choice depend on the status bits and flags they write and not on a
    // sub-step.
    void run() { body(func_801337D0); }
    void choose() { body(func_80133BD0); }
    // Actor 0's held buttons now and in the history slots 1..n.
    void history(u16 now, u16 before, u32 n) {
        const u32 r = input::at(0);
        w.put_u16(r + input::buttons_a, now);
        // Every slot is rewritten, so no input leaks from an earlier case. Slot 0 repeats the
        // current buttons: history(0, 0x4000, 1) reads as a button held last frame and released
        // now, and history(0x8000, 0x8000, 9) fills slots 0 to 9.
        for (u32 s = 0; s < input::history_slots; s++) {
            w.put_u16(r + input::history_a + 2 * s, s == 0 ? now : (s <= n ? before : 0));
        }
    }
    u32 status_b() const { return w.u32_at(x + actor::status_bits_b); }
};

TEST_F(ApproachBody, SubStepsFiveAndSixDoNothingAndNineAndUpReturnAtOnce) {
    // Covers the idle steps 5 and 6, the first values past the last handled step, and both signed
    // extremes of kind: a negative step and the largest s16.
    for (const s16 step : {s16{5}, s16{6}, s16{9}, s16{10}, s16{-1}, s16{0x7FFF}}) {
        neighbours() = Neighbours{};
        at_step(x, step, 0);
        // Taken after at_step, so the comparison covers the whole record and sees only what the
        // body itself writes.
        const std::vector<u8> before = w.bytes_at(x, actor::size);
        run();
        EXPECT_EQ(w.bytes_at(x, actor::size), before) << step;
        EXPECT_TRUE(neighbours().calls.empty()) << step;
    }
}

TEST_F(ApproachBody, TheSetUpRunsOnIntoTheWalkWithItsBits) {
    // Meter flag 0x04 becomes bit 0x1, 0x08 becomes bit 0x2, and a heavy actor adds 0x10000000, so
    // 0x0C with heavy gives 0x10000003.
    const struct {
        u8 meter;
        bool heavy;
        u32 bits;
    } cases[] = {{0x00, false, 0}, {0x04, false, 0x1}, {0x08, false, 0x2}, {0x0C, true, 0x10000003}};
    for (const auto& c : cases) {
        at_step(x, 0, 5);
        w.put_u8(x + actor::meter_flags, c.meter);
        heavy(0, c.heavy);
        // With all bits set beforehand, an exact match afterwards proves that the set-up replaces
        // the word instead of adding to it.
        w.put_u32(x + actor::status_bits_b, 0xFFFFFFFF);
        history(0x8000, 0, 0); // held, but not long enough for a pattern
        // Must follow history(), which has just cleared this slot. The later check for 0 would
        // otherwise hold even if the set-up left the slot alone.
        w.put_u16(input::at(0) + input::history_a + 2, 0x1234);
        run();
        EXPECT_EQ(status_b(), c.bits) << int{c.meter};
        EXPECT_EQ(half(x, actor::sub_step), 2) << "set up, then walking in the same call";
        EXPECT_EQ(w.u16_at(input::at(0) + input::history_a + 2), 0) << "the previous frame forgotten";
    }
}

TEST_F(ApproachBody, AnAnimationPlayingFirstHoldsTheWalkButThePatternIsRead) {
    at_step(x, 2, 4);
    w.put_u16(x + actor::motion_flags, 0x0080);
    w.put_u32(x + actor::facing, 0);
    // No pattern matches this input, so the result is 0. Starting from 0xFF tells a pattern that
    // was read and found empty from one that was not read.
    w.put_u8(x + actor::input_match_bits, 0xFF);
    history(0x8000, 0, 0);
    run();
    EXPECT_EQ(w.u32_at(x + actor::facing), 0u) << "no turn";
    EXPECT_EQ(w.u8_at(x + actor::input_match_bits), 0) << "the pattern was read";
    EXPECT_EQ(half(x, actor::sub_step), 2);
    EXPECT_EQ(w.u16_at(x + actor::motion_flags) & 0x0080, 0x0080);

    // Once the animation is out the walk turns toward the partner.
    at_step(x, 2, 0);
    run();
    EXPECT_EQ(w.u16_at(x + actor::motion_flags) & 0x0080, 0);
    EXPECT_EQ(w.u32_at(x + actor::facing), 341u) << "at most 341 toward the partner";

    // Raised, the end of that animation plays 5684 and returns.
    at_step(x, 2, 0);
    w.put_u16(x + actor::motion_flags, 0x0080);
    // The raised flag switches the end of the animation to another path: 0x0080 is replaced by
    // 0x0800, 5684 starts, and the call ends there. The held input is unchanged and would have
    // cleared the match bits, so the surviving 0xFF shows the early return.
    w.put_u16(x + actor::state_flags, 0x0010);
    w.put_u32(x + actor::facing, 0);
    w.put_u8(x + actor::input_match_bits, 0xFF);
    run();
    EXPECT_EQ(half(x, actor::animation_id), 5684);
    EXPECT_EQ(mode_of(0), 2u);
    EXPECT_EQ(w.u16_at(x + actor::motion_flags), 0x0800);
    EXPECT_EQ(w.u8_at(x + actor::input_match_bits), 0xFF) << "returned before the pattern";
}

// Each case pairs one input history with the way out it causes: a release leads to state 34, a
// long hold to sub-step 3 of the same state, and a short hold to neither.
TEST_F(ApproachBody, ThePatternLeavesTheWalk) {
    // Released second button: 0x02 | 0x08.
    at_step(x, 2, 0);
    history(0, 0x4000, 1);
    run();
    EXPECT_EQ(w.u8_at(x + actor::input_match_bits), 0x0A);
    EXPECT_EQ(half(x, actor::state_id), 34);
    EXPECT_EQ(half(x, actor::sub_step), 1);

    // The first button held eight frames: 0x01 | 0x04, on to sub-step 3 with bit 0x4.
    put_state(x, 70);
    // The state was set back to 70 first because the release case left the actor in state 34.
    at_step(x, 2, 0);
    // An unrelated bit that has to survive: leaving for sub-step 3 adds 0x4 to the word, giving
    // 0x104, unlike the set-up, which overwrites it.
    w.put_u32(x + actor::status_bits_b, 0x100);
    history(0x8000, 0x8000, 9);
    run();
    EXPECT_EQ(w.u8_at(x + actor::input_match_bits), 0x05);
    EXPECT_EQ(half(x, actor::state_id), 70);
    EXPECT_EQ(status_b(), 0x104u);
    EXPECT_EQ(half(x, actor::sub_step), 3);

    // A button held too short: no pattern bit, the walk goes on.
    at_step(x, 2, 0);
    w.put_u32(x + actor::status_bits_b, 0);
    // Only slots 0 to 3 hold the button, too few for the hold pattern that ten filled slots
    // satisfied above.
    history(0x8000, 0x8000, 3);
    run();
    EXPECT_EQ(half(x, actor::sub_step), 2);
    EXPECT_EQ(status_b(), 0u);
}

TEST_F(ApproachBody, TheFixedStartsPlayTheirAnimationAndGoToTheEngagement) {
    // Step 7 starts from 0x810; a meter flag adds its 0x1 or 0x2 and also 0x4, so meter 0x04 gives
    // 0x815, and heavy adds 0x10000000 and moves the id from 5758 to 5764. Step 8 gives 0x840 and
    // 5759 even with both meter flags and a heavy actor.
    const struct {
        s16 step;
        u8 meter;
        bool heavy;
        u32 bits;
        s16 id;
        u32 mode;
    } cases[] = {{7, 0x00, false, 0x810, 5758, 3},
                 {7, 0x04, false, 0x815, 5758, 3},
                 {7, 0x08, true, 0x10000816, 5764, 3},
                 {8, 0x0C, true, 0x840, 5759, 1}};
    for (const auto& c : cases) {
        at_step(x, c.step, 0);
        w.put_u8(x + actor::meter_flags, c.meter);
        heavy(0, c.heavy);
        run();
        // Exact words also show that starts do not pile up: the third result lacks the 0x1 of the
        // second, and the fourth lacks 0x10.
        EXPECT_EQ(status_b(), c.bits) << c.step;
        EXPECT_EQ(half(x, actor::animation_id), c.id) << c.step;
        EXPECT_EQ(mode_of(0), c.mode) << c.step;
        EXPECT_EQ(half(x, actor::sub_step), 4) << c.step;
    }
}

TEST_F(ApproachBody, TheAnimationIdFollowsTheBits) {
    // The id is a sum over 5756: bit 0x4 adds 1, bit 0x1 or 0x2 adds 4, and heavy adds 6. Bits 0x5
    // on a heavy actor give 5756 + 1 + 4 + 6 = 5767. Bit 0x8 adds nothing.
    const struct {
        u32 bits;
        bool heavy;
        s16 id;
    } cases[] = {{0x0, false, 5756}, {0x4, false, 5757}, {0x1, false, 5760}, {0x5, false, 5761},
                 {0x6, false, 5761}, {0x5, true, 5767},  {0x0, true, 5762},  {0x8, false, 5756}};
    for (const auto& c : cases) {
        w.put_u32(x + actor::status_bits_b, c.bits);
        heavy(0, c.heavy);
        choose();
        EXPECT_EQ(half(x, actor::animation_id), c.id) << std::hex << c.bits << " heavy " << c.heavy;
        EXPECT_EQ(mode_of(0), 3u);
    }
}

TEST_F(ApproachBody, ARaisedActorPlaysItsOwnApproach) {
    for (const u32 bits : {0x0u, 0x4u}) {
        w.put_u16(x + actor::state_flags, 0x0010);
        // Written for each pass because the choice adds 0x20 to the word. Bit 0x4 still adds one
        // to the id, here 5769 to 5770, but the mode is 2 instead of the usual 3.
        w.put_u32(x + actor::status_bits_b, bits);
        choose();
        EXPECT_EQ(status_b(), bits | 0x20);
        EXPECT_EQ(half(x, actor::animation_id), bits != 0 ? 5770 : 5769);
        EXPECT_EQ(mode_of(0), 2u);
    }
}

// The pair action when the partner stands on the same level in a move style.
TEST_F(ApproachBody, ThePairActionNeedsAPartnerFacingAwayOrAStyle) {
    // Two routes lead to the pair: facings at least 1821 apart, about 160 degrees with 4096 to a
    // turn, or a move style on the partner. Stance 0x01 closes the first route but not the second.
    // From slot 0x56, bit 0x4 adds 4 and style 0x40 adds 8, so both give 0x62; 0x400000 selects
    // 0x66.
    const struct {
        const char* name;
        u16 style;
        u8 stance;
        s32 partner_facing;
        u32 bits;
        s16 code; // the action entry's slot, -1 none
    } cases[] = {
        {"same facing", 0x000, 0, 0, 0, -1},
        {"1820 apart", 0x000, 0, 1820, 0, -1},
        {"1821 apart", 0x000, 0, 1821, 0, 0x56},
        {"facing away, bit 4", 0x000, 0, 2048, 0x4, 0x5A},
        {"facing away, stance", 0x000, 0x01, 2048, 0, -1},
        {"style", 0x020, 0x01, 0, 0, 0x56},
        {"style 0x40", 0x240, 0, 0, 0, 0x5E},
        {"style 0x40, bit 4", 0x240, 0, 0, 0x4, 0x62},
        {"style, 0x400000", 0x200, 0, 0, 0x400000, 0x66},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        // Both actors carry 0x0008, which puts them on the same level; the partner's extra 0x0800
        // does not disturb that.
        w.put_u16(x + actor::state_flags, 0x0008);
        w.put_u16(l + actor::state_flags, 0x0808);
        w.put_u16(l + actor::move_style_bits, c.style);
        w.put_u8(l + actor::stance_flags, c.stance);
        w.put_u32(x + actor::facing, 0);
        w.put_u32(l + actor::facing, static_cast<u32>(c.partner_facing));
        w.put_u32(x + actor::status_bits_b, c.bits);
        // Cleared so that a slot of 0 after the choice means no pair action was written, not one
        // left by the previous case.
        w.put_u16(x + actor::action_slot, 0);
        choose();
        if (c.code < 0) {
            EXPECT_EQ(status_b(), c.bits) << c.name;
            EXPECT_EQ(half(x, actor::action_slot), 0) << c.name;
        } else {
            EXPECT_EQ(status_b(), c.bits | 0x8) << c.name;
            EXPECT_EQ(half(x, actor::action_slot), c.code) << c.name;
            EXPECT_EQ(mode_of(0), 3u) << c.name;
        }
    }
    // A heavy actor or a partner off its level never pairs.
    w.put_u32(l + actor::facing, 2048);
    w.put_u32(x + actor::status_bits_b, 0);
    heavy(0, true);
    choose();
    EXPECT_EQ(status_b(), 0u);
    heavy(0, false);
    w.put_u16(l + actor::state_flags, 0x0810);
    choose();
    EXPECT_EQ(status_b(), 0u);
}

TEST_F(ApproachBody, TheCentreTestPlays5768) {
    // The facing window is exclusive around linked_angle 1000: 489 is 511 off and passes, 488 is
    // 512 off and fails. The flags are directional too: 0x0020 on the actor and 0x0008 on the
    // partner.
    const struct {
        const char* name;
        u16 a_flags, b_flags;
        s32 facing; // against linked_angle 1000
        float x_at, z_at;
        bool passes;
    } cases[] = {
        {"inside", 0x0020, 0x0008, 1000, 0.0f, 0.0f, true},
        {"facing 511 off", 0x0020, 0x0008, 489, 29.0f, -24.0f, true},
        {"facing 512 off", 0x0020, 0x0008, 488, 0.0f, 0.0f, false},
        {"x on the upper bound", 0x0020, 0x0008, 1000, 30.0f, 0.0f, false},
        {"z on the lower bound", 0x0020, 0x0008, 1000, 0.0f, -25.0f, false},
        {"partner not low", 0x0020, 0x0010, 1000, 0.0f, 0.0f, false},
        {"actor not raised", 0x0008, 0x0008, 1000, 0.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        w.put_u16(x + actor::state_flags, c.a_flags);
        w.put_u16(l + actor::state_flags, c.b_flags);
        w.put_u32(x + actor::facing, static_cast<u32>(c.facing));
        w.put_point(x + actor::base_position, c.x_at, 0.0f, c.z_at);
        // The test is called by itself first, then through the choice, so a failure shows whether
        // the condition or its use is at fault.
        EXPECT_EQ(w.call(func_80133E1C, {frame_context}), c.passes ? 1u : 0u) << c.name;
        // With no bits set the ordinary choice is 5756, which makes 5768 attributable to the
        // centre test alone.
        w.put_u32(x + actor::status_bits_b, 0);
        choose();
        EXPECT_EQ(half(x, actor::animation_id), c.passes ? 5768 : 5756) << c.name;
    }
}

TEST_F(ApproachBody, TheHeavyTestPlays5756WithinItsDistances) {
    // The first route wants equal direction quarters and a distance under 80. The second wants
    // 0x08 in the partner's frame marks, allows differing quarters and reaches to 120; mark 0x04
    // does not qualify even at distance 10.
    const struct {
        const char* name;
        u16 a_flags, b_flags;
        s16 a_quarter, b_quarter;
        u8 b_marks;
        float distance;
        s32 facing;
        bool passes;
    } cases[] = {
        {"same side", 0x0020, 0x0010, 1, 1, 0, 79.0f, 1000, true},
        {"same side, at the distance", 0x0020, 0x0010, 1, 1, 0, 80.0f, 1000, false},
        {"other side", 0x0020, 0x0010, 1, 2, 0, 79.0f, 1000, false},
        {"same side, facing 512 off", 0x0020, 0x0010, 1, 1, 0, 79.0f, 1512, false},
        {"marked partner", 0x0008, 0x0008, 1, 2, 0x08, 119.0f, 1000, true},
        {"marked partner, at the distance", 0x0008, 0x0008, 1, 2, 0x08, 120.0f, 1000, false},
        {"unmarked partner", 0x0008, 0x0008, 1, 2, 0x04, 10.0f, 1000, false},
    };
    for (const auto& c : cases) {
        heavy(0, true);
        w.put_u16(x + actor::state_flags, c.a_flags);
        w.put_u16(l + actor::state_flags, c.b_flags);
        w.put_u16(x + actor::direction_quarter, static_cast<u16>(c.a_quarter));
        w.put_u16(l + actor::direction_quarter, static_cast<u16>(c.b_quarter));
        w.put_u8(l + actor::frame_marks, c.b_marks);
        w.put_f32(frame_context + context::linked_distance, c.distance);
        w.put_u32(x + actor::facing, static_cast<u32>(c.facing));
        // The function starts 5756 itself when it passes. An id other than 5756 beforehand shows
        // that a refusal leaves the current animation in place.
        w.put_u16(x + actor::animation_id, 6620);
        EXPECT_EQ(w.call(func_80133EFC, {frame_context}), c.passes ? 1u : 0u) << c.name;
        EXPECT_EQ(half(x, actor::animation_id), c.passes ? 5756 : 6620) << c.name;
    }
    heavy(0, false);
    EXPECT_EQ(w.call(func_80133EFC, {frame_context}), 0u) << "only a heavy actor";
}

TEST_F(ApproachBody, TheEngagementStepFacesThePartnerEarlyThenHandsOver) {
    // The actor turns while its frame is no later than mark_b: frame 3 with mark 3 turns, frame 4
    // does not. Frame -1 with mark 0 turns, so the comparison is signed. Bits 0x08 and 0x20, set
    // by the pair action and the raised approach, suppress the turn.
    const struct {
        u32 bits;
        s16 frame;
        u8 mark_b;
        bool turns;
    } cases[] = {{0, 3, 3, true}, {0, 4, 3, false}, {0x08, 0, 3, false}, {0x20, 0, 3, false}, {0, -1, 0, true}};
    for (const auto& c : cases) {
        at_step(x, 4, 5);
        w.put_u32(x + actor::status_bits_b, c.bits);
        w.put_u16(x + actor::animation_frame, static_cast<u16>(c.frame));
        // Mark a is kept well above the frames used, so a comparison against it instead of mark b
        // would wrongly turn at frame 4.
        w.put_u8(x + actor::anim_frame_mark_a, 9);
        w.put_u8(x + actor::anim_frame_mark_b, c.mark_b);
        w.put_u32(x + actor::facing, 0);
        run();
        // The step here is 34 units per call, a tenth of the walk's 341.
        EXPECT_EQ(w.u32_at(x + actor::facing), c.turns ? 34u : 0u) << c.frame << " " << std::hex << c.bits;
        EXPECT_TRUE(calls_of("func_8012E710").empty()) << "outside the reach window";
        EXPECT_EQ(half(x, actor::state_id), 70);
    }
    // The last case left no status bits, so this run follows the plain path to the animation's
    // end, where its control code sends the actor out of state 70.
    at_step(x, 4, 1);
    w.put_u16(x + actor::animation_frame, 20);
    run();
    EXPECT_EQ(half(x, actor::state_id), game::actor_animation::resting_state) << "control code 0";
}

} // namespace
} // namespace approach_body_cases
