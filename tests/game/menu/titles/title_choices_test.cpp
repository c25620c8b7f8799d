// Panel 12: the list from the choice mask, the scroll bar and preview, and the
// input step with its section-8 pieces.
#include "../title_world.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/overlay_a/menu_commands.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace menu_test {
namespace {

namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace item = game::menu_item;

constexpr u32 choice_mask = 0x5184; // save image word

// GoogleTest builds a new fixture for each test, so cursor, window and mask never carry over
// between tests, only between the cases looped over within one.
class TitleChoices : public ::testing::Test {
protected:
    TitleWorld w;

    void mask(u32 m) { w.put_u32(w.image() + choice_mask, m); }
    // Bit 0 of an item's flags hides it.
    bool hidden(u32 j) const { return (w.flags(12, j) & 1) != 0; }
    u16 row() const { return w.u16_at(titles::choice_cursor); }
    u16 window() const { return w.u16_at(titles::choice_window); }
    // The bit numbers shown in rows 0..5 (-1 hidden).
    std::vector<int> shown() const {
        std::vector<int> s;
        for (u32 j = 0; j < 6; j++) {
            // A row's kind is 0x7B00 plus the bit number it stands for, so 0x7B07 reads back as 7.
            s.push_back(hidden(j) ? -1 : w.kind(12, j) - 0x7B00);
        }
        return s;
    }
    // Runs one input step with the given buttons. The sound request is set to -1 beforehand, so a
    // later sound() of 0x404 can only come from this step.
    u32 press(u16 buttons) {
        w.put_u16(game::menu_commands::buttons_repeated, buttons);
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
        return w.call(func_80155B40);
    }
    s32 sound() const { return w.s32_at(game::menu::sound_request); }
};

// Only the low ten bits of the mask count: 0xFFFFFC00 lists nothing, and 0xFFFFF5FF has bit 9
// clear, which leaves bits 0 to 8 and a count of nine.
TEST_F(TitleChoices, FillFromTheMask) {
    struct Case {
        u32 mask;
        std::vector<int> rows;
        s32 count;
        bool bar;
    };
    const Case cases[] = {
        {0, {-1, -1, -1, -1, -1, -1}, 0, false},       {0xFFFFFC00u, {-1, -1, -1, -1, -1, -1}, 0, false},
        {0b1010010011, {0, 1, 4, 7, 9, -1}, 5, false}, {0b0000111111, {0, 1, 2, 3, 4, 5}, 6, false},
        {0xFFFFF5FFu, {0, 1, 2, 3, 4, 5}, 9, true},    {0x3FF, {0, 1, 2, 3, 4, 5}, 10, true},
    };
    for (const Case& c : cases) {
        for (u32 j = 0; j < 8; j++) {
            // Items start with both low flag bits set, so a row or bar that shows proves the fill
            // cleared them.
            w.put_u16(w.it(12, j) + item::flags, 0x0003);
        }
        // Leftover positions must not survive a fill; both are expected back at 0.
        w.put_u16(titles::choice_window, 3);
        w.put_u16(titles::choice_cursor, 4);
        mask(c.mask);
        w.call(func_801559E0);
        EXPECT_EQ(shown(), c.rows) << std::hex << c.mask;
        EXPECT_EQ(w.s32_at(titles::choice_count), c.count);
        EXPECT_EQ(row(), 0u);
        EXPECT_EQ(window(), 0u);
        // Item 7 is the scroll bar, shown only when more than six entries exist.
        EXPECT_EQ(hidden(7), !c.bar);
        if (c.bar) {
            EXPECT_EQ(w.flags(12, 7) & 3, 0);
            EXPECT_EQ(w.kind(12, 7), 0x0C00);
            // The entry count sits in the high byte and the six visible rows in the low one: nine
            // entries give 0x0906.
            EXPECT_EQ(w.value(12, 7), (c.count << 8) | 6);
        }
    }
}

TEST_F(TitleChoices, PreviewShowsTheCurrentRecord) {
    // With no current record the sum wraps below the base: 0x7800 - 1 is 0x77FF.
    for (const s32 current : {-1, 0, 7, 15}) {
        w.put_s32(title::current, current);
        w.call(func_801559E0);
        EXPECT_EQ(w.kind(12, 6), static_cast<u16>(0x7800 + current)) << current;
    }
}

// With ten entries and six rows the window runs from 0 to 4. A single step moves the row first and
// the window only at an edge, while the C buttons jump to the edge row, or by up to a page once
// there. A direction that can't move still answers 12 but asks for no sound; without a direction
// the answer is -1.
TEST_F(TitleChoices, CursorAndWindowMoves) {
    struct Case {
        const char* what;
        u32 mask;
        u16 window;
        u16 row;
        u16 buttons;
        u32 result;
        u16 window_after;
        u16 row_after;
        bool sound;
    };
    const u32 ten = 0x3FF;
    const u32 six = 0x3F;
    const Case cases[] = {
        {"up", ten, 2, 3, 0x0800, 12, 2, 2, true},
        {"up on row 0", ten, 2, 0, 0x0800, 12, 1, 0, true},
        {"up on row 0 at the top", ten, 0, 0, 0x0800, 12, 0, 0, false},
        {"C-up", ten, 2, 3, 0x0008, 12, 2, 0, true},
        {"C-up on row 0 from 4", ten, 4, 0, 0x0008, 12, 0, 0, true},
        {"C-up on row 0 near the top", ten, 3, 0, 0x0008, 12, 0, 0, true},
        {"down", ten, 0, 2, 0x0400, 12, 0, 3, true},
        {"down on row 5", ten, 2, 5, 0x0400, 12, 3, 5, true},
        {"down on row 5 of the last page", ten, 4, 5, 0x0400, 12, 4, 5, false},
        {"down on row 5, six entries", six, 0, 5, 0x0400, 12, 0, 5, false},
        {"C-down", ten, 1, 2, 0x0004, 12, 1, 5, true},
        {"C-down on row 5 from 0", ten, 0, 5, 0x0004, 12, 4, 5, true},
        {"C-down on row 5, six entries", six, 0, 5, 0x0004, 12, 0, 5, false},
        {"up wins over down", ten, 2, 3, 0x0C00, 12, 2, 2, true},
        {"A only", ten, 2, 3, 0x8000, 0xFFFFFFFFu, 2, 3, false},
        {"nothing", ten, 2, 3, 0, 0xFFFFFFFFu, 2, 3, false},
    };
    for (const Case& c : cases) {
        mask(c.mask);
        // The fill puts window and cursor back to 0, so the case's own positions have to be
        // written after it.
        w.call(func_801559E0);
        w.put_u16(titles::choice_window, c.window);
        w.put_u16(titles::choice_cursor, c.row);
        EXPECT_EQ(press(c.buttons), c.result) << c.what;
        EXPECT_EQ(window(), c.window_after) << c.what;
        EXPECT_EQ(row(), c.row_after) << c.what;
        EXPECT_EQ(sound() == 0x404, c.sound) << c.what;
        if (c.window_after != c.window) {
            // The bar's kind carries the window position in its low bits.
            EXPECT_EQ(w.kind(12, 7), 0x0C00 + c.window_after) << c.what;
            std::vector<int> rows;
            // The cases that move the window all use the full mask, where entry number and bit
            // number agree, so window 3 shows 3 to 8.
            for (int n = c.window_after; n < c.window_after + 6; n++) {
                rows.push_back(n);
            }
            EXPECT_EQ(shown(), rows) << c.what;
        }
    }
}

// The window counts set bits, not bit numbers. The mask holds 0, 1, 3, 5, 6, 8 and 9, so window 1
// drops only bit 0 and starts at the second set bit.
TEST_F(TitleChoices, RefillSkipsTheWindowsSetBits) {
    mask(0b1101101011);
    w.call(func_801559E0);
    ASSERT_EQ(w.s32_at(titles::choice_count), 7);
    // On the last row a press of down has to move the window instead of the cursor.
    w.put_u16(titles::choice_cursor, 5);
    press(0x0400);
    EXPECT_EQ(window(), 1u);
    EXPECT_EQ(shown(), (std::vector<int>{1, 3, 5, 6, 8, 9}));
}

} // namespace
} // namespace menu_test
