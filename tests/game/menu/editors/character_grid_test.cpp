// The character grid panels: the member fill, the cursor fix-up and preview,
// the set-up by sub-mode and the group edit cycle.
#include "../logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/character_grid.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/frame/shared_panel.hpp"

#include <gtest/gtest.h>

#include <map>

namespace menu_test {
namespace character_grid_cases {
namespace {

namespace grid = game::character_grid;
namespace item = game::menu_item;
namespace panel = game::menu_panel;
namespace selection = game::menu_selection_state;

constexpr u32 grid_panel = 19;
constexpr u32 items_at = 0x80C40000;
constexpr u32 shared_items_at = 0x80C48000;

class CharacterGrid : public ::testing::Test {
protected:
    CharacterGrid() {
        w.put_u32(panel::at(grid_panel) + panel::items, items_at);
        w.fill_bytes(items_at, 0, 12 * item::size);
        w.put_u8(items_at + item::alpha, 0x77); // item 0's opacity, copied into empty places
        w.put_u16(game::menu::selection_word_a, 3);
        w.put_u32(game::menu::selection_list, 0x8009EE50u + 56 * 3); // as a fresh start leaves it
        w.put_u32(game::shared_panel::items, shared_items_at);       // the edit steps hide its boxes
        mode(grid::browse);
    }

    u32 it(u32 n) const { return items_at + item::size * n; }
    u16 flags(u32 n) const { return w.u16_at(it(n) + item::flags); }
    u16 kind(u32 n) const { return w.u16_at(it(n) + item::kind); }
    u16 value(u32 n) const { return w.u16_at(it(n) + item::parameter); }
    s16 cursor() const { return static_cast<s16>(w.u16_at(panel::at(grid_panel) + panel::selected)); }
    void set_cursor(s16 c) { w.put_u16(panel::at(grid_panel) + panel::selected, static_cast<u16>(c)); }
    void mode(s32 m) { w.put_u32(game::menu::word_8017197C, static_cast<u32>(m)); }
    s32 mode() const { return static_cast<s32>(w.u32_at(game::menu::word_8017197C)); }
    void set_flags(u32 n, u16 f) { w.put_u16(it(n) + item::flags, f); }
    // Only the listed items may take the cursor.
    void selectable_only(std::initializer_list<u32> ns) {
        for (u32 n = 0; n < 12; n++) {
            set_flags(n, 0x0001);
        }
        for (u32 n : ns) {
            set_flags(n, 0);
        }
    }

    LogicWorld w;
};

TEST_F(CharacterGrid, FillListsTheAvailableMembersAndMarksTheRest) {
    w.lockable({5}, 0); // index 5 is locked
    w.group(3, {id_of(4), id_of(5), id_of(6), id_of(7)});
    for (u32 n = 0; n < 8; n++) {
        set_flags(n, 0x0006); // hidden and unavailable from an earlier fill
    }
    // Colours 0 and 1 of character 6 are taken: 2 is free.
    w.entry(40, static_cast<s16>(id_of(6)), 0, 0);
    w.entry(41, static_cast<s16>(id_of(6)), 1, 0);
    w.call(func_80147C3C, {grid_panel});
    EXPECT_EQ(value(0), id_of(4));
    EXPECT_EQ(value(1), id_of(6));
    EXPECT_EQ(value(2), id_of(7));
    // Column of the member in the kind, with its free colour; the locked one's column is skipped.
    EXPECT_EQ(kind(0), 0x3000u);
    EXPECT_EQ(kind(1), 0x3022u);
    EXPECT_EQ(kind(2), 0x3030u);
    for (u32 n = 0; n < 3; n++) {
        EXPECT_EQ(flags(n), 0u) << n;
        EXPECT_EQ(w.u16_at(it(n) + item::highlight), 0x00FFu) << n;
    }
    for (u32 n = 3; n < 8; n++) {
        EXPECT_EQ(value(n), 0u) << n;
        EXPECT_EQ(kind(n), 0x3000u) << n;
        EXPECT_EQ(flags(n), 0x0003u) << "bit 0 set, bit 2 cleared: " << n;
    }
}

TEST_F(CharacterGrid, ACharacterWithEveryColourTakenShowsItsHighestEntrysColour) {
    w.group(3, {id_of(8)});
    // Every colour of character 8 is taken; entry 10 is its highest.
    w.entry(1, static_cast<s16>(id_of(8)), 0, 0);
    w.entry(5, static_cast<s16>(id_of(8)), 2, 0);
    w.entry(10, static_cast<s16>(id_of(8)), 3, 0);
    w.entry(0, static_cast<s16>(id_of(8)), 1, 0);
    w.entry(2, static_cast<s16>(id_of(8)), 3, 0);
    w.entry(3, static_cast<s16>(id_of(9)), 2, 0);
    w.call(func_80147C3C, {grid_panel});
    EXPECT_EQ(kind(0), 0x3003u);
    EXPECT_EQ(flags(0) & 0x0004u, 0x0004u);
}

TEST_F(CharacterGrid, SecondPickOffersTheEmptyPlacesOfTheRow) {
    w.group(3, {id_of(1), id_of(2), id_of(3)});
    w.group(6, {id_of(10), id_of(11), id_of(12), id_of(13), id_of(14), id_of(15)});
    w.put_u32(game::menu::selection_list, 0x8009EE50u + 56 * 6);
    mode(grid::second_pick);
    set_flags(3, 0x0007);
    w.call(func_80147C3C, {grid_panel});
    EXPECT_EQ(value(3), 0x1003u);
    EXPECT_EQ(value(4), 0x1004u);
    EXPECT_EQ(w.u8_at(it(4) + item::alpha), 0x77u);
    EXPECT_EQ(flags(3), 0u);
    for (u32 n = 5; n < 8; n++) {
        EXPECT_EQ(value(n), 0u) << n;
        EXPECT_EQ(flags(n) & 1u, 1u) << n;
    }
    // A source row shorter than this one's filled part: the places stop at the
    // last member item, the preview and action items are left alone.
    w.group(6, {});
    w.put_u16(it(8) + item::parameter, 0xBEEF);
    w.call(func_80147C3C, {grid_panel});
    EXPECT_EQ(value(7), 0x1007u);
    EXPECT_EQ(value(8), 0xBEEFu);
}

TEST_F(CharacterGrid, SetUpPlacesTheCursorAndTheActionBySubMode) {
    w.group(3, {id_of(1), id_of(2)});
    // Sub-mode 0x80 with no saved cursor: the action item, and the saved cursor becomes 0.
    mode(grid::set_up);
    w.put_u16(game::menu::selection_count, 0xFFFF);
    set_flags(8, 0);
    set_flags(11, 0x000B);
    w.call(func_80147F70, {grid_panel});
    EXPECT_EQ(cursor(), 11);
    EXPECT_EQ(w.u16_at(game::menu::selection_count), 0u);
    EXPECT_EQ(flags(8), 0x0008u);
    EXPECT_EQ(flags(11), 0u);
    EXPECT_EQ(value(11), 0x8000u);
    EXPECT_EQ(kind(8), 0x3203u) << "the preview names the row";
    EXPECT_EQ(value(8), 0x8000u) << "and shows what the cursor is on";

    // Sub-mode 1 from saved cursor 1: the edit is offered, the colour follows the cursor.
    mode(grid::edit_offered);
    w.put_u16(game::menu::selection_count, 1);
    for (u32 c = 0; c < 3; c++) {
        w.entry(20 + c, static_cast<s16>(id_of(2)), static_cast<u8>(c), 0); // colour 3 is free
    }
    w.call(func_80147F70, {grid_panel});
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(value(11), 0x4000u);
    EXPECT_EQ(flags(8), 0u);
    EXPECT_EQ(value(8), id_of(2));
    EXPECT_EQ(w.u16_at(game::menu_logic::four_slot_value), 3u);

    // Browsing from an empty place: the nearest member, preview and action inactive.
    mode(grid::browse);
    w.put_u16(game::menu::selection_count, 4);
    w.call(func_80147F70, {grid_panel});
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(flags(8) & 0x0008u, 0x0008u);
    EXPECT_EQ(flags(11) & 0x0009u, 0x0009u);
}

TEST_F(CharacterGrid, NearestSearchPrefersTheLowerItemAndStopsAtTheGrid) {
    const u32 record = panel::at(grid_panel);
    struct Case {
        s32 start;
        std::initializer_list<u32> selectable;
        s32 expected;
    };
    const Case cases[] = {
        {5, {4, 6}, 4}, {5, {5, 4}, 5}, {0, {3}, 3},  {7, {}, -1},
        {10, {9}, 9},   {10, {11}, -1}, {3, {8}, -1}, {-1, {0}, 0},
    };
    for (const Case& c : cases) {
        selectable_only(c.selectable);
        EXPECT_EQ(static_cast<s32>(w.call(func_80147EB8, {static_cast<u32>(c.start), record})), c.expected)
            << "from " << c.start;
    }
    EXPECT_EQ(static_cast<s32>(w.call(func_80148274)), -1);
}

TEST_F(CharacterGrid, EditCycleMovesThroughThePicksAndTheExchange) {
    w.group(3, {id_of(1), id_of(2), id_of(3)});
    mode(grid::edit_offered);
    set_cursor(11);
    w.call(func_801483B4, {grid_panel});
    EXPECT_EQ(mode(), grid::first_pick);
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(flags(8) & 0x0008u, 0x0008u);
    EXPECT_EQ(flags(11) & 0x0009u, 0x0009u);

    w.call(func_801483B4, {grid_panel});
    EXPECT_EQ(mode(), grid::second_pick);

    // The exchange: two selections, one from row 3 into row 5; depth 3 drops to 1.
    w.group(5, {id_of(20)});
    w.entry(0, static_cast<s16>(id_of(2)), 0, 0);
    w.entry(1, static_cast<s16>(id_of(20)), 0, 0);
    w.put_u32(game::menu::word_800B1380, 2);
    w.put_u16(game::menu::history_depth, 3);
    w.call(func_801483B4, {grid_panel});
    EXPECT_EQ(mode(), grid::first_pick);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 1u);
    EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 0u) << "the exchange drops both selections";
    w.put_u32(game::menu::word_8017197C, static_cast<u32>(grid::second_pick));
    w.put_u32(game::menu::word_800B1380, 2);
    w.put_u16(game::menu::history_depth, 1);
    w.call(func_801483B4, {grid_panel});
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 0u) << "never below 0";

    // Cancelling the second pick goes back to the first.
    mode(grid::cancel_second);
    w.call(func_801483B4, {grid_panel});
    EXPECT_EQ(mode(), grid::first_pick);

    // Cancelling the first pick offers the edit again on the action item.
    mode(grid::cancel_first);
    set_flags(11, 0x000B);
    w.call(func_801483B4, {grid_panel});
    EXPECT_EQ(mode(), grid::edit_offered);
    EXPECT_EQ(cursor(), 11);
    EXPECT_EQ(flags(11), 0u);
    EXPECT_EQ(value(11), 0x4000u);
    EXPECT_EQ(w.u8_at(it(11) + item::alpha), 0xFFu);
    EXPECT_EQ(flags(8) & 0x0008u, 0u);

    // Sub-modes outside the cycle only refill.
    for (s32 m : {grid::browse, grid::everyone, grid::set_up}) {
        mode(m);
        w.call(func_801483B4, {grid_panel});
        EXPECT_EQ(mode(), m);
    }
}

TEST_F(CharacterGrid, FixUpMovesACursorOffTheGridToItsNearestMember) {
    w.group(3, {id_of(1), id_of(2)});
    mode(grid::browse);
    for (s16 c : {s16{-1}, s16{12}, s16{300}}) {
        set_cursor(c);
        w.call(func_801483B4, {grid_panel});
        EXPECT_EQ(cursor(), 0) << c;
    }
    // An empty row leaves no member: -1.
    w.group(3, {});
    set_cursor(5);
    w.call(func_801483B4, {grid_panel});
    EXPECT_EQ(cursor(), -1);
}

} // namespace
} // namespace character_grid_cases
} // namespace menu_test
