// The strike and recovery states: one action animation each, the strike's
// window, the counts they raise on another actor and how firmly they keep
// the actors apart.
#include "../overlay_b_neighbours.hpp"
#include "../state_handler_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace strike_states_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

constexpr u32 ctx_at = 0x801588F0;
// The counts are laid out by actor and then by action: 696 bytes per actor, 8 bytes per action,
// with the number of uses 4 bytes into the entry. For actor 1 and action 76 that is 0x8009F2D0 +
// 696 + 608 + 4 = 0x8009F7EC.
constexpr u32 stats = 0x8009F2D0;
constexpr u16 layer_a = 0x0008;

// The divisors the separation step was called with.
std::vector<float> separations() {
    // The divisor arrives as the raw bits of a float in an integer argument, so it is cast bit for
    // bit, not converted. The list covers all calls recorded since neighbours().calls was last
    // cleared; a test that wants one frame's divisors must clear before that frame.
    std::vector<float> out;
    for (const Call& c : calls_of("func_801389B8")) {
        out.push_back(std::bit_cast<float>(c.args[1]));
    }
    return out;
}
// An animation record of `frames` frames with its active window.

class Strikes : public ::testing::Test {
protected:
    // Ties each state number to the guest address of its handler. The tests choose a handler
    // through put_state and then step it with w.frame.
    Strikes()
        : w({{42, 0x800F0268},
             {43, 0x800F46F8},
             {44, 0x800F4888},
             {45, 0x800F0138},
             {46, 0x800F0414},
             {47, 0x800F32A4},
             {48, 0x800F380C},
             {49, 0x800F38B0},
             {50, 0x800F3968}}) {}
    u32 a() const { return OverlayBWorld::actor(1); }
    u32 other() const { return OverlayBWorld::actor(2); }
    // Actor 2 on actor 1's spot, both on layer a, so that its zone overlaps actor 1's.
    void other_on_the_spot() {
        // Position and base position are written together, so that the two agree on where actor 2
        // stands.
        w.put_point(other() + actor::position, 40.0f, 0.0f, 0.0f);
        w.put_point(other() + actor::base_position, 40.0f, 0.0f, 0.0f);
        // The layer bit is merged into the flags already there.
        // AGuardedActorIsKeptApartGentlyFromFrame14 later overwrites actor 2's whole word, which
        // is why it has to supply layer_a again itself.
        w.put_u16(a() + actor::state_flags, w.u16_at(a() + actor::state_flags) | layer_a);
        w.put_u16(other() + actor::state_flags, w.u16_at(other() + actor::state_flags) | layer_a);
    }
    StateHandlerWorld w;
};

TEST_F(Strikes, TheWindowIsInclusiveAndTheSeparationFollowsIt) {
    // Twenty frames with the window on frames 5 to 8, both ends included.
    w.animations.add(5813, 20, 5, 8);
    w.put_state(1, 42);
    std::vector<int> windows;
    std::vector<int> separated;
    for (int f = 0; f < 20; f++) {
        // Cleared on every pass, so that each check below sees the calls of frame f alone.
        neighbours().calls.clear();
        w.frame(1);
        if (!calls_of("func_80138900").empty()) {
            windows.push_back(f);
            // The last word is -1 as an unsigned value.
            EXPECT_EQ(first_args(calls_of("func_80138900")[0], 3), (std::vector<u32>{a(), 0, 0xFFFFFFFFu}));
        }
        if (!separations().empty()) {
            separated.push_back(f);
            EXPECT_EQ(separations(), (std::vector<float>{4.0f}));
        }
        // Bit 0 of the marks is checked on every frame, so it has to drop again on frame 9 and not
        // merely appear on frame 5.
        EXPECT_EQ((w.u16_at(a() + actor::state_marks) & 1u) != 0, f >= 5 && f <= 8) << f;
        // The first call, which starts the animation, is left out of these checks; from frame 1 on
        // there must be exactly one func_80139250 call per frame.
        if (f > 0) {
            const std::vector<Call> kept = calls_of("func_80139250");
            ASSERT_EQ(kept.size(), 1u) << f;
            EXPECT_EQ(first_args(kept[0], 4), (std::vector<u32>{a(), std::bit_cast<u32>(2.0f), 0, 0xFFFFE}));
            EXPECT_EQ(calls_of("func_8013B5B0").at(0).args[1], 0u);
        }
    }
    // Frame f is the call that sees frame counter f.
    EXPECT_EQ(windows, (std::vector<int>{5, 6, 7, 8}));
    // Separation starts on the frame after the window closes and runs through the last one, so no
    // frame both strikes and separates.
    EXPECT_EQ(separated, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(w.u16_at(a() + actor::state_id), 51u) << "released on the animation's last frame";
}

TEST_F(Strikes, TheStrikeCatchesOnlyAnActorHandedOverToRecovery) {
    w.animations.add(5814, 20, 2, 4);
    // With this button held, state 42 plays 5814 instead of the 5813 seen in the previous test.
    w.input(1, 0x0200);
    w.put_state(1, 42);
    w.frame(1);
    EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a(), 5814, 3}}));
    // The same 76 selects the entry in the use counts read further down.
    EXPECT_EQ(w.u16_at(a() + actor::next_action_id), 76u);
    other_on_the_spot();
    // In state 4 the reached actor is left alone.
    w.put_state(2, 4, 2);
    w.frame(1);
    // The first call saw counter 0, so these two see 1 and 2. The second is the opening frame of
    // the window 2 to 4, which makes the untouched actor a real refusal and not a strike that came
    // too early.
    w.frame(1);
    EXPECT_EQ(w.u16_at(other() + actor::state_id), 4u);
    EXPECT_EQ(w.u8_at(other() + actor::linked_index), 3u);
    EXPECT_EQ(w.u16_at(a() + actor::sub_step), 1u);
    // In state 3 at sub-step 2 it is linked and sent to state 30.
    w.put_state(2, 3, 2);
    w.frame(1);
    EXPECT_EQ(w.u16_at(other() + actor::state_id), 30u);
    // Both index fields receive the striker's number, 1, in place of the 3 that the refused strike
    // left in linked_index.
    EXPECT_EQ(w.u8_at(other() + actor::linked_index), 1u);
    EXPECT_EQ(w.u8_at(other() + actor::leader_index), 1u);
    EXPECT_EQ(w.u16_at(a() + actor::sub_step), 2u);
    EXPECT_EQ(w.u32_at(stats + 696 * 1 + 8 * 76 + 4), 1u) << "the strike counted as used";
    // This call sees counter 4, still inside the window. Actor 2 is put back into the state that
    // was caught before, so only the striker's own sub-step can keep it from being caught again.
    w.put_state(2, 3, 2);
    w.frame(1);
    EXPECT_EQ(w.u16_at(other() + actor::state_id), 3u) << "sub-step 2 tests no window";
}

TEST_F(Strikes, TheCountRaiseHappensOnceAndNotOnABlockedOrAbsentTarget) {
    w.animations.add(5817, 30);
    const struct {
        // Mark bit 0x0002 on the target blocks the raise, and a target index of 0xFF means there
        // is no target. The raise is 30: 7 becomes 37.
        const char* name;
        u8 target;
        u16 marks;
        u16 raised;
    } cases[] = {{"raised", 2, 0x0000, 37}, {"blocked", 2, 0x0002, 7}, {"no target", 0xFF, 0x0000, 7}};
    for (const auto& c : cases) {
        w.put_state(1, 43);
        // Removes the 5817 left by the previous case, so that each case starts the animation
        // afresh.
        w.put_u16(a() + actor::animation_id, 0);
        w.put_u8(a() + actor::target_index, c.target);
        w.put_u16(other() + actor::state_marks, c.marks);
        w.put_u16(other() + actor::recovery_count, 7);
        // A sentinel in front of the actor records. Read as a signed byte, 0xFF is -1, so indexing
        // the records without testing for it would write below them.
        w.put_u16(0x80166D4C + actor::recovery_count, 0x5555);
        w.put_u32(a() + actor::turn_step, 1234);
        for (int f = 0; f < 4; f++) {
            w.frame(1);
        }
        // Four frames have run. A raise on each of them would give 7 + 4 * 30 = 127, so 37 shows
        // that it happened once.
        EXPECT_EQ(w.u16_at(other() + actor::recovery_count), c.raised) << c.name;
        EXPECT_EQ(w.u16_at(0x80166D4C + actor::recovery_count), 0x5555u) << c.name << ": nothing below the records";
        // Adding turn_step on each of the four frames would take a facing of 0 to 4936 before any
        // wrapping; 1234 is a single step.
        EXPECT_EQ(w.u32_at(a() + actor::facing), 1234u) << c.name;
    }
}

TEST_F(Strikes, AGuardedActorIsKeptApartGentlyFromFrame14) {
    w.animations.add(5817, 30);
    other_on_the_spot();
    for (const bool guarded : {true, false}) {
        w.put_state(1, 43);
        w.put_u16(a() + actor::animation_id, 0);
        // Flag 0x0200 is what marks actor 2 as guarded.
        w.put_u16(other() + actor::state_flags, guarded ? 0x0200 | layer_a : layer_a);
        std::vector<float> by_frame;
        for (int f = 0; f < 20; f++) {
            neighbours().calls.clear();
            w.frame(1);
            const std::vector<float> s = separations();
            ASSERT_LE(s.size(), 1u);
            // A frame without a separation call is stored as 0, so that the index in by_frame
            // stays the frame number.
            by_frame.push_back(s.empty() ? 0.0f : s[0]);
            EXPECT_EQ(calls_of("func_8013B5B0").size(), 1u) << f;
        }
        for (int f = 0; f < 20; f++) {
            // Guarded, there is no separation before frame 14 and a divisor of 8 from then on;
            // otherwise the divisor is 4 from frame 0. The larger divisor gives the smaller push.
            const float expected = guarded ? (f >= 14 ? 8.0f : 0.0f) : 4.0f;
            EXPECT_EQ(by_frame[static_cast<std::size_t>(f)], expected) << (guarded ? "guarded " : "") << f;
        }
    }
}

TEST_F(Strikes, Animation5818ClosesIntoRecoveryOnCDown) {
    w.animations.add(5818, 3);
    for (const bool c_down : {true, false}) {
        w.put_state(1, 44);
        w.put_u16(a() + actor::animation_id, 0);
        // All bits are set beforehand, so the 0xFD expected below shows that bit 0x02 alone is
        // cleared.
        w.put_u8(a() + actor::response_bits, 0xFF);
        w.input(1, c_down ? 0x0004 : 0x0000);
        neighbours().calls.clear();
        for (int f = 0; f < 4; f++) {
            w.frame(1);
            // Flag 0x800 stays up through the whole animation and falls only on the fourth call,
            // and only when C Down leads to recovery.
            EXPECT_EQ(w.u16_at(a() + actor::state_flags) & 0x800u, c_down && f == 3 ? 0u : 0x800u) << f;
        }
        EXPECT_EQ(calls_of("func_8013BF8C").at(0).args[0], a());
        if (c_down) {
            EXPECT_EQ(animations_played().back(), (std::vector<u32>{a(), w.stance(1, 5), 3}));
            // State 3 at sub-step 2 is the very condition in which
            // TheStrikeCatchesOnlyAnActorHandedOverToRecovery lets an actor be caught.
            EXPECT_EQ(w.u16_at(a() + actor::state_id), 3u);
            EXPECT_EQ(w.u16_at(a() + actor::sub_step), 2u);
            EXPECT_EQ(w.u8_at(a() + actor::response_bits), 0xFDu);
        } else {
            EXPECT_EQ(animations_played().back(), (std::vector<u32>{a(), w.stance(1, 6), 1}));
            // Without the button the handler moves on to its own sub-step 2, which separates with
            // divisor 12 on the next frame.
            EXPECT_EQ(w.u16_at(a() + actor::sub_step), 2u);
            neighbours().calls.clear();
            w.frame(1);
            EXPECT_EQ(separations(), (std::vector<float>{12.0f}));
            EXPECT_EQ(calls_of("func_8013B5B0").size(), 1u);
        }
    }
}

TEST_F(Strikes, Action232MovesAndIsReleasedWithTheActionApplied) {
    // Two lookups lead to the animation: actor 1's table (1096 bytes per actor, 2 per action)
    // gives kind 9 for action 232, and the kind's entry, 100, gives 6719, which is 6619 + 100.
    w.put_u16(0x80086210 + 1096 * 1 + 2 * 232, 9);
    w.put_u16(0x80168440 + 2 * 9, 100); // kind 9's animation: 6719
    w.animations.add(6719, 4);
    w.put_state(1, 45);
    // Set in advance so that the test can see the bit being taken away at the start and given back
    // at the release.
    w.put_u16(a() + actor::action_entry_flags, 0x0080);
    w.put_u16(a() + actor::motion_flags, 0x0001);
    w.frame(1);
    EXPECT_EQ(w.u16_at(a() + actor::action_slot), 232u);
    EXPECT_EQ(w.u16_at(a() + actor::motion_flags) & 1u, 0u);
    EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a(), 6719, 2}}));
    EXPECT_EQ(first_args(calls_of("func_80140570").at(0), 3), (std::vector<u32>{a(), 0, 0}));
    EXPECT_EQ(calls_of("func_8014156C").size(), 1u) << "sub-step 1 in the same call";
    for (int f = 0; f < 3; f++) {
        // Checked before each further frame, so the bit must stay clear through the first three
        // calls; the fourth call, on the last of the 4 frames, sets it.
        EXPECT_EQ(w.u16_at(a() + actor::action_entry_flags) & 0x80u, 0u) << f;
        w.frame(1);
    }
    EXPECT_EQ(w.u16_at(a() + actor::action_entry_flags) & 0x80u, 0x80u);
    EXPECT_EQ(calls_of("func_8013B5B0").back().args[1], 0x2000u);
}

TEST_F(Strikes, Animation5816HandsOverToRecoveryAndCountsItsRepeats) {
    w.animations.add(5816, 2);
    const struct {
        s16 before;
        u16 style_after;
        s16 first_counter;
    } cases[] = {{0, 0x00A0, 0}, {2, 0x0020, 55}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_state(1, 46);
        w.put_u16(a() + actor::animation_id, 0);
        w.put_u16(a() + actor::move_style_bits, 0);
        w.put_u16(a() + actor::state_counter_a, 55);
        w.put_u16(a() + actor::state_counter_b, static_cast<u16>(c.before));
        w.put_u8(a() + actor::response_bits, 0x07);
        w.frame(1);
        EXPECT_EQ(w.u16_at(a() + actor::move_style_bits), 0x01A0u);
        EXPECT_EQ(w.u16_at(a() + actor::action_slot), 43u);
        EXPECT_EQ(first_args(calls_of("func_8012018C").at(0), 3),
                  (std::vector<u32>{a(), OverlayBWorld::actor(0), a()}));
        EXPECT_EQ(first_args(calls_of("func_8011EFC0").at(0), 2), (std::vector<u32>{ctx_at, 1}));
        w.frame(1);
        w.frame(1);
        EXPECT_EQ(w.u16_at(a() + actor::state_id), 3u);
        EXPECT_EQ(w.u16_at(a() + actor::sub_step), 2u);
        EXPECT_EQ(w.u16_at(a() + actor::move_style_bits), c.style_after);
        EXPECT_EQ(w.u16_at(a() + actor::state_counter_a), static_cast<u16>(c.first_counter));
        // Counter b goes up by one in both cases, so the choice above depends on its value before
        // the increment.
        EXPECT_EQ(w.u16_at(a() + actor::state_counter_b), static_cast<u16>(c.before + 1));
        EXPECT_EQ(w.u8_at(a() + actor::response_bits), 0x05u);
    }
}

TEST_F(Strikes, TheShortReactionsPlayTheirAnimationAndRelease) {
    const u32 b = OverlayBWorld::actor(0);
    // State 50 takes its animation from this one: the last row expects 6200 + 1 = 6201.
    w.put_u16(b + actor::animation_id, 6200);
    const struct {
        const char* name;
        u16 state;
        u32 partner_traits, partner_bits;
        u32 animation, code, mask;
        bool input_off;
    } cases[] = {
        {"5751", 47, 0, 0, 5751, 0x000, 0xFFFFE, true},
        {"5745", 48, 0, 0, 5745, 0x000, 0x2, false},
        {"5747", 49, 0x4, 0x0, 5747, 0x000, 0x2, false},
        {"5749", 49, 0x4, 0x4, 5749, 0x000, 0x2, false},
        {"5747 without the trait", 49, 0x0, 0x4, 5747, 0x000, 0x2, false},
        {"after the partner's", 50, 0, 0, 6201, 0x200, 0x2, false},
    };
    for (const auto& c : cases) {
        neighbours().calls.clear();
        // Both partner words are written for every row, so that a bit from one row cannot decide
        // the next.
        w.put_u32(StateHandlerWorld::profile(0) + 0x30, c.partner_traits);
        w.put_u32(b + actor::status_bits_b, c.partner_bits);
        w.put_state(1, c.state);
        w.put_u16(a() + actor::animation_id, 0);
        w.put_u16(a() + actor::move_frames, 77);
        w.frame(1);
        EXPECT_EQ(animations_played(), (std::vector<std::vector<u32>>{{a(), c.animation, 3}})) << c.name;
        EXPECT_EQ((w.u16_at(a() + actor::state_flags) & 1u) != 0, c.input_off) << c.name;
        w.frame(1);
        // The list was cleared before the first of the two frames, so a single entry means a
        // single call over both.
        const std::vector<Call> released = calls_of("func_8013B5B0");
        ASSERT_EQ(released.size(), 1u) << c.name;
        EXPECT_EQ(released[0].args[1], c.code) << c.name;
        EXPECT_EQ(calls_of("func_80139250").back().args[3], c.mask) << c.name;
        if (c.state == 48) {
            // Only state 48 is checked for replacing the 77 put there beforehand with 1.
            EXPECT_EQ(w.u16_at(a() + actor::move_frames), 1u) << c.name;
        }
    }
}

} // namespace
} // namespace strike_states_cases
