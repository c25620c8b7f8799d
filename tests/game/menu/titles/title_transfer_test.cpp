// Screen 11: entry with the pak set-up, the two set-ups, the operations on
// title records and created characters, and the leave with and without save.
#include "../title_world.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/overlay_a/pak/message_box.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace title_transfer_cases {
namespace {

namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace item = game::menu_item;

constexpr u32 saved_titles = 0x5200;

// The tests enter through func_80154780 and then send actions to func_80154D3C, while calls into
// neighbouring code are recorded. A forced list hands out one result per call: {5, 0} makes the
// first call fail and the second succeed.
class TitleTransfer : public ::testing::Test {
protected:
    TitleWorld w;

    TitleTransfer() {
        // The entry answers with the next screen: 11 when it worked, or the current one, 10, when
        // it did not. The viewing test expects item 0's kind 0x0622 on item 7 once the grid is
        // open for that item.
        w.put_u16(w.it(11, 0) + item::kind, 0x0622);
        w.put_u16(game::menu::screen_id, 10);
    }

    // Actions 0 to 2 open the grid for that operation item, 5 confirms, 6 goes back and 7 closes a
    // view; 0x062C and 0x062D leave with and without saving. The result is 11 while the screen
    // stays, 0x200 on a leave, or the number of a following screen.
    u32 act(u32 a) { return w.call(func_80154D3C, {a}); }
    u16 tflags() const { return w.u16_at(titles::transfer_flags); }
    u16 depth() const { return w.u16_at(game::menu::history_depth); }
    s32 sound() const { return w.s32_at(game::menu::sound_request); }
    std::string name(u32 n) const { return w.string_at(title::at(n) + title::name); }
    // Opens the grid for operation item j with the cursor on (column, row).
    void grid(u32 j, s32 column, s32 row) {
        // Opening comes first, so the cursor set below holds whatever the open itself may put
        // there.
        act(j);
        w.put_s32(game::menu_entry::column, column);
        w.put_s32(game::menu_entry::row, row);
    }
    void enter_titles(bool with_pak) {
        w.pak(with_pak);
        forced("func_800F0050") = {0};
        if (with_pak) {
            forced("func_800F46F4") = {0};
        }
        // Argument 0 asks for the title set-up, 1 for the characters. A failed ASSERT returns from
        // this helper only, and the calling test goes on. The calls are cleared after the entry so
        // that later counts leave out its own loads.
        ASSERT_EQ(w.call(func_80154780, {0}), 11u);
        neighbours().calls.clear();
    }
    std::vector<Call> posted() const { return calls_of("func_800F8E0C"); }
};

TEST_F(TitleTransfer, PakSetUpFailingTwicePostsItsCodeAndKeepsTheScreen) {
    w.put_u16(titles::transfer_flags, 0x0055);
    forced("func_800F0050") = {5, 7};
    EXPECT_EQ(w.call(func_80154780, {0}), 10u);
    ASSERT_EQ(calls_of("func_800F0050").size(), 2u);
    ASSERT_EQ(posted().size(), 1u);
    // The posted code is 0x100 plus the result of the second try, 7; the 5 of the first try is not
    // reported.
    EXPECT_EQ(posted()[0].args[0], 0x107u);
    EXPECT_EQ(posted()[0].args[1], 0u);
    EXPECT_EQ(w.u32_at(game::message_box::code_word), 0x107u);
    EXPECT_EQ(w.u32_at(0x8011BC84), 47u);
    ASSERT_EQ(calls_of("func_8015EC58").size(), 1u);
    EXPECT_EQ(static_cast<s32>(calls_of("func_8015EC58")[0].args[0]), -30);
    // A title set-up resets the flags to 0, so the old 0x0055 shows that the entry gave up before
    // it.
    EXPECT_EQ(tflags(), 0x0055) << "no set-up ran";
    EXPECT_TRUE(calls_of("func_800F1D08").empty());

    // One failure and a good retry go on.
    neighbours().calls.clear();
    forced("func_800F0050") = {5, 0};
    EXPECT_EQ(w.call(func_80154780, {0}), 11u);
    EXPECT_TRUE(posted().empty());
    // The failed entry above left 0x107 here, so the good one must have cleared it.
    EXPECT_EQ(w.u32_at(game::message_box::code_word), 0u);
    EXPECT_EQ(calls_of("func_800F1D08").size(), 1u);
}

TEST_F(TitleTransfer, WithoutAPakThePakColumnIsMarkedAndItsRecordsStayZero) {
    // The record is saved to the cartridge and then wiped from the work area, so "CART" can come
    // back only if the entry loads it.
    w.put_title(2, {"CART"});
    w.call(func_800F1D38);
    w.fill_bytes(title::area, 0, title::area_size);
    enter_titles(false);
    EXPECT_TRUE(calls_of("func_800F46F4").empty());
    EXPECT_EQ(w.kind(11, 4), 0x7A09);
    EXPECT_EQ(w.flags(11, 4) & 4, 4);
    EXPECT_EQ(w.value(11, 4), 8u);
    EXPECT_EQ(w.kind(11, 3), 0x7A00);
    EXPECT_EQ(w.kind(11, 1), 0x0623);
    EXPECT_EQ(w.kind(11, 2), 0x0624);
    EXPECT_EQ(tflags(), 0u);
    EXPECT_EQ(name(2), "CART");
    for (u32 n = 8; n < 16; n++) {
        EXPECT_EQ(w.record(n), std::vector<u8>(128, 0)) << n;
    }
    // -1 in these words is the idle state: no slot picked, no record viewed and no cursor placed.
    for (u32 word : {game::menu_entry::step, game::menu_entry::code, game::menu_entry::column, game::menu_entry::row}) {
        EXPECT_EQ(w.s32_at(word), -1);
    }
    EXPECT_EQ(w.s32_at(game::menu_pairing::first_position), 0);
    EXPECT_EQ(w.flags(11, 5) & 1, 1);
    EXPECT_EQ(w.flags(11, 6) & 1, 1);
    EXPECT_EQ(w.value(11, 5), 1u);

    // A readable pak file: the plain column kind.
    enter_titles(true);
    EXPECT_EQ(w.kind(11, 4), 0x7A01);
    EXPECT_EQ(w.flags(11, 4) & 4, 0);
    // This word tells the grid whether the cursor may enter the pak column; it was 0 after the
    // entry without a pak.
    EXPECT_EQ(w.s32_at(game::menu_pairing::first_position), 1);
    // The pak is there but its file is not.
    w.pak(true);
    forced("func_800F0050") = {0};
    // A pak whose file cannot be read gets the same marked kind as a missing pak, but the screen
    // still opens.
    forced("func_800F46F4") = {3};
    w.call(func_80154780, {0});
    EXPECT_EQ(w.kind(11, 4), 0x7A09);
}

TEST_F(TitleTransfer, CharacterSetUpReadsTheFileIntoTheBuffer) {
    w.pak(true);
    forced("func_800F0050") = {0};
    forced("func_800F4304") = {0};
    // The logic world's characters have no texts to build the work area from.
    forced("func_8000A4C0") = {0};
    ASSERT_EQ(w.call(func_80154780, {1}), 11u);
    EXPECT_EQ(calls_of("func_8000A4C0").size(), 1u);
    // Bit 0 marks the character mode. Later calls read it to choose between 8 title rows and 16
    // character rows per column.
    EXPECT_EQ(tflags(), 1u);
    EXPECT_EQ(w.kind(11, 1), 0x0625);
    EXPECT_EQ(w.kind(11, 2), 0x0626);
    EXPECT_EQ(w.kind(11, 3), 0x7A80);
    EXPECT_EQ(w.kind(11, 4), 0x7A81);
    EXPECT_EQ(calls_of("func_800F4304").size(), 1u);
    EXPECT_TRUE(calls_of("func_800F1D08").empty());
}

TEST_F(TitleTransfer, SaveWritesThePakFirstAndTheCartridgeOnlyWhenThatWorked) {
    struct Case {
        u16 flags;
        std::vector<u32> pak_result;
        bool pak_written;
        bool cartridge_written;
        u32 posted;
    };
    // Flag 0x0002 stands for a changed pak and 0x0004 for a changed cartridge. In the first case
    // the pak write fails with 3, so 0x200 + 3 is posted and the cartridge is left unwritten
    // although its flag is set. A side without its flag is not written at all.
    const Case cases[] = {
        {0x0006, {3}, true, false, 0x203}, {0x0006, {0}, true, true, 0},  {0x0004, {}, false, true, 0},
        {0x0002, {0}, true, false, 0},     {0x0000, {}, false, false, 0},
    };
    for (const Case& c : cases) {
        // Entering again clears the recorded calls, so the counts belong to one case. The load
        // counted at the end is therefore the leave's, not the entry's.
        enter_titles(false);
        w.put_u16(titles::transfer_flags, c.flags);
        w.put_u16(game::menu::history_depth, 3);
        forced("func_800F47B4") = c.pak_result;
        EXPECT_EQ(act(0x062C), 0x200u);
        EXPECT_EQ(calls_of("func_800F47B4").size(), c.pak_written ? 1u : 0u) << c.flags;
        EXPECT_EQ(calls_of("func_800F1D38").size(), c.cartridge_written ? 1u : 0u) << c.flags;
        EXPECT_EQ(posted().size(), c.posted != 0 ? 1u : 0u) << c.flags;
        if (c.posted != 0) {
            EXPECT_EQ(posted()[0].args[0], c.posted);
        } else {
            EXPECT_EQ(w.u32_at(game::message_box::code_word), 0u);
        }
        EXPECT_EQ(calls_of("func_800F1D08").size(), 1u) << "the leave reloads";
        EXPECT_EQ(depth(), 2u);
        EXPECT_EQ(sound(), 0x402);
    }
}

TEST_F(TitleTransfer, ALeaveReloadsTheCartridgeRecords) {
    // 0 and 7 are the first and last cartridge records, so both ends of the reload are checked.
    w.put_title(0, {"SAVED 0"});
    w.put_title(7, {"SAVED 7"});
    w.call(func_800F1D38);
    enter_titles(false);
    w.put_title(0, {"CHANGED"});
    w.put_title(9, {"PAK"});
    // The save test sees the depth go from 3 to 2; starting at 0, it has to stay 0 instead of
    // stepping below.
    w.put_u16(game::menu::history_depth, 0);
    EXPECT_EQ(act(0x062D), 0x200u);
    EXPECT_EQ(name(0), "SAVED 0");
    EXPECT_EQ(name(7), "SAVED 7");
    EXPECT_EQ(w.record(9), std::vector<u8>(128, 0));
    EXPECT_EQ(w.kind(10, 0), 0x7800);
    EXPECT_EQ(w.kind(10, 1), 0x7807);
    EXPECT_EQ(w.kind(10, 2), 0x78FF);
    EXPECT_EQ(depth(), 0u);
    EXPECT_EQ(sound(), 0x403);
}

TEST_F(TitleTransfer, LockedRecordsPostTheInUseMessage) {
    enter_titles(true);
    w.put_title(1, {"IN USE", 0, 0, 0, 0x93}); // lock code 0x14
    w.put_title(2, {"FREE"});
    struct Case {
        u32 operation_item;
        u32 record;
        u32 code;
        u32 argument;
    };
    // The message for record 1 carries the low nibble of its lock code, 4, and operation item 1
    // adds 0x80 to it. The free record gets 0x40A with its own number, and nothing is cleared by
    // that message alone.
    for (const Case c : {Case{2, 1, 0x40B, 0x4}, Case{1, 1, 0x40B, 0x84}, Case{2, 2, 0x40A, 2}}) {
        grid(c.operation_item, 0, static_cast<s32>(c.record));
        neighbours().calls.clear();
        // A value that is no sound request, so a sound left by the previous case cannot satisfy
        // the check below.
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
        EXPECT_EQ(act(5), 11u);
        ASSERT_EQ(posted().size(), 1u);
        EXPECT_EQ(posted()[0].args[0], c.code);
        EXPECT_EQ(posted()[0].args[1], c.argument);
        EXPECT_EQ(sound(), c.code == 0x40B ? 0x403 : 0x42A);
        EXPECT_EQ(tflags(), 0u) << "nothing changed";
        EXPECT_EQ(w.s32_at(game::menu_entry::step), -1);
    }
    // Deleting or picking an empty slot only refuses.
    for (u32 j : {1u, 2u}) {
        // Row 5 holds no title, which is refused before the lock is looked at, without a message.
        grid(j, 0, 5);
        neighbours().calls.clear();
        act(5);
        EXPECT_TRUE(posted().empty());
        EXPECT_EQ(sound(), 0x403);
        EXPECT_EQ(w.s32_at(game::menu_entry::step), -1);
    }
}

TEST_F(TitleTransfer, SwapsExchangeRecordsAndMarkBothSides) {
    enter_titles(true);
    // A title record is column * 8 + row, so the cursor (0, 1) is record 1 and (1, 1) is record 9.
    w.put_title(1, {"CART ONE", 4});
    w.put_title(9, {"PAK ONE", 2});
    const std::vector<u8> one = w.record(1);
    const std::vector<u8> nine = w.record(9);
    grid(1, 0, 1);
    EXPECT_EQ(act(5), 11u);
    // The first confirm stores the picked record here and the second one swaps, after which -1
    // marks nothing picked.
    EXPECT_EQ(w.s32_at(game::menu_entry::step), 1);
    EXPECT_EQ(w.s32_at(game::menu_entry::row), 2) << "the cursor steps off the picked slot";
    w.put_s32(game::menu_entry::column, 1);
    w.put_s32(game::menu_entry::row, 1);
    act(5);
    EXPECT_EQ(w.record(1), nine);
    EXPECT_EQ(w.record(9), one);
    EXPECT_EQ(tflags(), 0x0006);
    EXPECT_EQ(w.s32_at(game::menu_entry::step), -1);

    // A record swapped with itself stays as it was and still marks its side.
    enter_titles(true);
    w.put_title(12, {"SELF"});
    const std::vector<u8> self = w.record(12);
    grid(1, 1, 4);
    act(5);
    // The first confirm moved the cursor off slot 12, so it is put back by hand to swap the record
    // with itself.
    w.put_s32(game::menu_entry::column, 1);
    w.put_s32(game::menu_entry::row, 4);
    act(5);
    EXPECT_EQ(w.record(12), self);
    EXPECT_EQ(tflags(), 0x0002);
}

TEST_F(TitleTransfer, ViewingARecordAndBackingOut) {
    enter_titles(true);
    w.put_title(3, {"SHOWN"});
    grid(0, 0, 3);
    w.put_u16(titles::transfer_cursor, 3);
    w.put_u16(game::menu::history_depth, 5);
    EXPECT_EQ(act(5), 11u);
    // 0 here means that a record is being viewed and -1 that none is, which is how action 6 can
    // tell a view from a bare grid.
    EXPECT_EQ(w.s32_at(game::menu_entry::code), 0);
    // The cursor moves to item 7 for the view. The 3 it stood on is column 0's item and has to
    // come back when the view closes.
    EXPECT_EQ(w.u16_at(titles::transfer_cursor), 7u);
    EXPECT_EQ(w.kind(11, 7), 0x0622);
    EXPECT_EQ(w.flags(11, 3) & 2, 2);
    EXPECT_EQ(w.f32_at(w.it(11, 5) + item::y), static_cast<float>(home_y(11, 5) + 7));
    EXPECT_EQ(w.f32_at(w.it(11, 6) + item::y), static_cast<float>(home_y(11, 5)));
    EXPECT_EQ(w.flags(11, 6) & 0x00F3, 0x0050);
    EXPECT_EQ(depth(), 4u);
    // Action 7 (the main logic's) closes the view and leaves the depth.
    EXPECT_EQ(act(7), 11u);
    EXPECT_EQ(w.s32_at(game::menu_entry::code), -1);
    EXPECT_EQ(w.u16_at(titles::transfer_cursor), 3u);
    EXPECT_EQ(w.flags(11, 3) & 2, 0);
    EXPECT_EQ(w.flags(11, 6) & 0x00F0, 0x0030);
    EXPECT_EQ(sound(), 0x42A);
    EXPECT_EQ(depth(), 4u);
    // Back with nothing picked or viewed closes the grid.
    EXPECT_EQ(act(6), 11u);
    EXPECT_EQ(w.u16_at(titles::transfer_cursor), 0u);
    EXPECT_EQ(w.kind(11, 7), 0x062C);
    EXPECT_EQ(static_cast<s32>(calls_of("func_8015EC58").back().args[0]), 0x44F);
    EXPECT_EQ(w.flags(11, 0) & 3, 0);
    EXPECT_EQ(w.flags(11, 5) & 2, 2);
    EXPECT_EQ(depth(), 3u);
    EXPECT_EQ(sound(), 0x403);
    // Back with a slot picked: the cursor returns to it.
    grid(1, 1, 6);
    // The title must exist before the confirm, as an empty slot would be refused. (1, 6) is record
    // 1 * 8 + 6 = 14.
    w.put_title(14, {"PICK"});
    act(5);
    EXPECT_EQ(w.s32_at(game::menu_entry::step), 14);
    act(6);
    EXPECT_EQ(w.s32_at(game::menu_entry::column), 1);
    EXPECT_EQ(w.s32_at(game::menu_entry::row), 6);
    EXPECT_EQ(w.s32_at(game::menu_entry::step), -1);
}

TEST_F(TitleTransfer, CharacterEditStartsFromTheSlotUnderTheCursor) {
    w.pak(true);
    forced("func_800F0050") = {0};
    forced("func_800F4304") = {0};
    forced("func_8000A4C0") = {0};
    w.call(func_80154780, {1});
    grid(0, 1, 9);
    // The 3 is handed to both func_80120648 and func_80158AC4, and both words then hold 4. The
    // answer 24 of func_80158AC4 becomes the result of the action.
    w.put_u32(game::menu::word_800B1380, 3);
    neighbours().answers["func_80158AC4"] = {24};
    neighbours().calls.clear();
    EXPECT_EQ(act(5), 24u);
    ASSERT_EQ(calls_of("func_80120648").size(), 1u);
    // The sixth argument is compared with itself, so it may have any value; the first five are
    // fixed.
    EXPECT_EQ(calls_of("func_80120648")[0].args,
              (std::vector<u32>{3, 0, 0xD0A, 0, 5, calls_of("func_80120648")[0].args[5]}));
    EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 4u);
    EXPECT_EQ(w.u32_at(game::menu::word_8017197C), 4u);
    EXPECT_EQ(calls_of("func_8015E4C4").at(0).args[0], 0x417u);
    EXPECT_EQ(calls_of("func_80158AC4").at(0).args[0], 3u);
}

} // namespace
} // namespace title_transfer_cases
} // namespace menu_test
