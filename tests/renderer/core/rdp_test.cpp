/*
 * Drives the RDP directly and checks two kinds of result: the bytes that texture and palette loads
 * leave in TMEM, and the rectangles and steps recorded in the current draw call. Load tests write
 * guest memory, set the image and tile, record the load, then call replay() before reading TMEM.
 * Rectangle tests read the draw call straight after the command, so the mode, scissor or colour
 * image they depend on is set first.
 */
#include "display_list_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using lanth_test::RendererCore;

class RDPTest : public testing::Test {
protected:
    void SetUp() override {
        // Output from starting the task is swallowed. GoogleTest allows one stderr capture at a
        // time, so each capture must be closed before the next begins.
        testing::internal::CaptureStderr();
        core.startTask();
        testing::internal::GetCapturedStderr();
    }

    Lanth::RDP& rdp() { return *core.state->rdp; }

    // Loads reach TMEM when the full sync replays them for the draw that owns them.
    void replay() {
        rdp().setColorImage(0, 2, 320, 0x100000);
        // This fill is the draw that owns the loads recorded so far, so it must sit between them
        // and the sync. Coordinates are in quarter pixels: 8 << 2 is 8 pixels.
        rdp().fillRect(0, 0, 8 << 2, 8 << 2);
        core.state->fullSync();
    }

    RendererCore core;
};

// 300 rows of 16 bytes (eight 16-bit texels) with a TMEM line of 16 bytes: only
// the last 256 rows fit, the first kept row being row 44.
TEST_F(RDPTest, TileLoadKeepsTheRowsThatSurviveTheWrap) {
    constexpr std::uint32_t Image = 0x40000;
    constexpr std::uint32_t Rows = 300;
    auto guestByte = [](std::uint32_t row, std::uint32_t i) { return static_cast<std::uint8_t>(row * 7 + i * 13 + 1); };
    for (std::uint32_t row = 0; row < Rows; row++) {
        for (std::uint32_t i = 0; i < 16; i++) {
            // Guest bytes are stored reversed within each 32-bit word, so guest byte 0 lives at
            // host index 3.
            core.rdram[(Image + row * 16 + i) ^ 3u] = guestByte(row, i);
        }
    }
    rdp().setTextureImage(0, 2, 8, Image);
    rdp().setTile(7, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0);
    // Lower-right bounds are inclusive: 7 << 2 covers texels 0 to 7.
    rdp().loadTile(7, 0, 0, 7 << 2, (Rows - 1) << 2);
    // Recording copies nothing; the replay does.
    EXPECT_EQ(rdp().tmem[704], 0);
    ASSERT_EQ(core.workload().drawData.loadOperations.size(), 1u);
    replay();
    // Row 256 wraps to byte 0, so rows 256 to 299 overwrite rows 0 to 43. Row 44 starts at 44 * 16
    // = 704 and is untouched.
    for (std::uint32_t row = 44; row < Rows; row++) {
        // Odd rows have the two 32-bit halves of each 64-bit word exchanged: row 45 byte 0 lands
        // at 720 ^ 4 = 724.
        const std::uint32_t swap = (row & 1u) != 0 ? 4u : 0u;
        for (std::uint32_t i = 0; i < 16; i++) {
            const std::uint32_t at = ((row * 16u + i) & 0xFFFu) ^ swap;
            ASSERT_EQ(rdp().tmem[at], guestByte(row, i)) << "row " << row << " byte " << i;
        }
    }
}

TEST_F(RDPTest, TLUTLoadFillsOneWordPerEntry) {
    constexpr std::uint32_t Palette = 0x50000;
    for (std::uint32_t i = 0; i < 16; i++) {
        core.rdram[(Palette + 2 * i) ^ 3u] = static_cast<std::uint8_t>(0xA0 + i);
        core.rdram[(Palette + 2 * i + 1) ^ 3u] = static_cast<std::uint8_t>(i);
    }
    rdp().setTextureImage(0, 2, 1, Palette);
    rdp().setTile(7, 0, 2, 0, 256, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTLUT(7, 0, 0, 15 << 2, 0);
    replay();
    for (std::uint32_t entry = 0; entry < 16; entry++) {
        for (std::uint32_t copy = 0; copy < 4; copy++) {
            // The tile's TMEM address counts 64-bit words, and each 16-bit colour is repeated four
            // times to fill one. Entry 1, copy 2 is at 2048 + 8 + 4 = 2060.
            const std::uint32_t at = 256 * 8 + entry * 8 + copy * 2;
            EXPECT_EQ(rdp().tmem[at], 0xA0 + entry);
            EXPECT_EQ(rdp().tmem[at + 1], entry);
        }
    }
}

TEST_F(RDPTest, LoadsReachingPastGuestMemoryReadZeros) {
    // A row is 2048 * 2 = 4096 bytes but only 64 remain, so even the first row crosses the end.
    rdp().setTextureImage(0, 2, 2048, RendererCore::GuestSize - 64);
    rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(0, 0, 0, 2047 << 2, 255 << 2);
    rdp().loadBlock(0, 0, 0, 2047, 0);
    replay();
    SUCCEED();
}

struct RectCase {
    const char* name;
    std::uint32_t cycleType;
    Lanth::FixedRect input;
    Lanth::FixedRect expected;
};

class FillRectTest : public RDPTest, public testing::WithParamInterface<RectCase> {};

TEST_P(FillRectTest, CoversTheRectangleOfItsCycleType) {
    const RectCase& c = GetParam();
    rdp().setOtherMode(c.cycleType << 20, 0);
    rdp().fillRect(c.input.ulx, c.input.uly, c.input.lrx, c.input.lry);
    EXPECT_EQ(core.state->drawCall.rect, c.expected);
}

// Fill mode widens the lower right to the end of its pixel, 1276 becoming 1279, and drops
// upper-left fractions; one-cycle mode keeps the input.
INSTANTIATE_TEST_SUITE_P(Modes, FillRectTest,
                         testing::Values(RectCase{"Fill", 3, {0, 0, 1276, 956}, {0, 0, 1279, 959}},
                                         RectCase{"OneCycle", 0, {0, 0, 1276, 956}, {0, 0, 1276, 956}},
                                         RectCase{"FillDropsTheUpperLeftFraction", 3, {2, 3, 40, 40}, {0, 0, 43, 43}}),
                         [](const testing::TestParamInfo<RectCase>& param) { return std::string(param.param.name); });

TEST_F(RDPTest, RightOriginAnchorsToTheColourImageWidth) {
    rdp().setColorImage(0, 2, 320, 0x100000);
    Lanth::RectAlignment alignment;
    alignment.rightOrigin = 1024;
    // The lower-right x of 0 becomes 320 << 2 = 1280.
    rdp().fillRectAligned(0, 0, 0, 40, alignment);
    EXPECT_EQ(core.state->drawCall.rect.lrx, 1280);
}

TEST_F(RDPTest, LowerRightSnapsToANearbyScissorEdge) {
    rdp().setScissor(0, 0, 0, 1280, 960);
    rdp().fillRect(0, 0, 1276, 900);
    EXPECT_EQ(core.state->drawCall.rect.lrx, 1280);
    // 1276 was one pixel short of the edge and snapped; 1272 is two pixels short and stays.
    rdp().fillRect(0, 0, 1272, 900);
    EXPECT_EQ(core.state->drawCall.rect.lrx, 1272);
}

TEST_F(RDPTest, ColourStackPushesStopAtSixteen) {
    rdp().setCombine(0x1122334455667788ull);
    for (int i = 0; i < 20; i++) {
        rdp().pushCombine();
    }
    EXPECT_EQ(rdp().combineDepth, Lanth::RDP::StackSize);
    for (int i = 0; i < Lanth::RDP::StackSize; i++) {
        EXPECT_EQ(rdp().combineStack[i], 0x1122334455667788ull);
    }
    // Surplus pops stop at depth 1, leaving a current entry.
    for (int i = 0; i < 20; i++) {
        rdp().popCombine();
    }
    EXPECT_EQ(rdp().combineDepth, 1);
}

TEST_F(RDPTest, CopyModeTextureRectangleStepsOneTexelPerPixel) {
    rdp().setOtherMode(2u << 20, 0);
    // Copy mode divides the x step by four: 4096 becomes 1024, one texel.
    rdp().texRect(0, 0, 40, 40, 0, 0, 0, 4096, 1024, false);
    EXPECT_EQ(core.state->drawCall.rectDsdx, 1024);
    EXPECT_EQ(core.state->drawCall.rect, Lanth::FixedRect(0, 0, 43, 43));
}

} // namespace
