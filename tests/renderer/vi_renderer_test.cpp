// The VI blit's window geometry and push constants, as pure logic.

#include "lanth/framebuffers/vi_renderer.hpp"

#include "vi_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace Lanth {
namespace {

VI ntsc16() {
    return test::ntsc16Picture(0x100000);
}

// The expected rectangles follow from the largest 4:3 picture that fits the window, centred. At
// 1280 x 720 that is 960 x 720 starting at x = 160, three window pixels per source pixel. The
// margins scale alike: left 160 + 4 * 3 = 172, right 1120 - 4 * 3 = 1108, top 4 * 3 = 12 and
// bottom 720 - 8 * 3 = 696.
TEST(VIRenderer, ThePictureKeepsItsAspectAndTheScissorCutsTheCropMargins) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        float scale[2];
        // Divides the render scale back out: 6 with a multiplier of 2 must give the same
        // rectangles as 3 with 1.
        std::uint32_t multiplier;
        kestra::RenderViewport viewport;
        kestra::RenderRect scissor;
    };
    // Crop margins 4, 4, 4, 8 of a 320 x 240 frame.
    const Case cases[] = {
        {640, 480, {2.0f, 2.0f}, 1, {0.0f, 0.0f, 640.0f, 480.0f}, {8, 8, 632, 464}},
        {1280, 720, {3.0f, 3.0f}, 1, {160.0f, 0.0f, 960.0f, 720.0f}, {172, 12, 1108, 696}},
        // A downsampled target lands on the same window rectangle.
        {1280, 720, {6.0f, 6.0f}, 2, {160.0f, 0.0f, 960.0f, 720.0f}, {172, 12, 1108, 696}},
        // A tall window: bars above and below.
        {640, 960, {1.0f, 1.0f}, 1, {0.0f, 240.0f, 640.0f, 480.0f}, {8, 248, 632, 704}},
    };
    for (const Case& c : cases) {
        kestra::RenderViewport viewport;
        kestra::RenderRect scissor;
        VIRenderer::computeOutputRect(c.width, c.height, ntsc16(), c.scale, c.multiplier, false, viewport, scissor);
        EXPECT_FLOAT_EQ(viewport.x, c.viewport.x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(viewport.y, c.viewport.y) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(viewport.width, c.viewport.width) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(viewport.height, c.viewport.height) << c.width << "x" << c.height;
        EXPECT_EQ(viewport.minDepth, 0.0f);
        EXPECT_EQ(viewport.maxDepth, 1.0f);
        EXPECT_EQ(scissor.left, c.scissor.left) << c.width;
        EXPECT_EQ(scissor.top, c.scissor.top) << c.width;
        EXPECT_EQ(scissor.right, c.scissor.right) << c.width;
        EXPECT_EQ(scissor.bottom, c.scissor.bottom) << c.width;
    }
}

// What the present need not clear first: the blit writes every pixel of it.
TEST(VIRenderer, TheBlitWritesTheScissorInsideTheViewportAndTheClip) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        float scale;
        std::optional<kestra::RenderRect> clip;
        kestra::RenderRect written;
    };
    // In the fourth case the scissor 8, 248, 632, 704 is cut by the clip's right edge 320 and
    // bottom edge 300. In the last one the clip ends at y = 100, above the scissor's top at 248,
    // and the result is expected as all zeros rather than a rectangle with crossed edges.
    const Case cases[] = {
        {640, 480, 2.0f, std::nullopt, {8, 8, 632, 464}},
        {1280, 720, 3.0f, std::nullopt, {172, 12, 1108, 696}},
        // Viewport 0.5 to 640.5 across; the scissor's edges 8.5 and 632.5 round up.
        {641, 480, 1.0f, std::nullopt, {9, 8, 633, 464}},
        {640, 960, 1.0f, kestra::RenderRect{0, 0, 320, 300}, {8, 248, 320, 300}},
        // A clip above the picture: nothing written.
        {640, 960, 1.0f, kestra::RenderRect{0, 0, 100, 100}, {0, 0, 0, 0}},
    };
    const VI vi = ntsc16();
    for (const Case& c : cases) {
        VIRenderer::RenderParams params;
        // Only the address is stored, so the picture must stay alive for as long as the params are
        // used.
        params.vi = &vi;
        params.resolutionScale[0] = c.scale;
        params.resolutionScale[1] = c.scale;
        params.clip = c.clip;
        const kestra::RenderRect written = VIRenderer::writtenRect(c.width, c.height, params);
        EXPECT_EQ(written.left, c.written.left) << c.width << "x" << c.height;
        EXPECT_EQ(written.top, c.written.top) << c.width << "x" << c.height;
        EXPECT_EQ(written.right, c.written.right) << c.width << "x" << c.height;
        EXPECT_EQ(written.bottom, c.written.bottom) << c.width << "x" << c.height;
    }
}

TEST(VIRenderer, RemovedBordersMakeTheReferenceTheActiveLines) {
    float size[2];
    // With borders removed the width follows from the active lines at 4:3, 237 * 4 / 3 = 316.
    // Without that, the line count has no effect and the full 320 x 240 frame is the reference.
    VIRenderer::referenceSize(237, true, size);
    EXPECT_EQ(size[0], 316.0f);
    EXPECT_EQ(size[1], 237.0f);
    VIRenderer::referenceSize(237, false, size);
    EXPECT_EQ(size[0], 320.0f);
    EXPECT_EQ(size[1], 240.0f);
}

TEST(VIRenderer, PushConstantsScaleTheViewAndCarryTheGamma) {
    VI vi = ntsc16();
    VIRenderer::RenderParams params;
    params.vi = &vi;
    // The two axes get different scales so that swapping them would show. The view becomes 320 * 4
    // / 2 = 640 by 240 * 3 / 2 = 360, while the texture size passes through unscaled.
    params.resolutionScale[0] = 4.0f;
    params.resolutionScale[1] = 3.0f;
    params.downsampleMultiplier = 2;
    params.textureWidth = 700;
    params.textureHeight = 500;
    VIRenderer::Constants constants = VIRenderer::constantsFor(params);
    EXPECT_EQ(constants.videoResolution[0], 640.0f);
    EXPECT_EQ(constants.videoResolution[1], 360.0f);
    EXPECT_EQ(constants.textureResolution[0], 700.0f);
    EXPECT_EQ(constants.textureResolution[1], 500.0f);
    EXPECT_EQ(constants.gamma, 1.0f);
    // The params point at this same object, so the changed status reaches the next constantsFor
    // call without setting them again.
    vi.status |= VI::GammaBit;
    EXPECT_FLOAT_EQ(VIRenderer::constantsFor(params).gamma, 1.0f / 2.2f);
}

} // namespace
} // namespace Lanth
