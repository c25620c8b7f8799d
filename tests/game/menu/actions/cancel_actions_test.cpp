/*
 * Checks what the cancel button does on the menu screens: the cursor moves, the step hands back a
 * screen or the back code, or another routine is asked. The first tests call func_801227DC
 * directly with panel and item, which shows its raw result before anything acts on it. The later
 * ones go through cancel(), where the navigation step turns that result into a history step, a
 * command or a change of screen. World and scripted answers are renewed for each case, with the
 * answers set once the world exists.
 */
#include "../action_world.hpp"

#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/characters/model_slots.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace menu_test {
namespace {

namespace act = game::menu_actions;
namespace item = game::menu_item;
namespace panel = game::menu_panel;
namespace history = game::menu_history;
namespace sel = game::menu_selection;
namespace titles = game::menu_titles;

// Returned in place of a screen id when the cancel should go back through the history; the direct
// tests see the code itself, not the step it leads to.
constexpr s32 back = 0x200;

// One screen and cursor position with the expected outcome. The expectations are independent: a
// row may demand a result, a move and a call together, or leave some of them open.
struct CancelCase {
    const char* name;
    u32 screen;
    u32 c;
    std::function<void(ActionWorld&)> set_up;
    std::optional<s32> result; // none: the callee's own result
    s32 move;                  // -1: the cursor stays
    // If set, this routine must have been called exactly once; null means that calls are not
    // examined.
    const char* callee = nullptr;
    // Zero switches the argument check off, so a row cannot demand an argument of 0 through this
    // field.
    u32 callee_a0 = 0;
};

u32 it(ActionWorld& w, u32 s, u32 j) {
    return w.item_at(s, j);
}

// B on each screen, called as the navigation step calls it.
TEST(CancelActions, EachScreensCancel) {
    const auto none = [](ActionWorld&) {};
    // Puts the pak transfer in the step where a slot counts as picked. Its back action then
    // releases the slot before it would leave the screen.
    const auto slot_picked = [](ActionWorld& w) { w.put_u32(game::menu_entry::step, 9); };
    // Read a row as screen, starting item, set-up, result, new cursor. "7 moves to 5" starts on
    // item 2 of screen 7, returns 7 because the screen stays, and ends on item 5. Neighbouring
    // rows often differ in one condition to pin where the behaviour changes.
    const CancelCase cases[] = {
        {"7 on 5 goes back", 7, 5, none, back, -1},
        {"7 moves to 5", 7, 2, none, 7, 5},
        {"7 with item 4 set stays", 7, 2, [](ActionWorld& w) { w.put_u8(it(w, 7, 4) + item::value, 3); }, 7, -1},
        {"9 saves", 9, 3, none, std::nullopt, -1, "func_801435EC", static_cast<u32>(-1090)},
        {"9 without a save leaves the side", 9, 16,
         [](ActionWorld& w) { w.put_u32(game::menu_pairing::first_position, 0xFFFFFFFFu); }, 9, 19},
        {"9 save item", 9, 0, [](ActionWorld& w) { w.item_is(9, 0, 0x62C); }, std::nullopt, -1, "func_801435EC",
         static_cast<u32>(-1089)},
        {"9 slot item", 9, 18, [](ActionWorld& w) { w.item_is(9, 18, 0x632); }, 9, 19},
        // The transfer's cancel item leaves the screen with the back code.
        {"11 pak item", 11, 2, [](ActionWorld& w) { w.item_is(11, 2, 0x62D); }, back, -1, "func_80154D3C", 0x62D},
        // With a slot picked the transfer's back action only returns the grid
        // cursor to it: the panel's cursor stays.
        {"11 on 3", 11, 3, slot_picked, 11, -1, "func_80154D3C", 7},
        {"11 pak action", 11, 1,
         [slot_picked](ActionWorld& w) {
             slot_picked(w);
             // Action 0x451 with kind 0 goes to the transfer. The next case has the same action
             // with kind 0x62C and no picked slot, and there the cursor just moves to 8.
             w.item_is(11, 1, 0, 0, 0x451);
         },
         11, -1, "func_80154D3C", 7},
        {"11 pak action on a save item", 11, 1, [](ActionWorld& w) { w.item_is(11, 1, 0x62C, 0, 0x451); }, 11, 8},
        {"11 other", 11, 1, none, 11, 8},
        {"13 any button below 11", 13, 5, [](ActionWorld& w) { w.put_u16(act::cancel_buttons, 0x0800); }, 13, 11},
        {"13 up on 12", 13, 12, [](ActionWorld& w) { w.put_u16(act::cancel_buttons, 0x0200); }, 13, 11},
        {"13 down on 11", 13, 11, [](ActionWorld& w) { w.put_u16(act::cancel_buttons, 0x0400); }, 13, 12},
        {"13 save kind 1", 13, 11,
         [](ActionWorld& w) {
             w.put_u16(act::cancel_buttons, 0x0100);
             // 0x41 still counts as kind 1, so bit 0x40 is not part of the kind. Comparing the
             // whole word with 1 would take the other branch.
             w.put_u16(game::menu_selection_state::mode, 0x41);
             neighbours().answers["func_8015259C"] = {12};
         },
         12, -1, "func_8015259C", 0x62D},
        {"13 save other kind", 13, 11,
         [](ActionWorld& w) {
             w.put_u16(act::cancel_buttons, 0x0100);
             // Any kind but 1 is represented by 3 here: the argument 0x62D stays the same, but
             // func_8014A744 is asked in place of func_8015259C.
             w.put_u16(game::menu_selection_state::mode, 3);
             neighbours().answers["func_8014A744"] = {10};
         },
         10, -1, "func_8014A744", 0x62D},
        {"15 on 10", 15, 10, none, back, -1},
        {"15 other", 15, 4, none, 15, 10},
        {"15 value item", 15, 4, [](ActionWorld& w) { w.item_is(15, 4, 0, 1, 0x41C); }, 15, -1, "func_80144188", 15},
        {"17 on 12", 17, 12, none, back, -1},
        {"17 value item", 17, 3, [](ActionWorld& w) { w.item_is(17, 3, 0, 2, 0x41C); }, 17, -1, "func_80144ACC"},
        {"17 item 12 passed over", 17, 3, [](ActionWorld& w) { w.put_u16(it(w, 17, 12) + item::flags, 0x0008); }, back,
         -1},
        {"17 other", 17, 3, none, 17, 12},
        {"19 outside a pick", 19, 3, none, back, -1},
        {"21 on 6", 21, 6, none, 21, 7},
        {"21 second item", 21, 7, none, act::leave_command, -1},
        {"21 other", 21, 2, none, 21, -1},
        {"22 first", 22, 0, none, 22, 1},
        {"22 second item", 22, 1, none, act::leave_command, -1},
        {"24 away from 7", 24, 3, none, 24, 7},
        {"24 without a side", 24, 7, none, back, -1},
        {"24 side 3", 24, 7,
         [](ActionWorld& w) {
             // Side 3 passes -2 and takes the callee's answer as the result. The next case, side
             // 1, passes -1 and goes back whatever is answered.
             w.put_u16(it(w, 24, 7) + item::parameter, 3);
             neighbours().answers["func_80158C2C"] = {26};
         },
         26, -1, "func_80158C2C", static_cast<u32>(-2)},
        {"24 other side", 24, 7, [](ActionWorld& w) { w.put_u16(it(w, 24, 7) + item::parameter, 1); }, back, -1,
         "func_80158C2C", 0xFFFFFFFFu},
        {"25 on 6", 25, 6, none, back, -1},
        {"25 other", 25, 2, none, 25, 6},
        {"25 value item", 25, 2, [](ActionWorld& w) { w.item_is(25, 2, 0, 1, 0x41C); }, 25, -1, "func_80144188", 25},
        {"26 on 9", 26, 9, none, back, -1},
        {"26 other", 26, 3, none, 26, 13},
        {"27 moving", 27, 2, [](ActionWorld& w) { w.put_u16(it(w, 27, 2) + item::motion, 4); }, 27, -1},
        {"27 on 6", 27, 6, none, back, -1},
        {"27 with its state", 27, 2, [](ActionWorld& w) { w.put_u16(w.panel(27) + panel::state, 1); }, back, -1},
        {"27 other", 27, 2, none, 27, 9},
        {"28 on 19", 28, 19, none, back, -1},
        {"28 on 20", 28, 20, none, 28, 19},
        {"28 memory item", 28, 4, [](ActionWorld& w) { w.item_is(28, 4, 0, 1, 0x438); }, 28, -1, "func_8015CFA4",
         0x438},
        {"28 other", 28, 4, none, 28, 19},
        {"29 on 12", 29, 12, none, back, -1},
        {"29 plain kind", 29, 3, [](ActionWorld& w) { w.item_is(29, 3, 0x6236, 1, 0x43D); }, 29, 12},
        {"29 display item", 29, 3,
         [](ActionWorld& w) {
             // The kind differs from the plain case's 0x6236 in the lowest bit alone, yet this one
             // is handed to func_8015DAA8 and no cursor move takes place.
             w.item_is(29, 3, 0x6237, 1, 0x43D);
             neighbours().answers["func_8015DAA8"] = {31};
         },
         31, -1, "func_8015DAA8"},
        {"16 stays", 16, 2, none, 16, -1},
        {"23 stays", 23, 2, none, 23, -1},
        {"33 stays", 33, 2, none, 33, -1},
        {"34 stays", 34, 2, none, 34, -1},
        {"8 goes back", 8, 2, none, back, -1},
        {"32 goes back", 32, 2, none, back, -1},
        {"5 goes back", 5, 2, none, back, -1},
    };
    for (const CancelCase& c : cases) {
        ActionWorld w;
        w.show(c.screen, c.c);
        // An older sound request is already waiting, so a move has to replace it with 0x401. It is
        // set before set_up so that a row could still override it.
        w.put_u32(game::menu::sound_request, 0x405);
        c.set_up(w);
        const u32 r = w.call(func_801227DC, {w.panel(c.screen), w.item_at(c.screen, c.c)});
        if (c.result) {
            EXPECT_EQ(static_cast<s32>(r), *c.result) << c.name;
        }
        // Without a move the cursor must still be on the starting item, so rows that go back or
        // ask a routine also prove that they did not shift it.
        EXPECT_EQ(w.cursor(c.screen), c.move >= 0 ? static_cast<u32>(c.move) : c.c) << c.name;
        if (c.move >= 0) {
            EXPECT_EQ(w.queued_sound(), 0x401) << c.name;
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

// The item's field decides how much of the slot word is kept: value is a byte, target_x a 16-bit
// word. The same 0x1234 is used throughout so that the difference shows.
TEST(CancelActions, ConfirmTypeCancelsStoreTheValueAndQueueTheirSound) {
    struct Case {
        u32 screen;
        s16 code;
        u32 field; // where the value goes
    };
    for (const Case& c : {Case{15, 0x41C, item::value}, Case{28, 0x438, item::value}, Case{29, 0x43D, item::value},
                          Case{25, 0x41C, item::target_x}}) {
        ActionWorld w;
        w.show(c.screen, 2);
        w.item_is(c.screen, 2, 0x0101, 1, c.code);
        w.put_u16(game::menu_slot_column::slot_words, 0x1234);
        w.call(func_801227DC, {w.panel(c.screen), w.item_at(c.screen, 2)});
        if (c.field == item::value) {
            // Only the low byte of 0x1234 fits, hence 0x34.
            EXPECT_EQ(w.u8_at(w.item_at(c.screen, 2) + item::value), 0x34u) << c.screen;
        } else {
            EXPECT_EQ(w.u16_at(w.item_at(c.screen, 2) + c.field), 0x1234u) << c.screen;
        }
        EXPECT_EQ(w.queued_sound(), 0x403) << c.screen;
    }
    // Screen 17 stores without a sound; 28's item 20 empties its value.
    ActionWorld w;
    w.show(17, 2);
    w.item_is(17, 2, 0, 1, 0x41C);
    w.put_u16(game::menu_slot_column::slot_words, 0x0077);
    w.call(func_801227DC, {w.panel(17), w.item_at(17, 2)});
    EXPECT_EQ(w.u8_at(w.item_at(17, 2) + item::value), 0x77u);
    // -1 stands for no request at all; no sound was planted in this world, so a queued one would
    // have to come from the cancel.
    EXPECT_EQ(w.queued_sound(), -1);
    ActionWorld u;
    u.show(28, 20);
    u.call(func_801227DC, {u.panel(28), u.item_at(28, 20)});
    EXPECT_EQ(u.u8_at(u.item_at(28, 20) + item::value), 0xFFu);
}

// Depth limits at both ends: a negative depth counts as 0, so -4 writes entry 0 and becomes 1.
// Depth 63 writes entry 63 and wraps to 0, while the ordinary 2 writes entry 2 and becomes 3.
TEST(CancelActions, HistoryPushesOfScreensElevenAndThirteen) {
    for (s16 before : {s16{-4}, s16{63}, s16{2}}) {
        ActionWorld w;
        w.show(13, 11);
        w.put_u16(game::menu::history_depth, static_cast<u16>(before));
        w.put_u16(act::cancel_buttons, 0x0100);
        // The slot screens' own steps answer in place: only the push is looked at.
        neighbours().answers["func_8015259C"] = {0};
        // Both routines are scripted, since the mode word, which this test does not set, decides
        // which of them is asked.
        neighbours().answers["func_8014A744"] = {0};
        w.call(func_801227DC, {w.panel(13), w.item_at(13, 11)});
        const u32 at = before < 0 ? 0 : static_cast<u32>(before);
        // An entry packs the cursor into the high byte and the screen into the low byte: item 11
        // and screen 13 give 0x0B0D.
        EXPECT_EQ(w.u16_at(history::entry(at)), 0x0B0Du) << before;
        EXPECT_EQ(w.depth(), before == 63 ? 0 : static_cast<s32>(at) + 1) << before;
    }
}

// The four model words start as 5, 6, 7 and 8, so each of them has to be set to -1 separately for
// the test to pass.
TEST(CancelActions, ScreenTwentyFourSideThreeClearsTheModels) {
    ActionWorld w;
    w.show(24, 7);
    w.put_u16(w.item_at(24, 7) + item::parameter, 3);
    for (u32 n = 0; n < 4; n++) {
        w.put_u32(sel::model_word(game::model_slots::driver_ids, n), 5 + n);
    }
    w.call(func_801227DC, {w.panel(24), w.item_at(24, 7)});
    for (u32 n = 0; n < 4; n++) {
        EXPECT_EQ(static_cast<s32>(w.u32_at(sel::model_word(game::model_slots::driver_ids, n))), -1) << n;
    }
}

// ---- Through the navigation step ----

TEST(CancelActions, AnEmptyHistoryOnScreensNineAndThirteenRecordsTheScreenAndGoesToFifteen) {
    struct Case {
        u32 screen;
        u32 c;
        u16 entry;
    };
    // The expected entries follow the same packing: item 17 on screen 9 is 0x1109, item 5 on
    // screen 13 is 0x050D.
    for (const Case& c : {Case{9, 17, 0x1109}, Case{13, 5, 0x050D}}) {
        ActionWorld w;
        w.show(c.screen, c.c);
        w.cancel();
        EXPECT_EQ(w.u16_at(history::entry(0)), c.entry) << c.screen;
        EXPECT_EQ(w.depth(), 1) << c.screen;
        EXPECT_EQ(w.screen(), 15u) << c.screen;
        EXPECT_TRUE(w.caller_restored()) << c.screen;
    }
    // With a history the cancel goes back through it.
    ActionWorld w;
    w.show(13, 5);
    // With entries present nothing new is recorded, so entry 0 must keep 0x0003 and the back step
    // runs once.
    w.history({0x0003, 0x0207});
    w.cancel();
    EXPECT_EQ(w.u16_at(history::entry(0)), 0x0003u);
    EXPECT_EQ(calls_of("func_80120F38").size(), 1u);
}

// A cursor move is a complete answer: the earlier 0x405 gives way to 0x401, and the history is not
// touched although the cancel button was pressed.
TEST(CancelActions, AMoveQueuesItsSoundOverAnEarlierOneAndStays) {
    ActionWorld w;
    w.show(26, 3);
    w.put_u32(game::menu::sound_request, 0x405);
    w.cancel();
    EXPECT_EQ(w.cursor(26), 13u);
    EXPECT_EQ(w.screen(), 26u);
    EXPECT_EQ(w.sounds(), std::vector<u32>{0x401});
    EXPECT_TRUE(calls_of("func_80120F38").empty());
    EXPECT_TRUE(w.caller_restored());
}

TEST(CancelActions, SlotScreensNegateTheModeWordBeforeTheGridStep) {
    struct Case {
        u32 mode;
        u32 mode_after; // as the grid step leaves it
        bool back;
    };
    for (const Case& c : {Case{0x81, 1, false}, Case{0x82, 0x81, true}}) {
        ActionWorld w;
        w.show(20, 2);
        w.history({0x0005});
        w.put_u32(game::menu::word_8017197C, c.mode);
        w.put_u32(sel::model_word(game::model_slots::driver_ids, 0), 7);
        w.cancel();
        const auto steps = calls_of("func_801483B4");
        ASSERT_EQ(steps.size(), 1u) << c.mode;
        EXPECT_EQ(steps[0].args[0], 20u);
        // Unsigned subtraction gives the two's complement: 0x81 becomes 0xFFFFFF7F. The grid step
        // must already find the negated word, because the sign is how it learns of the cancel.
        EXPECT_EQ(steps[0].args.back(), 0u - c.mode) << c.mode;
        EXPECT_EQ(w.u32_at(game::menu::word_8017197C), c.mode_after) << c.mode;
        EXPECT_EQ(calls_of("func_80120F38").size(), c.back ? 1u : 0u) << c.mode;
        EXPECT_EQ(w.sounds(), std::vector<u32>{0x403}) << c.mode;
    }
    // The model words it sets, seen before the screen's stay actions run.
    ActionWorld w;
    w.show(19, 2);
    // Called directly this time, because the stay actions that follow in the navigation step could
    // change the model words before they are checked.
    w.put_u32(game::menu::word_8017197C, 0x81);
    w.put_u32(sel::model_word(game::model_slots::driver_ids, 0), 7);
    EXPECT_EQ(w.call(func_801227DC, {w.panel(19), w.item_at(19, 2)}), 19u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::model_slots::menu_mode)), -2);
    EXPECT_EQ(static_cast<s32>(w.u32_at(sel::model_word(game::model_slots::driver_ids, 1))), -2);
    // The first model word keeps its 7 while the second becomes -2, so the step must not overwrite
    // the words as a block.
    EXPECT_EQ(w.u32_at(sel::model_word(game::model_slots::driver_ids, 0)), 7u);
}

// The direct call gives the leave command as its result for these items. Here the navigation step
// has to run that code as a command, once, and not treat it as a screen id.
TEST(CancelActions, TheSecondItemOfScreensTwentyOneAndTwentyTwoLeavesThroughTheCommand) {
    for (u32 s : {21u, 22u}) {
        ActionWorld w;
        w.show(s, s == 21 ? 7 : 1);
        w.cancel();
        const auto commands = calls_of("func_80122E9C");
        ASSERT_EQ(commands.size(), 1u) << s;
        EXPECT_EQ(commands[0].args[1], 0x45Bu);
        EXPECT_TRUE(w.caller_restored()) << s;
    }
}

} // namespace
} // namespace menu_test
