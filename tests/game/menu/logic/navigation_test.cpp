/*
 * Follows the main menu logic from a confirm, cancel or cursor press to the screen change and the
 * actions run on entering or staying on a screen. Some tests run a whole frame; others enter the
 * logic part-way with the registers that point expects: an action code, the active item and its
 * panel. All these entries share one stack frame and the memory words for the screen, the history
 * and the queued sound. The checks read those words, the recorded neighbour calls and the sounds
 * played.
 */
#include "../frame_world.hpp"

#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/frame/panel_description.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace menu_test {
namespace navigation_cases {
namespace {

namespace logic = game::menu_logic;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace history = game::menu_history;
namespace entry = game::selection_entry;

constexpr u32 no_action = 0xFFFFFFFFu;

// Looks at all calls recorded since the last clear, so after a second frame on the same world it
// also reports calls of the first.
bool called(const std::string& name) {
    return !calls_of(name).empty();
}

// Screen s with its item c active, no item action: the frame goes to the
// confirm, cancel and cursor steps.
struct NavFrame : FrameWorld {
    // The four neighbours answer no_action so that none of them supplies a code that would end or
    // redirect the frame. Only item c gets an action code, equal to its own screen; a test that
    // needs another code, or another active item, calls action again after construction.
    explicit NavFrame(u32 s = 5, u32 c = 0) {
        show(s, c);
        neighbours().answers["func_80125110"] = {no_action};
        neighbours().answers["func_801227DC"] = {no_action};
        neighbours().answers["func_80122110"] = {no_action};
        neighbours().answers["func_8015C5F8"] = {no_action};
        action(s, c, static_cast<s16>(s)); // confirming stays on the screen
    }
};

// A and B are pressed together and the item's code is -3. The cancel step gets the panel and the
// item, while the confirm leaves no trace: no func_8016CDF0 call and nothing added to the history.
TEST(Navigation, ANegativeActionCodeMakesAConfirmACancel) {
    NavFrame w;
    w.action(5, 0, -3);
    w.buttons(0, game::pad_a | game::pad_b, 0);
    w.run_logic();
    EXPECT_TRUE(called("func_8016D130"));
    ASSERT_TRUE(called("func_801227DC"));
    EXPECT_EQ(calls_of("func_801227DC")[0].args[0], w.panel(5));
    EXPECT_EQ(calls_of("func_801227DC")[0].args[1], w.item_at(5, 0));
    EXPECT_FALSE(called("func_8016CDF0"));
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 0u);
}

TEST(Navigation, ConfirmAndCancelButtonsByScreen) {
    struct Case {
        u32 screen;
        u16 fresh;
        // Whether func_8016CDF0 was called, which is not the same as a history entry: A with Start
        // on screen 27 skips the call and still brings the depth to 1.
        bool pushed;
        bool start;
        bool cancel;
        u32 depth; // Start on screen 27 records the screen too
    };
    // Start depends on the screen and on A: alone it cancels on screen 27 but takes the start step
    // on screen 5, and together with A it takes the start step on 27 as well.
    const Case cases[] = {
        {27, game::pad_a, true, false, false, 1},     {27, game::pad_a | game::pad_start, false, true, false, 1},
        {27, game::pad_start, false, false, true, 0}, {5, game::pad_start, false, true, false, 0},
        {5, game::pad_a, true, false, false, 1},      {5, game::pad_b, false, false, true, 0},
    };
    for (const Case& c : cases) {
        NavFrame w(c.screen, 0);
        w.buttons(0, c.fresh, 0);
        w.run_logic();
        EXPECT_EQ(called("func_8016CDF0"), c.pushed) << c.screen << " " << c.fresh;
        EXPECT_EQ(w.u16_at(game::menu::history_depth), c.depth);
        EXPECT_EQ(called("func_80122110"), c.start) << c.screen << " " << c.fresh;
        EXPECT_EQ(called("func_801227DC"), c.cancel) << c.screen << " " << c.fresh;
        EXPECT_TRUE(w.caller_restored());
    }
}

// The history has 64 places, 0 to 63. An entry packs the cursor in the high byte and the screen in
// the low byte, so item 2 on screen 5 is 0x0205. Writing place 63 brings the depth back to 0, and
// the next confirm overwrites place 0 while place 63 keeps its entry.
TEST(Navigation, TheSixtyFourthConfirmWrapsTheHistory) {
    NavFrame w(5, 2);
    w.put_u16(w.item_at(5, 2) + item::kind, 0x6201);
    w.put_u16(game::menu::history_depth, 63);
    w.buttons(0, game::pad_a, 0);
    w.run_logic();
    EXPECT_EQ(w.u16_at(history::entry(63)), 0x0205u);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 0u);
    // The sound choice saw the item's kind in t0: a 0x62 kind confirms with 0x42A.
    ASSERT_EQ(calls_of("func_8016CD78").size(), 1u);
    EXPECT_EQ(calls_of("func_8016CD78")[0].args.back(), 0x6201u);
    EXPECT_EQ(w.sounds(), std::vector<u32>{0x42A});

    // Item 3 is made active by hand. The constructor gave an action code to item 2 alone, so item
    // 3 needs its own before the second confirm.
    w.put_u16(w.panel(5) + panel::selected, 3);
    w.put_u8(w.item_at(5, 3) + item::alpha, 255);
    w.action(5, 3, 5);
    neighbours().calls.clear();
    w.run_logic();
    EXPECT_EQ(w.u16_at(history::entry(0)), 0x0305u);
    EXPECT_EQ(w.u16_at(history::entry(63)), 0x0205u);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 1u);
    EXPECT_EQ(w.sounds(), std::vector<u32>{0x402});
}

// Arriving on an item restarts its motion: velocity 9 goes to 0, motion becomes 8, and in the
// flags 0x60 is cleared and 0x90 set, so 0x0160 becomes 0x0190. The move's own sound 0x401 comes
// before the queued 0x405, and the request is emptied to -1.
TEST(Navigation, ACursorMovePlaysAtOnceBeforeTheQueuedSound) {
    NavFrame w;
    w.nav(5, 0, 0, 0, 0, 1);
    w.put_u16(w.item_at(5, 1) + item::flags, 0x0160);
    w.put_u8(w.item_at(5, 1) + item::velocity, 9);
    w.put_u32(game::menu::sound_request, 0x405);
    w.buttons(0, 0, game::pad_right);
    w.run_logic();
    EXPECT_EQ(w.sounds(), (std::vector<u32>{0x401, 0x405}));
    EXPECT_EQ(w.u16_at(w.panel(5) + panel::selected), 1u);
    EXPECT_EQ(w.u16_at(w.item_at(5, 1) + item::motion), 8u);
    EXPECT_EQ(w.u8_at(w.item_at(5, 1) + item::velocity), 0u);
    EXPECT_EQ(w.u16_at(w.item_at(5, 1) + item::flags), 0x0190u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::menu::sound_request)), -1);
}

// Any of the flag bits 1, 2, 4 and 8 makes the walk pass over an item and follow that item's own
// right neighbour. The walk has to end even when items 1 and 2 point at each other. If it finds no
// item to rest on, the cursor stays at 0.
TEST(Navigation, CursorWalks) {
    struct Step {
        u32 j;
        u8 right;
        u16 flags;
    };
    struct Case {
        const char* name;
        std::vector<Step> items;
        u8 count;
        u32 cursor_after;
    };
    const Case cases[] = {
        {"direct", {{0, 1, 0}, {1, 0, 0}}, 24, 1},
        {"past_skipped", {{0, 1, 0}, {1, 2, 0x0008}, {2, 0, 0}}, 24, 2},
        {"comes_back", {{0, 1, 0}, {1, 0, 0x0001}}, 24, 0},
        {"endless", {{0, 1, 0}, {1, 2, 0x0002}, {2, 1, 0x0004}}, 24, 0},
        {"leaves_the_panel", {{0, 5, 0}}, 3, 0},
        {"no_neighbour", {{0, 0, 0}}, 24, 0},
    };
    for (const Case& c : cases) {
        NavFrame w;
        // With a count of 3 the neighbour 5 lies outside the panel, so the cursor must not follow
        // it.
        w.count(5, c.count);
        for (const Step& s : c.items) {
            w.nav(5, s.j, 0, 0, 0, s.right);
            w.put_u16(w.item_at(5, s.j) + item::flags, s.flags);
        }
        w.buttons(0, 0, game::pad_right);
        w.run_logic();
        EXPECT_EQ(w.u16_at(w.panel(5) + panel::selected), c.cursor_after) << c.name;
        // The rows where the cursor fails to move all end on 0, so a cursor_after of 0 also means
        // that no sound may play.
        EXPECT_EQ(w.sounds().empty(), c.cursor_after == 0) << c.name;
        EXPECT_TRUE(w.caller_restored()) << c.name;
    }
}

TEST(Navigation, DirectionsTakeTheirRecordBytesInOrder) {
    NavFrame w;
    // The bytes stand for up, down, left and right, each naming the item to go to. With left and
    // down held together the cursor lands on 4, not 6.
    w.nav(5, 0, 3, 4, 6, 7);
    w.buttons(0, 0, game::pad_left | game::pad_down);
    w.run_logic();
    EXPECT_EQ(w.u16_at(w.panel(5) + panel::selected), 4u); // down before left

    NavFrame u;
    u.nav(5, 0, 3, 4, 6, 7);
    // With this bit in the old item's description, the arrival on item 6 leaves its flags at
    // 0x0060 and its motion at 0, where a usual move would rewrite both.
    u.put_u16(u.desc_at(5, 0) + desc::flags, 0x0400); // the old item keeps the new one as it is
    u.put_u16(u.item_at(5, 6) + item::flags, 0x0060);
    u.buttons(0, 0, game::pad_left);
    u.run_logic();
    EXPECT_EQ(u.u16_at(u.panel(5) + panel::selected), 6u);
    EXPECT_EQ(u.u16_at(u.item_at(5, 6) + item::flags), 0x0060u);
    EXPECT_EQ(u.u16_at(u.item_at(5, 6) + item::motion), 0u);
}

// With nothing to go back to, func_80120F38 is not called and the screen stays 4. The stay actions
// then run for the same item; the last func_8015F1B8 call is checked, so earlier ones are allowed.
TEST(Navigation, BackWithAnEmptyHistoryStaysAndRunsTheStayActions) {
    NavFrame w(4, 1);
    w.put_u16(game::menu::history_depth, 0);
    w.enter(func_801261D4, logic::back_code, w.item_at(4, 1), w.panel(4));
    EXPECT_FALSE(called("func_80120F38"));
    EXPECT_EQ(w.u16_at(game::menu::screen_id), 4u);
    ASSERT_TRUE(called("func_800EBF2C"));
    EXPECT_EQ(calls_of("func_800EBF2C")[0].args[0], 0x48u);
    ASSERT_TRUE(called("func_8015F1B8"));
    EXPECT_EQ(calls_of("func_8015F1B8").back().args[0], w.item_at(4, 1));
    EXPECT_TRUE(w.caller_restored());
}

// Both passes change to screen 1 and hand its screen code 7 to func_8015E114. Only a set flag adds
// the func_80140FA0 call and empties the history from 3 to 0.
TEST(Navigation, TheEnterActionsFlagGatesTheEnterActionsOnly) {
    for (u16 flag : {0, 1}) {
        NavFrame w(5, 0);
        w.put_u8(game::panel_description::at(1) + game::panel_description::screen_code, 7);
        w.put_u16(game::menu::enter_actions, flag);
        w.put_u16(game::menu::history_depth, 3);
        w.enter(func_801261D4, 1, w.item_at(5, 0), w.panel(5));
        EXPECT_EQ(w.u16_at(game::menu::screen_id), 1u);
        ASSERT_FALSE(calls_of("func_8015E114").empty());
        EXPECT_EQ(calls_of("func_8015E114")[0].args[0], 7u);
        EXPECT_EQ(called("func_80140FA0"), flag != 0);
        EXPECT_EQ(w.u16_at(game::menu::history_depth), flag != 0 ? 0u : 3u);
        EXPECT_FALSE(called("func_8015F1B8")); // no stay on a change
    }
}

TEST(Navigation, ActionCodes) {
    // 0x1nn: the cursor goes to item nn.
    {
        NavFrame w(5, 0);
        w.action(5, 0, 0x0106);
        w.enter(func_80126288, 0x0106, w.item_at(5, 0), w.panel(5));
        EXPECT_EQ(w.u16_at(w.panel(5) + panel::selected), 6u);
        EXPECT_EQ(w.u16_at(game::menu::screen_id), 5u);
    }
    // 35..255 do nothing; other groups give screen 34.
    {
        NavFrame w(5, 0);
        w.enter(func_80126288, 0x50, w.item_at(5, 0), w.panel(5));
        EXPECT_EQ(w.u16_at(game::menu::screen_id), 5u);
        NavFrame u(5, 0);
        u.put_u16(logic::panel_34_cursor, 4);
        u.enter(func_80126288, 0x0300, u.item_at(5, 0), u.panel(5));
        EXPECT_EQ(u.u16_at(game::menu::screen_id), 34u);
        EXPECT_EQ(u.u16_at(logic::panel_34_cursor), 0u);
    }
    // 0x4nn repeats the action commands while bit 0x400 stays: 0x405's step
    // answers 0x41F, which goes to screen 16.
    {
        NavFrame w(5, 0);
        // 0x041F still has bit 0x400, so the answer goes round once more: func_80122E9C sees
        // 0x0405 and then 0x041F, with the same item both times.
        neighbours().answers["func_8014A000"] = {0x041F};
        w.enter(func_80126288, 0x0405, w.item_at(5, 0), w.panel(5));
        const auto steps = calls_of("func_80122E9C");
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[0].args[1], 0x0405u);
        EXPECT_EQ(steps[1].args[1], 0x041Fu);
        EXPECT_EQ(steps[1].args[2], w.item_at(5, 0));
        EXPECT_EQ(w.u16_at(game::menu::screen_id), 16u);
    }
    // 0x2nn with an empty history: no back.
    {
        NavFrame w(5, 0);
        w.enter(func_80126288, 0x0200, w.item_at(5, 0), w.panel(5));
        EXPECT_EQ(w.u16_at(game::menu::screen_id), 5u);
        EXPECT_FALSE(called("func_80120F38"));
    }
}

// Every entry ends the main logic's frame: the caller gets sp, ra and s0..s5 back.
TEST(Navigation, EveryEntryEndsTheLogicsFrame) {
    // The registers an entry point expects. v0 matters for 80126378, which takes a sound from it,
    // and s1 holds the action code, either the current screen or no_action, so that no row changes
    // the screen.
    struct Entry {
        const char* name;
        zarn::GuestFunction* fn;
        u32 screen;
        u32 v0;
        u32 s1;
    };
    const Entry entries[] = {
        {"80125F24", func_80125F24, 5, 0, 0},         {"80125FC8", func_80125FC8, 28, 0, no_action},
        {"801261D4", func_801261D4, 5, 0, 5},         {"801261E8", func_801261E8, 5, 0, no_action},
        {"80126288", func_80126288, 5, 0, 5},         {"80126378", func_80126378, 5, 0x405, 5},
        {"8012639C", func_8012639C, 5, 0, no_action}, {"801264BC", func_801264BC, 5, 0, 5},
    };
    for (const Entry& e : entries) {
        NavFrame w(e.screen, 0);
        neighbours().answers["func_8015CD38"] = {e.screen};
        w.set_reg(guest::v0, e.v0);
        w.enter(e.fn, e.s1, w.item_at(e.screen, 0), w.panel(e.screen));
        EXPECT_TRUE(w.caller_restored()) << e.name;
        // In the 80126378 row this shows that the queued 0x405 was taken off again; the check
        // after the loop shows that it was also played.
        EXPECT_EQ(static_cast<s32>(w.u32_at(game::menu::sound_request)), -1) << e.name;
        EXPECT_EQ(w.u16_at(game::menu::screen_id), e.screen) << e.name;
    }
    // The queued sound of 0x80126378 is played at the end.
    NavFrame w;
    w.set_reg(guest::v0, 0x405);
    w.enter(func_80126378, 5, w.item_at(5, 0), w.panel(5));
    EXPECT_EQ(w.sounds(), std::vector<u32>{0x405});
}

TEST(Navigation, TheMainLogicKeepsItsCallersRegistersOnEveryPath) {
    struct Path {
        const char* name;
        u32 pending;
        u32 action;
        const char* handed_to;
    };
    const Path paths[] = {
        {"pending", 4, no_action, nullptr},
        {"posted", 0, 0, nullptr},
        {"handed_over", 0, no_action, "func_8016D164"},
        {"inline", 0, 5, nullptr},
    };
    for (const Path& p : paths) {
        NavFrame w;
        w.put_u32(game::message_box::pending_command, p.pending);
        neighbours().answers["func_80125110"] = {p.action};
        w.run_logic();
        EXPECT_TRUE(w.caller_restored()) << p.name;
        // The main logic's stack frame lies just below the caller's stack pointer, and its
        // contents can still be read after the return. Looking at the save slots themselves shows
        // that s0 to s5 and ra were stored in their places, which correct registers at the end
        // would not prove.
        const u32 frame = w.caller_sp() - logic::frame_size;
        for (u32 r = 0; r < 6; r++) {
            EXPECT_EQ(w.u32_at(frame + logic::frame_s0 + 4 * r), caller_registers[r]) << p.name;
        }
        EXPECT_EQ(w.u32_at(frame + logic::frame_ra), caller_registers[6]) << p.name;
        if (p.handed_to != nullptr) {
            ASSERT_EQ(calls_of(p.handed_to).size(), 1u) << p.name;
            EXPECT_EQ(w.reg(guest::s2), caller_registers[2]);
        }
    }
}

// ---- Enter and stay actions ----

TEST(ScreenActions, SlotScreensResetTheirWordsOnlyWhenComingFromElsewhere) {
    // Screens 19 and 20 share these words. Coming from 20, the setup word 7 and the kind 0x1234
    // must survive; coming from 5, they are reset to 0 and 0x8203.
    for (u32 from : {20u, 5u}) {
        NavFrame w(from, 0);
        w.put_u32(game::menu_selection::twin_setup, 7);
        w.put_u16(w.item_at(31, 7) + item::kind, 0x1234);
        w.put_u32(game::menu::word_800B1380, 3);
        w.enter(func_801261D4, 19, w.item_at(from, 0), w.panel(from));
        EXPECT_EQ(w.u16_at(game::menu::screen_id), 19u);
        ASSERT_FALSE(calls_of("func_80147F70").empty());
        EXPECT_EQ(calls_of("func_80147F70")[0].args[0], 19u);
        if (from == 20) {
            EXPECT_EQ(w.u32_at(game::menu_selection::twin_setup), 7u);
            EXPECT_EQ(w.u16_at(w.item_at(31, 7) + item::kind), 0x1234u);
        } else {
            EXPECT_EQ(w.u32_at(game::menu_selection::twin_setup), 0u);
            EXPECT_EQ(w.u16_at(w.item_at(31, 7) + item::kind), 0x8203u);
        }
    }
}

// With the cursor on 3 the mode is -12 minus the low byte of the item's kind: 5 gives -17 and 2
// gives -14. On item 10 it is -11 whatever the formula would give for its 5.
TEST(ScreenActions, ScreenTwentySixModelModeByCursor) {
    struct Case {
        u32 cursor;
        u8 sub;
        s32 mode;
        u32 variant;
    };
    for (const Case& c : {Case{10, 5, -11, 0}, Case{3, 5, -17, 0xF8}, Case{3, 2, -14, 0}}) {
        NavFrame w(26, c.cursor);
        neighbours().answers["func_8015B2F0"] = {no_action};
        w.put_u16(w.item_at(26, c.cursor) + item::kind, static_cast<u16>(0x5100 | c.sub));
        // The panel's state picks the selection entry: 2 leads to entry 2, whose id 0x123 and slot
        // value 1 reach the model call. With variant bits 0xF8 the third argument is 0xF9.
        w.put_u16(w.panel(26) + panel::state, 2);
        w.put_u16(entry::at(2) + entry::id, 0x123);
        w.put_u8(entry::at(2) + entry::slot_value, 1);
        w.enter(func_80125F24, 0, w.item_at(26, c.cursor), w.panel(26));
        EXPECT_EQ(static_cast<s32>(w.u32_at(game::model_slots::menu_mode)), c.mode) << c.cursor;
        EXPECT_EQ(static_cast<s32>(w.u32_at(game::model_slots::driver_ids + 12)), c.mode);
        EXPECT_EQ(w.u32_at(logic::marker_delay), 6u);
        const auto models = calls_of("func_80120B84_s7");
        ASSERT_EQ(models.size(), 1u);
        EXPECT_EQ(models[0].args[0], 0u);
        EXPECT_EQ(models[0].args[1], 0x123u);
        EXPECT_EQ(models[0].args[2], c.variant | 1u);
        EXPECT_EQ(models[0].args[3], 6u);
    }
}

// The item passed in is the one the cursor was on before. If it differs from the current item 2,
// the mode is -1 and func_801203B0 runs twice; if it is the same, the mode is -2 and there is no
// such call.
TEST(ScreenActions, SlotScreenModelModeFollowsTheCursor) {
    for (bool moved : {true, false}) {
        NavFrame w(19, 2);
        w.action(19, 1, 0x417);
        w.action(19, 2, 0x417);
        const u32 before = moved ? w.item_at(19, 1) : w.item_at(19, 2);
        w.enter(func_80125F24, 0, before, w.panel(19));
        EXPECT_EQ(static_cast<s32>(w.u32_at(game::model_slots::menu_mode)), moved ? -1 : -2);
        EXPECT_EQ(w.u16_at(game::menu::selection_count), 2u);
        EXPECT_EQ(calls_of("func_801203B0").size(), moved ? 2u : 0u);
    }
}

TEST(ScreenActions, SlotScreenStayTakesBothModelsThroughTheCurrentRecord) {
    // Player 2 picks for slot 1 on screen 19, the cursor resting on character
    // 9; player 1's model shows the character of selection entry 1. Both calls
    // carry variant bits 8-11 all set: the variant comes from the current
    // record through the blocks of sections 5 and 3. The record's second
    // holder entry names character 9 in slot 2 as its second holder.
    namespace sel = game::menu_selection;
    NavFrame w(19, 2);
    w.action(19, 2, 0x417);
    w.put_u16(w.item_at(19, 2) + item::parameter, id_of(9));
    w.put_u32(game::menu::word_8017197C, logic::menu_mode_slot_1);
    w.put_u32(game::menu_commands::effect_flag, 1);
    w.put_u32(game::menu::word_800B1380, 2);
    w.put_u16(entry::at(1) + entry::id, id_of(12));
    w.put_u8(entry::at(1) + entry::slot_value, 3);
    w.put_u16(logic::four_slot_value, 2);
    w.put_u32(logic::marker_delay, 5);
    w.put_u16(game::menu_selection_state::mode, 0);
    constexpr u32 k = 4;
    const u32 r = game::title_record::area + sel::character_record_size * k;
    w.put_u32(game::title_record::current, k);
    // Cleared before the single bytes are set, so that no leftover holder entry can match a
    // character by chance.
    w.fill_bytes(r, 0, sel::character_record_size);
    w.put_u8(r + sel::character_shape, 2);
    w.put_u8(r + sel::character_variant, 0x30);
    w.put_u8(r + 18 + 3, 9);
    w.put_u8(r + 18 + 5, 2);
    for (u32 n = 0; n < 4; n++) {
        // Marker words for all four models: the calls should rewrite 0 and 1, and the one for 2
        // has to keep its marker.
        w.put_u32(sel::model_word(game::model_slots::driver_variants, n), 0xA5A5A5A5u);
    }
    w.enter(func_80125F24, 0, w.item_at(19, 2), w.panel(19));
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::model_slots::menu_mode)), -2);
    const auto models = calls_of("func_80120B84_s7");
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(std::vector<u32>(models[0].args.begin(), models[0].args.begin() + 4),
              (std::vector<u32>{1, id_of(9), 0x0F02, 6}));
    EXPECT_EQ(std::vector<u32>(models[1].args.begin(), models[1].args.begin() + 4),
              (std::vector<u32>{0, id_of(12), 0x0F03, 6}));
    EXPECT_EQ(w.u32_at(sel::model_word(game::model_slots::driver_ids, 1)), id_of(9));
    // Character 9 in slot 2 matches the holder entry, so the record's variant replaces bits 8-11:
    // 0x30 + 33 is 0x51, and the stored word is 0x5102.
    EXPECT_EQ(w.u32_at(sel::model_word(game::model_slots::driver_variants, 1)), 0x0002u | ((0x30u + 33) << 8))
        << "the record's own code";
    EXPECT_EQ(w.u32_at(sel::model_word(game::model_slots::driver_ids, 0)), id_of(12));
    // Character 12 is not the holder, so the four variant bits are dropped and 0x0F03 is stored as
    // 0x0003.
    EXPECT_EQ(w.u32_at(sel::model_word(game::model_slots::driver_variants, 0)), 0x0003u)
        << "not the entry's holder: as built";
    EXPECT_EQ(w.u32_at(sel::model_word(game::model_slots::driver_variants, 2)), 0xA5A5A5A5u);
    EXPECT_EQ(w.u32_at(logic::marker_delay), 6u);
    EXPECT_TRUE(w.caller_restored());
}

TEST(ScreenActions, ScreenNineAddsTheListEntryForEverySelectionKind) {
    NavFrame w(9, 0);
    w.put_u16(game::menu_selection_state::mode, 3);
    w.put_u16(w.item_at(9, 1) + item::flags, 0x0002);
    w.put_u32(game::pairing_record::current, 0x15);
    w.enter(func_80125F24, 0, w.item_at(9, 0), w.panel(9));
    const auto entries = calls_of("func_800E4E68");
    ASSERT_EQ(entries.size(), 1u);
    // The first argument is 0x2200 with the current pairing record, 0x15, in its low byte. The
    // sixth is compared with itself, so it must be present but may hold any value.
    EXPECT_EQ(entries[0].args, (std::vector<u32>{0x2215, 0, 0x24, 0, 1, entries[0].args[5]}));
}

} // namespace
} // namespace navigation_cases
} // namespace menu_test
