// The slot screen's items: the match list window, the slot buttons, the
// item slides and the footers chosen for the list cursor's record.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace {

namespace item = game::menu_item;
namespace history = game::menu_history;
namespace selection = game::menu_selection_state;

// The kinds of footer pair n of the fixture.
constexpr u16 footer_kind(u32 pair_at, u32 j) {
    // A pair is two 16-bit kinds, 4 bytes, so the byte distance from the first pair divided by 4
    // is n. The second pair has kinds 0x7002 and 0x7003.
    return static_cast<u16>(0x7000 + 2 * ((pair_at - season::footer_closed) / 4) + j);
}

// Tests fill the records, put flags or screen state, run one of the item routines on guest memory,
// and read the items back through these helpers.
class SlotScreenItems : public ::testing::Test {
protected:
    SeasonWorld w;

    // A record counts as filled when its first id is not 0. Every record is written, the ones past
    // count with 0, so that nothing remains from an earlier case in the same test.
    void fill(u32 count, u32 played = 0) {
        for (u32 r = 0; r < season::record_count; r++) {
            w.put_place(r, 0, r < count ? id_of(r + 1) : 0);
            w.put_u8(w.record(r) + season::record_result, r < played ? 1 : 0);
        }
    }
    // The argument is a record index, or -1 for the end of the list, or -2 for the first unplayed
    // record. The result is signed because -1 is also a valid answer.
    s32 place(s32 a) { return static_cast<s32>(w.call(func_80149EF4, {static_cast<u32>(a)})); }
    u8 row() const { return w.u8_at(w.slot_item(season::item_list) + item::value); }
    u16 length() const { return w.u16_at(w.slot_item(season::item_list) + item::parameter); }
    s16 depth(u32 j) const { return static_cast<s16>(w.u16_at(w.slot_item(j) + item::depth)); }
    s16 motion(u32 j) const { return static_cast<s16>(w.u16_at(w.slot_item(j) + item::motion)); }
    u8 steps(u32 j) const { return w.u8_at(w.slot_item(j) + item::velocity); }
};

TEST_F(SlotScreenItems, ListPlacementCountsTheFilledRecordsAndPlacesTheWindow) {
    struct Case {
        const char* what;
        u32 filled;
        u32 played;
        u16 state;
        s32 a;
        s32 index;
        s32 last;
        u8 row;
        u16 kind;
    };
    // The selection sits on the bottom row where it can: the top is index - 2 but not below 0, so
    // record 5 gives 0x6903 and row 2, while record 1 gives 0x6900 and row 1. State 0 adds the
    // first empty record to the list, so 3 filled end at index 3, but 15 filled still end at 14.
    // With nothing filled and a slot open there is no index at all: -1, and row 0xFF.
    const Case cases[] = {
        {"all 15, last", 15, 0, 0, -1, 14, 14, 2, 0x68FE + 14},
        {"3, state 0: one past the filled", 3, 0, 0, -1, 3, 3, 2, 0x68FE + 3},
        {"3, slot open", 3, 0, 2, -1, 2, 2, 2, 0x6900},
        {"first unplayed", 3, 2, 2, -2, 2, 2, 2, 0x6900},
        {"all played: the last", 3, 3, 2, -2, 2, 2, 2, 0x6900},
        {"record 5", 8, 0, 2, 5, 5, 7, 2, 0x68FE + 5},
        {"record 1", 8, 0, 2, 1, 1, 7, 1, 0x6900},
        {"nothing filled", 0, 0, 0, -1, 0, 0, 0, 0x6900},
        {"nothing filled, slot open", 0, 0, 2, -1, -1, -1, 0xFF, 0x6900},
    };
    for (const Case& c : cases) {
        fill(c.filled, c.played);
        w.put_u16(season::screen_state, c.state);
        EXPECT_EQ(place(c.a), c.index) << c.what;
        EXPECT_EQ(static_cast<s8>(w.u8_at(game::preset_setup_record::current)), c.index) << c.what;
        EXPECT_EQ(static_cast<s16>(length()), c.last) << c.what;
        EXPECT_EQ(row(), c.row) << c.what;
        EXPECT_EQ(w.kind(season::item_list), c.kind) << c.what;
    }
}

TEST_F(SlotScreenItems, TheFirstEmptyRecordEndsTheList) {
    fill(4);
    // Records 2 and 3 keep their ids, yet the list must end at record 0: filled records after a
    // gap are not counted.
    w.put_place(1, 0, 0);
    w.put_u16(season::screen_state, 2);
    EXPECT_EQ(place(-1), 0);
    EXPECT_EQ(length(), 0u);
}

TEST_F(SlotScreenItems, LayingOutWithoutASlotShowsEveryButtonAtHome) {
    for (u16 mode : {u16{0x0001}, u16{0x000B}}) {
        w.put_u16(selection::mode, mode);
        for (u32 j = 0; j < 3; j++) {
            // Bit 8 is set beside the two low bits to show that the layout clears only the low
            // ones: 0x0103 becomes 0x0100.
            w.put_u16(w.slot_item(8 + j) + item::flags, 0x0103);
        }
        // The first argument names the slot and the second the animation; -1 in both means no slot
        // and no movement.
        w.call(func_80149CF4, {0xFFFFFFFFu, 0xFFFFFFFFu});
        const bool card = mode == 0x000B;
        for (u32 j = 0; j < 3; j++) {
            const u32 b = 8 + j;
            EXPECT_EQ(w.flags(b), 0x0100) << b;
            EXPECT_EQ(w.f32_at(w.slot_item(b) + item::x), static_cast<float>(home_x(b))) << b;
            EXPECT_EQ(w.y(b), static_cast<float>(home_y(b))) << b;
            EXPECT_EQ(depth(b), base_depth) << b;
            // In card mode the three buttons share a single kind, while in season mode each has
            // its own, 0x6B00 + j.
            EXPECT_EQ(w.kind(b), card ? 0x6800 : 0x6B00 + j) << b;
            EXPECT_EQ(w.u32_at(w.slot_item(b) + item::model), card ? 0x80165180u : 0x801651A0u) << b;
        }
    }
}

TEST_F(SlotScreenItems, LayingOutOnASlotBringsItForwardAndHoldsTheOthers) {
    w.put_u16(selection::mode, 1);
    for (u32 j = 0; j < 3; j++) {
        // Starting from 0x0002 tells the two outcomes apart: the chosen button loses the bit, and
        // the others gain bit 0 beside it.
        w.put_u16(w.slot_item(8 + j) + item::flags, 0x0002);
    }
    w.call(func_80149CF4, {1, 0xFFFFFFFFu});
    EXPECT_EQ(w.flags(9), 0);
    // Item 9's home is y -29, so -40 can only come from the layout for a chosen slot.
    EXPECT_EQ(w.y(9), -40.0f);
    EXPECT_EQ(depth(9), base_depth - 2);
    EXPECT_EQ(w.kind(9), 0x6B01) << "the season kind replaces the card kind";
    for (u32 b : {8u, 10u}) {
        EXPECT_EQ(w.flags(b), 0x0003) << b;
        EXPECT_EQ(w.kind(b), 0x6B00 + (b - 8)) << b;
    }
}

TEST_F(SlotScreenItems, AnimatingBackAndForward) {
    for (u32 j = 0; j < 3; j++) {
        w.put_u16(w.slot_item(8 + j) + item::flags, 0x0003);
    }
    // The second argument picks the direction. With 0, button 8 + 2 = 10 gets motion -128 over 13
    // steps and returns to the base depth; with 1, below, the chosen button gets motion 128 and
    // stays two nearer than the base. Both slides start at y -40.
    w.call(func_80149CF4, {2, 0});
    for (u32 b : {8u, 9u}) {
        EXPECT_EQ(w.flags(b), 0x0001) << b;
        EXPECT_EQ(depth(b), base_depth) << b;
    }
    // 0x0050 is added to the 0x0003 already there, so the low bits of the sliding button are kept.
    EXPECT_EQ(w.flags(10), 0x0053);
    EXPECT_EQ(w.y(10), -40.0f);
    EXPECT_EQ(motion(10), -128);
    EXPECT_EQ(steps(10), 13);
    EXPECT_EQ(depth(10), base_depth);

    for (u32 j = 0; j < 3; j++) {
        w.put_u16(w.slot_item(8 + j) + item::flags, 0x0050);
    }
    w.call(func_80149CF4, {0, 1});
    EXPECT_EQ(w.flags(8), 0x0010);
    EXPECT_EQ(motion(8), 128);
    EXPECT_EQ(steps(8), 13);
    EXPECT_EQ(depth(8), base_depth - 2);
    EXPECT_EQ(w.y(8), -40.0f);
    for (u32 b : {9u, 10u}) {
        EXPECT_EQ(w.flags(b), 0x0052) << b;
        EXPECT_EQ(depth(b), base_depth + 1) << b;
    }
}

TEST_F(SlotScreenItems, SlidesOneItemOrTheShownOnesOfTheList) {
    w.put_u16(w.slot_item(4) + item::flags, 0x0083);
    // An item address slides that item alone. Address 0, used below, stands for the list's items,
    // and there the second argument, 37, comes back as their y.
    w.call(func_80149BF8, {w.slot_item(4), 1});
    EXPECT_EQ(w.flags(4), 0x0050) << "bit 7 is part of the motion state";
    EXPECT_EQ(w.u8_at(w.slot_item(4) + item::alpha), 0xFF);
    EXPECT_EQ(motion(4), -128);
    EXPECT_EQ(steps(4), 13);
    EXPECT_EQ(depth(4), base_depth);
    EXPECT_EQ(w.y(4), -40.0f);

    // The alphas are picked around the test for a shown item: 1 is enough to slide, and 0 leaves
    // the item's flags and y as they were.
    w.put_u8(w.slot_item(5) + item::alpha, 0x80);
    w.put_u8(w.slot_item(6) + item::alpha, 0);
    w.put_u8(w.slot_item(7) + item::alpha, 1);
    w.put_f32(w.slot_item(6) + item::y, 5.0f);
    for (u32 j : {5u, 6u, 7u}) {
        w.put_u16(w.slot_item(j) + item::flags, 0x0001);
    }
    w.call(func_80149BF8, {0, 37});
    for (u32 j : {5u, 7u}) {
        EXPECT_EQ(w.flags(j), 0x0031) << j;
        EXPECT_EQ(motion(j), 128) << j;
        EXPECT_EQ(depth(j), base_depth + 1) << j;
        EXPECT_EQ(w.y(j), 37.0f) << j;
    }
    EXPECT_EQ(w.flags(6), 0x0001);
    EXPECT_EQ(w.y(6), 5.0f);
}

TEST_F(SlotScreenItems, FooterOfTheFirstUnplayedRecord) {
    struct Case {
        const char* what;
        u32 played;
        u8 origin;
        u32 pair;
        u16 state;
        s16 cursor;
    };
    // The state column is the value expected in cancel_buttons; the screen state itself is 2 in
    // every case. The cursor starts on 5 and goes to 11 in the first two cases.
    const Case cases[] = {
        {"all played", 3, 0, season::footer_played, 14, 11},
        {"from a title record", 1, 0xFF, season::footer_title_card, 12, 11},
        {"an ordinary record", 1, 0, season::footer_unplayed, 10, 5},
    };
    for (const Case& c : cases) {
        fill(3, c.played);
        // With one record played, record 1 is the first unplayed one, so its origin decides the
        // footer. With all three played, there is no such record and the selection becomes -1.
        w.put_u8(w.record(1) + season::record_origin, c.origin);
        w.put_u16(season::screen_state, 2);
        w.put_u16(season::cursor, 5);
        w.put_u16(w.slot_item(5) + item::flags, 0);
        for (u32 j : {11u, 12u}) {
            w.put_u16(w.slot_item(j) + item::flags, 0x0003);
        }
        w.call(func_8014A120);
        EXPECT_EQ(w.kind(11), footer_kind(c.pair, 0)) << c.what;
        EXPECT_EQ(w.kind(12), footer_kind(c.pair, 1)) << c.what;
        EXPECT_EQ(w.flags(11), 0) << c.what;
        EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), c.state) << c.what;
        EXPECT_EQ(static_cast<s16>(w.u16_at(season::cursor)), c.cursor) << c.what;
        const bool none = c.played == 3;
        EXPECT_EQ(static_cast<s8>(w.u8_at(game::preset_setup_record::current)), none ? -1 : 1) << c.what;
        EXPECT_EQ(row(), none ? 0xFF : 1) << c.what;
        EXPECT_EQ(w.flags(5), none ? 0x0008 : 0) << c.what;
    }
}

TEST_F(SlotScreenItems, AFooterKindOfZeroHidesItsButton) {
    // The second kind of the pair belongs to item 12. A 0 there must set the item's bit 1 and
    // leave its kind alone, so 0x1234 has to survive.
    w.put_u16(season::footer_unplayed + 2, 0);
    fill(2);
    w.put_u16(w.slot_item(12) + item::flags, 0x0001);
    w.put_u16(w.slot_item(12) + item::kind, 0x1234);
    w.call(func_8014A120);
    EXPECT_EQ(w.flags(12), 0x0003);
    EXPECT_EQ(w.kind(12), 0x1234);
}

TEST_F(SlotScreenItems, SlotCheckReentersTheScreenWithItsReason) {
    struct Case {
        const char* what;
        u8 index_a;
        u16 week;
        u8 byte_1b;
        u8 byte_1c;
        u32 reason;
    };
    // Each row but the last spoils a single field of a usable summary, so its reason can come from
    // that field only. The limit for byte 0x1B lies between 6, which passes, and 7, which does
    // not.
    const Case cases[] = {
        {"empty", 0, 3, 0, 1, 0},       {"week 0", 5, 0, 0, 1, 1},  {"byte 0x1B at 7", 5, 3, 7, 1, 2},
        {"byte 0x1C 0", 5, 3, 6, 0, 3}, {"usable", 5, 3, 6, 1, 11},
    };
    for (const Case& c : cases) {
        // Recorded calls outlive a round, so without this the count of one func_80120EA0 call
        // below would fail from the second case on.
        neighbours().calls.clear();
        w.put_u8(season::slot, 2);
        const u32 s = season::summary(2);
        w.put_u8(s + season::summary_index_a, c.index_a);
        w.put_u16(s + season::summary_week, c.week);
        w.put_u8(s + season::summary_byte_1b, c.byte_1b);
        w.put_u8(s + season::summary_byte_1c, c.byte_1c);
        // A marker value: it must survive every reason but 11, the one case that chooses new
        // footers.
        w.put_u16(game::menu_actions::cancel_buttons, 0x999);
        w.put_u16(season::cursor, 9);
        w.put_u16(w.slot_item(9) + item::flags, 0x0043);
        w.put_u16(game::menu::history_depth, 3);
        w.call(func_8014A448, {0x1234});
        EXPECT_EQ(w.flags(9), 0x0040) << c.what;
        EXPECT_EQ(w.u16_at(game::menu::history_depth), 3) << c.what;
        // The screen's own entry is dropped and put back with the reason in the high byte, so the
        // depth stays 3 and entry 2 is rewritten: reason 2 gives 0x020D.
        EXPECT_EQ(w.u16_at(history::entry(2)), (c.reason << 8) | 13) << c.what;
        ASSERT_EQ(calls_of("func_80120EA0").size(), 1u) << c.what;
        EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), c.reason == 11 ? 0x505 : 0x999) << c.what;
        if (c.reason == 11) {
            EXPECT_EQ(w.kind(11), footer_kind(season::footer_check, 0));
        }
    }
    // With nothing to drop, the depth stays at 0 before the new entry is added, which makes it 1.
    w.put_u16(game::menu::history_depth, 0);
    w.call(func_8014A448, {0});
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 1) << "an empty history is not lowered below 0";
}

} // namespace
} // namespace menu_test
