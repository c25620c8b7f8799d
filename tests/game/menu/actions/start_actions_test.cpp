/*
 * Tests two steps of the menu navigation: func_80122110, which handles Start on a screen, and
 * func_80121C74, which handles a pick. Start cases go in directly through start_on() or, for the
 * later ones, through the navigation step or the main logic. A result is a screen number, an item
 * code such as 0x41F, or 0x200 for going back; beside it the cases compare cursor, history, sound
 * and the registers the caller must get back. PickWorld fills the pick slots and driver ids with
 * known values, so that a case can tell a handed-over set-up from a plain change of slot screen.
 */
#include "../action_world.hpp"

#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace menu_test {
namespace start_actions_cases {
namespace {

namespace act = game::menu_actions;
namespace logic = game::menu_logic;
namespace item = game::menu_item;
namespace panel = game::menu_panel;
namespace history = game::menu_history;
namespace sel = game::menu_selection;
namespace titles = game::menu_titles;
namespace state = game::menu_selection_state;
namespace entry = game::selection_entry;

constexpr s32 back = 0x200;
constexpr u32 kept_s0 = 0x5A000000, kept_s1 = 0x5A000001, kept_s2 = 0x5A000002, kept_ra = 0x8012ABCD;
// s7 is no register of the Start step's frame: only the move's block in
// section 3 sets it, to 0x5B00 (-1 off a slot column item).
constexpr u32 entry_s7 = 0x5A000007;

// Start with s0..s2 and ra of a caller that must get them back.
u32 start_on(ActionWorld& w, u32 s, u32 c, s16 code) {
    w.show(s, c);
    w.action(s, c, code);
    w.set_reg(guest::s0, kept_s0);
    w.set_reg(guest::s1, kept_s1);
    w.set_reg(guest::s2, kept_s2);
    w.set_reg(guest::ra, kept_ra);
    w.set_reg(guest::s7, entry_s7);
    return w.call(func_80122110, {w.panel(s), static_cast<u32>(static_cast<s32>(code))});
}

// s7 is not compared here because a cursor move changes it; the cases check it separately.
bool frame_back(const ActionWorld& w, u32 sp) {
    return w.reg(guest::sp) == sp && w.reg(guest::ra) == kept_ra && w.reg(guest::s0) == kept_s0 &&
           w.reg(guest::s1) == kept_s1 && w.reg(guest::s2) == kept_s2;
}

struct StartCase {
    const char* name;
    u32 screen;
    u32 c;
    s16 code;
    std::function<void(ActionWorld&)> set_up;
    // The same number as screen means the menu stays; another value is a screen to open, an item
    // code or back.
    s32 result;
    s32 move;    // -1: none
    bool pushed; // the screen went onto the history
    const char* callee = nullptr;
    // 0 means the argument is not compared, so a row cannot ask for a first argument of 0.
    u32 callee_a0 = 0;
};

TEST(StartActions, EachScreensStartLeavesItsFrameExact) {
    const auto none = [](ActionWorld&) {};
    const auto blocked = [](ActionWorld&) { neighbours().answers["func_8015B25C"] = {1}; };
    const auto slot_picked = [](ActionWorld& w) { w.put_u32(game::menu_entry::step, 9); };
    // Screens 15, 17 and 25 share a pattern around one fixed item, such as 12 on screen 17. Start
    // on it leaves the screen, Start elsewhere moves the cursor to it first, and an item with a
    // value takes the callee instead. With 0x0001 in item 12's flags the move is dropped and the
    // cursor stays where it is.
    const StartCase cases[] = {
        {"1 does nothing", 1, 2, 0x41F, none, 1, -1, false},
        {"9 empty history", 9, 4, 0x41F, none, 15, -1, false},
        {"11 save item", 11, 2, 0x41F, [](ActionWorld& w) { w.item_is(11, 2, 0x62C, 0, 0x41F); }, 0x41F, -1, true},
        // With a slot picked the transfer's back action only returns the grid
        // cursor to it: the panel's cursor and the history stay.
        {"11 on 4", 11, 4, 0x41F, slot_picked, 11, -1, false, "func_80154D3C", 7},
        {"11 pak action", 11, 2, 0x451, slot_picked, 11, -1, false, "func_80154D3C", 7},
        {"11 other", 11, 2, 0x41F, none, 11, 7, false},
        {"15 on 10", 15, 10, 0x41F, none, 0x423, -1, true},
        {"15 without a value", 15, 2, 0x41F, none, 15, 10, false},
        {"15 with a value", 15, 2, 0x41F, [](ActionWorld& w) { w.item_is(15, 2, 0, 1, 0x41F); }, 15, -1, false,
         "func_80144188", 15},
        {"17 on 12", 17, 12, 0x41F, none, 0x41E, -1, true},
        {"17 value item", 17, 2, 0x41C, [](ActionWorld& w) { w.item_is(17, 2, 0, 1, 0x41C); }, 17, -1, false,
         "func_80144ACC"},
        {"17 item 12 passed over", 17, 2, 0x41F,
         [](ActionWorld& w) { w.put_u16(w.item_at(17, 12) + item::flags, 0x0001); }, 17, -1, false},
        {"17 other", 17, 2, 0x41F, none, 17, 12, false},
        {"24 away from 7", 24, 2, 0x41F, none, 24, 7, false},
        {"24 on 7", 24, 7, 0x41F, none, 0x426, -1, true},
        {"25 on 6", 25, 6, 0x41F, none, 0x42A, -1, true},
        {"25 value item", 25, 2, 0x41C, [](ActionWorld& w) { w.item_is(25, 2, 0, 1, 0x41C); }, 25, -1, false,
         "func_80159764", 25},
        {"25 other", 25, 2, 0x41F, none, 25, 6, false},
        {"26 model item", 26, 2, 0x42C, none, 26, 13, false},
        {"26 leave blocked", 26, 2, 0x42F, blocked, 26, -1, false, "func_8015B25C"},
        {"26 leave", 26, 2, 0x42F, none, back, -1, true, "func_8015B750", 2},
        {"26 other", 26, 2, 0x420, none, 0x420, -1, true},
        {"27 to 9", 27, 2, 0x432, none, 27, 9, false},
        {"27 other", 27, 2, 0x433, none, 0x433, -1, true},
        {"28 copy", 28, 2, 0x43C, none, 0x43C, -1, true},
        {"28 memory item", 28, 2, 0x438, [](ActionWorld& w) { w.item_is(28, 2, 0, 1, 0x438); }, 28, -1, false,
         "func_8015CFA4", 0x438},
        {"28 other", 28, 2, 0x438, none, 28, 19, false},
        {"29 own action", 29, 2, 0x43F, none, 0x43F, -1, true, "func_8016CD08"},
        {"29 display item", 29, 2, 0x43D, [](ActionWorld& w) { w.item_is(29, 2, 0x6200, 1, 0x43D); }, 29, -1, false,
         "func_8015DAA8"},
        {"29 other", 29, 2, 0x41F, none, 29, 12, false},
        {"5 leave game", 5, 2, 0x444, none, 0x444, -1, false},
        {"5 first screen", 5, 2, 0x453, none, 15, -1, true},
        {"5 other code", 5, 2, 0x41F, none, 5, -1, false},
    };
    for (const StartCase& c : cases) {
        ActionWorld w;
        // One entry beforehand makes a push visible as depth 2 with the new entry at index 1.
        // Screen 9 needs the empty history for its result of 15, so its depth is not compared
        // below.
        w.history({0x0001});
        if (c.screen == 9) {
            w.history({});
        }
        c.set_up(w);
        const u32 sp = w.reg(guest::sp);
        const u32 r = start_on(w, c.screen, c.c, c.code);
        EXPECT_EQ(static_cast<s32>(r), c.result) << c.name;
        EXPECT_TRUE(frame_back(w, sp)) << c.name;
        EXPECT_EQ(w.cursor(c.screen), c.move >= 0 ? static_cast<u32>(c.move) : c.c) << c.name;
        if (c.move >= 0) {
            EXPECT_EQ(w.queued_sound(), 0x401) << c.name;
        }
        // The move leaves 0x5B00 in s7 as a side effect, so the register also tells whether the
        // move's code ran at all.
        EXPECT_EQ(w.reg(guest::s7), c.move >= 0 ? 0x5B00u : entry_s7) << c.name;
        if (c.pushed) {
            EXPECT_EQ(w.depth(), 2) << c.name;
            // Item in the high byte, screen in the low one: item 6 on screen 25 is 0x0619.
            EXPECT_EQ(w.u16_at(history::entry(1)), (c.c << 8) | c.screen) << c.name;
        } else if (c.screen != 9) {
            EXPECT_EQ(w.depth(), 1) << c.name;
        }
        if (c.callee != nullptr) {
            const auto calls = calls_of(c.callee);
            ASSERT_EQ(calls.size(), 1u) << c.name;
            if (c.callee_a0 != 0) {
                EXPECT_EQ(calls[0].args[0], c.callee_a0) << c.name;
            }
        }
    }
}

TEST(StartActions, AMoveOffASlotColumnItemDropsItsValue) {
    // Kind 0x5B00 has to match exactly: there the move sets the value from 3 to 0xFF and leaves -1
    // in s7. 0x5B02 shares the high byte but keeps its 3, and s7 holds 0x5B00.
    for (const u16 kind : {u16{0x5B00}, u16{0x5B02}}) {
        ActionWorld w;
        w.history({0x0001});
        w.item_is(24, 2, kind);
        w.put_u8(w.item_at(24, 2) + item::value, 3);
        const u32 sp = w.reg(guest::sp);
        EXPECT_EQ(start_on(w, 24, 2, 0x41F), 24u);
        EXPECT_TRUE(frame_back(w, sp));
        EXPECT_EQ(w.cursor(24), 7u);
        EXPECT_EQ(w.u8_at(w.item_at(24, 2) + item::value), kind == 0x5B00 ? 0xFFu : 3u) << std::hex << kind;
        EXPECT_EQ(w.reg(guest::s7), kind == 0x5B00 ? 0xFFFFFFFFu : 0x5B00u) << std::hex << kind;
    }
}

TEST(StartActions, ScreenTwentySixLeaveSetsTheModelModeAndItsSound) {
    ActionWorld w;
    w.history({});
    w.item_is(26, 2, 0x5103);
    start_on(w, 26, 2, 0x42F);
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::model_slots::menu_mode)), -15);
    EXPECT_EQ(w.queued_sound(), 0x42A);
    EXPECT_EQ(w.u16_at(history::entry(0)), 0x021Au);
}

TEST(StartActions, TheSixtyFourthPushStartsTheHistoryAgain) {
    ActionWorld w;
    // 63 is the last index: the entry is still written there, and the depth wraps to 0 instead of
    // reaching 64.
    w.put_u16(game::menu::history_depth, 63);
    start_on(w, 25, 6, 0x41F);
    EXPECT_EQ(w.u16_at(history::entry(63)), 0x0619u);
    EXPECT_EQ(w.depth(), 0);
    ActionWorld u;
    // 0xFFFE is -2 as a signed halfword. A negative depth is taken as 0, so the push writes entry
    // 0 and the depth ends at 1.
    u.put_u16(game::menu::history_depth, 0xFFFE);
    start_on(u, 5, 3, 0x453);
    EXPECT_EQ(u.u16_at(history::entry(0)), 0x0305u);
    EXPECT_EQ(u.depth(), 1);
}

// ---- Through the navigation step ----

TEST(StartActions, AnEmptyHistoryOnScreensNineAndThirteenRecordsTheScreenAndGoesToFifteen) {
    for (u32 s : {9u, 13u}) {
        ActionWorld w;
        w.show(s, 3);
        w.start();
        EXPECT_EQ(w.u16_at(history::entry(0)), 0x0300u | s) << s;
        EXPECT_EQ(w.depth(), 1) << s;
        EXPECT_EQ(w.screen(), 15u) << s;
        EXPECT_TRUE(w.caller_restored()) << s;

        // With an entry already there, Start on these screens changes nothing: the old 0x0107, the
        // depth and the screen all remain.
        ActionWorld u;
        u.show(s, 3);
        u.history({0x0107});
        u.start();
        EXPECT_EQ(u.u16_at(history::entry(0)), 0x0107u) << s;
        EXPECT_EQ(u.depth(), 1) << s;
        EXPECT_EQ(u.screen(), s) << s;
        EXPECT_TRUE(calls_of("func_80120F38").empty()) << s;
    }
}

TEST(StartActions, StartOnScreenFifteenMovesTheCursorInOneFrameOfTheLogic) {
    // The whole way a player's Start takes: the main logic, the navigation
    // step, the Start step, its move through section 3 and its epilogue.
    ActionWorld w;
    w.show(15, 2);
    w.history({0x0001});
    // Loaded with the marker, so the 0x5B00 found at the end proves that the move inside the logic
    // set it.
    w.set_reg(guest::s7, entry_s7);
    w.buttons(0, game::pad_start, 0);
    w.run_logic();
    ASSERT_EQ(calls_of("func_80122110").size(), 1u);
    // The move uses up this Start: the cursor goes from 2 to 10, screen 15 stays and nothing is
    // pushed. Leaving takes a Start on item 10, as the row for it in the table shows.
    EXPECT_EQ(w.cursor(15), 10u);
    EXPECT_EQ(w.screen(), 15u);
    EXPECT_EQ(w.depth(), 1);
    EXPECT_EQ(w.reg(guest::s7), 0x5B00u);
    EXPECT_EQ(w.sounds(), std::vector<u32>{0x401});
    EXPECT_TRUE(w.caller_restored());
}

TEST(StartActions, CodeFourHundredTestsZInTheHeldButtons) {
    struct Case {
        u16 held;
        u16 fresh;
        bool waits;
    };
    // Start is fresh in both cases. Z, 0x2000, counts when it is held and is ignored when it is
    // only among the fresh buttons.
    for (const Case& c : {Case{0x2000, game::pad_start, true}, Case{0, game::pad_start | 0x2000, false}}) {
        ActionWorld w;
        w.show(5, 2);
        w.action(5, 2, 0x400);
        w.put_u32(game::menu::idle_exit, 7);
        w.put_u32(game::message_box::pending_command, 0);
        w.put_u32(game::attract_screens::frame_counter, 9);
        w.buttons(c.held, c.fresh, 0);
        w.start();
        EXPECT_EQ(w.u32_at(game::menu::idle_exit), 0u);
        if (c.waits) {
            EXPECT_EQ(w.u32_at(game::message_box::pending_command), 57u);
            EXPECT_EQ(w.u32_at(game::attract_screens::frame_counter), 0u);
            EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 1u);
            EXPECT_TRUE(calls_of("func_80122E9C").empty());
        } else {
            // The command runs and posts its pak message instead.
            ASSERT_EQ(calls_of("func_80122E9C").size(), 1u);
            EXPECT_EQ(calls_of("func_80122E9C")[0].args[1], 0x400u);
            ASSERT_EQ(calls_of("func_800F8E0C").size(), 1u);
            EXPECT_NE(w.u32_at(game::message_box::pending_command), 57u);
        }
        EXPECT_TRUE(w.caller_restored());
    }
}

// ---- The pick step ----

struct PickWorld : ActionWorld {
    PickWorld(u32 s, u16 mode, s16 needed) {
        show(s, 2);
        put_u16(state::mode, mode);
        put_u16(state::choice_value, static_cast<u16>(needed));
        for (u32 i = 0; i < entry::count; i++) {
            put_u16(entry::at(i) + entry::id, static_cast<u16>(-1));
        }
        for (u32 n = 0; n < 4; n++) {
            put_u32(sel::model_word(game::model_slots::driver_ids, n), 3);
        }
    }
    void ids(std::initializer_list<s16> values) {
        u32 i = 0;
        for (s16 v : values) {
            put_u16(entry::at(i++) + entry::id, static_cast<u16>(v));
        }
    }
    // False as soon as one of the four ids is not -1, so it does not tell a partial clear from
    // none.
    bool models_cleared() const {
        for (u32 n = 0; n < 4; n++) {
            if (u32_at(sel::model_word(game::model_slots::driver_ids, n)) != 0xFFFFFFFFu) {
                return false;
            }
        }
        return true;
    }
};

TEST(PickStep, AChangedSideAlternatesTheSlotScreensAnUnchangedOneStays) {
    struct Case {
        u32 screen;
        u32 counter;
        u32 side;
        u16 mode;
        u32 result;
        u32 side_after;
    };
    // The counter is raised before the side is worked out. With mode 0x22 two counters share a
    // side, the counter without its lowest bit: 2 and 3 give 2, 4 gives 4. In the sixth row
    // counter 3 becomes 4, side 4 differs from the stored 2, and screen 20 changes to 19.
    const Case cases[] = {
        {19, 0, 0, 2, 20, 1},                          // counter 1 is a new side
        {20, 0, 0, 2, 19, 1},    {19, 0, 1, 2, 19, 1}, // same side: stay
        {19, 1, 2, 0x22, 19, 2},                       // pairs: counter 2 keeps side 2
        {20, 2, 2, 0x22, 20, 2},                       // counter 3 is still pair side 2
        {20, 3, 2, 0x22, 19, 4}, {19, 4, 0, 1, 19, 0}, // kind 1 stays on side 0
    };
    for (const Case& c : cases) {
        // The needed count of 10 is out of reach with all ids at -1, so these rows see the
        // alternation and never the hand-over.
        PickWorld w(c.screen, c.mode, 10);
        w.put_u32(game::menu::word_800B1380, c.counter);
        w.put_u32(game::menu::word_80171A3C, c.side);
        w.put_u32(sel::twin_setup, 5);
        const u32 r = w.call(func_80121C74, {0});
        EXPECT_EQ(r, c.result) << c.screen << " " << c.counter;
        EXPECT_EQ(w.u32_at(game::menu::word_80171A3C), c.side_after) << c.screen << " " << c.counter;
        EXPECT_EQ(w.u32_at(game::menu::word_800B1380), c.counter + 1);
        // A changed side and a changed screen go together in these rows, so comparing the screens
        // says whether twin_setup and the driver ids must be cleared.
        const bool changed = c.result != c.screen;
        EXPECT_EQ(w.u32_at(sel::twin_setup), changed ? 0u : 5u);
        EXPECT_EQ(w.models_cleared(), changed);
        EXPECT_EQ(w.u16_at(w.item_at(c.screen, 2) + item::highlight), 0xFFu);
        EXPECT_EQ(w.u16_at(w.item_at(c.screen, 2) + item::motion), 0u);
    }
}

TEST(PickStep, OnlySlotsAboveZeroCountAndEnoughPicksHandTheSetUpOn) {
    struct Case {
        std::initializer_list<s16> ids;
        bool handed;
    };
    // Two picks are needed. The first list has one id above zero; 0, -1 and -7 do not count, which
    // takes a signed compare. The second reaches two, and the third has three, so more than enough
    // also hands over.
    for (const Case& c : {Case{{5, 0, -1, -7}, false}, Case{{5, 0, 9}, true}, Case{{0x7FFF, 1, 2}, true}}) {
        PickWorld w(19, 2, 2);
        w.ids(c.ids);
        w.put_u32(game::overlay_b_setup_words::slot(game::overlay_b_setup_words::slot_ids, 0), 0xABCDu);
        const u32 r = w.call(func_80121C74, {0});
        EXPECT_EQ(calls_of("func_80145BB8").size(), c.handed ? 1u : 0u);
        EXPECT_EQ(calls_of("func_80146F48").size(), c.handed ? 1u : 0u);
        if (c.handed) {
            EXPECT_EQ(r, 17u);
            EXPECT_EQ(calls_of("func_80145BB8")[0].args[0], 1u);
            EXPECT_EQ(calls_of("func_80146F48")[0].args[0], 0u);
            EXPECT_NE(w.u32_at(game::overlay_b_setup_words::slot(game::overlay_b_setup_words::slot_ids, 0)), 0xABCDu);
            EXPECT_TRUE(w.models_cleared());
        } else {
            EXPECT_EQ(r, 20u);
        }
    }
}

TEST(PickStep, KindsWithTheirOwnHandOver) {
    // Kind 3 copies the characters taking part to the set-up argument; with
    // four of them it goes to 17 without the float step.
    for (s16 part : {s16{4}, s16{3}}) {
        PickWorld w(19, 3, 1);
        w.ids({5});
        w.put_u16(state::second_count, static_cast<u16>(part));
        // 22 is recognisable as this function's answer: with three taking part the step returns
        // it, with four it returns 17.
        neighbours().answers["func_801418A4"] = {22};
        const u32 r = w.call(func_80121C74, {0});
        EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::argument), static_cast<u32>(part));
        EXPECT_EQ(r, part == 4 ? 17u : 22u);
    }
    // Kinds 4 and 5 mark panel 31's item 7.
    {
        PickWorld w(19, 5, 1);
        w.ids({5});
        // 0x0100 is there to prove that 0x0002 is added to the flags and the rest kept: 0x0102.
        w.put_u16(w.item_at(31, 7) + item::flags, 0x0100);
        w.call(func_80121C74, {0});
        EXPECT_EQ(w.u16_at(w.item_at(31, 7) + item::flags), 0x0102u);
        EXPECT_EQ(calls_of("func_8014235C").size(), 1u);
    }
    // The first-pick path marks panel 31's items 0 and 1.
    {
        // Argument 1 in the call below selects this path, which needs no ids: the result is what
        // func_80158AC4 answers, here 21.
        PickWorld w(19, 2, 1);
        neighbours().answers["func_80158AC4"] = {21};
        w.put_u8(w.item_at(31, 0) + item::alpha, 200);
        w.put_u32(game::menu::word_800B1380, 6);
        EXPECT_EQ(w.call(func_80121C74, {1}), 21u);
        // The edit starts on the entry of the pick just made.
        ASSERT_EQ(calls_of("func_80158AC4").size(), 1u);
        EXPECT_EQ(calls_of("func_80158AC4")[0].args[0], 6u);
        EXPECT_EQ(w.u16_at(w.item_at(31, 1) + item::flags), 0x0001u);
        EXPECT_EQ(w.u16_at(w.item_at(31, 0) + item::kind), 0x608u);
        EXPECT_EQ(w.u8_at(w.item_at(31, 0) + item::alpha), 0u);
    }
    // Kind 10 mode 128 writes the table entry picked by panel 28's item 20 and goes back one.
    {
        // One id is set against a choice value of 50, and this way still ends at once with 0x200.
        PickWorld w(19, 10, 50);
        w.ids({0x0105});
        w.put_u32(game::menu::word_8017197C, 128);
        w.put_u32(game::menu::word_800B1380, 0);
        w.action(19, 2, 0x417);
        // Parameter 3 is an index into a table of halfwords, which puts the write at byte 3 * 2 =
        // 6.
        w.put_u16(w.item_at(28, 20) + item::parameter, 3);
        w.history({1, 2});
        EXPECT_EQ(w.call(func_80121C74, {0}), 0x200u);
        // The expected value comes from calling func_80009EF4 directly with the same id 0x0105,
        // and the table entry holds its low 16 bits.
        const u32 expected = w.call(func_80009EF4, {0x0105});
        EXPECT_EQ(w.u16_at(act::character_table + 6), static_cast<u16>(expected));
        EXPECT_EQ(w.u32_at(game::menu::word_8017197C), 0u);
        EXPECT_EQ(w.depth(), 1);
    }
}

} // namespace
} // namespace start_actions_cases
} // namespace menu_test
