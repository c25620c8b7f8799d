/*
 * Checks the small menu drawers command by command: scroll bar, number card, highlight frame,
 * strip cell, text panel, plate and glyph. Where a drawer is expected to reuse one of the game's
 * emitters, the expected commands come from running that emitter by itself through
 * emitter_test::emitted, and the rest is written out as constants. Two template corners set up by
 * SmallDrawers give the rectangle that several drawers use, and its edge functions add the pulse.
 * The call to mark separates the commands of one run from those before it, so it comes before each
 * run whose output is compared.
 */
#include "emitter_expectations.hpp"
#include "../menu_drawing.hpp"

#include "game/functions.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/kernel/text/text.hpp"
#include "game/menu/menu_item.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/menu/title_record.hpp"

#include <gtest/gtest.h>

namespace small_drawers_cases {
namespace {

using namespace menu_test;
using emitter_test::Commands;
using emitter_test::operator+;
namespace drawers = game::menu_drawers;
namespace mi = game::menu_item;

constexpr u32 digit_file = 124;
constexpr u32 frame_file = 151;

// Display lists hold physical addresses, while the pool is addressed from 0x80000000 up. Addresses
// below that would wrap around.
u32 phys(u32 address) {
    return address - 0x80000000u;
}

class SmallDrawers : public MenuDrawing {
protected:
    SmallDrawers() {
        put_template(1, 0, 100, 20, 0, 0);
        put_template(1, 1, 116, 120, 0, 0);
    }
    // Runs the drawer of the item as the dispatch calls it.
    void run(zarn::GuestFunction* drawer, u32 it, u32 a2) { draw(drawer, {it, a2, it}); }
    // The pulsed pairs of template corners 0 and 1 (100, 116) x (20, 120) at phase p.
    s32 x0(s32 p) const { return 100 - pulse(p); }
    // Left and top edges subtract the pulse, right and bottom ones add it, so the rectangle swells
    // outward. The four edges read the pulse at phases p, p - 3, p - 4 and p - 7 and so move out
    // of step.
    s32 x1(s32 p) const { return 116 + pulse(p - 3); }
    s32 y0(s32 p) const { return 20 - pulse(p - 4); }
    s32 y1(s32 p) const { return 120 + pulse(p - 7); }
};

TEST_F(SmallDrawers, TheScrollBarKindShowsTheUpperEndOnlyPastTheFirstEntry) {
    cached_file(129, 64, 16);
    // With 3 of 10 entries shown, first entry 0 has nothing above it and 2 has entries on both
    // sides. The lower end therefore appears in both runs and the upper one just in the second.
    for (const u8 first : {u8{0}, u8{2}}) {
        mark();
        const u32 it = item(static_cast<u16>(0x0C00 | first), 1);
        w.put_u8(it + mi::alpha, 77);
        w.put_u16(it + mi::parameter, 0x0A03); // 10 entries, 3 shown
        run(func_8012FC18, it, first);
        const Commands all = appended();
        ASSERT_GE(all.size(), 4u);
        EXPECT_EQ((Commands{all.begin(), all.begin() + 4}),
                  (Commands{{0xE7000000, 0}, {0xFC5196A3, 0x112CFE7F}, {0xE3001001, 0x00008000}, {0xFA000000, 77}}));
        // Halved, these bytes name slots 8 to 11 for the upper end and 12 to 15 for the lower. A
        // missing upper end leaves out its triangles but does not renumber the lower one.
        const bool upper = std::find(all.begin(), all.end(), Command{0x07101216, 0x00101614}) != all.end();
        const bool lower = std::find(all.begin(), all.end(), Command{0x07181A1E, 0x00181E1C}) != all.end();
        EXPECT_EQ(upper, first != 0);
        EXPECT_TRUE(lower);
        EXPECT_EQ(DrawDecoder::count_of(all, 0x07), first != 0 ? 4u : 3u);
    }
}

class NumberCard : public SmallDrawers {
protected:
    // The digit image is 480 rows high, ten digits of 48 rows.
    NumberCard() { texels = cached_file(digit_file, 32, 480); }
    // The commands that load one digit's rows: digit 7 starts at row 7 * 48 = 336.
    Commands band(s32 digit) {
        return emitter_test::emitted(w, func_800ED53C, {static_cast<u32>(48 * digit), 48, digit_file});
    }
    u32 texels = 0;
};

TEST_F(NumberCard, FrontAndBackNumbersFromTheKindAndTheTwoValues) {
    const Command one_digit{0x01004008, 0}, two_digits{0x01008010, 0};
    // The back quad lists slots 2, 3, 1 and 2, 1, 0, which turns the opposite way round from the
    // front's 0, 1, 3 and 0, 3, 2.
    const Command front_quad{0x07000206, 0x00000604}, back_quad{0x07040602, 0x00040200};
    struct Case {
        u8 variant;
        s8 p, q;
        std::vector<s32> front, back; // digits: one, or ones then tens
    };
    // The variant's high digit multiplies both values, with 0 leaving them as they are, and its
    // low digit is added. For 0x25, 4 becomes 4 * 2 + 5 = 13 and 1 becomes 7.
    const Case cases[] = {
        {0x00, 1, 7, {7}, {1}},     // p odd: front = q
        {0x00, 42, 3, {2, 4}, {3}}, // p even: front = p
        {0x25, 4, 1, {3, 1}, {7}},  // x 2 + 5: 13 and 7
        {0x30, 3, 9, {7, 2}, {9}},  // x 3: 27 and 9
    };
    for (const Case& c : cases) {
        mark();
        const u32 it = item(static_cast<u16>(0x0800 | c.variant), 1);
        w.put_u8(it + mi::shown_before, static_cast<u8>(c.p));
        w.put_u8(it + mi::shown, static_cast<u8>(c.q));
        run(func_8012FD1C, it, 0);
        const Commands all = appended();
        Commands expected = {{0xDE000000, 0x00167D80}};
        u32 vertices = 0;
        // Appends the expected commands of one side. The back's vertices follow the front's, so
        // after a two-digit front its load is at pool_from + 8 * 16 = pool_from + 128.
        const auto side = [&](const std::vector<s32>& digits, bool back) {
            const u32 at = pool_from + 16 * vertices;
            if (digits.size() == 1) {
                expected.push_back({one_digit.w0, phys(at)});
                expected = expected + band(digits[0]) + Commands{back ? back_quad : front_quad};
                vertices += 4;
            } else {
                expected.push_back({two_digits.w0, phys(at)});
                // The ones digit uses slots 4 to 7 and comes first, then the tens digit uses slots
                // 0 to 3. Each needs its own texture load directly before its quad.
                expected = expected + band(digits[0]) +
                           Commands{back ? Command{0x070C0E0A, 0x000C0A08} : Command{0x07080A0E, 0x00080E0C}} +
                           band(digits[1]) + Commands{back ? back_quad : front_quad};
                vertices += 8;
            }
        };
        side(c.front, false);
        side(c.back, true);
        EXPECT_EQ(all, expected) << std::hex << +c.variant << " " << +c.p;
    }
}

TEST_F(NumberCard, TwoDigitsSitSideBySideAndTheBackIsUpsideDown) {
    const u32 it = item(0x0800, 1);
    w.put_u8(it + mi::shown_before, 42);
    w.put_u8(it + mi::shown, 5);
    run(func_8012FD1C, it, 0);
    const auto c = pool_corners();
    ASSERT_EQ(c.size(), 12u);
    const s32 l = x0(0), r = x1(0), t = y0(0), b = y1(0);
    // The outer edges follow the template corners, moved out by 16, while the inner ones stay at 8
    // and -8 and do not pulse. Texture ends are the last texel: 31 * 32 = 992 and 47 * 32 = 1504.
    // The back has 1504 at the top and 0 at the bottom.
    EXPECT_EQ(c, (std::vector<Corner>{{l - 16, t, 0, 0},
                                      {8, t, 992, 0},
                                      {l - 16, b, 0, 1504},
                                      {8, b, 992, 1504},
                                      {-8, t, 0, 0},
                                      {r + 16, t, 992, 0},
                                      {-8, b, 0, 1504},
                                      {r + 16, b, 992, 1504},
                                      {l, t, 0, 1504},
                                      {r, t, 992, 1504},
                                      {l, b, 0, 0},
                                      {r, b, 992, 0}}));
}

class HighlightFrame : public SmallDrawers {
protected:
    HighlightFrame() {
        w.put_u16(drawers::frame_file, frame_file);
        // Four cut positions on each axis make the 4 by 4 grid of 16 vertices that the frame is
        // built from.
        w.put_bytes(drawers::frame_slices, {0, 12, 20, 32});
        // Rectangle 2: top 40, bottom 80, left 20, right 120.
        w.put_halves(drawers::highlight_rects + 16, {40, 80, 20, 120});
        // The current item starts with value 0. A value other than 0 counts as busy and turns off
        // the fade and zoom of the frame.
        selected = w.item(0, 1);
        w.put_u32(game::menu::current_item, selected);
        w.put_u8(selected + mi::value, 0);
    }
    u32 selected = 0;
};

TEST_F(HighlightFrame, TheEmptyKindOnlyEndsTheList) {
    // The frame is cached here, so an empty list can only come from the kind.
    cached_file(frame_file, 32, 32);
    mark();
    run(func_8013065C, item(0x8109, 1), 0x09);
    EXPECT_EQ(appended(), (Commands{{0xDF000000, 0}}));
    EXPECT_EQ(vertices_taken(), 0u);
}

TEST_F(HighlightFrame, AnUncachedFrameEndsTheList) {
    run(func_8013065C, item(0x8102, 1), 0x02);
    EXPECT_EQ(appended(), (Commands{{0xDF000000, 0}}));
}

TEST_F(HighlightFrame, AlphaFadesAndZoomsTheFrame) {
    cached_file(frame_file, 32, 32);
    mark();
    const Commands load = emitter_test::emitted(w, func_800ED1D4, {frame_file});
    struct Case {
        u8 alpha;
        u8 selected_value;
        std::optional<u32> primitive;
        s32 hy, hx; // the zoom before the grid grows by 4 and pulses
    };
    // Fading writes 254 - 2 * alpha: 254 for 0 and 126 for 64. The zoom is alpha / 256 of the
    // rectangle: at 64, a height of 40 gives 10 and a width of 100 gives 25. Alpha 255 stands for
    // no fade and no zoom.
    const Case cases[] = {
        {0, 0, 254u, 0, 0},
        {64, 0, 126u, 10, 25},
        {255, 0, std::nullopt, 0, 0},
        {64, 1, std::nullopt, 0, 0}, // the selected item is busy: neither
    };
    for (const Case& c : cases) {
        mark();
        const u32 it = item(0x8102, 1);
        w.put_u8(it + mi::alpha, c.alpha);
        w.put_u8(selected + mi::value, c.selected_value);
        run(func_8013065C, it, 0x02);
        Commands expected = load;
        if (c.primitive) {
            expected.push_back({0xFA000000, *c.primitive});
        }
        // Count 16 and end byte 0x20 / 2 = 16: the whole grid in one load, starting at slot 0.
        expected.push_back({0x01010020, phys(pool_from)});
        EXPECT_EQ(appended(), expected) << +c.alpha;
        const auto v = pool_corners();
        ASSERT_EQ(v.size(), 16u);
        // Vertices 0 and 15 are opposite outer corners of the grid. For alpha 64 the left edge is
        // 20 - 25 - 4 = -9 before the pulse.
        EXPECT_EQ(v[0].x, 20 - c.hx - 4 - pulse(-4)) << +c.alpha;
        EXPECT_EQ(v[0].y, 40 - c.hy - 4 - pulse(0)) << +c.alpha;
        EXPECT_EQ(v[15].x, 120 + c.hx + 4 + pulse(-7)) << +c.alpha;
        EXPECT_EQ(v[15].y, 80 + c.hy + 4 + pulse(-3)) << +c.alpha;
    }
}

TEST_F(SmallDrawers, StripCellsTakeTheirTwentyFourRows) {
    // This run has to come before the file is cached, since it shows that a missing image leaves
    // the list untouched, without even an end command.
    const Commands none = [&] {
        run(func_80130E8C, item(0x2402, 1), 2);
        return appended();
    }();
    EXPECT_TRUE(none.empty()) << "file 9 not cached";
    cached_file(9, 32, 240);
    mark();
    const Commands load = emitter_test::emitted(w, func_800ED1D4, {9});
    w.put_u16(drawers::frame_counter, 6);
    run(func_80130E8C, item(0x2402, 1), 2);
    EXPECT_EQ(appended(),
              (load + Commands{{0xFC5196A3, 0x112CFE7F}, {0x01004008, phys(pool_from)}, {0x07000206, 0x00000604}}));
    // Cell 2 starts at row 2 * 24 = 48, which is 48 * 32 = 1536, and ends at its last row, 71 * 32
    // = 2272. The pulse phase comes from the frame counter, 6.
    EXPECT_EQ(
        pool_corners(),
        (std::vector<Corner>{
            {x0(6), y0(6), 0, 1536}, {x1(6), y0(6), 992, 1536}, {x0(6), y1(6), 0, 2272}, {x1(6), y1(6), 992, 2272}}));
}

TEST_F(SmallDrawers, TextPanelsPulseTheirAlphaUnlessTheLowNibbleIsSet) {
    // The pulse table is filled with n % 5 so that different phases give different alphas.
    for (u32 n = 0; n < 16; n++) {
        w.put_u32(drawers::panel_pulse + 4 * n, n % 5);
    }
    // The panel's frame rows: the end row alone.
    namespace texts = game::menu_texts;
    const u32 rows = draw_data_at + 0x800;
    w.put_u32(texts::panel_rows + 4 * w.u8_at(game::overlay_b_setup_words::option_copy), rows);
    w.put_u16(rows, 0);
    // No group: the title is a message text, which this world leaves empty.
    w.put_u32(game::title_record::current, 0xFFFFFFFFu);
    struct Case {
        u16 kind;
        s16 phase;
        u32 panel_alpha;
    };
    // Only the low four bits of the phase index the table, so 0x13 reads the same entry as 3 and
    // gives 255 - 72 = 183. Phase 9 reads 9 % 5 = 4 and gives 159. Kind 0x2104 has its low digit
    // set and stays at 255.
    for (const Case& c : {Case{0x2100, 3, 255 - 24 * 3}, Case{0x2100, 0x13, 255 - 24 * 3}, Case{0x2104, 3, 255},
                          Case{0x2110, 9, 255 - 24 * 4}}) {
        mark();
        // The recorded calls are cleared for each case, because exactly one panel call is expected
        // below.
        neighbours().calls.clear();
        const u32 it = item(c.kind, 1);
        w.put_u16(it + mi::highlight, static_cast<u16>(c.phase));
        w.put_u8(it + mi::alpha, 99);
        run(func_80130DC0, it, c.kind & 0xFF);
        const Commands prologue = emitter_test::emitted(w, func_80009618, {});
        const Commands list = appended();
        ASSERT_GT(list.size(), prologue.size() + 1);
        EXPECT_EQ(Commands(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(prologue.size())), prologue);
        EXPECT_EQ(list.back(), (Command{0xE3000C00, 0x00080000}));
        const auto panel = calls_of("func_80129E80");
        ASSERT_EQ(panel.size(), 1u);
        // The first and last arguments are left out of the comparison; between them stand the
        // kind, 200, the item's alpha and the panel's alpha.
        EXPECT_EQ((std::vector<u32>{panel[0].args.begin() + 1, panel[0].args.end() - 1}),
                  (std::vector<u32>{c.kind, 200, 99, c.panel_alpha}))
            << std::hex << c.kind;
    }
}

TEST_F(SmallDrawers, PlatesTakeTheirCornersFromTheVariant) {
    cached_file(17, 16, 16);
    // Corners 0 and 5, 2 and 7, or 1 and 6 (player plates), each with its own texels.
    put_template(1, 0, 10, 11, 64, 96);
    put_template(1, 5, 30, 31, 0, 0);
    put_template(1, 2, 40, 41, 128, 32);
    put_template(1, 7, 60, 61, 0, 0);
    put_template(1, 1, 70, 71, 32, 64);
    put_template(1, 6, 90, 91, 320, 480);
    w.put_u16(drawers::frame_counter, 5);
    struct Case {
        u8 variant;
        s32 ax, ay, bx, by, s0, t0, s1, t1, phase;
    };
    const s16 item_phase = 9;
    // The first two variants take texels from their first corner and add 15 for the 16 texel
    // image: 64 / 32 = 2 runs to 17. They pulse with the frame counter. Variant 0x02 reads its end
    // texels from corner 6, 320 / 32 = 10 and 480 / 32 = 15, and pulses with the item's own phase.
    for (const Case& c : {Case{0x83, 10, 11, 30, 31, 2, 3, 17, 18, 5}, Case{0x41, 40, 41, 60, 61, 4, 1, 19, 16, 5},
                          Case{0x02, 70, 71, 90, 91, 1, 2, 10, 15, item_phase}}) {
        mark();
        const u32 it = item(static_cast<u16>(0x3200 | c.variant), 1);
        w.put_u16(it + mi::highlight, static_cast<u16>(item_phase));
        // With the text budget used up no name can be rendered, so the list holds the plate alone
        // and can be compared whole.
        w.put_u32(game::text::budget, game::text::budget_limit);
        run(func_80130A38, it, c.variant);
        const Commands load = emitter_test::emitted(w, func_800ED1D4, {17});
        const Commands all = appended();
        EXPECT_EQ(all, (Commands{{0xFC5196A3, 0x112CFE7F}} + load +
                        Commands{{0x01004008, phys(pool_from)}, {0x07000206, 0x00000604}}))
            << std::hex << +c.variant << " (a name not cached adds nothing)";
        const s32 l = c.ax - pulse(c.phase), r = c.bx + pulse(c.phase - 3);
        const s32 t = c.ay - pulse(c.phase - 4), b = c.by + pulse(c.phase - 7);
        EXPECT_EQ(pool_corners(), (std::vector<Corner>{{l, t, 32 * c.s0, 32 * c.t0},
                                                       {r, t, 32 * c.s1, 32 * c.t0},
                                                       {l, b, 32 * c.s0, 32 * c.t1},
                                                       {r, b, 32 * c.s1, 32 * c.t1}}))
            << std::hex << +c.variant;
    }
}

TEST_F(SmallDrawers, AnUncachedGlyphDrawsNothing) {
    // Unlike the highlight frame, this drawer adds no end command when its image is missing.
    run(func_801303A0, item(0x0903, 1), 3);
    EXPECT_TRUE(appended().empty());
    EXPECT_EQ(vertices_taken(), 0u);
}

} // namespace
} // namespace small_drawers_cases
