// Render-target arithmetic and the manager's lookups, without a GPU.

#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/render_target_manager.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

namespace Lanth {
namespace {

TEST(RenderTargetScale, ComputeScaledSize) {
    struct Case {
        float sx, sy;
        std::uint32_t width, height;
        std::int32_t misalignment;
    };
    // Here c is 320 times the vertical scale, and 80 is half the gap between c and the scaled
    // width of 800. In the 3.0 case 80 mod 3 is 2, which leaves a misalignment of 1. The last two
    // cases show the limits: 32000 is cut to 16384, and a scale of zero still gives one pixel.
    const Case cases[] = {
        {2.0f, 2.0f, 640, 480, 0},         {2.5f, 2.0f, 800, 480, 0}, // c = 640, (2 - 80 mod 2) mod 2
        {2.25f, 2.0f, 720, 480, 0},                                   // (2 - 40 mod 2) mod 2
        {2.5f, 3.0f, 800, 720, 1},                                    // c = 960, g = 3, (3 - 80 mod 3) mod 3
        {2.00625f, 2.0f, 642, 480, 1},                                // one extra pixel on each side
        {100.0f, 100.0f, 16384, 16384, 0}, {0.0f, 0.0f, 1, 1, 0},
    };
    for (const Case& c : cases) {
        const float scale[2] = {c.sx, c.sy};
        const RenderTarget::ScaledSize size = RenderTarget::computeScaledSize(320, 240, scale);
        EXPECT_EQ(size.width, c.width) << c.sx << "x" << c.sy;
        EXPECT_EQ(size.height, c.height) << c.sx << "x" << c.sy;
        EXPECT_EQ(size.misalignment, c.misalignment) << c.sx << "x" << c.sy;
    }
}

TEST(RenderTargetScale, AdjustResolutionScaleMakesTheWidthEven) {
    struct Case {
        std::uint32_t width;
        float sx;
        float adjusted;
    };
    // The scaled width is rounded and then raised to an even number: 320 * 2.003 is 640.96, so 641
    // and then 642, while 321 at scale 1 becomes 322. A width that is already even keeps its
    // scale.
    const Case cases[] = {
        {320, 2.003f, 642.0f / 320.0f}, // b = 641, raised to 642: 2.00625
        {320, 2.0f, 2.0f},
        {321, 1.0f, 322.0f / 321.0f},
    };
    for (const Case& c : cases) {
        const float scale[2] = {c.sx, 1.5f};
        float adjusted[2] = {};
        RenderTarget::adjustResolutionScale(c.width, scale, adjusted);
        // Only the horizontal scale is changed, and it is the even width divided by the original
        // one, so an exact comparison holds.
        EXPECT_EQ(adjusted[0], c.adjusted) << c.width << " at " << c.sx;
        EXPECT_EQ(adjusted[1], 1.5f);
    }
    // Ties this test to the 2.00625 case above, where the adjusted scale gives a width of exactly
    // 642.
    EXPECT_EQ(642.0f / 320.0f, 2.00625f);
}

TEST(RenderTargetScale, DownsampledSize) {
    struct Case {
        std::uint32_t width, height, multiplier, outWidth, outHeight;
    };
    // The division drops the remainder, so 320 / 3 gives 106, but a side never falls below one
    // pixel: 2 / 3 would be 0 and becomes 1.
    const Case cases[] = {
        {320, 240, 3, 106, 80},
        {320, 240, 2, 160, 120},
        {2, 240, 3, 1, 80},
        {320, 240, 1, 320, 240},
    };
    for (const Case& c : cases) {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        RenderTarget::downsampledSize(c.width, c.height, c.multiplier, width, height);
        EXPECT_EQ(width, c.outWidth);
        EXPECT_EQ(height, c.outHeight);
    }
}

TEST(RenderTargetKeyTest, NullAndHash) {
    // A key is null when its width or its last field is zero; a non-zero address does not help.
    EXPECT_TRUE((RenderTargetKey{0x1000, 0, 2, 1}).isNull());
    EXPECT_TRUE((RenderTargetKey{0x1000, 320, 2, 0}).isNull());
    const RenderTargetKey key{0x1000, 320, 2, 1};
    EXPECT_FALSE(key.isNull());
    // The hash covers the four fields as consecutive 32-bit words in this order, so changing the
    // order or width of a field changes every hash.
    const std::uint32_t words[4] = {0x1000, 320, 2, 1};
    EXPECT_EQ(key.hash(), XXH3_64bits(words, sizeof words));
}

TEST(RenderTargetManagerTest, OverridesUnlessIgnored) {
    RenderTargetManager manager;
    kestra::RenderMultisampling four;
    four.sampleCount = 4;
    // Set before the first get, because a target takes over the multisampling and HDR settings
    // when it is created.
    manager.setMultisampling(four);
    manager.setUsesHDR(true);
    const RenderTargetKey key{0x2000, 320, 2, RenderTargetKey::Depth};

    RenderTarget& owned = manager.get(key);
    EXPECT_EQ(owned.address, 0x2000u);
    EXPECT_EQ(owned.usage, 2u);
    EXPECT_EQ(owned.multisampling.sampleCount, 4u);
    EXPECT_EQ(owned.usesHDR, 1);
    // get creates the record only; the target has no size or contents yet.
    EXPECT_TRUE(owned.isEmpty());
    EXPECT_EQ(&manager.get(key), &owned);

    // The manager refers to this local object without owning it, so the override is removed before
    // the test ends. Being declared later, the object is also destroyed before the manager.
    RenderTarget interpolation(0x2000, 1, kestra::RenderMultisampling(), false);
    manager.setOverride(key, &interpolation);
    EXPECT_EQ(&manager.get(key), &interpolation);
    // Passing true skips the override and reaches the manager's own target, which stayed in place
    // underneath.
    EXPECT_EQ(&manager.get(key, true), &owned);
    manager.removeOverride(key);
    EXPECT_EQ(&manager.get(key), &owned);

    manager.setOverride(key, &interpolation);
    // Ends the life of the target behind `owned`, so that reference must not be used from here on.
    manager.destroyAll();
    EXPECT_TRUE(manager.targets.empty());
    EXPECT_EQ(&manager.get(key), &interpolation) << "overrides outlive destroyAll";
    // Bypasses the override to make the manager create a new target. It gets 4 samples again,
    // since destroyAll drops the targets but not the settings.
    RenderTarget& recreated = manager.get(key, true);
    EXPECT_EQ(recreated.multisampling.sampleCount, 4u);
    manager.removeOverride(key);
}

} // namespace
} // namespace Lanth
