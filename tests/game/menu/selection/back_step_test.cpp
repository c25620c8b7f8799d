// The back step: the pop and the cursor it restores, the slide-in of another
// screen, the leave handlers of screens 18, 19/20 and 24..26, the re-enter
// handlers and the return to a slot screen, on the selection world.
#include "../selection_world.hpp"

#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace menu_test {
namespace {

namespace sel = game::menu_selection;
namespace entry = game::selection_entry;
namespace history = game::menu_history;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace menu = game::menu;

// A start value that differs from the 136 and 16 a slide-in writes, so a panel the back step has
// not touched can be recognised afterwards.
constexpr u16 slide_mark = 0x3333;

// Google Test builds a new fixture for each test, so nothing leaks between tests. Within one test
// the world carries over from one back() to the next, which is why many tests put a word back
// before calling again.
class BackStep : public ::testing::Test {
protected:
    SelectionWorld w;

    BackStep() {
        // Each panel is marked, not just the two a test names, so both the screen left and the
        // screen entered start from the same known slide.
        for (u32 n = 0; n < panel::count; n++) {
            w.put_u16(panel::at(n) + panel::slide, slide_mark);
            w.put_u16(panel::at(n) + panel::slide_speed, slide_mark);
        }
        // Mode 2 is the default for these tests; a case that depends on another mode overwrites
        // this word before it calls back().
        w.put_u16(game::menu_selection_state::mode, 0x0002);
        w.put_u32(menu::word_8017197C, 0);
        w.put_u32(game::message_box::pending_command, 0);
        w.put_u32(game::message_box::code_word, 0);
        // A nonzero start, so that both outcomes show: a plain return clears the word to 0 and the
        // slot return leaves 1.
        w.put_u16(menu::enter_actions, 7);
    }
    // From screen `from` back to the history's top entry.
    u32 back(u32 from, u16 top) {
        w.put_u16(menu::screen_id, static_cast<u16>(from));
        // A history entry holds the screen in its low byte and the cursor in its high byte: 0x0503
        // is screen 3 with cursor 5. The entry below the top, 0x0102, names another screen and
        // cursor, so reading the wrong entry would show in the result.
        w.history({0x0102, top});
        return w.call(func_80120F38, {panel::at(from)});
    }
    u16 half(u32 address) const { return w.u16_at(address); }
    u32 start_item(u32 j) const { return w.item_at(sel::start_panel, j); }
};

// Popping 0x0503 while on screen 3 restores cursor 5 but starts no slide, so both marks survive.
// One of the two entries is consumed, which leaves depth 1.
TEST_F(BackStep, ReturnToTheSameScreenKeepsItsSlide) {
    EXPECT_EQ(back(3, 0x0503), 3u);
    EXPECT_EQ(half(menu::history_depth), 1u);
    EXPECT_EQ(half(panel::at(3) + panel::selected), 5u);
    EXPECT_EQ(half(panel::at(3) + panel::slide), slide_mark);
    EXPECT_EQ(half(panel::at(3) + panel::slide_speed), slide_mark);
    EXPECT_EQ(half(menu::enter_actions), 0u);
    const auto effects = calls_of("func_8015EC58");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].args[0], 3u);
    EXPECT_EQ(effects[0].args[1], 5u);
}

// 0x0204 is screen 4 with cursor 2. The slide belongs to the panel being entered, which gets
// offset 136 and speed 16, while the panel left behind keeps its mark.
TEST_F(BackStep, AnotherScreenSlidesIn) {
    EXPECT_EQ(back(3, 0x0204), 4u);
    EXPECT_EQ(half(panel::at(4) + panel::selected), 2u);
    EXPECT_EQ(half(panel::at(4) + panel::slide), 136u);
    EXPECT_EQ(half(panel::at(4) + panel::slide_speed), 16u);
    EXPECT_EQ(half(panel::at(3) + panel::slide), slide_mark);
}

TEST_F(BackStep, AtDepthZeroTheBottomEntryIsRead) {
    w.put_u16(menu::screen_id, 3);
    w.history({0x0007});
    // The depth is overwritten after the entry is in place, so the entry is still there to be
    // read. The step must then stay at depth 0 and not count down past it, which in a 16-bit word
    // would give 0xFFFF.
    w.put_u16(menu::history_depth, 0);
    EXPECT_EQ(w.call(func_80120F38, {panel::at(3)}), 7u);
    EXPECT_EQ(half(menu::history_depth), 0u);
}

TEST_F(BackStep, LeavingEighteenPostsItsCommand) {
    w.put_u32(sel::word_80170298, 9);
    for (u32 j : {0u, 1u, 2u, 7u, 10u}) {
        // Both low bits are set so that the expected 1 proves two things: bit 1 is cleared and bit
        // 0 is left as it was.
        w.put_u16(start_item(j) + item::flags, 0x0003);
    }
    // The value -1 means that no title record is current, and this decides whether item 10 is
    // included in the clearing.
    w.put_u32(game::title_record::current, static_cast<u32>(-1));
    EXPECT_EQ(back(18, 0x0004), 4u);
    EXPECT_EQ(w.u32_at(game::message_box::pending_command), 85u);
    EXPECT_EQ(w.u32_at(game::message_box::code_word), 0xFFFFFFFFu);
    EXPECT_EQ(w.u32_at(sel::word_80170298), 0u);
    for (u32 j : {0u, 1u, 2u, 7u}) {
        EXPECT_EQ(half(start_item(j) + item::flags), 0x0001u) << j;
    }
    EXPECT_EQ(half(start_item(10) + item::flags), 0x0003u) << "no record: item 10 stays";
    w.put_u32(game::title_record::current, 2);
    // Item 10 still holds 3 from the first pass, so the same call with record 2 current now brings
    // it to 1.
    back(18, 0x0004);
    EXPECT_EQ(half(start_item(10) + item::flags), 0x0001u);
    // Mode 4 leaves the items alone; staying on 18 posts nothing.
    w.put_u16(game::menu_selection_state::mode, 0x0004);
    w.put_u16(start_item(0) + item::flags, 0x0003);
    // Cleared by hand, because the 85 posted by the calls above would otherwise still be there and
    // hide whether this call posts anything.
    w.put_u32(game::message_box::pending_command, 0);
    // 0x0012 is screen 18 itself, so the leave handler has nothing to do. The next call goes to
    // screen 4 and posts 85 even in mode 4, where the item flags stay at 3.
    back(18, 0x0012);
    EXPECT_EQ(w.u32_at(game::message_box::pending_command), 0u);
    back(18, 0x0004);
    EXPECT_EQ(w.u32_at(game::message_box::pending_command), 85u);
    EXPECT_EQ(half(start_item(0) + item::flags), 0x0003u);
}

TEST_F(BackStep, LeavingTheSlotScreensByMode) {
    struct Case {
        u16 mode;
        u16 parameter;
        u16 flags;
    };
    // A parameter of 0x77 in a case means the handler leaves the seeded value alone; modes 3 and 6
    // write 1 and 5 instead. A flags value of 2 must be set afterwards, and 0 means the flags are
    // not compared.
    for (const Case c : {Case{0x0003, 1, 0}, Case{0x0004, 0x77, 2}, Case{0x0005, 0x77, 2}, Case{0x000B, 0x77, 2},
                         Case{0x0006, 5, 0}, Case{0x0002, 0x77, 0}}) {
        w.put_u16(game::menu_selection_state::mode, c.mode);
        // Item 7 is seeded again in every pass, since the case before has changed its parameter,
        // flags or kind.
        w.put_u16(start_item(7) + item::parameter, 0x77);
        w.put_u16(start_item(7) + item::flags, 0);
        w.put_u16(start_item(7) + item::kind, 0);
        w.put_u32(game::menu_commands::effect_flag, 2);
        // With effect_flag at 2, it is word 2 of the driver ids that must end as -1. The id stored
        // first makes that write visible.
        w.put_u32(sel::model_word(game::model_slots::driver_ids, 2), id_of(3));
        EXPECT_EQ(back(19, 0x0004), 4u);
        EXPECT_EQ(half(start_item(7) + item::parameter), c.parameter) << c.mode;
        if (c.flags != 0) {
            EXPECT_EQ(half(start_item(7) + item::flags) & c.flags, c.flags) << c.mode;
        }
        EXPECT_EQ(half(start_item(7) + item::kind), 0x82FFu) << c.mode;
        EXPECT_EQ(static_cast<s32>(w.u32_at(sel::model_word(game::model_slots::driver_ids, 2))), -1);
    }
    // Mode 10 resets the other item array's flag once and steps the selection.
    w.put_u16(game::menu_selection_state::mode, 0x000A);
    w.put_u16(spare_items_at + item::size * 7 + item::parameter, 4);
    // The loop above has recorded calls of its own, and the count of one at the end of this test
    // holds only for the mode 10 step.
    neighbours().calls.clear();
    // The variant step runs and previews on overlay A's model slot 0.
    w.put_u32(game::model_slots::slot_block, 0x80AD0000u);
    w.put_u32(0x8011C154u, 0x8011C260u);
    back(20, 0x0004);
    EXPECT_EQ(half(spare_items_at + item::size * 7 + item::parameter), 0u);
    EXPECT_EQ(w.u32_at(menu::word_8017197C), 1u);
    EXPECT_EQ(calls_of("func_8015EC58").back().args[0], 24u);
    EXPECT_EQ(calls_of("func_80158934").size(), 1u);
}

TEST_F(BackStep, LeavingTheModelScreensClearsAllFourCharacters) {
    struct Case {
        s32 menu_mode;
        s32 after;
        bool effect;
    };
    // Menu modes 2 and 4 survive the leave, while 0 and 7 become 1. Mode 2 alone adds a second
    // effect call, with the argument -1061.
    for (const Case c : {Case{0, 1, false}, Case{2, 2, true}, Case{4, 4, false}, Case{7, 1, false}}) {
        for (u32 n = 0; n < 4; n++) {
            w.put_u32(sel::model_word(game::model_slots::driver_ids, n), 5);
        }
        w.put_u32(menu::word_8017197C, static_cast<u32>(c.menu_mode));
        neighbours().calls.clear();
        back(25, 0x0004);
        EXPECT_EQ(static_cast<s32>(w.u32_at(menu::word_8017197C)), c.after);
        for (u32 n = 0; n < 4; n++) {
            EXPECT_EQ(w.u32_at(sel::model_word(game::model_slots::driver_ids, n)), 0xFFFFFFFFu);
        }
        const auto effects = calls_of("func_8015EC58");
        EXPECT_EQ(effects.size(), c.effect ? 2u : 1u);
        if (c.effect) {
            EXPECT_EQ(static_cast<s32>(effects[1].args[0]), -1061);
        }
    }
}

TEST_F(BackStep, ReenterHandlers) {
    // Screen 6 resets the selection table; 8 the pick counter.
    w.entry(4, 0x123, 2, 1);
    // Both counters start nonzero so that their reset to 0 can be seen.
    w.put_u32(menu::word_800B1380, 3);
    w.put_u32(menu::word_80171A3C, 2);
    back(3, 0x0006);
    EXPECT_EQ(half(entry::at(4)), 0xFFFFu);
    EXPECT_EQ(w.bytes_at(entry::at(4) + 4, 8), (std::vector<u8>{255, 50, 50, 50, 50, 50, 0, 0}));
    EXPECT_EQ(w.u32_at(menu::word_800B1380), 0u);
    EXPECT_EQ(w.u32_at(menu::word_80171A3C), 0u);

    // Screen 5: the mode becomes 2 from 2, 3 and 6, else keeps its outer bits.
    for (const auto& [before, after] : std::vector<std::pair<u16, u16>>{{0x0123, 2}, {0xF7F4, 0xF004}, {0x00F6, 2}}) {
        // The low hex digit decides. 0x0123 ends in 3 and 0x00F6 in 6, so the whole word becomes
        // 2; 0xF7F4 ends in 4 and only loses bits 4 to 11, giving 0xF004.
        w.put_u16(game::menu_selection_state::mode, before);
        back(14, 0x0005);
        EXPECT_EQ(half(game::menu_selection_state::mode), after) << std::hex << before;
    }
    EXPECT_EQ(static_cast<s32>(calls_of("func_8015EC58").back().args[0]), -1030);

    // Screen 1 empties the history.
    back(3, 0x0001);
    // The pop by itself would leave depth 1 here, so the 0 comes from entering screen 1.
    EXPECT_EQ(half(menu::history_depth), 0u);
    EXPECT_EQ(calls_of("func_80140FA0").size(), 1u);

    // Screen 10 from itself takes the refreshed screen: back to its own list,
    // so nothing slides in.
    w.put_u16(w.item_at(10, 10) + item::parameter, 0);
    // The fixture's mark is replaced by 0; a slide-in would turn it into 136.
    w.put_u16(panel::at(10) + panel::slide, 0);
    EXPECT_EQ(back(10, 0x000A), 10u);
    EXPECT_EQ(calls_of("func_80153D94").at(0).args[0], 13u);
    EXPECT_EQ(half(panel::at(10) + panel::slide), 0u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::title_record::current)), -1) << "leaving 10 forgets the record";
    back(11, 0x000A);
    EXPECT_EQ(calls_of("func_80153BE4").back().args[0], 0xFFFFFFFFu);

    // Screen 26 by the returned item's action.
    for (const auto& [action, step] : std::vector<std::pair<s16, const char*>>{
             {1070, "func_8015B750"}, {1071, "func_8015AD50"}, {1068, "func_8015A33C"}}) {
        neighbours().calls.clear();
        neighbours().answers[step] = {0}; // the routing is the subject, not the step
        // The action has to be written to item 3 of screen 26, because the popped entry 0x031A
        // names exactly that screen and cursor.
        w.put_u16(w.desc_at(26, 3) + desc::action, static_cast<u16>(action));
        back(3, 0x031A);
        EXPECT_EQ(calls_of(step).size(), 1u) << action;
    }
    // The record was cleared before the last pass, which used action 1068, so this shows that 1068
    // does not also reach the step of 1071.
    EXPECT_EQ(static_cast<s32>(calls_of("func_8015AD50").size()), 0);
}

// Back to the edit, id and point screens, the step of the returned item
// closes what the item opened: it gets the item's action code negated. Back on
// the point screen from the entrant list, the list is undone: the saved copy
// comes back.
TEST_F(BackStep, TheReturnedItemsStepClosesWhatItOpened) {
    // The entries read as screen and cursor: 0x031A is 26 and 3, 0x031B is 27 and 3, 0x141C is 28
    // and 20.
    const struct {
        u16 top;
        s16 action;
        const char* step;
    } cases[] = {{0x031A, 1068, "func_8015A33C"}, {0x031B, 1075, "func_8015BD30"}, {0x141C, 1079, "func_8015CFA4"}};
    // Each of the 150 words carries its own offset, so checking the first word and the one at 596
    // shows that the copy is in order and reaches its end.
    for (u32 k = 0; k < 600; k += 4) {
        w.put_u32(0x8016E888 + k, 0xA5000000u + k);
    }
    for (const auto& c : cases) {
        neighbours().calls.clear();
        neighbours().answers["func_8015A33C"] = {0};
        const u32 screen = c.top & 0xFF;
        const u32 cursor = c.top >> 8;
        w.put_u16(w.desc_at(screen, cursor) + desc::action, static_cast<u16>(c.action));
        back(3, c.top);
        const auto steps = calls_of(c.step);
        ASSERT_EQ(steps.size(), 1u) << c.step;
        EXPECT_EQ(static_cast<s32>(steps[0].args[0]), -c.action) << c.step;
    }
    EXPECT_EQ(w.u32_at(0x8009EACC), 0xA5000000u) << "the entrant list undone";
    EXPECT_EQ(w.u32_at(0x8009EACC + 596), 0xA5000000u + 596);
}

TEST_F(BackStep, ReturnToEighteen) {
    // 0x0012 popped on screen 18 is a return to the same screen with cursor 0.
    back(18, 0x0012);
    EXPECT_EQ(calls_of("func_8015EC58").back().args[0], 1094u);
    EXPECT_EQ(calls_of("func_80145874").size(), 1u);
    // Returned with the item of action 17: the pick counter takes the choice value.
    w.put_u16(w.desc_at(18, 2) + desc::action, 17);
    w.put_u16(game::menu_selection_state::choice_value, 3);
    // The flags go from 7 to 4: bits 0 and 1 are cleared and bit 2 is kept.
    w.put_u16(w.item_at(18, 0) + item::flags, 0x0007);
    neighbours().calls.clear();
    // 0x0212 puts the cursor on item 2, the one that was given action 17 above.
    back(3, 0x0212);
    EXPECT_EQ(w.u32_at(menu::word_800B1380), 3u);
    EXPECT_EQ(calls_of("func_80145BB8").at(0).args[0], 0u);
    EXPECT_EQ(half(w.item_at(18, 0) + item::flags), 0x0004u);
}

// ---- The slot return ----

class SlotReturn : public BackStep {
protected:
    SlotReturn() {
        // Every group is emptied first, so the four characters placed below are the only ones a
        // lookup can find: 5 and 6 in group 2, 8 and 9 in group 7, which is also the group shown.
        for (u32 r = 0; r < sel::slot_count; r++) {
            w.group(r, {});
        }
        w.group(2, {id_of(5), id_of(6)});
        w.group(7, {id_of(8), id_of(9)});
        w.put_u16(menu::selection_word_a, 7);
        for (u32 s : {19u, 20u}) {
            w.put_u16(panel::at(s) + panel::side_offset, 0x55);
            for (u32 j = 0; j < 10; j++) {
                // Each item gets a different parameter, so a copied value tells which item it came
                // from.
                w.put_u16(w.item_at(s, j) + item::parameter, static_cast<u16>(0x40 + j));
            }
        }
    }
};

TEST_F(SlotReturn, FromScreenTwentyThreeSetsTheScreenUp) {
    EXPECT_EQ(back(23, 0x0413), 19u);
    EXPECT_EQ(half(w.item_at(19, 4) + item::highlight), 255u);
    EXPECT_EQ(half(w.item_at(19, 4) + item::motion), 0u);
    EXPECT_EQ(calls_of("func_80147F70").at(0).args[0], 19u);
    EXPECT_EQ(calls_of("func_8011F068").size(), 1u);
    // The popped cursor 4 goes to the highlighted item, while the panel's own selection becomes 8.
    EXPECT_EQ(half(panel::at(19) + panel::selected), 8u);
    EXPECT_EQ(half(menu::enter_actions), 1u);
    EXPECT_EQ(half(panel::at(19) + panel::slide), 136u);
}

TEST_F(SlotReturn, UndoesTheLastPickAndShowsThePlayerBefore) {
    // Players 0 and 1 picked characters 8 (group 7) and 5 (group 2); player 2 is picking.
    w.entry(0, static_cast<s16>(id_of(8)), 0, 1);
    w.entry(1, static_cast<s16>(id_of(5)), 0, 2);
    w.entry(2, static_cast<s16>(id_of(6)), 0, 3);
    w.put_u32(menu::word_800B1380, 2);
    // Mode 2: each player is a group of its own.
    EXPECT_EQ(back(19, 0x0313), 20u);
    // The counter goes from 2 to 1. The entry of player 2 is emptied, and player 1's id is kept
    // but negated, which marks a pick to be made again.
    EXPECT_EQ(w.u32_at(menu::word_800B1380), 1u);
    EXPECT_EQ(half(entry::at(2)), 0xFFFFu);
    EXPECT_EQ(static_cast<s16>(half(entry::at(1))), -static_cast<s16>(id_of(5))) << "player 1 picks again";
    // Character 5 is the first member of group 2, so the shown group becomes 2 and the position in
    // it 0. As the group changes from 7, the step answers with the other slot screen, 20, although
    // the history names 19.
    EXPECT_EQ(half(menu::selection_word_a), 2u);
    EXPECT_EQ(w.u32_at(menu::selection_list), sel::slot_record(2));
    EXPECT_EQ(half(menu::selection_count), 0u);
    EXPECT_EQ(w.u32_at(sel::twin_setup), 0u);
    EXPECT_EQ(half(panel::at(20) + panel::selected), 0u);
    EXPECT_EQ(half(w.item_at(20, 8) + item::parameter), half(w.item_at(20, 0) + item::parameter))
        << "the cursor item's parameter";
    EXPECT_EQ(w.u32_at(menu::word_80171A3C), 1u);
    EXPECT_EQ(half(start_item(7) + item::kind), 0x8201u);
    EXPECT_EQ(calls_of("func_80147F70").at(0).args[0], 20u);
    EXPECT_EQ(half(menu::enter_actions), 1u);
    EXPECT_EQ(half(panel::at(20) + panel::slide), 136u);
}

TEST_F(SlotReturn, SameGroupStaysOrSlidesToTheGroup) {
    w.put_u16(game::menu_selection_state::mode, 0x0001); // mode 1: everyone in group 0
    w.entry(0, static_cast<s16>(id_of(8)), 0, 1);
    w.entry(1, static_cast<s16>(id_of(9)), 0, 2);
    w.entry(2, static_cast<s16>(id_of(6)), 0, 3);
    w.put_u32(menu::word_800B1380, 2);
    EXPECT_EQ(back(19, 0x0313), 19u) << "player 1's character is in the shown group";
    EXPECT_EQ(half(panel::at(19) + panel::slide), slide_mark);
    // Character 9 is the second member of group 7, hence position 1, and the panel's selection
    // follows it.
    EXPECT_EQ(half(menu::selection_count), 1u);
    EXPECT_EQ(half(panel::at(19) + panel::selected), 1u);

    w.put_u16(menu::selection_word_a, 2);
    w.put_u32(menu::word_800B1380, 2);
    // The call above negated this entry and counted down, so both the id and the counter are
    // restored before the next step back.
    w.entry(1, static_cast<s16>(id_of(9)), 0, 2);
    EXPECT_EQ(back(19, 0x0313), 20u);
    EXPECT_EQ(w.u32_at(sel::twin_setup), 1u);
    EXPECT_EQ(static_cast<s16>(half(sel::slide)), 96) << "7 - 2 = 5 lies outside -5..4";
    // The screen left behind takes the same sideways offset as the slide word, and the screen
    // entered starts at 0.
    EXPECT_EQ(static_cast<s16>(half(sel::slide)), static_cast<s16>(half(panel::at(19) + panel::side_offset)));
    EXPECT_EQ(half(panel::at(20) + panel::side_offset), 0u);
    EXPECT_EQ(half(menu::selection_word_a), 7u);
    // From group 7 to a player in group 6: one step back slides the other way.
    w.group(6, {id_of(12)});
    w.entry(1, static_cast<s16>(id_of(12)), 0, 2);
    w.put_u32(menu::word_800B1380, 2);
    EXPECT_EQ(back(19, 0x0313), 20u);
    // Here the difference is 6 - 7 = -1, which lies inside -5..4, so the sign is the opposite of
    // the case before.
    EXPECT_EQ(static_cast<s16>(half(sel::slide)), -96);
    EXPECT_EQ(half(menu::selection_word_a), 6u);
}

TEST_F(SlotReturn, CounterZeroOrPastTheTableWritesNoEntryOutside) {
    // The bytes on both sides of the table are saved, since indexes -1 and 50 would land there;
    // entry 49 is the last one.
    const std::vector<u8> before_table = w.bytes_at(entry::at(0) - 12, 12);
    const std::vector<u8> after_table = w.bytes_at(entry::at(50), 24);
    w.entry(0, static_cast<s16>(id_of(8)), 0, 1);
    // From counter 0 the step goes to player -1. Entry 0 is still emptied, but no entry may be
    // negated, as it would lie before the table.
    w.put_u32(menu::word_800B1380, 0);
    back(19, 0x0313);
    EXPECT_EQ(half(entry::at(0)), 0xFFFFu);
    EXPECT_EQ(static_cast<s32>(w.u32_at(menu::word_800B1380)), -1);
    EXPECT_EQ(w.bytes_at(entry::at(0) - 12, 12), before_table);

    w.entry(49, static_cast<s16>(id_of(8)), 0, 1);
    // At 50 the step empties nothing and negates entry 49; at 51 both indexes, 51 and 50, are past
    // the end and nothing is written.
    for (u32 p : {50u, 51u}) {
        w.put_u32(menu::word_800B1380, p);
        back(19, 0x0313);
        EXPECT_EQ(w.bytes_at(entry::at(50), 24), after_table) << p;
    }
    // Still negated after the second pass, so entry 49 was changed once; another negation would
    // have made it positive again.
    EXPECT_EQ(static_cast<s16>(half(entry::at(49))), -static_cast<s16>(id_of(8)));
}

TEST_F(SlotReturn, FirstPlayerBackResetsTheTable) {
    w.entry(0, static_cast<s16>(id_of(8)), 0, 1);
    w.entry(1, static_cast<s16>(id_of(5)), 0, 2);
    // Entry 5 lies beyond the counter of 1, so finding it emptied shows that the table is reset as
    // a whole and not just up to the current player.
    w.entry(5, static_cast<s16>(id_of(9)), 1, 2);
    w.put_u32(menu::word_800B1380, 1);
    w.put_u32(menu::word_80171A3C, 4);
    // 0x0014 names screen 20, yet coming from screen 7 the answer is 19.
    EXPECT_EQ(back(7, 0x0014), 19u) << "from another screen the first slot screen";
    EXPECT_EQ(half(panel::at(19) + panel::side_offset), 0u);
    EXPECT_EQ(half(start_item(7) + item::parameter), 2u) << "leaving 7";
    for (u32 i : {0u, 1u, 5u}) {
        EXPECT_EQ(half(entry::at(i)), 0xFFFFu) << i;
    }
    EXPECT_EQ(w.u32_at(menu::word_800B1380), 0u);
    EXPECT_EQ(w.u32_at(menu::word_80171A3C), 0u);
    EXPECT_EQ(half(menu::selection_word_a), 7u) << "player 0's group, looked up before the reset";
}

} // namespace
} // namespace menu_test
