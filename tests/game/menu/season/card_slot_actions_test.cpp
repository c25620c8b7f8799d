// The slot screen in card mode: set-up, actions, the leave step and the
// slot clear.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_b/match_state.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace menu_test {
namespace card_slot_actions_cases {
namespace {

namespace item = game::menu_item;
namespace selection = game::menu_selection_state;
namespace history = game::menu_history;

// Preset to all ones by the fixture, so a request such as 0x404 or 0x402 shows as a change, and a
// test that finds the preset knows no sound was asked for.
constexpr u32 sound = 0x80171A38u;

// Puts slot 1 in card mode with three steps of menu history. The depth of 3 lets a test tell one
// step back (2) from an emptied history (0). Each test gets its own world, so nothing carries over
// between them.
class CardSlots : public ::testing::Test {
protected:
    SeasonWorld w;

    CardSlots() {
        w.put_u16(selection::mode, 11);
        w.put_u8(season::slot, 1);
        w.put_u16(game::menu::history_depth, 3);
        w.put_u32(sound, 0xFFFFFFFFu);
    }
    s32 act(s32 code) { return static_cast<s32>(w.call(func_8014A744, {static_cast<u32>(code)})); }
};

// The slot number, screen state and place 0 of match 4 all start non-zero, so the zeros below
// prove that the set-up wrote them. The cursor ends on item 8, the first of the three buttons at 8
// to 10.
TEST_F(CardSlots, SetUpLoadsEverySlotAndShowsTheButtons) {
    w.put_u16(season::screen_state, 2);
    w.put_place(4, 0, 0x55);
    EXPECT_EQ(w.call(func_8014A000), 13u);
    EXPECT_EQ(w.u8_at(season::slot), 0);
    EXPECT_EQ(w.u16_at(season::screen_state), 0);
    EXPECT_EQ(w.place(4, 0), 0);
    for (u32 j = 0; j < 3; j++) {
        EXPECT_EQ(w.kind(8 + j), 0x6800);
    }
    EXPECT_EQ(w.u16_at(season::cursor), 8);
}

// The value byte 0xFF stands for no row. The action then goes back only one history step, from 3
// to 2, and makes no slot write, unlike the decided row in the next test.
TEST_F(CardSlots, DecidingWithoutARowOnlyMovesTheWindow) {
    w.put_u16(season::screen_state, 2);
    w.put_u8(w.slot_item(5) + item::value, 0xFF);
    w.put_u8(game::preset_setup_record::current, 5);
    EXPECT_EQ(act(0x619), 13);
    EXPECT_EQ(w.kind(5), 0x68FE + 5);
    EXPECT_EQ(w.u8_at(w.slot_item(5) + item::value), 2);
    EXPECT_EQ(w.u32_at(sound), 0x404u);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 2);
    EXPECT_TRUE(calls_of("func_800F27D8").empty());
}

TEST_F(CardSlots, DecidingARowFillsItsResultAndWritesTheSlotOnce) {
    w.put_u16(season::screen_state, 2);
    w.put_u8(w.slot_item(5) + item::value, 1);
    w.put_u8(game::preset_setup_record::current, 1);
    w.put_kind(1, 0);
    w.put_place(1, 0, id_of(5));
    w.put_place(1, 1, id_of(6));
    w.put_u16(game::match_rules::result_count, 1);
    w.put_u16(game::menu_selection::setup_records, 0x0107);
    w.put_u16(game::menu_selection::setup_records + 2, 0x0209);
    // Drops the calls recorded during the preparation, so the single write counted below belongs
    // to the action.
    neighbours().calls.clear();
    EXPECT_EQ(act(0x619), 13);
    EXPECT_EQ(calls_of("func_800F27D8").size(), 1u);
    const u32 rec = w.record(1);
    // Result and finish are only required to be non-zero, so the test does not fix which finish is
    // picked.
    EXPECT_NE(w.u8_at(rec + season::record_result), 0);
    EXPECT_NE(w.u8_at(rec + season::record_finish), 0);
    EXPECT_EQ(w.u32_at(sound), 0x402u);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 0);
}

// Only record 0 holds a match, yet the 14 empty records behind it must lose their result too: the
// loop may not end at the first empty one.
TEST_F(CardSlots, ClearingTheResultsReachesEveryRecord) {
    for (u32 r = 0; r < 15; r++) {
        w.put_u8(w.record(r) + season::record_result, 3);
    }
    w.put_place(0, 0, id_of(5));
    EXPECT_EQ(act(0x60F), 13);
    for (u32 r = 0; r < 15; r++) {
        EXPECT_EQ(w.u8_at(w.record(r) + season::record_result), 0) << r;
    }
    EXPECT_EQ(w.u16_at(season::screen_state), 1);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 0x504);
}

// The slot number comes from the low byte of 0x6802, not from the button's position: item 9 is the
// second button and would give 1, but slot 2 is expected.
TEST_F(CardSlots, AnEmptySlotKeepsTheState) {
    w.put_u16(season::screen_state, 0);
    w.put_u16(season::cursor, 9);
    w.put_u16(w.slot_item(9) + item::kind, 0x6802);
    EXPECT_EQ(act(0x6802), 13);
    EXPECT_EQ(w.u8_at(season::slot), 2);
    EXPECT_EQ(w.u16_at(season::screen_state), 0);
    EXPECT_EQ(w.u16_at(season::cursor), 0);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 0x103);
}

// Both words start at 1 so that an untouched word can be told from a written one. Code 134 sets
// the fixed values 260 and 258 and ignores the 3 for them, 135 leaves both alone, and 132 stores
// its third argument, here 9.
TEST_F(CardSlots, TheLeaveStepsValueWords) {
    w.put_u32(game::attract_screens::chosen_words, 1);
    w.put_u32(season::event_value_b, 1);
    EXPECT_EQ(w.call(func_8014A590, {134, 13, 3}), 33u);
    EXPECT_EQ(w.u32_at(game::attract_screens::chosen_words), 260u);
    EXPECT_EQ(w.u32_at(season::event_value_b), 258u);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 134u);
    EXPECT_EQ(w.u32_at(game::attract_screens::state_word), 13u);
    w.put_u32(game::attract_screens::chosen_words, 1);
    w.put_u32(season::event_value_b, 1);
    w.call(func_8014A590, {135, 13, 3});
    EXPECT_EQ(w.u32_at(game::attract_screens::chosen_words), 1u);
    EXPECT_EQ(w.u32_at(season::event_value_b), 1u);
    w.call(func_8014A590, {132, 13, 9});
    EXPECT_EQ(w.u32_at(game::attract_screens::chosen_words), 9u);
}

TEST_F(CardSlots, AClearedSlotIsRefusedByTheFooterCheck) {
    w.put_bytes(season::summary(1), {10, 20, 1, 2});
    w.put_u16(season::summary(1) + season::summary_week, 4);
    w.put_u16(season::screen_state, 2);
    w.call(func_8014A6A4);
    EXPECT_EQ(w.u8_at(season::summary(1) + season::summary_byte_1b), 0xFF);
    EXPECT_EQ(w.u8_at(season::summary(1)), 0);
    EXPECT_EQ(w.u16_at(season::screen_state), 0);
    EXPECT_EQ(w.u32_at(sound), 0x42Au);
    EXPECT_EQ(calls_of("func_800F27D8").size(), 1u);
    // The first byte and the week are filled in again so that the refusal rests on byte +0x1B,
    // which the clear left at 0xFF. With the depth at 0 the reason lands in entry 0, as 2 * 256 +
    // 13 = 0x020D.
    w.put_u8(season::summary(1), 10);
    w.put_u16(season::summary(1) + season::summary_week, 4);
    w.put_u16(game::menu::history_depth, 0);
    w.call(func_8014A448, {0});
    EXPECT_EQ(w.u16_at(history::entry(0)), (2u << 8) | 13) << "reason 2: byte +0x1B of 7 or more";
}

TEST_F(CardSlots, TextsOfASlotGoToTheEntryPanel) {
    neighbours().answers["func_80159764"] = {24};
    w.put_u16(season::summary(1) + season::summary_week, 0);
    w.put_u16(w.SaveWorld::image() + 0x5188, 0x1234);
    EXPECT_EQ(act(0x510D), 24);
    EXPECT_EQ(w.u32_at(game::menu_entry::packed), 0x1234u) << "the stored date when the slot has none";
    w.put_u8(season::summary(1) + season::summary_byte_1a, 0);
    act(0x5110);
    EXPECT_EQ(w.u32_at(game::menu_entry::packed), 0x60u);
    // This code returns 3 without opening the panel, which is why the last recorded panel call is
    // still the one for 0x5110.
    EXPECT_EQ(act(0x510E), 3);
    EXPECT_EQ(calls_of("func_80159764").back().args[0], 0x5110u);
}

} // namespace
} // namespace card_slot_actions_cases
} // namespace menu_test
