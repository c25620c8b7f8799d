// State 1's quarter change and the predicates it asks: the input bit of the
// actor's quarter, the linked actor on the same wall, a busy pad-driven actor,
// and the pending meter reset.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/moves/quarter_change.hpp"

#include <gtest/gtest.h>

namespace quarter_change_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace codes = game::direction_codes;
namespace match = game::match_state;
namespace qc = game::quarter_change;
namespace setup = game::overlay_b_setup_words;

// Actor 0 stands in state 1 and quarter 1, linked to actor 1; each test bends that start by a few
// fields. The predicates answer 1 for go ahead and 0 for blocked, so an expected 0 from them is a
// refusal.
class Quarters : public ::testing::Test {
protected:
    Quarters() {
        auto data = w.rom().overlay();
        // The two tables hold opposite bits for a quarter: quarter 1 has 0x0800 in the first and
        // 0x0400 in the second. Which of the two the direction matches decides whether the target
        // quarter changes.
        data.put_halves(codes::quarter_turn_masks, {0x0100, 0x0800, 0x0200, 0x0400});
        data.put_halves(codes::quarter_turn_masks_b, {0x0200, 0x0400, 0x0100, 0x0800});
        for (u32 q = 0; q < 4; q++) {
            data.put_halves(qc::step_up_masks + 4 * q, {0x0800, 0x0010});
            data.put_halves(qc::step_down_masks + 4 * q, {0x0400, 0x0020});
        }
        data.put_f64(qc::block_height, 30.0);
        data.put_f64(qc::block_width, 40.0);
        // The tables go into the ROM image, so they must be written before this load brings them
        // into guest memory.
        w.load_overlay();
        for (u32 i = 0; i < actor::count; i++) {
            w.put_actor(i, 10.0f * static_cast<float>(i), 0.0f);
        }
        a = OverlayBWorld::actor(0);
        l = OverlayBWorld::actor(1);
        w.put_u8(a + actor::linked_index, 1);
        w.put_u16(a + actor::state_id, 1);
        w.put_u16(a + actor::direction_quarter, 1);
        w.put_u32(setup::match_option, 0x200);
    }
    u32 change(u16 b_half, u16 a_half, u16 direction, u32 mode = 1) {
        return w.call(func_8014904C, {a, b_half, a_half, direction, mode});
    }
    s16 hold() const { return static_cast<s16>(w.u16_at(match::quarter_hold(0))); }
    s16 state() const { return static_cast<s16>(w.u16_at(a + actor::state_id)); }
    s16 target() const { return static_cast<s16>(w.u16_at(a + actor::target_quarter)); }

    OverlayBWorld w;
    u32 a = 0, l = 0;
};

// func_80149364 returns 0 when the actor's bit is pressed. The table finds a bit for actors 0 and
// 1 in quarters 2 and 3, and for actors 2 and 3 in quarters 0 and 1; each one equals the quarter's
// entry in quarter_turn_masks_b. The other pairs, with quarters -1 and 4 among them, give 1.
TEST_F(Quarters, TheQuartersInputBit) {
    const struct {
        u32 index;
        s16 quarter;
        u16 mask; // 0: any bits give 1
    } cases[] = {{0, 2, 0x0100}, {0, 3, 0x0800}, {0, 0, 0}, {0, 1, 0}, {1, 2, 0x0100}, {2, 0, 0x0200},
                 {2, 1, 0x0400}, {3, 1, 0x0400}, {2, 2, 0}, {3, 3, 0}, {0, -1, 0},     {2, 4, 0}};
    for (const auto& c : cases) {
        const u32 x = OverlayBWorld::actor(c.index);
        w.put_u16(x + actor::direction_quarter, static_cast<u16>(c.quarter));
        EXPECT_EQ(w.call(func_80149364, {x, 0xFFFF}), c.mask == 0 ? 1u : 0u) << c.index << " " << c.quarter;
        if (c.mask != 0) {
            // All bits but the expected one, then that bit alone: no other bit may block, and none
            // is needed besides it.
            EXPECT_EQ(w.call(func_80149364, {x, 0xFFFFu & ~c.mask}), 1u) << c.index << " " << c.quarter;
            EXPECT_EQ(w.call(func_80149364, {x, c.mask}), 0u) << c.index << " " << c.quarter;
        }
    }
    // The gates shut: always 1.
    w.put_u32(setup::match_option, 0);
    w.put_u16(a + actor::direction_quarter, 2);
    EXPECT_EQ(w.call(func_80149364, {a, 0x0100}), 1u);
}

// func_80149400 returns 0 when the linked actor has flag 0x0080, the same target quarter, and lies
// within both limits. Height is taken from position and width from base_position, so the loop
// writes ly and lx to different points. Distances are absolute: -29 and -39 still block, while a
// height of exactly 30 does not.
TEST_F(Quarters, TheLinkedActorOnTheSameWallBlocks) {
    w.put_u16(a + actor::target_quarter, 2);
    w.put_u16(l + actor::target_quarter, 2);
    const struct {
        const char* what;
        u16 l_state;
        s16 l_target;
        float ly, lx;
        u32 expected;
    } cases[] = {
        {"close on the wall", 0x0080, 2, 20.0f, 35.0f, 0},    {"not on the wall", 0x0000, 2, 20.0f, 35.0f, 1},
        {"another quarter", 0x0080, 3, 20.0f, 35.0f, 1},      {"at the height limit", 0x0080, 2, 30.0f, 35.0f, 1},
        {"past the width limit", 0x0080, 2, 20.0f, 41.0f, 1}, {"below", 0x0080, 2, -29.0f, -39.0f, 0},
    };
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_u16(l + actor::state_flags, c.l_state);
        w.put_u16(l + actor::target_quarter, static_cast<u16>(c.l_target));
        w.put_point(l + actor::position, 0.0f, c.ly, 0.0f);
        w.put_point(l + actor::base_position, c.lx, 0.0f, 0.0f);
        w.put_point(a + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(a + actor::base_position, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(w.call(func_80149400, {a, 0xDEAD}), c.expected) << c.what;
    }
}

// States 10, 28 and 127 are busy at once, and state 24 while its signed sub_step is below 5. Mark
// bit 0x08 makes an otherwise idle actor busy: 0xF7, all marks but that one, leaves state 9 idle.
TEST_F(Quarters, ABusyPadDrivenActorOnTheSameQuarter) {
    for (u32 i = 0; i < actor::count; i++) {
        w.put_u16(OverlayBWorld::actor(i) + actor::target_quarter, 2);
    }
    EXPECT_EQ(w.call(func_8014A8CC, {a}), 1u);
    const u32 x = OverlayBWorld::actor(3);
    const struct {
        s16 state, sub;
        u8 marks;
        u32 expected;
    } cases[] = {{24, 4, 0, 0}, {24, -1, 0, 0}, {24, 5, 0, 1},   {24, 5, 0x08, 0}, {10, 9, 0, 0},
                 {28, 0, 0, 0}, {127, 0, 0, 0}, {9, 0, 0xF7, 1}, {9, 0, 0x08, 0}};
    for (const auto& c : cases) {
        w.put_u16(x + actor::state_id, static_cast<u16>(c.state));
        w.put_u16(x + actor::sub_step, static_cast<u16>(c.sub));
        w.put_u8(x + actor::frame_marks, c.marks);
        EXPECT_EQ(w.call(func_8014A8CC, {a}), c.expected) << c.state << " " << c.sub;
    }
    // The last row left actor 3 busy through its marks. Each check from here changes one condition
    // on top of that, so their order matters.
    w.put_u16(x + actor::target_quarter, 1);
    EXPECT_EQ(w.call(func_8014A8CC, {a}), 1u) << "another quarter";
    w.put_u16(x + actor::target_quarter, 2);
    w.put_u16(x + actor::pad_index, static_cast<u16>(actor::no_pad));
    EXPECT_EQ(w.call(func_8014A8CC, {a}), 1u) << "out of play";
    w.put_u16(a + actor::state_id, 10);
    EXPECT_EQ(w.call(func_8014A8CC, {a}), 0u) << "the actor itself counts";
    for (u32 i = 0; i < actor::count; i++) {
        w.put_u16(OverlayBWorld::actor(i) + actor::pad_index, static_cast<u16>(actor::no_pad));
    }
    EXPECT_EQ(w.call(func_8014A8CC, {a}), 1u) << "no pad-driven actor";
}

// Input bit 0x2000 resets the meter to 50 only while meter_flags bit 0x04 is set, and uses that
// bit up: 0x0F becomes 0x0B. A second press therefore leaves the 80 alone.
TEST_F(Quarters, APendingMeterReset) {
    w.put_u8(a + actor::meter_flags, 0x0F);
    w.put_u16(a + actor::meter, 80);
    w.call(func_8014A89C, {a, 0xDFFF});
    EXPECT_EQ(w.u8_at(a + actor::meter_flags), 0x0F);
    EXPECT_EQ(w.u16_at(a + actor::meter), 80);
    w.call(func_8014A89C, {a, 0x2000});
    EXPECT_EQ(w.u8_at(a + actor::meter_flags), 0x0B);
    EXPECT_EQ(w.u16_at(a + actor::meter), 50);
    w.put_u16(a + actor::meter, 80);
    w.call(func_8014A89C, {a, 0x2000});
    EXPECT_EQ(w.u16_at(a + actor::meter), 80) << "no longer pending";
}

// Both stage flags, 0x0010 and 0x0080, are set, so a misread mode would have work to do. Mode 2
// leaves even the count of 7 in place; 0xFFFF0000 has a low half of 0 and clears it.
TEST_F(Quarters, ModeZeroOnlyClearsTheCountAndOtherModesNothing) {
    w.put_u16(a + actor::state_flags, 0x0090);
    w.put_u16(match::quarter_hold(0), 7);
    EXPECT_EQ(change(0x0800, 0x0009, 0x0800, 2), 0u);
    EXPECT_EQ(hold(), 7);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(change(0x0800, 0x0009, 0x0800, 0xFFFF0000u), 0u) << "the low half is the mode";
    EXPECT_EQ(hold(), 0);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(target(), 0);
}

// In quarter 1, direction 0x0800 matches the first mask table, so the turn takes the target from 1
// to 0. Eight calls only raise the count; the ninth enters state 2.
TEST_F(Quarters, TheNinthCountedFrameTurns) {
    w.put_u16(a + actor::state_flags, 0x0010);
    w.put_u16(a + actor::motion_flags, 0);
    for (int f = 1; f <= 8; f++) {
        EXPECT_EQ(change(0x0800, 0, 0x0800), 0u) << f;
        EXPECT_EQ(hold(), f);
    }
    EXPECT_EQ(change(0x0800, 0, 0x0800), 1u);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(target(), 0) << "turned back a quarter";
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & 0x0004, 0x0004);
    EXPECT_EQ(hold(), 0) << "the state entry clears it";
}

TEST_F(Quarters, TheTurnCountStopsAndRestarts) {
    w.put_u16(a + actor::state_flags, 0x0010);
    change(0x0800, 0, 0x0800);
    change(0x0800, 0, 0x0800);
    EXPECT_EQ(hold(), 2);
    change(0x0000, 0, 0x0800);
    EXPECT_EQ(hold(), 0) << "the button half lacks the direction";
    change(0x0800, 0, 0x0800);
    change(0x0800, 0, 0x0200);
    EXPECT_EQ(hold(), 0) << "no mask of the quarter";
    change(0x0800, 0, 0x0800);
    // The quarter's input bit pressed: the frame does not count, nor clear.
    w.put_u16(a + actor::direction_quarter, 3);
    // In quarter 3, 0x0800 is both the second table's turn direction and the input bit that
    // func_80149364 looks for on actor 0, so the count stays at 1.
    change(0x0800, 0, 0x0800);
    EXPECT_EQ(hold(), 1);
}

// The count starts at 8 so that the next frame is the ninth. Actor 2 already aims at quarter 0,
// where this turn would lead, and holds it off while the count reaches 10. The later success shows
// that the threshold is nine or more, not exactly nine.
TEST_F(Quarters, AnActorInStateTwoOnTheQuarterBlocksUnlessOutOfPlay) {
    w.put_u16(a + actor::state_flags, 0x0010);
    const u32 x = OverlayBWorld::actor(2);
    w.put_u16(x + actor::state_id, 2);
    w.put_u16(x + actor::target_quarter, 0);
    w.put_u16(match::quarter_hold(0), 8);
    EXPECT_EQ(change(0x0800, 0, 0x0800), 0u);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(hold(), 9);
    EXPECT_EQ(change(0x0800, 0, 0x0800), 0u);
    EXPECT_EQ(hold(), 10) << "each frame counts and scans again";
    w.put_u16(x + actor::pad_index, static_cast<u16>(actor::no_pad));
    EXPECT_EQ(change(0x0800, 0, 0x0800), 1u);
    EXPECT_EQ(state(), 2);
}

// Quarter 1's entry in the second table is 0x0400: the state changes but the target stays 1.
// motion_flags starts at 0xFFFF so that the clearing of bit 0x0004 can be seen.
TEST_F(Quarters, TheSecondMaskKeepsTheQuarter) {
    w.put_u16(a + actor::state_flags, 0x0010);
    w.put_u16(a + actor::motion_flags, 0xFFFF);
    w.put_u16(match::quarter_hold(0), 8);
    EXPECT_EQ(change(0x0400, 0, 0x0400), 1u);
    EXPECT_EQ(target(), 1);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & 0x0004, 0);
}

// A step needs no held count. Up takes direction 0x0800 with button 0x0010 and leads from quarter
// 1 to 2; down takes 0x0400 with 0x0020 and leads to 0. Both at once, or one direction with the
// other's button, give nothing.
TEST_F(Quarters, TheStepStage) {
    w.put_u16(a + actor::state_flags, 0x0080);
    const struct {
        const char* what;
        u16 b_half, a_half, direction;
        u32 result;
        s16 target;
        bool turned;
    } cases[] = {
        {"up", 0x0010, 0x0001, 0x0800, 1, 2, true},
        {"down", 0x0020, 0x0008, 0x0400, 1, 0, false},
        {"both", 0x0030, 0x0009, 0x0C00, 0, -1, false},
        {"no step button", 0x0010, 0x0006, 0x0800, 0, -1, false},
        {"the direction without its button", 0x0020, 0x0001, 0x0800, 0, -1, false},
    };
    for (const auto& c : cases) {
        w.put_u16(a + actor::state_id, 1);
        // 0xFFFF reads back as -1, so a refused case proves that the target was not written.
        w.put_u16(a + actor::target_quarter, 0xFFFF);
        w.put_u16(a + actor::motion_flags, c.turned ? 0 : 0x0004);
        EXPECT_EQ(change(c.b_half, c.a_half, c.direction), c.result) << c.what;
        EXPECT_EQ(target(), c.target) << c.what;
        if (c.result == 1) {
            EXPECT_EQ(state(), 2) << c.what;
            EXPECT_EQ(w.u16_at(a + actor::motion_flags) & 0x0004, c.turned ? 0x0004 : 0) << c.what;
        }
    }
    // Refused by the linked actor: the two writes stay.
    w.put_u16(a + actor::state_id, 1);
    w.put_u16(a + actor::target_quarter, 0xFFFF);
    w.put_u16(a + actor::motion_flags, 0);
    w.put_u16(l + actor::state_flags, 0x0080);
    w.put_u16(l + actor::target_quarter, 2);
    // At 5 apart the linked actor is well inside the width of 40. The refusal comes after
    // target_quarter is written, so a new target alone does not mean that the change went through;
    // the return value and state_id tell.
    w.put_point(l + actor::base_position, 5.0f, 0.0f, 0.0f);
    w.put_point(a + actor::base_position, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(change(0x0010, 0x0001, 0x0800), 0u);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(target(), 2);
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & 0x0004, 0x0004);
}

} // namespace
} // namespace quarter_change_cases
