/*
 * Calls the guest's image emitters with chosen positions and sizes and compares the display list
 * they write, word for word, with commands put together by small builders. The emitters cut an
 * image into pieces, and for each piece load its texels and then draw a rectangle or a quad. The
 * fixture opens the list, and the draw helpers open it again, so that a comparison covers a single
 * call. Arguments of zero that stop the guest at a break are run in a child process. The last
 * tests leave the list aside and check two functions that fill or move coordinate pairs from a
 * table.
 */
#include "../emitter_expectations.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/images/image_emitters.hpp"
#include "game/sdk/math.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace image_emitters_cases {
namespace {

using namespace emitter_test;
namespace emitters = game::image_emitters;

constexpr u32 texels_at = 0x80481000;
// Two pairs of words with q right behind p, so a write beyond the first pair would spoil the
// second.
constexpr u32 pair_p = data_at + 0x100;
constexpr u32 pair_q = data_at + 0x108;

class ImageEmitters : public ::testing::Test {
protected:
    // With the stored factor at 1.0 the drawn height alone decides the vertical scale; the scaling
    // test writes other factors over it.
    ImageEmitters() {
        put_f64(w, emitters::rectangle_scale, 1.0);
        w.open_list();
    }

    // func_800E2928: texels, flag, left, top, row length, H, W, drawn height.
    void rectangles(u32 flag, s32 left, s32 top, s32 row, s32 h, s32 width, s32 drawn_height) {
        call_with(w, func_800E2928,
                  {list_pointer, texels_at, flag, static_cast<u32>(left), static_cast<u32>(top), static_cast<u32>(row),
                   static_cast<u32>(h), static_cast<u32>(width), static_cast<u32>(drawn_height)});
    }
    // The bounds are first column, first row, last column and last row of the source, the last
    // ones included.
    Commands load(u32 flag, s32 row, s32 h, s32 c0, s32 r0, s32 c1, s32 r1) {
        return loader(w, texels_at, flag, static_cast<u32>(row), h, c0, r0, c1, r1);
    }

    OverlayAWorld w;
};

// Positions are in quarter pixels and texture coordinates in 1/32 texels: (10, 20) becomes 0x0028
// and 0x0050, and texel 63 becomes 63 x 32 = 0x07E0. Four position commands come first, then four
// for the texture, and the last one draws two triangles, 0-1-3 and 0-3-2.
TEST_F(ImageEmitters, AQuadAtVertexZeroIsNineCommands) {
    call_with(w, func_800E2D20, {list_pointer, 0, 10, 20, 74, 68, 0, 0, 63, 47});
    const Commands expected = {
        {0x02180000, 0x00280050}, {0x02180002, 0x01280050}, {0x02180004, 0x00280110},
        {0x02180006, 0x01280110}, {0x02140000, 0x00000000}, {0x02140002, 0x07E00000},
        {0x02140004, 0x000005E0}, {0x02140006, 0x07E005E0}, {0x07000206, 0x00000604},
    };
    EXPECT_EQ(w.commands(), expected);
    EXPECT_EQ(quad(0, 10, 20, 74, 68, 0, 0, 63, 47), expected) << "the tests' quad builder agrees";
}

// The commands carry vertex numbers doubled, so vertices 5 to 8 appear as 0x0A, 0x0C, 0x0E and
// 0x10.
TEST_F(ImageEmitters, AQuadAtVertexFiveNamesVerticesTenToSixteen) {
    call_with(w, func_800E2D20, {list_pointer, 5, 1, 2, 3, 4, 5, 6, 7, 8});
    const Commands c = w.commands();
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].w0, 0x0218000Au);
    EXPECT_EQ(c[3].w0, 0x02180010u);
    EXPECT_EQ(c[7].w0, 0x02140010u);
    EXPECT_EQ(c[8], (Command{0x070A0C10, 0x000A100E}));
}

TEST_F(ImageEmitters, RectanglesSkipWhatLiesLeftOfAndAboveTheScreenInSourceTexels) {
    // 100 x 60 at (-10, -5): columns from 10 on at x 0, rows from 5 on.
    rectangles(0, -10, -5, 100, 60, 100, 60);
    // Across, the first piece draws columns 10 to 73 at x 0 to 63 but loads 9 to 74, one more on
    // either side. The second starts at column 74 and its load stops at 99, the last column, which
    // puts its right edge at 64 + 99 - 74 = 89.
    const Commands expected = load(0, 100, 60, 9, 4, 74, 53) + rectangle(64, 43, 0, -5, 10, 5, 1024) +
                              load(0, 100, 60, 73, 4, 99, 53) + rectangle(89, 43, 64, -5, 74, 5, 1024) +
                              load(0, 100, 60, 9, 52, 74, 59) + rectangle(64, 54, 0, 43, 10, 53, 1024) +
                              load(0, 100, 60, 73, 52, 99, 59) + rectangle(89, 54, 64, 43, 74, 53, 1024);
    EXPECT_EQ(w.commands(), expected);
}

TEST_F(ImageEmitters, RectanglesStopAtTheScreensRightAndBottomEdges) {
    rectangles(1, 400, 200, 200, 100, 200, 100);
    const Commands c = w.commands();
    // Pieces that start beyond the screen's edge are still written, so the count follows from the
    // image's size alone: 200 columns in pieces of 64 make four, 100 rows in bands of 24 make
    // five.
    ASSERT_EQ(c.size(), 5u * 4u * 10u) << "five bands of 24 rows, four pieces each";
    // A piece is seven load commands and three for the rectangle, so index 7 of each ten holds the
    // rectangle's right and bottom edges.
    for (std::size_t i = 7; i < c.size(); i += 10) {
        // The edges are stored in quarter pixels; shifting by two more bits than the field's
        // position drops the fraction.
        const u32 lrx = (c[i].w0 >> 14) & 0x3FF;
        const u32 lry = (c[i].w0 >> 2) & 0x3FF;
        EXPECT_LE(lrx, 480u) << i;
        EXPECT_LE(lry, 240u) << i;
    }
    // The second piece ends at 528, the second band at row 248.
    EXPECT_EQ(c[17], rectangle(480, 224, 464, 200, 64, 0, 1024)[0]);
    // Index 47 is past the first band's four pieces, 4 x 10 + 7.
    EXPECT_EQ(c[47], rectangle(464, 240, 400, 224, 0, 24, 1024)[0]);
}

TEST_F(ImageEmitters, RectanglesScaleRowsByTheDrawnHeightAndTheStoredFactor) {
    struct Case {
        double factor;
        s32 drawn_height;
        u32 dtdy;
        s32 first_bottom, second_top, second_bottom;
    };
    // 64 x 60 at (0, 10): the factor times drawn height / H per row, never
    // below the image's last row.
    for (const Case& c : {Case{1.0, 30, 2048, 34, 34, 39}, Case{2.0, 60, 1024, 106, 106, 128}}) {
        // Both cases share one world, so the list is opened again to keep the first case's
        // commands out of the second.
        w.open_list();
        put_f64(w, emitters::rectangle_scale, c.factor);
        rectangles(0, 0, 10, 64, 60, 64, c.drawn_height);
        // With factor 1.0 and 30 drawn rows for 60, a source row takes half a pixel: the first
        // band ends at 10 + 48 x 0.5 = 34 and the second at 10 + 59 x 0.5 = 39.5, cut to 39. The
        // texel step is 1024 x 60 / 30 = 2048. The stored factor moves the edges but not the step,
        // which stays at 1024 in the second case.
        const Commands expected = load(0, 64, 60, 0, 0, 63, 48) + rectangle(63, c.first_bottom, 0, 10, 0, 0, c.dtdy) +
                                  load(0, 64, 60, 0, 47, 63, 59) +
                                  rectangle(63, c.second_bottom, 0, c.second_top, 0, 48, c.dtdy);
        EXPECT_EQ(w.commands(), expected) << c.factor << " " << c.drawn_height;
    }
}

TEST_F(ImageEmitters, RectanglesWithAZeroDrawnHeightEndAtTheBreakTrap) {
    // The trap ends the process, so the call needs a child. The threadsafe style starts the test
    // program anew for it instead of continuing from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT compares its message with standard error, so standard output has to be joined to
    // it before the call.
    EXPECT_EXIT(
        {
            dup2(2, 1); // the trap reports on standard output
            rectangles(0, 0, 0, 64, 48, 64, 0);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x800E2928\n");
}

// func_800E2EF4 and its twin take the same arguments and write the same words.
class ScaledQuads : public ImageEmitters, public ::testing::WithParamInterface<zarn::GuestFunction*> {
protected:
    // texels, flag, left, top, W, H, drawn width, drawn height, row length.
    Commands draw(u32 flag, s32 left, s32 top, s32 width, s32 h, s32 drawn_width, s32 drawn_height, s32 row) {
        // Opened for each draw, which lets a test compare several draws one after the other.
        w.open_list();
        call_with(w, GetParam(),
                  {list_pointer, texels_at, flag, static_cast<u32>(left), static_cast<u32>(top),
                   static_cast<u32>(width), static_cast<u32>(h), static_cast<u32>(drawn_width),
                   static_cast<u32>(drawn_height), static_cast<u32>(row)});
        return w.commands();
    }
    Commands piece(u32 flag, s32 row, s32 h, s32 c0, s32 r0, s32 c1, s32 r1, const Commands& q) {
        // The sync stands before the load, so texels of the previous piece are not replaced while
        // still being drawn.
        return Commands{pipe_sync} + load(flag, row, h, c0, r0, c1, r1) + q;
    }
    const Command setup = call_list(0x001001D8);
};

// The image ends exactly where a third piece would begin, at column 128, and no empty piece may
// follow. The quads meet at x 74, while the second load goes back one column to 63.
TEST_P(ScaledQuads, AtScaleOneThePiecesPastTheLastColumnAndRowAreSkipped) {
    const Commands expected = Commands{setup} + piece(0, 128, 48, 0, 0, 64, 47, quad(0, 10, 20, 74, 68, 0, 0, 63, 47)) +
                              piece(0, 128, 48, 63, 0, 127, 47, quad(0, 74, 20, 138, 68, 64, 0, 127, 47));
    EXPECT_EQ(draw(0, 10, 20, 128, 48, 128, 48, 128), expected);
}

TEST_P(ScaledQuads, AnImageOffTheScreenCallsOnlyTheSetUpList) {
    // On a 480 x 240 screen, 600 is past the right edge and 300 past the bottom, and the negative
    // positions end at -300 + 128 and -100 + 48, both before 0.
    for (const auto& [left, top] : {std::pair{600, 0}, std::pair{-300, 0}, std::pair{0, 300}, std::pair{0, -100}}) {
        EXPECT_EQ(draw(0, left, top, 128, 48, 128, 48, 128), Commands{setup}) << left << ", " << top;
    }
}

TEST_P(ScaledQuads, PiecesAreScaledAndCutAtTheScreensLeftEdge) {
    // 64 x 24 rows of 8-bit texels drawn twice as large: one piece of 24 rows.
    EXPECT_EQ(draw(1, 5, 6, 64, 24, 128, 48, 64),
              Commands{setup} + piece(1, 64, 24, 0, 0, 63, 23, quad(0, 5, 6, 133, 54, 0, 0, 63, 23)));
    // 100 wide drawn 70 wide from x -50: the first piece lies left of the screen,
    // the second starts at -5.2, truncated toward zero.
    EXPECT_EQ(draw(0, -50, 0, 100, 48, 70, 48, 100),
              Commands{setup} + piece(0, 100, 48, 63, 0, 99, 47, quad(0, -5, 0, 20, 48, 64, 0, 99, 47)));
    // From x 5 the first piece ends at 49.8.
    EXPECT_EQ(draw(0, 5, 0, 100, 48, 70, 48, 100),
              Commands{setup} + piece(0, 100, 48, 0, 0, 64, 47, quad(0, 5, 0, 49, 48, 0, 0, 63, 47)) +
                  piece(0, 100, 48, 63, 0, 99, 47, quad(0, 49, 0, 75, 48, 64, 0, 99, 47)));
}

TEST_P(ScaledQuads, AZeroImageWidthEndsAtTheBreakTrap) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The two functions break at their own addresses, so the expected text depends on the
    // parameter.
    const char* message = GetParam() == func_800E2EF4 ? "Encountered break at original vram 0x800E2EF4\n"
                                                      : "Encountered break at original vram 0x800E38CC\n";
    EXPECT_EXIT(
        {
            dup2(2, 1);
            draw(0, 0, 0, 0, 48, 64, 48, 64);
        },
        ::testing::ExitedWithCode(1), message);
}

// Each ScaledQuads test runs once per function, so a change to one twin that is not made to the
// other shows as a failure.
INSTANTIATE_TEST_SUITE_P(Twins, ScaledQuads, ::testing::Values(func_800E2EF4, func_800E38CC),
                         [](const auto& p) { return p.param == func_800E2EF4 ? "Scaled" : "Twin"; });

class WaveStrips : public ImageEmitters {
protected:
    WaveStrips() {
        // With the sine's polynomial terms 0 it answers its argument below 1.5,
        // so the offsets follow from the angle scales alone.
        for (u32 coefficient :
             {game::sdk::sin_coef1, game::sdk::sin_coef2, game::sdk::sin_coef3, game::sdk::sin_coef4}) {
            put_f64(w, coefficient, 0.0);
        }
        // The division by 360 cancels a factor of 360 in the angle, which leaves round numbers to
        // work with by hand.
        put_f64(w, emitters::wave_top_scale, 0.25 / 360.0);
        put_f64(w, emitters::wave_bottom_scale, 0.1 / 360.0);
    }
    // phase, left, top, W, H, drawn width, drawn height, row length, amplitudes, rate.
    Commands draw(s32 phase, s32 left, s32 top, s32 width, s32 h, s32 drawn_width, s32 drawn_height, s32 amplitude_top,
                  s32 amplitude_bottom, s32 rate) {
        w.open_list();
        // The row length passed here is the image's width, so these tests cover images whose rows
        // have no padding.
        call_with(w, func_800E3354,
                  {list_pointer, texels_at, 0, static_cast<u32>(phase), static_cast<u32>(left), static_cast<u32>(top),
                   static_cast<u32>(width), static_cast<u32>(h), static_cast<u32>(drawn_width),
                   static_cast<u32>(drawn_height), static_cast<u32>(width), static_cast<u32>(amplitude_top),
                   static_cast<u32>(amplitude_bottom), static_cast<u32>(rate)});
        return w.commands();
    }
    Commands strip_piece(s32 row, s32 h, s32 c0, s32 r0, s32 c1, s32 r1, const Commands& q) {
        return Commands{pipe_sync} + load(0, row, h, c0, r0, c1, r1) + q;
    }
    const Command setup = call_list(0x001001D8);
};

// The left edge moves by the offset of the strip's top and the right edge by that of its bottom.
// For one strip, 100 + 10.5 gives 110 and 340 + 30.5 gives 370. With two, the first ends at 340 +
// 0.5 x 51.5 = 365.75, and the second runs from 100 + 1.25 x 51.5 = 164.375 to 340 + 0.9 x 61 =
// 394.9, fractions dropped.
TEST_F(WaveStrips, EdgesMoveByTheSineOfTheirRowTimesTheAmplitudeThere) {
    // One strip: top edge angle 0.25 x 42 = 10.5, bottom edge angle 0.5 x 61 = 30.5.
    EXPECT_EQ(draw(1, 100, 0, 240, 4, 240, 4, 42, 61, 1),
              Commands{setup} + strip_piece(240, 4, 0, 0, 239, 3, quad(0, 110, 0, 370, 4, 0, 0, 239, 3)));
    // Two strips: the amplitude halfway down is 51.5; angles 1.25 and 0.9 below.
    EXPECT_EQ(draw(1, 100, 0, 240, 8, 240, 8, 42, 61, 1),
              Commands{setup} + strip_piece(240, 8, 0, 0, 239, 4, quad(0, 110, 0, 365, 4, 0, 0, 239, 3)) +
                  strip_piece(240, 8, 0, 3, 239, 7, quad(0, 164, 4, 394, 8, 0, 4, 239, 7)));
}

TEST_F(WaveStrips, ThePhaseStepWrapsAt1024) {
    // 1025 is one whole turn of 1024 past 1, so both calls must write the same words.
    EXPECT_EQ(draw(1025, 100, 0, 240, 8, 240, 8, 42, 61, 1), draw(1, 100, 0, 240, 8, 240, 8, 42, 61, 1));
}

TEST_F(WaveStrips, WideImagesTakeStripsOf240Columns) {
    // Amplitudes and rate of 0 keep the edges straight, which leaves the cut at column 240 as the
    // one thing tested. The loads overlap there, 0 to 240 and 239 to 479.
    EXPECT_EQ(draw(0, 0, 0, 480, 4, 480, 4, 0, 0, 0),
              Commands{setup} + strip_piece(480, 4, 0, 0, 240, 3, quad(0, 0, 0, 240, 4, 0, 0, 239, 3)) +
                  strip_piece(480, 4, 239, 0, 479, 3, quad(0, 240, 0, 480, 4, 240, 0, 479, 3)));
}

TEST_F(WaveStrips, NoRowsCallOnlyTheSetUpList) {
    // W and the drawn height stay nonzero here, since a zero in either would end at the break trap
    // and not in an empty list.
    EXPECT_EQ(draw(0, 0, 0, 240, 0, 240, 4, 0, 0, 0), Commands{setup});
    EXPECT_EQ(draw(0, 0, 0, 240, -4, 240, 4, 0, 0, 0), Commands{setup});
}

TEST_F(WaveStrips, AZeroWidthOrDrawnHeightEndsAtTheBreakTrap) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            draw(0, 0, 0, 0, 4, 240, 4, 0, 0, 0);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x800E3354\n");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            draw(0, 0, 0, 240, 4, 240, 0, 0, 0, 0);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x800E3354\n");
}

class CoordinatePairs : public ImageEmitters {
protected:
    CoordinatePairs() {
        for (u32 k = 0; k < 16; k++) {
            // Each entry has its own value, 100 + 11 x k, so a result tells which entry was read.
            w.put_u32(emitters::coordinate_table + 4 * k, 100 + 11 * k);
        }
    }
    s32 at(u32 address) const { return static_cast<s32>(w.u32_at(address)); }
};

TEST_F(CoordinatePairs, SettingReadsFourTableEntriesBackFromTheIndex) {
    // i = 2 reads T[2], T[15], T[14] and T[11]; i = 18 and i = -14 are the same index.
    for (const s32 i : {2, 18, -14}) {
        // The index is taken modulo 16, and the entries lie 0, 3, 4 and 7 places back from it: 2,
        // then -1, -2 and -5, which wrap to 15, 14 and 11. The first word of each pair is negated,
        // so p is (-122, 265) and q is (-254, 221).
        w.call(func_800E2810, {static_cast<u32>(i), pair_p, pair_q});
        EXPECT_EQ(at(pair_p), -122) << i;
        EXPECT_EQ(at(pair_p + 4), 265) << i;
        EXPECT_EQ(at(pair_q), -254) << i;
        EXPECT_EQ(at(pair_q + 4), 221) << i;
    }
}

TEST_F(CoordinatePairs, MovingAddsTheSameTerms) {
    // Round starting values keep the added terms readable and show that the old contents are kept,
    // not overwritten.
    w.put_words(pair_p, {1000, 2000});
    w.put_words(pair_q, {3000, 4000});
    w.call(func_800E2890, {2, pair_p, pair_q});
    EXPECT_EQ(at(pair_p), 1000 - 122);
    EXPECT_EQ(at(pair_p + 4), 2000 + 265);
    EXPECT_EQ(at(pair_q), 3000 - 254);
    EXPECT_EQ(at(pair_q + 4), 4000 + 221);
}

} // namespace
} // namespace image_emitters_cases
