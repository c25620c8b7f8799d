/*
 * Runs the menu window drawers over a simulated memory and compares the graphics commands,
 * vertices and helper calls they emit with worked-out numbers. A test writes its state words
 * through w, gets an item from item_of, hands it to a drawer through run, and then reads
 * appended(), pool_corners(), vertices_taken() and asked_of() for the result. The fixture
 * constructors seed the shared state, and a test overrides words before it calls run, because the
 * drawer reads them at that moment. Expected positions are built from the template corners tx()
 * and ty() where the drawer works from those.
 */
#include "emitter_expectations.hpp"
#include "../item_drawers.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/overlay_a/main_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace menu_test;
using emitter_test::Commands;
namespace window = game::menu_window;
namespace records = game::menu_records;
namespace mi = game::menu_item;

// Compares both words of a command exactly. It answers whether the command occurs somewhere in the
// list, so order and repetition need separate checks, such as the tick count in the gauge test.
bool has(const Commands& cs, const Command& c) {
    return std::find(cs.begin(), cs.end(), c) != cs.end();
}

constexpr Command outline_call{0xDE000000, 0x001673C0};
constexpr Command inner_quad{0x07303236, 0x00303634};
constexpr Command enlarged_quad{0x07282A2E, 0x00282E2C};

using WindowDrawers = ItemDrawers;

// The expected offsets fit 32, 48 and 64 scaled by |motion| / 128: 64 gives 16, 24, 32, and 1
// rounds down to 0. Motion 0 is the exception and means the full spread, not none, and the sign
// makes no difference.
TEST_F(WindowDrawers, PortraitCardsSpreadByTheMotionWord) {
    struct Case {
        s16 motion;
        std::vector<s32> offsets;
    };
    const Case cases[] = {{0, {32, 48, 64}}, {1, {0, 0, 0}}, {64, {16, 24, 32}}, {-64, {16, 24, 32}}};
    for (const Case& c : cases) {
        const u32 it = item_of(0x3102);
        w.put_u16(it + mi::motion, static_cast<u16>(c.motion));
        run(func_80133AE8, it);
        std::vector<s32> offsets;
        for (const Asked& a : asked_of("func_80135B58")) {
            EXPECT_EQ(a.args[1], 84u);
            EXPECT_EQ(a.y1 - a.y0, ty(9) - ty(0));
            // Offsets are taken from the template's top corner and gathered in call order, so the
            // comparison below also fixes the number of cards at three and their sequence.
            offsets.push_back(a.y0 - ty(0));
        }
        EXPECT_EQ(offsets, c.offsets) << c.motion;
    }
}

class TextWindow : public ItemDrawers {
protected:
    // Nine rows are more than the six the window shows, and row 2 lies inside it, so a test that
    // changes neither word gets a visible cursor cell.
    TextWindow() {
        w.put_u32(game::menu_entry::rows, 9);
        w.put_u32(game::menu_entry::row, 2);
    }
    // The cell's corners: the textured ring x0 - 5 .. x1 + 5.
    std::pair<s32, s32> cell() const {
        // A helper that returns a value cannot use ASSERT, so a short vertex list is reported by
        // the EXPECT and then answered with {0, 0} instead of being indexed out of range.
        const auto c = pool_corners();
        EXPECT_GE(c.size(), 12u);
        return c.size() >= 12 ? std::make_pair(c[0].x + 5, c[1].x - 5) : std::make_pair(0, 0);
    }
};

TEST_F(TextWindow, CursorCellColumnsByTheKindsLowByte) {
    struct Case {
        u16 kind;
        s32 column;
        s32 x0, x1;
    };
    // The columns are truncated fractions of 208. Fifths put column 2 at 2 * 208 / 5 = 83 to 3 *
    // 208 / 5 = 124. The rows with u work in 32nds, two per cell: u = 11 gives 208 * 11 / 32 = 71
    // to 208 * 13 / 32 = 84.
    const Case cases[] = {
        {0x7C40 ^ 0x0000, 2, 83, 124}, // t = 64: fifths of 208
        {0x7C46, 5, 71, 84},           // t = 70: u = 11
        {0x7C44, 1, 34, 69},           // t = 68: sixths
        {0x7C49, 2, 138, 208},         // t = 73: thirds
        {0x7C46, 10, 149, 162},        // u = 23
        {0x7CC6, 3, 52, 65},           // t & 0x80: u = 8
    };
    for (const Case& c : cases) {
        w.put_u32(game::menu_entry::column, static_cast<u32>(c.column));
        run(func_80133CCC, item_of(c.kind));
        EXPECT_EQ(cell(), std::make_pair(c.x0, c.x1)) << std::hex << c.kind << " " << c.column;
        const auto v = pool_corners();
        ASSERT_GE(v.size(), 12u);
        // Rows are 13 high, so the fixture's row 2 covers 2 * 13 = 26 to 39, and the ring adds 5
        // on both sides.
        EXPECT_EQ(v[0].y, 26 - 5);
        EXPECT_EQ(v[2].y, 39 + 5);
    }
}

TEST_F(TextWindow, RowSixOrMoreHidesTheCellAndItsParts) {
    w.put_u32(game::menu_entry::column, 2);
    // 6 is the first row below the six visible ones; 200 shows that the test is a bound and not a
    // match on a few values.
    for (const u32 r : {6u, 7u, 200u}) {
        w.put_u32(game::menu_entry::row, r);
        run(func_80133CCC, item_of(0x7C40));
        const Commands all = appended();
        EXPECT_EQ(vertices_taken(), 0u) << r;
        EXPECT_FALSE(has(all, outline_call)) << r;
        EXPECT_FALSE(has(all, enlarged_quad)) << r;
        EXPECT_FALSE(has(all, inner_quad)) << r;
        EXPECT_TRUE(asked_of("func_8012F7FC").empty()) << "no scroll bar";
    }
    // Row 5 draws all of them, and the scroll bar over nine lines.
    w.put_u32(game::menu_entry::row, 5);
    // The kind changes to 0x7C06 because bit 0x40 has to be clear here: with it set the inner quad
    // is not drawn, whatever the row.
    run(func_80133CCC, item_of(0x7C06));
    const Commands all = appended();
    EXPECT_TRUE(has(all, outline_call));
    EXPECT_TRUE(has(all, inner_quad));
    const auto bars = asked_of("func_8012F7FC");
    ASSERT_EQ(bars.size(), 1u);
    // Six visible lines out of the fixture's nine.
    EXPECT_EQ(bars[0].args[2], 6u);
    EXPECT_EQ(bars[0].args[3], 9u);
}

// 0x7C44 already contains bit 0x40, so the OR leaves the kind as it is and just names the bit
// under test. Row 2 keeps the cell visible, which makes the bit the reason for the absent quads.
TEST_F(TextWindow, Bit40DrawsTheOutlineOnly) {
    w.put_u32(game::menu_entry::column, 1);
    run(func_80133CCC, item_of(0x7C44 | 0x40));
    const Commands all = appended();
    EXPECT_TRUE(has(all, outline_call));
    EXPECT_FALSE(has(all, inner_quad));
    EXPECT_FALSE(has(all, enlarged_quad));
    for (const Asked& a : asked_of("func_800ED8B0")) {
        EXPECT_NE(a.args[2], 0x8034u) << "no enlarged character looked up";
    }
}

class Gauge : public ItemDrawers {
protected:
    Gauge() {
        text_at(game::menu_entry::buffer, "bar");
        text_at(game::menu_entry::original, "full");
    }
    // Fill level of sub-kind k.
    void fill(u32 k, u8 f) { w.put_u8(game::menu_data::fill_levels + ((2 * k) & 0xFF), f); }
};

TEST_F(Gauge, TheFillLevelPutsTheEdgeAndTheTicks) {
    const s32 b0 = tx(2), b1 = tx(3);
    const Command tick{0x07101216, 0x00101614};
    struct Case {
        u8 f;
        s32 edge;
        std::size_t ticks;
    };
    // The bar is full at 20, and the edge is held there: 25 still ends at b1. The tick count is
    // not held and follows the level to 25.
    const Case cases[] = {{0, b0, 0}, {20, b1, 20}, {10, b0 + (b1 - b0) * 10 / 20, 10}, {25, b1, 25}};
    for (const Case& c : cases) {
        fill(0x510E, c.f);
        run(func_80134778, item_of(0x7D0E));
        const auto v = pool_corners();
        ASSERT_GE(v.size(), 6u);
        EXPECT_EQ(v[4].x, c.edge) << +c.f;
        EXPECT_EQ(v[5].x, c.edge) << +c.f;
        const Commands all = appended();
        EXPECT_EQ(static_cast<std::size_t>(std::count(all.begin(), all.end(), tick)), c.ticks) << +c.f;
        if (c.f == 20) {
            // Tick i runs from b0 + 14 w i / S + 1, S = 284.
            ASSERT_GE(v.size(), 14u);
            EXPECT_EQ(v[10].x, b0 + 14 * (b1 - b0) * 1 / 284 + 1);
            EXPECT_EQ(v[11].x, b0 + 14 * (b1 - b0) * 2 / 284 + 1);
        }
    }
}

TEST_F(Gauge, AnUncachedPictureStopsAfterTheDimmedBar) {
    fill(0x510E, 12);
    // With the budget at its limit the picture cannot be made in this frame. The drawer is
    // expected to end right after the dimmed bar, so a level of 12 yields six corners and not one
    // tick.
    w.put_u32(game::text::budget, game::text::budget_limit); // this frame's text budget is spent
    run(func_80134778, item_of(0x7D0E));
    const Commands all = appended();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.back(), (Command{0x07000206, 0x00000604}));
    EXPECT_EQ(all[all.size() - 2], (Command{0xFC51FEA3, 0x44FE773B}));
    EXPECT_EQ(vertices_taken(), 6u) << "no ticks, range or outline";
    EXPECT_TRUE(asked_of("func_8012E844").empty());
}

TEST_F(Gauge, TheRangeHighlightAndItsOutline) {
    fill(0x510E, 20);
    w.put_u32(game::menu_entry::column, 3);
    w.put_u8(game::menu::pulse, 0x40);
    w.put_u32(game::menu_entry::step, 2);
    run(func_80134778, item_of(0x7D0E)); // the stand-in answers no flags: {q, q + 1}
    const Commands all = appended();
    EXPECT_TRUE(has(all, Command{0x07202226, 0x00202624}));
    EXPECT_TRUE(has(all, outline_call));
    const s32 b0 = tx(2), span = tx(3) - tx(2);
    const auto v = pool_corners();
    // Bar, twenty ticks, the range, the picture's quad, the label's, then the outline.
    ASSERT_GE(v.size(), 6u + 80 + 4 + 4 + 8);
    // Corner 86 follows the bar's 6 and the 20 * 4 tick corners. The range runs from tick position
    // 2 to 3 on the same 14 / 284 scale as the ticks.
    EXPECT_EQ(v[86].x, b0 + 14 * span * 2 / 284 + 1);
    EXPECT_EQ(v[87].x, b0 + 14 * span * 3 / 284 + 1);
    // The outline is drawn last, so its eight corners are found from the end of the list, whatever
    // the picture and label before it take.
    const std::size_t ring = v.size() - 8;
    EXPECT_EQ(v[ring].x, v[86].x - 1);
    EXPECT_EQ(v[ring].y, -7);
    EXPECT_EQ(v[ring + 5].x, v[87].x);
    // A column of 15 or more leaves it out.
    w.put_u32(game::menu_entry::column, 15);
    run(func_80134778, item_of(0x7D0E));
    EXPECT_FALSE(has(appended(), outline_call));
}

class PageList : public ItemDrawers {
protected:
    // Two pads have answered, so pages 0 and 1 are live. The prefix table is indexed by a line
    // code's high four bits and the second table by its low four: byte offset 10 is entry 5 of
    // halfwords.
    PageList() {
        w.put_u32(game::main_loop::answered_pads, 2);
        put_message(0x2A5, "A");
        put_message(0x2A6, "Bb");
        put_message(0x2A7, "Ccc");
        put_message(0x2AA, "Five");
        w.put_u16(window::prefix_codes, 0x2A5);
        w.put_u16(window::prefix_codes + 2, 0x2A6);
        w.put_u16(window::prefix_codes + 4, 0x2A7);
        w.put_u16(window::second_codes + 10, 0x2AA);
        w.put_u16(window::second_flags + 10, 0x0004);
    }
    // A page owns 32 bytes, room for sixteen halfword codes; a longer list would run into the next
    // page's.
    void lines(u32 p, std::initializer_list<u16> codes) {
        u32 i = 0;
        for (const u16 c : codes) {
            w.put_u16(game::menu_options::layout_lists + 32 * p + 2 * i++, c);
        }
    }
};

// The kind's low byte is the page. With a count of 2, page 2 is the first one past it. Comparing
// the whole command list also proves that no text follows the plate, whose alpha is a quarter of
// the item's: 200 gives 50.
TEST_F(PageList, APageAtOrPastTheCountIsADimmedPlate) {
    for (const u16 kind : {u16{0x6402}, u16{0x6403}}) {
        const u32 it = item_of(kind);
        w.put_u8(it + mi::alpha, 200);
        run(func_80135318, it);
        EXPECT_EQ(appended(), (Commands{{0xE7000000, 0},
                                        {0xFC51FEA3, 0x44FE773B},
                                        {0xE7000000, 0},
                                        {0xFA000000, 50},
                                        {0x07080A0E, 0x00080E0C}}));
    }
}

TEST_F(PageList, LineCodesChooseThePrefixAndSecondGlyphs) {
    lines(1, {17, 0x25, 17, 17, 17, 17, 17, 17, 17, 17});
    const u32 it = item_of(0x6401);
    w.put_u16(it + mi::parameter, 0x0003);
    run(func_80135318, it);
    const auto glyphs = asked_of("func_800E50AC");
    ASSERT_GE(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].args[0], 0x2A6u) << "17 >> 4 = 1";
    EXPECT_EQ(glyphs[0].args[1], 0x8020u);
    EXPECT_EQ(glyphs[1].args[0], 0x2A7u) << "0x25 >> 4 = 2";
    EXPECT_EQ(glyphs[1].args[1], 0x8034u);
    EXPECT_EQ(glyphs[2].args[0], 0x2AAu) << "0x25 & 15 = 5";
    EXPECT_EQ(glyphs[2].args[1], 48u);
    // Line 0's glyph is centred in 120 texels of {T8.x, T13.x}.
    const auto quads = asked_of("func_8012E844");
    ASSERT_FALSE(quads.empty());
    ASSERT_NE(glyphs[0].result, 0u);
    const s32 drawn = static_cast<s16>(w.u16_at(glyphs[0].result + 0x10));
    ASSERT_LT(drawn, 120);
    const s32 span = tx(13) - tx(8);
    // The margin is half of what the glyph leaves free: a drawn width of 60 out of 120 would leave
    // a quarter of the span on both sides. The ASSERT above keeps the margin from turning
    // negative.
    const s32 m = (span - span * drawn / 120) / 2;
    EXPECT_EQ(quads[0].x0, tx(8) + m);
    EXPECT_EQ(quads[0].x1, tx(13) - m);
    EXPECT_EQ(quads[0].args[5], static_cast<u32>(drawn));
    EXPECT_EQ(quads[0].y0, ty(8));
    // Line 1: the prefix over {T8.x, T12.x} with 96, the second glyph over {T9.x, T13.x} with 16.
    ASSERT_GE(quads.size(), 3u);
    EXPECT_EQ(std::make_pair(quads[1].x0, quads[1].x1), std::make_pair(tx(8), tx(12)));
    EXPECT_EQ(quads[1].args[5], 96u);
    EXPECT_EQ(std::make_pair(quads[2].x0, quads[2].x1), std::make_pair(tx(9), tx(13)));
    EXPECT_EQ(quads[2].args[5], 16u);
    EXPECT_EQ(quads[2].y0, ty(9) + 12);
}

} // namespace
