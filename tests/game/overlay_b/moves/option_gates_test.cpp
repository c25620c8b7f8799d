// The option mode: the two gate scans and their wrappers, the marks kept
// per frame, and the paired entries into states 151, 152 and 153.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/moves/option_gates.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <string>

namespace option_gates_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace gates = game::option_gates;
namespace setup = game::overlay_b_setup_words;

// Fixture with four actors in play and the option mode on. The tables hold small made-up values,
// so a test can tell from its result which entry or bound a routine read. Actor 0 is the usual
// subject, and its address is kept in a.
class Gates : public ::testing::Test {
protected:
    Gates() {
        // The overlay's data is written into the ROM image first and only then loaded by
        // load_overlay, so a value put here after that call would not reach the routines.
        auto data = w.rom().overlay();
        // One quarter for each actor index: pair 0 (actors 0 and 1) owns quarters 1 and 3, pair 1
        // (actors 2 and 3) owns 0 and 2. The held-mark cases below depend on this split.
        data.put_halves(gates::index_pair_quarters, {1, 3, 0, 2});
        data.put_halves(gates::mark_hold_limits, {9, 7, 5, 3});
        data.put_halves(game::control_handlers::quarter_buttons, {0x0001, 0x0002, 0x0004, 0x0008});
        data.put_u16(game::control_handlers::corner_buttons, 0x0030);
        data.put_u16(gates::pair_input_mask_b, 0x00C0);
        // Each routine's bounds its own.
        data.put_f64(gates::own_placement_high, 100.0);
        // The three bounds are nested at 100, 110 and 120, so a position between two of them shows
        // which one was used. For example, -105 is beyond the own bound but not the partner bound,
        // and -115 is beyond the partner bound but not the actor bound.
        data.put_f64(gates::own_placement_low, -100.0);
        data.put_f64(gates::partner_placement_high, 110.0);
        data.put_f64(gates::partner_placement_low, -110.0);
        data.put_f64(gates::actor_placement_high, 120.0);
        data.put_f64(gates::actor_placement_low, -120.0);
        data.put_f64(gates::pair_distance_limit, 50.0);
        w.load_overlay();
        for (u32 i = 0; i < actor::count; i++) {
            w.put_actor(i, 10.0f * static_cast<float>(i), 0.0f);
            // i ^ 1 links 0 with 1 and 2 with 3. Tests that need actor 0 alone write 0 into its
            // second link, which is its own index.
            w.put_u8(OverlayBWorld::actor(i) + actor::second_link_index, static_cast<u8>(i ^ 1));
        }
        a = OverlayBWorld::actor(0);
        // Bit 0x200 of the mode with no rule flags opens the option mode. Tests that need it shut
        // call option again.
        option(0x200, 0);
    }
    void option(u32 mode, u32 play) {
        w.put_u32(setup::match_option, mode);
        w.put_u32(setup::rule_flags, play);
    }
    u32 first(u32 x) { return w.call(func_801431F0, {x}); }
    u32 second(u32 x) { return w.call(func_801442C4, {x}); }
    u8 marks(u32 x) const { return w.u8_at(x + actor::mark_bits); }

    OverlayBWorld w;
    u32 a = 0;
};

// A scan answers 1 when the mode is shut, the same value it gives for a match, while the wrapper
// func_8014416C answers 0. A caller cannot read "option mode on" out of a scan's 1.
TEST_F(Gates, OutsideTheOptionModeTheGatesStayShut) {
    // 0xFDFF is every low mode bit except 0x0200, so no other bit can stand in for it. The third
    // case has the right mode but is closed by 0x40 in the rule flags.
    for (const auto& [mode, play] : {std::pair<u32, u32>{0x0000, 0}, {0xFDFF, 0}, {0x0200, 0x40}}) {
        option(mode, play);
        // 0x5A holds both 0x08 and 0x10. The marking routine clears both and sets at most one when
        // the mode is open, so an unchanged 0x5A proves that it did not write at all.
        w.put_u8(a + actor::mark_bits, 0x5A);
        w.put_u16(a + actor::state_id, 9);
        // The option-actor flag is set so that the frame counter would go from 7 to 8 if the mode
        // did not stop it.
        w.put_u8(a + actor::actor_flags, 0x08);
        w.put_u16(a + actor::option_frames, 7);
        EXPECT_EQ(first(a), 1u) << std::hex << mode;
        EXPECT_EQ(second(a), 1u) << std::hex << mode;
        EXPECT_EQ(w.call(func_8014416C, {0}), 0u) << std::hex << mode;
        w.call(func_80143488, {a});
        EXPECT_EQ(marks(a), 0x5A) << std::hex << mode;
        w.call(func_8014343C, {a});
        EXPECT_EQ(w.u16_at(a + actor::option_frames), 7) << std::hex << mode;
    }
}

TEST_F(Gates, TheFirstScanLooksForAnOptionActorOnTheGround) {
    const u32 x = OverlayBWorld::actor(2);
    // Only actor 2 is varied. The "found" row meets every condition and the rows that expect 0
    // each break one: pad below zero, extra bit 0x0001, flag 0x08 missing, or state bit 0x0020
    // missing. The last row sets all extra bits but 0x0001 and still matches.
    const struct {
        const char* what;
        s16 pad;
        u16 extra, state;
        u8 flags;
        u32 expected;
    } cases[] = {
        {"found", 2, 0, 0x0020, 0x08, 1},
        {"out of play", -1, 0, 0x0020, 0x08, 0},
        {"left out", 2, 0x0001, 0x0020, 0x08, 0},
        {"not an option actor", 2, 0, 0x0020, 0x00, 0},
        {"not on the ground", 2, 0, 0x0018, 0x08, 0},
        {"other extra bits", 2, 0xFFFE, 0x0020, 0x08, 1},
    };
    for (const auto& c : cases) {
        w.put_u16(x + actor::pad_index, static_cast<u16>(c.pad));
        w.put_u16(x + actor::extra_flags, c.extra);
        w.put_u16(x + actor::state_flags, c.state);
        w.put_u8(x + actor::actor_flags, c.flags);
        EXPECT_EQ(first(a), c.expected) << c.what;
    }
    // Actor 2 no longer matches, so from here the result comes from the caller's own hold and
    // actor flags, which can give 1 without any actor being found.
    w.put_u8(x + actor::actor_flags, 0);
    EXPECT_EQ(first(a), 0u);
    w.put_u8(a + actor::hold_flags, 0x01);
    EXPECT_EQ(first(a), 1u) << "engaged";
    w.put_u8(a + actor::hold_flags, 0x22);
    EXPECT_EQ(first(a), 0u) << "engaged but free: the scan decides";
    w.put_u8(a + actor::actor_flags, 0x08);
    EXPECT_EQ(first(a), 1u) << "an option actor itself";
}

// The match needs state bit 0x0008 and mark bit 0x04, with mark bit 0x02 and actor flag 0x08 both
// clear. The asking actor is scanned like the others, so it can satisfy the scan by itself.
TEST_F(Gates, TheSecondScanLooksForAnOrdinaryActorLowAndReady) {
    // The actor alone meets it.
    w.put_u16(a + actor::state_flags, 0x0008);
    w.put_u8(a + actor::mark_bits, 0x04);
    EXPECT_EQ(second(a), 1u);
    w.put_u8(a + actor::mark_bits, 0x06);
    EXPECT_EQ(second(a), 0u) << "long held";
    // 0xF9 is every mark bit but 0x02 and 0x04, and 0xFD is every bit but 0x02. Together they show
    // that no other mark bit affects the answer.
    w.put_u8(a + actor::mark_bits, 0xF9);
    EXPECT_EQ(second(a), 0u) << "not ready";
    w.put_u8(a + actor::mark_bits, 0xFD);
    EXPECT_EQ(second(a), 1u);
    w.put_u16(a + actor::pad_index, static_cast<u16>(actor::no_pad));
    EXPECT_EQ(second(a), 0u) << "out of play, even itself";
    w.put_u16(a + actor::pad_index, 0);
    w.put_u16(a + actor::extra_flags, 1);
    EXPECT_EQ(second(a), 0u);
    // The actor is still left out by extra bit 1, so this 1 comes from the hold flags alone. The
    // first scan gives 0 for the same 0x22, so the two scans treat an engaged but free actor
    // differently.
    w.put_u8(a + actor::hold_flags, 0x20 | 0x02);
    EXPECT_EQ(second(a), 1u) << "engaged, free or not";
    // An option actor low and ready does not count.
    w.put_u8(a + actor::hold_flags, 0);
    // Actor 0 keeps its extra bit and cannot match, which leaves actor 3 as the one candidate.
    // Flags 0x08 reject it, and 0xF7, every other bit, lets it through.
    const u32 x = OverlayBWorld::actor(3);
    w.put_u16(x + actor::state_flags, 0x0008);
    w.put_u8(x + actor::mark_bits, 0x04);
    w.put_u8(x + actor::actor_flags, 0x08);
    EXPECT_EQ(second(a), 0u);
    w.put_u8(x + actor::actor_flags, 0xF7);
    EXPECT_EQ(second(a), 1u);
}

// func_80144248 takes an actor's address and func_8014416C an index. They disagree in one row: an
// option actor gets 1 by address and 0 by index.
TEST_F(Gates, TheWrappersDifferForAnOptionActor) {
    const struct {
        const char* what;
        u8 flags, hold;
        s8 second_link;
        u32 either, by_index;
    } cases[] = {
        {"option actor", 0x08, 0, 1, 1, 0}, {"engaged", 0, 0x01, 1, 1, 1}, {"engaged and free", 0, 0x23, 1, 0, 0},
        {"alone", 0, 0, 0, 0, 0},           {"gates shut", 0, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        w.put_u8(a + actor::actor_flags, c.flags);
        w.put_u8(a + actor::hold_flags, c.hold);
        w.put_u8(a + actor::second_link_index, static_cast<u8>(c.second_link));
        EXPECT_EQ(w.call(func_80144248, {a}), c.either) << c.what;
        // Only the low byte of the index counts: 0xFFFFFF00 selects actor 0, the same actor that
        // the line above passes by address.
        EXPECT_EQ(w.call(func_8014416C, {0xFFFFFF00u}), c.by_index) << c.what;
    }
    // Either gate open gives 1.
    w.put_u8(a + actor::second_link_index, 1);
    // State bit 0x0008 with mark 0x04 satisfies the second scan, while no actor satisfies the
    // first. One open gate is therefore enough for both wrappers.
    w.put_u16(a + actor::state_flags, 0x0008);
    w.put_u8(a + actor::mark_bits, 0x04);
    EXPECT_EQ(w.call(func_80144248, {a}), 1u);
    EXPECT_EQ(w.call(func_8014416C, {0}), 1u);
}

// Bit 0x01 is set when the actor is off its pair's quarters, not raised (0x0010 clear) or blocked
// (0x08 in the block bits). Being on either quarter of the pair is enough, so actor 0 passes on 3
// as well as on 1.
TEST_F(Gates, TheHeldMarkFollowsThePairsQuartersAndItsLength) {
    const struct {
        const char* what;
        u32 index;
        s16 quarter;
        u16 state;
        u8 blocks;
        bool held;
    } cases[] = {
        {"on its pair's quarter", 0, 3, 0x0010, 0, false},
        {"on the other", 1, 1, 0x0010, 0, false},
        {"off the pair", 0, 0, 0x0010, 0, true},
        {"the other pair's", 2, 1, 0x0010, 0, true},
        {"pair 1", 3, 2, 0x0010, 0, false},
        {"not raised", 0, 3, 0x0000, 0, true},
        {"blocked", 0, 3, 0x0010, 0x08, true},
        {"other block bits", 0, 3, 0x0010, 0xF1, false},
    };
    for (const auto& c : cases) {
        const u32 x = OverlayBWorld::actor(c.index);
        // Both starting values are needed because the return value depends on the earlier marks: a
        // held actor returns 1 when 0x02 and 0x04 were already set and 0 when neither was.
        for (const u8 before : {u8{0x00}, u8{0x06}}) {
            w.put_u16(x + actor::direction_quarter, static_cast<u16>(c.quarter));
            w.put_u16(x + actor::state_flags, c.state);
            w.put_u8(x + actor::mark_block_bits, c.blocks);
            w.put_u8(x + actor::mark_bits, static_cast<u8>(before | 0xE0));
            const u32 v = w.call(func_801432F4, {x});
            // Held adds 0x01 and leaves the rest; not held clears 0x01 and 0x04 together. Starting
            // from 0xE6, the result is 0xE7 or 0xE2. The three top bits are set beforehand to show
            // that they survive.
            EXPECT_EQ(marks(x), c.held ? (before | 0xE1) : ((before | 0xE0) & 0xFA)) << c.what;
            EXPECT_EQ(v, c.held && before == 0x06 ? 1u : 0u) << c.what;
        }
    }
    // The gates shut: no mark.
    option(0, 0);
    w.put_u8(a + actor::mark_bits, 0xFF);
    EXPECT_EQ(w.call(func_801432F4, {a}), 0u);
    EXPECT_EQ(marks(a), 0xFA);
}

// The count must pass the limit, not just reach it: with limit 5 the fifth frame still leaves 0x01
// and the sixth adds 0x02. When 0x01 is gone, the same routine clears 0x02 and sets the count back
// to 0.
TEST_F(Gates, AHeldMarkBecomesLongAfterTheSelectedNumberOfFrames) {
    w.put_u8(setup::pair_value, 2); // limit 5
    w.put_u8(a + actor::mark_bits, 0x01);
    for (int f = 1; f <= 5; f++) {
        w.call(func_801433AC, {a});
        EXPECT_EQ(marks(a), 0x01) << f;
    }
    w.call(func_801433AC, {a});
    EXPECT_EQ(marks(a), 0x03) << "the sixth frame";
    EXPECT_EQ(w.u16_at(gates::mark_hold_frames), 6);
    // 0x40 is unrelated to the hold and must stay when the long mark is dropped.
    w.put_u8(a + actor::mark_bits, 0x02 | 0x40);
    w.call(func_801433AC, {a});
    EXPECT_EQ(marks(a), 0x40);
    EXPECT_EQ(w.u16_at(gates::mark_hold_frames), 0);
    // Another actor counts on its own; another limit.
    const u32 x = OverlayBWorld::actor(3);
    // The selector is read as a signed byte without a range check, so 0xFF takes the half just
    // before the table. The expected mark is worked out from whatever that half holds instead of a
    // fixed number.
    w.put_u8(setup::pair_value, 0xFF); // -1: the half before the table
    w.put_u8(x + actor::mark_bits, 0x01);
    w.call(func_801433AC, {x});
    // The counts are 16-bit halves indexed by actor, so offset 6 belongs to actor 3.
    EXPECT_EQ(w.u16_at(gates::mark_hold_frames + 6), 1);
    EXPECT_EQ(marks(x), 0x01 | (static_cast<s16>(w.u16_at(gates::mark_hold_limits - 2)) < 1 ? 0x02 : 0));
}

// The counter moves only for an actor with flag 0x08, and it has no ceiling: 0xFFFF is followed by
// 0 and then 1.
TEST_F(Gates, OptionFramesCountForAnOptionActor) {
    w.call(func_8014343C, {a});
    EXPECT_EQ(w.u16_at(a + actor::option_frames), 0);
    w.put_u8(a + actor::actor_flags, 0x08);
    w.put_u16(a + actor::option_frames, 0xFFFF);
    w.call(func_8014343C, {a});
    EXPECT_EQ(w.u16_at(a + actor::option_frames), 0) << "wraps in 16 bits";
    w.call(func_8014343C, {a});
    EXPECT_EQ(w.u16_at(a + actor::option_frames), 1);
}

// Each call clears 0x08 and 0x10 and then sets at most one, chosen by state and sub-step. In
// states 1, 3 and 27 mark 0x08 also needs state bit 0x0010, while states 9 and 153 get a mark
// without it. State 10 gets 0x10 from block bit 0x02.
TEST_F(Gates, ThePartnerAndPairMarksFollowTheState) {
    const struct {
        s16 state, sub;
        u16 flags;
        u8 blocks;
        u8 mark;
    } cases[] = {
        {1, 0, 0x0010, 0, 0x08},  {1, 0, 0x0000, 0, 0},    {3, 3, 0x0010, 0, 0x08}, {3, 4, 0x0010, 0, 0},
        {3, 0, 0x0000, 0, 0},     {9, 7, 0x0000, 0, 0x08}, {10, 0, 0, 0x02, 0x10},  {10, 0, 0, 0xF5, 0},
        {27, 1, 0x0010, 0, 0x08}, {27, 2, 0x0010, 0, 0},   {27, 1, 0x0000, 0, 0},   {153, 0, 0, 0, 0x08},
        {153, 1, 0, 0, 0x08},     {153, 2, 0, 0, 0x10},    {153, 9, 0, 0, 0x10},    {2, 0, 0x0010, 0, 0},
    };
    for (const auto& c : cases) {
        for (const u8 before : {u8{0x00}, u8{0xFF}}) {
            w.put_u16(a + actor::state_id, static_cast<u16>(c.state));
            w.put_u16(a + actor::sub_step, static_cast<u16>(c.sub));
            w.put_u16(a + actor::state_flags, c.flags);
            w.put_u8(a + actor::mark_block_bits, c.blocks);
            w.put_u8(a + actor::mark_bits, before);
            w.call(func_80143488, {a});
            // 0xE7 is every bit but the two marks. Starting from 0xFF, state 153 gives 0xEF at
            // sub-step 0 and 0xF7 at sub-step 2.
            EXPECT_EQ(marks(a), (before & 0xE7) | c.mark) << c.state << " " << c.sub;
        }
    }
    w.put_u8(a + actor::second_link_index, 0);
    w.put_u8(a + actor::mark_bits, 0x00);
    w.call(func_80143488, {a});
    EXPECT_EQ(marks(a), 0x00) << "alone";
}

// ---- Paired entries ----

TEST_F(Gates, StateOneFiftyThreeAloneByThePlacement) {
    const struct {
        const char* what;
        s16 state, quarter;
        u16 flags;
        u8 actor_flags;
        float x, z;
        u32 play;
        bool enters;
        s16 sub;
    } cases[] = {
        {"state 1 placed on the near corner", 1, 0, 0x0010, 0x00, -105, -105, 0, true, 0},
        {"state 1 not beyond its own bound", 1, 0, 0x0010, 0x00, -95, -105, 0, false, 0},
        {"state 1 on the far corner", 1, 0, 0x0010, 0x10, 101, 101, 0, true, 0},
        {"state 1, the far bound", 1, 0, 0x0010, 0x10, 101, 99, 0, false, 0},
        {"state 1 not raised", 1, 0, 0x0000, 0x00, -105, -105, 0, false, 0},
        {"state 1 closed by play", 1, 0, 0x0010, 0x00, -105, -105, 0x40, false, 0},
        {"other state on quarter 2", 5, 2, 0x0000, 0x00, 0, 0, 0x40, true, 2},
        {"other state, far corner on quarter 0", 5, 0, 0x0000, 0x10, 0, 0, 0, true, 2},
        {"other state, wrong quarter", 5, 0, 0x0000, 0x00, 0, 0, 0, false, 0},
        {"other state, option actor", 5, 2, 0x0000, 0x08, 0, 0, 0, false, 0},
    };
    for (const auto& c : cases) {
        w.put_u16(a + actor::state_id, static_cast<u16>(c.state));
        w.put_u16(a + actor::sub_step, 0);
        w.put_u16(a + actor::target_quarter, static_cast<u16>(c.quarter));
        w.put_u16(a + actor::state_flags, c.flags);
        w.put_u8(a + actor::actor_flags, c.actor_flags);
        w.put_point(a + actor::base_position, c.x, 0.0f, c.z);
        option(0x200, c.play);
        EXPECT_EQ(w.call(func_801435B0, {a}), c.enters ? 1u : 0u) << c.what;
        // A refusal must leave the state id as it was, not just return 0.
        EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::state_id)), c.enters ? 153 : c.state) << c.what;
        EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::sub_step)), c.sub) << c.what;
    }
    // The state-10 placement passes in state 1's test too.
    w.put_u16(a + actor::state_id, 10);
    w.put_u16(a + actor::state_flags, 0x0008);
    w.put_u8(a + actor::actor_flags, 0);
    w.put_u16(a + actor::target_quarter, 2);
    EXPECT_EQ(w.call(func_8014369C, {a}), 1u);
    w.put_u16(a + actor::target_quarter, 0);
    EXPECT_EQ(w.call(func_8014369C, {a}), 0u);
}

// Adds the partner, actor 1, and puts both in state 1 at sub-step 0, the state from which the
// paired entries start. The links between them come from the base fixture.
class Pairs : public Gates {
protected:
    Pairs() {
        b = OverlayBWorld::actor(1);
        for (const u32 x : {a, b}) {
            w.put_u16(x + actor::state_id, 1);
            w.put_u16(x + actor::sub_step, 0);
        }
    }
    // A on the wall as the option actor, B placed on its corner within reach.
    void partner_stage(u8 b_marks) {
        w.put_u16(a + actor::state_flags, 0x0008);
        w.put_u8(a + actor::actor_flags, 0x08);
        w.put_point(a + actor::base_position, -115.0f, 0.0f, -130.0f);
        w.put_u16(b + actor::state_flags, 0x0010);
        w.put_point(b + actor::base_position, -115.0f, 0.0f, -115.0f);
        w.put_u8(b + actor::mark_bits, b_marks);
        w.put_u16(b + actor::direction_quarter, 2);
    }
    s16 state(u32 x) const { return static_cast<s16>(w.u16_at(x + actor::state_id)); }
    s16 sub(u32 x) const { return static_cast<s16>(w.u16_at(x + actor::sub_step)); }
    u32 b = 0;
};

// Mark 0x08 goes with the quarter's button and 0x10 with the pair mask. Both marks and both inputs
// are present here, and sub-step 0 shows that the quarter was taken first.
TEST_F(Pairs, ThePartnerStagePrefersTheQuarterMask) {
    partner_stage(0x08 | 0x10);
    EXPECT_EQ(w.call(func_80143778, {a, 0x0004 | 0x00C0}), 1u);
    EXPECT_EQ(state(a), 152);
    EXPECT_EQ(state(b), 151);
    EXPECT_EQ(sub(a), 0) << "f = 0";
    EXPECT_EQ(sub(b), 0);
    EXPECT_EQ(w.u16_at(b + actor::frame_flags) & 0x0002, 0x0002);
}

// The input is the same as in the test above and only mark 0x08 is missing, so the pair mask is
// used and both actors start at sub-step 2.
TEST_F(Pairs, ThePartnerStageWithThePairMask) {
    partner_stage(0x10);
    EXPECT_EQ(w.call(func_80143778, {a, 0x00C0 | 0x0004}), 1u);
    EXPECT_EQ(state(a), 152);
    EXPECT_EQ(sub(a), 2);
    EXPECT_EQ(sub(b), 2);
}

TEST_F(Pairs, ThePartnerStageRefusals) {
    const struct {
        const char* what;
        u8 marks;
        u32 m;
        float bx, bz;
    } cases[] = {
        {"only part of the pair mask", 0x10, 0x0040, -115, -115},
        {"the quarter mask not pressed", 0x08, 0x0003, -115, -115},
        {"no mark", 0x00, 0xFFFF, -115, -115},
        {"not beyond the partner bound", 0x08, 0x0004, -105, -115},
        {"too far apart", 0x08, 0x0004, -115, -70},
    };
    for (const auto& c : cases) {
        partner_stage(c.marks);
        w.put_point(b + actor::base_position, c.bx, 0.0f, c.bz);
        EXPECT_EQ(w.call(func_80143778, {a, c.m}), 0u) << c.what;
        // Both actors must stay in state 1. The next row also depends on this, since the staging
        // writes flags and positions but not states.
        EXPECT_EQ(state(a), 1) << c.what;
        EXPECT_EQ(state(b), 1) << c.what;
    }
    // An option actor off the wall makes no test.
    partner_stage(0x08);
    w.put_u16(a + actor::state_flags, 0x0010);
    EXPECT_EQ(w.call(func_80143778, {a, 0xFFFF}), 0u);
    // Alone: no pair, whatever else holds.
    partner_stage(0x08);
    w.put_u8(a + actor::second_link_index, 0);
    EXPECT_EQ(w.call(func_80143778, {a, 0xFFFF}), 0u);
    EXPECT_EQ(state(a), 1);
}

// Here A is not an option actor and the input is 0, so placement alone decides. A starting in
// state 1 enters at sub-step 0 and from state 10 at sub-step 2, and the partner always takes A's
// sub-step.
TEST_F(Pairs, TheActorStageEntersWithAPartnerOnTheWall) {
    const struct {
        const char* what;
        s16 a_state;
        u16 a_flags;
        float ax;
        s16 b_state;
        u16 b_flags;
        bool enters;
        s16 subs;
    } cases[] = {
        {"raised beyond the actor bound", 1, 0x0010, -125, 1, 0x0008, true, 0},
        {"in the placement state", 10, 0x0008, -125, 1, 0x0008, true, 2},
        {"not beyond the actor bound", 1, 0x0010, -115, 1, 0x0008, false, 0},
        {"partner not in state 1", 1, 0x0010, -125, 2, 0x0008, false, 0},
        {"partner off the wall", 1, 0x0010, -125, 1, 0x0010, false, 0},
    };
    for (const auto& c : cases) {
        w.put_u16(a + actor::state_id, static_cast<u16>(c.a_state));
        w.put_u16(a + actor::sub_step, 0);
        w.put_u16(a + actor::state_flags, c.a_flags);
        w.put_u8(a + actor::actor_flags, 0);
        w.put_u16(a + actor::target_quarter, 2);
        w.put_point(a + actor::base_position, c.ax, 0.0f, -125.0f);
        w.put_u16(b + actor::state_id, static_cast<u16>(c.b_state));
        w.put_u16(b + actor::sub_step, 0);
        w.put_u16(b + actor::state_flags, c.b_flags);
        w.put_point(b + actor::base_position, -125.0f, 0.0f, -100.0f);
        EXPECT_EQ(w.call(func_80143778, {a, 0}), c.enters ? 1u : 0u) << c.what;
        if (c.enters) {
            // The actor on the wall takes 152 and the other 151. In the partner stage A is the one
            // on the wall, so the numbers are the other way round.
            EXPECT_EQ(state(a), 151) << c.what;
            EXPECT_EQ(state(b), 152) << c.what;
            EXPECT_EQ(sub(a), c.subs) << c.what;
            EXPECT_EQ(sub(b), c.subs) << c.what;
        } else {
            EXPECT_EQ(state(a), c.a_state) << c.what;
        }
    }
}

TEST_F(Pairs, ThePairEntryGivesTheOptionActorStateOneFiftyTwo) {
    for (const u8 flags : {u8{0x08}, u8{0x00}}) {
        // The third argument is read as 16 bits: 0x10000 counts as 0 and gives sub-step 0, while 1
        // gives sub-step 2.
        for (const u32 f : {0u, 1u, 0x10000u}) {
            w.put_u8(a + actor::actor_flags, flags);
            w.put_u16(a + actor::state_flags, 0);
            w.put_u16(b + actor::state_flags, 0);
            // Only B's frame flags are cleared for each pass, because the entry sets 0x0002 there.
            // A's must stay clear through all six passes.
            w.put_u16(b + actor::frame_flags, 0);
            w.call(func_80143B2C, {a, b, f});
            EXPECT_EQ(state(a), flags != 0 ? 152 : 151);
            EXPECT_EQ(state(b), flags != 0 ? 151 : 152);
            EXPECT_EQ(w.u16_at(a + actor::state_flags) & 1, 1);
            EXPECT_EQ(w.u16_at(b + actor::state_flags) & 1, 1);
            EXPECT_EQ(w.u16_at(b + actor::frame_flags) & 0x0002, 0x0002);
            EXPECT_EQ(w.u16_at(a + actor::frame_flags) & 0x0002, 0) << "only the partner";
            EXPECT_EQ(sub(a), (f & 0xFFFF) != 0 ? 2 : 0) << f;
            EXPECT_EQ(sub(b), (f & 0xFFFF) != 0 ? 2 : 0) << f;
        }
    }
}

TEST_F(Pairs, TheLinkHelpers) {
    const u32 c = OverlayBWorld::actor(2);
    w.put_u8(b + actor::linked_index, 2);
    w.put_u8(c + actor::second_link_index, 3);
    // The partner's state decides what A copies. In these states it is the second link of the
    // actor B is linked to: B links to 2, and 2 has second link 3, so A gets 3.
    for (const s16 s : {71, 75, 77, 138, 140}) {
        w.put_u16(b + actor::state_id, static_cast<u16>(s));
        w.put_u8(a + actor::linked_index, 0xFF);
        w.call(func_801443E4, {a});
        EXPECT_EQ(w.u8_at(a + actor::linked_index), 3) << s;
    }
    // In these states A takes B's own link, 2, without the further step. Any other state tested
    // leaves the 0xFF in place.
    for (const s16 s : {72, 76, 78, 139, 141}) {
        w.put_u16(b + actor::state_id, static_cast<u16>(s));
        w.put_u8(a + actor::linked_index, 0xFF);
        w.call(func_801443E4, {a});
        EXPECT_EQ(w.u8_at(a + actor::linked_index), 2) << s;
    }
    for (const s16 s : {70, 73, 137, 142}) {
        w.put_u16(b + actor::state_id, static_cast<u16>(s));
        w.put_u8(a + actor::linked_index, 0xFF);
        w.call(func_801443E4, {a});
        EXPECT_EQ(w.u8_at(a + actor::linked_index), 0xFF) << s;
    }
    w.put_u16(b + actor::state_id, 72);
    w.put_u8(a + actor::second_link_index, 0);
    w.call(func_801443E4, {a});
    EXPECT_EQ(w.u8_at(a + actor::linked_index), 0xFF) << "alone";

    // The first actor in play asking for A is marked, the later not.
    for (u32 i = 1; i < 4; i++) {
        const u32 x = OverlayBWorld::actor(i);
        w.put_u8(x + actor::linked_index, 0);
        // Actors 1 to 3 get states 132 to 134 and sub-steps 3, 2 and 3, and all of them link to
        // actor 0 with request bit 0x02. Actor 1 is then taken out of play, so actor 2 should be
        // the one chosen.
        w.put_u16(x + actor::state_id, static_cast<u16>(131 + i));
        w.put_u16(x + actor::sub_step, static_cast<u16>(1 + i % 2 + 1));
        w.put_u8(x + actor::link_flags, 0x02);
    }
    w.put_u16(b + actor::pad_index, static_cast<u16>(actor::no_pad));
    EXPECT_EQ(w.call(func_80144560, {a}), 1u);
    EXPECT_EQ(w.u8_at(b + actor::link_flags), 0x02) << "out of play";
    // Being chosen adds 0x10 and keeps the request bit, so 0x02 becomes 0x12.
    EXPECT_EQ(w.u8_at(c + actor::link_flags), 0x12);
    EXPECT_EQ(w.u8_at(OverlayBWorld::actor(3) + actor::link_flags), 0x02) << "only the first";
    const struct {
        const char* what;
        s16 state, sub;
        u8 link;
        s8 linked;
    } refusals[] = {{"state 131", 131, 2, 0x02, 0},       {"state 135", 135, 2, 0x02, 0},
                    {"sub-step 1", 133, 1, 0x02, 0},      {"sub-step 4", 133, 4, 0x02, 0},
                    {"not asked", 133, 2, 0x00, 0},       {"taken", 133, 3, 0x03, 0},
                    {"linked elsewhere", 133, 2, 0x02, 1}};
    for (const auto& r : refusals) {
        // All three actors get the same refused values, so no other actor can be found in place of
        // the one under test.
        for (u32 i = 1; i < 4; i++) {
            const u32 x = OverlayBWorld::actor(i);
            w.put_u16(x + actor::state_id, static_cast<u16>(r.state));
            w.put_u16(x + actor::sub_step, static_cast<u16>(r.sub));
            w.put_u8(x + actor::link_flags, r.link);
            w.put_u8(x + actor::linked_index, static_cast<u8>(r.linked));
        }
        EXPECT_EQ(w.call(func_80144560, {a}), 0u) << r.what;
        EXPECT_EQ(w.u8_at(c + actor::link_flags), r.link) << r.what;
    }
}

} // namespace
} // namespace option_gates_cases
