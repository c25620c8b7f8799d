/*
 * Checks the screen and rectangle fills, then runs a range of emitters with extreme arguments to
 * see that they stay inside the list and the screen. A fill is a run of strips up to 4 rows high,
 * three commands each, between pipe syncs. Expected lists are built the same way from setup() and
 * strips() and compared word for word. EmitterBounds instead looks at the filler bytes around the
 * list, the command counts and the rectangle coordinates.
 */
#include "../emitter_expectations.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/images/image_emitters.hpp"
#include "game/overlay_a/images/screen_fills.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace emitter_test;
namespace fills = game::screen_fills;

constexpr Command fill_combine{0xFCFFFFFF, 0xFFFDF6FB};

// The last sync is already the first command of the rectangle fill that follows: func_800E519C
// alone writes a sync, the strips and a sync, and sets no colour.
Commands setup(u32 colour) {
    return {pipe_sync, fill_combine, {0xFA000000, colour}, pipe_sync};
}

// Strips across left..right from row top while below bottom, 4 rows each.
Commands strips(s32 left, s32 right, s32 top, s32 bottom) {
    // The last strip is cut at bottom, so rows 50 to 59 give 50-54, 54-58 and 58-59. With top
    // equal to or past bottom the result is empty.
    Commands all;
    for (s32 y = top; y < bottom; y += 4) {
        all = all + strip(left, right, y, std::min(y + 4, bottom));
    }
    return all;
}

class ScreenFills : public ::testing::Test {
protected:
    ScreenFills() { w.open_list(); }
    OverlayAWorld w;
};

// The colour word packs red, green, blue and alpha as 0x12, 0x34, 0x56 and 0xFF. The leftover 1 of
// 0x156 must not spill into green, which would turn 0x34 into 0x35. The count is 4 setup commands,
// 60 strips of 3 and a closing sync.
TEST_F(ScreenFills, TheWholeScreenIs185CommandsInTheColourOfItsArguments) {
    // Only the low byte of green and alpha count, and blue's shifted low byte.
    call_with(w, func_800E529C, {list_pointer, 0x12, 0x1234, 0x156, 0x1FF});
    const Commands c = w.commands();
    EXPECT_EQ(c.size(), 185u);
    EXPECT_EQ(c, setup(0x123456FF) + strips(0, 479, 0, 239) + Commands{pipe_sync});
    // A failed EXPECT carries on, so the size is asserted before c[181] is read. That index is 4 +
    // 59 x 3, the start of the sixtieth strip.
    ASSERT_EQ(c.size(), 185u);
    EXPECT_EQ(c[181], strip(0, 479, 236, 239)[0]) << "the last strip covers rows 236 to 239";
}

TEST_F(ScreenFills, ARectangleIsKeptToTheScreen) {
    struct Case {
        s32 left, top, right, bottom;
        Commands expected;
    };
    // Left and top are raised to 0, right and bottom lowered to 479 and 239. A top equal to or
    // greater than the bottom leaves just the two syncs.
    const Case cases[] = {
        {-5, -20, 600, 1000, Commands{pipe_sync} + strips(0, 479, 0, 239) + Commands{pipe_sync}},
        {10, 50, 480, 59, Commands{pipe_sync} + strips(10, 479, 50, 59) + Commands{pipe_sync}},
        {10, 50, 479, 240, Commands{pipe_sync} + strips(10, 479, 50, 239) + Commands{pipe_sync}},
        {10, 70, 200, 70, {pipe_sync, pipe_sync}},
        {10, 80, 200, 70, {pipe_sync, pipe_sync}},
    };
    for (const Case& k : cases) {
        w.open_list();
        call_with(w, func_800E519C,
                  {list_pointer, static_cast<u32>(k.left), static_cast<u32>(k.top), static_cast<u32>(k.right),
                   static_cast<u32>(k.bottom)});
        EXPECT_EQ(w.commands(), k.expected) << k.left << " " << k.top << " " << k.right << " " << k.bottom;
    }
}

TEST_F(ScreenFills, BarsTakeTheirRowsFromTheBarTable) {
    // The table holds byte pairs: the row where the top bar ends and the row where the bottom bar
    // starts. The high byte of v picks the pair and the low byte is the alpha of black, so 0x0180
    // means rows 0 to 10 and 230 to 239 at alpha 0x80.
    w.put_bytes(fills::bar_table, {0, 239, 10, 230, 250, 0, 0, 238});
    struct Case {
        u32 v;
        Commands expected;
    };
    // Each bar is a rectangle fill of its own, so an empty bar still contributes its two syncs.
    const Case cases[] = {
        // Pair 0: no top bar, the bottom bar from row 239 on is empty.
        {0x0040, setup(0x40) + Commands{pipe_sync, pipe_sync, pipe_sync}},
        {0x0180, setup(0x80) + strips(0, 479, 0, 10) + Commands{pipe_sync, pipe_sync} + strips(0, 479, 230, 239) +
                     Commands{pipe_sync}},
        // A top bar of 250 rows stops at row 239.
        {0x02FF, setup(0xFF) + strips(0, 479, 0, 239) + Commands{pipe_sync, pipe_sync} + strips(0, 479, 0, 239) +
                     Commands{pipe_sync}},
        {0x0300, setup(0x00) + Commands{pipe_sync, pipe_sync} + strips(0, 479, 238, 239) + Commands{pipe_sync}},
    };
    for (const Case& k : cases) {
        w.open_list();
        call_with(w, func_800E53F8, {list_pointer, k.v});
        EXPECT_EQ(w.commands(), k.expected) << std::hex << k.v;
    }
}

TEST_F(ScreenFills, AFadeLevelPicksGreyBlackOrWhite) {
    struct Case {
        s32 level;
        u32 colour;
    };
    // From -256 down to -511 the colour is an opaque grey of -level - 256: -300 gives 44 = 0x2C.
    // From -255 to -1 it is black with alpha -level. From 0 up it is white with the low byte of
    // the level as alpha, so 300 gives 0x2C. Negating the smallest s32 in 32-bit arithmetic yields
    // the same value, whose low byte is 0, hence opaque black.
    const Case cases[] = {
        {-256, 0x000000FF}, {-300, 0x2C2C2CFF},
        {-511, 0xFFFFFFFF}, {-255, 0x000000FF},
        {-100, 0x00000064}, {-1, 0x00000001},
        {0, 0xFFFFFF00},    {100, 0xFFFFFF64},
        {300, 0xFFFFFF2C},  {std::numeric_limits<s32>::min(), 0x000000FF},
    };
    for (const Case& k : cases) {
        w.open_list();
        call_with(w, func_800E561C, {list_pointer, static_cast<u32>(k.level)});
        EXPECT_EQ(w.commands(), setup(k.colour) + strips(0, 479, 0, 239) + Commands{pipe_sync}) << k.level;
    }
}

// Every emitter, called with coordinates far off the screen or past its
// limits, writes whole commands from the list's position on and nothing
// before or after them; rectangles stay inside the screen.
class EmitterBounds : public ::testing::Test {
protected:
    // The 0x100 bytes left ahead of start act as a guard area that shows writes before the list's
    // position.
    static constexpr u32 start = long_list_start + 0x100;

    EmitterBounds() {
        put_f64(w, game::image_emitters::rectangle_scale, 1.0);
        w.put_bytes(game::screen_fills::bar_table, {255, 0});
    }
    OverlayAWorld w;
};

TEST_F(EmitterBounds, EmittersWriteOnlyTheirOwnCommands) {
    constexpr u32 texels = 0x80481000;
    constexpr s32 far = 1000000;
    const auto u = [](s32 v) { return static_cast<u32>(v); };
    struct Case {
        const char* name;
        zarn::GuestFunction* func;
        std::vector<u32> args; // after the list pointer
        long expected;         // commands, or -1 where the loader's count decides
    };
    // The quad emitters still write one command when their picture lies wholly off the screen,
    // while the rectangle emitter writes none for one above and left of it.
    const Case cases[] = {
        {"quad at vertex 255", func_800E2D20, {255, u(-far), u(-far), u(far), u(far), 0, 0, u(far), u(far)}, 9},
        {"rectangles above and left", func_800E2928, {texels, 0, u(-far), u(-far), 100, 100, 100, 100}, 0},
        {"rectangles below and right", func_800E2928, {texels, 1, u(far), u(far), 64, 48, 64, 48}, -1},
        {"quads right", func_800E2EF4, {texels, 0, u(far), 0, 64, 48, 64, 48, 64}, 1},
        {"quads left", func_800E2EF4, {texels, 0, u(-far), 0, 64, 48, 64, 48, 64}, 1},
        {"quads below", func_800E2EF4, {texels, 0, 0, u(far), 64, 48, 64, 48, 64}, 1},
        {"quads above", func_800E2EF4, {texels, 0, 0, u(-far), 64, 48, 64, 48, 64}, 1},
        {"quads huge", func_800E2EF4, {texels, 0, u(-far), u(-far), 64, 48, u(2 * far), u(2 * far), 64}, -1},
        {"twin right", func_800E38CC, {texels, 0, u(far), 0, 64, 48, 64, 48, 64}, 1},
        {"wave left", func_800E3354, {texels, 0, 0, u(-far), 0, 240, 8, 240, 8, 240, 0, 0, 0}, 1},
        {"fill past every edge",
         func_800E519C,
         {u(std::numeric_limits<s32>::min()), u(std::numeric_limits<s32>::min()), u(std::numeric_limits<s32>::max()),
          u(std::numeric_limits<s32>::max())},
         2 + 60 * 3},
        {"fill off the bottom right", func_800E519C, {500, 300, 400, 250}, 2},
        {"whole screen", func_800E529C, {1, 2, 3, 4}, 185},
        {"tallest bars", func_800E53F8, {0xFF}, 4 + 180 + 2 + 180 + 1},
        {"fade most", func_800E561C, {u(std::numeric_limits<s32>::max())}, 185},
        {"fade least", func_800E561C, {u(std::numeric_limits<s32>::min())}, 185},
    };
    for (const Case& k : cases) {
        w.open_long_list();
        w.put_u32(list_pointer, start);
        // Slot 0 keeps the list pointer from the constructor, and the case's own arguments are
        // copied in behind it.
        std::vector<u32> args(k.args.size() + 1, list_pointer);
        std::copy(k.args.begin(), k.args.end(), args.begin() + 1);
        call_with(w, k.func, args);
        const u32 end = w.list_end();
        // These assertions stop the test before end - start could wrap around or the reads below
        // could run past the buffer.
        ASSERT_GE(end, start) << k.name;
        ASSERT_LT(end, long_list_start + long_list_capacity) << k.name;
        ASSERT_EQ((end - start) % 8, 0u) << k.name;
        const u32 count = (end - start) / 8;
        // A negative expectation skips only the count; the guard and coordinate checks still
        // apply.
        if (k.expected >= 0) {
            EXPECT_EQ(count, static_cast<u32>(k.expected)) << k.name;
        }
        const std::vector<u8> before = w.bytes_at(long_list_start, start - long_list_start);
        const std::vector<u8> after = w.bytes_at(end, 0x400);
        EXPECT_EQ(before, std::vector<u8>(before.size(), list_fill)) << k.name;
        EXPECT_EQ(after, std::vector<u8>(after.size(), list_fill)) << k.name;
        for (const Command& c : w.commands_at(start, count)) {
            EXPECT_NE(c.w0 & 0xFFFF0000u, 0xEEEE0000u) << k.name << ": a command left unwritten";
            // 0xE4 is a texture rectangle whose lower right corner is in 10.2 fixed point, so the
            // shifts by 14 and 2 drop the fractions. A coordinate of -1 would read as 1023 and
            // fail too.
            if ((c.w0 >> 24) == 0xE4) {
                EXPECT_LE((c.w0 >> 14) & 0x3FF, 480u) << k.name;
                EXPECT_LE((c.w0 >> 2) & 0x3FF, 240u) << k.name;
            }
        }
    }
}

} // namespace
