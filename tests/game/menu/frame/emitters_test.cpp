/*
 * Pins down, command by command, what the menu's image, template, shaded quad and portrait drawers
 * emit. The expected words are either written out or taken from a loader run separately through
 * emitter_test, then compared with the list and pool contents since the last mark(). Emitters
 * covers the texture image drawer with its single load and its strips, then the smaller quad
 * drawers. PortraitDrawer adds a template and an item and follows the drawer that combines a frame
 * or plate with a portrait, where a spent text budget keeps the portrait out.
 */
#include "emitter_expectations.hpp"
#include "../menu_drawing.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/kernel/text/text.hpp"
#include "game/menu/menu_item.hpp"

#include <gtest/gtest.h>

namespace {

using namespace menu_test;
using emitter_test::Commands;
using emitter_test::operator+;
namespace draw = game::menu_draw;
namespace mi = game::menu_item;

// The image record sits at the start of the scratch area, with the coordinate pairs 0x100 bytes
// behind it, out of its way.
constexpr u32 img_at = draw_data_at;
constexpr u32 xs_at = draw_data_at + 0x100;
constexpr u32 ys_at = draw_data_at + 0x108;
constexpr u32 texels = 0x80A7F000;

u32 phys(u32 address) {
    return address - 0x80000000u;
}

class Emitters : public MenuDrawing {
protected:
    // func_8012E844 over {x0, x1} x {y0, y1} with first slot f and minimum width m.
    u32 image_quad(u32 image, s32 x0, s32 x1, s32 y0, s32 y1, u32 f, s32 m) {
        // Returns the drawer's own result, which is the number of vertices it took: 4 for a single
        // load, 6 for two strips, 0 when nothing is drawn.
        pair(xs_at, x0, x1);
        pair(ys_at, y0, y1);
        return draw(func_8012E844, {image, xs_at, ys_at, f, static_cast<u32>(m)});
    }
};

TEST_F(Emitters, ANullImageDrawsNothing) {
    EXPECT_EQ(image_quad(0, 0, 10, 0, 10, 0, 0), 0u);
    EXPECT_TRUE(appended().empty());
    EXPECT_EQ(vertices_taken(), 0u);
}

// One image that fits a single load: w and h give the stored size, d the width to draw, and
// minimum the least width that s has to span.
struct SingleCase {
    s16 w, h, d;
    s32 minimum;
    // For 100 x 10, the block load 0x070F9156 holds 250 words of four texels, stored as 249
    // (0x0F9), and the step 0x156 = 342. The tile word counts rows in units of 16 texels, so 100
    // columns give 7. The tile size holds the last column and row times four: 99 * 4 = 0x18C and 9
    // * 4 = 0x24.
    u32 load_block_w1, tile_w0, tile_size_w1;
    s32 s; // s of the right vertices
};

TEST_F(Emitters, NarrowImagesLoadOnceIntoSlotsZeroToThree) {
    // Figures worked out by hand from the block-load and tile rules.
    const SingleCase cases[] = {
        {100, 10, 90, 0, 0x070F9156, 0xF5400E00, 0x0018C024, 90 * 32},   // W/16 = 6: step 342
        {8, 4, 8, 0, 0x07007800, 0xF5400200, 0x0001C00C, 8 * 32},        // W < 16: step 0x800
        {100, 100, 50, 80, 0x077FF156, 0xF5400E00, 0x0018C18C, 80 * 32}, // 2500 words: 2048; E = minimum
        {127, 19, 127, 0, 0x0725B125, 0xF5401000, 0x001F8048, 127 * 32}, // under 20 rows: strips from 128
    };
    for (const SingleCase& c : cases) {
        mark();
        texture_image(img_at, c.w, c.h, c.d, 0, texels);
        // First slot 7 is passed on purpose: a single load ignores it and still uses slots 0 to 3,
        // as the vertex command 0x01004008 shows.
        EXPECT_EQ(image_quad(img_at, 10, 110, 20, 30, 7, c.minimum), 4u) << c.w;
        // The order matters: image and load tile, a load sync before the block load, a pipe sync
        // before the tile is described for drawing, then vertices and quad.
        const Commands expected = {{0xFD500000, phys(texels)},
                                   {0xF5500000, 0x07000000},
                                   {0xE6000000, 0},
                                   {0xF3000000, c.load_block_w1},
                                   {0xE7000000, 0},
                                   {c.tile_w0, 0},
                                   {0xF2000000, c.tile_size_w1},
                                   {0x01004008, phys(pool_from)},
                                   {0x07000206, 0x00000604}};
        EXPECT_EQ(appended(), expected) << c.w;
        EXPECT_EQ(
            pool_corners(),
            (std::vector<Corner>{{10, 20, 0, 0}, {110, 20, c.s, 0}, {10, 30, 0, c.h * 32}, {110, 30, c.s, c.h * 32}}))
            << c.w;
    }
}

TEST_F(Emitters, TheDiagonalFlagLeavesTheSingleLoadAlone) {
    texture_image(img_at, 100, 10, 100, 0);
    image_quad(img_at, 0, 50, 0, 10, 0, 0);
    const Commands plain = appended();
    mark();
    texture_image(img_at, 100, 10, 100, 0x0002);
    image_quad(img_at, 0, 50, 0, 10, 0, 0);
    // The quad is the last command, so comparing the last one shows that the flag did not turn its
    // diagonal.
    EXPECT_EQ(appended().back(), plain.back());
    EXPECT_EQ(appended().size(), plain.size());
}

TEST_F(Emitters, WideImagesDrawInStrips) {
    // 20 rows: strips of 112 columns, so 120 columns take two.
    texture_image(img_at, 120, 20, 120, 0, texels);
    EXPECT_EQ(image_quad(img_at, 0, 240, 5, 45, 2, 0), 6u);
    const Commands all = appended();
    // The strips meet at column 112, yet the first loads columns 0 to 113 and the second 111 to
    // 120, so each reaches one column past the seam.
    const Commands first = emitter_test::loader(w, texels, 0, 120, 20, 0, 0, 113, 20);
    const Commands second = emitter_test::loader(w, texels, 0, 120, 20, 111, 0, 120, 20);
    // Six vertices go to slots 2 to 7. The two strips share the middle pair, slots 4 and 5, so one
    // vertex load ahead of both texture loads is enough.
    Commands expected = {{0x01006010, phys(pool_from)}};
    expected = expected + first + Commands{{0x0704080A, 0x00040A06}} + second + Commands{{0x07080C0E, 0x00080E0A}};
    EXPECT_EQ(all, expected);
    // Bottom t is the last row, the right end s the last column.
    EXPECT_EQ(pool_corners(), (std::vector<Corner>{{0, 5, 0, 0},
                                                   {0, 45, 0, 608},
                                                   {224, 5, 3584, 0},
                                                   {224, 45, 3584, 608},
                                                   {240, 5, 3808, 0},
                                                   {240, 45, 3808, 608}}));

    // The other diagonal: (p+2, p, p+1) and (p+2, p+1, p+3).
    mark();
    texture_image(img_at, 120, 20, 120, 0x0002, texels);
    image_quad(img_at, 0, 240, 5, 45, 2, 0);
    const Commands flipped = appended();
    ASSERT_EQ(flipped.size(), all.size());
    // Entry 0 is the vertex load and the first strip's loader follows, which puts the first quad
    // at 1 + first.size().
    EXPECT_EQ(flipped[1 + first.size()], (Command{0x07080406, 0x0008060A}));
    EXPECT_EQ(flipped.back(), (Command{0x070C080A, 0x000C0A0E}));
    EXPECT_EQ(flipped[0], (Command{0x01006010, phys(pool_from)}));
    // Apart from the quads, the flag must not change a command, so the loads are compared one by
    // one.
    for (std::size_t i = 1; i < all.size(); i++) {
        if (!DrawDecoder::quad_of(all[i])) {
            EXPECT_EQ(flipped[i], all[i]) << i;
        }
    }
}

TEST_F(Emitters, EightStripsAtMost) {
    texture_image(img_at, 128, 10, 1024, 0, texels);
    // With 10 rows a strip is 128 columns wide: 1024 / 128 = 8 strips with nine edges of two
    // vertices, 18 in all.
    EXPECT_EQ(image_quad(img_at, 0, 1024, 0, 10, 0, 0), 18u);
    const Commands all = appended();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().w0, 0x01012024u);
    EXPECT_EQ(DrawDecoder::count_of(all, 0x07), 8u);
    const auto corners = pool_corners();
    ASSERT_EQ(corners.size(), 18u);
    for (s32 k = 0; k < 8; k++) {
        EXPECT_EQ(corners[2 * k].x, 128 * k);
        EXPECT_EQ(corners[2 * k].s, 128 * k * 32);
    }
    // The right edge uses the last column, 1023 * 32 = 32736, which still fits a signed 16-bit s;
    // 1024 * 32 would not.
    EXPECT_EQ(corners[16], (Corner{1024, 0, 1023 * 32, 0}));

    // One column more needs a ninth strip: nothing at all.
    for (const auto& [drawn, minimum] : {std::pair{1025, 0}, std::pair{0, 0}}) {
        // A drawn width of 0 with a minimum of 0 is refused in the same way. The pool bytes are
        // compared as well, so a refusal may not leave half-written vertices behind.
        mark();
        const u32 list_before = w.u32_at(draw::list_write);
        const std::vector<u8> pool_before = w.bytes_at(pool_from, 0x200);
        texture_image(img_at, 128, 10, static_cast<s16>(drawn), 0, texels);
        EXPECT_EQ(image_quad(img_at, 0, 1024, 0, 10, 0, minimum), 0u) << drawn;
        EXPECT_EQ(w.u32_at(draw::list_write), list_before) << drawn;
        EXPECT_EQ(vertices_taken(), 0u) << drawn;
        EXPECT_EQ(w.bytes_at(pool_from, 0x200), pool_before) << drawn;
    }
}

// The x range and s range expected for one mode, scale and drawn width; the height is the same in
// all cases.
struct NamedCase {
    s32 mode, scale, w;
    s32 left, right, s_left, s_right;
};

TEST_F(Emitters, NamedImagesAreAnchoredByTheModeSign) {
    // Mode 0 centres the image on x = 0 with s rising. A negative mode starts it at 0, a positive
    // one ends it there, and both run s backwards. Scale 64 keeps the size, so 16 texels span 16
    // units, while scale 100 turns 10 texels into 15.
    const NamedCase cases[] = {
        {0, 127, 16, -16, 16, 0, 512}, {-1, 64, 16, 0, 16, 512, 0},  {1, 64, 16, -16, 0, 512, 0},
        {-1, -65, 1, 0, -1, 32, 0},    {5, 100, 10, -15, 0, 320, 0}, {0, 60, 10, -4, 4, 0, 320},
    };
    for (const NamedCase& c : cases) {
        mark();
        texture_image(img_at, 64, 10, static_cast<s16>(c.w));
        draw(func_8012E594, {img_at, static_cast<u32>(c.scale), static_cast<u32>(c.mode)});
        EXPECT_EQ(appended(), (Commands{{0x01004008, phys(pool_from)}, {0x07000206, 0x00000604}})) << c.mode;
        // The flag is copied from the actual vertex, so it is not checked. Corners 0 and 3 are
        // black and 1 and 2 white, all opaque, and y runs from -6 to 6 although the image has 10
        // rows.
        EXPECT_EQ(
            pool(),
            (std::vector<Vertex>{
                {static_cast<s16>(c.left), -6, 0, pool()[0].flag, static_cast<s16>(c.s_left), 0, 0, 0, 0, 255},
                {static_cast<s16>(c.right), -6, 0, pool()[1].flag, static_cast<s16>(c.s_right), 0, 255, 255, 255, 255},
                {static_cast<s16>(c.left), 6, 0, pool()[2].flag, static_cast<s16>(c.s_left), 320, 255, 255, 255, 255},
                {static_cast<s16>(c.right), 6, 0, pool()[3].flag, static_cast<s16>(c.s_right), 320, 0, 0, 0, 255}}))
            << c.mode << " " << c.scale;
    }
    // No record (a name not cached yet): nothing.
    mark();
    draw(func_8012E594, {0, 64, 0});
    EXPECT_TRUE(appended().empty());
    EXPECT_EQ(vertices_taken(), 0u);
}

TEST_F(Emitters, TemplateQuadsTakeCornersTwoAndThree) {
    const u32 tmpl = draw_data_at + 0x400;
    // Writes just the position and texture words of a 16-byte vertex, at offsets 0, 2, 8 and 10.
    const auto vertex = [&](u32 k, s16 x, s16 y, u16 s, u16 t) {
        w.put_u16(tmpl + 16 * k, static_cast<u16>(x));
        w.put_u16(tmpl + 16 * k + 2, static_cast<u16>(y));
        w.put_u16(tmpl + 16 * k + 8, s);
        w.put_u16(tmpl + 16 * k + 10, t);
    };
    // Vertex 2 gives the left x and first y, vertex 3 the right x and second y, and the pairs are
    // added: -30 - 3 = -33, 40 + 5 = 45, 12 + 7 = 19, -8 - 2 = -10. The odd low bits in s and t
    // are there to be cleared, as in 0x005F to 0x40.
    vertex(2, -30, 12, 0x005F, 0x8021);
    vertex(3, 40, -8, 0x0FFF, 0x0040);
    pair(xs_at, -3, 5);
    pair(ys_at, 7, -2);
    draw(func_8012E310, {tmpl, 0, xs_at, ys_at});
    EXPECT_EQ(appended(), (Commands{{0x01004008, phys(pool_from)}}));
    // s and t read unsigned with their low five bits cleared.
    EXPECT_EQ(pool_corners(), (std::vector<Corner>{{-33, 19, 0x40, static_cast<s16>(0x8020)},
                                                   {45, 19, 0x0FE0, static_cast<s16>(0x8020)},
                                                   {-33, -10, 0x40, 0x40},
                                                   {45, -10, 0x0FE0, 0x40}}));
    // With an image file: its whole size.
    const u32 file = cached_file(150, 24, 10);
    mark();
    draw(func_8012E310, {tmpl, file, xs_at, ys_at});
    EXPECT_EQ(pool_corners(),
              (std::vector<Corner>{{-33, 19, 0, 0}, {45, 19, 768, 0}, {-33, -10, 0, 320}, {45, -10, 768, 320}}));

    // The default drawer offsets them by the item's pulse phase.
    const u32 it = item(0x0003, 1);
    // Phase 5 gives the left, right, top and bottom sides the phases 5, 2, 1 and -2.
    w.put_u16(it + mi::highlight, 5);
    mark();
    draw(func_8012E514, {it, tmpl, 0, 0});
    EXPECT_EQ(pool_corners(), (std::vector<Corner>{{-30 - pulse(5), 12 - pulse(1), 0x40, static_cast<s16>(0x8020)},
                                                   {40 + pulse(2), 12 - pulse(1), 0x0FE0, static_cast<s16>(0x8020)},
                                                   {-30 - pulse(5), -8 + pulse(-2), 0x40, 0x40},
                                                   {40 + pulse(2), -8 + pulse(-2), 0x0FE0, 0x40}}));
}

TEST_F(Emitters, ShadedQuadsInTheirSlots) {
    const u32 it = item(0x1200);
    w.put_u8(it + mi::alpha, 200);
    pair(xs_at, 3, 90);
    pair(ys_at, -4, 20);
    // A nonzero last argument adds one closing colour command with the item's full alpha of 200;
    // with 0 the darkened 75 stays the last colour set.
    for (const u32 end_alpha : {0u, 1u}) {
        mark();
        draw(func_8012F070, {it, xs_at, ys_at, 6, end_alpha});
        Commands expected = {{0xE7000000, 0},          {0xFA000000, 75}, // 200 x 96 / 256
                             {0xFC51FEA3, 0x44FE773B}, {0x01004014, phys(pool_from)},
                             {0x070C0E12, 0x000C1210}, {0xE7000000, 0},
                             {0xFC5196A3, 0x112CFE7F}};
        if (end_alpha != 0) {
            expected.push_back({0xFA000000, 200});
        }
        EXPECT_EQ(appended(), expected);
        const auto v = pool();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ((std::array<s16, 4>{v[0].x, v[1].x, v[2].x, v[3].x}), (std::array<s16, 4>{3, 90, 3, 90}));
        EXPECT_EQ((std::array<s16, 4>{v[0].y, v[1].y, v[2].y, v[3].y}), (std::array<s16, 4>{-4, -4, 20, 20}));
        // One channel per vertex is sampled: corners 0 and 3 are light, 1 and 2 dark, the reverse
        // of the plate in the portrait cases.
        EXPECT_EQ((std::array<u8, 4>{v[0].r, v[1].g, v[2].b, v[3].r}), (std::array<u8, 4>{255, 0, 0, 255}));
        EXPECT_EQ((std::array<u8, 4>{v[0].a, v[1].a, v[2].a, v[3].a}), (std::array<u8, 4>{255, 255, 255, 255}));
    }
}

// Sets up template 2 and an item for the portrait drawer. The template's vertices 0 and 1 are the
// inner corners, where the portrait goes, and 2 and 3 the outer ones of the frame or plate.
class PortraitDrawer : public MenuDrawing {
protected:
    PortraitDrawer() {
        put_template(2, 0, 14, 24, 0, 0);
        // The s of 40 * 32 makes the inner area 40 texels wide, although it covers 46 - 14 = 32
        // units on screen.
        put_template(2, 1, 46, 36, 40 * 32, 0);
        put_template(2, 2, 10, 20, 0, 0);
        put_template(2, 3, 50, 40, 0, 0);
        it = item(0x3000, 2);
    }
    // The frame's text budget spent: no text image is drawn before the next frame.
    void spend_text_budget() { w.put_u32(game::text::budget, game::text::budget_limit); }
    // The outer rectangle, pulsed at phase 0.
    const s32 x0 = 10 - pulse(0), x1 = 50 + pulse(-3), y0 = 20 - pulse(-4), y1 = 40 + pulse(-7);
    u32 it = 0;
};

TEST_F(PortraitDrawer, TheFrameFileFollowsBitsEightToEleven) {
    // Each frame file its own size, so the quad tells which was loaded.
    cached_file(0x52, 16, 8);
    cached_file(0x53, 32, 8);
    cached_file(0x54, 8, 16);
    struct Case {
        u16 word;
        u32 file;
        s32 s, t;
    };
    spend_text_budget();
    // Of the digits tried in bits 8 to 11, 0xA picks file 0x52 and 0xC picks 0x54, while 3 and 0xB
    // both get 0x53. The low byte has no influence on the file.
    for (const Case& c : {Case{0x0A07, 0x52, 512, 256}, Case{0x0C01, 0x54, 256, 512}, Case{0x0305, 0x53, 1024, 256},
                          Case{0x0B00, 0x53, 1024, 256}}) {
        mark();
        w.put_u16(it + mi::parameter, c.word);
        w.put_u8(it + mi::alpha, 180);
        draw(func_8012F2D4, {it, 0, it});
        const Commands load = emitter_test::emitted(w, func_800ED1D4, {c.file});
        Commands expected = {{0x01004010, phys(pool_from)}, {0xFC5196A3, 0x112CFE7F}, {0xFA000000, 180}};
        expected = expected + load + Commands{{0x07080A0E, 0x00080E0C}, {0xFA000000, 180}};
        // The portrait is not cached: nothing of it.
        EXPECT_EQ(appended(), expected) << std::hex << c.word;
        EXPECT_EQ(pool_corners(),
                  (std::vector<Corner>{{x0, y0, 0, 0}, {x1, y0, c.s, 0}, {x0, y1, 0, c.t}, {x1, y1, c.s, c.t}}))
            << std::hex << c.word;
    }
}

TEST_F(PortraitDrawer, AMissingFrameSkipsOnlyItsQuad) {
    spend_text_budget();
    w.put_u16(it + mi::parameter, 0x0A00);
    w.put_u8(it + mi::alpha, 90);
    w.put_u8(it + mi::shade, 0x30);
    draw(func_8012F2D4, {it, 0, it});
    // The vertex load is emitted before the frame is looked up, so it stays in the list though no
    // vertex is taken. The shade 0x30 fills red, green and blue, and alpha 90 is the low byte
    // 0x5A; the closing colour drops the shade.
    EXPECT_EQ(
        appended(),
        (Commands{
            {0x01004010, phys(pool_from)}, {0xFC5196A3, 0x112CFE7F}, {0xFA000000, 0x3030305A}, {0xFA000000, 90}}));
    EXPECT_EQ(vertices_taken(), 0u);
}

TEST_F(PortraitDrawer, PlatesAreShadedAndKeepTheirPortraitStep) {
    // Bit 12: a plate and no portrait.
    w.put_u16(it + mi::parameter, 0x1000);
    w.put_u8(it + mi::alpha, 200);
    w.put_u8(it + mi::shade, 0x40);
    draw(func_8012F2D4, {it, 0, it});
    EXPECT_EQ(appended(), (Commands{{0x01004010, phys(pool_from)},
                                    {0xFA000000, 0x40404096}, // 200 x 0xC0 / 256 = 150
                                    {0xFC51FEA3, 0x44FE773B},
                                    {0x07080A0E, 0x00080E0C},
                                    {0xE7000000, 0},
                                    {0xFC5196A3, 0x112CFE7F},
                                    {0xFA000000, 200}}));
    const auto v = pool();
    ASSERT_EQ(v.size(), 4u);
    // Only the positions count here: s and t are copied from the actual vertices.
    EXPECT_EQ((std::vector<Corner>{corner(v[0]), corner(v[3])}),
              (std::vector<Corner>{{x0, y0, v[0].s, v[0].t}, {x1, y1, v[3].s, v[3].t}}));
    EXPECT_EQ((std::array<u8, 4>{v[0].r, v[1].r, v[2].r, v[3].r}), (std::array<u8, 4>{0, 255, 255, 0}));

    // Bit 15: a plate and the portrait of message 0x3E1's text, looked up (not drawn yet).
    mark();
    spend_text_budget();
    w.put_u16(it + mi::parameter, 0x8000);
    draw(func_8012F2D4, {it, 0, it});
    // Seven commands are what the plate alone took above, so the lookup itself must not emit any.
    EXPECT_EQ(appended().size(), 7u) << "a missing portrait adds nothing";
}

TEST_F(PortraitDrawer, APortraitIsFittedIntoTheInnerCorners) {
    // No frame file: the portrait follows the primitive colour directly.
    w.put_u16(it + mi::parameter, 0x0305);
    w.put_u8(it + mi::alpha, 160);
    draw(func_8012F2D4, {it, 0, it});
    const Commands all = appended();
    const Commands prologue = emitter_test::emitted(w, func_80009618, {});
    // Guards the slice below, which would otherwise run past the end of a short list.
    ASSERT_GT(all.size(), 4 + prologue.size());
    EXPECT_EQ(all[3], (Command{0xFA000000, 160}));
    EXPECT_EQ((Commands{all.begin() + 4, all.begin() + 4 + static_cast<long>(prologue.size())}), prologue);
    // The picture the cache drew for the name record of character 0x0305, variant 0.
    const u32 key = w.call(func_80009964, {0x0305, 0});
    const u32 picture = w.image(static_cast<s32>(key), 0x8030);
    ASSERT_NE(picture, 0u);
    const s32 drawn = static_cast<s16>(w.u16_at(picture + 0x10));
    // Inner corners 14..46 (32 wide) with the inner width 40 texels.
    s32 left = 14, right = 46, minimum = 40;
    // A picture narrower than 40 texels is centred at its natural scale instead of being
    // stretched. With 20 drawn, 20 * 32 / 40 = 16 units are needed, the margin is (32 - 16) / 2 =
    // 8, and the quad runs from 22 to 38.
    if (drawn < 40) {
        const s32 m = (32 - drawn * 32 / 40) / 2;
        left += m;
        right -= m;
        minimum = drawn;
    }
    const auto v = pool_corners();
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(v[0].x, left);
    EXPECT_EQ(v[0].y, 24);
    EXPECT_EQ(v[3].x, right);
    EXPECT_EQ(v[3].y, 36);
    // Beyond a single load the vertices come in strips, top and bottom by turns, so v[1] would no
    // longer be the upper right corner.
    if (static_cast<s16>(w.u16_at(picture + 0x0C)) < 128) {
        EXPECT_EQ(v[1].s, std::max(drawn, minimum) * 32) << "one load, s over the effective width";
    }
}

} // namespace
