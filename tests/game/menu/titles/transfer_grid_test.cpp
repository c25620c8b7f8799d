// The transfer screen's grid cursor: moves, wrap-around, the skipped pak
// column and picked slot, and the detail items it points.
#include "../title_world.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection/pairing_screen.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace {

namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace item = game::menu_item;

// Direction bits of the button mask. A mask without them, such as 0x8000, moves nothing and
// returns 0xFFFFFFFF, unless the cursor stands on the picked slot.
constexpr u16 up = 0x0800;
constexpr u16 down = 0x0400;
constexpr u16 left = 0x0200;
constexpr u16 right = 0x0100;

// One call of the cursor function with the state before and after it. picked is a slot number,
// column * rows + row with 8 rows for titles and 16 for characters, or -1 for none.
struct Move {
    const char* what;
    bool characters;
    bool pak;
    s32 picked;
    s32 column;
    s32 row;
    u16 mask;
    s32 column_after;
    s32 row_after;
    u32 result;
    bool sound;
};

class TransferGrid : public ::testing::Test {
protected:
    TitleWorld w;

    void run(const Move& m) {
        // All inputs are written anew for each case, because the moves share one world and the
        // call overwrites the cursor.
        w.put_u16(titles::transfer_flags, m.characters ? 1 : 0);
        w.put_s32(game::menu_pairing::first_position, m.pak ? 1 : 0);
        w.put_s32(game::menu_entry::step, m.picked);
        w.put_s32(game::menu_entry::column, m.column);
        w.put_s32(game::menu_entry::row, m.row);
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
        EXPECT_EQ(w.call(func_801555C8, {m.mask}), m.result) << m.what;
        EXPECT_EQ(w.s32_at(game::menu_entry::column), m.column_after) << m.what;
        EXPECT_EQ(w.s32_at(game::menu_entry::row), m.row_after) << m.what;
        EXPECT_EQ(w.s32_at(game::menu::sound_request) == 0x404, m.sound) << m.what;
        // Items 3 and 4 of the screen are the two columns, so the menu cursor is the column plus
        // 3, also when nothing moved.
        EXPECT_EQ(w.u16_at(titles::transfer_cursor), m.column_after + 3) << m.what;
    }
};

TEST_F(TransferGrid, MovesWrapsAndSkips) {
    // Up and down skip the picked slot in the direction of the move. A sideways move that lands on
    // it steps one row towards the middle: from (1, 2) to row 2 goes on to 3, from (1, 5) to row 5
    // goes back to 4. Sixteen rows count as two blocks of eight, so right from row 3 goes to row
    // 11 first. Slot 20 of 32 is (1, 4), in the lower half of its block, so the move from (0, 12)
    // ends on row 3.
    const Move moves[] = {
        {"down", false, true, -1, 0, 2, down, 0, 3, 11, true},
        {"down wraps", false, true, -1, 1, 7, down, 1, 0, 11, true},
        {"up wraps", false, true, -1, 0, 0, up, 0, 7, 11, true},
        {"right to the pak", false, true, -1, 0, 3, right, 1, 3, 11, true},
        {"right wraps to the cartridge", false, true, -1, 1, 3, right, 0, 3, 11, true},
        {"left wraps to the pak", false, true, -1, 0, 6, left, 1, 6, 11, true},
        {"no pak: right stays", false, false, -1, 0, 3, right, 0, 3, 11, false},
        {"no pak: left stays", false, false, -1, 0, 3, left, 0, 3, 11, false},
        {"no direction", false, true, -1, 0, 3, 0x8000, 0, 3, 0xFFFFFFFFu, false},
        {"16 rows: right within the column", true, true, -1, 0, 3, right, 0, 11, 11, true},
        {"16 rows: right again", true, true, -1, 0, 11, right, 1, 3, 11, true},
        {"16 rows: left", true, true, -1, 1, 3, left, 0, 11, 11, true},
        {"16 rows: down wraps", true, true, -1, 0, 15, down, 0, 0, 11, true},
        {"picked 5: down from 4", false, true, 5, 0, 4, down, 0, 6, 11, true},
        {"picked 5: up from 6", false, true, 5, 0, 6, up, 0, 4, 11, true},
        {"picked 5: right from (1, 5)", false, true, 5, 1, 5, right, 0, 4, 11, true},
        {"picked 2: right from (1, 2)", false, true, 2, 1, 2, right, 0, 3, 11, true},
        {"picked 13: left from (0, 5)", false, true, 13, 0, 5, left, 1, 4, 11, true},
        {"on the picked slot, no direction", false, true, 3, 0, 3, 0, 0, 4, 11, true},
        {"on the picked slot, lower half", false, true, 6, 0, 6, 0, 0, 5, 11, true},
        {"picked 20 of 32: right from (0, 12)", true, true, 20, 0, 12, right, 1, 3, 11, true},
    };
    for (const Move& m : moves) {
        run(m);
    }
}

TEST_F(TransferGrid, DetailItemsFollowTheSlot) {
    // Both records are in use, so the differing lock codes below come from the side they are on
    // and not from their status.
    w.put_title(2, {"LOCKED", 0, 0, 0, 1});
    w.put_title(10, {"PAK", 0, 0, 0, 1});
    w.put_u16(game::menu_selection_state::mode, 2);
    w.put_s32(game::menu_pairing::first_position, 1);
    w.put_s32(game::menu_entry::step, -1);
    w.put_u16(titles::transfer_flags, 0);
    w.put_s32(game::menu_entry::column, 0);
    w.put_s32(game::menu_entry::row, 1);
    w.call(func_801555C8, {down});
    EXPECT_EQ(w.kind(11, 5), 0x7802);
    EXPECT_EQ(w.kind(11, 6), 0x7902);
    EXPECT_EQ(w.u16_at(w.it(11, 5) + item::target_x), 2u) << "the lock code of record 2";
    // This goes on from the cursor the last call left at (0, 2) and reaches record 8 + 2 = 10,
    // which both kinds carry in their low digits.
    w.call(func_801555C8, {right});
    EXPECT_EQ(w.kind(11, 5), 0x780A);
    EXPECT_EQ(w.kind(11, 6), 0x790A);
    EXPECT_EQ(w.u16_at(w.it(11, 5) + item::target_x), 0u) << "pak records show no lock";

    w.put_u16(titles::transfer_flags, 1);
    w.put_s32(game::menu_entry::column, 1);
    w.put_s32(game::menu_entry::row, 6);
    w.call(func_801555C8, {down});
    // Characters have 16 rows per column, so (1, 7) is entry 16 + 7 = 23; with 8 rows it would be
    // 15.
    EXPECT_EQ(w.kind(11, 5), 0x3300 + 16 + 7);
    EXPECT_EQ(w.kind(11, 6), 0x3100 + 16 + 7);
}

} // namespace
} // namespace menu_test
