// The older render interface behind the interface the layer calls.
#include "RmlUi/Core/RenderInterfaceCompatibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Stands in for a renderer written against the older interface and records each call that reaches
// it. The tests drive the newer interface obtained from GetAdaptedInterface, then compare these
// records with what they asked for. The compiles_geometry flag picks the path: off,
// CompileGeometry returns 0 and draws arrive as raw arrays; on, they arrive as compiled handles.
// It has to be set before the first draw.
class RecordingLegacy : public Rml::RenderInterfaceCompatibility {
public:
    // Copies both arrays, so a test can read them later whatever becomes of the caller's buffers.
    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                        Rml::TextureHandle texture, const Rml::Vector2f& translation) override {
        raw.push_back({std::vector<Rml::Vertex>(vertices, vertices + num_vertices),
                       std::vector<int>(indices, indices + num_indices), texture, translation});
    }
    Rml::CompiledGeometryHandle CompileGeometry(Rml::Vertex*, int num_vertices, int*, int,
                                                Rml::TextureHandle texture) override {
        compiles.push_back(texture);
        // The handle encodes its input so that draws can be told apart: 3 vertices with texture 2
        // give 105, with texture 5 give 108. 0 means not compiled.
        return compiles_geometry ? 100 + static_cast<Rml::CompiledGeometryHandle>(num_vertices) + texture : 0;
    }
    void RenderCompiledGeometry(Rml::CompiledGeometryHandle handle, const Rml::Vector2f&) override {
        compiled_draws.push_back(handle);
    }
    void ReleaseCompiledGeometry(Rml::CompiledGeometryHandle handle) override { released.push_back(handle); }
    void EnableScissorRegion(bool enable) override { scissor_on = enable; }
    void SetScissorRegion(int x, int y, int width, int height) override { scissor = {x, y, width, height}; }
    bool LoadTexture(Rml::TextureHandle& handle, Rml::Vector2i& dimensions, const Rml::String& source) override {
        // On failure neither output is set, so the result a test sees for a missing file is not
        // made up here.
        if (source != "?/ok") {
            return false;
        }
        handle = 7;
        dimensions = {4, 2};
        return true;
    }
    bool GenerateTexture(Rml::TextureHandle& handle, const Rml::byte* source,
                         const Rml::Vector2i& dimensions) override {
        generated_first_byte = source[0];
        generated_size = dimensions;
        handle = 9;
        return true;
    }
    // Starts out false, so a true value proves that the call arrived and carried null.
    void SetTransform(const Rml::Matrix4f* transform) override { transform_is_null = transform == nullptr; }

    struct Raw {
        std::vector<Rml::Vertex> vertices;
        std::vector<int> indices;
        Rml::TextureHandle texture;
        Rml::Vector2f translation;
    };
    bool compiles_geometry = false;
    std::vector<Raw> raw;
    std::vector<Rml::TextureHandle> compiles;
    std::vector<Rml::CompiledGeometryHandle> compiled_draws;
    std::vector<Rml::CompiledGeometryHandle> released;
    bool scissor_on = false;
    std::vector<int> scissor;
    Rml::byte generated_first_byte = 0;
    Rml::Vector2i generated_size;
    bool transform_is_null = false;
};

// The last vertex pairs full blue with alpha 128; if colours were multiplied by alpha on the way,
// its blue would arrive as 128.
const Rml::Vertex triangle[] = {
    {{0, 0}, {255, 0, 0, 255}, {0, 0}},
    {{10, 0}, {0, 255, 0, 255}, {1, 0}},
    {{0, 10}, {0, 0, 255, 128}, {0, 1}},
};
const int triangle_indices[] = {0, 1, 2};

TEST(RenderInterfaceCompatibility, DrawsRawGeometryWhenItCompilesNone) {
    RecordingLegacy legacy;
    Rml::RenderInterface* adapted = legacy.GetAdaptedInterface();
    ASSERT_NE(adapted, nullptr);
    const Rml::CompiledGeometryHandle geometry = adapted->CompileGeometry(triangle, triangle_indices);
    // The adapter gives a handle of its own even though the older interface compiles nothing.
    ASSERT_NE(geometry, 0u);
    adapted->RenderGeometry(geometry, {5, 6}, 0);
    adapted->RenderGeometry(geometry, {1, 1}, 0);

    // One request over two draws: the refusal is remembered for that texture and not tried again.
    EXPECT_EQ(legacy.compiles, (std::vector<Rml::TextureHandle>{0})); // asked once per texture
    ASSERT_EQ(legacy.raw.size(), 2u);
    EXPECT_EQ(legacy.raw[0].vertices.size(), 3u);
    EXPECT_EQ(legacy.raw[0].vertices[2].colour, Rml::Colourb(0, 0, 255, 128));
    EXPECT_EQ(legacy.raw[0].vertices[1].position, Rml::Vector2f(10, 0));
    EXPECT_EQ(legacy.raw[0].indices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(legacy.raw[0].texture, 0u);
    EXPECT_EQ(legacy.raw[0].translation, Rml::Vector2f(5, 6));

    adapted->ReleaseGeometry(geometry);
    adapted->RenderGeometry(geometry, {0, 0}, 0); // released: draws nothing
    EXPECT_EQ(legacy.raw.size(), 2u);
    // Nothing was compiled, so no handle may be released, not even the 0 that stood for the
    // refusal.
    EXPECT_TRUE(legacy.released.empty());
}

// The newer interface names the texture at the draw and the older one when compiling, so one
// geometry may stand for several compiled handles, one for each texture it was drawn with.
TEST(RenderInterfaceCompatibility, UsesCompiledGeometryPerTexture) {
    RecordingLegacy legacy;
    legacy.compiles_geometry = true;
    Rml::RenderInterface* adapted = legacy.GetAdaptedInterface();
    const Rml::CompiledGeometryHandle geometry = adapted->CompileGeometry(triangle, triangle_indices);
    adapted->RenderGeometry(geometry, {}, 2);
    adapted->RenderGeometry(geometry, {}, 2);
    adapted->RenderGeometry(geometry, {}, 5);
    EXPECT_TRUE(legacy.raw.empty());
    EXPECT_EQ(legacy.compiled_draws, (std::vector<Rml::CompiledGeometryHandle>{105, 105, 108}));
    adapted->ReleaseGeometry(geometry);
    std::vector<Rml::CompiledGeometryHandle> released = legacy.released;
    // Sorted in a copy, as the order of release is not what is tested.
    std::sort(released.begin(), released.end());
    // Each handle goes back once. A second 105 would mean that the repeated draw with texture 2
    // had compiled again.
    EXPECT_EQ(released, (std::vector<Rml::CompiledGeometryHandle>{105, 108}));
}

TEST(RenderInterfaceCompatibility, PassesTexturesScissorAndTransform) {
    RecordingLegacy legacy;
    Rml::RenderInterface* adapted = legacy.GetAdaptedInterface();
    Rml::Vector2i size;
    // The newer call returns the handle itself, with 0 for failure, in place of a bool and an
    // output handle.
    EXPECT_EQ(adapted->LoadTexture(size, "?/ok"), 7u);
    EXPECT_EQ(size, Rml::Vector2i(4, 2));
    EXPECT_EQ(adapted->LoadTexture(size, "missing.png"), 0u);

    const Rml::byte pixels[8] = {200, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(adapted->GenerateTexture(pixels, {2, 1}), 9u);
    EXPECT_EQ(legacy.generated_first_byte, 200);
    EXPECT_EQ(legacy.generated_size, Rml::Vector2i(2, 1));

    adapted->EnableScissorRegion(true);
    // The last two numbers are a size: the region ends at 53, 64, yet 50 and 60 must arrive.
    adapted->SetScissorRegion(Rml::Rectanglei::FromPositionSize({3, 4}, {50, 60}));
    EXPECT_TRUE(legacy.scissor_on);
    EXPECT_EQ(legacy.scissor, (std::vector<int>{3, 4, 50, 60}));
    adapted->SetTransform(nullptr);
    EXPECT_TRUE(legacy.transform_is_null);
}

} // namespace
