/*
 * Drives the menu's command codes one call at a time and checks what each leaves behind: the
 * pending code, the counter, the fade, the sounds asked for and the words in guest memory. A test
 * posts a code, plants the state, code and argument words it reads, and then either runs that code
 * directly with the counter as planted or steps a frame, which raises the counter by one and acts
 * on whatever code is pending. Stepping frames lets a test follow chains in which one code posts
 * the next. Logged calls accumulate, so tests forget them between steps.
 */
#include "command_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <random>

namespace command_test {
namespace {

namespace mc = game::menu_commands;
using namespace menu_buttons;
using namespace words;

constexpr u32 sound_word = 0x8011A7A0;
// The exit request is a 32-bit word, and the two screen numbers are halves behind it at +4 and +6.
// Accessing either screen number as a word would touch the other one too.
constexpr u32 exit_word = 0x8003DD00;
constexpr u32 previous_screen = 0x8003DD06;
constexpr u32 screen_id = 0x8003DD04;
constexpr u32 mode_word = 0x8011B0E0;
constexpr u32 prompt_row = 0x8011A790;
constexpr u32 pak_result = 0x8011A794;
constexpr u32 panel_alpha = 0x800FEF34;
constexpr u32 preview_words = 0x8011BF50;
constexpr u32 char_table = 0x80102074;
constexpr u32 selection_values = 0x8011C3B0;
constexpr u32 s7_object = 0x80170D9C;
constexpr u32 s7_mode = 0x8017197C;
constexpr u32 s7_count = 0x8016EC24;
// The rows are 12 bytes long and the byte at +5 is a signed screen code, so 0xFF reads as -1 and
// 0xFD as -3.
constexpr u32 s7_screens = 0x80166E80;
constexpr u32 loop_sound = 0x80108770;

class MenuCommands : public testing::Test {
protected:
    CommandWorld w;

    // Joins the first n arguments of all calls to one function into a single list, in call order.
    // Two calls with n = 3 compare as six numbers, which checks the number of calls as well. Here
    // n must not exceed the arguments the call recorded.
    std::vector<s32> s7_args(u32 vram, unsigned n = 4) {
        std::vector<s32> out;
        for (const Call& c : w.of(s7_name(vram))) {
            for (unsigned i = 0; i < n; i++) {
                out.push_back(c.args[i]);
            }
        }
        return out;
    }
    // The mode is kept in five places, one common word and one for each of four slots, and a
    // command that changes it has to write them all.
    void expect_mode(s32 m) {
        EXPECT_EQ(w.s32_at(mode_word), m);
        for (u32 k = 0; k < 4; k++) {
            EXPECT_EQ(w.s32_at(0x8011C0F0 + 4 * k), m) << "slot word " << k;
        }
    }
};

// Codes outside 1..105 and those without a row store the options, ask the
// sub-overlay to exit to screen 1 with a full fade and keep the counter.
TEST_F(MenuCommands, CodesWithoutARowStoreTheOptionsAndExit) {
    for (const s32 code : {0, 106, -1, 200, 19, 46, 63, 65, 77, 82, 89, 92, 96, 100, 102}) {
        SCOPED_TRACE(code);
        w.forget();
        w.post(code);
        // The code is run directly, without a frame step, so the counter must come out as exactly
        // 37. The other planted values all differ from the expected ones, so a command that wrote
        // nothing would fail.
        w.set_counter(37);
        w.set_fade(-40);
        w.put_s32(exit_word, 0);
        w.put_u16(previous_screen, 9);
        w.run(code);
        const std::vector<cartridge::SaveTransfer> writes = w.writes();
        ASSERT_EQ(writes.size(), 1u) << "block 1 written";
        EXPECT_EQ(writes[0].offset, 32u + 0x5180);
        EXPECT_EQ(w.s32_at(exit_word), -1);
        EXPECT_EQ(w.u16_at(previous_screen), 1);
        EXPECT_EQ(w.fade(), 255);
        EXPECT_EQ(w.pending(), 0);
        EXPECT_EQ(w.counter(), 37);
        EXPECT_TRUE(w.sounds().empty());
    }
}

TEST_F(MenuCommands, TheCounterIsSaturatedOnEntry) {
    for (const s32 c : {0x7FFE, 0x7FFF, 0x8000, 0x12345}) {
        w.forget_calls();
        w.post(84);
        w.set_counter(c);
        w.run(84);
        // The limit is the largest signed half. 0x7FFE passes unchanged, while 0x8000 and 0x12345
        // both become 0x7FFF, and the command already sees the limited value.
        const s32 seen = c < 0x7FFF ? c : 0x7FFF;
        EXPECT_EQ(w.counter(), seen);
        ASSERT_EQ(w.of("func_800E5050").size(), 1u);
        EXPECT_EQ(w.of("func_800E5050")[0].args, (std::vector<s32>{seen, 400, 40}));
        EXPECT_EQ(w.pending(), 84) << "84 stays pending";
    }
}

// A sound asked for plays once, as the call's last step; a call that asks
// for none plays nothing and leaves the request at -1.
TEST_F(MenuCommands, ASoundPlaysOnceAtTheEndOfItsCall) {
    w.post(87);
    w.frame();
    EXPECT_EQ(w.sounds(), (std::vector<s32>{0x410}));
    // The sound call must be the very last entry in the log, after all the other work of the
    // command.
    EXPECT_EQ(calls().back().name, "func_80015C24");
    EXPECT_EQ(w.pending(), 88);
    EXPECT_EQ(w.fade(), -256);
    for (u32 k = 0; k < 4; k++) {
        EXPECT_EQ(w.s32_at(0x8011BC88 + 4 * k), -1);
    }
    w.forget_calls();
    // The second frame runs code 88, which asks for no sound. A request left standing from code 87
    // would play again here.
    w.frame();
    EXPECT_TRUE(w.sounds().empty());
    EXPECT_EQ(w.s32_at(sound_word), -1);
    EXPECT_EQ(w.pending(), 88) << "88 stays";
}

TEST_F(MenuCommands, TheOpeningFadeOfAMessageAndItsSound) {
    w.post(47);
    // The fade is -8 times the counter, from -8 on the first call to -120 on the fifteenth. The
    // sixteenth call posts code 48 and clears the counter, so it is checked outside the loop.
    for (s32 c = 1; c < 16; c++) {
        w.frame();
        EXPECT_EQ(w.fade(), -8 * c);
        EXPECT_EQ(w.pending(), 47);
        EXPECT_EQ(w.sounds().size(), 1u) << "from counter 1 on";
    }
    EXPECT_EQ(w.sounds(), (std::vector<s32>{0x410})) << "once, at counter 1";
    w.frame();
    EXPECT_EQ(w.pending(), 48);
    EXPECT_EQ(w.counter(), 0);
    EXPECT_EQ(w.s32_at(prompt_row), 1);
}

TEST_F(MenuCommands, TheClosingFadeActsOnTheCodeAtItsEnd) {
    w.post(56);
    w.put_s32(code_word, 0x40B); // an action without S7 code
    w.put_s32(argument_word, 1);
    for (s32 c = 1; c < 16; c++) {
        w.frame();
        // The box fades back from -120 at counter 1 to -8 at counter 15 and reaches 0 on the
        // sixteenth call.
        EXPECT_EQ(w.fade(), 8 * c - 128);
        EXPECT_EQ(w.sounds().size(), 1u) << "from counter 1 on";
    }
    EXPECT_EQ(w.sounds(), (std::vector<s32>{0x411}));
    // The action for the code word must wait for the end of the fade. Had it run earlier, the box
    // would still be visible while its result took effect.
    EXPECT_TRUE(w.of("func_800F8BEC").empty());
    w.frame();
    EXPECT_EQ(w.of("func_800F8BEC").size(), 1u);
    EXPECT_EQ(w.fade(), 0);
    EXPECT_EQ(w.pending(), 0);
    EXPECT_EQ(w.counter(), 0);
}

TEST_F(MenuCommands, AnAnswerOfMinusTwoOpensThePakAgain) {
    w.post(56);
    // An argument of -2 skips the closing fade altogether: the first call already posts 57 and
    // leaves the fade at -77.
    w.put_s32(argument_word, -2);
    w.set_fade(-77);
    w.frame();
    EXPECT_EQ(w.pending(), 57);
    EXPECT_EQ(w.counter(), 0);
    EXPECT_EQ(w.s32_at(argument_word), 0);
    EXPECT_EQ(w.fade(), -77);
    EXPECT_TRUE(w.of("func_800F8BEC").empty());
}

// The pak check opens the pak (no file list to free on the first open), the
// list screen set-up follows, and the pak results that need a message go
// back to the box with the result as its code.
TEST_F(MenuCommands, ThePakCheckChain) {
    w.post(57);
    // Argument 0 marks the first open, with nothing to free and a fade of -256. With the argument
    // 5 used further down, the old list is freed first and the fade is -128.
    w.put_s32(argument_word, 0);
    w.frame();
    EXPECT_EQ(w.of("func_800F0050").size(), 1u);
    EXPECT_TRUE(w.of("func_800F08F8").empty());
    EXPECT_EQ(w.of("func_800F0690").at(0).args, (std::vector<s32>{0}));
    EXPECT_EQ(w.fade(), -256);
    EXPECT_EQ(w.pending(), 58);
    w.frame();
    EXPECT_EQ(w.of("func_800F8E3C").at(0).args, (std::vector<s32>{0}));
    EXPECT_EQ(w.pending(), 59);

    for (const s32 result : {3, 4, 10, 11}) {
        w.post(59);
        w.put_s32(pak_result, result);
        w.put_s32(state_word, 7);
        w.frame();
        EXPECT_EQ(w.pending(), 48) << result;
        // The -2 left here is what makes code 56 open the pak again once the message is closed, so
        // the chain loops back to 57.
        EXPECT_EQ(w.s32_at(argument_word), -2);
        EXPECT_EQ(w.s32_at(state_word), 0);
        // The message code is the result with bit 0x100 set, so 3 becomes 0x103 and 11 becomes
        // 0x10B.
        EXPECT_EQ(w.s32_at(code_word), result | 0x100);
    }
    w.forget_calls();
    w.post(57);
    w.put_s32(argument_word, 5);
    w.frame();
    EXPECT_EQ(w.of("func_800F08F8").size(), 1u) << "the previous list is freed";
    EXPECT_EQ(w.fade(), -128);
}

TEST_F(MenuCommands, AnEmptyPakGivesCodeMinusOne) {
    w.post(57);
    // The planted 44 shows that the -1 is written by the command when it finds no files.
    w.put_s32(code_word, 44);
    w.frame();
    ASSERT_EQ(w.of("func_800F09A4").size(), 1u);
    // A freshly formatted pak has no files.
    EXPECT_EQ(w.s32_at(code_word), -1);
}

TEST_F(MenuCommands, SingleEntryKeepsTheCounterFrom93To94) {
    w.post(93);
    // The frame step makes this 7, and code 93 hands it on uncleared. Code 94 therefore sees a
    // counter that is already past its limit of 4 and ends on its first call. Had 93 cleared the
    // counter, 94 would stay pending.
    w.set_counter(6);
    w.frame();
    EXPECT_EQ(w.pending(), 94);
    EXPECT_EQ(w.counter(), 7);
    EXPECT_EQ(w.sounds(), (std::vector<s32>{0x410}));
    w.frame();
    EXPECT_EQ(w.pending(), 95) << "the counter was 4 or more already";
    EXPECT_EQ(w.counter(), 0);
    w.put_s32(state_word, 0x4321);
    w.frame();
    ASSERT_FALSE(w.shown().empty());
    EXPECT_EQ(w.shown().back(), (Shown{0x4321, 64, 56, 0x500, 32}));
    EXPECT_EQ(w.pending(), 95);
    w.press(game::pad_c_left);
    w.frame();
    EXPECT_EQ(w.pending(), 97);
    EXPECT_EQ(w.of(s7_name(mc::s7_single_entry_end)).size(), 1u);
    EXPECT_EQ(w.sounds().back(), 0x411);
    w.press(0);
    w.set_fade(-30);
    // The closing takes four calls: code 97 is still pending after three, and the fourth sets the
    // fade to 0 and clears the code.
    for (int i = 0; i < 3; i++) {
        w.frame();
    }
    EXPECT_EQ(w.pending(), 97);
    w.frame();
    EXPECT_EQ(w.pending(), 0);
    EXPECT_EQ(w.fade(), 0);
}

// One call of a fade command, with the fade before and after it and the code left pending. A
// pending code of 0 means the command has ended.
struct FadeCase {
    s32 command;
    s32 fade_before;
    s32 fade_after;
    s32 pending_after;
};

TEST_F(MenuCommands, FadeCommands) {
    // Code 105 moves the fade by 8 away from zero, down for negative values and up otherwise, and
    // ends once it is 256 or more from zero, without limiting it: 254 becomes 262. Code 104 adds 8
    // and stops at 0, so -3 gives 0 and not 5. Code 76 adds 8 and ends past the limit at 258. Code
    // 68 adds 16.
    const FadeCase cases[] = {
        {105, -248, -256, 106}, {105, -240, -248, 105}, {105, 0, 8, 105},   {105, 248, 256, 106},
        {105, 254, 262, 106},   {104, -20, -12, 104},   {104, -8, 0, 0},    {104, -3, 0, 0},
        {76, 240, 248, 76},     {76, 250, 258, 0},      {68, -40, -24, 68}, {68, -16, 0, 0},
    };
    for (const FadeCase& f : cases) {
        SCOPED_TRACE(testing::Message() << f.command << " from " << f.fade_before);
        w.post(f.command);
        w.set_counter(5);
        w.set_fade(f.fade_before);
        w.put_s32(exit_word, 0);
        w.frame();
        EXPECT_EQ(w.fade(), f.fade_after);
        EXPECT_EQ(w.pending(), f.pending_after);
        // Only the call that completes the fade of code 76 asks for the exit, and it also sets the
        // previous screen to 0.
        if (f.command == 76 && f.pending_after == 0) {
            EXPECT_EQ(w.s32_at(exit_word), -3);
            EXPECT_EQ(w.u16_at(previous_screen), 0);
        }
    }
}

TEST_F(MenuCommands, ThePakScreenCloseFadesInOver24Calls) {
    w.post(62);
    // The fade is 8 times the counter less 192, so it runs from -184 on the first call to -8 on
    // the twenty-third.
    for (s32 c = 1; c < 24; c++) {
        w.frame();
        EXPECT_EQ(w.fade(), 8 * c - 192);
    }
    w.frame();
    EXPECT_EQ(w.fade(), 0);
    EXPECT_EQ(w.pending(), 0);
}

TEST_F(MenuCommands, ThePastLimitFadeOf105EndsInTheDefaultPath) {
    w.post(105);
    w.set_fade(-248);
    w.frame();
    EXPECT_EQ(w.pending(), 106);
    EXPECT_EQ(w.fade(), -256);
    // Code 106 has no row, so this frame takes the path that stores the options, asks for the exit
    // and sets the fade to 255.
    w.frame();
    EXPECT_EQ(w.pending(), 0);
    EXPECT_EQ(w.s32_at(exit_word), -1);
    EXPECT_EQ(w.fade(), 255);
}

TEST_F(MenuCommands, NoticeOfACharacterWithoutMusicEndsAtOnce) {
    // 0xFFFF in a character's half means no music. Rows are 12 bytes long, so character 3 is at
    // +36, matching the state word set below.
    w.put_u16(char_table + 12 * 3, 0xFFFF);
    w.post(66);
    w.put_s32(state_word, 3);
    w.set_counter(11);
    w.set_fade(-50);
    w.run(66);
    EXPECT_EQ(w.pending(), 0);
    EXPECT_EQ(w.counter(), 11);
    EXPECT_EQ(w.fade(), -50);
}

TEST_F(MenuCommands, NoticeOfACharacterWithMusicWaitsForAButton) {
    w.put_u16(char_table + 12 * 2, 4);
    w.post(66);
    w.put_s32(state_word, 2);
    // Seven calls go from -16 to -112 in steps of 16. The eighth reaches -128 and moves on to code
    // 67, which then waits for a button.
    for (s32 f = -16; f > -128; f -= 16) {
        w.frame();
        EXPECT_EQ(w.fade(), f);
        EXPECT_EQ(w.pending(), 66);
    }
    w.frame();
    EXPECT_EQ(w.fade(), -128);
    EXPECT_EQ(w.pending(), 67);
    w.frame();
    EXPECT_EQ(w.pending(), 67);
    w.press(B);
    w.frame();
    EXPECT_EQ(w.pending(), 68);
}

// A notice starts the value sequence of its argument: one the table has
// waits for a button and fades in; one it lacks becomes the music notice.
TEST_F(MenuCommands, NoticeWithASequence) {
    // These are the same 12-byte rows as char_table, seen 4 bytes earlier: the sequence address is
    // the word at +0 and the music half is at +4. An address of 0 means the row has no sequence.
    constexpr u32 sequences = 0x80102070;
    w.put_u32(sequences + 12 * 5, 0x80A70000);
    w.put_u32(sequences + 12 * 6, 0);
    w.post(69);
    w.put_s32(argument_word, 6);
    w.frame();
    EXPECT_EQ(w.pending(), 66);
    w.post(69);
    w.put_s32(argument_word, 5);
    w.frame();
    EXPECT_EQ(w.pending(), 70);
    // For argument 5, func_800EAD34 receives 6 at the start, -1 while the notice waits, and 0 on
    // the first call of the closing fade.
    EXPECT_EQ(w.of("func_800EAD34").at(0).args, (std::vector<s32>{6}));
    w.forget_calls();
    w.frame();
    EXPECT_EQ(w.pending(), 70);
    EXPECT_EQ(w.of("func_800EAD34").at(0).args, (std::vector<s32>{-1}));
    w.press(A);
    w.frame();
    EXPECT_EQ(w.pending(), 71);
    w.press(0);
    w.set_fade(-20);
    w.forget_calls();
    w.frame();
    EXPECT_EQ(w.of("func_800EAD34").at(0).args, (std::vector<s32>{0}));
    // The closing fade adds 16 a call and stops at zero: -20 becomes -4, and the next call gives 0
    // rather than 12.
    EXPECT_EQ(w.fade(), -4);
    w.frame();
    EXPECT_EQ(w.fade(), 0);
    EXPECT_EQ(w.pending(), 0);
}

// Starts each test inside code 74 with three choices, in the code word, and the first one
// selected, in the state word. The values are 700 plus the index, so a value passed on tells which
// choice it came from.
class Selection : public MenuCommands {
protected:
    void SetUp() override {
        w.put_u32(s7_object, 0x80A00000);
        for (u32 i = 0; i < 4; i++) {
            w.put_u16(selection_values + 2 * i, static_cast<u16>(700 + i));
        }
        w.post(74);
        w.put_s32(code_word, 3);
        w.put_s32(state_word, 0);
    }
    s32 state() const { return w.s32_at(state_word); }
};

TEST_F(Selection, MovesWithinTheChoicesWithTheRepeatHalf) {
    struct Move {
        s32 from;
        u16 repeated;
        s32 to;
    };
    // The selection stops at both ends and does not wrap: up from 0 stays at 0, and down from 2
    // stays at 2 with three choices. A call without a move must neither update the picture nor
    // play a sound.
    for (const Move m : {Move{0, UP, 0}, Move{2, DOWN, 2}, Move{0, DOWN, 1}, Move{2, UP, 1}, Move{1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << m.from << " by 0x" << std::hex << m.repeated);
        w.forget_calls();
        w.put_s32(state_word, m.from);
        // Only the repeat half is set, so a move that looked at the newly pressed buttons would
        // fail here.
        w.press(0, m.repeated);
        w.frame();
        EXPECT_EQ(state(), m.to);
        if (m.to != m.from) {
            EXPECT_EQ(s7_args(mc::s7_choice_update, 3), (std::vector<s32>{s32(0x80A00440u), 9, m.to}));
            EXPECT_EQ(w.of("func_800FB97C").at(0).args, (std::vector<s32>{700 + m.to}));
            EXPECT_EQ(w.sounds(), (std::vector<s32>{0x404}));
        } else {
            EXPECT_TRUE(w.of(s7_name(mc::s7_choice_update)).empty());
            EXPECT_TRUE(w.sounds().empty());
        }
        EXPECT_EQ(w.pending(), 74);
    }
}

TEST_F(Selection, AMoveIsNeverConfirmedInItsCall) {
    // A and DOWN arrive in the same call. The move wins and the confirm is ignored, so a choice is
    // never taken before it has been shown. A in the next call confirms it.
    w.press(A, DOWN);
    w.frame();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(w.pending(), 74);
    EXPECT_EQ(w.sounds(), (std::vector<s32>{0x404}));
    w.press(A, 0);
    w.forget_calls();
    w.frame();
    EXPECT_EQ(w.pending(), 75);
    EXPECT_EQ(w.sounds(), (std::vector<s32>{0x403}));
    EXPECT_EQ(s7_args(mc::s7_set_screen, 1), (std::vector<s32>{13}));
}

TEST_F(Selection, S7BusyHoldsTheConfirm) {
    // While S7 is busy the press is dropped and the code stays at 74. Once it is free, C-left
    // confirms just as START or A would.
    w.s7_busy(32);
    w.press(START);
    w.frame();
    EXPECT_EQ(w.pending(), 74);
    w.s7_busy(0);
    w.put_s32(s7_mode, 4);
    w.press(game::pad_c_left);
    w.frame();
    EXPECT_EQ(w.pending(), 75);
    // A mode of 4 is passed on as the screen, where the earlier test, which sets no mode, gets 13.
    EXPECT_EQ(s7_args(mc::s7_set_screen, 1), (std::vector<s32>{4}));
}

TEST_F(Selection, CRightShowsThePanelWhileHeld) {
    w.press(0);
    w.hold(game::pad_c_right);
    w.frame();
    EXPECT_EQ(w.s32_at(panel_alpha), 160);
    // The panel follows the held buttons and not the pressed ones, so letting go must hide it on
    // the very next call.
    w.hold(0);
    w.frame();
    EXPECT_EQ(w.s32_at(panel_alpha), 0);
}

TEST_F(MenuCommands, ChoiceWithPreviewRunsItsChain) {
    for (u32 i = 0; i < 4; i++) {
        w.put_u16(selection_values + 2 * i, static_cast<u16>(900 + i));
    }
    w.post(72);
    w.put_s32(state_word, 2);
    // Four choices with the state at 2 pick the third value, 902. The argument, 21, is used only
    // at the end, as the screen to go to.
    w.put_s32(code_word, 4);
    w.put_s32(argument_word, 21);
    w.put_u16(s7_count, 3);
    w.frame();
    expect_mode(-10);
    EXPECT_EQ(w.pending(), 73);
    EXPECT_EQ(w.of("func_800FB97C").at(0).args, (std::vector<s32>{902}));
    EXPECT_EQ(s7_args(mc::s7_choice_setup, 3), (std::vector<s32>{1, 0xA09, 0, 2, 0xA09, 0}));
    EXPECT_EQ(w.sounds(), (std::vector<s32>{0x401}));
    // Code 73 starts with a cleared counter and waits for 8. These seven calls leave it pending
    // and the eighth posts 74. Code 75 waits the same way after the confirm.
    for (int i = 0; i < 7; i++) {
        w.frame();
    }
    EXPECT_EQ(w.pending(), 73);
    w.frame();
    EXPECT_EQ(w.pending(), 74) << "at counter 8";
    EXPECT_EQ(s7_args(mc::s7_set_screen, 1), (std::vector<s32>{14}));
    w.press(A);
    w.frame();
    EXPECT_EQ(w.pending(), 75);
    w.press(0);
    for (int i = 0; i < 7; i++) {
        w.frame();
    }
    EXPECT_EQ(w.pending(), 75);
    w.frame();
    EXPECT_EQ(w.pending(), 0);
    EXPECT_EQ(w.u16_at(screen_id), 21);
    // The count of 3 planted above drops by one when the preview ends.
    EXPECT_EQ(w.u16_at(s7_count), 2);
    expect_mode(-1);
    EXPECT_EQ(s7_args(mc::s7_choice_end, 1), (std::vector<s32>{1}));
}

TEST_F(MenuCommands, ANegativeChoiceCountTakesTheStateAsTheValue) {
    w.post(72);
    w.put_s32(state_word, 0x1234);
    // With a negative count there is no list to index, so the state word itself, 0x1234, is passed
    // on. Using it as an index would read far outside the four values.
    w.put_s32(code_word, -1);
    w.frame();
    EXPECT_EQ(w.of("func_800FB97C").at(0).args, (std::vector<s32>{0x1234}));
}

TEST_F(MenuCommands, ModelScreensShowTwoThreeOrFourModels) {
    struct Case {
        u16 option;
        u32 models;
        u32 config;
    };
    // Bit 0x80 alone gives three models and bit 0x10 gives two. The last case sets both, and 0x10
    // must win.
    for (const Case c : {Case{0, 4, 5}, Case{0x80, 3, 2}, Case{0x10, 2, 0}, Case{0x90, 2, 0}}) {
        SCOPED_TRACE(c.option);
        w.forget_calls();
        w.put_u16(game_option, c.option);
        w.post(84);
        w.frame();
        const std::vector<Call> posed = w.of("s7_model_setup");
        ASSERT_EQ(posed.size(), c.models);
        for (u32 k = 0; k < c.models; k++) {
            EXPECT_EQ(posed[k].args, (std::vector<s32>{s32(k), s32(k), 0, 6}));
        }
        EXPECT_EQ(w.u32_at(config_word), c.config);
        EXPECT_EQ(w.of("func_800F5350").at(0).args, (std::vector<s32>{-1, 0, 1000, 1000, 255, 32}));
        expect_mode(-6);
    }
}

TEST_F(MenuCommands, Command83ChoosesItsScreenByTheArgument) {
    w.put_u32(preview_words, 7);
    w.post(83);
    w.frame();
    EXPECT_EQ(s7_args(mc::s7_set_screen, 1), (std::vector<s32>{9}));
    EXPECT_EQ(w.u32_at(preview_words), 7u);
    w.forget_calls();
    // The argument changes while the command is running, and the second call already uses screen
    // 11. The screen is therefore chosen on each call and not just on the first.
    w.put_s32(argument_word, 1);
    w.frame();
    EXPECT_EQ(s7_args(mc::s7_set_screen, 1), (std::vector<s32>{11}));
    EXPECT_EQ(w.u32_at(preview_words), 0u);
    // Two calls are already done, so five more bring the counter to 7 with the code still pending,
    // and the next call ends it.
    for (int i = 0; i < 5; i++) {
        w.frame();
    }
    EXPECT_EQ(w.pending(), 83);
    w.frame();
    EXPECT_EQ(w.pending(), 0) << "at counter 8";
}

TEST_F(MenuCommands, Command86GoesToTheDemoOnCodeMinusTwo) {
    // The code at +5 of row 6 is made -1. Code 85 replaces a negative screen code with 12, unlike
    // code 103 further down, which passes -3 on as it is.
    w.put_u8(s7_screens + 12 * 6 + 5, 0xFF);
    w.put_u16(screen_id, 6);
    w.post(85);
    w.frame();
    EXPECT_EQ(s7_args(mc::s7_set_screen, 1), (std::vector<s32>{12})) << "a negative screen code gives 12";
    EXPECT_EQ(w.pending(), 86);

    w.put_s32(code_word, -2);
    w.put_u32(preview_words + 8, 3);
    // While S7 is busy the -2 has to stay in the code word, or the request for the demo would be
    // lost before the command could act on it.
    w.s7_busy(32);
    w.frame();
    EXPECT_EQ(w.pending(), 86) << "held while S7 is busy";
    EXPECT_EQ(w.s32_at(code_word), -2);
    w.s7_busy(0);
    w.frame();
    EXPECT_EQ(w.pending(), 98);
    EXPECT_EQ(w.counter(), 0);
    EXPECT_EQ(w.s32_at(code_word), 0);
    EXPECT_EQ(w.u32_at(preview_words + 8), 0u);
}

TEST_F(MenuCommands, Command86GoesToTheScreenOfItsCode) {
    for (const s32 code : {5, -1}) {
        w.post(86);
        w.put_u16(screen_id, 2);
        w.put_s32(code_word, code);
        w.frame();
        EXPECT_EQ(w.pending(), 0);
        // A code of zero or more becomes the new screen, while -1 leaves the planted screen 2 in
        // place. Either way the command ends and clears the code word.
        EXPECT_EQ(w.u16_at(screen_id), code < 0 ? 2 : code);
        EXPECT_EQ(w.s32_at(code_word), 0);
        expect_mode(-1);
    }
}

TEST_F(MenuCommands, Command88ShowsTheKeyedListOfItsState) {
    for (const s32 state : {0, 1}) {
        w.forget_calls();
        w.post(88);
        w.put_s32(state_word, state);
        w.frame();
        // State 0 selects list 16 and state 1 list 17. Both keyed lines share the numbers derived
        // from it, so state 0 gives 26 and 316 for each, on rows 20 and 21.
        const u32 n = state == 0 ? 16 : 17;
        EXPECT_EQ(w.shown(), (std::vector<Shown>{{list_key(n, 0), s32(10 + n), 20, 48, 300 + n},
                                                 {list_key(n, 1), s32(10 + n), 21, 48, 300 + n}}));
        EXPECT_EQ(w.pending(), 88);
    }
}

TEST_F(MenuCommands, ReturnToAScreenFadesToZeroThenEnds) {
    w.put_u8(s7_screens + 12 * 4 + 5, 0xFD);
    w.post(103);
    w.put_s32(state_word, 4);
    w.set_fade(40);
    w.frame();
    EXPECT_EQ(w.fade(), 24);
    EXPECT_EQ(w.u16_at(screen_id), 4);
    EXPECT_EQ(s7_args(mc::s7_set_screen, 1), (std::vector<s32>{-3}));
    EXPECT_EQ(w.of("func_800F97E8").at(0).args, (std::vector<s32>{1}));
    w.frame();
    EXPECT_EQ(w.fade(), 8);
    EXPECT_TRUE(w.of(s7_name(mc::s7_screen_effect)).empty());
    // The fade goes 40, 24, 8 and then stops at 0 rather than -8. The planted 30 becomes 31 in
    // that last call, which shows that this command ends without clearing the counter.
    w.set_counter(30);
    w.frame();
    EXPECT_EQ(w.fade(), 0);
    EXPECT_EQ(w.pending(), 0);
    EXPECT_EQ(w.counter(), 31) << "ends without clearing the counter";
    EXPECT_EQ(s7_args(mc::s7_screen_effect, 1), (std::vector<s32>{22}));
    EXPECT_EQ(w.of("func_800EE92C").back().args, (std::vector<s32>{1, 1}));
    EXPECT_EQ(w.of("func_800EACCC").back().args, (std::vector<s32>{-1, 0}));
}

TEST_F(MenuCommands, TheEndOfTheIntroHandsOverToTheMenu) {
    w.put_s32(loop_sound, 0x33);
    w.post(18);
    // The frame step turns this into 5, the counter at which the hand-over is seen to run here,
    // and the counter is left at 5 afterwards.
    w.set_counter(4);
    w.frame();
    EXPECT_EQ(w.fade(), 255);
    EXPECT_EQ(w.of("func_80015CB8").at(0).args, (std::vector<s32>{0x33}));
    EXPECT_EQ(w.s32_at(loop_sound), -1);
    EXPECT_EQ(w.s32_at(exit_word), -2);
    EXPECT_EQ(w.u16_at(previous_screen), 34);
    EXPECT_EQ(w.pending(), 0);
    EXPECT_EQ(w.counter(), 5);
    EXPECT_EQ(w.of("func_800F1EBC").size(), 1u);
    EXPECT_EQ(w.of("func_80015DDC").at(0).args, (std::vector<s32>{0}));
}

// Every code, with random counters, states and code words, runs without a
// trap: the process would end on a jump-table miss, a break or a lookup miss.
TEST_F(MenuCommands, AnyCodeWithRandomWordsRunsWithoutATrap) {
    // The fixed seed gives the same sequence on every run, so a failing code can be reproduced.
    std::mt19937 random(84);
    for (s32 code = -1; code <= 200; code++) {
        for (int round = 0; round < 3; round++) {
            w.post(code);
            w.set_counter(static_cast<s32>(random() % 600));
            w.put_s32(state_word, static_cast<s32>(random() % 16));
            // The ranges reach past the ordinary values on purpose: code words run from -3 to 20,
            // arguments from -2 to 4 and fades from -255 to 255, so the negative special cases
            // come up too.
            w.put_s32(code_word, static_cast<s32>(random() % 24) - 3);
            w.put_s32(argument_word, static_cast<s32>(random() % 7) - 2);
            w.set_fade(static_cast<s32>(random() % 511) - 255);
            w.press(static_cast<u16>(random()), static_cast<u16>(random()));
            w.run(code);
        }
        calls().clear();
        w.clear();
    }
    // Reaching this line is the whole check, since a trap would already have ended the process.
    SUCCEED();
}

} // namespace
} // namespace command_test
