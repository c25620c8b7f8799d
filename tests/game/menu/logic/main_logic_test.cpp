/*
 * Runs single frames of the menu's main logic, and its music and input-source steps, on a
 * simulated guest memory. A test writes item, description and button words into a FrameWorld, sets
 * the answers of neighbouring functions and runs the frame. Results are read from memory, from the
 * recorded neighbour calls and from the sounds played. Answers must be set before the frame that
 * uses them, and recorded calls pile up across frames, so a test that counts calls in a later
 * frame clears them first.
 */
#include "../frame_world.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace {

namespace logic = game::menu_logic;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace entry = game::selection_entry;

// All bits set, so -1 as a signed word. As the answer of func_80125110 it lets the frame go on to
// the editing step.
constexpr u32 no_action = 0xFFFFFFFFu;

// Screen 5 (no pre-step, no idle handler) with its item 0 active and no action.
struct EditFrame : FrameWorld {
    EditFrame() {
        show(5, 0);
        neighbours().answers["func_80125110"] = {no_action};
    }
    u32 active() const { return item_at(5, 0); }
};

// The item is ready for an edit (rule 3, flags 0x0F00, right pressed) and a sound is queued. The
// value staying 0 and the empty sound list therefore show that a pending command skips both steps.
TEST(MainLogic, PendingCommandOnlyCountsTheWaitAndHandsItOn) {
    EditFrame w;
    w.put_u32(game::message_box::pending_command, 0x77);
    w.put_u32(game::attract_screens::frame_counter, 3);
    w.put_u32(game::menu::sound_request, logic::sound_value);
    w.put_u16(w.active() + item::flags, 0x0F00);
    w.put_u8(w.desc_at(5, 0) + desc::value_type, 3);
    w.buttons(0, 0, game::pad_right);
    w.run_logic();

    EXPECT_EQ(w.u32_at(game::attract_screens::frame_counter), 4u);
    const auto handed = calls_of("func_800FD184");
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].args[0], 0x77u);
    EXPECT_EQ(w.u8_at(w.active() + item::value), 0u);
    EXPECT_TRUE(calls_of("func_80125110").empty());
    EXPECT_TRUE(calls_of("func_8015F1B8").empty());
    EXPECT_TRUE(w.sounds().empty());
    EXPECT_EQ(w.u32_at(game::menu::sound_request), logic::sound_value); // kept for a later frame
    EXPECT_TRUE(w.caller_restored());
}

// One row of the editing table: the item and button before the frame, then the state expected
// after it. Rules 2 to 6 work on value and shown and leave half alone; rules 7 to 10 work on half
// and leave the other two alone; rule 12 changes nothing.
struct EditCase {
    const char* name;
    u8 rule;
    u16 flags;
    s8 value;
    s16 half;
    // Under rule 7 this settles the ends of the range: with 0, R takes 700 round to 100 and L
    // takes 100 round to 700; with 1 both stay put.
    u16 parameter;
    u16 pressed;
    s8 value_after;
    // 0x55 means shown was not written, since the test plants that byte. It can differ from
    // value_after: with flags 0x3300, rule 3 steps 4 to 5 but shows 3.
    s8 shown_after;
    s16 half_after;
    // True in exactly the rows where value or half changes, even without a button: rule 9 brings
    // 37 to 0 unpressed and still sounds.
    bool sound;
};

class EditRules : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditRules, EditsTheActiveItemsValue) {
    const EditCase& c = GetParam();
    EditFrame w;
    const u32 a = w.active();
    w.put_u16(a + item::flags, c.flags);
    w.put_u8(a + item::value, static_cast<u8>(c.value));
    w.put_u8(a + item::shown, 0x55);
    w.put_u16(a + item::target_x, static_cast<u16>(c.half));
    w.put_u16(a + item::parameter, c.parameter);
    // The rule shares its byte with a higher bit: rule 7 is stored as 0x27 and must still be
    // picked as rule 7.
    w.put_u8(w.desc_at(5, 0) + desc::value_type, static_cast<u8>(0x20 | c.rule));
    w.buttons(0, 0, c.pressed);
    w.run_logic();

    EXPECT_EQ(static_cast<s8>(w.u8_at(a + item::value)), c.value_after);
    EXPECT_EQ(static_cast<s8>(w.u8_at(a + item::shown)), c.shown_after);
    EXPECT_EQ(static_cast<s16>(w.u16_at(a + item::target_x)), c.half_after);
    EXPECT_EQ(w.sounds(), c.sound ? std::vector<u32>{logic::sound_value} : std::vector<u32>{});
}

constexpr u16 left = game::pad_left;
constexpr u16 right = game::pad_right;
// Step sizes show in the numbers: rule 7 moves by 1 on right (200 to 201), rule 10 by 8 on R (8 to
// 16). The row names become test names, so they must be unique and use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, EditRules,
    ::testing::Values(EditCase{"rule7_R_wraps", 7, 0x0F00, 0, 700, 0, game::pad_r, 0, 0x55, 100, true},
                      EditCase{"rule7_R_clamps", 7, 0x0F00, 0, 700, 1, game::pad_r, 0, 0x55, 700, false},
                      EditCase{"rule7_L_wraps", 7, 0x0F00, 0, 100, 0, game::pad_l, 0, 0x55, 700, true},
                      EditCase{"rule7_L_clamps", 7, 0x0F00, 0, 100, 1, game::pad_l, 0, 0x55, 100, false},
                      EditCase{"rule7_right_steps_one", 7, 0x0F00, 0, 200, 0, right, 0, 0x55, 201, true},
                      EditCase{"rule8_C_down_wraps", 8, 0x0F00, 0, 98, 0, game::pad_c_down, 0, 0x55, 60, true},
                      EditCase{"rule9_left_zero", 9, 0x0F00, 0, 37, 0, left, 0, 0x55, 0, true},
                      EditCase{"rule9_C_up_zero", 9, 0x0F00, 0, -5, 1, game::pad_c_up, 0, 0x55, 0, true},
                      EditCase{"rule9_unpressed_still_bounded", 9, 0x0F00, 0, 37, 0, 0, 0, 0x55, 0, true},
                      EditCase{"rule7_unpressed_keeps", 7, 0x0F00, 0, 200, 0, 0, 0, 0x55, 200, false},
                      EditCase{"rule10_R_step", 10, 0x0F00, 0, 8, 0, game::pad_r, 0, 0x55, 16, true},
                      EditCase{"rule6_right_past_bound", 6, 0x0300, 3, 0, 0, right, 0, 0, 0, true},
                      EditCase{"rule6_left_below_zero", 6, 0x0300, 0, 0, 0, left, 3, 3, 0, true},
                      EditCase{"rule3_bounds_show_lower", 3, 0x3300, 4, 0, 0, right, 5, 3, 0, true},
                      EditCase{"rule3_no_bounds", 3, 0xF000, 7, 0, 0, right, 8, 8, 0, true},
                      EditCase{"rule4_left", 4, 0x0F00, 4, 0, 0, left, 3, 3, 0, true},
                      EditCase{"rule5_up", 5, 0x0F00, 4, 0, 0, game::pad_up, 5, 5, 0, true},
                      EditCase{"rule2_locked", 2, 0x0F00, 4, 0, 1, game::pad_l, 4, 0x55, 0, false},
                      EditCase{"rule2_C_down", 2, 0x0F00, 4, 0, 0, game::pad_c_down, 5, 5, 0, true},
                      EditCase{"rule12_none", 12, 0x0F00, 4, 9, 0, right, 4, 0x55, 9, false},
                      EditCase{"no_bounds_no_edit", 3, 0x0010, 4, 0, 0, right, 4, 0x55, 0, false}),
    [](const ::testing::TestParamInfo<EditCase>& c) { return std::string(c.param.name); });

TEST(MainLogic, AMovingDisplayBlocksEditing) {
    EditFrame w;
    const u32 a = w.active();
    w.put_u16(a + item::flags, 0x0F00);
    w.put_u16(a + item::display_step, 2);
    w.put_u8(w.desc_at(5, 0) + desc::value_type, 3);
    w.put_u8(a + item::value, 4);
    w.buttons(0, 0, right);
    w.run_logic();
    EXPECT_EQ(w.u8_at(a + item::value), 4u);
}

// idle_exit goes up by one a frame from 0, so it equals count after each pass. The prompt is drawn
// while bit 4 is clear: 15 (0x0F) draws, 16 (0x10) does not, 32 (0x20) draws again, 48 (0x30) does
// not.
TEST(MainLogic, ScreenZeroPromptBlinksAndTheAttractEndsOnASilentPoll) {
    FrameWorld w;
    w.show(0, 0);
    neighbours().answers["func_80125110"] = {no_action};
    w.put_u32(game::menu::idle_exit, 0);
    std::vector<u32> shown;
    for (u32 count = 1; count <= 48; count++) {
        neighbours().calls.clear();
        w.run_logic();
        const auto prompts = calls_of("func_800E4D5C");
        if (!prompts.empty()) {
            EXPECT_EQ(prompts[0].args, (std::vector<u32>{22, 240, 180, 0, 0xC01, prompts[0].args[5]}));
            shown.push_back(count);
        }
    }
    std::vector<u32> expected;
    for (u32 count = 1; count <= 48; count++) {
        if (count <= 15 || (count >= 32 && count <= 47)) {
            expected.push_back(count);
        }
    }
    EXPECT_EQ(shown, expected);

    // At 900 the poll still hears music: no exit; the next frame retries.
    w.put_u32(game::menu::idle_exit, 899);
    // This answer and the next both have bit 16 set and differ in bit 0 alone, so the low part
    // decides: 0x10001 is still playing, 0x10000 is silent.
    neighbours().answers["func_80003B9C"] = {0x10000 | 1};
    w.run_logic();
    EXPECT_EQ(w.u32_at(game::menu_commands::exit_request), 0u);
    EXPECT_EQ(w.u32_at(game::menu::idle_exit), 900u);
    neighbours().answers["func_80003B9C"] = {0x10000};
    neighbours().calls.clear();
    w.run_logic();
    EXPECT_EQ(w.u32_at(game::menu_commands::exit_request), 1u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::menu::idle_exit)), -1);
    EXPECT_TRUE(calls_of("func_8016D164").empty()); // the frame ended at once
    EXPECT_TRUE(w.caller_restored());
}

// Up does not start the variant step, so the first frame goes on to func_8016D164. C-left in the
// second frame starts it, and the frame then ends without that handover.
TEST(MainLogic, ScreenTwentyFourWithoutASideHandsTheFrameOn) {
    FrameWorld w;
    w.show(24, 0);
    neighbours().answers["func_80125110"] = {no_action};
    w.buttons(0, 0, game::pad_up);
    w.run_logic();
    EXPECT_TRUE(calls_of("func_80158934").empty());
    EXPECT_EQ(calls_of("func_8016D164").size(), 1u);

    neighbours().calls.clear();
    // The variant step runs, stores through section 3 and previews on overlay
    // A's model slot 0: variant 0 steps back to 3.
    constexpr u32 slot_0 = 0x80AD0000u;
    // Copies are 66 bytes apart, so copy 3 starts 198 bytes in, at 0x8011C326. The word at
    // 0x8011C154 points at the copy in use and must move from copy 0 to this one.
    constexpr u32 copy_3 = 0x8011C260u + 3 * 66;
    w.put_u32(game::model_slots::slot_block, slot_0);
    w.put_u32(0x8011C154u, 0x8011C260u);
    // The low byte holds the variant: stepping back from 0 wraps to 3, so 0x8400 becomes 0x8403.
    w.put_u16(w.item_at(31, 8) + item::kind, 0x8400);
    w.fill_bytes(copy_3, 0x21, 66);
    w.fill_bytes(slot_0 + game::model_slot::target_colours, 0xEE, 57);
    // A marker value: finding 0x800A0000 in s6 afterwards proves that the frame loaded the
    // register itself.
    w.set_reg(guest::s6, 0x66660000u);
    w.buttons(0, 0, game::pad_c_left);
    w.run_logic();
    ASSERT_EQ(calls_of("func_80158934").size(), 1u);
    EXPECT_EQ(calls_of("func_80158934")[0].args[0], no_action);
    EXPECT_TRUE(calls_of("func_8016D164").empty()); // result = the screen: it stays inline
    EXPECT_EQ(w.u32_at(0x8011C154u), copy_3);
    EXPECT_EQ(w.u16_at(w.item_at(31, 8) + item::kind), 0x8403u);
    EXPECT_EQ(w.u8_at(entry::at(0) + entry::slot_value), 3u);
    EXPECT_EQ(w.reg(guest::s6), 0x800A0000u);
    // The preview: copy 3's look, unpacked, is what slot 0 is to show.
    const auto shown = w.bytes_at(slot_0 + game::model_slot::target_colours, 57);
    EXPECT_EQ(shown, w.bytes_at(0x80171768u, 57));
    EXPECT_NE(shown, std::vector<u8>(57, 0xEE));
    EXPECT_TRUE(w.caller_restored());
}

struct MusicCase {
    u32 screen;
    u32 menu_mode;
    u16 mode;
    s32 track;
};

TEST(MainLogic, MusicFollowsTheScreen) {
    // One screen can play different tracks: 24 plays 14 when word_8017197C is 4 and 13 when it is
    // 0. A track of -1 stands for silence, with no play call made.
    const MusicCase cases[] = {
        {24, 4, 0, 14}, {25, 4, 0, 14}, {29, 4, 0, 14}, {24, 0, 0, 13},  {27, 130, 0, 13}, {26, 5, 0, 13},
        {15, 0, 0, 14}, {16, 0, 0, 14}, {30, 0, 0, 14}, {19, 0, 10, 13}, {20, 0, 2, 12},   {5, 0, 0, 12},
        {0, 0, 0, -1},  {33, 0, 0, -1}, {34, 0, 0, -1}, {31, 0, 0, 12},
    };
    for (const MusicCase& c : cases) {
        FrameWorld w;
        w.put_u16(game::menu::screen_id, static_cast<u16>(c.screen));
        w.put_u32(game::menu::word_8017197C, c.menu_mode);
        w.put_u16(game::menu_selection_state::mode, c.mode);
        w.call(func_80124794);
        EXPECT_EQ(static_cast<s32>(w.u32_at(logic::last_music)), c.track) << "screen " << c.screen;
        const auto played = calls_of("func_80016248");
        if (c.track < 0) {
            EXPECT_TRUE(played.empty()) << "screen " << c.screen;
        } else {
            ASSERT_EQ(played.size(), 1u) << "screen " << c.screen;
            EXPECT_EQ(played[0].args[0], static_cast<u32>(c.track));
            EXPECT_EQ(played[0].args[1], 32u);
            EXPECT_EQ(played[0].args[2], 80u);
        }
    }
}

// Screen 15 alone would play 14. The expected track is asked from func_800FCF38 first, then the
// calls are cleared so that the count of one belongs to the music step.
TEST(MainLogic, MusicOfAPendingCommandIsOverlayAs) {
    FrameWorld w;
    w.put_u16(game::menu::screen_id, 15);
    w.put_u32(game::message_box::pending_command, 9);
    const u32 track = w.call(func_800FCF38);
    neighbours().calls.clear();
    w.call(func_80124794);
    EXPECT_EQ(calls_of("func_800FCF38").size(), 1u);
    EXPECT_EQ(w.u32_at(logic::last_music), track);
}

TEST(MainLogic, InputSourceByScreen) {
    FrameWorld w;
    w.put_u16(game::menu::screen_id, 21);
    EXPECT_EQ(w.call(func_801244C0), 5u);
    w.put_u16(game::menu::screen_id, 34);
    EXPECT_EQ(w.call(func_801244C0), 5u);
    w.put_u16(game::menu::screen_id, 3);
    EXPECT_EQ(w.call(func_801244C0), 0u);
    EXPECT_EQ(w.u32_at(game::main_loop::selector), 0u);

    // Screens 19 and 20: mode 5 takes all, modes 2 and 3 the picking player's controller.
    w.put_u16(game::menu::screen_id, 19);
    w.put_u16(game::menu_selection_state::mode, 5);
    EXPECT_EQ(w.call(func_801244C0), 5u);
    w.put_u16(game::menu_selection_state::mode, 2);
    w.put_u32(game::menu::word_800B1380, 3);
    // Controllers are stored counting from 1 and returned counting from 0, so 4 gives 3. A stored
    // 0 gives 0, not -1.
    w.put_u8(entry::at(3) + entry::controller, 4);
    EXPECT_EQ(w.call(func_801244C0), 3u);
    w.put_u8(entry::at(3) + entry::controller, 0);
    EXPECT_EQ(w.call(func_801244C0), 0u);

    // Screen 23 keeps the word unless its record code takes a controller.
    w.put_u16(game::menu::screen_id, 23);
    w.put_u32(game::main_loop::selector, 7);
    w.put_u32(game::menu_entry::code, 20757);
    EXPECT_EQ(w.call(func_801244C0), 7u);
    w.put_u32(game::menu_entry::code, 20756);
    // Side 1 reads the second slot controller word, 4 bytes in; its 3 comes back as 2.
    w.put_u32(game::menu_selection::side_choice, 1);
    w.put_u32(game::overlay_b_setup_words::slot_controllers + 4, 3);
    EXPECT_EQ(w.call(func_801244C0), 2u);
}

} // namespace
} // namespace menu_test
