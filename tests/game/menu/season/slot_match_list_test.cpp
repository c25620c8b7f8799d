// The slot screen's match list input, and storing and loading match cards.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace menu_test {
namespace {

namespace item = game::menu_item;
namespace selection = game::menu_selection_state;
namespace history = game::menu_history;
namespace words = game::overlay_b_setup_words;

// The word read back to see which sound a call asked for. Tests preset it to all ones, so a
// reading of -1 means that nothing was written.
constexpr u32 sound = 0x80171A38u;

// Input tests arrange the list with list(), send buttons through func_8014B834 with press(), then
// read back selection, row and sound. The constructor picks mode 1; a test that needs another mode
// puts it itself.
class SlotMatchList : public ::testing::Test {
protected:
    SeasonWorld w;

    SlotMatchList() { w.put_u16(selection::mode, 1); }
    // The kind given to item 5 carries the window's top record, 0x6900 standing for record 0. The
    // window has three rows and a row is sel minus top, so record 3 under 0x6901 sits on row 2.
    // The last argument is the index of the final record, not a count. Negative values keep their
    // bits through the unsigned casts.
    void list(u16 state, s16 cursor, s8 sel, u16 kind, s16 last) {
        w.put_u16(season::screen_state, state);
        w.put_u16(season::cursor, static_cast<u16>(cursor));
        w.put_u8(game::preset_setup_record::current, static_cast<u8>(sel));
        w.put_u16(w.slot_item(5) + item::kind, kind);
        w.put_u16(w.slot_item(5) + item::parameter, static_cast<u16>(last));
        w.put_u32(sound, 0xFFFFFFFFu);
    }
    s32 press(u16 buttons) {
        w.put_u16(game::menu_commands::buttons_repeated, buttons);
        return static_cast<s32>(w.call(func_8014B834));
    }
    s8 sel() const { return static_cast<s8>(w.u8_at(game::preset_setup_record::current)); }
    u8 row() const { return w.u8_at(w.slot_item(5) + item::value); }
    s32 heard() const { return static_cast<s32>(w.u32_at(sound)); }
};

// Screen state 0 stops input even though the cursor is on item 5 and records remain below the
// selection.
TEST_F(SlotMatchList, NothingMovesWhileASlotIsChosen) {
    list(0, 5, 1, 0x6900, 5);
    EXPECT_EQ(press(0x0400), -1);
    EXPECT_EQ(sel(), 1);
    EXPECT_EQ(heard(), -1);
}

TEST_F(SlotMatchList, UpAndDownInTheList) {
    struct Case {
        const char* what;
        u16 mode, state;
        s8 sel;
        u16 kind;
        u16 buttons;
        s8 after;
        s16 cursor;
        u8 row;
        u16 kind_after;
        s32 sound;
    };
    // At either end mode 1 keeps selection and cursor, while mode 11 in state 1 leaves the list
    // with selection -1, row 0xFF and the cursor on item 11. In between, the window moves only
    // when the selection would leave its three rows: down from record 2 under 0x6900 gives record
    // 3, and the top becomes 1 so that the row stays 2.
    const Case cases[] = {
        {"up from 0, open", 1, 2, 0, 0x6900, 0x0800, 0, 5, 0, 0x6900, -1},
        {"up from 0, card not open", 11, 1, 0, 0x6900, 0x0800, -1, 11, 0xFF, 0x6900, 0x401},
        {"down past the last", 1, 2, 5, 0x6903, 0x0400, 5, 5, 2, 0x6903, -1},
        {"down past the last, card not open", 11, 1, 5, 0x6903, 0x0400, -1, 11, 0xFF, 0x6903, 0x401},
        {"down", 1, 2, 1, 0x6900, 0x0400, 2, 5, 2, 0x6900, 0x409},
        {"down below the window", 1, 2, 2, 0x6900, 0x0400, 3, 5, 2, 0x6901, 0x409},
        {"up above the window", 1, 2, 2, 0x6902, 0x0800, 1, 5, 0, 0x6901, 0x409},
        {"no press", 1, 2, 1, 0x6900, 0, 1, 5, 1, 0x6900, -1},
    };
    for (const Case& c : cases) {
        w.put_u16(selection::mode, c.mode);
        list(c.state, 5, c.sel, c.kind, 5);
        const s32 r = press(c.buttons);
        // A press on the list returns 13 even where an end stops it without a sound, so the result
        // alone does not tell that something moved.
        EXPECT_EQ(r, c.buttons != 0 ? 13 : -1) << c.what;
        EXPECT_EQ(sel(), c.after) << c.what;
        EXPECT_EQ(static_cast<s16>(w.u16_at(season::cursor)), c.cursor) << c.what;
        // list() leaves the row alone, so the last case shows that it is worked out even with no
        // button down: the case before leaves 0, and record 1 under 0x6900 must give 1.
        EXPECT_EQ(row(), c.row) << c.what;
        EXPECT_EQ(w.kind(5), c.kind_after) << c.what;
        EXPECT_EQ(heard(), c.sound) << c.what;
    }
}

TEST_F(SlotMatchList, AFooterCursorScrollsTheWindowOnly) {
    list(2, 11, 3, 0x6901, 6);
    EXPECT_EQ(press(0x0400), 13);
    EXPECT_EQ(w.kind(5), 0x6902);
    EXPECT_EQ(sel(), 3);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(heard(), 0x409);
    press(0x0400);
    press(0x0400);
    // With the last record at 6, three rows end at top 6 - 2 = 4. The next press finds no room and
    // returns -1, unlike a stopped press on the list itself.
    EXPECT_EQ(w.kind(5), 0x6904) << "the window ends on the last record";
    w.put_u32(sound, 0xFFFFFFFFu);
    EXPECT_EQ(press(0x0400), -1);
    EXPECT_EQ(heard(), -1);
    EXPECT_EQ(press(0x0800), 13);
    EXPECT_EQ(w.kind(5), 0x6903);
    list(1, 12, 3, 0x6900, 6);
    EXPECT_EQ(press(0x0800), -1) << "season mode at the top";
    // Row 3 - 0 = 3 lies below the three rows shown: the row is written even when the selected
    // record is outside the window.
    EXPECT_EQ(row(), 3);
}

TEST_F(SlotMatchList, InACardNotYetOpenTheFooterEntersTheList) {
    w.put_u16(selection::mode, 11);
    list(1, 12, -1, 0x6900, 6);
    EXPECT_EQ(press(0x0400), 13);
    EXPECT_EQ(sel(), 0);
    EXPECT_EQ(w.u16_at(season::cursor), 5);
    EXPECT_EQ(heard(), 0x409);
    list(1, 11, -1, 0x6900, 6);
    EXPECT_EQ(press(0x0800), 13);
    // Up enters from the bottom, so the selection is the last record and the window is moved to
    // hold it: top 6 - 2 = 4, row 2.
    EXPECT_EQ(sel(), 6);
    EXPECT_EQ(w.kind(5), 0x6904);
    EXPECT_EQ(row(), 2);
}

TEST_F(SlotMatchList, OtherCursorItemsMoveNothing) {
    list(2, 8, 1, 0x6900, 4);
    EXPECT_EQ(press(0x0400), -1);
    EXPECT_EQ(sel(), 1);
}

TEST_F(SlotMatchList, StoringACard) {
    struct Case {
        u16 mode;
        u8 kind;
    };
    // The modes share bits 0x0B, and the stored kind follows one further bit: 0x20 gives 1, 0x400
    // gives 2, 0x80 gives 3, 0x40 gives 4, and none of these gives 0.
    for (const Case c : {Case{0x041B, 2}, Case{0x001B, 0}, Case{0x002B, 1}, Case{0x008B, 3}, Case{0x004B, 4}}) {
        w.put_u16(selection::mode, c.mode);
        w.put_u8(game::preset_setup_record::current, 2);
        w.put_u32(game::title_record::current, 0xFFFFFFFFu);
        w.put_bytes(w.record(2), {0x41, 0x42});
        // The values rise by one per byte so that the ends of the copy can be checked: 0x30 must
        // land at record offset 0x1F, and the nineteenth, 0x42, at 0x1F + 18 = 0x31.
        for (u32 r = 0; r < 19; r++) {
            w.put_u8(game::save_image::live_settings + r, static_cast<u8>(0x30 + r));
        }
        w.entry(0, static_cast<s16>(id_of(5)), 0x12, 0);
        // An entry with id -1 is stored as id 0, and its control byte is dropped too: 0x33 must
        // come back as 0.
        w.entry(1, -1, 0x33, 0);
        w.entry(2, static_cast<s16>(id_of(7)), 0x01, 0);
        w.entry(3, -1, 0x44, 0);
        w.put_u16(w.slot_item(5) + item::target_x, 2);
        w.put_u16(game::menu_actions::saved_depth, 4);
        EXPECT_EQ(w.call(func_8014BC6C), 13u);
        EXPECT_EQ(w.u8_at(w.record(2) + season::record_kind), c.kind) << std::hex << c.mode;
    }
    EXPECT_EQ(w.place(2, 0), id_of(5));
    EXPECT_EQ(w.place(2, 1), 0);
    EXPECT_EQ(w.place(2, 2), id_of(7));
    EXPECT_EQ(w.place(2, 3), 0);
    EXPECT_EQ(w.bytes_at(w.record(2) + season::record_controls, 4), (std::vector<u8>{0x12, 0, 0x01, 0}));
    EXPECT_EQ(w.u8_at(w.record(2) + 0x1F), 0x30);
    EXPECT_EQ(w.u8_at(w.record(2) + 0x31), 0x42);
    EXPECT_EQ(w.bytes_at(w.record(2), 2), (std::vector<u8>{0x41, 0x42})) << "no title record";
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 0x504);
    EXPECT_EQ(w.kind(11), 0x7008);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 3);
    // A title record replaces the record's first two bytes with 0xFF and its number; with all
    // ones, as in the loop, they stay untouched.
    w.put_u32(game::title_record::current, 6);
    w.call(func_8014BC6C);
    EXPECT_EQ(w.bytes_at(w.record(2), 2), (std::vector<u8>{0xFF, 6}));
}

TEST_F(SlotMatchList, LoadingACard) {
    w.put_u16(season::screen_state, 2);
    w.put_kind(4, 4);
    w.put_bytes(w.record(4), {0xFF, 3});
    w.put_place(4, 0, id_of(9));
    w.put_u8(w.record(4) + season::record_controls, 0x11);
    w.put_bytes(game::menu_selection::category_sizes, {1, 2, 3, 4});
    EXPECT_EQ(w.call(func_8014BB04, {4}), 17u);
    // In state 2 the mode is 0x0100 + 0x0B plus the bit of the record's kind, the same bit as in
    // storing: kind 4 adds 0x40 and kind 1 adds 0x20.
    EXPECT_EQ(w.u16_at(selection::mode), 0x014B);
    EXPECT_EQ(w.u16_at(selection::entry_count), 30);
    EXPECT_EQ(w.u16_at(selection::second_count), 30);
    EXPECT_EQ(w.u32_at(words::argument), 30u);
    EXPECT_EQ(w.bytes_at(game::menu_selection::category_sizes, 4), std::vector<u8>(4, 0));
    EXPECT_EQ(w.u32_at(game::title_record::current), 3u);
    EXPECT_EQ(w.u16_at(selection::entry(0) + selection::entry_id), id_of(9));

    w.put_kind(1, 1);
    EXPECT_EQ(w.call(func_8014BB04, {1}), 17u);
    EXPECT_EQ(w.u16_at(selection::mode), 0x012B);
    // Record 1 lacks the 0xFF mark, so the 3 left by the load before must be replaced by all ones.
    EXPECT_EQ(w.u32_at(game::title_record::current), 0xFFFFFFFFu);

    w.put_u16(season::screen_state, 1);
    w.put_u16(game::menu::history_depth, 6);
    // In state 1 the same call takes another way: it returns 5, keeps the history depth in
    // saved_depth, and leaves entry 0 empty.
    EXPECT_EQ(w.call(func_8014BB04, {1}), 5u);
    EXPECT_EQ(w.u16_at(game::menu_actions::saved_depth), 6);
    EXPECT_EQ(w.u16_at(selection::mode), 0x000B);
    EXPECT_EQ(static_cast<s16>(w.u16_at(selection::entry(0) + selection::entry_id)), -1);
}

} // namespace
} // namespace menu_test
