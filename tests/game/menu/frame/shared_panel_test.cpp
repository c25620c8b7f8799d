// The shared panel: items hidden and shown by event code, the backdrop code,
// the pop-ups and mode legend, the cursor frame and the value boxes.
#include "../logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/character_grid.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/frame/shared_panel.hpp"
#include "game/menu/title_record.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace menu_test {
namespace {

namespace sp = game::shared_panel;
namespace grid = game::character_grid;
namespace item = game::menu_item;
namespace panel = game::menu_panel;
namespace selection = game::menu_selection_state;

constexpr u32 shared_at = 0x80C50000;       // the shared panel's 15 items
constexpr u32 arrays_at = 0x80C52000;       // 8 items for each other panel, 0x500 apart
constexpr u32 descriptions_at = 0x80C70000; // one 22-byte description per item, 0x20 apart
constexpr u32 panel_stride = 0x500;

class SharedPanel : public ::testing::Test {
protected:
    // Each panel other than the shared one gets its own item array with item 1 selected, which is
    // why the tests look for a panel's cursor item at item_of(n, 1). Screen 2 makes panel 2 the
    // source of the pop-ups, and the all-ones record means that none is current.
    SharedPanel() {
        w.put_u32(sp::items, shared_at);
        for (u32 n = 0; n < panel::count; n++) {
            if (n != sp::panel) {
                w.put_u32(panel::at(n) + panel::items, arrays_at + panel_stride * n);
                w.put_u16(panel::at(n) + panel::selected, 1);
            }
        }
        // Every item of the world carries a description of its own.
        for (u32 k = 0; k < sp::used_items; k++) {
            describe(s(k), 0x100 + k);
        }
        for (u32 n = 0; n < panel::count; n++) {
            for (u32 j = 0; j < 8; j++) {
                describe(arrays_at + panel_stride * n + item::size * j, n * 8 + j);
            }
        }
        w.put_u16(game::menu::screen_id, 2);
        w.put_u32(game::title_record::current, 0xFFFFFFFFu);
    }
    // Description number d: home (3d, -2d), size 0x40 + d, type 0.
    void describe(u32 it, u32 d) {
        // The contents follow from d alone, so an expected value names its description. Number
        // 0x100, used by S[0], gives home (0x300, -0x200) and size 0x140; number 18, used by item
        // 2 of panel 2, gives home (54, -36) and size 0x52.
        const u32 at = descriptions_at + 0x20 * d;
        w.put_u32(it + item::description, at);
        w.put_u16(at + sp::description_x, static_cast<u16>(3 * d));
        w.put_u16(at + sp::description_y, static_cast<u16>(-2 * static_cast<s32>(d)));
        w.put_u16(at + sp::description_scale, static_cast<u16>(0x40 + d));
    }
    // Address of S[k], an item of the shared panel; item_of gives item j of another panel n and
    // holds for j from 0 to 7.
    u32 s(u32 k) const { return shared_at + item::size * k; }
    u32 item_of(u32 n, u32 j) const { return arrays_at + panel_stride * n + item::size * j; }
    // In the flags bit 0 means held and bit 1 hidden. The tests seed 3 to see both cleared, or 2
    // to see an item shown.
    u16 state(u32 it) const { return w.u16_at(it + item::flags); }
    void set_state(u32 it, u16 v) { w.put_u16(it + item::flags, v); }
    void mode(u16 nibble) { w.put_u16(selection::mode, nibble); }
    void grid_mode(s32 m) { w.put_u32(game::menu::word_8017197C, static_cast<u32>(m)); }
    // Covers the shared items alone. A test that claims nothing changed needs panels() as well,
    // since event codes also write to the other panels' items.
    std::vector<u8> snapshot() const { return w.bytes_at(shared_at, item::size * sp::used_items); }
    std::vector<u8> panels() const { return w.bytes_at(arrays_at, panel_stride * panel::count); }
    // Looks at bit 1 alone, so an item that is both hidden and held is listed too.
    std::vector<u32> hidden() const {
        std::vector<u32> ks;
        for (u32 k = 0; k < sp::used_items; k++) {
            if (state(s(k)) & 2) {
                ks.push_back(k);
            }
        }
        return ks;
    }
    void event(s32 code) { w.call(func_8015EC58, {static_cast<u32>(code)}); }
    void popup(s32 code) { w.call(func_8015E4C4, {static_cast<u32>(code)}); }
    // The source of the pop-ups on screen 2: item 1 of panel 2.
    u32 source() const { return item_of(2, 1); }

    LogicWorld w;
};

TEST_F(SharedPanel, EventCodesHideTheirItemsAndFocusTheNamedCursor) {
    struct Case {
        s32 code;
        u16 mode;
        std::vector<u32> hidden;
        u32 shown_panel; // 0 = none
    };
    // Some codes depend on the mode: 3 hides S[1] in mode 3 but S[2] in mode 4, and 8 hides S[7]
    // in modes 4 and 5 and nothing in 3 or 6. Code -1111 does both jobs, hiding four items and
    // showing panel 13's cursor item.
    const Case cases[] = {
        {1, 0, {0}, 1},
        {3, 3, {1}, 3},
        {3, 4, {2}, 3},
        {4, 0, {7}, 4},
        {5, 11, {2}, 5},
        {5, 2, {1}, 5},
        {6, 0, {2}, 6},
        {8, 4, {7}, 0},
        {8, 5, {7}, 0},
        {8, 6, {}, 0},
        {8, 3, {}, 0},
        {11, 0, {8}, 0},
        {13, 0, {1, 5}, 13},
        {19, 0, {5}, 0},
        {20, 0, {5}, 0},
        {24, 0, {5}, 24},
        {25, 0, {6}, 25},
        {29, 0, {6}, 29},
        {30, 0, {3}, 30},
        {1047, 0, {8}, 0},
        {1048, 0, {5}, 0},
        {1094, 0, {7}, 18},
        {1103, 0, {4}, 0},
        {-1027, 0, {1, 2, 10}, 0},
        {-1028, 0, {1, 2, 10}, 0},
        {-1030, 0, {2, 10}, 0},
        {-1111, 0, {1, 2, 7, 10}, 13},
    };
    for (const Case& c : cases) {
        for (u32 k = 0; k < sp::used_items; k++) {
            set_state(s(k), 0);
        }
        // The same panel list is used here and in the check below. A case that shows a panel
        // missing from it would go unchecked, so a new panel number must be added in both places.
        for (u32 n : {1u, 3u, 4u, 5u, 6u, 13u, 18u, 24u, 25u, 29u, 30u}) {
            set_state(item_of(n, 1), 0x0013);
        }
        mode(c.mode);
        event(c.code);
        EXPECT_EQ(hidden(), c.hidden) << c.code << " mode " << c.mode;
        for (u32 n : {1u, 3u, 4u, 5u, 6u, 13u, 18u, 24u, 25u, 29u, 30u}) {
            // Showing clears bits 0 and 1 and leaves the rest, so 0x0013 becomes 0x0010. A
            // shown_panel of 0 matches no entry, which makes the loop demand that all the listed
            // panels stay as they were.
            EXPECT_EQ(state(item_of(n, 1)), n == c.shown_panel ? 0x0010u : 0x0013u) << c.code << " panel " << n;
        }
    }
}

TEST_F(SharedPanel, EventCodesWithTheirOwnWrites) {
    // -30 leaves S[3] held and hidden, 30 only hidden.
    event(-30);
    EXPECT_EQ(state(s(3)) & 3u, 3u);
    // Cleared so that the held bit left by -30 can't be mistaken for one set by 30.
    set_state(s(3), 0);
    event(30);
    EXPECT_EQ(state(s(3)) & 3u, 2u);
    // -3 as 3, and the hidden item goes transparent.
    mode(3);
    w.put_u8(s(1) + item::alpha, 200);
    event(-3);
    EXPECT_EQ(w.u8_at(s(1) + item::alpha), 0u);
    // 28: its cursor item's home x becomes -1.
    event(28);
    EXPECT_EQ(w.u16_at(item_of(28, 1) + item::target_x), 0xFFFFu);
    // 15: item 7 of panel 15.
    w.put_u32(panel::at(15) + panel::items, arrays_at + panel_stride * 15);
    // Code 15 acts on a fixed item, number 7, and not on the panel's selected item 1.
    set_state(arrays_at + panel_stride * 15 + item::size * 7, 3);
    event(15);
    EXPECT_EQ(state(arrays_at + panel_stride * 15 + item::size * 7), 0u);
    // 19 also hides S[8] in grid sub-mode 1.
    set_state(s(8), 0);
    grid_mode(grid::edit_offered);
    event(19);
    EXPECT_EQ(state(s(8)) & 2u, 2u);
    // -1061 hides S[9] and S[5] and puts S[8] at (-26, -71.5).
    event(-1061);
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(s(8) + item::x)), std::bit_cast<u32>(-26.0f));
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(s(8) + item::y)), std::bit_cast<u32>(-71.5f));
    // -1065 hides and holds S[6] and shows panel 25's cursor item.
    set_state(item_of(25, 1), 1);
    event(-1065);
    EXPECT_EQ(state(s(6)) & 3u, 3u);
    EXPECT_EQ(state(item_of(25, 1)), 0u);
}

TEST_F(SharedPanel, UnlistedCodesAndRecordCodesWithoutARecordChangeNothing) {
    const auto before = snapshot();
    const auto others = panels();
    // 1046 is a valid code for a pop-up but not for an event, so the two functions don't share one
    // list of codes.
    for (s32 code : {0, 1062, -1026, 2, 7, 9, 12, 1046, -2, 31}) {
        event(code);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(panels(), others);
    // Code 10 with no current record hides its two items but shows nothing
    // (the record would index outside panel 10's items); so does a record past them.
    for (u32 record : {0xFFFFFFFFu, 8u, 0x80000000u}) {
        w.put_u32(game::title_record::current, record);
        event(10);
        EXPECT_EQ(panels(), others) << record;
        popup(-1100);
        EXPECT_EQ(panels(), others) << record;
    }
    // The loop ended with a pop-up call, so this also shows that -1100 without a usable record
    // leaves S[10] hidden.
    EXPECT_EQ(hidden(), (std::vector<u32>{3, 10}));
    // With record 2 the record's item is shown.
    w.put_u32(game::title_record::current, 2);
    set_state(item_of(10, 2), 3);
    event(10);
    EXPECT_EQ(state(item_of(10, 2)), 0u);
}

TEST_F(SharedPanel, HidingEverythingLeavesTheCursorFrame) {
    // An opacity other than 0 and 255 is used so that either kind of write to S[14] would show.
    w.put_u8(s(14) + item::alpha, 90);
    event(-1);
    EXPECT_EQ(hidden(), (std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(w.u8_at(s(14) + item::alpha), 90u);
    for (u32 k = 0; k < sp::used_items; k++) {
        set_state(s(k), 0);
    }
    w.call(func_8015E0D4);
    EXPECT_EQ(hidden(), (std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // This is where the two differ: func_8015E0D4 hides the same 14 items as event -1 but also
    // sets the cursor frame's opacity to 0, without setting its hidden flag.
    EXPECT_EQ(w.u8_at(s(14) + item::alpha), 0u);
}

TEST_F(SharedPanel, BackdropCodeAndPanel33State) {
    struct Case {
        s32 grid;
        s32 code;
        s32 stored;
    };
    // In grid sub-mode 4 the codes 14 and 13 are stored as 5 and 4, while 12 goes through
    // unchanged, as all three would in the other sub-modes tried. Negative codes store nothing, so
    // the 77 written beforehand stays; 0 counts as a real code.
    for (const Case c : {Case{0, 14, 14}, Case{4, 14, 5}, Case{4, 13, 4}, Case{1, 13, 13}, Case{4, 12, 12},
                         Case{0, -1, 77}, Case{4, -15, 77}, Case{0, 0, 0}}) {
        grid_mode(c.grid);
        w.put_u32(game::menu_layers::requested_code, 77);
        w.call(func_8015E114, {static_cast<u32>(c.code)});
        EXPECT_EQ(static_cast<s32>(w.u32_at(game::menu_layers::requested_code)), c.stored) << c.grid << " " << c.code;
    }
    EXPECT_EQ(w.call(func_8015E0C4, {0x12345678u}), 33u);
    // A halfword store: the low half of 0x12345678 is kept and the high half dropped.
    EXPECT_EQ(w.u16_at(0x801714E2u), 0x5678u);
}

TEST_F(SharedPanel, OpeningAPopUpSlidesItInFromTheSource) {
    w.put_u16(source() + item::kind, 0x0512);
    w.put_f32(source() + item::x, 12.5f);
    w.put_f32(source() + item::y, -40.25f);
    // The old flags mix bits that must go with bits that must be set. 0xA3 | 0x50 is 0xF3, masking
    // with 0xFF5F leaves 0x53, and clearing held and hidden leaves 0x50.
    set_state(s(0), 0x00A3);
    popup(1030);
    const u32 t = s(0);
    EXPECT_EQ(w.u16_at(t + item::kind), 0x0512u);
    // Position, kind and size come from the source, but the home is S[0]'s own: number 0x100 gives
    // 3 * 0x100 = 0x300 and -0x200. That difference is what the box slides across.
    EXPECT_EQ(w.u16_at(t + item::target_x), 0x300u) << "home from its own description";
    EXPECT_EQ(static_cast<s16>(w.u16_at(t + item::target_y)), -0x200);
    EXPECT_EQ(w.f32_at(t + item::x), 12.5f);
    EXPECT_EQ(w.f32_at(t + item::y), -40.25f);
    EXPECT_EQ(static_cast<s16>(w.u16_at(t + item::motion)), -128);
    EXPECT_EQ(w.u8_at(t + item::velocity), 6u);
    EXPECT_EQ(state(t), 0x0050u) << "(0xA3 | 0x50) & 0xFF5F, then shown";
    // The source is item 1 of panel 2, so its description is number 2 * 8 + 1 = 17 and its size
    // 0x40 + 17.
    EXPECT_EQ(w.u16_at(t + item::scale), 0x40u + 17) << "the source description's size";
    EXPECT_EQ(w.u8_at(t + item::alpha), 255u);
    EXPECT_EQ(state(source()) & 1u, 1u) << "the source is held";
}

TEST_F(SharedPanel, PopUpCodesChooseTargetKindAndOptions) {
    struct Case {
        s32 code;
        u16 mode;
        s32 grid;
        u16 source_kind;
        u16 source_parameter;
        u32 target; // 99 = nothing opened
        u32 kind;   // expected target kind
        bool source_held;
        bool home_fixed; // the home was set by the code, not the description
    };
    // The same code can open different boxes or none. 1036 uses S[2] in mode 11 and S[1] in mode
    // 3; 1048 opens S[5] in grid sub-mode 1 and nothing in 0; 1085 accepts source kinds 0x6236 and
    // 0x6239 but not 0x6237. 1055 and 1061 open the same box and differ in where its home comes
    // from.
    const Case cases[] = {
        {1036, 11, 0, 0x0400, 0, 2, 0x0400, true, false},
        {1036, 3, 0, 0x0400, 0, 1, 0x0400, true, false},
        {1041, 0, 0, 0x0401, 0, 2, 0x0401, true, false},
        {1046, 3, 0, 0x0402, 0, 1, 0x0482, true, false},
        {1046, 4, 0, 0x0402, 0, 2, 0x0482, true, false},
        {1047, 0, 1, 0x3012, 0x0107, 8, 0x8402, false, false},
        {1047, 0, grid::first_pick, 0x3013, 0x0107, 8, 0x8417, false, true},
        {1047, 0, 0, 0x3013, 0, 99, 0, false, false},
        {1048, 0, 1, 0x3203, 0, 5, 0x06A0, false, false},
        {1048, 0, 1, 0x3003, 0x0109, 5, 0x3003, true, false},
        {1048, 0, 0, 0x3003, 0, 99, 0, false, false},
        {1055, 0, 0, 0x0900, 0, 5, 0x0900, true, false},
        {1061, 0, 0, 0x0900, 0, 5, 0x0900, true, true},
        {1065, 0, 0, 0x0985, 0, 6, 0x1234, true, true},
        {1079, 0, 0, 0x0900, 2, 6, 1672, false, true},
        {1079, 0, 0, 0x0900, 3, 99, 0, false, false},
        {1085, 0, 0, 0x6236, 0, 6, 1689, true, true},
        {1085, 0, 0, 0x6239, 0, 6, 1690, true, true},
        {1085, 0, 0, 0x6237, 0, 99, 0, false, false},
        {1103, 0, 0, 0x0900, 0, 4, 0x0900, true, false},
        {1110, 0, 0, 0x0985, 0, 5, 0x1234, true, false},
        {1111, 0, 0, 0x0900, 0, 1, 0x0900 + 128 + 2, false, false},
        {1112, 0, 0, 0x0900, 0, 3, 0x0900, true, false},
        {-1101, 0, 0, 0x0900, 0, 3, 1700, false, false},
        {1035, 0, 0, 0x0900, 0, 99, 0, false, false},
        {1113, 0, 0, 0x0900, 0, 99, 0, false, false},
        {23, 0, 0, 0x0900, 0, 99, 0, false, false},
        {-1026, 0, 0, 0x0900, 0, 99, 0, false, false},
    };
    // Kind table entry 5 (for kind & 0x7F = 5) names 0x1234.
    w.put_u16(game::menu_image_box::backgrounds + 4 * 5 + 2, 0x1234);
    for (const Case& c : cases) {
        // Wiping the items removes what the previous case left, but also their description
        // pointers, so each item is described again. They start hidden so that opening one shows
        // as a cleared flag.
        w.fill_bytes(shared_at, 0, item::size * sp::used_items);
        for (u32 k = 0; k < sp::used_items; k++) {
            describe(s(k), 0x100 + k);
            set_state(s(k), 0x0002);
        }
        set_state(source(), 0);
        w.put_u16(source() + item::kind, c.source_kind);
        w.put_u16(source() + item::parameter, c.source_parameter);
        w.put_u8(source() + item::value, 2);
        mode(c.mode);
        grid_mode(c.grid);
        // Taken after the setup, so that it differs from the later state only by what the pop-up
        // call writes.
        const auto others = snapshot();
        popup(c.code);
        if (c.target == 99) {
            EXPECT_EQ(snapshot(), others) << c.code;
            // A code that opens nothing must also leave the source free; holding it without a box
            // would change an item the shared snapshot doesn't cover.
            EXPECT_EQ(state(source()), 0u) << c.code;
            continue;
        }
        const u32 t = s(c.target);
        EXPECT_EQ(state(t) & 3u, 0u) << c.code;
        EXPECT_EQ(w.u8_at(t + item::alpha), 255u) << c.code;
        EXPECT_EQ(w.u16_at(t + item::kind), c.kind) << c.code;
        EXPECT_EQ(state(source()) & 1u, c.source_held ? 1u : 0u) << c.code;
        // The home written by describe is 3 * (0x100 + target). Any other x means that the code
        // set a home of its own.
        EXPECT_EQ(w.u16_at(t + item::target_x) == 3 * (0x100 + c.target), !c.home_fixed) << c.code;
    }
}

TEST_F(SharedPanel, PopUpHomesValuesAndTheSecondPickBoxes) {
    w.put_u16(source() + item::kind, 0x3011);
    w.put_u16(source() + item::parameter, 0x0123);
    // 1047 in sub-mode 2: S[8] moves (not shown), S[9] opens.
    grid_mode(2);
    set_state(s(8), 0x0002);
    set_state(s(9), 0x0002);
    popup(1047);
    // 2 | 0x50 is 0x52: the box gets the sliding flags, but its hidden bit isn't cleared and its
    // opacity stays 0. S[9] goes through the full opening and ends at 0x50.
    EXPECT_EQ(state(s(8)), 0x0052u) << "sliding, still hidden";
    EXPECT_EQ(w.u16_at(s(8) + item::target_x), 65u);
    EXPECT_EQ(static_cast<s16>(w.u16_at(s(8) + item::target_y)), -19);
    EXPECT_EQ(w.u8_at(s(8) + item::alpha), 0u);
    EXPECT_EQ(w.u16_at(s(9) + item::kind), 0x8411u);
    EXPECT_EQ(w.u16_at(s(9) + item::parameter), 0x0123u);
    EXPECT_EQ(static_cast<s16>(w.u16_at(s(9) + item::target_x)), -65);
    EXPECT_EQ(state(s(9)), 0x0050u);
    EXPECT_EQ(state(source()), 0u);
    // 1047 in sub-mode 4: the entry panel's selection entry.
    grid_mode(grid::everyone);
    // In this sub-mode the parameter comes from the entry the index points to, here 0x0456 from
    // entry 3, and not from the source item, which still holds 0x0123.
    w.put_u16(sp::entry_index, 3);
    w.entry(3, 0x0456, 0, 0);
    popup(1047);
    EXPECT_EQ(w.u16_at(s(8) + item::kind), 0x8400u);
    EXPECT_EQ(w.u16_at(s(8) + item::parameter), 0x0456u);
    // 1037: the list box value by mode and source kind.
    struct Box {
        u16 mode;
        u16 kind;
        u16 value;
    };
    // Mode 6 gives 5. In mode 2 the low byte of the source kind decides: 0x03 gives 0, 0x04 to
    // 0x0B give 3, and 0x0C and 0xFF give 1. The pairs 3 and 4, and 0x0B and 0x0C, sit on the two
    // edges.
    for (const Box b : {Box{6, 0x0700, 5}, Box{2, 0x0703, 0}, Box{2, 0x0704, 3}, Box{2, 0x070B, 3}, Box{2, 0x070C, 1},
                        Box{2, 0x07FF, 1}}) {
        mode(b.mode);
        w.put_u16(source() + item::kind, b.kind);
        popup(1037);
        EXPECT_EQ(w.u16_at(s(7) + item::parameter), b.value) << std::hex << b.kind;
        EXPECT_EQ(w.u16_at(s(7) + item::kind), 0x82FFu);
    }
    popup(1094);
    EXPECT_EQ(w.u16_at(s(7) + item::kind), 0x82F0u);
    // 1079: value 4 gives 1673 and the source keeps the value as its home x.
    w.put_u16(source() + item::parameter, 2);
    w.put_u8(source() + item::value, 4);
    popup(1079);
    EXPECT_EQ(w.u16_at(s(6) + item::kind), 1673u);
    EXPECT_EQ(w.u16_at(source() + item::target_x), 4u);
    EXPECT_EQ(w.u16_at(s(6) + item::target_x), 104u);
    // 24: the legend's first box set without opening.
    w.put_u16(selection::mode, 0x8003);
    // S[1] loses both flags, but S[7] loses only the hidden one and stays held. S[0] gets its kind
    // while its opacity drops from 9 to 0.
    set_state(s(1), 3);
    set_state(s(7), 3);
    w.put_u8(s(0) + item::alpha, 9);
    popup(24);
    EXPECT_EQ(state(s(1)), 0u);
    EXPECT_EQ(state(s(7)), 1u);
    EXPECT_EQ(w.u16_at(s(0) + item::kind), 0x8600u);
    EXPECT_EQ(w.u8_at(s(0) + item::alpha), 0u);
    // -1061: S[5] held, the source shown.
    set_state(source(), 3);
    popup(-1061);
    EXPECT_EQ(state(s(5)) & 1u, 1u);
    EXPECT_EQ(state(source()), 0u);
    // -1100 with record 3: panel 10's item 3 is the source.
    w.put_u32(game::title_record::current, 3);
    w.put_f32(item_of(10, 3) + item::x, 7.0f);
    popup(-1100);
    EXPECT_EQ(w.u16_at(s(10) + item::kind), 0x8303u);
    EXPECT_EQ(w.f32_at(s(10) + item::x), 7.0f);
}

TEST_F(SharedPanel, ModeLegendByModeWord) {
    struct Case {
        u16 mode;
        u8 option;
        u32 s0_kind;
        u32 s1_kind;
        u32 s2_kind;
        std::vector<u32> shown;
    };
    // The low digit of the mode picks S[0]'s kind, while higher digits vary a later box: 0x0103
    // differs from 3 only in S[2], and 0x0024 from 4 only in S[1]. The option is added to 0x6580,
    // so option 2 gives 0x6582 in S[1] for mode 3, and option 1 gives 0x6581 in S[2] for mode 6.
    const Case cases[] = {
        {1, 0, 0x0602, 0, 0, {0}},
        {11, 0, 0x0606, 0, 0, {0}},
        {3, 2, 0x060C, 0x6582, 0x061D, {0, 1, 2}},
        {0x0103, 2, 0x060C, 0x6582, 0x061C, {0, 1, 2}},
        {6, 1, 0x0600, 0x060D, 0x6581, {0, 1, 2}},
        {4, 0, 0x0604, 0x060A, 0x6580, {0, 1, 2}},
        {0x0024, 0, 0x0604, 0x060B, 0x6580, {0, 1, 2}},
        {0x0045, 0, 0x0603, 0x060C, 0x6580, {0, 1, 2}},
        {7, 0, 0x0605, 0x060A, 0x6580, {0, 1, 2}},
        {9, 0, 0x0600, 0x060A, 0x6580, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        for (u32 k = 0; k < 3; k++) {
            set_state(s(k), 2);
            // The pattern separates a kind that was written from one that was left alone,
            // including a written 0.
            w.put_u16(s(k) + item::kind, 0xEEEE);
            w.put_u8(s(k) + item::alpha, 0);
        }
        w.put_u16(selection::mode, c.mode);
        w.put_u8(game::menu_match::option_match, c.option);
        popup(21);
        EXPECT_EQ(w.u16_at(s(0) + item::kind), c.s0_kind) << std::hex << c.mode;
        EXPECT_EQ(w.u16_at(s(1) + item::kind), c.s1_kind) << std::hex << c.mode;
        // The two zero entries mean different things. An s1_kind of 0 is compared as it is, so
        // modes 1 and 11 must store 0 in S[1] although it stays hidden. An s2_kind of 0 stands for
        // no write, so 0xEEEE must survive.
        EXPECT_EQ(w.u16_at(s(2) + item::kind), c.s2_kind == 0 ? 0xEEEEu : c.s2_kind) << std::hex << c.mode;
        std::vector<u32> shown;
        for (u32 k = 0; k < 3; k++) {
            if ((state(s(k)) & 2) == 0) {
                shown.push_back(k);
                EXPECT_EQ(w.u8_at(s(k) + item::alpha), 255u);
            }
        }
        EXPECT_EQ(shown, c.shown) << std::hex << c.mode;
    }
    // From a source (-1027: panel 1's cursor item): S[0] is left, the others slide in from it, the source not held.
    w.put_u16(selection::mode, 4);
    // Panel 1's cursor item gets an x that no description home here is expected to give, so
    // finding 33 in S[1] and S[2] shows that they start from it.
    w.put_f32(item_of(1, 1) + item::x, 33.0f);
    set_state(item_of(1, 1), 0);
    w.put_u16(s(0) + item::kind, 0x7777);
    popup(-1027);
    EXPECT_EQ(w.u16_at(s(0) + item::kind), 0x7777u);
    EXPECT_EQ(w.f32_at(s(1) + item::x), 33.0f);
    EXPECT_EQ(w.f32_at(s(2) + item::x), 33.0f);
    EXPECT_EQ(static_cast<s16>(w.u16_at(s(2) + item::motion)), -128);
    EXPECT_EQ(state(item_of(1, 1)), 0u);
}

// Adds a target for the cursor frame S[14]: item 2 of panel 2. This is not the selected item, so
// the frame must follow the address passed in and not the panel's selection.
class CursorFrame : public SharedPanel {
protected:
    u32 frame() const { return s(14); }
    u32 target() const { return item_of(2, 2); }
    // The default opacity of 200 is above the limit of 128, so the frame gets its full update
    // unless a test asks for less. The target's other fields keep what earlier calls set.
    void place(u16 kind, u8 alpha = 200) {
        w.put_u16(target() + item::kind, kind);
        w.put_u8(target() + item::alpha, alpha);
        w.call(func_8015F1B8, {target()});
    }
    u16 frame_kind() const { return w.u16_at(frame() + item::kind); }
    // Writes into description 2 * 8 + 2 = 18, the target's own. The type stays until it is set
    // again, so the table test sets it for each case.
    void type(u8 t) { w.put_u8(descriptions_at + 0x20 * (2 * 8 + 2) + sp::description_type, t); }
};

TEST_F(CursorFrame, KindsOfFrameByItemKind) {
    struct Case {
        u16 kind;
        u8 type;
        u16 parameter;
        u32 frame;
    };
    // Several kinds need a second look. 0x0600 goes by the description's type, with 0x8100 for
    // type 9. 0x5100 and 0x6234 give 0x8109 when the parameter is 1 and another frame when it is
    // 0, but 0x6236 ignores a parameter of 1. 0x6700 gives 0x8120 for type 54 and 0x8121 for type
    // 0, while 0x6710 gives 0x8120 without that type.
    const Case cases[] = {
        {0x0100, 0, 0, 0x8113},  {0x0455, 0, 0, 0x8113},  {0x0600, 7, 0, 0x8102},  {0x0600, 8, 0, 0x810B},
        {0x0600, 45, 0, 0x8113}, {0x0600, 46, 0, 0x811C}, {0x0600, 50, 0, 0x811D}, {0x0600, 61, 0, 0x8110},
        {0x0600, 9, 0, 0x8100},  {0x0700, 0, 0, 0x8107},  {0x1000, 0, 0, 0xFFFF},  {0x2100, 0, 0, 0xFFFF},
        {0x5600, 0, 0, 0xFFFF},  {0xFF00, 0, 0, 0xFFFF},  {0x3005, 0, 0, 0x8108},  {0x3240, 0, 0, 0xFFFF},
        {0x3203, 0, 0, 0x810B},  {0x5100, 0, 1, 0x8109},  {0x5100, 0, 0, 0x810D},  {0x5500, 0, 0, 0x8110},
        {0x5700, 0, 0, 0x8114},  {0x6236, 0, 1, 0x8105},  {0x6239, 0, 0, 0x8105},  {0x6234, 0, 1, 0x8109},
        {0x6234, 0, 0, 0x8104},  {0x6238, 0, 0, 0x8104},  {0x6230, 0, 0, 0x8103},  {0x6500, 0, 0, 0x8106},
        {0x6600, 0, 0, 0x811F},  {0x6700, 54, 0, 0x8120}, {0x6710, 0, 0, 0x8120},  {0x6700, 0, 0, 0x8121},
        {0x6800, 0, 0, 0x8122},  {0x6A00, 0, 0, 0x8125},  {0x6B00, 0, 0, 0x8124},  {0x7800, 0, 0, 0x811B},
        {0x7A00, 0, 0, 0x8109},  {0x7B00, 0, 0, 0x811E},  {0x7C00, 0, 0, 0x810F},  {0x0500, 0, 0, 0x8100},
        {0x0800, 0, 0, 0x8100},  {0x1400, 0, 0, 0x8100},  {0x2000, 0, 0, 0x8100},  {0x3100, 0, 0, 0x8100},
        {0x5000, 0, 0, 0x8100},
    };
    for (const Case& c : cases) {
        type(c.type);
        w.put_u16(target() + item::parameter, c.parameter);
        place(c.kind);
        EXPECT_EQ(frame_kind(), c.frame) << std::hex << c.kind << " type " << std::dec << int(c.type);
        // Frame 0x8109 is the one that comes with a value of 1. The others must reset it to 0, or
        // a value left by an earlier case would stay.
        EXPECT_EQ(w.u8_at(frame() + item::value), c.frame == 0x8109 ? 1u : 0u) << std::hex << c.kind;
        EXPECT_EQ(w.u16_at(frame() + item::parameter), c.kind);
    }
}

TEST_F(CursorFrame, PositionOpacityScreensAndSliding) {
    w.put_f32(target() + item::x, -12.9f);
    w.put_f32(target() + item::y, 40.7f);
    w.put_u16(target() + item::highlight, 0x0033);
    // Opacity 127: only the opacity.
    w.put_u16(frame() + item::kind, 0x1111);
    place(0x0700, 127);
    EXPECT_EQ(w.u8_at(frame() + item::alpha), 127u);
    EXPECT_EQ(frame_kind(), 0x1111u);
    EXPECT_EQ(w.f32_at(frame() + item::x), 0.0f);
    // 128: the frame moves, the position truncated toward zero.
    place(0x0700, 128);
    // -12.9 becomes -12 and not -13, so the conversion drops the fraction instead of rounding
    // down; 40.7 becomes 40.
    EXPECT_EQ(w.f32_at(frame() + item::x), -12.0f);
    EXPECT_EQ(w.f32_at(frame() + item::y), 40.0f);
    EXPECT_EQ(frame_kind(), 0x8107u);
    EXPECT_EQ(w.u16_at(frame() + item::highlight), 0x0033u);
    // List kinds put the frame on the row of the value.
    w.put_u8(target() + item::value, 0xFE); // -2
    place(0x5800);
    EXPECT_EQ(w.f32_at(frame() + item::x), 3.0f * 18);
    EXPECT_EQ(w.f32_at(frame() + item::y), -2.0f * 18 - 2 * 19);
    place(0x7C00);
    // The highlight of 0x0033 is still set on the target, so a 0 here was written by this kind's
    // own rule.
    EXPECT_EQ(w.u16_at(frame() + item::highlight), 0u);
    // Screens 8 and 0, 16, 33, 34 choose one frame for everything.
    for (u16 screen : {u16{8}, u16{0}, u16{16}, u16{33}, u16{34}}) {
        w.put_u16(game::menu::screen_id, screen);
        place(0x0700);
        EXPECT_EQ(frame_kind(), screen == 8 ? 0x810Au : 0x8109u) << screen;
        EXPECT_EQ(w.u8_at(frame() + item::value), screen == 8 ? 0u : 1u) << screen;
    }
    // On screen 0 an item under half opacity still sets the frame's kind and argument.
    w.put_u16(game::menu::screen_id, 0);
    w.put_u16(frame() + item::kind, 0x1111);
    place(0x0700, 10);
    EXPECT_EQ(frame_kind(), 0x8109u);
    EXPECT_EQ(w.u16_at(frame() + item::parameter), 0xFFFFu);
    // A sliding item gets the plain frame, also under half opacity.
    w.put_u16(game::menu::screen_id, 2);
    set_state(target(), 0x0010);
    // Sliding needs bit 0x10 in the flags and, as seeded here, a motion other than 0. The motion
    // stays 5 below when bit 0x80 is added, so the flag alone brings back the ordinary frame.
    w.put_u16(target() + item::motion, 5);
    w.put_u16(frame() + item::kind, 0x1111);
    place(0x0700, 10);
    EXPECT_EQ(frame_kind(), 0x8109u);
    set_state(target(), 0x0090);
    place(0x0700);
    EXPECT_EQ(frame_kind(), 0x8107u) << "a swinging item is not sliding";
    // No item: nothing changes.
    const auto before = snapshot();
    w.call(func_8015F1B8, {0});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CursorFrame, ValueBoxesOpenByTypeAndReturnHome) {
    w.put_f32(frame() + item::x, 21.75f);
    w.put_f32(frame() + item::y, -8.5f);
    w.put_u16(frame() + item::kind, 0x8107);
    w.put_u16(target() + item::kind, 0x0703); // its low byte numbers the option record
    w.put_f32(target() + item::x, 5.5f);
    w.put_f32(target() + item::y, 6.5f);
    // The low byte of 0x0703 selects record 3. Records are 10 bytes long and the kind is the
    // halfword at offset 8, so it lies at byte 38; type 7 takes its box kind from here.
    w.put_u16(game::menu_options::option_records + 10 * 3 + 8, 0x0ABC);
    struct Case {
        u8 type;
        std::vector<u32> opened; // of 11, 12
        u16 box_kind;
    };
    // Type 2 opens S[11], types 8, 7 and 43 open S[12], and type 5 opens neither. Type 43 takes
    // its kind from S[5], and S[13] is set up in each case.
    const Case cases[] = {{2, {11}, 0x0703}, {8, {12}, 0x0703}, {7, {12}, 0x0ABC}, {43, {12}, 0x0977}, {5, {}, 0}};
    w.put_u16(s(5) + item::kind, 0x0977);
    for (const Case& c : cases) {
        for (u32 k : {11u, 12u, 13u}) {
            set_state(s(k), 2);
        }
        type(c.type);
        w.call(func_8015F740, {target()});
        const u32 box = s(13);
        EXPECT_EQ(state(box), 0x0050u);
        EXPECT_EQ(w.u16_at(box + item::kind), 0x8126u);
        EXPECT_EQ(w.u16_at(box + item::parameter), 0x8107u);
        EXPECT_EQ(w.f32_at(box + item::x), 21.75f);
        // The box starts at the frame's exact position, but its home is a whole number: 21.75
        // becomes 21 and -8.5 becomes -8, both toward zero.
        EXPECT_EQ(w.u16_at(box + item::target_x), 21u);
        EXPECT_EQ(static_cast<s16>(w.u16_at(box + item::target_y)), -8);
        EXPECT_EQ(w.u8_at(box + item::velocity), 26u);
        for (u32 k : {11u, 12u}) {
            const bool opened = std::find(c.opened.begin(), c.opened.end(), k) != c.opened.end();
            EXPECT_EQ((state(s(k)) & 2) == 0, opened) << int(c.type) << " " << k;
            if (opened) {
                EXPECT_EQ(w.u16_at(s(k) + item::kind), c.box_kind) << int(c.type);
                // For type 43 the box starts from S[5]'s home, 3 * 0x105 = 783, and takes its
                // size, 0x40 + 0x105 = 0x145. The other types start at the target's position, 5.5,
                // with size 0x40 + 18 = 0x52.
                const bool from_s5 = c.type == 43;
                EXPECT_EQ(w.f32_at(s(k) + item::x), from_s5 ? 3.0f * (0x100 + 5) : 5.5f) << int(c.type);
                const u16 size = static_cast<u16>(0x40 + (from_s5 ? 0x105 : 18));
                EXPECT_EQ(w.u16_at(s(k) + item::scale), size) << int(c.type);
                // The size is stored twice because func_8015FB18 puts the second copy back into
                // the scale when the box returns.
                EXPECT_EQ(w.u16_at(s(k) + sp::scale_home), size) << int(c.type);
                EXPECT_EQ(static_cast<s16>(w.u16_at(s(k) + item::motion)), -128);
            }
        }
    }
    // Back home: S[11] held stays, S[12] returns with its size.
    set_state(s(11), 0x0051);
    set_state(s(12), 0x0050);
    w.put_u16(s(12) + item::target_x, 44);
    w.put_u16(s(12) + item::target_y, static_cast<u16>(-3));
    // The scale is spoiled on purpose, so that the later 0x66 can only have come from the stored
    // home size.
    w.put_u16(s(12) + item::scale, 1);
    w.put_u16(s(12) + sp::scale_home, 0x66);
    const auto s11 = w.bytes_at(s(11), item::size);
    EXPECT_EQ(w.call(func_8015FB18), 0x66u);
    EXPECT_EQ(w.bytes_at(s(11), item::size), s11);
    // Going home swaps 0x50 for 0x30 in the flags and makes the motion +128 where opening used
    // -128. The position is set straight to the home, (44, -3), with the y read as signed.
    EXPECT_EQ(state(s(12)), 0x0030u);
    EXPECT_EQ(w.f32_at(s(12) + item::x), 44.0f);
    EXPECT_EQ(w.f32_at(s(12) + item::y), -3.0f);
    EXPECT_EQ(w.u16_at(s(12) + item::scale), 0x66u);
    EXPECT_EQ(static_cast<s16>(w.u16_at(s(12) + item::motion)), 128);
    EXPECT_EQ(state(s(13)) & 0x00F0u, 0x0030u);
    set_state(s(12), 1);
    // The return value is what the routine last worked out for S[12]: the restored size, 0x66
    // above, when it moves, and 1 when it is held.
    EXPECT_EQ(w.call(func_8015FB18), 1u) << "a held S[12]: its held bit";
}

} // namespace
} // namespace menu_test
