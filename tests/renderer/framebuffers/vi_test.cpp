/*
 * Checks what VI derives from its raw register words: pixel size, visibility, framebuffer address,
 * view rectangle, scales, gamma and crop. Most cases either start from ntsc16() and change a
 * field, or fill a default VI from a table row and compare the result with numbers worked out by
 * hand. The crop cases take another path: their input is an environment variable read once per
 * process, so each check runs in a child process and reports through its exit code. The VIHistory
 * cases push frames and intervals into a small history and check which ones it keeps and when two
 * pictures count as the same.
 */
#include "lanth/framebuffers/vi.hpp"

#include "vi_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace {

using Lanth::VI;
using Lanth::VIHistory;

// A 320 × 240 16-bit picture as games set it up: h start 108..748, v start 37..511, scales 0x200 and 0x400.
VI ntsc16() {
    return Lanth::test::ntsc16Picture(0x100000);
}

TEST(VI, PixelSizeAndVisibility) {
    VI vi = ntsc16();
    // The size is a code and not a byte count: 16-bit pixels give 2 and 32-bit pixels give 3,
    // while the reserved type gives 0 and still counts as visible.
    EXPECT_EQ(vi.pixelSize(), 2u);
    EXPECT_TRUE(vi.isVisible());
    vi.status = VI::PixelType32;
    EXPECT_EQ(vi.pixelSize(), 3u);
    vi.status = 1;
    EXPECT_EQ(vi.pixelSize(), 0u) << "reserved";
    EXPECT_TRUE(vi.isVisible());
    vi.status = 0;
    EXPECT_FALSE(vi.isVisible()) << "blank";
    vi = ntsc16();
    // The start sits in the upper half of the word and the end in the lower, so a bare 748 is an
    // end with a start of 0.
    vi.hStart = 748u;
    EXPECT_FALSE(vi.isVisible()) << "no start";
}

TEST(VI, FramebufferAddressIsOneRowBeforeTheOrigin) {
    struct Case {
        const char* name;
        std::uint32_t status;
        std::uint32_t origin;
        std::uint32_t width;
        std::uint32_t currentLine;
        std::uint32_t expected;
    };
    // One row is width times bytes per pixel: 320 * 2 = 640, or 320 * 4 = 1280 for 32-bit. The odd
    // field, with bit 0 of currentLine set, steps back two rows: a + 640 - 1280 = a - 640. An
    // origin smaller than a row is returned unchanged, since the unsigned subtraction would wrap.
    const std::uint32_t a = 0x100000;
    const Case cases[] = {
        {"16-bit", VI::PixelType16, a + 640, 320, 0, a},
        {"16-bit interlaced, even field", VI::PixelType16 | VI::SerrateBit, a + 640, 320, 2, a},
        {"16-bit interlaced, odd field", VI::PixelType16 | VI::SerrateBit, a + 640, 320, 3, a - 640},
        {"32-bit", VI::PixelType32, a + 1280, 320, 0, a},
        {"origin below one row", VI::PixelType16, 100, 320, 0, 100},
        {"blank", 0, a + 640, 320, 0, a + 640},
        {"reserved", 1, a + 640, 320, 0, a + 640},
    };
    for (const Case& c : cases) {
        VI vi;
        vi.status = c.status;
        vi.origin = c.origin;
        vi.width = c.width;
        vi.currentLine = c.currentLine;
        EXPECT_EQ(vi.fbAddress(), c.expected) << c.name;
    }
}

TEST(VI, ViewRectangle) {
    struct Case {
        const char* name;
        std::uint32_t status;
        std::uint32_t width;
        std::uint32_t hStart;
        std::uint32_t vStart;
        std::uint32_t xScale;
        std::uint32_t yScale;
        std::int32_t w;
        std::int32_t h;
    };
    // The height always moves up to a later multiple of 4, so 240 gives 244 and the interlaced 480
    // gives 484. With x scale 0x200 the same lines give 960 + 4, so the x scale affects the height
    // as well as the width.
    const std::uint32_t hRange640 = (108u << 16) | 748u;
    const Case cases[] = {
        // 474 lines over 2 per line: 237, which becomes 240.
        {"237 lines", VI::PixelType16, 320, hRange640, (37u << 16) | 511u, 0x200, 0x400, 320, 240},
        {"240 lines become 244", VI::PixelType16, 320, hRange640, (35u << 16) | 515u, 0x200, 0x400, 320, 244},
        {"wide interlaced at x scale 0x400", VI::PixelType16 | VI::SerrateBit, 640, hRange640, (35u << 16) | 515u,
         0x400, 0x800, 640, 484},
        {"wide interlaced at x scale 0x200", VI::PixelType16 | VI::SerrateBit, 640, hRange640, (35u << 16) | 515u,
         0x200, 0x800, 320, 964},
        {"no width", VI::PixelType16, 0, hRange640, (37u << 16) | 511u, 0x200, 0x400, 0, 0},
        {"no lines", VI::PixelType16, 320, hRange640, (37u << 16) | 37u, 0x200, 0x400, 0, 0},
        {"no y scale", VI::PixelType16, 320, hRange640, (37u << 16) | 511u, 0x200, 0, 0, 0},
    };
    for (const Case& c : cases) {
        VI vi;
        vi.status = c.status;
        vi.width = c.width;
        vi.hStart = c.hStart;
        vi.vStart = c.vStart;
        vi.xScale = c.xScale;
        vi.yScale = c.yScale;
        // Starting from -1 shows that all four elements are written, also in the cases that expect
        // an empty rectangle.
        std::int32_t rect[4] = {-1, -1, -1, -1};
        vi.viewRectangle(rect);
        EXPECT_EQ(rect[0], c.w) << c.name;
        EXPECT_EQ(rect[1], c.h) << c.name;
        EXPECT_EQ(rect[2], 0) << c.name;
        EXPECT_EQ(rect[3], 0) << c.name;
    }
}

TEST(VI, ScalesOffsetsAndGamma) {
    VI vi;
    // The low half holds the scale and the high half the offset, both in 1/1024 units. The scale
    // is inverted, 1024 / 0x200 = 2, while the offset is not: 0x100 / 1024 = 0.25.
    vi.xScale = (0x100u << 16) | 0x200u;
    vi.yScale = (0x800u << 16) | 0x400u;
    EXPECT_EQ(vi.horizontalScale(), 2.0f);
    EXPECT_EQ(vi.verticalScale(), 1.0f);
    EXPECT_EQ(vi.horizontalOffset(), 0.25f);
    EXPECT_EQ(vi.verticalOffset(), 2.0f);
    vi.xScale = 0xF0000u;
    EXPECT_TRUE(std::isinf(vi.horizontalScale())) << "a zero scale field";
    EXPECT_EQ(vi.gamma(), 1.0f);
    vi.status = VI::GammaBit;
    EXPECT_EQ(vi.gamma(), 0.45454544f);
    const float4 crop = VI::defaultCropRect();
    EXPECT_EQ(crop, (float4{0.0f, 0.0f, 1.0f, 1.0f}));
}

// The crop margins are read once per process: each case runs in a new one.
class VICrop : public testing::Test {
protected:
    // This style runs the test binary again for each death test instead of only forking, so a
    // child cannot inherit margins that its parent has already read.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Exits 0 when the crop of "QZV_CROP" (unset for null) matches.
void exitWithCropCheck(const char* value, float4 expected) {
    if (value != nullptr) {
        // The variable has to be in place before the first cropRect() call, which fixes the
        // margins for the rest of the process.
        setenv("QZV_CROP", value, 1);
    } else {
        unsetenv("QZV_CROP");
    }
    const float4 crop = VI::cropRect();
    bool same = true;
    for (int i = 0; i < 4; i++) {
        same = same && std::abs(crop[i] - expected[i]) < 1e-6f;
    }
    // Read once: a later change of the variable does not count.
    setenv("QZV_CROP", "100", 1);
    same = same && VI::cropRect() == crop;
    if (!same) {
        std::fprintf(stderr, "crop %f %f %f %f\n", crop.x, crop.y, crop.z, crop.w);
    }
    std::exit(same ? 0 : 1);
}

TEST_F(VICrop, MarginsFromTheEnvironment) {
    // The rectangle is x, y, width and height as fractions of 320 by 240. The margins come as
    // left, top, right, bottom: "1,2,3,4" gives a width of 1 - (1 + 3) / 320 and a height of 1 -
    // (2 + 4) / 240. The standard equals "4,4,4,8", and a single number applies to all four sides.
    const float4 standard{4.0f / 320, 4.0f / 240, 1.0f - 8.0f / 320, 1.0f - 12.0f / 240};
    EXPECT_EXIT(exitWithCropCheck(nullptr, standard), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(exitWithCropCheck("8", {0.025f, 8.0f / 240, 0.95f, 1.0f - 16.0f / 240}), testing::ExitedWithCode(0),
                "");
    EXPECT_EXIT(exitWithCropCheck("2,3", standard), testing::ExitedWithCode(0), "") << "two numbers";
    EXPECT_EXIT(exitWithCropCheck("1,2,3,4", {1.0f / 320, 2.0f / 240, 1.0f - 4.0f / 320, 1.0f - 6.0f / 240}),
                testing::ExitedWithCode(0), "");
    EXPECT_EXIT(exitWithCropCheck("none", standard), testing::ExitedWithCode(0), "");
}

TEST(VIHistory, FrameRateOfTheLastThreeIntervals) {
    struct Case {
        std::uint32_t intervals[3];
        std::uint32_t rate;
    };
    const Case cases[] = {
        {{2, 2, 2}, 30}, {{2, 2, 3}, 0}, {{0, 0, 0}, 0}, {{4, 4, 4}, 15}, {{1, 1, 1}, 60}, {{7, 7, 7}, 8},
    };
    for (const Case& c : cases) {
        VIHistory history;
        // The 9 must drop out once three more intervals arrive, otherwise no row could give a
        // rate. Equal intervals give 60 / n rounded down, so 7 gives 8; unequal or zero ones give
        // 0.
        history.pushFrameRate(9);
        for (std::uint32_t n : c.intervals) {
            history.pushFrameRate(n);
        }
        EXPECT_EQ(history.getFrameRate(), c.rate) << c.intervals[0] << c.intervals[1] << c.intervals[2];
    }
    VIHistory fresh;
    EXPECT_EQ(fresh.getFrameRate(), 0u);
    fresh.pushFrameRate(2);
    fresh.pushFrameRate(2);
    EXPECT_EQ(fresh.getFrameRate(), 0u) << "one interval is still the initial 0";
}

TEST(VIHistory, RingOfThreeEntries) {
    VIHistory history;
    EXPECT_EQ(history.newestEntry, 0u);
    for (std::uint32_t frame = 1; frame <= 4; frame++) {
        VI vi = ntsc16();
        vi.origin = frame;
        history.pushVI(vi, frame * 10);
        EXPECT_EQ(history.current().vi.origin, frame);
        EXPECT_EQ(history.current().frame, frame * 10);
    }
    // The index moves on before the write: frames 1 to 4 land in entries 1, 2, 0 and 1, so the
    // fourth overwrites the first.
    EXPECT_EQ(history.newestEntry, 1u);
    EXPECT_EQ(history.entries[2].frame, 20u);
    EXPECT_EQ(history.entries[0].frame, 30u);
}

TEST(VIHistory, SameOutputLooksAtGeometryOnly) {
    VIHistory history;
    const VI base = ntsc16();
    history.pushVI(base, 0);
    VI other = base;
    other.origin += 0x1000;
    EXPECT_TRUE(VIHistory::sameOutput(history.current(), other));
    EXPECT_TRUE(VIHistory::differs(history.current(), other)) << "differ only in origin";
    EXPECT_FALSE(VIHistory::differs(history.current(), base));

    other = base;
    // The start words hold two 10-bit fields and the scale words two 12-bit fields. Bits above
    // those fields must not count as a change, and neither must the pixel type.
    other.hStart |= 0xFC00FC00u; // bits outside both fields
    other.xScale |= 0xF000F000u;
    other.status = VI::PixelType32;
    EXPECT_TRUE(VIHistory::sameOutput(history.current(), other));

    // Every call begins with a fresh copy of base, so each flipped bit is judged alone. Bits 27
    // and 11 are the top bits of the upper and lower 12-bit scale fields, which a mask that is too
    // narrow would miss.
    const auto changed = [&](auto change) {
        VI vi = base;
        change(vi);
        return !VIHistory::sameOutput(history.current(), vi);
    };
    EXPECT_TRUE(changed([](VI& vi) { vi.width = 640; }));
    EXPECT_TRUE(changed([](VI& vi) { vi.hStart ^= 1u << 16; }));
    EXPECT_TRUE(changed([](VI& vi) { vi.vStart ^= 1u; }));
    EXPECT_TRUE(changed([](VI& vi) { vi.xScale ^= 1u << 27; }));
    EXPECT_TRUE(changed([](VI& vi) { vi.yScale ^= 1u << 11; }));
}

} // namespace
