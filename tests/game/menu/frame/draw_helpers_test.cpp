/*
 * Runs the menu's scroll bar, frame grid, image file quad and texture image drawers and compares
 * what they leave in memory with figures worked out by hand. A typical case writes coordinates to
 * scratch memory, calls mark(), runs one drawer, then reads the new list commands through
 * appended() and the new vertices through pool_corners(). mark() comes before each measured draw,
 * so that the output of an earlier one is not counted. The last two cases hand the texture image
 * drawer extreme records and nearly full buffers to pin down where its writes must stop.
 */
#include "emitter_expectations.hpp"
#include "../menu_drawing.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/texture_image.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace draw_helpers_cases {
namespace {

using namespace menu_test;
using emitter_test::Commands;
using emitter_test::operator+;
namespace draw = game::menu_draw;
namespace drawers = game::menu_drawers;

// The two pairs and the four-word rectangle lie back to back, eight bytes to a pair. Drawers
// receive these addresses, not the values, and some write pulsed values back.
constexpr u32 xs_at = draw_data_at + 0x100;
constexpr u32 ys_at = draw_data_at + 0x108;
constexpr u32 rect_at = draw_data_at + 0x110;
constexpr u32 bar_file = 129;
constexpr u32 quad_file = 150;

// Commands carry physical addresses, so the cached segment's base comes off: 0x80A7F000 becomes
// 0x00A7F000.
u32 phys(u32 address) {
    return address - 0x80000000u;
}

class DrawHelpers : public MenuDrawing {
protected:
    // Refills both pairs on each call, because a bar that is drawn leaves its pulsed coordinates
    // in them.
    void scroll_bar(s32 first, s32 shown, s32 total, s32 x0, s32 x1, s32 y0, s32 y1) {
        pair(xs_at, x0, x1);
        pair(ys_at, y0, y1);
        draw(func_8012F7FC, {static_cast<u32>(first), static_cast<u32>(shown), static_cast<u32>(total), xs_at, ys_at});
    }
};

TEST_F(DrawHelpers, AScrollBarShowsEndPiecesWhereEntriesLieBeyond) {
    cached_file(bar_file, 64, 16);
    mark();
    const Commands load = emitter_test::emitted(w, func_800ED1D4, {bar_file});
    w.put_u16(drawers::frame_counter, 3);
    // The command bytes are doubled vertex slots: 00 02 06 and 00 06 04 are the triangles (0, 1,
    // 3) and (0, 3, 2). The track takes slots 0 to 3, the thumb 4 to 7, the upper piece 8 to 11
    // and the lower piece 12 to 15.
    const Command track{0x07000206, 0x00000604}, thumb{0x07080A0E, 0x00080E0C};
    const Command upper{0x07101216, 0x00101614}, lower{0x07181A1E, 0x00181E1C};
    struct Case {
        s32 first, shown, total;
        Commands quads;
    };
    // The upper piece needs first > 0 and the lower one first + shown < total, so 3 + 4 = 7 has no
    // lower piece. All sixteen vertices are loaded even when fewer quads use them.
    for (const Case& c :
         {Case{0, 5, 5, {track, thumb}}, Case{0, 5, 3, {track, thumb}}, Case{2, 3, 10, {track, thumb, upper, lower}},
          Case{3, 4, 7, {track, thumb, upper}}, Case{0, 3, 9, {track, thumb, lower}}}) {
        mark();
        scroll_bar(c.first, c.shown, c.total, 100, 116, 20, 120);
        EXPECT_EQ(appended(), (load + Commands{{0x01010020, phys(pool_from)}} + c.quads)) << c.first << " " << c.total;
        // The caller's words keep the pulsed values.
        EXPECT_EQ(pair_at(xs_at), (std::pair{100 - pulse(3), 116 + pulse(0)}));
        EXPECT_EQ(pair_at(ys_at), (std::pair{20 - pulse(-1), 120 + pulse(-4)}));
    }
    // Entries 2..4 of 10 on the track 36..104 (end pieces of the bar's width, 16).
    mark();
    // The thumb is cut from the 68 units between 36 and 104: 36 + 68 * 2 / 10 = 49 and 36 + 68 * 5
    // / 10 = 70, both rounded down.
    scroll_bar(2, 3, 10, 100, 116, 20, 120);
    // The sides pulse at phases 3, 0, -1 and -4. Just the outer edges of the end pieces move;
    // track and thumb keep the coordinates passed in.
    const s32 px0 = 100 - pulse(3), px1 = 116 + pulse(0), py0 = 20 - pulse(-1), py1 = 120 + pulse(-4);
    // Texture coordinates count 32 to a texel. The 64 x 16 image holds four cells of 16 columns,
    // starting at s 0, 512, 1024 and 1536, and each quad ends 15 texels on, at +480. The lower
    // piece runs t from 480 to 0, which turns its cell upside down.
    EXPECT_EQ(pool_corners(), (std::vector<Corner>{{100, 36, 1024, 0},
                                                   {116, 36, 1504, 0},
                                                   {100, 104, 1024, 480},
                                                   {116, 104, 1504, 480},
                                                   {100, 49, 512, 0},
                                                   {116, 49, 992, 0},
                                                   {100, 70, 512, 480},
                                                   {116, 70, 992, 480},
                                                   {px0, py0, 0, 0},
                                                   {px1, py0, 480, 0},
                                                   {px0, 36, 0, 480},
                                                   {px1, 36, 480, 480},
                                                   {px0, 104, 1536, 480},
                                                   {px1, 104, 2016, 480},
                                                   {px0, py1, 1536, 0},
                                                   {px1, py1, 2016, 0}}));
}

TEST_F(DrawHelpers, AShortScrollBarRunsItsTrackBackwards) {
    cached_file(bar_file, 64, 16);
    mark();
    // 10 high, 16 wide: the track runs from the bottom (60) to the top (50).
    scroll_bar(1, 1, 2, 0, 16, 50, 60);
    const auto c = pool_corners();
    ASSERT_EQ(c.size(), 16u);
    // The end pieces are limited to the bar's height of 10, so the track starts at 50 + 10 = 60
    // and ends at 60 - 10 = 50. The thumb then follows the negative length: 60 - 10 * 1 / 2 = 55,
    // and 50 at its end.
    EXPECT_EQ((std::array<s32, 4>{c[0].y, c[2].y, c[4].y, c[6].y}), (std::array<s32, 4>{60, 50, 55, 50}));
    EXPECT_EQ(c[10].y, 60);
    EXPECT_EQ(c[12].y, 50);
}

TEST_F(DrawHelpers, AnEmptyOrUncachedScrollBarDrawsNothing) {
    struct Case {
        s32 shown, total;
        bool cached;
    };
    // The uncached case has to come first, since the file stays cached once a later case has added
    // it.
    for (const Case& c : {Case{3, 5, false}, Case{0, 5, true}, Case{5, 0, true}}) {
        if (c.cached) {
            cached_file(bar_file, 64, 16);
        }
        mark();
        scroll_bar(0, c.shown, c.total, 0, 16, 0, 100);
        EXPECT_EQ(w.u32_at(draw::list_write), list_from) << c.shown << " " << c.total;
        EXPECT_EQ(vertices_taken(), 0u);
        EXPECT_EQ(pair_at(xs_at), (std::pair{0, 16})) << "not pulsed";
    }
}

TEST_F(DrawHelpers, TheFrameGridGrowsPulsesAndLoadsSixteenVertices) {
    // The slices are texel positions: borders of 12 at either end and a middle from 12 to 20. They
    // set both the inner grid lines and the texture coordinates, for example 12 * 32 = 384.
    w.put_bytes(drawers::frame_slices, {0, 12, 20, 32});
    w.put_words(rect_at, {30, 80, 10, 100});
    draw(func_801304E0, {rect_at, 2});
    EXPECT_EQ(appended(), (Commands{{0x01010020, phys(pool_from)}}));
    // The rectangle's words are top, bottom, left, right. Each side moves out by 4 and its pulse,
    // with phases 0, 3, 4 and 7 below the argument 2, and the grown values are written back.
    const s32 top = 30 - 4 - pulse(2), bottom = 80 + 4 + pulse(-1), left = 10 - 4 - pulse(-2),
              right = 100 + 4 + pulse(-5);
    EXPECT_EQ(w.u32_at(rect_at), static_cast<u32>(top));
    EXPECT_EQ(w.u32_at(rect_at + 4), static_cast<u32>(bottom));
    EXPECT_EQ(w.u32_at(rect_at + 8), static_cast<u32>(left));
    EXPECT_EQ(w.u32_at(rect_at + 12), static_cast<u32>(right));
    const s32 xs[] = {left, left + 12, right - 12, right};
    const s32 ys[] = {top, top + 12, bottom - 12, bottom};
    const s32 cs[] = {0, 384, 640, 1024};
    std::vector<Corner> expected;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            expected.push_back({xs[j], ys[i], cs[j], cs[i]});
        }
    }
    EXPECT_EQ(pool_corners(), expected);

    // Narrower than 24 after growing: the inner lines cross, uncorrected.
    mark();
    // Leaving the pulses out, left becomes -4 and right -36, so the inner lines land at 8 and -48,
    // in reversed order.
    w.put_words(rect_at, {0, 100, 0, static_cast<u32>(-40)});
    draw(func_801304E0, {rect_at, 0});
    const auto c = pool_corners();
    ASSERT_EQ(c.size(), 16u);
    EXPECT_GT(c[1].x, c[2].x);
}

TEST_F(DrawHelpers, AnImageFileQuadTurnsWithItsFirstSlot) {
    cached_file(quad_file, 24, 10);
    mark();
    const Commands load = emitter_test::emitted(w, func_800ED1D4, {quad_file});
    struct Case {
        u32 f;
        Command load_vertices, quad;
    };
    // The four vertices go to slots f to f + 3, but the first triangle starts at another corner:
    // slot 0 for f = 0, slot 2 for 1, slot 5 for 2 and slot 7 for 5. The shared diagonal changes
    // with it, joining corners 0 and 3 for f = 0 and 2, and corners 1 and 2 for f = 1 and 5.
    for (const Case& c :
         {Case{0, {0x01004008, 0}, {0x07000206, 0x00000604}}, Case{1, {0x0100400A, 0}, {0x07040806, 0x00040602}},
          Case{2, {0x0100400C, 0}, {0x070A0804, 0x000A0406}}, Case{5, {0x01004012, 0}, {0x070E0A0C, 0x000E0C10}}}) {
        mark();
        pair(xs_at, -5, 40);
        pair(ys_at, 8, 30);
        w.call(func_80135B58, {draw::list_write, quad_file, xs_at, ys_at, c.f});
        EXPECT_EQ(appended(), (load + Commands{{c.load_vertices.w0, phys(pool_from)}, c.quad})) << c.f;
        EXPECT_EQ(pool_corners(),
                  (std::vector<Corner>{{-5, 8, 0, 0}, {40, 8, 768, 0}, {-5, 30, 0, 320}, {40, 30, 768, 320}}));
    }
    mark();
    w.call(func_80135B58, {draw::list_write, quad_file + 1, xs_at, ys_at, 0});
    EXPECT_TRUE(appended().empty());
    EXPECT_EQ(vertices_taken(), 0u);
}

// Malformed image records: whatever their sizes and flags, the emitter writes
// only into the frame's halves of the list area and the pool.
TEST_F(DrawHelpers, MalformedTextureImagesStayInTheirHalves) {
    struct Case {
        s16 w, h, d;
        u16 flags;
        s32 minimum;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {-1, -1, -1, 0xFFFF, -1},
        {0x7FFF, 0x7FFF, 0x7FFF, 0, 0},
        {SHRT_MIN, 5, 100, 0, 0},
        {200, 0, 0, 0, 0},
        {200, -5, 900, 0x0002, 0},
        {127, 0x7FFF, -1, 0, INT_MIN},
        {16, 16, 0x7FFF, 0, INT_MAX},
        {300, 19, 1000, 0xFFFF, 0},
        {300, 20, -300, 0, -7},
        {0x7FFF, 1, 2, 0, INT_MIN},
    };
    const u32 list_area = w.u32_at(draw::list_area);
    const u32 pool_area = w.u32_at(draw::vertex_pool);
    // The list area and the pool each have two halves and the current frame writes to one. The
    // other is filled with a pattern below, so that a stray write shows up.
    const u32 other_list = list_half() == list_area ? list_area + draw::list_half : list_area;
    const u32 other_pool = vertex_half() == pool_area ? pool_area + draw::vertex_half : pool_area;
    const u32 img = draw_data_at;
    for (const Case& c : cases) {
        for (const auto& [x0, x1] : {std::pair{0, 320}, std::pair{INT_MIN, INT_MAX}, std::pair{50, -50}}) {
            w.fill_bytes(other_list, 0xA5, draw::list_half);
            w.fill_bytes(other_pool, 0x5A, draw::vertex_half);
            // The 64 bytes behind both halves are compared with a copy instead of a pattern, which
            // leaves their contents alone.
            const std::vector<u8> after_list = w.bytes_at(list_area + 2 * draw::list_half, 64);
            const std::vector<u8> after_pool = w.bytes_at(pool_area + 2 * draw::vertex_half, 64);
            mark();
            texture_image(img, c.w, c.h, c.d, c.flags);
            pair(xs_at, x0, x1);
            pair(ys_at, -10, 10);
            w.call(func_8012E844, {draw::list_write, img, xs_at, ys_at, 3, static_cast<u32>(c.minimum)});
            const u32 end = w.u32_at(draw::list_write);
            const u32 pool_end = w.u32_at(draw::vertex_write);
            EXPECT_GE(end, list_from) << c.w << " " << c.h << " " << c.d;
            EXPECT_LE(end, list_half() + draw::list_half);
            EXPECT_GE(pool_end, pool_from);
            EXPECT_LE(pool_end, vertex_half() + draw::vertex_half);
            EXPECT_EQ(w.bytes_at(other_list, draw::list_half), std::vector<u8>(draw::list_half, 0xA5))
                << c.w << " " << c.h << " " << c.d;
            EXPECT_EQ(w.bytes_at(other_pool, draw::vertex_half), std::vector<u8>(draw::vertex_half, 0x5A));
            EXPECT_EQ(w.bytes_at(list_area + 2 * draw::list_half, 64), after_list);
            EXPECT_EQ(w.bytes_at(pool_area + 2 * draw::vertex_half, 64), after_pool);
            // Back to the start of the half, so the cases do not add up.
            w.put_u32(draw::list_write, list_half() + 8);
            w.put_u32(draw::vertex_write, vertex_half());
        }
    }
}

TEST_F(DrawHelpers, AnAppendPastTheHalfEndsTheProcessFirst) {
    // In this style each death test runs again in a fresh child process. The failing call happens
    // in the child, so the parent's memory is unchanged and can be set up for the next step.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const u32 img = texture_image(draw_data_at, 100, 10, 100);
    pair(xs_at, 0, 100);
    pair(ys_at, 0, 10);
    // Inside the room kept free at the end of the list half.
    w.put_u32(draw::list_write, list_half() + draw::list_half - 0x100);
    // The first command, 8 bytes, is already refused, although 0x100 bytes remain before the end
    // of the half.
    EXPECT_EXIT(w.call(func_8012E844, {draw::list_write, img, xs_at, ys_at, 0, 0}), ::testing::ExitedWithCode(1),
                "a drawer would write 0x8 bytes of commands at 0x[0-9A-F]+, outside its frame's half");
    // Three vertices left in the pool's half.
    w.put_u32(draw::list_write, list_half() + 8);
    w.put_u32(draw::vertex_write, vertex_half() + draw::vertex_half - 48);
    // A vertex takes 16 bytes, so the 48 left hold three and the quad needs four. The list
    // position was moved back first, or the list check would end the process instead.
    EXPECT_EXIT(w.call(func_8012E844, {draw::list_write, img, xs_at, ys_at, 0, 0}), ::testing::ExitedWithCode(1),
                "a drawer would write 4 vertices at 0x[0-9A-F]+, outside its frame's half of the vertex pool");
    // A position outside the menu's list area altogether.
    w.put_u32(draw::vertex_write, vertex_half());
    w.put_u32(draw::list_write, draw_data_at + 0x800);
    EXPECT_EXIT(w.call(func_8012E844, {draw::list_write, img, xs_at, ys_at, 0, 0}), ::testing::ExitedWithCode(1),
                "outside its frame's half of the list area");
    // Just enough room: drawn.
    w.put_u32(draw::list_write, list_half() + draw::list_half - 0x200 - 72);
    w.put_u32(draw::vertex_write, vertex_half() + draw::vertex_half - 64);
    // A single-load image takes nine commands, 72 bytes, and four vertices, 64 bytes. The list may
    // fill up to exactly 0x200 before the end of its half, the pool to its very end.
    EXPECT_EQ(w.call(func_8012E844, {draw::list_write, img, xs_at, ys_at, 0, 0}), 4u);
    EXPECT_EQ(w.u32_at(draw::list_write), list_half() + draw::list_half - 0x200);
}

} // namespace
} // namespace draw_helpers_cases
