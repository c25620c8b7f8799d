/*
 * Runs guest drawing functions in an emulated memory and checks, command by command, the display
 * list they write for a picture node. A case usually builds a definition and a node over it,
 * passes the node to draw(), then compares list words, node fields or recorded helper calls.
 * Expected lists are joined from the fixed runs below and from emitted(), which supplies what
 * another guest function writes for given arguments, so such a case pins the choice and order of
 * the pieces. The later cases also call the effect functions directly, two of them at entries part
 * way through, with registers and stack laid out by hand.
 */
#include "drawing_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/s6/frame_drawing.hpp"
#include "game/s6/step_machine.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

namespace drawing_test {
namespace {

namespace dr = game::s6_drawing;
namespace so = game::scene_object;
using overlay_a_test::list_pointer;
using overlay_a_test::long_list_start;

// Four commands that stand at the head of a shown node's list, before any effect or picture. Tests
// that index into a list count on them taking entries 0 to 3.
const Commands render_state = {
    {0xDE000000, 0x00100158}, {0xE2001E01, 0x00000000}, {0xE200001C, 0x005041C8}, {0xE3001201, 0x00002000}};
// The call that ends a node's drawing, followed by the end command. A shown node with nothing to
// draw still gets these two.
const Commands close_list = {{0xDE000000, 0x80100700}, {0xDF000000, 0}};

// A palette load from `source`. The last colour's index sits 14 bits up in the count word: 15 <<
// 14 is 0x3C000 for sixteen colours and 255 << 14 is 0x3FC000 for 256.
Commands palette(u32 source, bool sixteen) {
    return {{0xFD100000, phys(source)},
            {0xE8000000, 0},
            {0xF5000100, 0x07000000},
            {0xE6000000, 0},
            {0xF0000000, sixteen ? 0x0703C000u : 0x073FC000u},
            {0xE7000000, 0}};
}

// A 64 x 64 4-bit texture load of the texels at `t` into tile 0.
Commands texels_64(u32 t) {
    // 64 x 64 texels of 4 bits are 2048 bytes, loaded as 1024 units of 16 bits, so the last unit
    // is 0x3FF. The tile size holds 63 in quarter texels, 63 * 4 = 0xFC, on both axes.
    return {{0xFD500000, phys(t)}, {0xF5500000, 0x07000000}, {0xE6000000, 0},         {0xF3000000, 0x073FF200},
            {0xE7000000, 0},       {0xF5400800, 0},          {0xF2000000, 0x000FC0FC}};
}

// Drops the first `from` entries of a recorded argument list, so a test can compare the
// coordinates without the argument in front of them.
std::vector<u32> tail(const std::vector<u32>& v, std::size_t from) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from), v.end()};
}

class S6PictureDrawing : public testing::Test {
protected:
    DrawingWorld w;
    // Opens the list afresh and forgets recorded calls before drawing. Without this, a second draw
    // in the same test would be judged together with the commands and calls of the first.
    u32 draw(u32 node) {
        w.open_long_list();
        calls().clear();
        w.call(func_80121764, {list_pointer, node});
        return node;
    }
    // Follows the node to its first draw record and reads the depth bias there. The tests see
    // 30000 for node flag 1 and -30000 for node flag 2.
    float band(u32 node) const { return w.f32_at(w.u32_at(node + so::first_node) + game::draw_node::depth_bias); }
    std::vector<std::vector<u32>> args(const std::string& name) const { return args_of(name); }
};

// Neither bit 0 nor bit 1 is set in the node flags, so the node is hidden although it has a
// definition.
TEST_F(S6PictureDrawing, HiddenNodeWritesOnlyAnEndWhereTheListStands) {
    const u32 d = w.def(0, {.key = 1, .flags = 0x8000});
    const u32 n = w.node(0, d, {.flags = 0x4});
    w.put_u8(n + so::draw_class, 0x05);
    draw(n);
    // The end command is written but the list position does not move past it, so the next writer
    // starts on the same word.
    EXPECT_EQ(w.list_end(), long_list_start);
    EXPECT_EQ(w.commands_at(long_list_start, 1), Commands({{0xDF000000, 0}}));
    // Untouched filler right behind the end command shows that just one command was written.
    EXPECT_EQ(w.u32_at(long_list_start + 8), 0xEEEEEEEEu);
    // Hiding sets bit 0x80 and keeps the rest of the class: 0x05 becomes 0x85.
    EXPECT_EQ(w.u8_at(n + so::draw_class), 0x85);
    EXPECT_EQ(w.u32_at(n + so::display_list), long_list_start);
}

// A node no scene entry has given a picture yet holds none: its list is the end alone.
TEST_F(S6PictureDrawing, HiddenNodeWithoutAPictureWritesOnlyAnEnd) {
    // The definition address is 0 here, so drawing must not depend on reading flags through it.
    const u32 n = w.node(1, 0, {.flags = 0});
    draw(n);
    EXPECT_EQ(w.list_end(), long_list_start);
    EXPECT_EQ(w.commands_at(long_list_start, 1), Commands({{0xDF000000, 0}}));
    EXPECT_EQ(w.u32_at(n + so::display_list), long_list_start);
}

TEST_F(S6PictureDrawing, ShownNodeListIsStateEffectPictureAndClose) {
    const u32 image = w.cached_image(900);
    // Flag 0x8000 takes the image from the cache by key, 0x1000 makes it a 4-bit picture with
    // sixteen colours, and the low bits select effect kind 9.
    const u32 d = w.def(
        0, {.key = 900, .width = 64, .height = 64, .offset = 7, .visible_width = 60, .flags = 0x8000 | 0x1000 | 9});
    const u32 n = w.node(0, d, {.x = 30, .y = 20, .scale = 512, .alpha = 0x1C0, .flags = 1});
    draw(n);
    const Commands got = w.long_list_commands();
    const Commands bars = emitted(w, func_800E53F8, {767});
    // The vertical place is 20 + 7 = 27. A scale of 512 against a unit of 256 doubles 64 to 128
    // and the visible 60 to 120. Texels begin 48 bytes in, after a 16-byte header and sixteen
    // 2-byte colours.
    const Commands picture = emitted(w, func_800E2EF4, {image + 48, 0, 30, 27, 64, 64, 120, 128, 64});
    // The effect comes before the picture's colour and palette, so the picture is drawn over it.
    // Of the node's alpha 0x1C0 just the low byte, 0xC0, reaches the colour command.
    const Commands want = render_state + Commands{{0xDE000000, 0x00100240}} + bars +
                          Commands{{0xFB000000, 0}, {0xFA000000, 0xC0}} + palette(image + 16, true) +
                          Commands{{0xDE000000, 0x00100210}} + picture + close_list;
    EXPECT_EQ(got, want);
    EXPECT_EQ(w.u32_at(n + so::display_list), long_list_start);
    // Node flag 1 gives draw class 0 together with the positive depth band; flag 2, in the next
    // test, gives class 5 and the negative one.
    EXPECT_EQ(w.u8_at(n + so::draw_class), 0);
    EXPECT_EQ(band(n), 30000.0f);
}

// Flag 0x2000 in place of 0x1000 selects the 8-bit form with 256 colours. At unit scale it goes to
// func_800E2928 instead of the emitter that takes scaled sizes.
TEST_F(S6PictureDrawing, UnscaledEightBitPictureGoesThroughTheRectangleEmitter) {
    const u32 image = w.cached(901, overlay_a_test::indexed_image(32, 16, 8, 256));
    const u32 d = w.def(0, {.key = 901, .width = 32, .height = 16, .flags = 0x8000 | 0x2000});
    const u32 n = w.node(0, d, {.x = 5, .y = 6, .flags = 2});
    draw(n);
    // Texels start after the 16-byte header and 256 colours of 2 bytes, hence 16 + 512.
    const Commands want = render_state + Commands{{0xFB000000, 0}, {0xFA000000, 0xFF}} + palette(image + 16, false) +
                          Commands{{0xDE000000, 0x00100240}} +
                          emitted(w, func_800E2928, {image + 16 + 512, 1, 5, 6, 32, 16, 32, 16}) + close_list;
    EXPECT_EQ(w.long_list_commands(), want);
    EXPECT_EQ(w.u8_at(n + so::draw_class), 5);
    EXPECT_EQ(band(n), -30000.0f);
}

TEST_F(S6PictureDrawing, SceneFilePictureTakesItsEntryAndMayTakeEntryOnesColours) {
    // An offset table of three entries, the count stored low byte first.
    constexpr u32 file = 0x804F4000;
    w.put_bytes(file, {3, 0, 0, 0});
    // Offsets count from the start of the file. Key 2 picks the third, 0x800, while entry 1 at
    // 0x400 serves as the other source of colours.
    w.put_words(file + 4, {0x100, 0x400, 0x800});
    w.put_u32(game::s6_steps::entry_image, file);
    const u32 e = file + 0x800;
    // Flag 0x0800 with no 0x8000 sends the lookup to the scene file at entry_image instead of the
    // image cache.
    const u32 d = w.def(0, {.key = 2, .width = 32, .height = 32, .visible_width = 32, .flags = 0x0800 | 0x1000});
    struct Case {
        u16 node_flags;
        u32 palette;
        bool sixteen;
        u32 size;
    };
    // Node flag 0x10 switches the palette to entry 1, read from its first byte with no header
    // skipped, and changes the load to 256 colours and the size argument to 1. The texel address
    // stays e + 48 in both cases.
    for (const Case& c : {Case{0x01, e + 16, true, 0}, Case{0x11, file + 0x400, false, 1}}) {
        SCOPED_TRACE(c.node_flags);
        draw(w.node(0, d, {.x = 3, .y = 4, .flags = c.node_flags}));
        const Commands want = render_state + Commands{{0xFB000000, 0}, {0xFA000000, 0xFF}} +
                              palette(c.palette, c.sixteen) + Commands{{0xDE000000, 0x00100210}} +
                              emitted(w, func_800E2EF4, {e + 48, c.size, 3, 4, 32, 32, 32, 32, 32}) + close_list;
        EXPECT_EQ(w.long_list_commands(), want);
    }
    // Without a scene file the picture is skipped.
    w.put_u32(game::s6_steps::entry_image, 0);
    draw(w.node(0, d, {.flags = 1}));
    EXPECT_EQ(w.long_list_commands(), close_list);
}

// Flag 0x0400 hands the node to the quad helper. The helper is called even while the image is not
// cached, with 0 as its image argument, so it has to accept 0.
TEST_F(S6PictureDrawing, AnimatedQuadGetsTheCachedImageOrZero) {
    const u32 d = w.def(0, {.key = 960, .width = 16, .height = 16, .flags = 0x8000 | 0x0400});
    const u32 n = w.node(0, d, {.flags = 1});
    draw(n);
    const auto first = args_of("quad");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0][1], n);
    EXPECT_EQ(first[0][2], 0u);
    const u32 image = w.cached_image(960, 16, 16);
    draw(n);
    const auto second = args_of("quad");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0][2], image);
    const Commands got = w.long_list_commands();
    // The state and the close still frame whatever the helper adds between them.
    EXPECT_EQ(Commands(got.begin(), got.begin() + 4), render_state);
    EXPECT_EQ(Commands(got.end() - 2, got.end()), close_list);
}

// One placement: the extra definition flag, the visible width, and the position expected for a
// node at (40, 20) whose definition has offset 7.
struct LayoutCase {
    const char* name;
    u16 flags;
    u16 visible_width;
    s32 x, y;
};

TEST_F(S6PictureDrawing, LayoutsPlaceThePictureByItsFlags) {
    w.cached_image(902);
    // This is the image that the "beside" case looks up; without it in the cache that case would
    // draw nothing and record no call.
    w.cached_image(905);
    // Flag 0x0200 centres on 480 and takes the offset as y: (480 - 100) / 2 = 190, while (480 -
    // 481) / 2 must round to 0 and not to -1. Flag 0x0100 adds the offset to x, 40 + 7 = 47, and
    // with neither flag it goes to y, 20 + 7 = 27.
    for (const LayoutCase& c :
         {LayoutCase{"centred", 0x0200, 481, 0, 7}, LayoutCase{"centred even", 0x0200, 100, 190, 7},
          LayoutCase{"beside", 0x0100, 100, 47, 20}, LayoutCase{"default", 0, 100, 40, 27}}) {
        SCOPED_TRACE(c.name);
        const u32 d = w.def(0, {.key = 902,
                                .width = 64,
                                .height = 64,
                                .offset = 7,
                                .visible_width = c.visible_width,
                                .flags = static_cast<u16>(0x8000 | 0x1000 | c.flags)});
        // Beside the node, the key moves on by the frame counter (902 + 3).
        const u32 n = w.node(0, d, {.x = 40, .y = 20, .flags = 1, .frame = 3});
        draw(n);
        const auto scaled = args("scaled");
        ASSERT_EQ(scaled.size(), 1u);
        EXPECT_EQ(static_cast<s32>(scaled[0][3]), c.x);
        EXPECT_EQ(static_cast<s32>(scaled[0][4]), c.y);
    }
}

// Flag 0x4000 marks a definition that has an effect but no picture of its own. With 0x8000 also
// set, the empty entry_image does not matter.
TEST_F(S6PictureDrawing, NoImageWithCacheFlagDrawsStateEffectAndCloseOnly) {
    w.put_u32(game::s6_steps::entry_image, 0);
    const u32 d = w.def(0, {.flags = 0x4000 | 0x8000 | 9});
    const u32 n = w.node(0, d, {.flags = 1});
    draw(n);
    EXPECT_EQ(w.long_list_commands(),
              (render_state + Commands{{0xDE000000, 0x00100240}} + emitted(w, func_800E53F8, {767}) + close_list));

    // Without the cache flag a missing scene file skips the picture and its state.
    w.put_u8(n + so::draw_class, 0x33);
    // Rewrites the definition in slot 0, which `n` still points to, so the next draw sees the new
    // flags.
    w.def(0, {.flags = 0x4000 | 9});
    draw(n);
    EXPECT_EQ(w.long_list_commands(), close_list);
    EXPECT_EQ(w.u8_at(n + so::draw_class), 0x33);
}

// Both cases leave out even the state commands: first because key 950 is not cached, then, once it
// is, because the node's alpha is 0.
TEST_F(S6PictureDrawing, CachedPictureNotLoadedOrTransparentDrawsNothingButTheClose) {
    const u32 d = w.def(0, {.key = 950, .width = 64, .height = 64, .flags = 0x8000});
    const u32 n = w.node(0, d, {.flags = 1});
    draw(n);
    EXPECT_EQ(w.long_list_commands(), close_list);
    w.cached_image(950);
    // Refills node slot 0 in place, so `n` stays valid for the draw below.
    w.node(0, d, {.alpha = 0, .flags = 1});
    draw(n);
    EXPECT_EQ(w.long_list_commands(), close_list);
}

// The clear box and the white bands expected around it. `y`, `h` and `w` go into the definition's
// offset, height and visible width.
struct MaskCase {
    const char* name;
    s16 y, h;
    u16 w;
    std::vector<std::vector<u32>> rects; // x0, y0, x1, y1
};

// Effect kind 1 leaves a box clear in the middle of the screen and fills the rest. A width of 200
// gives the edges (480 - 200) / 2 = 140 and 140 + 200 = 340; y 10 with height 100 ends at 110.
// Bands come in the order top, bottom, left, right, and one with no area is not emitted: a box
// over the full height has no top or bottom band, one 480 wide has no sides.
TEST_F(S6PictureDrawing, WhiteMaskBandsFrameTheCentredBox) {
    for (const MaskCase& c : {
             MaskCase{"to the bottom", 0, 240, 200, {{0, 0, 140, 239}, {340, 0, 479, 239}}},
             MaskCase{
                 "inside", 10, 100, 200, {{0, 0, 479, 10}, {0, 110, 479, 239}, {0, 10, 140, 110}, {340, 10, 479, 110}}},
             MaskCase{"full width", 10, 100, 480, {{0, 0, 479, 10}, {0, 110, 479, 239}}},
         }) {
        SCOPED_TRACE(c.name);
        const u32 d = w.def(0, {.height = static_cast<u16>(c.h),
                                .offset = static_cast<u16>(c.y),
                                .visible_width = c.w,
                                .flags = 0x4000 | 0x8000 | 1});
        const u32 n = w.node(0, d, {.alpha = 0x1A7, .flags = 1});
        draw(n);
        std::vector<std::vector<u32>> rects;
        for (const auto& a : args("rect")) {
            rects.push_back(tail(a, 1));
        }
        EXPECT_EQ(rects, c.rects);
        const Commands got = w.long_list_commands();
        ASSERT_GE(got.size(), 6u);
        // The first command after the state sets white with the low byte of the node's alpha,
        // 0x1A7 becoming 0xA7.
        EXPECT_EQ(got[4], (Command{0xFA000000, 0xFFFFFFA7}));
        EXPECT_EQ(got[5], (Command{0xFCFFFFFF, 0xFFFDF6FB}));
    }
}

// Kind 4 shows the image at key plus frame and asks for the following one ahead of time. Frame 45
// asks for 645 and 646; from frame 46 on just the current image is requested, so 646 is the last
// key fetched early.
TEST_F(S6PictureDrawing, SequenceAsksForTheNextImageUpToFrame45) {
    const u32 d = w.def(0, {.key = 600, .flags = 0x4000 | 0x8000 | 4});
    for (s16 f : {45, 46, 80}) {
        SCOPED_TRACE(f);
        draw(w.node(0, d, {.flags = 1, .frame = f}));
        std::vector<u32> keys;
        for (const auto& a : args("image")) {
            keys.push_back(a[0]);
        }
        std::vector<u32> want = {600u + f};
        if (f <= 45) {
            want.push_back(600u + f + 1);
        }
        EXPECT_EQ(keys, want);
    }
}

TEST_F(S6PictureDrawing, SequenceImageCoversTheScreen) {
    const u32 image = w.cached_image(610);
    const u32 d = w.def(0, {.key = 600, .flags = 0x4000 | 0x8000 | 4});
    draw(w.node(0, d, {.flags = 1, .frame = 10}));
    // Positions are in quarter pixels, 480 * 4 = 0x780 and 240 * 4 = 0x3C0. Texture coordinates
    // are in 1/32 texel, 64 * 32 = 0x800, so the whole image is stretched over the screen. The
    // quad command holds vertex numbers doubled: 0, 1, 3 and 0, 3, 2.
    const Commands full =
        Commands{
            {0xDE000000, 0x00100210}, {0xDE000000, 0x001001D8}, {0xDE000000, 0x80102610}, {0xDE000000, 0x00129B48}} +
        texels_64(image) +
        Commands{{0x02180000, 0},          {0x02180002, 0x07800000}, {0x02180004, 0x000003C0}, {0x02180006, 0x078003C0},
                 {0x02140000, 0},          {0x02140002, 0x08000000}, {0x02140004, 0x00000800}, {0x02140006, 0x08000800},
                 {0x07000206, 0x00000604}, {0xDE000000, 0x801025D8}};
    EXPECT_EQ(w.long_list_commands(), render_state + full + close_list);
}

// The images run from 438 to 457 and the counter picks one modulo 20: 25 gives 5, so 443 is drawn
// and 444 is asked for.
TEST_F(S6PictureDrawing, WaitingImagesTurnWithOverlayAsFrameCounter) {
    const u32 image = w.cached_image(443);
    // Texel edges of the part shown: `sa` and `sb` left and right, `ta` the top. The bottom is 42
    // for both kinds.
    struct Case {
        u32 kind;
        u32 sa, sb, ta;
    };
    for (const Case& c : {Case{2, 8, 56, 20}, Case{3, 18, 46, 10}}) {
        SCOPED_TRACE(c.kind);
        w.put_u32(game::main_loop::frame_counter, 25);
        const u32 d = w.def(0, {.flags = static_cast<u16>(0x4000 | 0x8000 | c.kind)});
        draw(w.node(0, d, {.flags = 1}));
        std::vector<u32> keys;
        for (const auto& a : args("image")) {
            keys.push_back(a[0]);
        }
        EXPECT_EQ(keys, (std::vector<u32>{443, 444}));
        const Commands got = w.long_list_commands();
        // State, setup calls, texel load, nine commands for the quad, one closing call and the
        // close. The indices below rest on this: the load starts at 4 + 4 = 8 and the texture
        // coordinates at 8 + 7 + 4 = 19.
        ASSERT_EQ(got.size(), 4u + 4 + 7 + 9 + 1 + 2);
        EXPECT_EQ(got[8], texels_64(image)[0]);
        EXPECT_EQ(got[19], (Command{0x02140000, c.sa << 21 | c.ta << 5}));
        EXPECT_EQ(got[20], (Command{0x02140002, c.sb << 21 | c.ta << 5}));
        EXPECT_EQ(got[21], (Command{0x02140004, c.sa << 21 | 42u << 5}));
        EXPECT_EQ(got[22], (Command{0x02140006, c.sb << 21 | 42u << 5}));
    }
    // The last image's successor is the first.
    w.put_u32(game::main_loop::frame_counter, 39);
    draw(w.node(0, w.def(0, {.flags = 0x4000 | 0x8000 | 2}), {.flags = 1}));
    EXPECT_EQ(args("image"), (std::vector<std::vector<u32>>{{457, 0}, {438, 0}}));
}

// Kind 8 draws two images, each on two diamonds. Bit 1 of the frame counter decides which pair
// comes first: it is clear in 0, and set in 2 and in 7, so image 367 takes diamonds 2 and 3 there
// and 368 takes 0 and 1.
TEST_F(S6PictureDrawing, CornerDiamondsTradeCornersEveryTwoFrames) {
    const u32 a = w.cached_image(367);
    const u32 b = w.cached_image(368);
    w.put_bytes(dr::diamond_corners, {0x0, 0x1, 0x2, 0x3});
    const u32 d = w.def(0, {.flags = 0x4000 | 0x8000 | 8});
    struct Case {
        u32 c;
        std::vector<u32> first, second;
    };
    for (const Case& c : {Case{2, {2, 3}, {0, 1}}, Case{0, {0, 1}, {2, 3}}, Case{7, {2, 3}, {0, 1}}}) {
        SCOPED_TRACE(c.c);
        w.put_u32(game::main_loop::frame_counter, c.c);
        draw(w.node(0, d, {.flags = 1}));
        const Commands got = w.long_list_commands();
        // Palette and texels are loaded once per image and serve both of its diamonds, so the
        // second image's load must stand after the first pair.
        Commands want = render_state + Commands{{0xDE000000, 0x00100210}, {0xDE000000, 0x001001D8}} +
                        palette(a + 16, true) + texels_64(a + 48);
        for (u32 i : c.first) {
            want = want + emitted(w, func_8011FEB4, {i});
        }
        want = want + palette(b + 16, true) + texels_64(b + 48);
        for (u32 i : c.second) {
            want = want + emitted(w, func_8011FEB4, {i});
        }
        EXPECT_EQ(got, want + close_list);
    }
}

TEST_F(S6PictureDrawing, DiamondTurnsItsPointsASlotAStep) {
    // Each diamond has a byte that says how far its points are turned. Slot s takes point (s +
    // byte) mod 4, counted top, right, bottom, left: index 1 has byte 3, so slot 1 gets (1 + 3)
    // mod 4 = 0, the top.
    w.put_bytes(dr::diamond_corners, {0x0, 0x3, 0x1, 0x2});
    // These texture corners are the same however the diamond is turned. With the positions moving
    // from slot to slot, the image itself appears to turn.
    const Command texels[5] = {{0x02140000, 0},
                               {0x02140002, 64u << 21},
                               {0x02140004, 64u << 5},
                               {0x02140006, 64u << 21 | 64u << 5},
                               {0x07000206, 0x00000604}};
    // Packs x and y in quarter pixels into one word. The mask keeps y in its lower half, so a
    // negative y could not spill into x.
    const auto pos = [](u32 v, s32 x, s32 y) {
        return Command{0x02180000 | 2 * v, static_cast<u32>(x) << 18 | (static_cast<u32>(y) & 0x3FFF) << 2};
    };
    struct Case {
        u32 i;
        Point v[4];
    };
    // Index 1 (right, top corner): slot 1 top, 2 right, 3 bottom, 0 left; vertices take slots 0, 1, 3, 2.
    // Index 0 (left, bottom corner): slot 0 top, 1 right, 2 bottom, 3 left.
    for (const Case& c : {Case{1, {{352, 48}, {400, 16}, {400, 80}, {448, 48}}},
                          Case{0, {{79, 160}, {127, 192}, {31, 192}, {79, 224}}}}) {
        SCOPED_TRACE(c.i);
        w.open_long_list();
        w.call(func_8011FEB4, {list_pointer, c.i});
        Commands want;
        for (u32 v = 0; v < 4; v++) {
            want.push_back(pos(v, c.v[v].x, c.v[v].y));
        }
        want.insert(want.end(), std::begin(texels), std::end(texels));
        EXPECT_EQ(w.long_list_commands(), want);
        // Four positions, four texture corners and one quad make nine commands of 8 bytes.
        EXPECT_EQ(w.list_end(), long_list_start + 72);
    }
}

// An unknown kind falls through without harm to the list: state and close are still written, with
// nothing between them.
TEST_F(S6PictureDrawing, EffectKindsBeyondNineDrawNothing) {
    for (u16 kind : {10, 31}) {
        const u32 d = w.def(0, {.flags = static_cast<u16>(0x4000 | 0x8000 | kind)});
        draw(w.node(0, d, {.flags = 1}));
        EXPECT_EQ(w.long_list_commands(), render_state + close_list);
    }
}

// Runs the whole effect first, then enters it at func_801208C8_s6 and expects the same commands
// from that point on. The entry takes over a frame already built, so the test has to supply what
// the skipped part would have left in registers and on the stack.
TEST_F(S6PictureDrawing, EffectEntryFinishesKind8FromTheFirstTexelLoad) {
    const u32 a = w.cached_image(367);
    const u32 d = w.def(0, {.flags = 0x4000 | 0x8000 | 8});
    const u32 n = w.node(0, d, {.flags = 1});
    w.put_u32(game::main_loop::frame_counter, 2);
    w.open_long_list();
    w.call(func_801200DC, {list_pointer, n, 1});
    const Commands whole = w.long_list_commands();
    ASSERT_GT(whole.size(), 8u);

    constexpr u32 caller_sp = 0x81E00000;
    // The frame is 48 bytes. Offset 16 holds the list position, and the six words from offset 20
    // are the saved ra and s0 to s4, which the entry restores on return.
    const u32 frame = caller_sp - 48;
    // Distinct markers in the save area tell, after the return, which word went to which register.
    for (u32 k = 0; k < 6; k++) {
        w.put_u32(frame + 20 + 4 * k, 0x6B000000 + k);
    }
    w.open_long_list();
    w.put_u32(frame + 16, long_list_start);
    w.set_reg(guest::sp, frame);
    w.set_reg(guest::s0, list_pointer);
    w.set_reg(guest::s1, n);
    w.set_reg(guest::s2, d);
    w.set_reg(guest::s3, 2);
    w.set_reg(guest::s4, a);
    func_801208C8_s6(w.rdram(), w.ctx());
    // The skipped eight commands are two setup calls and the six of the palette load, so the rest
    // begins with the first texel load.
    EXPECT_EQ(w.long_list_commands(), Commands(whole.begin() + 8, whole.end()));
    // The entry must release the frame itself, as no caller code does it here.
    EXPECT_EQ(w.reg(guest::sp), caller_sp);
    EXPECT_EQ(w.reg(guest::ra), 0x6B000000u);
    for (u32 k = 0; k < 5; k++) {
        EXPECT_EQ(w.reg(guest::s0 + k), 0x6B000001u + k);
    }

    // The diamond's second part runs on its centre in t6, t7.
    w.open_long_list();
    // (79, 192) is the centre of diamond 0, which the skipped first part would have put in these
    // registers.
    w.set_reg(guest::t6, 79);
    w.set_reg(guest::t7, 192);
    w.set_reg(guest::a0, list_pointer);
    w.set_reg(guest::a1, 0);
    func_8011FF74(w.rdram(), w.ctx());
    const Commands entry = w.long_list_commands();
    // Byte 0 means unturned, so the full call gives diamond 0 with slot 0 at the top, and the
    // entry's list has to match it.
    w.put_u8(dr::diamond_corners, 0);
    w.open_long_list();
    w.call(func_8011FEB4, {list_pointer, 0});
    EXPECT_EQ(entry, w.long_list_commands());
}

} // namespace
} // namespace drawing_test
