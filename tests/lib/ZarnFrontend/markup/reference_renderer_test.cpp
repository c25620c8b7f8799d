// The CPU reference renderer itself: coverage, blending, sampling, scissor and
// transform, against values worked out by hand.

#include "reference_renderer.hpp"

#include <gtest/gtest.h>

namespace {

using ui_test::ReferenceRenderer;
using ui_test::Rgba;

using ui_test::Quad;
using ui_test::quad;

void draw(ReferenceRenderer& r, Quad q, Rml::TextureHandle texture = 0, Rml::Vector2f translation = {}) {
    r.RenderGeometry(q.vertices, 4, q.indices, 6, texture, translation);
}

TEST(ReferenceRenderer, SharedEdgesCoverEachPixelOnceByTheTopLeftRule) {
    ReferenceRenderer r(8, 8);
    // Half-transparent: a pixel covered twice would show more than 128 alpha.
    draw(r, quad(0, 0, 4, 4, {255, 255, 255, 128}));
    draw(r, quad(4, 0, 8, 4, {255, 255, 255, 128}));
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(r.Pixel(x, y).a, y < 4 ? 128 : 0) << x << "," << y;
        }
    }
    // Centres exactly on a left or top edge are in; on a right or bottom edge out.
    ReferenceRenderer edges(4, 4);
    draw(edges, quad(0.5f, 0.5f, 2.5f, 2.5f, {255, 0, 0, 255}));
    EXPECT_EQ(edges.Pixel(0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(edges.Pixel(1, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(edges.Pixel(2, 1), Rgba{});
    EXPECT_EQ(edges.Pixel(1, 2), Rgba{});
}

TEST(ReferenceRenderer, BlendsStraightColourOverTheTarget) {
    ReferenceRenderer r(2, 1);
    r.Clear({0, 0, 200, 255});
    draw(r, quad(0, 0, 1, 1, {255, 0, 0, 64}));
    // colour: 255 x 64/255 + 200 x (1 - 64/255) in blue; alpha: 64/255 + 1 x (1 - 64/255).
    EXPECT_EQ(r.Pixel(0, 0), (Rgba{64, 0, 150, 255}));
    EXPECT_EQ(r.Pixel(1, 0), (Rgba{0, 0, 200, 255}));
}

TEST(ReferenceRenderer, ReservedHandlesScissorAndTransform) {
    ReferenceRenderer r(10, 10);
    draw(r, quad(0, 0, 10, 10, {10, 20, 30, 255}), 1); // handle 1 samples transparent black
    EXPECT_EQ(r.Pixel(5, 5), Rgba{});
    r.EnableScissorRegion(true);
    r.SetScissorRegion(2, 3, 4, 2);
    draw(r, quad(0, 0, 10, 10, {10, 20, 30, 255}));
    EXPECT_EQ(r.Pixel(2, 3), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(r.Pixel(5, 4), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(r.Pixel(6, 4), Rgba{});
    EXPECT_EQ(r.Pixel(2, 5), Rgba{});
    r.EnableScissorRegion(false);
    r.Clear();
    // The translation is added before the transform: x' = 2 (x + 1), y' = y.
    Rml::Matrix4f m = Rml::Matrix4f::Identity();
    m(0, 0) = 2.0f;
    r.SetTransform(&m);
    draw(r, quad(0, 0, 2, 1, {0, 255, 0, 255}), 0, {1, 0});
    EXPECT_EQ(r.Pixel(1, 0), Rgba{});
    EXPECT_EQ(r.Pixel(2, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(r.Pixel(5, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(r.Pixel(6, 0), Rgba{});
}

TEST(ReferenceRenderer, SamplesBilinearlyWithClampedEdgesAndModulatesByVertexColour) {
    ReferenceRenderer r(4, 1);
    const Rml::byte texels[8] = {0, 0, 0, 255, 200, 100, 40, 255};
    Rml::TextureHandle texture = 0;
    ASSERT_TRUE(r.GenerateTexture(texture, texels, {2, 1}));
    EXPECT_GE(texture, 2u);
    draw(r, quad(0, 0, 4, 1, {255, 255, 255, 255}), texture);
    // Pixel centres at u = 1/8, 3/8, 5/8, 7/8: texel positions -0.25, 0.25, 0.75, 1.25.
    EXPECT_EQ(r.Pixel(0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(r.Pixel(1, 0), (Rgba{50, 25, 10, 255}));
    EXPECT_EQ(r.Pixel(2, 0), (Rgba{150, 75, 30, 255}));
    EXPECT_EQ(r.Pixel(3, 0), (Rgba{200, 100, 40, 255}));
    r.Clear();
    draw(r, quad(0, 0, 4, 1, {255, 128, 0, 255}), texture);
    EXPECT_EQ(r.Pixel(3, 0), (Rgba{200, 50, 0, 255}));
    Rml::TextureHandle empty = 99;
    EXPECT_TRUE(r.GenerateTexture(empty, texels, {0, 1}));
    EXPECT_EQ(empty, 0u);
    r.ReleaseTexture(texture);
    r.ReleaseTexture(0);
    EXPECT_EQ(r.LiveTextures(), 0);
    EXPECT_TRUE(r.HasTexture(0));
}

TEST(ReferenceRenderer, UnknownQueuedNameIsTransparentAndTheFirstQueuedNameWins) {
    ReferenceRenderer r(1, 1);
    Rml::TextureHandle handle = 0;
    Rml::Vector2i size;
    ASSERT_TRUE(r.LoadTexture(handle, size, "?/nothing"));
    EXPECT_EQ(handle, 1u);
    EXPECT_EQ(size, (Rml::Vector2i{1, 1}));
    EXPECT_FALSE(r.LoadTexture(handle, size, "/no/such/file.png"));
}

} // namespace
