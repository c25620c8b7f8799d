/*
 * Compares the display-list commands that the background routines append with expected lists. The
 * parts a routine adds itself are spelled out, while nested drawing is recorded with emitted()
 * from the guest routine that does it, so a test pins the order and the arguments rather than the
 * inner commands. The fixture places two pictures in the archive, and tests that draw them must
 * call cache_pictures() first. SavedPicture adds the state for the stored screen picture and reads
 * the long list instead.
 */
#include "../emitter_expectations.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/images/backgrounds.hpp"
#include "game/overlay_a/images/image_emitters.hpp"
#include "game/overlay_a/main_loop.hpp"

#include <gtest/gtest.h>

namespace backgrounds_cases {
namespace {

using namespace emitter_test;
namespace backgrounds = game::backgrounds;

constexpr u32 front_id = 80; // 64 x 64, 16 colours
constexpr u32 back_id = 81;  // 64 x 64, 256 colours
// No file is placed under this id, so its lookup yields no picture.
constexpr u32 missing_id = 82;
constexpr u32 levels_at = data_at + 0x200;
constexpr u32 picture_at = 0x80500000;

const Command extra_quad{0x07000206, 0x00000604};

// The commands that load a palette from p. The sizes differ only in the last palette index,
// shifted left by 14: 255 gives 0x3FC000, 15 gives 0x3C000.
Commands palette(u32 p, bool eight_bit) {
    return {{0xFD100000, phys(p)},
            {0xE8000000, 0},
            {0xF5000100, 0x07000000},
            {0xE6000000, 0},
            {0xF0000000, eight_bit ? 0x073FC000u : 0x0703C000u},
            {0xE7000000, 0}};
}

class Backgrounds : public ::testing::Test {
protected:
    Backgrounds() {
        put_f64(w, game::image_emitters::rectangle_scale, 1.0);
        w.put_file(front_id, indexed_image(64, 64, 4, 16));
        w.put_file(back_id, indexed_image(64, 64, 8, 256));
        w.open_list();
    }
    // The first lookups only request the files, end_frame() loads them, and the next ones answer
    // their addresses. A failed ASSERT leaves just this helper, not the test that called it.
    void cache_pictures() {
        w.image(front_id);
        w.image(back_id);
        w.end_frame();
        ASSERT_NE(w.image(front_id), 0u);
        ASSERT_NE(w.image(back_id), 0u);
    }
    Commands whole_screen(u32 r, u32 g, u32 b, u32 a) { return emitted(w, func_800E529C, {r, g, b, a}); }
    // What func_800E5A08 appends for a cached picture.
    Commands picture(u32 id, u32 colours) {
        // The palette starts after the 16-byte header and takes two bytes per colour, so the
        // pixels are at h + 0x30 with 16 colours and at h + 0x210 with 256.
        const u32 h = w.image(static_cast<s32>(id));
        return emitted(w, func_800E5A08, {h, h + 0x10 + 2 * colours, h + 0x10});
    }

    OverlayAWorld w;
};

TEST_F(Backgrounds, AWhiteVeilEndsWithSixteenBitPalettes) {
    call_with(w, func_800E56B0, {list_pointer, 0x60});
    const Commands expected = whole_screen(255, 255, 255, 0x60) + Commands{{0xE3001001, 0x00008000}};
    EXPECT_EQ(w.commands(), expected);
}

TEST_F(Backgrounds, ATintFlashDoublesTheLevelsFrom128On) {
    struct Case {
        s32 r, g, b;
        bool drawn;
        u32 red, green, blue;
    };
    // Each level becomes twice its excess over 128, and 0 below that: 192 gives 128, 130 gives 4.
    // The negative level is stored as 0xFFFB and must be read as signed. Nothing is drawn when all
    // three results are 0.
    const Case cases[] = {
        {128, 128, 128, false, 0, 0, 0}, // all out values 0, although alpha became 255
        {127, 0, -5, false, 0, 0, 0},
        {192, 0, 0, true, 128, 0, 0},
        {255, 130, 127, true, 254, 4, 0},
    };
    for (const Case& k : cases) {
        w.open_list();
        w.put_halves(levels_at, {static_cast<u16>(k.r), static_cast<u16>(k.g), static_cast<u16>(k.b)});
        // The second argument is junk that must not affect the result.
        call_with(w, func_800E5958, {list_pointer, 0xDEADBEEF, levels_at});
        EXPECT_EQ(w.commands(), k.drawn ? whole_screen(k.red, k.green, k.blue, 255) : Commands{})
            << k.r << " " << k.g << " " << k.b;
    }
}

TEST_F(Backgrounds, AnEightBitPictureIsDrawnInFourOverlappingBands) {
    cache_pictures();
    const u32 h = w.image(back_id);
    const u32 pixels = h + 0x10 + 2 * 256;
    Commands expected = palette(h + 0x10, true);
    // A palette leaves 2048 bytes of texture memory, and this picture has 4096, so it is loaded in
    // parts of at most 18 rows, 1152 bytes. Band 1 fills screen rows 60 to 120 from texture rows
    // 16 to 32 but loads 15 to 32, so the rows at a seam are in both neighbouring loads.
    const s32 first[] = {0, 15, 31, 47};
    const s32 last[] = {17, 32, 48, 63};
    for (s32 k = 0; k < 4; k++) {
        expected = expected + loader(w, pixels, 1, 64, 64, 0, first[k], 63, last[k]) +
                   quad(0, 0, 60 * k, 480, 60 * k + 60, 0, 16 * k, 63, 16 * k + 16) + Commands{extra_quad};
    }
    w.open_list();
    call_with(w, func_800E5A08, {list_pointer, h, pixels, h + 0x10});
    EXPECT_EQ(w.commands(), expected);
}

TEST_F(Backgrounds, AFourBitPictureIsLoadedWhole) {
    cache_pictures();
    const u32 h = w.image(front_id);
    // 64 x 64 texels of 4 bits are 2048 bytes, which fit beside the palette in one load.
    const u32 pixels = h + 0x10 + 2 * 16;
    const Commands expected = palette(h + 0x10, false) +
                              Commands{{0xFD500000, phys(pixels)}, {0xF5500000, 0x07000000}, {0xE6000000, 0},
                                       {0xF3000000, 0x073FF200},   {0xE7000000, 0},          {0xF5400800, 0},
                                       {0xF2000000, 0x000FC0FC}} +
                              quad(0, 0, 0, 480, 240, 0, 0, 63, 63) + Commands{extra_quad};
    call_with(w, func_800E5A08, {list_pointer, h, pixels, h + 0x10});
    EXPECT_EQ(w.commands(), expected);
}

TEST_F(Backgrounds, ACrossFadeDrawsTheBackPictureBelowFullLevel) {
    cache_pictures();
    const Commands opening = {call_list(0x001001D8), {0xFA000000, 0x000000FF}};
    struct Case {
        u32 front, back;
        s32 level;
        Commands expected;
    };
    // Below 255 the back picture comes first, then the level as the new colour word, then the
    // front picture over it. The level is not clamped at the bottom, so -3 appears as 0xFFFFFFFD.
    // From 255 on the back picture is not used, not even when the front one is missing; the screen
    // is then filled with black, as it is when both are missing.
    const Case cases[] = {
        {front_id, back_id, 100, opening + picture(back_id, 256) + Commands{{0xFA000000, 100}} + picture(front_id, 16)},
        {front_id, back_id, -3,
         opening + picture(back_id, 256) + Commands{{0xFA000000, 0xFFFFFFFD}} + picture(front_id, 16)},
        {front_id, back_id, 255, opening + picture(front_id, 16)},
        {front_id, back_id, 1000, opening + picture(front_id, 16)},
        {missing_id, back_id, 0, opening + picture(back_id, 256) + Commands{{0xFA000000, 0}}},
        {missing_id, missing_id, 0, opening + whole_screen(0, 0, 0, 255)},
        {missing_id, back_id, 255, opening + whole_screen(0, 0, 0, 255)},
    };
    for (const Case& k : cases) {
        w.open_list();
        const u32 v0 = call_with(w, func_800E5D64, {list_pointer, k.front, k.back, static_cast<u32>(k.level)});
        EXPECT_EQ(w.commands(), k.expected) << k.front << " " << k.back << " " << k.level;
        EXPECT_EQ(v0, k.front) << "the front picture's id comes back";
    }
}

class SavedPicture : public Backgrounds {
protected:
    SavedPicture() {
        w.put_u32(game::main_loop::shown_picture, picture_at);
        w.put_u8(backgrounds::saved_picture_level, 0x40);
        w.open_long_list();
    }
    // Only these three words differ between the two ways of drawing the saved picture.
    Commands opening(u32 render_mode, u32 colour, u32 perspective) {
        return {call_list(0x00100158),     {0xE3001201, 0},      {0xE3001001, 0},          {0xFC119623, 0xFF2FFFFF},
                {0xE200001C, render_mode}, {0xFA000000, colour}, {0xE3000C00, perspective}};
    }
    const Commands closing = {{0xE3001201, 0x00002000}, {0xDE000000, 0x801002D0}, {0xDF000000, 0}};
};

TEST_F(SavedPicture, ItCoversTheScreenAsRectanglesWithoutAnInset) {
    w.put_u32(backgrounds::saved_picture_inset, 0);
    // With the argument 1 the level 0x40 goes into the colour channels under full alpha; with 0,
    // in the next test, it goes into the alpha of white.
    call_with(w, func_800E5714, {list_pointer, 1});
    EXPECT_EQ(w.long_list_commands(), opening(0x00442048, 0x404040FF, 0) +
                                          emitted(w, func_800E2928, {picture_at, 2, 0, 0, 480, 240, 480, 240}) +
                                          closing);
}

TEST_F(SavedPicture, AnInsetDrawsItSmallerAsQuads) {
    w.put_u32(backgrounds::saved_picture_inset, 8);
    call_with(w, func_800E5714, {list_pointer, 0});
    // An inset of 8 moves the corner to (8, 8) and takes 16 off each side: 480 x 240 becomes 464 x
    // 224.
    EXPECT_EQ(w.long_list_commands(), opening(0x004041C8, 0xFFFFFF40, 0x00080000) +
                                          emitted(w, func_800E2EF4, {picture_at, 2, 8, 8, 480, 240, 464, 224, 480}) +
                                          closing);
}

TEST_F(Backgrounds, FixedListsAreCalledByTheirGuestAddress) {
    call_with(w, func_800E7B3C, {list_pointer});
    call_with(w, func_800E7B64, {list_pointer});
    // The addresses keep their 0x80 top byte, unlike the targets given to call_list() in the other
    // tests.
    EXPECT_EQ(w.commands(), (Commands{{0xDE000000, 0x80102610}, {0xDE000000, 0x801025D8}}));
}

} // namespace
} // namespace backgrounds_cases
