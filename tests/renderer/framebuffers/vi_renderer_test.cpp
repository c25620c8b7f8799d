// The VI blit's window geometry and push constants, as pure logic.

#include "lanth/framebuffers/vi_renderer.hpp"

#include "vi_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace Lanth {
namespace {

// The active area is 748 - 108 = 640 units wide, which the x scale 0x200 (one half) turns into 320
// pixels. Its 511 - 37 = 474 half-lines make 237 lines, the count given to referenceSize() below.
VI ntsc16() {
    return test::ntsc16Picture(0x100000);
}

// The blit's parameters of a texture shown with a filtering at a scale.
VIRenderer::RenderParams blitParams(const VI& vi, UserConfiguration::Filtering filtering, float scale,
                                    std::uint32_t multiplier, const std::uint32_t texture[2],
                                    kestra::RenderFormat format) {
    // The result keeps a pointer to vi, so the VI must outlive it: pass a named variable, never
    // the temporary that ntsc16() returns.
    VIRenderer::RenderParams params;
    params.vi = &vi;
    params.filtering = filtering;
    params.resolutionScale[0] = scale;
    params.resolutionScale[1] = scale;
    // The multiplier divides the resolution scale again: 6 with a multiplier of 2 covers the same
    // window pixels as 3 with 1.
    params.downsampleMultiplier = multiplier;
    params.textureWidth = texture[0];
    params.textureHeight = texture[1];
    params.textureFormat = format;
    return params;
}

// The largest 4:3 rectangle that fits is centred in the window. At 1280 x 720 the height decides:
// 720 / 240 = 3 pixels a line, so the picture is 960 wide with (1280 - 960) / 2 = 160 of bar on
// each side. The margins grow by the same 3: left 160 + 4 * 3 = 172, bottom 720 - 8 * 3 = 696.
TEST(VIRenderer, ThePictureKeepsItsAspectAndTheScissorCutsTheCropMargins) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        // The window rectangle does not follow this scale alone: the 640 x 960 case has scale 1,
        // yet its margins are 4 * 2 = 8 pixels because the picture is fitted at 2 window pixels a
        // line.
        float scale[2];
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
        // The viewport is compared as floats, since centring can leave it on half pixels; the
        // scissor below is in whole pixels and must match exactly.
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
        // Without a clip the whole scissor counts as written. With one, the two are intersected:
        // {8, 248, 632, 704} cut by {0, 0, 320, 300} leaves {8, 248, 320, 300}. Where they do not
        // meet, the result is all zeros and not a rectangle with its edges crossed.
        std::optional<kestra::RenderRect> clip;
        kestra::RenderRect written;
    };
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
        // Filtering and texture stay at their defaults, because the written rectangle is settled
        // by the window, the VI, the scale and the clip.
        VIRenderer::RenderParams params;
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

// With borders removed the height is the line count itself and the width keeps 4:3, 237 * 4 / 3 =
// 316. Otherwise the line count is ignored and the reference stays 320 x 240.
TEST(VIRenderer, RemovedBordersMakeTheReferenceTheActiveLines) {
    float size[2];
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
    // Different scales on the two axes, so that a swap would show: 320 * 4 / 2 = 640 across and
    // 240 * 3 / 2 = 360 down. The texture size is passed on unscaled.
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
    // params points at vi, so the second constantsFor() call sees the bit without params being
    // filled again.
    vi.status |= VI::GammaBit;
    EXPECT_FLOAT_EQ(VIRenderer::constantsFor(params).gamma, 1.0f / 2.2f);
}

// The whole-texel program stands in for the filtering's only where each pixel
// shows the texel under its centre as it is.
TEST(VIRenderer, TheWholeTexelProgramIsTakenOnlyWhereEachPixelShowsOneTexel) {
    using Filtering = UserConfiguration::Filtering;
    // A 320 x 240 picture at 3 pixels a texel in a 1280 x 720 window.
    struct Setup {
        // The defaults satisfy every condition, 960 / 320 and 720 / 240 both being 3. A case that
        // expects false therefore breaks one condition and leaves the others met.
        Filtering filtering = Filtering::AntiAliasedPixelScaling;
        float scale = 1.0f;
        std::uint32_t multiplier = 1;
        std::uint32_t texture[2] = {320, 240};
        kestra::RenderFormat format = kestra::RenderFormat::R8G8B8A8_UNORM;
        bool gamma = false;
        kestra::RenderViewport viewport{160.0f, 0.0f, 960.0f, 720.0f, 0.0f, 1.0f};
        kestra::RenderRect scissor{160, 0, 1120, 720};
    };
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(Setup&);
        bool whole;
    };
    const Case cases[] = {
        {"pixel scaling, 3 pixels a texel", [](Setup&) {}, true},
        {"nearest, 3 pixels a texel", [](Setup& s) { s.filtering = Filtering::Nearest; }, true},
        {"linear, 3 pixels a texel", [](Setup& s) { s.filtering = Filtering::Linear; }, false},
        {"linear, a pixel a texel",
         [](Setup& s) {
             // Linear blends neighbouring texels unless a pixel's centre falls on a texel's
             // centre. Scale 3 makes the video 960 x 720, the size of the viewport, so each pixel
             // meets one texel.
             s.filtering = Filtering::Linear;
             s.scale = 3.0f;
             s.texture[0] = 960;
             s.texture[1] = 720;
         },
         true},
        {"downsampled, a pixel a texel",
         [](Setup& s) {
             // 6 / 2 = 3 again gives a 960 x 720 video, and the texture has the size left after
             // downsampling.
             s.scale = 6.0f;
             s.multiplier = 2;
             s.texture[0] = 960;
             s.texture[1] = 720;
         },
         true},
        {"8-bit BGRA texture", [](Setup& s) { s.format = kestra::RenderFormat::B8G8R8A8_UNORM; }, true},
        {"2.5 pixels a texel",
         [](Setup& s) {
             // 800 / 320 = 2.5. The scissor shrinks too, to stay inside the viewport, so that only
             // the ratio can refuse the case.
             s.viewport = {0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 1.0f};
             s.scissor = {0, 0, 800, 600};
         },
         false},
        {"2.5 pixels a texel down only",
         [](Setup& s) {
             s.filtering = Filtering::Nearest;
             // Across it is still 960 / 320 = 3; one axis that is not whole is enough to refuse.
             s.viewport.height = 600.0f;
             s.scissor.bottom = 600;
         },
         false},
        {"viewport off the pixel edges",
         [](Setup& s) {
             s.viewport.x = 160.5f;
             // Moved with the viewport: a left edge of 160 would lie outside 160.5 and refuse the
             // case for another reason.
             s.scissor.left = 161;
         },
         false},
        {"texture wider than the video", [](Setup& s) { s.texture[0] = 322; }, false},
        {"16-bit texture", [](Setup& s) { s.format = kestra::RenderFormat::R16G16B16A16_UNORM; }, false},
        {"format not given", [](Setup& s) { s.format = kestra::RenderFormat::UNKNOWN; }, false},
        {"gamma", [](Setup& s) { s.gamma = true; }, false},
        {"scissor left of the viewport", [](Setup& s) { s.scissor.left = 150; }, false},
        {"scissor below the viewport", [](Setup& s) { s.scissor.bottom = 721; }, false},
    };
    for (const Case& c : cases) {
        // A new Setup and a new VI for each case, so that no change or gamma bit carries over to
        // the next.
        Setup setup;
        c.change(setup);
        VI vi = ntsc16();
        if (setup.gamma) {
            vi.status |= VI::GammaBit;
        }
        const VIRenderer::RenderParams params =
            blitParams(vi, setup.filtering, setup.scale, setup.multiplier, setup.texture, setup.format);
        EXPECT_EQ(VIRenderer::showsWholeTexels(params, setup.viewport, setup.scissor), c.whole) << c.name;
    }
}

// A 480 x 240 picture (the synthetic cartridge's) 4 rows a texel row in a
// 1280 x 960 window is shaded one row a texel row only where every window row
// of a texel row samples the same texels.
TEST(VIRenderer, ATexelRowIsShadedOnceOnlyWhereItsWindowRowsAreTheSame) {
    using Filtering = UserConfiguration::Filtering;
    struct Setup {
        Filtering filtering = Filtering::AntiAliasedPixelScaling;
        float scale = 1.0f;
        std::uint32_t multiplier = 1;
        kestra::RenderFormat format = kestra::RenderFormat::R8G8B8A8_UNORM;
        bool gamma = false;
        // Across, 1280 / 480 is not whole, so whole texels are out of the question here, but down
        // 960 / 240 = 4 is, and the rows can still be shared.
        kestra::RenderViewport viewport{0.0f, 0.0f, 1280.0f, 960.0f, 0.0f, 1.0f};
    };
    struct Case {
        const char* name;
        void (*change)(Setup&);
        // 1 means that no rows are shared. It is also the answer for 3 rows a texel row under
        // pixel scaling, though 3 is whole; 2, 4 and 8 are taken.
        std::uint32_t rows;
    };
    const Case cases[] = {
        {"pixel scaling, 4 rows a texel row", [](Setup&) {}, 4},
        {"nearest", [](Setup& s) { s.filtering = Filtering::Nearest; }, 4},
        {"nearest, gamma",
         [](Setup& s) {
             // Gamma and a 16-bit texture rule out sharing under pixel scaling, but not under
             // nearest.
             s.filtering = Filtering::Nearest;
             s.gamma = true;
         },
         4},
        {"nearest, 16-bit texture",
         [](Setup& s) {
             s.filtering = Filtering::Nearest;
             s.format = kestra::RenderFormat::R16G16B16A16_UNORM;
         },
         4},
        {"linear", [](Setup& s) { s.filtering = Filtering::Linear; }, 1},
        {"8-bit BGRA texture", [](Setup& s) { s.format = kestra::RenderFormat::B8G8R8A8_UNORM; }, 4},
        {"gamma", [](Setup& s) { s.gamma = true; }, 1},
        {"16-bit texture", [](Setup& s) { s.format = kestra::RenderFormat::R16G16B16A16_UNORM; }, 1},
        {"format not given", [](Setup& s) { s.format = kestra::RenderFormat::UNKNOWN; }, 1},
        {"bars above and below", [](Setup& s) { s.viewport.y = 32.0f; }, 4},
        {"downsampled",
         [](Setup& s) {
             s.scale = 2.0f;
             s.multiplier = 2;
         },
         4},
        {"8 rows a texel row", [](Setup& s) { s.scale = 0.5f; }, 8},
        {"2 rows a texel row", [](Setup& s) { s.viewport.height = 480.0f; }, 2},
        {"one row a texel row", [](Setup& s) { s.viewport.height = 240.0f; }, 1},
        {"3 rows a texel row", [](Setup& s) { s.viewport.height = 720.0f; }, 1},
        {"2.5 rows a texel row", [](Setup& s) { s.viewport.height = 600.0f; }, 1},
        {"viewport top off the pixel edges", [](Setup& s) { s.viewport.y = 0.5f; }, 1},
        {"texel rows not whole",
         [](Setup& s) {
             // The ratio is still 4, but 240 * 1.01 = 242.4 texel rows is not a whole number,
             // which refuses it.
             s.scale = 1.01f;
             s.viewport.height = 4.0f * (240.0f * 1.01f);
         },
         1},
    };
    for (const Case& c : cases) {
        Setup setup;
        c.change(setup);
        VI vi = ntsc16();
        vi.width = 480;
        // 640 * 0x300 / 0x400 = 480 pixels across, to go with the width above.
        vi.xScale = 0x300;
        if (setup.gamma) {
            vi.status |= VI::GammaBit;
        }
        // The texture keeps this size whatever the scale. At scale 0.5 the video has 120 rows, and
        // 960 / 120 gives the 8 expected above.
        const std::uint32_t texture[2] = {480, 240};
        const VIRenderer::RenderParams params =
            blitParams(vi, setup.filtering, setup.scale, setup.multiplier, texture, setup.format);
        EXPECT_EQ(VIRenderer::rowsATexelRow(params, setup.viewport), c.rows) << c.name;
    }
}

} // namespace
} // namespace Lanth
