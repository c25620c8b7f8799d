/*
 * Drives func_80125110 on one active menu item and compares the prompts it draws, the command
 * words it writes, the screen history and its return value. ItemWorld puts the item on a screen,
 * run() loads marker values into the registers the call has to give back, and frame_back()
 * compares them afterwards. Neighbouring functions can be given canned answers and their calls are
 * recorded, so a case sets answers before the run and reads calls after it. The last test enters
 * through the main logic instead.
 */
#include "../action_world.hpp"

#include "game/menu/editors/character_edit.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/characters/item_choices.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace item_actions_cases {
namespace {

namespace act = game::menu_actions;
namespace logic = game::menu_logic;
namespace item = game::menu_item;
namespace history = game::menu_history;
namespace sel = game::menu_selection;

// Four different values, so a register restored from another one's stack slot fails the comparison
// as well as one not restored at all.
constexpr u32 kept_s0 = 0x5B000000, kept_s1 = 0x5B000001, kept_s2 = 0x5B000002, kept_ra = 0x8012DCBA;

// Screen s with item j active, carrying action code; its frame's caller registers set.
struct ItemWorld : ActionWorld {
    ItemWorld(u32 s, s16 code, u16 flags = 0, u16 kind = 0x0101) {
        show(s, 3);
        action(s, 3, code);
        put_u16(active() + item::flags, flags);
        put_u16(active() + item::kind, kind);
        // The command word starts at 0, so a 0 that remains after the run means nothing was
        // posted.
        put_u32(game::message_box::pending_command, 0);
    }
    u32 active() const { return item_at(screen(), 3); }
    // The stack pointer is stored just before the call because frame_back() compares against it;
    // without a run() first, sp_before is still 0 and the comparison means nothing.
    u32 run() {
        set_reg(guest::s0, kept_s0);
        set_reg(guest::s1, kept_s1);
        set_reg(guest::s2, kept_s2);
        set_reg(guest::ra, kept_ra);
        sp_before = reg(guest::sp);
        return call(func_80125110, {active()});
    }
    bool frame_back() const {
        return reg(guest::sp) == sp_before && reg(guest::ra) == kept_ra && reg(guest::s0) == kept_s0 &&
               reg(guest::s1) == kept_s1 && reg(guest::s2) == kept_s2;
    }
    // The prompt ids drawn, with the position and flags of each.
    std::vector<std::vector<u32>> prompts() const {
        std::vector<std::vector<u32>> all;
        for (const Call& c : calls_of("func_800E4D5C")) {
            all.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]});
        }
        return all;
    }
    void press_c_left() { buttons(0, game::pad_c_left, game::pad_c_left); }
    u32 sp_before = 0;
};

std::vector<u32> prompt(u32 id, u32 x = 440, u32 flags = 0x100) {
    return {id, x, 208, 48, flags};
}

TEST(ItemActions, PromptsByActionCode) {
    struct Case {
        const char* name;
        u32 screen;
        s16 code;
        u16 parameter;
        u32 classify; // func_801585B4's answer
        std::vector<std::vector<u32>> drawn;
    };
    // Code 1 leaves the choice to the screen and to the classify answer. An answer of -1 draws
    // 1198 on 25 and 27 but nothing on 24, and an answer of 1 draws nothing on 26 and 30. For 1072
    // the parameter decides: 0x0100 draws 1195, 0x0040 draws nothing.
    const Case cases[] = {
        {"1047", 5, 1047, 0, 0, {prompt(1194)}},
        {"1072 open", 5, 1072, 0x0100, 0, {prompt(1195)}},
        {"1072 locked", 5, 1072, 0x0040, 0, {}},
        {"other below 25", 24, 1, 0, 0xFFFFFFFFu, {}},
        {"25 negative", 25, 1, 0, 0xFFFFFFFFu, {prompt(1198)}},
        {"26 positive", 26, 1, 0, 1, {}},
        {"27 nonzero", 27, 1, 0, 0xFFFFFFFFu, {prompt(1198)}},
        {"29 zero", 29, 1, 0, 0, {}},
        {"30 nonzero", 30, 1, 0, 1, {}},
    };
    for (const Case& c : cases) {
        ItemWorld w(c.screen, c.code);
        w.put_u16(w.active() + item::parameter, c.parameter);
        neighbours().answers["func_801585B4"] = {c.classify};
        // C-left is pressed in all rows, which shows that these codes only draw: the result stays
        // -1 and no command goes out.
        w.press_c_left();
        EXPECT_EQ(w.run(), 0xFFFFFFFFu) << c.name;
        EXPECT_EQ(w.prompts(), c.drawn) << c.name;
        EXPECT_TRUE(w.frame_back()) << c.name;
        EXPECT_EQ(w.u32_at(game::message_box::pending_command), 0u) << c.name;
    }
}

TEST(ItemActions, EntryActionActsOnlyWithoutTheMotionOnlyFlags) {
    struct Case {
        u16 flags;
        bool acts;
    };
    // Bit 0x0010 alone holds the action back. With 0x0080 beside it, as in 0x0090, the action runs
    // again, and so it does with neither bit set.
    for (const Case& c : {Case{0x0010, false}, Case{0x0090, true}, Case{0x0000, true}, Case{0x0080, true}}) {
        ItemWorld w(5, 1076, c.flags);
        neighbours().answers["func_801585B4"] = {1};
        w.run();
        EXPECT_EQ(calls_of("func_801585B4").size(), c.acts ? 1u : 0u) << c.flags;
        EXPECT_EQ(w.prompts().size(), c.acts ? 1u : 0u) << c.flags;
        if (c.acts) {
            EXPECT_EQ(calls_of("func_801585B4")[0].args[0], w.active());
            EXPECT_EQ(calls_of("func_801585B4")[0].args[1], 16u);
            EXPECT_EQ(w.prompts()[0], prompt(1192));
        }
    }
}

// C-left on a 1076 item: the screen goes onto the history and command 72
// goes out with the list word, code -1 and the screen.
TEST(ItemActions, EntryActionPostsCommandSeventyTwo) {
    for (u32 classify : {1u, 0u}) {
        ItemWorld w(26, 1076, 0x0090);
        // The history entry is the selected item in the high byte and the screen in the low one: 3
        // and 26 give 0x031A.
        w.put_u16(w.panel(26) + game::menu_panel::selected, 3);
        neighbours().answers["func_801585B4"] = {classify};
        // The value byte is signed and is added to target_x to pick the list entry: 5 + (-2) = 3,
        // so the 0x21 stored at page_items + 3 is the one passed on.
        w.put_u16(w.active() + item::target_x, 5);
        w.put_u8(w.active() + item::value, static_cast<u8>(-2));
        w.put_u8(game::item_choices::page_items + 3, 0x21);
        w.put_u16(w.item_at(27, 7) + item::parameter, 29);
        w.history({0x0001});
        w.press_c_left();
        EXPECT_EQ(w.run(), 0u) << classify;
        EXPECT_TRUE(w.frame_back()) << classify;
        EXPECT_EQ(w.u16_at(history::entry(1)), 0x031Au);
        EXPECT_EQ(w.depth(), 2);
        // A copy, taken before the expectation for the state word calls func_800F781C itself; that
        // extra call must not enter the count of one.
        const auto lists = calls_of("func_800F781C");
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0].args[0], 0x21u);
        EXPECT_EQ(lists[0].args[1], 0xFFFFFFFFu);
        EXPECT_EQ(w.u32_at(game::attract_screens::state_word), w.call(func_800F781C, {0x21, 0xFFFFFFFFu}));
        EXPECT_EQ(w.u32_at(game::message_box::code_word), 0xFFFFFFFFu);
        EXPECT_EQ(w.u32_at(game::message_box::pending_command), 72u);
        EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 26u);
        ASSERT_EQ(calls_of("func_8015C940").size(), 1u);
        EXPECT_EQ(calls_of("func_8015C940")[0].args[0], 2u);
        // A character that classifies as 0 takes panel 27's prompt through section 8.
        EXPECT_EQ(w.prompts(), std::vector<std::vector<u32>>{prompt(classify == 0 ? 1191 : 1192)});
        EXPECT_EQ(calls_of("func_8016CFE0").size(), classify == 0 ? 1u : 0u);
    }
    // Without the press nothing is posted; panel 27's other choice gives 1197.
    ItemWorld w(5, 1076, 0x0090);
    neighbours().answers["func_801585B4"] = {0};
    w.put_u16(w.item_at(27, 7) + item::parameter, 28);
    EXPECT_EQ(w.run(), 0xFFFFFFFFu);
    EXPECT_TRUE(w.frame_back());
    EXPECT_EQ(w.prompts(), std::vector<std::vector<u32>>{prompt(1197)});
    EXPECT_EQ(w.u32_at(game::message_box::pending_command), 0u);
    EXPECT_EQ(w.depth(), 0);
}

TEST(ItemActions, ValueActionPostsItsWordsAndPushesTheHistory) {
    struct Case {
        s16 depth_before;
        u32 entry;
        s32 depth_after;
    };
    // Depth 2 writes entry 2 and becomes 3. Depth 63 writes entry 63, and the next depth of 64
    // wraps to 0. A negative depth counts as 0, so -3 writes entry 0 and leaves 1.
    for (const Case& c : {Case{2, 2, 3}, Case{63, 63, 0}, Case{-3, 0, 1}}) {
        ItemWorld w(12, 1077, 0x0000);
        w.put_u16(game::menu::history_depth, static_cast<u16>(c.depth_before));
        // The state word is target_x plus the signed value byte: 0x0100 + (-1) = 0xFF. Reading the
        // byte as unsigned would give 0x1FF.
        w.put_u16(w.active() + item::target_x, 0x0100);
        w.put_u8(w.active() + item::value, static_cast<u8>(-1));
        // target_y is sign-extended into the code word, so -7 arrives as 0xFFFFFFF9 rather than
        // 0xFFF9.
        w.put_u16(w.active() + item::target_y, static_cast<u16>(-7));
        w.press_c_left();
        EXPECT_EQ(w.run(), 0u);
        EXPECT_TRUE(w.frame_back());
        EXPECT_EQ(w.prompts(), std::vector<std::vector<u32>>{prompt(1191)});
        EXPECT_EQ(w.u16_at(history::entry(c.entry)), 0x030Cu) << c.depth_before;
        EXPECT_EQ(w.depth(), c.depth_after) << c.depth_before;
        EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 12u);
        EXPECT_EQ(w.u32_at(game::message_box::pending_command), 72u);
        EXPECT_EQ(w.u32_at(game::attract_screens::state_word), 0xFFu);
        EXPECT_EQ(w.u32_at(game::message_box::code_word), static_cast<u32>(-7));
        ASSERT_EQ(calls_of("func_8015C940").size(), 1u);
        EXPECT_EQ(calls_of("func_8015C940")[0].args[0], 0u);
    }
    ItemWorld w(12, 1077, 0x0010);
    w.press_c_left();
    EXPECT_EQ(w.run(), 0xFFFFFFFFu);
    EXPECT_TRUE(w.prompts().empty());
}

TEST(ItemActions, LinkedImageAction) {
    for (s8 link : {s8{-1}, s8{2}}) {
        ItemWorld w(5, 1070, 0, 0x0104);
        // Records are 12 bytes long. Record 4, the low byte of kind 0x0104, holds its link in byte
        // 5, and link 2 leads to record 2, whose first halfword is the id of the second prompt. A
        // negative link means there is none.
        w.put_u8(act::image_records + 12 * 4 + 5, static_cast<u8>(link));
        w.put_u16(act::image_records + 12 * 2, 0x1234);
        w.press_c_left();
        const u32 r = w.run();
        EXPECT_TRUE(w.frame_back());
        if (link < 0) {
            EXPECT_EQ(r, 0xFFFFFFFFu);
            EXPECT_TRUE(w.prompts().empty());
            EXPECT_TRUE(calls_of("func_8015A7D8").empty());
        } else {
            EXPECT_EQ(r, 0u);
            EXPECT_EQ(w.prompts(), (std::vector<std::vector<u32>>{prompt(1193, 288, 0), prompt(0x1234, 346, 0)}));
            ASSERT_EQ(calls_of("func_8015A7D8").size(), 1u);
            EXPECT_EQ(calls_of("func_8015A7D8")[0].args[0], 2u);
            EXPECT_EQ(calls_of("func_8015A7D8")[0].args[1], 4u);
        }
    }
}

TEST(ItemActions, PairActionTakesBothLowKinds) {
    struct Case {
        u16 kind;
        u8 x;
        u8 y;
        bool acts;
    };
    // One nonzero value out of the pair is enough, and both being 0 stops the action. Kind 0x510A
    // has both values set and still does nothing, so the kind is tested too.
    for (const Case& c :
         {Case{0x5108, 3, 0, true}, Case{0x5109, 0, 4, true}, Case{0x510A, 3, 4, false}, Case{0x5108, 0, 0, false}}) {
        ItemWorld w(25, 1052, 0, c.kind);
        // Items 4 and 5 hold indexes, not the values: 6 selects the byte in height_list and 9 the
        // one in build_list. Different indexes show up a mix-up of the two.
        w.put_u16(w.item_at(25, 4) + item::target_x, 6);
        w.put_u16(w.item_at(25, 5) + item::target_x, 9);
        w.put_u8(game::character_edit::height_list + 6, c.x);
        w.put_u8(game::character_edit::build_list + 9, c.y);
        w.put_u32(game::attract_screens::frame_counter, 5);
        w.press_c_left();
        const u32 r = w.run();
        EXPECT_TRUE(w.frame_back());
        EXPECT_EQ(r, c.acts ? 0u : 0xFFFFFFFFu) << c.kind;
        EXPECT_EQ(w.prompts().size(), c.acts ? 1u : 0u) << c.kind;
        if (c.acts) {
            EXPECT_EQ(w.prompts()[0], prompt(1191));
            EXPECT_EQ(w.u32_at(game::message_box::pending_command), 69u);
            EXPECT_EQ(w.u32_at(game::attract_screens::state_word), c.x);
            EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), c.y);
            EXPECT_EQ(w.u32_at(game::attract_screens::frame_counter), 0u);
            EXPECT_EQ(static_cast<s32>(w.u32_at(game::model_slots::menu_mode)), -1);
            for (u32 n = 0; n < 4; n++) {
                EXPECT_EQ(static_cast<s32>(w.u32_at(sel::model_word(game::model_slots::driver_ids, n))), -1);
            }
        }
    }
}

// Through the main logic: a posted command ends the frame before the confirm step.
TEST(ItemActions, APostedCommandEndsTheLogicsFrame) {
    ItemWorld w(12, 1077, 0x0000);
    w.press_c_left();
    w.run_logic();
    EXPECT_EQ(calls_of("func_80125110").size(), 1u);
    EXPECT_EQ(w.u32_at(game::message_box::pending_command), 72u);
    EXPECT_TRUE(calls_of("func_8016D164").empty());
    // frame_back() cannot be used here, because it needs the stack pointer that run() saves and
    // this test goes through run_logic().
    EXPECT_TRUE(w.caller_restored());
}

} // namespace
} // namespace item_actions_cases
} // namespace menu_test
