/*
 * Runs menu command codes through func_80122E9C on prepared worlds and checks the result together
 * with the memory words, slots, sounds and neighbour calls left behind. CommandWorld fills the
 * selection table and its counters with recognisable values, so a cleared table can be told from
 * an untouched one; ChooseWorld adds what the pick command 0x417 needs. A test calls the step
 * directly through run to see its raw result, or goes through carry to see the screen the
 * navigation step ends on. Scripted answers and recorded calls are reached through neighbours()
 * and calls_of, which take no world, so answers are set after the world is built and before the
 * command runs.
 */
#include "../action_world.hpp"

#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace menu_test {
namespace action_commands_cases {
namespace {

namespace act = game::menu_actions;
namespace item = game::menu_item;
namespace panel = game::menu_panel;
namespace history = game::menu_history;
namespace sel = game::menu_selection;
namespace titles = game::menu_titles;
namespace state = game::menu_selection_state;
namespace entry = game::selection_entry;

// Result that asks for a step back instead of naming a screen. It lies far above the screen ids
// used here, so the two cannot be mixed up in one result column.
constexpr s32 back = 0x200;

// Screen s with its cursor on item c, every slot filled with made-up values.
struct CommandWorld : ActionWorld {
    // Defaults to screen 5 with the cursor on item 2, which is what the table cases assume when
    // they address items of screen 5.
    explicit CommandWorld(u32 s = 5, u32 c = 2) {
        show(s, c);
        for (u32 i = 0; i < entry::count; i++) {
            // Ids are 100 plus the slot number, so a later check can name the slot a value came
            // from: 103 means slot 3 was left alone, 104 means slot 4 was copied.
            put_u16(entry::at(i) + entry::id, static_cast<u16>(100 + i));
            put_u8(entry::at(i) + entry::slot_value, 3);
            put_bytes(entry::at(i) + entry::settings, {1, 2, 3, 4, 5, 6, 7, 8});
        }
        // Both words start nonzero so that a reset is visible. The 7 serves the opposite check
        // too: a command that does not reset must leave it standing.
        put_u32(game::menu::word_800B1380, 7);
        put_u32(game::menu::word_80171A3C, 2);
    }
    // Hands the step the panel, the code and the item under the cursor, as they stand at the time
    // of the call, and returns the raw result. A test must therefore finish its changes to the
    // screen or cursor first.
    u32 run(u32 code) {
        const u32 s = screen();
        return call(func_80122E9C, {panel(s), code, item_at(s, cursor(s))});
    }
    u32 current() const { return item_at(screen(), cursor(screen())); }
};

// Passes only if all the slots, not just the used ones, hold the empty pattern and both counters
// are zero. The name goes into the failure text because many table cases share this check.
void expect_reset(const CommandWorld& w, const char* name) {
    for (u32 i = 0; i < entry::count; i++) {
        // The id is a 16-bit field, so an empty slot reads as 0xFFFF; the cast to s16 turns that
        // into -1.
        EXPECT_EQ(static_cast<s16>(w.u16_at(entry::at(i) + entry::id)), -1) << name << " " << i;
        EXPECT_EQ(w.u8_at(entry::at(i) + entry::slot_value), 0u) << name << " " << i;
        EXPECT_EQ(w.bytes_at(entry::at(i) + entry::settings, 8), (std::vector<u8>{255, 50, 50, 50, 50, 50, 0, 0}))
            << name << " " << i;
    }
    EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 0u) << name;
    EXPECT_EQ(w.u32_at(game::menu::word_80171A3C), 0u) << name;
}

// Starts on screen 9, so ending on 5 shows that the result of 0x402 was really carried out as a
// screen change and not merely returned.
TEST(ActionCommands, SlotResetThroughTheNavigationStep) {
    CommandWorld w(9, 2);
    w.carry(0x402);
    expect_reset(w, "0x402");
    EXPECT_EQ(w.u16_at(state::mode), 2u);
    EXPECT_EQ(w.screen(), 5u);
    EXPECT_TRUE(w.caller_restored());
    // The effect step saw the code first.
    ASSERT_FALSE(calls_of("func_8015E4C4").empty());
    EXPECT_EQ(calls_of("func_8015E4C4")[0].args[0], 0x402u);
}

// One row of the command table. The loop applies set_up, runs the code, compares the result, then
// calls check, and last tests for a reset or for its absence.
struct CommandCase {
    const char* name;
    u32 code;
    std::function<void(CommandWorld&)> set_up;
    s32 result; // 0x7FFF: the screen id
    std::function<void(const CommandWorld&)> check;
    // When true, the whole table must be empty afterwards. When false, only the counter word is
    // required to keep its 7, so a command such as 0x427 may still change a single slot.
    bool resets = false;
};

// Marks a row whose command returns the current screen. A marker is needed because set_up may show
// another screen first, as the 0x41C case on 24 does, so the id is read from the world after the
// run.
constexpr s32 stays = 0x7FFF;

// Each row gets a fresh world, so rows do not depend on their order. Codes that do nothing or lie
// outside the range are rows as well, and they pin the result that such codes must give.
TEST(ActionCommands, Commands) {
    const auto none = [](CommandWorld&) {};
    const auto nothing = [](const CommandWorld&) {};
    // depth_is builds a check and with_depth a set-up from a number. The inner lambdas copy d,
    // because the parameter is gone by the time the row is used.
    const auto depth_is = [](s32 d) { return [d](const CommandWorld& w) { EXPECT_EQ(w.depth(), d); }; };
    const auto with_depth = [](u16 d) { return [d](CommandWorld& w) { w.put_u16(game::menu::history_depth, d); }; };
    const CommandCase cases[] = {
        {"0x404", 0x404, none, 3,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.u16_at(state::mode), 0x43u);
             EXPECT_EQ(w.u16_at(state::choice_value), 4u);
             EXPECT_EQ(w.u16_at(state::second_count), 4u);
         },
         true},
        {"0x408", 0x408, none, 19,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.u16_at(state::mode), 10u);
             // All ones means that no title record is current; the command has to clear the
             // choice, not merely leave it.
             EXPECT_EQ(w.u32_at(game::title_record::current), 0xFFFFFFFFu);
             EXPECT_EQ(w.u16_at(state::entry_count), 1u);
             EXPECT_EQ(w.u16_at(state::choice_value), 1u);
             EXPECT_EQ(w.u32_at(game::menu::word_8017197C), 1u);
         },
         true},
        {"0x409", 0x409, none, 15, [](const CommandWorld& w) { EXPECT_EQ(w.u16_at(state::mode), 9u); }, true},
        {"0x40A", 0x40A, none, 30, nothing, true},
        {"0x405", 0x405, [](CommandWorld&) { neighbours().answers["func_8014A000"] = {21}; }, 21,
         [](const CommandWorld& w) { EXPECT_EQ(w.u16_at(state::mode), 11u); }, true},
        {"0x407", 0x407, [](CommandWorld&) { neighbours().answers["func_8014BE24"] = {22}; }, 22,
         [](const CommandWorld& w) { EXPECT_EQ(w.u16_at(state::mode), 1u); }, true},
        {"0x411", 0x411, [](CommandWorld&) { neighbours().answers["func_80141CF8"] = {8}; }, 8,
         [](const CommandWorld& w) { EXPECT_EQ(w.u16_at(state::mode), 0x243u); }},
        {"0x412", 0x412, [](CommandWorld&) { neighbours().answers["func_80141CF8"] = {0}; }, 0,
         [](const CommandWorld& w) { EXPECT_EQ(w.u16_at(state::mode), 0x143u); }},
        {"0x413 with a state", 0x413, [](CommandWorld& w) { w.put_u16(w.panel(5) + panel::state, 1); }, 17, nothing},
        {"0x413", 0x413, [](CommandWorld&) { neighbours().answers["func_80141BF0"] = {12}; }, 12,
         [](const CommandWorld&) { EXPECT_EQ(calls_of("func_80141BF0")[0].args[0], 0xFFFFFFFFu); }},
        {"0x41C on 24", 0x41C,
         [](CommandWorld& w) {
             // The cursor begins on 2, so finding it on 7 afterwards proves that the command moved
             // it. The depth of 2 leaves room to see exactly one entry popped.
             w.show(24, 2);
             w.put_u16(game::menu::history_depth, 2);
         },
         stays,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.cursor(24), 7u);
             EXPECT_EQ(w.queued_sound(), 0x401);
             EXPECT_EQ(w.depth(), 1);
         }},
        {"0x41C elsewhere", 0x41C, with_depth(1), stays,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.queued_sound(), 0x42A);
             ASSERT_EQ(calls_of("func_80144188").size(), 1u);
             EXPECT_EQ(calls_of("func_80144188")[0].args[0], 15u);
             EXPECT_EQ(w.depth(), 0);
         }},
        {"0x41F", 0x41F, none, 16, nothing},
        {"0x420", 0x420, none, 17, nothing},
        {"0x421", 0x421, with_depth(3), stays, depth_is(2)},
        {"0x421 at 0", 0x421, with_depth(0), stays, depth_is(0)},
        {"0x423", 0x423, with_depth(3), back, depth_is(2)},
        {"0x425 toggles", 0x425,
         [](CommandWorld& w) {
             w.put_u16(w.item_at(5, 7) + item::parameter, 1);
             // 0x0105 becomes 0x0101: the command clears bit 0x0004 and must keep the other two
             // set bits. With a start value of 0x0004 alone, a command that wiped the whole word
             // would pass unnoticed.
             w.put_u16(w.item_at(5, 10) + item::flags, 0x0105);
             w.put_u16(game::menu::history_depth, 1);
         },
         stays,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.u16_at(w.item_at(5, 10) + item::flags), 0x0101u);
             EXPECT_EQ(w.queued_sound(), 0x404);
             EXPECT_EQ(w.depth(), 0);
         }},
        {"0x425 to 27", 0x425,
         [](CommandWorld& w) {
             w.item_is(5, 2, 0x650);
             // A nonzero state is planted on the target panel, so the zero seen later has to come
             // from the command as it opens screen 27.
             w.put_u16(w.panel(27) + panel::state, 4);
         },
         27,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.u16_at(w.panel(27) + panel::state), 0u);
             EXPECT_EQ(w.u32_at(game::model_slots::driver_ids), 0xFFFFFFFFu);
         }},
        {"0x425 to 29", 0x425, [](CommandWorld& w) { w.item_is(5, 2, 0x652); }, 29, nothing},
        {"0x425 other kind", 0x425, [](CommandWorld& w) { w.item_is(5, 2, 0x653); }, stays, nothing},
        {"0x426 in mode 4", 0x426,
         [](CommandWorld& w) {
             w.put_u32(game::menu::word_8017197C, 4);
             w.put_u16(game::menu::history_depth, 1);
         },
         back,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.queued_sound(), 0x402);
             EXPECT_EQ(w.depth(), 0);
         }},
        {"0x426 with a character", 0x426, [](CommandWorld& w) { w.item_is(5, 2, 0, 0x33); }, stays,
         [](const CommandWorld&) { EXPECT_EQ(calls_of("func_80158C2C")[0].args[0], 0x33u); }},
        {"0x427", 0x427,
         [](CommandWorld& w) {
             // The panel's state selects the slot to work on, here slot 6. Its value then goes
             // from the 3 written by the constructor to 2.
             w.put_u16(w.panel(5) + panel::state, 6);
             w.put_u16(w.item_at(31, 8) + item::kind, 0x0106);
         },
         19,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.u8_at(entry::at(6) + entry::slot_value), 2u);
             EXPECT_EQ(w.u32_at(game::menu::word_8017197C), 2u);
         }},
        {"0x429", 0x429,
         [](CommandWorld& w) {
             w.item_is(5, 2, 0x0777);
             neighbours().answers["func_80159764"] = {25};
         },
         25, [](const CommandWorld&) { EXPECT_EQ(calls_of("func_80159764")[0].args[0], 0x777u); }},
        {"0x42A", 0x42A, with_depth(2), back,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.depth(), 1);
             EXPECT_EQ(w.queued_sound(), 0x42A);
         }},
        {"0x435", 0x435,
         [](CommandWorld& w) {
             const u32 m = w.item_at(5, 8);
             w.put_u16(m + item::parameter, 0x44);
             w.put_u16(m + item::target_x, 10);
             // Stored as the byte 0xFD, which the command has to read back as signed.
             w.put_u8(m + item::value, static_cast<u8>(-3));
         },
         back,
         [](const CommandWorld& w) {
             const u32 m = w.item_at(5, 8);
             EXPECT_EQ(w.u8_at(m + item::shown_before), 1u);
             EXPECT_EQ(w.u16_at(m + act::item_kept_character), 0x44u);
             // The kept value is target_x plus the signed value: 10 + (-3) = 7. Reading the byte
             // as unsigned would give 10 + 253 = 263.
             EXPECT_EQ(w.u16_at(m + act::item_kept_value), 7u);
         }},
        {"0x437 item 20 on 2", 0x437,
         [](CommandWorld& w) {
             // Parameter and value get different numbers, so the checks can tell which of the two
             // fields the command read and which it wrote.
             w.put_u16(w.item_at(5, 20) + item::parameter, 2);
             w.put_u8(w.item_at(5, 20) + item::value, 3);
             neighbours().answers["func_8015D64C"] = {28};
         },
         28,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.u16_at(w.item_at(5, 20) + item::parameter), 5u);
             // The entrant list is built from the item's row.
             ASSERT_EQ(calls_of("func_8015D64C").size(), 1u);
             // The 3 is the item's value field; the parameter's old 2 or new 5 here would mean
             // that the wrong field was passed.
             EXPECT_EQ(calls_of("func_8015D64C")[0].args[0], 3u);
         }},
        {"0x437 other", 0x437, with_depth(1), stays,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.u8_at(w.item_at(5, 20) + item::value), 0xFFu);
             EXPECT_EQ(w.cursor(28), 19u);
             EXPECT_EQ(w.queued_sound(), 0x401);
             EXPECT_EQ(w.depth(), 0);
         }},
        {"0x43D at the screen", 0x43D,
         [](CommandWorld& w) {
             w.put_u16(game::menu::history_depth, 1);
             // The answer equals the shown screen, so the command has not led anywhere and drops
             // the history entry: depth 1 becomes 0. The next case answers 6, another screen, and
             // there the entry must survive.
             neighbours().answers["func_8015DAA8"] = {5};
         },
         stays, depth_is(0)},
        {"0x43D elsewhere", 0x43D,
         [](CommandWorld& w) {
             w.put_u16(game::menu::history_depth, 1);
             neighbours().answers["func_8015DAA8"] = {6};
         },
         6, depth_is(1)},
        {"0x441 locked", 0x441,
         [](CommandWorld& w) {
             // A nonzero slide velocity counts as locked. The command then pops the history
             // without reaching func_801435EC.
             w.put_u32(sel::slide_velocity, 1);
             w.put_u16(game::menu::history_depth, 1);
         },
         stays,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.depth(), 0);
             EXPECT_TRUE(calls_of("func_801435EC").empty());
         }},
        {"0x444", 0x444, none, stays,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.u32_at(game::message_box::pending_command), 85u);
             EXPECT_EQ(w.u32_at(game::message_box::code_word), 34u);
         }},
        // Kind 0x01FF passes 0x7F, the list's new record: record 0 is free, the
        // name entry answers.
        {"0x44C", 0x44C,
         [](CommandWorld& w) {
             w.item_is(5, 2, 0x01FF);
             neighbours().answers["func_80159764"] = {25};
         },
         25,
         [](const CommandWorld& w) {
             EXPECT_EQ(calls_of("func_80153D94")[0].args[0], 0x7Fu);
             EXPECT_EQ(calls_of("func_80159764")[0].args[0], titles::name_entry);
             EXPECT_EQ(w.u32_at(game::title_record::current), 0u);
         }},
        {"0x455 kind 1", 0x455,
         [](CommandWorld& w) {
             // The callee receives 0xAB4D: bit 0x80 is removed from the low byte (0xCD becomes
             // 0x4D) while the high byte passes through. Distinct digits in the kind make a wider
             // or narrower mask show up.
             w.item_is(5, 2, 0xABCD);
             w.put_u16(state::mode, 1);
             neighbours().answers["func_8015259C"] = {0};
         },
         0, [](const CommandWorld&) { EXPECT_EQ(calls_of("func_8015259C")[0].args[0], 0xAB4Du); }},
        {"0x456 other kind", 0x456,
         [](CommandWorld& w) {
             // The kind consists of nothing but the bit that is masked out, so the callee must see
             // 0.
             w.item_is(5, 2, 0x0080);
             neighbours().answers["func_8014A744"] = {0};
         },
         0, [](const CommandWorld&) { EXPECT_EQ(calls_of("func_8014A744")[0].args[0], 0u); }},
        {"0x457", 0x457,
         [](CommandWorld& w) {
             w.put_u8(game::preset_setup_record::current, 2);
             // Rows are 56 bytes apart, so this writes the id of row 2. target_x must then receive
             // the row number 2 and not the id 9. The next case leaves the id unwritten and
             // expects 0xFFFF instead.
             w.put_u16(act::slot_row_ids + 2 * 56, 9);
             w.put_u16(game::menu::history_depth, 3);
         },
         5,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.u16_at(state::mode), 11u);
             EXPECT_EQ(w.u16_at(w.item_at(5, 2) + item::target_x), 2u);
             // The depth from before the command is stored aside; 3 differs from the zeros a reset
             // leaves elsewhere.
             EXPECT_EQ(w.u16_at(act::saved_depth), 3u);
             EXPECT_EQ(w.u32_at(game::title_record::current), 0xFFFFFFFFu);
         },
         true},
        {"0x457 unused row", 0x457, [](CommandWorld& w) { w.put_u8(game::preset_setup_record::current, 2); }, 5,
         [](const CommandWorld& w) { EXPECT_EQ(w.u16_at(w.item_at(5, 2) + item::target_x), 0xFFFFu); }, true},
        {"0x459 on 22", 0x459, [](CommandWorld& w) { w.show(22, 0); }, 18,
         [](const CommandWorld& w) {
             EXPECT_EQ(w.u32_at(game::message_box::pending_command), 85u);
             EXPECT_EQ(w.u32_at(game::message_box::code_word), 0xFFFFFFFFu);
             EXPECT_EQ(w.queued_sound(), 0x42A);
         }},
        {"0x401 does nothing", 0x401, none, stays, nothing},
        {"0x45A does nothing", 0x45A, none, stays, nothing},
        {"0x45C is outside", 0x45C, none, stays, nothing},
    };
    for (const CommandCase& c : cases) {
        CommandWorld w;
        // Cleared before set_up, so a pending command of 85 seen in a check was put there by the
        // code under test.
        w.put_u32(game::message_box::pending_command, 0);
        c.set_up(w);
        const u32 r = w.run(c.code);
        // The marker is resolved here, after the run. Both sides are compared as s32 because the
        // call returns an unsigned word.
        EXPECT_EQ(static_cast<s32>(r), c.result == stays ? static_cast<s32>(w.screen()) : c.result) << c.name;
        c.check(w);
        if (c.resets) {
            expect_reset(w, c.name);
        } else {
            EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 7u) << c.name;
        }
        // The effect step has to see the code for every row, including 0x401, 0x45A and 0x45C,
        // which change nothing. ASSERT guards the index on the next line against an empty list.
        ASSERT_FALSE(calls_of("func_8015E4C4").empty()) << c.name;
        EXPECT_EQ(calls_of("func_8015E4C4")[0].args[0], c.code) << c.name;
    }
}

// The command overwrites the pending command with 85, yet the code word depends on what was
// pending before: 98 gives -2 and 40 gives -1. The old value therefore has to be examined before
// it is replaced.
TEST(ActionCommands, LeaveCommandOnScreenTwentyTwoKeepsTheCodeOfItsPendingCommand) {
    for (u32 pending : {98u, 40u}) {
        CommandWorld w(22, 1);
        w.put_u32(game::message_box::pending_command, pending);
        w.put_u32(sel::side_choice, 0);
        // No current record: no side is chosen and the return path runs; in
        // kind 0 it gives screen 1.
        w.put_u32(game::title_record::current, 0xFFFFFFFFu);
        const u32 r = w.run(0x45B);
        EXPECT_EQ(w.u32_at(game::message_box::pending_command), 85u);
        EXPECT_EQ(static_cast<s32>(w.u32_at(game::message_box::code_word)), pending == 98 ? -2 : -1);
        EXPECT_EQ(w.queued_sound(), 0x42A);
        EXPECT_EQ(r, 1u);
        // With no side chosen the title list's step must not run; the single call checked next
        // shows that the return path was taken instead.
        EXPECT_TRUE(calls_of("func_80153D94").empty());
        EXPECT_EQ(calls_of("func_8011FDDC").size(), 1u);
    }
}

// The pop is limited by what is there: 3 becomes 1 and 2 becomes 0, but 1 also ends at 0 and not
// at -1. A depth that is already negative is left as it is.
TEST(ActionCommands, ThePopOfFourThirtyTakesUpToTwo) {
    for (auto [before, after] :
         {std::pair{3, 1}, std::pair{2, 0}, std::pair{1, 0}, std::pair{0, 0}, std::pair{-2, -2}}) {
        CommandWorld w;
        // The depth is a 16-bit word, so -2 is stored as 0xFFFE and has to come back as -2 through
        // depth().
        w.put_u16(game::menu::history_depth, static_cast<u16>(before));
        EXPECT_EQ(w.run(0x430), static_cast<u32>(back)) << before;
        EXPECT_EQ(w.depth(), after) << before;
        EXPECT_EQ(w.queued_sound(), 0x42A);
        EXPECT_EQ(calls_of("func_8015B750")[0].args[0], 1u);
    }
}

// ---- Command 0x417 ----

struct ChooseWorld : CommandWorld {
    // Screen 19 with an item that offers character 0x0123. The next pick goes to slot 3, the value
    // it will carry is 1, and two history entries are present so that a single pop shows as depth
    // 1.
    ChooseWorld() : CommandWorld(19, 2) {
        item_is(19, 2, 0x8200, 0x0123, 0x417);
        put_u16(game::menu_logic::four_slot_value, 1);
        put_u32(game::menu::word_800B1380, 3);
        put_u32(game::menu::word_8017197C, 0);
        put_u16(state::mode, 2);
        put_u16(state::choice_value, 60);
        history({0x0005, 0x0113});
    }
};

// A refused pick pops the history and leaves slot and counter alone; an accepted one fills the
// slot and advances the counter. A holder on the other side blocks the pick only when mode 0x80 or
// kind 1 applies.
TEST(ActionCommands, ChoosingATakenCharacterOnlyPops) {
    struct Case {
        const char* name;
        // Value of the slot that already holds the character. The new pick carries 1, so 1 means
        // the same side and 2 the other.
        u8 side_of_holder;
        u32 mode;
        u16 kind;
        bool taken;
    };
    const Case cases[] = {
        {"same side", 1, 0, 2, true},
        {"other side", 2, 0, 2, false},
        {"one value per character", 2, 0x80, 2, true},
        {"kind 1", 2, 0, 1, true},
    };
    for (const Case& c : cases) {
        ChooseWorld w;
        // The holder sits in slot 9 although the counter says 3, so the search for a taken
        // character must not stop at the counter.
        w.put_u16(entry::at(9) + entry::id, 0x0123);
        w.put_u8(entry::at(9) + entry::slot_value, c.side_of_holder);
        w.put_u32(game::menu::word_8017197C, c.mode);
        w.put_u16(state::mode, c.kind);
        w.run(0x417);
        // func_80121C74 is called for an accepted pick alone, which makes its absence the sign of
        // a refusal.
        EXPECT_EQ(calls_of("func_80121C74").empty(), c.taken) << c.name;
        if (c.taken) {
            EXPECT_EQ(w.depth(), 1) << c.name;
            EXPECT_EQ(w.u16_at(entry::at(3) + entry::id), 103u) << c.name;
            EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 3u) << c.name;
        } else {
            // The pick lands in the slot named by the counter before it advances: slot 3 is
            // written, then 3 becomes 4.
            EXPECT_EQ(w.u16_at(entry::at(3) + entry::id), 0x0123u) << c.name;
            EXPECT_EQ(w.u8_at(entry::at(3) + entry::slot_value), 1u) << c.name;
            EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 4u) << c.name;
            EXPECT_EQ(calls_of("func_80121C74")[0].args[0], 0u);
            EXPECT_EQ(w.queued_sound(), 0x402) << c.name;
            EXPECT_FALSE(calls_of("func_8011F068").empty()) << c.name;
        }
    }
    // A passed-over item only pops too.
    ChooseWorld w;
    // No slot holds the character in this fresh world, so the flag alone has to cause the refusal.
    w.put_u16(w.item_at(19, 2) + item::flags, 0x0002);
    w.run(0x417);
    EXPECT_TRUE(calls_of("func_80121C74").empty());
    EXPECT_EQ(w.depth(), 1);
}

// A pick counter past the last slot writes no slot: what follows the table stays.
TEST(ActionCommands, PicksPastTheLastSlotWriteNothing) {
    // Address directly behind the slot table, written as a literal. It has to follow if the table
    // is moved or its size changes, or the test would watch the wrong bytes.
    constexpr u32 after_table = 0x8009ED24u;
    constexpr u32 span = 0x100;
    for (u32 code : {0x417u, 0x428u}) {
        // 50 is the first number past the last slot, 49. The -1 covers the other end: a check of
        // the upper bound alone, done on a signed counter, would let it through and write in front
        // of slot 0.
        for (s32 n : {50, 51, 53, 60, 200, -1}) {
            ChooseWorld w;
            std::vector<u8> pattern(span);
            for (u32 i = 0; i < span; i++) {
                // XOR with the index gives 256 different bytes (0xA5, 0xA4, 0xA7 and so on), so a
                // shifted or copied run stands out as well as a plain overwrite.
                pattern[i] = static_cast<u8>(0xA5 ^ i);
            }
            w.put_bytes(after_table, pattern);
            // Snapshot of the whole table taken before the command, to be compared byte for byte
            // afterwards.
            const std::vector<u8> below = w.bytes_at(entry::at(0), entry::count * entry::size);
            w.put_u32(game::menu::word_800B1380, static_cast<u32>(n));
            w.put_u16(w.panel(19) + panel::state, 4);
            w.run(code);
            EXPECT_EQ(w.bytes_at(after_table, span), pattern) << code << " " << n;
            // 0x428 still counts the pick it could not store: 50 becomes 51 and -1 becomes 0. The
            // bound protects the write, not the counter.
            if (code == 0x428) {
                EXPECT_EQ(w.bytes_at(entry::at(0), entry::count * entry::size), below) << n;
                EXPECT_EQ(static_cast<s32>(w.u32_at(game::menu::word_800B1380)), n + 1) << n;
            }
        }
    }
    // Slot 49 is still written.
    ChooseWorld w;
    neighbours().answers["func_80158C2C"] = {24}; // the copy-mode preview is not this test's subject
    w.put_u32(game::menu::word_800B1380, 49);
    // For 0x428 the panel's state names the slot to copy from, so slot 4 is the source and slot 49
    // the target.
    w.put_u16(w.panel(19) + panel::state, 4);
    // Changed from the constructor's 3, which slot 49 holds as well; with equal values a missing
    // copy would go unseen.
    w.put_u8(entry::at(4) + entry::slot_value, 2);
    w.run(0x428);
    EXPECT_EQ(w.u16_at(entry::at(49) + entry::id), 104u);
    EXPECT_EQ(w.u8_at(entry::at(49) + entry::slot_value), 2u);
    EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 50u);
    EXPECT_EQ(calls_of("func_80158C2C")[0].args[0], 2u);
}

// ---- Results that run again and the return path ----

// The title list's leave action 11 answers the leave command 0x45B once a
// holder entry was stored (outside the season mode); the command runs at once
// and the return path's screen ends the chain.
void holder_entry_stored(CommandWorld& w) {
    // This mark makes the leave action answer 0x45B. The action clears it again, so it has to be
    // planted anew in each world and before the command runs.
    w.put_u16(w.item_at(titles::list_screen, titles::history_item) + item::parameter, titles::entry_stored);
    w.put_u16(state::mode, 3);                           // the return path of other kinds gives screen 1
    w.put_u32(game::title_record::current, 0xFFFFFFFFu); // no current record: no side choice
}

// The result of 0x44C is itself a command code, not a screen. The navigation step must feed it
// back into the command step until a screen comes out.
TEST(ActionCommands, ACommandResultRunsAgainAtOnce) {
    CommandWorld w(5, 2);
    w.item_is(5, 2, 0x0D0B); // 0x44C passes the kind's low seven bits: 11
    holder_entry_stored(w);
    w.carry(0x44C);
    std::vector<u32> codes;
    for (const Call& c : calls_of("func_80122E9C")) {
        codes.push_back(c.args[1]);
    }
    // Codes are gathered in call order, so this proves both the sequence and that no third command
    // followed.
    EXPECT_EQ(codes, (std::vector<u32>{0x44C, 0x45B}));
    ASSERT_EQ(calls_of("func_80153D94").size(), 1u);
    EXPECT_EQ(calls_of("func_80153D94")[0].args[0], 11u);
    // The mark is used up by the leave action; if it stayed, the same leave would be answered
    // again next time.
    EXPECT_EQ(w.u16_at(w.item_at(titles::list_screen, titles::history_item) + item::parameter), 0u);
    EXPECT_EQ(calls_of("func_8011FDDC").size(), 1u);
    EXPECT_EQ(w.screen(), 1u);
    EXPECT_TRUE(w.caller_restored());
}

// 0x44D handles the leave answer within its own call, while 0x44C returns it to be run as a new
// command. The delete kind serves as the contrast, where the list keeps the screen.
TEST(ActionCommands, LeaveResultOfFourFourDTakesTheReturnPath) {
    struct Case {
        u16 kind;   // 0x44D passes the whole kind
        bool leave; // the list answers 0x45B
        u32 screen;
        u32 sound;
    };
    // The view's leave item answers 0x45B; the delete item asks overlay A and stays on the list.
    for (const Case& c : {Case{titles::leave_view_kind, true, 1, titles::sound_confirm},
                          Case{titles::delete_kind, false, titles::list_screen, 0x401}}) {
        CommandWorld w(5, 2);
        w.item_is(5, 2, c.kind);
        holder_entry_stored(w);
        w.carry(0x44D);
        ASSERT_EQ(calls_of("func_80153D94").size(), 1u) << c.kind;
        EXPECT_EQ(calls_of("func_80153D94")[0].args[0], c.kind);
        // The two counts exclude each other: either the return path runs once, or overlay A is
        // asked once.
        EXPECT_EQ(calls_of("func_8011FDDC").size(), c.leave ? 1u : 0u) << c.kind;
        EXPECT_EQ(calls_of("func_800F8E0C").size(), c.leave ? 0u : 1u) << c.kind;
        EXPECT_EQ(w.screen(), c.screen) << c.kind;
        // 0x44D's own sound, unless the list queued its own after it.
        EXPECT_EQ(w.sounds(), std::vector<u32>{c.sound}) << c.kind;
        std::vector<u32> codes;
        for (const Call& k : calls_of("func_80122E9C")) {
            codes.push_back(k.args[1]);
        }
        // One entry in both cases: the return path was reached without a second pass through the
        // command step.
        EXPECT_EQ(codes, std::vector<u32>{0x44D}) << c.kind;
    }
}

// The same code 0x41E takes different ways depending on the mode word, so each block sets the mode
// in a fresh world. The counts of exactly one rely on the call record starting empty with each
// world.
TEST(ActionCommands, StoredRulesByKind) {
    // Kind 5 commits through overlay A's step at 0x800F23CC, then starts.
    {
        CommandWorld w;
        w.put_u16(state::mode, 5);
        // Four entries shrink to none, so starting drops the entire history and does not just pop
        // one entry.
        w.put_u16(game::menu::history_depth, 4);
        w.run(0x41E);
        EXPECT_EQ(calls_of("func_800F23CC_s4").size(), 1u);
        EXPECT_EQ(calls_of("func_80142600").size(), 1u);
        EXPECT_EQ(w.depth(), 0);
        EXPECT_EQ(w.queued_sound(), 0x402);
    }
    // Kind 1 with 8 entries starts without the commit.
    {
        CommandWorld w;
        w.put_u16(state::mode, 1);
        // Eight entries in kind 1 are the condition for skipping the commit; the start call itself
        // is still required.
        w.put_u16(state::entry_count, 8);
        w.run(0x41E);
        EXPECT_TRUE(calls_of("func_800F23CC_s4").empty());
        EXPECT_EQ(calls_of("func_80142600").size(), 1u);
    }
    // Kind 11 by panel 13's state and the current record.
    {
        CommandWorld w;
        w.put_u16(state::mode, 11);
        w.put_u16(w.panel(13) + panel::state, 2);
        EXPECT_EQ(w.run(0x41E), 18u);
        CommandWorld u;
        u.put_u16(state::mode, 11);
        // Without a current record the same kind no longer gives 18: it asks func_80159764 and
        // returns that answer, here 24.
        u.put_u32(game::title_record::current, 0xFFFFFFFFu);
        neighbours().answers["func_80159764"] = {24};
        EXPECT_EQ(u.run(0x41E), 24u);
        EXPECT_EQ(calls_of("func_80159764")[0].args[0], 0x5111u);
    }
}

} // namespace
} // namespace action_commands_cases
} // namespace menu_test
