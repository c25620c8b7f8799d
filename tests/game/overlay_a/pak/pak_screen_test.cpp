/*
 * Drives the pak list, delete and format screens of overlay A one call at a time and checks what
 * each leaves behind. A case writes the selected row, the last pak result and the buttons into
 * guest memory, calls the screen's function, then reads back the same words and the draw requests
 * recorded at the link. Files come from the real file system code, so row numbers, page counts and
 * free space follow from what was stored. The order matters: the list must be built before a
 * screen draws it, and the record is cleared just before a call whose requests are checked.
 */
#include "../pak_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/pak/pak_access.hpp"
#include "game/overlay_a/save/save_memory.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace overlay_a_test {
namespace {

namespace box = game::message_box;
namespace pak = game::pak_access;

using namespace menu_buttons;

// Sixteen codes that differ in the first alone, so files made with different first codes have
// distinct names.
std::vector<u8> name_of(u8 first) {
    std::vector<u8> name(16, 0x0F);
    name[0] = first;
    return name;
}

class PakScreen : public testing::Test {
protected:
    PakWorld w;

    // n files on port 0's pak, file k of (k + 1) pages, and the list built.
    void files(u32 n) {
        // File k takes k + 1 pages of 256 bytes, so n files use n(n + 1) / 2 pages, and its game
        // code ends in k, which lets a test tell which file sits in a list entry.
        for (u32 k = 0; k < n; k++) {
            ASSERT_EQ(
                w.add_file(0x1100, 0x22000000 + k, name_of(static_cast<u8>(0x40 + k)), {0, 0, 0, 0}, 256 * (k + 1)), 0);
        }
        ASSERT_EQ(w.call(func_800F0690, {0}), 5u);
        // The list step compares its new result with this word. Storing the 5 just returned keeps
        // the next step from seeing a change, which would rebuild the list and move the row.
        w.put_s32(box::pak_result, 5);
    }
    void draw(s32 row, u32 cursor) {
        w.put_s32(box::code_word, row);
        w.clear();
        w.call(func_800F8E3C, {cursor});
    }
    // One frame of the list step with these buttons newly pressed and repeated.
    void step(s32 row, u16 pressed, u16 repeated = 0) {
        // Rows from 0 up are files; -1 and -2 are the two rows below them. Clearing also sets the
        // sound request to -1, so sound() gives -1 after a step that asks for none.
        w.put_s32(box::code_word, row);
        w.press(pressed, repeated);
        w.clear();
        w.call(func_800F9180);
    }
    // The same word holds a message code once a message is posted, so it reads as a row only while
    // the list is up.
    s32 row() const { return w.s32_at(box::code_word); }
    s32 sound() const { return w.s32_at(box::sound_request); }
    // The key of a drawn name is its guest address, so names are compared by pointer and not by
    // converted text.
    u32 name_address(u32 f) { return w.call(func_800F0928, {f}); }
    // Picks out the file numbers by their column, x 88. Page counts at x 380 and the totals at the
    // bottom are numbers too and must not count as rows.
    std::vector<Shown> file_rows() const {
        std::vector<Shown> rows;
        for (const Shown& s : w.shown()) {
            if (s.number && s.x == 88) {
                rows.push_back(s);
            }
        }
        return rows;
    }
};

TEST_F(PakScreen, TheLastFilesShowWithTheCursorOnTheSelectedOne) {
    files(10);
    // Sizes show in whole pages, rounded down.
    w.put_u32(w.u32_at(game::save_memory::pak_file_list) + 80 * 2, 256 * 3 + 255);
    // Eight rows fit, so with ten files and row 9 selected the window holds files 2 to 9 and the
    // cursor is on its bottom row, y 56 + 16 * 7 = 168.
    draw(9, 4);
    const std::vector<Shown> s = w.shown();
    EXPECT_EQ(s[0], (Shown{634, 60, 56 + 16 * 7, 48, 257}));
    EXPECT_EQ(s[1], (Shown{1114, 240, 24, 48, 3073}));
    std::vector<Shown> expected;
    for (u32 i = 0; i < 8; i++) {
        const u32 f = 2 + i;
        const s32 y = static_cast<s32>(56 + 16 * i);
        expected.push_back({f + 1, 88, y, 48, 257, true});
        expected.push_back({name_address(f), 96, y, 48, 1});
        expected.push_back({f + 1, 380, y, 48, 257, true}); // file f is f + 1 pages
    }
    ASSERT_GE(s.size(), 2 + list_entries + expected.size());
    // The files follow the cursor, key 1114 and one message list of two entries; 24 is eight files
    // with three requests each.
    EXPECT_EQ(std::vector<Shown>(s.begin() + 2 + list_entries, s.begin() + 2 + list_entries + 24), expected);
    EXPECT_EQ(w.lists(), (std::vector<u32>{12, 13, 14}));
    // Free pages, then the room left for files (16 - 10).
    const s32 free_pages = w.s32_at(pak::free_bytes) / 256;
    // A freshly formatted pak has 123 free pages, and the ten files take 1 + 2 + ... + 10 = 55,
    // leaving 68.
    EXPECT_EQ(free_pages, 123 - 55);
    EXPECT_NE(std::find(s.begin(), s.end(), Shown{static_cast<u32>(free_pages), 320, 184, 48, 257, true}), s.end());
    EXPECT_NE(std::find(s.begin(), s.end(), Shown{6, 220, 184, 48, 257, true}), s.end());
}

TEST_F(PakScreen, ScrollAndCursorByTheSelectedRow) {
    files(10);
    struct Case {
        s32 row;
        u32 first_shown;
        std::optional<Shown> cursor;
    };
    // first_shown is a one-based file number. Row 8 is one past the eight visible rows, so one
    // file scrolls off and number 2 leads; rows -1 and -2 keep the end of the list in view,
    // numbers 3 to 10.
    const Case cases[] = {
        {-1, 3, Shown{634, 116, 184, 48, 257}},       {-2, 3, Shown{634, 120 - 5, 200, 48, 257}},
        {0, 1, Shown{634, 60, 56, 48, 257}},          {7, 1, Shown{634, 60, 56 + 16 * 7, 48, 257}},
        {8, 2, Shown{634, 60, 56 + 16 * 7, 48, 257}},
    };
    for (const Case& c : cases) {
        w.put_s32(game::attract_screens::frame_counter, 0x0D);
        draw(c.row, 4);
        EXPECT_EQ(w.shown()[0], *c.cursor) << c.row;
        ASSERT_EQ(file_rows().size(), 8u);
        EXPECT_EQ(file_rows()[0].key, c.first_shown) << c.row;
    }
    // Offset 0 hides the cursor.
    draw(3, 0);
    // Key 1114 comes second when a cursor is drawn, so finding it first shows that no cursor was
    // requested.
    EXPECT_EQ(w.shown()[0].key, 1114u);
}

TEST_F(PakScreen, FewFilesShowOnlyTheirRows) {
    files(3);
    // Row -1 shows the end of the list, but three files do not fill eight rows, so the window must
    // start at file 0 and not at 3 - 8.
    draw(-1, 2);
    ASSERT_EQ(file_rows().size(), 3u);
    EXPECT_EQ(file_rows()[0].key, 1u);
    EXPECT_EQ(file_rows()[2].key, 3u);
}

TEST_F(PakScreen, WithoutFilesTheResultChoosesTheText) {
    for (const auto& [result, key] : {std::pair{0, 1108u}, std::pair{5, 1108u}, std::pair{64, 1119u},
                                      std::pair{1, 1118u}, std::pair{4, 1118u}, std::pair{-1, 1118u}}) {
        w.put_s32(box::pak_result, result);
        draw(-1, 0);
        EXPECT_EQ(w.shown()[1], (Shown{key, 96, 40, 48, 1})) << result;
        // Lists 12 and 13 are drawn along with files; without any, list 14 remains.
        EXPECT_EQ(w.lists(), (std::vector<u32>{14})) << result;
    }
}

TEST_F(PakScreen, TheDPadMovesThroughFilesAndTheTwoRows) {
    files(3);
    struct Case {
        s32 from;
        u16 pad;
        s32 to;
    };
    // DOWN runs through -2, 0, 1, 2, -1 and back to -2, and UP runs the other way. A row beyond
    // the files is pulled in: 7 with UP gives the last file, 2. With both held, UP wins.
    const Case cases[] = {
        {-2, UP, -1},   {-1, UP, 2},   {0, UP, -2},  {2, UP, 1},    {7, UP, 2},
        {-1, DOWN, -2}, {-2, DOWN, 0}, {0, DOWN, 1}, {2, DOWN, -1}, {1, UP | DOWN, 0},
    };
    for (const Case& c : cases) {
        step(c.from, 0, c.pad);
        EXPECT_EQ(row(), c.to) << c.from << " " << c.pad;
        EXPECT_EQ(sound(), c.to != c.from ? 1025 : -1) << c.from;
        EXPECT_EQ(w.s32_at(box::button_prompt), 1);
    }
    // Only the repeating buttons move; the newly pressed ones alone do not.
    step(0, DOWN, 0);
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(sound(), -1);
}

TEST_F(PakScreen, WithoutFilesUpFromTheFirstRowSelectsTheSecond) {
    // Matches what the empty pak returns, so the steps move the row instead of rebuilding the
    // list.
    w.put_s32(box::pak_result, 5);
    step(-1, 0, UP);
    EXPECT_EQ(row(), -2);
    step(-2, 0, DOWN);
    EXPECT_EQ(row(), -1);
    EXPECT_EQ(w.keys()[1], 1108u);
}

TEST_F(PakScreen, ButtonsOfTheList) {
    files(2);
    // B has no effect on the list, while START jumps from a file to row -1 with a sound of its
    // own.
    step(-1, B);
    EXPECT_EQ(row(), -1);
    EXPECT_EQ(sound(), -1);
    step(1, START);
    EXPECT_EQ(row(), -1);
    EXPECT_EQ(sound(), 1033);
    w.put_s32(box::pending_command, 59);
    w.put_s32(game::attract_screens::frame_counter, 9);
    step(-1, A);
    EXPECT_EQ(w.s32_at(box::pending_command), 62);
    EXPECT_EQ(w.s32_at(game::attract_screens::frame_counter), 0);
    EXPECT_EQ(sound(), 1032);
    // A on row -2 leads to the format prompt, 61, and on a file to the delete prompt, 60. Both
    // open on prompt row 1, the answer that changes nothing. UP is held as well to show that A is
    // handled without moving the row, which the prompt still needs.
    for (const auto& [from, command] : {std::pair{-2, 61}, std::pair{1, 60}}) {
        w.put_s32(box::prompt_row, 0);
        step(from, static_cast<u16>(A | UP), UP);
        EXPECT_EQ(w.s32_at(box::pending_command), command);
        EXPECT_EQ(w.s32_at(box::prompt_row), 1);
        EXPECT_EQ(row(), from);
    }
}

TEST_F(PakScreen, AChangedResultRebuildsTheList) {
    files(2);
    // Any value other than the 5 the pak gives will do: the step stores the new result, rebuilds
    // the list and selects file 0.
    w.put_s32(box::pak_result, 99);
    step(1, 0);
    EXPECT_EQ(w.s32_at(box::pak_result), 5);
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(file_rows().size(), 2u);
    // A rumble pak in the port: the list is rebuilt empty, its text shown.
    PortDevices devices;
    devices.accessory[0] = Accessory::rumble_pak;
    // Declared after the devices, so it is destroyed before them.
    zarn::test::ScopedResponder scope(devices);
    // 255 is no port number, so the pak is set up anew and the changed accessory gets noticed.
    w.put_u8(game::save_memory::pak_port, 255);
    step(1, 0);
    EXPECT_EQ(w.s32_at(box::pak_result), 64);
    EXPECT_EQ(row(), -1);
    EXPECT_EQ(w.call(func_800F09A4), 0u);
    EXPECT_EQ(w.keys()[1], 1119u);
}

TEST_F(PakScreen, AnUnusablePakPostsItsMessage) {
    for (s32 r : {3, 4, 10, 11}) {
        w.put_s32(box::pak_result, 5);
        w.put_u8(game::save_memory::pak_port, 255);
        // One result is queued, enough for one set-up call; later calls run the real entry.
        pak_record().forced["set up"] = {r == 11 ? 0 : r};
        if (r == 11) {
            // 11 from the set-up is probed as a rumble pak: here the file look-up answers it.
            pak_record().forced["find"] = {11};
        }
        w.put_s32(game::attract_screens::frame_counter, 7);
        // A on a file would open the delete prompt, but the message takes precedence: command 48
        // is posted, nothing is drawn and no sound is requested.
        step(0, A);
        EXPECT_EQ(w.s32_at(box::pending_command), 48) << r;
        EXPECT_EQ(w.s32_at(game::attract_screens::state_word), 16);
        EXPECT_EQ(w.s32_at(game::menu_commands::argument_word), -2);
        // The message code is 0x100 with the result in its low bits, so result 10 posts 0x10A.
        EXPECT_EQ(w.u32_at(box::code_word), 0x100u | static_cast<u32>(r));
        EXPECT_EQ(w.s32_at(game::attract_screens::frame_counter), 0);
        EXPECT_TRUE(w.shown().empty()) << r;
        EXPECT_EQ(sound(), -1);
        // Drops results that were not used up, which would otherwise answer calls in the next
        // round.
        pak_record().forced.clear();
    }
}

TEST_F(PakScreen, TheDeletePromptDeletesTheChosenFile) {
    files(3);
    w.put_s32(box::code_word, 1);
    w.put_s32(box::prompt_row, 0);
    // Without a button the prompt just draws, so its requests can be checked before anything is
    // deleted.
    w.press(0);
    w.clear();
    w.call(func_800F9448);
    const std::vector<Shown> s = w.shown();
    ASSERT_GE(s.size(), 5u);
    EXPECT_EQ(s[0], (Shown{name_address(1), 96, 56, 48, 1}));
    EXPECT_EQ(s[1], (Shown{2, 380, 56, 48, 257, true}));
    EXPECT_EQ(s[2], (Shown{1109, 240, 100, 48, 3104}));
    EXPECT_EQ(s[3], (Shown{1106, 224, 120, 48, 32}));
    w.put_s32(box::pending_command, 60);
    w.press(A);
    w.call(func_800F9448);
    EXPECT_EQ(w.s32_at(box::pending_command), 59);
    // The selection moves up one, from file 1 to file 0.
    EXPECT_EQ(row(), 0);
    ASSERT_EQ(w.call(func_800F09A4), 2u);
    // Offset 80 + 4 is the game code of entry 1. File 2 has moved up into the place of the deleted
    // file.
    EXPECT_EQ(w.u32_at(w.u32_at(game::save_memory::pak_file_list) + 80 + 4), 0x22000002u);
    // The second row answers without deleting.
    w.put_s32(box::pending_command, 60);
    w.put_s32(box::prompt_row, 1);
    // A is still pressed from above, as the button words keep their values until they are written
    // again.
    w.call(func_800F9448);
    EXPECT_EQ(w.s32_at(box::pending_command), 59);
    EXPECT_EQ(w.call(func_800F09A4), 2u);
}

TEST_F(PakScreen, DeletingTheLastFileFallsToTheFirstRow) {
    files(1);
    w.put_s32(box::code_word, 0);
    w.put_s32(box::prompt_row, 0);
    w.press(A);
    w.call(func_800F9448);
    // There is no file above row 0, so the selection goes to -1, the first row below the list.
    EXPECT_EQ(row(), -1);
    EXPECT_EQ(w.call(func_800F09A4), 0u);
}

TEST_F(PakScreen, TheFormatPromptFormatsTheSaveMemory) {
    w.put_s32(box::prompt_row, 1);
    w.put_s32(box::pending_command, 61);
    w.press(0);
    w.clear();
    w.call(func_800F9654);
    EXPECT_EQ(w.lists(), (std::vector<u32>{15}));
    EXPECT_EQ(w.s32_at(box::button_prompt), 1);
    // The two entries of list 15 come first, so this index is the request right after them.
    EXPECT_EQ(w.shown()[list_entries], (Shown{1106, 224, 140, 48, 32}));
    EXPECT_EQ(w.s32_at(box::pending_command), 61);
    w.forget();
    w.press(A);
    w.call(func_800F9654);
    EXPECT_EQ(w.s32_at(box::pending_command), 59);
    // Prompt row 1 closes the prompt with the same command as formatting does, so the absence of
    // writes is what tells the two answers apart.
    EXPECT_TRUE(w.writes().empty());
    w.put_s32(box::pending_command, 61);
    w.put_s32(box::prompt_row, 0);
    // Gives the start of the save image known contents, so that formatting shows up as a change in
    // these 64 bytes.
    w.put_bytes(w.image(), std::vector<u8>(64, 0xCD));
    w.call(func_800F9654);
    EXPECT_EQ(w.s32_at(box::pending_command), 59);
    EXPECT_FALSE(w.writes().empty());
    EXPECT_NE(w.image_bytes(0, 64), std::vector<u8>(64, 0xCD));
}

} // namespace
} // namespace overlay_a_test
