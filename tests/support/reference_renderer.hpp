#pragma once

// A CPU renderer of the UI render interface into an RGBA8 image, for pixel tests
// of the markup layer and as the reference GPU drawing is compared with.
//
// It follows the UI render interface's rules: 20-byte vertices, 32-bit indices,
// texture handle 0 samples opaque white and 1 transparent black, images handed
// in by name are decoded on LoadTexture (the first name handed in wins), blend
// colour = src x src alpha + dst x (1 - src alpha), alpha = src + dst x (1 - src
// alpha), scissor in target pixels untouched by the transform. Triangles cover
// the pixel centres inside them, ties by the top-left rule; textures are sampled
// bilinearly with clamped coordinates. Sources not handed in are read as files;
// an unknown "?" name gives the transparent texture, as on the GPU.

#include "RmlUi/Core/Matrix4.h"
#include "RmlUi/Core/RenderInterface.h"
#include "RmlUi/Core/RenderInterfaceCompatibility.h"
#include "RmlUi/Core/Vertex.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ui_test {

// A rectangle as two triangles of one colour, texture coordinates 0 to 1 across it.
struct Quad {
    Rml::Vertex vertices[4];
    int indices[6] = {0, 1, 2, 0, 2, 3};
};

inline Quad quad(float x0, float y0, float x1, float y1, Rml::Colourb colour) {
    Quad q;
    q.vertices[0] = {{x0, y0}, colour, {0, 0}};
    q.vertices[1] = {{x1, y0}, colour, {1, 0}};
    q.vertices[2] = {{x1, y1}, colour, {1, 1}};
    q.vertices[3] = {{x0, y1}, colour, {0, 1}};
    return q;
}

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& other) const = default;
};

class ReferenceRenderer : public Rml::RenderInterfaceCompatibility {
public:
    ReferenceRenderer(int width, int height);

    void Clear(Rgba colour = {});
    int Width() const { return width; }
    int Height() const { return height; }
    Rgba Pixel(int x, int y) const;
    // Encoded image bytes under a source name, as the UI's image queue takes them.
    void QueueImage(const std::string& source, std::vector<char> bytes);
    // Textures made and not released, the reserved two left out.
    int LiveTextures() const;
    bool HasTexture(Rml::TextureHandle handle) const { return textures.count(handle) != 0; }
    int DrawCount() const { return draws; }

    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                        Rml::TextureHandle texture, const Rml::Vector2f& translation) override;
    void EnableScissorRegion(bool enable) override { scissor_enabled = enable; }
    void SetScissorRegion(int x, int y, int width, int height) override;
    bool LoadTexture(Rml::TextureHandle& texture_handle, Rml::Vector2i& texture_dimensions,
                     const Rml::String& source) override;
    bool GenerateTexture(Rml::TextureHandle& texture_handle, const Rml::byte* source,
                         const Rml::Vector2i& source_dimensions) override;
    void ReleaseTexture(Rml::TextureHandle texture) override;
    void SetTransform(const Rml::Matrix4f* transform) override;

private:
    struct Texture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    void Sample(const Texture& texture, double u, double v, double out[4]) const;
    void Triangle(const Rml::Vertex& a, const Rml::Vertex& b, const Rml::Vertex& c, const Texture& texture,
                  Rml::Vector2f translation);

    int width, height;
    std::vector<std::uint8_t> pixels;
    bool scissor_enabled = false;
    int scissor[4] = {0, 0, 0, 0};
    Rml::Matrix4f transform = Rml::Matrix4f::Identity();
    std::map<Rml::TextureHandle, Texture> textures;
    std::map<std::string, std::vector<char>> images;
    Rml::TextureHandle next_handle = 2;
    int draws = 0;
};

// Forwards to another render interface and counts what it is asked: compiled
// geometry (to show geometry kept between frames) and textures by size.
class CountingRenderInterface : public Rml::RenderInterface {
public:
    explicit CountingRenderInterface(Rml::RenderInterface& in_inner) : inner(in_inner) {}

    Rml::CompiledGeometryHandle CompileGeometry(Rml::Span<const Rml::Vertex> vertices,
                                                Rml::Span<const int> indices) override {
        compiled++;
        return inner.CompileGeometry(vertices, indices);
    }
    void RenderGeometry(Rml::CompiledGeometryHandle geometry, Rml::Vector2f translation,
                        Rml::TextureHandle texture) override {
        inner.RenderGeometry(geometry, translation, texture);
    }
    void ReleaseGeometry(Rml::CompiledGeometryHandle geometry) override {
        released++;
        inner.ReleaseGeometry(geometry);
    }
    Rml::TextureHandle LoadTexture(Rml::Vector2i& dimensions, const Rml::String& source) override {
        loads.push_back(source);
        return inner.LoadTexture(dimensions, source);
    }
    Rml::TextureHandle GenerateTexture(Rml::Span<const Rml::byte> source, Rml::Vector2i dimensions) override {
        generated.push_back(dimensions);
        return inner.GenerateTexture(source, dimensions);
    }
    void ReleaseTexture(Rml::TextureHandle texture) override { inner.ReleaseTexture(texture); }
    void EnableScissorRegion(bool enable) override { inner.EnableScissorRegion(enable); }
    void SetScissorRegion(Rml::Rectanglei region) override { inner.SetScissorRegion(region); }
    void SetTransform(const Rml::Matrix4f* transform) override { inner.SetTransform(transform); }

    int compiled = 0;
    int released = 0;
    std::vector<std::string> loads;
    std::vector<Rml::Vector2i> generated;

private:
    Rml::RenderInterface& inner;
};

} // namespace ui_test
