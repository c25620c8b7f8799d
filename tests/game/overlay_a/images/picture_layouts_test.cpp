/*
 * Checks the emitters that place whole pictures: func_800E3D2C for images from files, and
 * func_800E405C, func_800E4224, func_800E4480 and the chooser func_800E4788 for text images in a
 * fixed palette. Expected lists are put together from literal setup commands and from emitted(),
 * which supplies the output of a lower drawing function for hand-worked arguments. The tests
 * therefore pin down the position, size and texel address handed on, not how the lower functions
 * draw. The fixtures load their pictures beforehand, because an emitter that misses its picture
 * draws nothing.
 */
#include "../emitter_expectations.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/overlay_a/images/image_emitters.hpp"

#include <gtest/gtest.h>

namespace picture_layouts_cases {
namespace {

using namespace emitter_test;

constexpr u32 pixels_at = 0x80481000;
constexpr u32 four_bit_id = 70;  // 40 x 20, 16 colours
constexpr u32 eight_bit_id = 71; // 41 x 21, 256 colours
constexpr u32 direct_id = 72;    // 16 x 8, its own format
constexpr u32 missing_id = 73;

const Command picture_setup = call_list(0x00100210);
const Command quad_setup = call_list(0x001001D8);
const Command picture_finish = call_list(0x00100240);

// The palette load word carries the last colour's index times 4 above its low 12 bits: 255 x 4 =
// 0x3FC for 256 colours, 15 x 4 = 0x3C for 16.
Commands palette(u32 p, bool eight_bit) {
    return {{0xFD100000, phys(p)},
            {0xE8000000, 0},
            {0xF5000100, 0x07000000},
            {0xE6000000, 0},
            {0xF0000000, eight_bit ? 0x073FC000u : 0x0703C000u},
            {0xE7000000, 0}};
}

u32 s(s32 v) {
    return static_cast<u32>(v);
}

class PictureLayouts : public ::testing::Test {
protected:
    PictureLayouts() {
        put_f64(w, game::image_emitters::rectangle_scale, 1.0);
        w.put_file(four_bit_id, indexed_image(40, 20, 4, 16));
        w.put_file(eight_bit_id, indexed_image(41, 21, 8, 256));
        w.put_file(direct_id, indexed_image(16, 8, 16, 0));
        // Asking for an image starts its load and end_frame() completes it, so header() gets the
        // address of a cached image in the tests.
        for (u32 id : {four_bit_id, eight_bit_id, direct_id}) {
            w.image(static_cast<s32>(id));
        }
        w.end_frame();
        w.open_list();
    }

    // func_800E3D2C: file id, x, y, scale, (unused), flags.
    Commands indexed(u32 id, s32 x, s32 y, u32 scale, u32 flags) {
        w.open_list();
        call_with(w, func_800E3D2C, {list_pointer, id, s(x), s(y), scale, 0, flags});
        return w.commands();
    }
    u32 header(u32 id) { return w.image(static_cast<s32>(id)); }
    // Texels follow a header of 0x10 bytes and two bytes per palette colour: they start at +0x30
    // for 16 colours, +0x210 for 256 and +0x10 without a palette.
    u32 texels(u32 id, u32 colours) { return header(id) + 0x10 + 2 * colours; }

    OverlayAWorld w;
};

TEST_F(PictureLayouts, AnIndexedImageAtFullScaleIsHalfAsWideAgain) {
    const u32 t = texels(four_bit_id, 16);
    // The 0xE3000C00 command turns perspective correction of textures on for the quads of
    // func_800E2EF4 and off for the rectangles of func_800E2928. Scale 256 is one to one, so only
    // the width changes, from 40 to 60.
    const Commands expected = Commands{picture_setup} + palette(header(four_bit_id) + 0x10, false) +
                              Commands{{0xE3000C00, 0x00080000}} +
                              emitted(w, func_800E2EF4, {t, 0, 100, 50, 40, 20, 60, 20, 40});
    EXPECT_EQ(indexed(four_bit_id, 100, 50, 256, 0), expected);
}

TEST_F(PictureLayouts, IndexedImagesAreAnchoredByTheirDrawnSize) {
    // 41 x 21 at 1.5: 61 x 31 stored pixels (truncated), 91 wide on screen.
    const u32 t = texels(eight_bit_id, 256);
    // Each step truncates before the next: widening 61 gives 91, whereas 41 x 1.5 x 1.5 in one go
    // would give 92. Half of 91 and of 31 truncate to 45 and 15.
    const Commands expected = Commands{picture_setup} + palette(header(eight_bit_id) + 0x10, true) +
                              Commands{{0xE3000C00, 0x00080000}} +
                              emitted(w, func_800E2EF4, {t, 1, 200 - 45, 100 - 15, 41, 21, 91, 31, 41});
    EXPECT_EQ(indexed(eight_bit_id, 200, 100, 384, 0xC00), expected);
    EXPECT_EQ(indexed(eight_bit_id, 200, 100, 384, 0xF00), expected) << "centring wins over the edge anchors";
    // Right and bottom anchors take the whole drawn size; the scale is the word's low half.
    const Commands edges = Commands{picture_setup} + palette(header(eight_bit_id) + 0x10, true) +
                           Commands{{0xE3000C00, 0x00080000}} +
                           emitted(w, func_800E2EF4, {t, 1, 200 - 91, 100 - 31, 41, 21, 91, 31, 41});
    EXPECT_EQ(indexed(eight_bit_id, 200, 100, 0x70180, 0x300), edges);
}

TEST_F(PictureLayouts, UnscaledRectanglesStillMoveByTheScaledHeight) {
    // Scale 128: drawn unscaled, but a bottom anchor lifts it by 10 rows, not 20.
    const u32 t = texels(four_bit_id, 16);
    // Flag 0x20 picks the rectangle drawer and 0x200 the bottom anchor. The height used for the
    // anchor is 20 x 128 / 256 = 10, so y goes from 50 to 40.
    const Commands expected = Commands{picture_setup} + palette(header(four_bit_id) + 0x10, false) +
                              Commands{{0xE3000C00, 0}} + emitted(w, func_800E2928, {t, 0, 100, 40, 40, 20, 40, 20});
    EXPECT_EQ(indexed(four_bit_id, 100, 50, 128, 0x220), expected);
}

TEST_F(PictureLayouts, ADirectColourImageLoadsNoPalette) {
    const u32 t = texels(direct_id, 0);
    const Commands expected =
        Commands{picture_setup, {0xE3000C00, 0x00080000}} + emitted(w, func_800E2EF4, {t, 0, 0, 0, 16, 8, 24, 8, 16});
    EXPECT_EQ(indexed(direct_id, 0, 0, 256, 0), expected);
}

TEST_F(PictureLayouts, AnIndexedImageNotCachedOrAtScaleZeroDrawsNothing) {
    EXPECT_TRUE(indexed(missing_id, 0, 0, 256, 0).empty());
    EXPECT_EQ(w.list_end(), list_start);
    // 0x10000 is a nonzero word with a low half of 0, and the low half is the scale.
    EXPECT_TRUE(indexed(four_bit_id, 0, 0, 0x10000, 0).empty());
    EXPECT_EQ(w.list_end(), list_start);
}

// Pictures in the fixed palette: text images of number keys, placed in the
// text renderer's slots as if drawn.
class FixedPictures : public PictureLayouts {
protected:
    static constexpr u32 small = 0xC0000005;    // 40 x 20 (rows of 48)
    static constexpr u32 medium = 0xC0000006;   // 200 x 60 (rows of 208)
    static constexpr u32 large = 0xC0000007;    // 500 x 100 (rows of 512)
    static constexpr u32 limit = 0xC0000008;    // 406 x 100 (rows of 416)
    static constexpr u32 at_limit = 0xC000000A; // 405 x 100 (rows of 416)
    static constexpr u32 wide = 0x8000;         // the style of the 1.5 times wide copies

    FixedPictures() {
        // place_text_image takes the row length, then the height, then the visible width. Each
        // picture has its own texel address, so an expected list also tells which picture was
        // drawn.
        for (u32 style : {0u, wide}) {
            w.place_text_image(small, style, 48, 20, 40, pixels_at);
            w.place_text_image(medium, style, 208, 60, 200, pixels_at + 0x1000);
            w.place_text_image(large, style, 512, 100, 500, pixels_at + 0x2000);
            w.place_text_image(limit, style, 416, 100, 406, pixels_at + 0x3000);
            w.place_text_image(at_limit, style, 416, 100, 405, pixels_at + 0x4000);
        }
    }

    Commands run(zarn::GuestFunction* func, u32 id, s32 x, s32 y, s32 v, u32 argument, u32 flags) {
        w.open_list();
        // Each run also checks that the emitter gives back the stack pointer it was handed.
        const u32 sp = w.reg(guest::sp);
        call_with(w, func, {list_pointer, id, s(x), s(y), s(v), argument, flags});
        EXPECT_EQ(w.reg(guest::sp), sp);
        return w.commands();
    }
    Commands palette_setup() { return emitted(w, func_80009618, {}); }
    // A zoom or reveal around func_800E2EF4's part.
    Commands boxed(const Commands& quads) {
        // The setup and finish commands are expected even when quads is empty, as the reveal at
        // level 0 shows.
        return Commands{picture_setup, quad_setup} + palette_setup() + quads + Commands{picture_finish};
    }
};

// The rows drawn are (512 - v) x height / 255, so 257 gives 255 x 20 / 255 = 20. Centre and edge
// flags both apply here, unlike in func_800E3D2C, where centring wins. The anchors use the visible
// width of 40, while the rectangle spans the stored 48.
TEST_F(FixedPictures, APlainPictureIsSquashedByV) {
    // v = 257 keeps the height; the anchors add up: x -= 20 + 40, y -= 10 + 20.
    const Commands full = palette_setup() + Commands{{0xE3000C00, 0}} +
                          emitted(w, func_800E2928, {pixels_at, 0, 100 - 60, 50 - 30, 48, 20, 48, 20});
    // The bare number 5 has to lead to the picture stored under 0xC0000005.
    EXPECT_EQ(run(func_800E405C, 5, 100, 50, 257, 0, 0xF00), full);
    // v = 384: (512 - 384) x 20 / 255 = 10 rows; x is taken as a signed 16-bit value.
    const Commands squashed = palette_setup() + Commands{{0xE3000C00, 0}} +
                              emitted(w, func_800E2928, {pixels_at, 0, s(-0x10), 7, 48, 20, 48, 10});
    EXPECT_EQ(run(func_800E405C, 5, 0x1FFF0, 7, 384, 0, 0), squashed);
}

TEST_F(FixedPictures, DoubleSizeAsksForTheWideCopy) {
    const Commands expected = palette_setup() + Commands{{0xE3000C00, 0}} +
                              emitted(w, func_800E2928, {pixels_at + 0x1000, 0, 10, 20, 208, 60, 208, 60});
    EXPECT_EQ(run(func_800E405C, 6, 10, 20, 257, 0, 0x10), expected);
}

// The height follows the width: 100 x 405 / 500 = 81, and for the doubled wide copy 120 x 405 /
// 600 = 81. Half of 405 and of 81 truncate to 202 and 40, the distances from the centre at 240,
// 120 to the top left corner.
TEST_F(FixedPictures, AZoomIsKeptTo405PixelsWide) {
    // 500 x 100 becomes 405 x 81 before the level; flag 0x20 leaves the level out.
    EXPECT_EQ(run(func_800E4224, large, 240, 120, 128, 0, 0x20),
              boxed(emitted(w, func_800E2EF4, {pixels_at + 0x2000, 0, 240 - 202, 120 - 40, 500, 100, 405, 81, 512})));
    // From 406 pixels on: 100 x 405 / 406 rows, truncated.
    EXPECT_EQ(run(func_800E4224, limit, 240, 120, 128, 0, 0x20),
              boxed(emitted(w, func_800E2EF4, {pixels_at + 0x3000, 0, 240 - 202, 120 - 49, 406, 100, 405, 99, 416})));
    // A width of exactly 405 is within the limit, so the height stays at 100.
    EXPECT_EQ(run(func_800E4224, at_limit, 240, 120, 128, 0, 0x20),
              boxed(emitted(w, func_800E2EF4, {pixels_at + 0x4000, 0, 240 - 202, 120 - 50, 405, 100, 405, 100, 416})));
    // The wide copy is 300 wide, doubled 600: 405 x 81 again.
    EXPECT_EQ(run(func_800E4224, medium, 240, 120, 128, wide, 0x30),
              boxed(emitted(w, func_800E2EF4, {pixels_at + 0x1000, 0, 240 - 202, 120 - 40, 200, 60, 405, 81, 208})));
}

// 200 x 128 / 255 = 100.4 and 60 x 128 / 255 = 30.1 both truncate, and half of each result, 50 and
// 15, comes off 240 and 120.
TEST_F(FixedPictures, AZoomScalesByTheLevel) {
    // 200 x 60 at 128 / 255: 100 x 30, centred.
    EXPECT_EQ(run(func_800E4224, medium, 240, 120, 128, 0, 0),
              boxed(emitted(w, func_800E2EF4, {pixels_at + 0x1000, 0, 190, 105, 200, 60, 100, 30, 208})));
}

// The box is placed by the full size, 200 x 60 around 240, 120, so its corner is 140, 90 whatever
// the level. Without flag 0x200 the level cuts columns. With it the level cuts rows, and the top
// moves from 90 to 120 so that the lower edge stays at 150.
TEST_F(FixedPictures, ARevealShowsTheLeftPartOrTheTopRowsOnTheBottomEdge) {
    EXPECT_EQ(run(func_800E4480, medium, 240, 120, 0, 0, 0), boxed({})) << "nothing to show";
    EXPECT_EQ(run(func_800E4480, medium, 240, 120, 0, 0, 0x200), boxed({})) << "nothing to show";
    // 128 / 255 of 208 texels is 104, drawn 100 of the box's 200.
    EXPECT_EQ(run(func_800E4480, medium, 240, 120, 128, 0, 0),
              boxed(emitted(w, func_800E2EF4, {pixels_at + 0x1000, 0, 140, 90, 104, 60, 100, 60, 208})));
    // 30 of 60 rows, standing on the box's bottom.
    EXPECT_EQ(run(func_800E4480, medium, 240, 120, 128, 0, 0x200),
              boxed(emitted(w, func_800E2EF4, {pixels_at + 0x1000, 0, 140, 120, 208, 30, 200, 30, 208})));
    EXPECT_EQ(run(func_800E4480, medium, 240, 120, 255, 0, 0),
              boxed(emitted(w, func_800E2EF4, {pixels_at + 0x1000, 0, 140, 90, 208, 60, 200, 60, 208})));
}

TEST_F(FixedPictures, ACacheMissDrawsNothing) {
    // With this frame's text budget spent the renderer draws no new number.
    w.put_u32(game::text::budget, game::text::budget_limit);
    for (zarn::GuestFunction* func : {func_800E405C, func_800E4224, func_800E4480}) {
        EXPECT_TRUE(run(func, 0xC0000009, 240, 120, 128, 0, 0).empty());
        EXPECT_EQ(w.list_end(), list_start);
    }
    for (u32 layout : {0x0000u, 0x1000u, 0x2000u, 0x3000u}) {
        EXPECT_TRUE(run(func_800E4788, 9, 240, 120, 128, 0, layout).empty()) << layout;
        EXPECT_EQ(w.list_end(), list_start) << layout;
    }
}

TEST_F(FixedPictures, TheLayoutFlagsChooseTheDrawing) {
    struct Case {
        u32 id;
        u32 flags;
        s32 v;
        zarn::GuestFunction* func;
        s32 passed_v;
    };
    // Bits 0x3000 choose the drawing. 0 and 0x3000 hand v on unchanged to the plain picture and
    // the reveal. 0x2000 zooms at 768 - 2v, so 300 gives 168. 0x1000 zooms at 320 - v / 4, so 100
    // gives 295 and -101 gives 345; an arithmetic shift would round to -26 and give 346.
    const Case cases[] = {
        {5, 0x0100, 300, func_800E405C, 300},       {medium, 0x2000, 300, func_800E4224, 768 - 600},
        {medium, 0x1000, -101, func_800E4224, 345}, // -101 / 4 truncates to -25
        {medium, 0x1000, 100, func_800E4224, 295},  {medium, 0x3200, 128, func_800E4480, 128},
    };
    for (const Case& k : cases) {
        // The cache argument's low half is what counts.
        const Commands direct = emitted(w, k.func, {k.id, 240, 120, s(k.passed_v), 0, k.flags});
        // Without this check two empty lists would pass as a match.
        EXPECT_FALSE(direct.empty());
        EXPECT_EQ(run(func_800E4788, k.id, 240, 120, k.v, 0x7FFF0000, k.flags), direct) << std::hex << k.flags;
    }
}

} // namespace
} // namespace picture_layouts_cases
