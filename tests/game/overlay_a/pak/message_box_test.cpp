/*
 * Drives the pak message box in the guest machine: func_800F8E0C posts it, func_800F809C runs a
 * frame of it, and func_800F8BEC carries out the action of the answered code. The three share
 * words in guest memory, such as the code, the pending command and the argument word that holds
 * the answer. frame() sets the code and phase before its call, again() goes on from what the last
 * frame left, and act() sets the answer itself. The S7 functions that the actions reach are
 * replaced by recorders, whose log act() empties before it runs an action.
 */
#include "../pak_world.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/pak/pak_access.hpp"
#include "game/overlay_a/save/save_memory.hpp"

#include <gtest/gtest.h>

namespace overlay_a_test {
namespace {

namespace box = game::message_box;
namespace pak = game::pak_access;

using namespace menu_buttons;

// S7's code the actions reach through the lookup, recorded with its first
// argument (0 for the entries that take none).
std::vector<std::pair<u32, u32>>& s7_calls() {
    static std::vector<std::pair<u32, u32>> calls;
    return calls;
}
template <u32 Vram, bool Argument = true>
void s7_code(u8*, guest_context* ctx) {
    // Where the function takes no argument, a 0 is logged instead of whatever a0 happens to hold.
    s7_calls().emplace_back(Vram, Argument ? guest::reg_u32(ctx, guest::a0) : 0u);
}
using Calls = std::vector<std::pair<u32, u32>>;

class MessageBox : public testing::Test {
protected:
    PakWorld w;

    void SetUp() override {
        s7_calls().clear();
        w.stand_in(0x8015E114, s7_code<0x8015E114>);
        w.stand_in(0x8015EC58, s7_code<0x8015EC58>);
        w.stand_in(0x801466D8, s7_code<0x801466D8, false>);
        w.stand_in(0x80145874, s7_code<0x80145874>);
        w.stand_in(0x8015E4C4, s7_code<0x8015E4C4>);
        w.stand_in(0x80147F70, s7_code<0x80147F70>);
        w.stand_in(0x8014A6A4, s7_code<0x8014A6A4, false>);
        w.stand_in(0x80152524, s7_code<0x80152524, false>);
        w.stand_in(0x80153D20, s7_code<0x80153D20, false>);
        w.stand_in(0x80154CE4, s7_code<0x80154CE4>);
    }

    // One frame of the box for code c in phase p with these buttons.
    s32 frame(u32 c, s32 p, u16 buttons = 0) {
        // The prompt row and the button prompt are not set here, so a test that depends on them
        // writes them first.
        w.put_u32(box::code_word, c);
        w.put_s32(box::pending_command, p);
        w.press(buttons);
        w.clear();
        // In these tests 0 means the box stays open, and 1 or -1 that it is done.
        return static_cast<s32>(w.call(func_800F809C));
    }
    // A further frame of the box as it stands.
    s32 again(u16 buttons) {
        // Code and phase stay as they are, so a change the last frame made to them takes effect
        // now.
        w.press(buttons);
        w.clear();
        return static_cast<s32>(w.call(func_800F809C));
    }
    s32 row() const { return w.s32_at(box::prompt_row); }
    s32 sound() const { return w.s32_at(box::sound_request); }
    s32 argument() const { return w.s32_at(game::menu_commands::argument_word); }

    void act(u32 c, s32 a, u32 v) {
        w.put_u32(box::code_word, c);
        w.put_s32(game::menu_commands::argument_word, a);
        w.put_u32(game::attract_screens::state_word, v);
        w.clear();
        s7_calls().clear();
        w.call(func_800F8BEC);
    }
    s32 counter() const { return static_cast<std::int16_t>(w.u16_at(game::menu::history_depth)); }
};

TEST_F(MessageBox, PostingOpensTheBoxWithItsCodeAndState) {
    w.put_s32(game::attract_screens::frame_counter, 40);
    w.put_s32(game::menu_commands::argument_word, 1);
    w.call(func_800F8E0C, {0x404, 0x8123});
    EXPECT_EQ(w.s32_at(box::pending_command), 47);
    EXPECT_EQ(w.s32_at(game::attract_screens::frame_counter), 0);
    EXPECT_EQ(argument(), 0);
    EXPECT_EQ(w.u32_at(game::attract_screens::state_word), 0x8123u);
    EXPECT_EQ(w.u32_at(box::code_word), 0x404u);
}

TEST_F(MessageBox, BOnTheFirstRowMovesToTheSecondAndASecondBCancels) {
    w.put_s32(box::prompt_row, 0);
    EXPECT_EQ(frame(0x403, 48, B), 0);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(sound(), 1033);
    EXPECT_EQ(argument(), 0);
    EXPECT_EQ(w.lists(), (std::vector<u32>{26}));
    EXPECT_EQ(w.shown()[2], (Shown{1106, 224, 140, 48, 32}));
    // The third number is 154 with the second row current; with the first row it is 140, as the
    // next test shows.
    EXPECT_EQ(w.shown()[3], (Shown{634, 224, 154, 48, 289}));
    EXPECT_EQ(again(B), -1);
    EXPECT_EQ(argument(), -1);
    EXPECT_EQ(sound(), 1027);
}

TEST_F(MessageBox, TheRowsAnswerOnA) {
    w.put_s32(box::prompt_row, 0);
    EXPECT_EQ(frame(0x406, 48, A), 1);
    EXPECT_EQ(argument(), 1);
    EXPECT_EQ(sound(), 1032);
    EXPECT_EQ(w.shown()[3], (Shown{634, 224, 140, 48, 289}));
    w.put_s32(box::prompt_row, 1);
    // START next to A changes nothing, and alone it is no answer, as the frame at the end of the
    // test shows.
    EXPECT_EQ(frame(0x406, 48, A | START), -1);
    EXPECT_EQ(sound(), 1027);
    // No button: no answer, no sound.
    w.put_s32(box::sound_request, -1);
    EXPECT_EQ(frame(0x406, 48, START), 0);
    EXPECT_EQ(sound(), -1);
    EXPECT_EQ(argument(), 0);
}

TEST_F(MessageBox, TheDPadWithAOnlyTogglesTheRow) {
    for (u16 pad : {static_cast<u16>(UP | DOWN), UP, DOWN}) {
        w.put_s32(box::prompt_row, 0);
        // A and B are down too, yet the row moves and no answer is given: the D-pad goes first. UP
        // and DOWN together move one row, not two.
        EXPECT_EQ(frame(0x407, 48, static_cast<u16>(pad | A | B)), 0);
        EXPECT_EQ(row(), 1);
        EXPECT_EQ(sound(), 1033);
        EXPECT_EQ(argument(), 0);
        EXPECT_EQ(again(pad), 0);
        EXPECT_EQ(row(), 0);
    }
}

// Codes without a list answer 1 at once in phase 48; 0x104 in phase 51 also shows none but stays
// open. Bit 0x200 of the code picks the save side, so 0x240 expects 1 and 0x401 expects 0.
TEST_F(MessageBox, EachCodeShowsItsLists) {
    struct Case {
        u32 code;
        s32 phase;
        std::vector<u32> lists;
        s32 result; // with no button
    };
    const Case cases[] = {
        {0x101, 0, {4}, 0},   {0x240, 0, {3, 4}, 0}, {0x107, 48, {6}, 0},  {0x208, 48, {7}, 0},  {0x401, 48, {27}, 0},
        {0x402, 48, {28}, 0}, {0x404, 48, {20}, 0},  {0x406, 48, {21}, 0}, {0x408, 48, {18}, 0}, {0x40A, 48, {18}, 0},
        {0x103, 49, {9}, 0},  {0x20B, 50, {10}, 0},  {0x104, 51, {}, 0},   {0x105, 50, {5}, 0},  {0x102, 48, {}, 1},
        {0x106, 48, {}, 1},   {0x109, 48, {}, 1},    {0x206, 48, {}, 1},   {0x209, 48, {}, 1},   {0x405, 48, {}, 1},
        {0x40C, 48, {}, 1},   {0x000, 48, {}, 1},    {0x301, 48, {}, 1},
    };
    for (const Case& c : cases) {
        w.put_s32(box::button_prompt, 0);
        EXPECT_EQ(frame(c.code, c.phase), c.result) << std::hex << c.code;
        EXPECT_EQ(w.lists(), c.lists) << std::hex << c.code;
        EXPECT_EQ(w.s32_at(box::save_side), (c.code & 0x200) != 0 ? 1 : 0) << std::hex << c.code;
    }
}

TEST_F(MessageBox, MessagesCloseOnAConfirmingButton) {
    for (u32 code : {0x107u, 0x401u, 0x40Bu}) {
        for (u16 b : {A, B, START}) {
            w.put_s32(box::button_prompt, 0);
            EXPECT_EQ(frame(code, 48, b), 1) << std::hex << code;
            EXPECT_EQ(w.s32_at(box::button_prompt), 1);
        }
        w.put_s32(box::button_prompt, 0);
        EXPECT_EQ(frame(code, 48, UP), 0);
        EXPECT_EQ(w.s32_at(box::button_prompt), 1);
    }
}

TEST_F(MessageBox, TheStateWordPicksTheListOf0x40B) {
    // Bits 0x80 and 0x04 alone decide. 0xFFFFFF7B has all bits but those two and gives list 25,
    // the same as 0.
    for (const auto& [state, list] : {std::pair{0x84u, 22u}, std::pair{0x04u, 23u}, std::pair{0x80u, 24u},
                                      std::pair{0x00u, 25u}, std::pair{0xFFFFFF7Bu, 25u}}) {
        w.put_u32(game::attract_screens::state_word, state);
        frame(0x40B, 48);
        EXPECT_EQ(w.lists(), (std::vector<u32>{list})) << std::hex << state;
    }
}

TEST_F(MessageBox, ASuccessfulRepairShowsList9) {
    // Opening the pak gives 5 here, where TheFilePromptCreatesTheGamesFile gets 0 after its file
    // is made.
    ASSERT_EQ(w.call(func_800F0050, {0}), 5u);
    w.put_s32(box::prompt_row, 0);
    EXPECT_EQ(frame(0x10B, 48, A), 0);
    EXPECT_EQ(w.lists(), (std::vector<u32>{11}));
    EXPECT_EQ(w.shown()[2], (Shown{1177, 160, 120, 48, 32}));
    // The repair runs in the same frame that takes the A, while list 11 is still shown; phase 49
    // then brings list 9 on the next frame.
    EXPECT_EQ(w.s32_at(box::pending_command), 49);
    EXPECT_EQ(w.u8_at(game::save_memory::pak_port), 255u);
    EXPECT_EQ(again(0), 0);
    EXPECT_EQ(w.lists(), (std::vector<u32>{9}));
    EXPECT_EQ(again(B), 1);
}

// After a failed repair the pak is opened again, and the new code is the side's base plus that
// result: 10 gives 0x20A. Results 3, 4 and 10 move to phase 50, while 6 and 1 leave the box in
// phase 48.
TEST_F(MessageBox, AFailedRepairShowsTheReopenedResult) {
    struct Case {
        s32 reopened;
        s32 phase;
        u32 code;
    };
    // A pak the repair could not mend (3, 4, 10, 11) ends on list 10; any other result asks again.
    const Case cases[] = {{4, 50, 0x204},  {3, 50, 0x203}, {10, 50, 0x20A},
                          {11, 50, 0x20B}, {6, 48, 0x206}, {1, 48, 0x201}};
    for (const Case& c : cases) {
        ASSERT_EQ(w.call(func_800F0050, {0}), 5u);
        w.put_s32(box::prompt_row, 0);
        pak_record().forced["repair"] = {4};
        // The repair forgets the port: opening again sets the pak up, which answers here.
        pak_record().forced["set up"] = {c.reopened == 11 ? 1 : c.reopened};
        if (c.reopened == 11) {
            pak_record().forced["set up"] = {11};
        }
        EXPECT_EQ(frame(0x204, 48, A), 0) << c.reopened;
        if (c.reopened != 11) {
            EXPECT_EQ(w.u32_at(box::code_word), c.code) << c.reopened;
            EXPECT_EQ(w.s32_at(box::pending_command), c.phase) << c.reopened;
        }
        EXPECT_EQ(row(), 1);
        // A forced result left over could reach the next case's opening, which has to give 5
        // again.
        pak_record().forced.clear();
    }
    // Result 4: list 10 until A, B or START.
    ASSERT_EQ(w.call(func_800F0050, {0}), 5u);
    w.put_s32(box::prompt_row, 0);
    pak_record().forced["repair"] = {4};
    pak_record().forced["set up"] = {4};
    frame(0x104, 48, A);
    EXPECT_EQ(again(0), 0);
    EXPECT_EQ(w.lists(), (std::vector<u32>{10}));
    EXPECT_EQ(again(START), 1);
}

TEST_F(MessageBox, DecliningTheRepairClosesWithArgument0) {
    w.put_s32(box::prompt_row, 1);
    w.put_s32(game::menu_commands::argument_word, -2);
    // The second row closes this box with 1 and the argument 0, where the same row of 0x406
    // returns -1. The -2 written before shows that the 0 is set by the frame.
    EXPECT_EQ(frame(0x10A, 48, A), 1);
    EXPECT_EQ(argument(), 0);
    EXPECT_EQ(w.lists(), (std::vector<u32>{8}));
}

TEST_F(MessageBox, TheFilePromptCreatesTheGamesFile) {
    w.give_custom_blocks();
    w.put_s32(box::prompt_row, 0);
    w.forget();
    EXPECT_EQ(frame(0x105, 48, A), -1);
    EXPECT_EQ(w.lists(), (std::vector<u32>{5, 0}));
    EXPECT_EQ(w.u32_at(box::code_word), 0u);
    // Save entry 13 written, in the guard.
    ASSERT_FALSE(w.writes().empty());
    EXPECT_TRUE(w.writes().back().guarded);
    EXPECT_EQ(w.call(func_800F0050, {0}), 0u);
    // A second creation fails: the box shows that result next.
    w.put_s32(box::prompt_row, 0);
    EXPECT_EQ(frame(0x205, 48, A), 0);
    // The failed creation's result 9 is added to the side's base, 0x200 here and 0x100 below, and
    // the box goes on in phase 48.
    EXPECT_EQ(w.u32_at(box::code_word), 0x209u);
    EXPECT_EQ(w.s32_at(box::pending_command), 48);
    w.put_s32(box::prompt_row, 0);
    EXPECT_EQ(frame(0x105, 48, A), 0);
    EXPECT_EQ(w.u32_at(box::code_word), 0x109u);
    // The second row closes without creating.
    w.put_s32(box::prompt_row, 1);
    // A creation would fail here as before and return 0, so the 1 shows that none was tried.
    EXPECT_EQ(frame(0x105, 48, A), 1);
}

TEST_F(MessageBox, TheClosingMessageReadsBlock1Back) {
    EXPECT_EQ(frame(0x101, 48), 0);
    EXPECT_EQ(w.lists(), (std::vector<u32>{4, 2}));
    EXPECT_EQ(w.s32_at(box::button_prompt), 1);
    // Overwritten with 0xAB so that the match with the device below must come from a fresh read.
    // Offsets on the device are 32 bytes further than in the image.
    w.put_bytes(w.image() + 0x5180, std::vector<u8>(16, 0xAB));
    EXPECT_EQ(again(A), -1);
    EXPECT_EQ(w.u32_at(box::code_word), 0u);
    EXPECT_EQ(w.image_bytes(0x5180, 16), w.device(32 + 0x5180, 16));
    // 0x105 in phase 49: the save side shows list 2 itself, the other runs the closing message.
    EXPECT_EQ(frame(0x205, 49, B), 1);
    EXPECT_EQ(w.lists(), (std::vector<u32>{5, 2}));
    EXPECT_EQ(frame(0x105, 49, B), -1);
    EXPECT_EQ(w.lists(), (std::vector<u32>{5, 2}));
}

TEST_F(MessageBox, ConfirmedCodesRunTheirActions) {
    w.put_u16(game::menu::history_depth, 2);
    // State 3 picks the fourth 12-byte record, whose byte 5 is 0xF9. It is read signed, so S7's
    // function gets -7, which is 0xFFFFFFF9.
    w.put_u8(box::s7_screens + 12 * 3 + 5, 0xF9);
    act(0x401, 1, 3);
    EXPECT_EQ(w.u16_at(game::menu::screen_id), 3u);
    EXPECT_EQ(s7_calls(), (Calls{{0x8015E114, 0xFFFFFFF9}}));
    EXPECT_EQ(counter(), 2);

    // Declining calls nothing and lowers the counter from 2 to 1; confirming below leaves it at 1.
    act(0x403, -1, 5);
    EXPECT_TRUE(s7_calls().empty());
    EXPECT_EQ(counter(), 1);
    act(0x403, 1, 5);
    EXPECT_EQ(s7_calls(), (Calls{{0x8015EC58, 0xFFFFFFFF}, {0x801466D8, 0}, {0x80145874, 1}}));
    EXPECT_EQ(w.u16_at(game::menu::screen_id), 18u);
    EXPECT_EQ(w.u32_at(game::attract_screens::state_word), 0u);
    EXPECT_EQ(counter(), 1);
}

TEST_F(MessageBox, Code0x404ChangesTheScreenWhateverTheAnswer) {
    w.put_u16(game::menu_selection_state::mode, 0x0003);
    // State 0x8005 with mode 3 leads to screen 20 and one more call; 0x0005 with mode 0x1A leads
    // to 19. The new screen number goes to 0x80147F70 both times.
    act(0x404, -1, 0x8005);
    EXPECT_EQ(w.u16_at(game::menu::screen_id), 20u);
    EXPECT_EQ(s7_calls(), (Calls{{0x8015E4C4, 24}, {0x80147F70, 20}}));
    w.put_u16(game::menu_selection_state::mode, 0x001A);
    act(0x404, 0, 0x0005);
    EXPECT_EQ(w.u16_at(game::menu::screen_id), 19u);
    EXPECT_EQ(s7_calls(), (Calls{{0x80147F70, 19}}));
    // Answered 1: the character is stored into the save image and written.
    w.forget();
    act(0x404, 1, 0x0005);
    EXPECT_FALSE(w.writes().empty());
    EXPECT_EQ(s7_calls(), (Calls{{0x80147F70, 19}}));
}

TEST_F(MessageBox, ActionsAndTheCounter) {
    struct Case {
        u32 code;
        s32 answer;
        Calls calls;
        // Sound 1066 is expected; otherwise the request word reads -1.
        bool done_sound;
        // Whether the history counter goes down by one, from 5 to 4. 0x409 lowers it for both
        // answers, 0x40A for neither.
        bool lowered;
    };
    const Case cases[] = {
        {0x407, 1, {{0x8014A6A4, 0}}, true, false},
        {0x407, 0, {}, false, true},
        {0x408, 1, {{0x80152524, 0}}, true, false},
        {0x408, -1, {}, false, true},
        {0x409, 1, {{0x80153D20, 0}}, true, true},
        {0x409, -1, {}, false, true},
        {0x40A, 1, {{0x80154CE4, 0x77}}, true, false},
        {0x40A, -1, {}, false, false},
        {0x40B, 1, {}, false, false},
        {0x405, 1, {}, false, true},
        {0x406, 1, {}, false, true},
        {0x400, 1, {}, false, true},
        {0x40C, 1, {}, false, true},
        {0x104, 1, {}, false, true},
    };
    for (const Case& c : cases) {
        w.put_u16(game::menu::history_depth, 5);
        act(c.code, c.answer, 0x77);
        EXPECT_EQ(s7_calls(), c.calls) << std::hex << c.code << " " << c.answer;
        EXPECT_EQ(sound(), c.done_sound ? 1066 : -1) << std::hex << c.code;
        EXPECT_EQ(counter(), c.lowered ? 4 : 5) << std::hex << c.code << " " << c.answer;
    }
    // Not below 0.
    w.put_u16(game::menu::history_depth, 0);
    // 0x405 lowers the counter in the table above. It is read as signed, so a step below 0 would
    // show as -1.
    act(0x405, 1, 0);
    EXPECT_EQ(counter(), 0);
}

} // namespace
} // namespace overlay_a_test
