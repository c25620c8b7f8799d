// The season slot screen's actions: slot open and close, week step, card
// build, match start and decision, the item slides and their footers.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace menu_test {
namespace season_slot_actions_cases {
namespace {

namespace item = game::menu_item;
namespace selection = game::menu_selection_state;
namespace history = game::menu_history;

constexpr u32 sound = 0x80171A38u;
constexpr u32 shared_items_word = 0x8017127Cu;

// Leaves slot 1 open with user 10 and partner 20, and a summary that agrees with the work area.
// The starting values make changes visible: a history depth of 3 tells a step back, 2, from a
// reset, 0, and a sound word of all ones tells a request from silence.
void season_running(SeasonWorld& w, u8 week) {
    w.default_roster_and_pairs();
    w.user(10, 20, 1, 2);
    w.put_u16(selection::mode, 1);
    w.put_u8(season::slot, 1);
    w.put_bytes(season::summary(1), {10, 20, 1, 2});
    w.put_u8(work::week, week);
    w.put_bytes(work::events, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    w.put_u16(season::screen_state, 2);
    w.put_u16(game::menu::history_depth, 3);
    w.put_u32(sound, 0xFFFFFFFFu);
    // A fixed counter, seed and frame make the drawn cards the same on every run.
    w.pick_state(0, 0x600D, 11);
}

// The cast makes the result for staying on the screen readable as -1. The other results expected
// here, 13, 17, 19 and 33, are numbers of the screen to go to.
s32 act(SeasonWorld& w, u32 code) {
    return static_cast<s32>(w.call(func_8015259C, {code}));
}

TEST(SeasonSlotActions, CodesSixteenAndTwoCLeaveTheSameMemory) {
    std::vector<std::vector<u8>> after;
    for (u32 code : {0x616u, 0x62Cu}) {
        // Each code runs in its own new world, so the second run cannot inherit what the first one
        // changed.
        auto w = std::make_unique<SeasonWorld>();
        season_running(*w, 1);
        EXPECT_EQ(act(*w, code), 33);
        // Two fixed address ranges, the slot screen's items and the save image are joined into one
        // run of 0x7C000 bytes, so a difference in one of them fails the comparison.
        std::vector<u8> all = w->bytes_at(0x80090000u, 0x30000);
        const std::vector<u8> menu = w->bytes_at(0x80160000u, 0x14000);
        const std::vector<u8> items = w->bytes_at(slot_items_at, 0x30000);
        const std::vector<u8> image = w->bytes_at(w->SaveWorld::image(), 0x8000);
        all.insert(all.end(), menu.begin(), menu.end());
        all.insert(all.end(), items.begin(), items.end());
        all.insert(all.end(), image.begin(), image.end());
        after.push_back(all);
    }
    EXPECT_TRUE(after[0] == after[1]);
}

class SeasonActions : public ::testing::Test {
protected:
    SeasonWorld w;
};

TEST_F(SeasonActions, BuildingACardHandsItToTheEventScreen) {
    // From week 0 the action first steps into week 1, a block start, which sets both appearance
    // digits to 4 before the card is built.
    season_running(w, 0);
    EXPECT_EQ(act(w, 0x62C), 33);
    EXPECT_EQ(w.u8_at(work::week), 1) << "week 0 becomes week 1";
    EXPECT_EQ(w.u16_at(season::summary(1) + season::summary_week), 1);
    const u8 c = w.u8_at(work::appearances);
    EXPECT_TRUE(c == 0x43 || c == 0x34) << "the block's 0x44, less the user's match: " << int(c);
    EXPECT_NE(w.place(0, 0), 0) << "the card is filled";
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 4u);
    EXPECT_EQ(w.u32_at(game::attract_screens::state_word), w.u16_at(game::menu::screen_id));
    EXPECT_EQ(w.u16_at(selection::entry_count), 2);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 0);
    EXPECT_EQ(w.u32_at(sound), 0x42Au);
    EXPECT_EQ(calls_of("func_800F2E58").size(), 1u);
    // Slot 1 starts at 0x55E0 + 220 and keeps the first roster byte at its offset 119.
    EXPECT_EQ(w.u8_at(w.SaveWorld::image() + 0x55E0 + 220 + 119), w.u8_at(work::roster)) << "the packed slot";
}

TEST_F(SeasonActions, AWeekStepWithoutABlockEndStaysButAdvances) {
    // Weeks 3 and 4 lie in the same block, 1 to 9, so the result is to stay. The step still packs
    // the slot once and copies the new week into the summary.
    season_running(w, 3);
    neighbours().calls.clear();
    EXPECT_EQ(act(w, 0x611), -1);
    EXPECT_EQ(w.u8_at(work::week), 4);
    EXPECT_EQ(w.u16_at(season::summary(1) + season::summary_week), 4);
    EXPECT_EQ(calls_of("func_800F2E58").size(), 1u);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 0x207);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 0);
    EXPECT_EQ(w.u32_at(sound), 0x42Au);
}

TEST_F(SeasonActions, AWeekStepAtABlockEndClearsTheBlockResults) {
    season_running(w, 9);
    // Two results get the same bytes. The step from 9 to 10 enters a new block, which clears
    // result 2 and leaves result 0, so block results are told apart from those that last longer.
    w.put_bytes(work::result(2), {3, 2, 1, 50});
    w.put_bytes(work::result(0), {3, 2, 1, 50});
    const s32 r = act(w, 0x611);
    EXPECT_TRUE(r == -1 || r == 33) << r;
    EXPECT_EQ(w.u8_at(work::week), 10);
    EXPECT_EQ(w.bytes_at(work::result(2), 4), std::vector<u8>(4, 0));
    EXPECT_EQ(w.bytes_at(work::result(0), 4), (std::vector<u8>{3, 2, 1, 50}));
    // Set up afresh, since the first step changed the world. Week 53 steps to 54, where the footer
    // is 0x209 instead of 0x207.
    season_running(w, 53);
    act(w, 0x611);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 0x209) << "the season is over";
}

TEST_F(SeasonActions, WeekFiftyFourAsksForCharactersAndLeavesTheList) {
    season_running(w, 54);
    w.put_place(0, 0, 0x1234);
    w.put_u8(game::preset_setup_record::current, 2);
    // The item table is reached through a pointer held in memory, so the address of item 7 has to
    // be read after the set-up.
    const u32 count_item = w.u32_at(shared_items_word) + item::size * 7;
    // Both low bits are set first, so the 0 expected below shows that the action clears them.
    w.put_u16(count_item + item::flags, 0x0003);
    EXPECT_EQ(act(w, 0x610), 19);
    EXPECT_EQ(w.u16_at(count_item + item::parameter), 8);
    EXPECT_EQ(w.u16_at(count_item + item::flags), 0);
    // The choice takes over the current preset, 2, while the preset itself and the match record
    // stay as they were.
    EXPECT_EQ(w.u16_at(selection::choice_value), 2);
    EXPECT_EQ(w.place(0, 0), 0x1234);
    EXPECT_EQ(w.u8_at(game::preset_setup_record::current), 2);
    EXPECT_EQ(w.u32_at(sound), 0x402u);

    // Before week 54 the same code stays on the screen, moves the screen state from 1 to 2 and
    // clears the history.
    season_running(w, 20);
    w.put_u16(season::screen_state, 1);
    w.put_place(0, 0, id_of(5));
    EXPECT_EQ(act(w, 0x610), -1);
    EXPECT_EQ(w.u16_at(season::screen_state), 2);
    EXPECT_EQ(w.u16_at(selection::entry_count), 2);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 0);
}

TEST_F(SeasonActions, OpeningAnEmptySlotLeavesTheWorkArea) {
    season_running(w, 12);
    const std::vector<u8> before = w.bytes_at(work::at, work::size);
    neighbours().calls.clear();
    // The low byte of the code is the slot number. The set-up fills summary 1 alone, so slot 2
    // counts as empty: it is selected, but nothing is unpacked over the work area.
    EXPECT_EQ(act(w, 0x6B02), 19);
    EXPECT_EQ(w.u8_at(season::slot), 2);
    EXPECT_EQ(w.bytes_at(work::at, work::size), before);
    EXPECT_TRUE(calls_of("func_800F33B0").empty());
}

TEST_F(SeasonActions, OpeningAUsedSlotUnpacksIt) {
    season_running(w, 12);
    // Slot 0 needs both parts: the filled summary makes it count as used, and the packed data is
    // what the unpack brings back.
    w.call(func_800F2E58, {0});
    w.put_bytes(season::summary(0), {10, 20, 1, 2});
    // Written after the pack, so the 12 expected below has to come from the saved slot.
    w.put_u8(work::week, 99);
    neighbours().calls.clear();
    EXPECT_EQ(act(w, 0x6B00), 13);
    ASSERT_EQ(calls_of("func_800F33B0").size(), 1u);
    EXPECT_EQ(calls_of("func_800F33B0")[0].args[0], 0u);
    EXPECT_EQ(w.u8_at(work::week), 12);
    EXPECT_EQ(w.u16_at(season::screen_state), 2);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 0x101);
    EXPECT_EQ(w.kind(6), 0x6D00);
    EXPECT_EQ(w.kind(7), 0x6E00);
    EXPECT_EQ(w.flags(7) & 1, 1);
    EXPECT_EQ(w.u16_at(season::cursor), 11);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 2);
}

TEST_F(SeasonActions, TheSecondItemSlidesInAndOutWithItsFooter) {
    struct Case {
        u32 code;
        u16 before, after;
    };
    // 0x614 takes one from the footer number and 0x615 adds it back. The pairs 0x206/0x207 and
    // 0x208/0x209 stay separate, so a season that is over keeps its own footers.
    for (const Case c :
         {Case{0x614, 0x207, 0x206}, Case{0x614, 0x209, 0x208}, Case{0x615, 0x206, 0x207}, Case{0x615, 0x208, 0x209}}) {
        season_running(w, 20);
        w.put_u16(game::menu_actions::cancel_buttons, c.before);
        EXPECT_EQ(act(w, c.code), -1);
        EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), c.after) << std::hex << c.code << " " << c.before;
        EXPECT_EQ(w.u16_at(game::menu::history_depth), 2);
        // Item 7 is the one shown after 0x614 and item 6 after 0x615; full alpha means its slide
        // has run to the end.
        const u32 in = c.code == 0x614 ? 7 : 6;
        EXPECT_EQ(w.u8_at(w.slot_item(in) + item::alpha), 0xFF);
    }
}

TEST_F(SeasonActions, ClosingTheSlot) {
    season_running(w, 20);
    w.put_u8(w.slot_item(5) + item::alpha, 0x80);
    EXPECT_EQ(act(w, 0x62D), -1);
    EXPECT_EQ(w.u16_at(season::screen_state), 0);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 0);
    // The button of slot 1 is item 8 + 1 = 9, so the cursor returns there and item 5 takes that
    // button's home height.
    EXPECT_EQ(w.u16_at(season::cursor), 9);
    EXPECT_EQ(w.y(5), static_cast<float>(home_y(9)));
    EXPECT_EQ(w.u32_at(sound), 0x403u);
}

TEST_F(SeasonActions, TheTitleOneHolderAsksOtherwise) {
    season_running(w, 22);
    // Index 10 is the user, which leads to argument 5 and state 33. With 44 as the holder further
    // down, the same code gives 6 and 1.
    w.put_u8(work::holders, 10);
    EXPECT_EQ(act(w, 0x62B), 33);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 5u);
    EXPECT_EQ(w.u32_at(game::attract_screens::state_word), 33u);
    w.put_u8(work::holders, 44);
    EXPECT_EQ(act(w, 0x62B), 33);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 6u);
    EXPECT_EQ(w.u32_at(game::attract_screens::state_word), 1u);
    EXPECT_EQ(w.u8_at(game::overlay_b_setup_words::option_copy), 0x3) << "week 22's class";
}

TEST_F(SeasonActions, StartingWithoutARowOnlyMovesTheWindow) {
    season_running(w, 20);
    // 0xFF stands for no chosen row. The start codes then only move the window, which sets the
    // value to 2, so the loop puts 0xFF back before the next code.
    w.put_u8(w.slot_item(5) + item::value, 0xFF);
    w.put_u8(game::preset_setup_record::current, 4);
    for (u32 code : {0x617u, 0x618u, 0x619u}) {
        w.put_u16(game::menu::history_depth, 3);
        EXPECT_EQ(act(w, code), 13);
        EXPECT_EQ(w.u8_at(w.slot_item(5) + item::value), 2);
        // The kind follows the current preset: 4 gives 0x68FE + 4 = 0x6902.
        EXPECT_EQ(w.kind(5), 0x68FE + 4);
        EXPECT_EQ(w.u16_at(game::menu::history_depth), 2);
        EXPECT_EQ(w.u32_at(sound), 0x404u);
        w.put_u8(w.slot_item(5) + item::value, 0xFF);
    }
    // Now a row is chosen, so the same code goes on to screen 17 and requests a different sound.
    w.put_u8(w.slot_item(5) + item::value, 1);
    w.put_u8(game::preset_setup_record::current, 1);
    w.put_kind(1, 0);
    EXPECT_EQ(act(w, 0x617), 17);
    EXPECT_EQ(w.u32_at(sound), 0x402u);
}

TEST_F(SeasonActions, AResetIsAskedAndUnknownCodesDoNothing) {
    season_running(w, 20);
    EXPECT_EQ(act(w, 0x624), -1);
    EXPECT_EQ(w.u32_at(0x8011C164u), 0x408u);
    EXPECT_EQ(w.u32_at(0x8011BC84u), 47u);
    EXPECT_EQ(w.u32_at(sound), 0xFFFFFFFFu);
    // Taken after the reset question, so the comparison covers the unknown code alone.
    const std::vector<u8> before = w.bytes_at(0x80160000u, 0x14000);
    EXPECT_EQ(act(w, 0x612), -1);
    EXPECT_EQ(w.bytes_at(0x80160000u, 0x14000), before);
}

} // namespace
} // namespace season_slot_actions_cases
} // namespace menu_test
