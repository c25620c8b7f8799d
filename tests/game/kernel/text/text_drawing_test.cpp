/*
 * Draws short strings into a four-bit image and compares the result pixel by pixel, with '.' for
 * blank and a digit for a colour. Most tests go through draw, which takes the text, the flags and
 * a margin, and then read the picture, the measured size or the colour bytes. The outline, slant
 * and thickening passes work on an image that already exists, so some of their tests fill in the
 * slot's fields and pixels by hand before calling the pass. Guard checks after drawing show
 * whether anything was written outside the image.
 */
#include "text_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"

#include <gtest/gtest.h>

namespace {

using namespace text_test;
namespace text = game::text;
using Picture = std::vector<std::string>;

// These are bits of a single flags word, and small is merely the absence of large. Bits 8 to 10 of
// the same word choose the ink and bits 12 to 14 the outline.
constexpr u32 small = 0x0000;
constexpr u32 large = 0x8000;
constexpr u32 monospace = 0x0004;
constexpr u32 mirrored = 0x0002;
constexpr u32 upwards = 0x0001;

constexpr u32 scratch_at = 0x80460000;
constexpr u32 glyph_image = 0x80470000;

Picture crop(const Picture& picture, std::size_t top, std::size_t rows, std::size_t columns) {
    Picture out;
    for (std::size_t y = top; y < top + rows; y++) {
        // A row outside the picture throws through at(), so a picture that came out too low fails
        // the test instead of comparing garbage.
        out.push_back(picture.at(y).substr(0, columns));
    }
    return out;
}

// Columns of row y that hold ink.
std::vector<int> ink_columns(const Picture& picture, std::size_t y) {
    std::vector<int> columns;
    for (std::size_t x = 0; x < picture.at(y).size(); x++) {
        if (picture[y][x] != '.') {
            columns.push_back(static_cast<int>(x));
        }
    }
    return columns;
}

TEST(TextGlyphs, AdvanceIsOneLessThanTheMeasuredWidth) {
    TextWorld w;
    struct Case {
        char c;
        u32 flags;
        u32 advance;
    };
    // A proportional 'I' measures 3 and advances 2; in monospace the small cell of 14 advances 13
    // and the large one of 24 advances 23. 'X' has no drawable width and takes a fixed 4 or 6.
    const Case cases[] = {
        {'I', small, 2},
        {'W', small, 15},
        {'I', large, 2},
        {'W', large, 23},
        {'I', small | monospace, 13},
        {'.', large | monospace, 23},
        {'X', small, 4},
        {'X', large, 6}, // end left of start: nothing drawn
    };
    for (const Case& c : cases) {
        w.fill_bytes(glyph_image, 0, 16 * 32);
        w.put_u8(text::ink_colour, 15);
        w.put_string(fixture_text, std::string(1, c.c));
        EXPECT_EQ(w.call(func_800075A4, {fixture_text, glyph_image, 4, 2, 32, c.flags}), c.advance) << c.c;
        if (c.c == 'X') {
            EXPECT_EQ(w.bytes_at(glyph_image, 16 * 32), std::vector<u8>(16 * 32, 0));
        }
    }
}

TEST(TextGlyphs, MonospaceSmallGlyphsStep13) {
    TextWorld w;
    w.draw("II", small | monospace);
    // Two cells of 14 and the extra pixel make 29, although the second glyph starts only 13
    // columns after the first.
    EXPECT_EQ(w.width(), 29);
    const Picture p = w.picture();
    for (std::size_t y = 0; y < 13; y++) {
        EXPECT_EQ(ink_columns(p, y), (std::vector<int>{0, 13})) << y;
    }
    EXPECT_EQ(ink(p), 26);
}

TEST(TextGlyphs, MirroredGlyphsRunLeftward) {
    TextWorld w;
    w.draw("L", small);
    // The stem gives 13 pixels and the foot two more, 15 in all. Mirroring must keep that sum
    // while the foot points left.
    EXPECT_EQ(crop(w.picture(), 11, 3, 6), (Picture{"F.....", "FFF...", "......"}));
    EXPECT_EQ(ink(w.picture()), 15);
    w.draw("L", small | mirrored);
    EXPECT_EQ(crop(w.picture(), 11, 3, 6), (Picture{".....F", "...FFF", "......"}));
    EXPECT_EQ(ink(w.picture()), 15);
    EXPECT_TRUE(w.guards_intact());
}

TEST(TextDrawing, GlyphsFollowOneAnother) {
    TextWorld w;
    w.name_character(5, 0xC01, 0, "I.");
    w.draw("XI{I}I%C01#3I", small, 1);
    // X advances 4 without ink; a hidden glyph does not move the pen.
    EXPECT_EQ(ink_columns(w.picture(), 1), (std::vector<int>{5, 7, 9, 15}));
    EXPECT_EQ(ink_columns(w.picture(), 7), (std::vector<int>{5, 7, 9, 11, 15}));
    EXPECT_TRUE(w.guards_intact());
}

TEST(TextDrawing, IconsShowTheir20By14Window) {
    TextWorld w;
    w.draw("$1", small);
    Picture p = w.picture();
    EXPECT_EQ(ink(p), 20 * 14);
    EXPECT_EQ(p[0].substr(0, 21), std::string(20, '2') + ".");
    EXPECT_EQ(p[13].substr(0, 20), std::string(20, '2'));
    w.draw("$1", small | mirrored);
    p = w.picture();
    EXPECT_EQ(ink(p), 20 * 14);
    // The mirrored window covers columns 2 to 21, with nothing cut off on the left.
    EXPECT_EQ(p[0].substr(0, 22), ".." + std::string(20, '2'));
    w.draw("{$1}", small);
    EXPECT_EQ(ink(w.picture()), 0);
}

TEST(TextColours, FlagsChooseInkAndOutline) {
    TextWorld w;
    const u8 ink_of[8] = {15, 10, 12, 13, 11, 1, 6, 7};
    // The two tables differ only at codes 0 and 5, where 15 and 1 change places, so default ink
    // and default outline contrast.
    const u8 outline_of[8] = {1, 10, 12, 13, 11, 15, 6, 7};
    for (u32 code = 0; code < 8; code++) {
        // The outline gets the opposite code, so reading the wrong bits for either field gives a
        // wrong colour in every round.
        w.draw("I", code << 8 | ((7 - code) << 12));
        EXPECT_EQ(w.u8_at(text::ink_colour), ink_of[code]) << code;
        EXPECT_EQ(w.u8_at(text::base_colour), ink_of[code]) << code;
        EXPECT_EQ(w.u8_at(text::outline_colour), outline_of[7 - code]) << code;
        EXPECT_EQ(w.pixel(0, 0), ink_of[code]) << code;
    }
}

// An unknown letter restores the flags' colour, not the last letter's.
TEST(TextColours, LettersChangeTheInk) {
    TextWorld w;
    w.draw("I@RI@XI@bI@@I{@G}I", 0x0200);
    const u8 expected[] = {12, 10, 12, 13, 13, 13};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(w.pixel(2 * i + (i >= 4 ? 4 : 0), 3), expected[i]) << i;
    }
    for (const auto& [letter, colour] : {std::pair{'B', 13}, std::pair{'c', 7}, std::pair{'G', 12}, std::pair{'k', 1},
                                         std::pair{'O', 9}, std::pair{'p', 6}, std::pair{'R', 10}, std::pair{'w', 15},
                                         std::pair{'Y', 11}, std::pair{'Z', 15}, std::pair{'1', 15}}) {
        w.draw(std::string("@") + letter + "I", 0);
        EXPECT_EQ(w.pixel(0, 0), colour) << letter;
    }
}

void outline_pass(TextWorld& w, u32 colour) {
    w.call(func_80008CB4, {fixture_slot, scratch_at, colour});
}

TEST(TextOutline, EachPassGrowsTheInkByOnePixel) {
    TextWorld w;
    // The margin of 2 leaves room for the two passes, which reach one pixel further each time.
    w.draw(".", small, 2);
    ASSERT_EQ(ink(w.picture()), 1);
    outline_pass(w, 5);
    EXPECT_EQ(crop(w.picture(), 6, 5, 5), (Picture{".....", "..5..", ".5F5.", "..5..", "....."}));
    EXPECT_EQ(ink(w.picture()), 5);
    outline_pass(w, 4);
    // Ink grows only up, down and sideways and keeps its own colour: one pixel becomes a cross of
    // 5, then a diamond of 13.
    EXPECT_EQ(crop(w.picture(), 6, 5, 5), (Picture{"..4..", ".454.", "45F54", ".454.", "..4.."}));
    EXPECT_EQ(ink(w.picture()), 13);
    EXPECT_TRUE(w.guards_intact());
}

// Rows do not wrap into each other: the image edges are blank.
TEST(TextOutline, ImageEdgesAreBlank) {
    TextWorld w;
    // The slot fields set here are the image address, its size in bytes, its width and its height.
    // 16 by 4 pixels at four bits each make the 32 bytes.
    w.put_u32(fixture_slot + 4, fixture_image);
    w.put_u32(fixture_slot + 8, 32);
    w.put_u16(fixture_slot + 12, 16);
    w.put_u16(fixture_slot + 14, 4);
    w.fill_bytes(fixture_image, 0, 32);
    // A row is 8 bytes and the high half of a byte is its left pixel, so byte 8 begins row 1. In
    // memory the pixel before it is the last of row 0, which must stay blank, just as the first
    // pixel of row 3 must after (15, 2).
    w.put_u8(fixture_image + 8, 0x70);  // pixel (0, 1)
    w.put_u8(fixture_image + 23, 0x07); // pixel (15, 2)
    w.put_u8(fixture_image + 31, 0x07); // pixel (15, 3)
    outline_pass(w, 3);
    EXPECT_EQ(w.picture(), (Picture{"3...............", "73.............3", "3.............37", "..............37"}));
}

struct SlantCase {
    u32 flags;
    s32 margin;
    s32 height;
    // Row, and where its marker at column 8 went (-1: the row is not slanted).
    std::vector<std::pair<int, int>> rows;
};

class TextItalic : public ::testing::TestWithParam<SlantCase> {};

TEST_P(TextItalic, TopRowsOfEachLineMoveFurthest) {
    const SlantCase& c = GetParam();
    TextWorld w;
    w.put_u32(text::margin, static_cast<u32>(c.margin));
    w.put_u32(fixture_slot + 4, fixture_image);
    w.put_u16(fixture_slot + 12, 32);
    w.put_u16(fixture_slot + 14, static_cast<u16>(c.height));
    for (s32 y = 0; y < c.height; y++) {
        // Pixel 0 tells whether a row was slanted, since slanting clears it; pixel 8 tells how far
        // the row moved.
        w.put_u8(fixture_image + 16 * static_cast<u32>(y), 0x20);     // pixel 0
        w.put_u8(fixture_image + 16 * static_cast<u32>(y) + 4, 0x10); // pixel 8
    }
    w.call(func_80008A40, {fixture_slot, c.flags});
    const Picture p = w.picture();
    for (const auto& [row, column] : c.rows) {
        if (column < 0) {
            EXPECT_EQ(ink_columns(p, static_cast<std::size_t>(row)), (std::vector<int>{0, 8})) << row;
        } else {
            // The first byte of a slanted row is always cleared.
            EXPECT_EQ(ink_columns(p, static_cast<std::size_t>(row)), (std::vector<int>{column})) << row;
        }
    }
}

// The shift starts anew with each line. A small line is 14 rows high and begins with 3 pixels, so
// row 0 goes to column 11, row 13 stays at 8 and row 14 goes to 11 again. A large line has 24 rows
// and begins with 5. With margin 2 the first line starts at row 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextItalic,
    ::testing::Values(SlantCase{small, 0, 20, {{0, 11}, {1, 11}, {2, 10}, {13, 8}, {14, 11}, {19, 10}}},
                      SlantCase{small, 2, 20, {{0, -1}, {1, -1}, {2, 11}, {15, 8}, {16, 11}, {18, 10}, {19, -1}}},
                      SlantCase{large, 0, 30, {{0, 13}, {4, 12}, {23, 8}, {24, 13}, {29, 12}}}));

// Lines stacked upwards start one line above the bottom margin and stay inside the image.
TEST(TextDrawing, LinesStackedUpwardsStayInsideTheImage) {
    TextWorld w;
    w.draw("I\nL\n.", small | upwards, 1);
    // The height is 45, so the first line starts at row 45 - 1 - 14 = 30 and the next ones 14 rows
    // higher each, at 16 and 2. The dot sits six rows into its line, at row 8.
    ASSERT_EQ(w.height(), 3 * 14 + 1 + 2);
    EXPECT_TRUE(w.guards_intact());
    const Picture p = w.picture();
    EXPECT_EQ(ink_columns(p, 30), (std::vector<int>{1}));
    EXPECT_EQ(ink_columns(p, 42), (std::vector<int>{1}));
    EXPECT_EQ(ink_columns(p, 28), (std::vector<int>{0, 1, 2})); // the L's foot
    EXPECT_EQ(ink_columns(p, 8), (std::vector<int>{0}));        // the dot on top
    EXPECT_EQ(ink(p), 13 + 15 + 1);

    w.draw("I\nI", large | upwards);
    EXPECT_TRUE(w.guards_intact());
    const Picture q = w.picture();
    EXPECT_EQ(ink_columns(q, 26), (std::vector<int>{0}));
    EXPECT_EQ(ink_columns(q, 46), (std::vector<int>{0}));
    EXPECT_EQ(ink_columns(q, 2), (std::vector<int>{0}));
    EXPECT_EQ(ink(q), 2 * 21);
}

TEST(TextEffects, LeftThickeningWidensTheCurrentColour) {
    TextWorld w;
    w.put_u32(fixture_slot + 4, fixture_image);
    w.put_u16(fixture_slot + 12, 16);
    w.put_u16(fixture_slot + 14, 2);
    w.put_u8(text::ink_colour, 6);
    w.fill_bytes(fixture_image, 0, 16);
    w.put_u8(fixture_image + 2, 0x60);  // (4, 0): colour 6
    w.put_u8(fixture_image + 5, 0x06);  // (11, 0)
    w.put_u8(fixture_image + 8, 0x06);  // (1, 1): first byte of its row keeps its high pixel
    w.put_u8(fixture_image + 12, 0x50); // (8, 1): another colour
    // A pixel of the ink colour also colours its left neighbour, across a byte border for (4, 0)
    // and inside one byte for (11, 0). The 5 at (8, 1) is not the ink colour and stays one pixel
    // wide.
    w.call(func_80008BA4, {fixture_slot, 0});
    EXPECT_EQ(w.picture(), (Picture{"...66.....66....", ".6......5......."}));
}

} // namespace
