/*
 * Rasterises RmlUi's triangles on the CPU into an RGBA byte buffer that Pixel reads back. Textures
 * are kept by handle: 0 is one white texel, 1 a transparent one, and LoadTexture and
 * GenerateTexture add the others. RenderGeometry looks the texture up and passes each triangle to
 * Triangle, which applies the current transform and scissor, tests pixel centres, asks Sample for
 * the texel colour and blends the result over the buffer. Transform and scissor therefore have to
 * be set before the draw they are meant for.
 */
#include "reference_renderer.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
// Pictures of the UI are PNG files; the other decoders only widen what a bad file can reach.
#define STBI_ONLY_PNG
// Test images are small; a header claiming more is refused before anything is allocated.
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace ui_test {

namespace {

std::uint8_t to_unorm8(double value) {
    // Clamps first, so 1.2 gives 255 instead of wrapping, and rounds to the nearest value: 0.5
    // gives 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

struct Point {
    double x, y;
};

// Twice the signed area of the triangle a, b, p. With y pointing down, (0, 0), (4, 0), (0, 4)
// gives 16, and swapping two of the points gives -16.
double edge(Point a, Point b, Point p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// With edge() positive inside, a top edge runs rightwards along y and a left edge upwards.
bool top_left(Point a, Point b) {
    // Two triangles on either side of a shared edge run along it in opposite directions, so this
    // holds for just one of them. A pixel centre exactly on the edge is then drawn once, which
    // matters for translucent colours that would otherwise blend twice.
    return (a.y == b.y && b.x > a.x) || b.y < a.y;
}

// A PNG whose chunks claim more bytes than follow is cut short; the decoder would
// first reserve what the chunk claims (up to gigabytes) before finding that out.
bool png_chunks_fit(const std::vector<char>& bytes) {
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) {
        return true; // not a PNG
    }
    std::size_t at = 8;
    // at stands on the start of a chunk, and the length and type in front of its data take 8
    // bytes.
    while (at + 8 <= bytes.size()) {
        std::size_t length = 0;
        for (int i = 0; i < 4; i++) {
            length = (length << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        }
        // Compares with the bytes left instead of adding to at; the loop condition keeps the
        // subtraction from going below zero. The CRC is not counted, so a file ending right after
        // a chunk's data passes, and the step below then ends the loop.
        if (length > bytes.size() - at - 8) {
            return false;
        }
        at += 12 + length; // length, type, data, CRC
    }
    return true;
}

} // namespace

ReferenceRenderer::ReferenceRenderer(int in_width, int in_height)
    : width(in_width), height(in_height), pixels(static_cast<std::size_t>(in_width * in_height) * 4, 0) {
    // White multiplies the vertex colour by one, so geometry drawn with handle 0 keeps its plain
    // colour.
    textures[0] = Texture{1, 1, {255, 255, 255, 255}};
    textures[1] = Texture{1, 1, {0, 0, 0, 0}};
}

void ReferenceRenderer::Clear(Rgba colour) {
    // Fills the whole buffer, whatever the scissor region is.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
}

Rgba ReferenceRenderer::Pixel(int x, int y) const {
    // Positions outside the picture give a default Rgba instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {};
    }
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

void ReferenceRenderer::QueueImage(const std::string& source, std::vector<char> bytes) {
    images.emplace(source, std::move(bytes)); // the first registration of a name wins
}

int ReferenceRenderer::LiveTextures() const {
    // Leaves out the two built-in textures, so a new renderer reports 0.
    return static_cast<int>(textures.size()) - 2;
}

void ReferenceRenderer::SetScissorRegion(int x, int y, int in_width, int in_height) {
    scissor[0] = x;
    scissor[1] = y;
    // Stored as edges, with right and bottom exclusive: (10, 20, 30, 40) becomes 10, 20, 40, 60.
    // Triangle looks at them only while scissor_enabled is set.
    scissor[2] = x + in_width;
    scissor[3] = y + in_height;
}

void ReferenceRenderer::SetTransform(const Rml::Matrix4f* in_transform) {
    transform = in_transform != nullptr ? *in_transform : Rml::Matrix4f::Identity();
}

bool ReferenceRenderer::LoadTexture(Rml::TextureHandle& texture_handle, Rml::Vector2i& texture_dimensions,
                                    const Rml::String& source) {
    std::vector<char> bytes;
    // Queued images are looked up first, so one whose name starts with '?' is still decoded. Any
    // other '?' name gets the transparent texel without touching the disk, and the rest are opened
    // as files.
    if (const auto found = images.find(source); found != images.end()) {
        bytes = found->second;
    } else if (!source.empty() && source[0] == '?') {
        texture_handle = 1;
        texture_dimensions = {1, 1};
        return true;
    } else {
        // Opened at the end so that tellg gives the size; a file that does not open ends up as -1.
        std::ifstream file(source, std::ios::binary | std::ios::ate);
        const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
        if (size < 0) {
            return false;
        }
        bytes.resize(static_cast<std::size_t>(size));
        file.seekg(0);
        if (!file.read(bytes.data(), size)) {
            return false;
        }
    }
    // Checks queued bytes and file bytes alike, before the decoder sees them.
    if (!png_chunks_fit(bytes)) {
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA output whatever the file stores, which the size of the copy below
    // depends on.
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                             static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    // The decoder can hand back an image of no pixels (a header without sizes).
    if (decoded == nullptr || w <= 0 || h <= 0) {
        stbi_image_free(decoded);
        return false;
    }
    Texture texture{w, h, std::vector<std::uint8_t>(decoded, decoded + static_cast<std::size_t>(w * h) * 4)};
    stbi_image_free(decoded);
    // A handle is taken only once decoding has succeeded, so a failed load uses none up.
    texture_handle = next_handle++;
    texture_dimensions = {w, h};
    textures[texture_handle] = std::move(texture);
    return true;
}

bool ReferenceRenderer::GenerateTexture(Rml::TextureHandle& texture_handle, const Rml::byte* source,
                                        const Rml::Vector2i& dimensions) {
    // An empty size counts as success but stores nothing and yields the built-in handle 0.
    if (dimensions.x <= 0 || dimensions.y <= 0) {
        texture_handle = 0;
        return true;
    }
    texture_handle = next_handle++;
    const std::size_t bytes = static_cast<std::size_t>(dimensions.x) * static_cast<std::size_t>(dimensions.y) * 4;
    // Copies the pixels, so the caller's buffer is not needed afterwards. It must hold width *
    // height * 4 bytes.
    textures[texture_handle] = Texture{dimensions.x, dimensions.y, std::vector<std::uint8_t>(source, source + bytes)};
    return true;
}

void ReferenceRenderer::ReleaseTexture(Rml::TextureHandle texture) {
    // The built-in handles 0 and 1 are never erased, and erasing an unknown handle does nothing.
    if (texture > 1) {
        textures.erase(texture);
    }
}

void ReferenceRenderer::Sample(const Texture& texture, double u, double v, double out[4]) const {
    // Bilinear filtering with texel centres at half positions. In a texture 2 wide, u = 0.5 gives
    // x = 0.5, an equal mix of texels 0 and 1; u = 0 gives x = -0.5, where clamping makes both
    // neighbours texel 0, so edges repeat their own colour.
    const double x = u * texture.width - 0.5, y = v * texture.height - 0.5;
    const double fx = std::floor(x), fy = std::floor(y);
    const double ax = x - fx, ay = y - fy;
    const auto texel = [&](double tx, double ty, int channel) {
        const int cx = std::clamp(static_cast<int>(tx), 0, texture.width - 1);
        const int cy = std::clamp(static_cast<int>(ty), 0, texture.height - 1);
        return texture.rgba[(static_cast<std::size_t>(cy) * static_cast<std::size_t>(texture.width) +
                             static_cast<std::size_t>(cx)) *
                                4 +
                            static_cast<std::size_t>(channel)] /
               255.0;
    };
    for (int c = 0; c < 4; c++) {
        const double top = texel(fx, fy, c) * (1 - ax) + texel(fx + 1, fy, c) * ax;
        const double bottom = texel(fx, fy + 1, c) * (1 - ax) + texel(fx + 1, fy + 1, c) * ax;
        out[c] = top * (1 - ay) + bottom * ay;
    }
}

void ReferenceRenderer::Triangle(const Rml::Vertex& va, const Rml::Vertex& vb, const Rml::Vertex& vc,
                                 const Texture& texture, Rml::Vector2f translation) {
    const Rml::Vertex* v[3] = {&va, &vb, &vc};
    Point p[3];
    for (int i = 0; i < 3; i++) {
        const double x = v[i]->position.x + translation.x, y = v[i]->position.y + translation.y;
        // Positions have no depth, so the matrix's z column is left out, and the z row is not
        // needed for drawing.
        const double tx = transform(0, 0) * x + transform(0, 1) * y + transform(0, 3);
        const double ty = transform(1, 0) * x + transform(1, 1) * y + transform(1, 3);
        const double tw = transform(3, 0) * x + transform(3, 1) * y + transform(3, 3);
        // A tw of zero gives an infinite or undefined point, which makes the area non-finite and
        // drops the triangle below.
        p[i] = {tx / tw, ty / tw};
    }
    double area = edge(p[0], p[1], p[2]);
    if (area == 0 || !std::isfinite(area)) {
        return;
    }
    // Turns every triangle the same way round, so both windings are drawn and inside is always
    // positive. The vertices are swapped along with the points, or colours and texture coordinates
    // would land on the wrong corners.
    if (area < 0) {
        std::swap(p[1], p[2]);
        std::swap(v[1], v[2]);
        area = -area;
    }
    int x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (scissor_enabled) {
        x0 = std::max(x0, scissor[0]);
        y0 = std::max(y0, scissor[1]);
        x1 = std::min(x1, scissor[2]);
        y1 = std::min(y1, scissor[3]);
    }
    const double min_x = std::min({p[0].x, p[1].x, p[2].x}), max_x = std::max({p[0].x, p[1].x, p[2].x});
    const double min_y = std::min({p[0].y, p[1].y, p[2].y}), max_y = std::max({p[0].y, p[1].y, p[2].y});
    // Limited to just outside the picture before the cast, since a far-off coordinate would not
    // fit an int. The box only saves work; the edge test below decides which pixels are drawn.
    x0 = std::max(x0, static_cast<int>(std::floor(std::max(min_x - 0.5, -1.0))));
    y0 = std::max(y0, static_cast<int>(std::floor(std::max(min_y - 0.5, -1.0))));
    x1 = std::min(x1, static_cast<int>(std::ceil(std::min(max_x + 0.5, double(width) + 1))));
    y1 = std::min(y1, static_cast<int>(std::ceil(std::min(max_y + 0.5, double(height) + 1))));
    // Entry i belongs to the edge opposite corner i, the same order as the weights in w.
    const bool tl[3] = {top_left(p[1], p[2]), top_left(p[2], p[0]), top_left(p[0], p[1])};
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const Point centre{x + 0.5, y + 0.5};
            const double w[3] = {edge(p[1], p[2], centre), edge(p[2], p[0], centre), edge(p[0], p[1], centre)};
            bool inside = true;
            for (int i = 0; i < 3 && inside; i++) {
                inside = w[i] > 0 || (w[i] == 0 && tl[i]);
            }
            if (!inside) {
                continue;
            }
            // Each edge value is twice the area of the part opposite its corner, so divided by the
            // full area the three weights add up to 1.
            const double l[3] = {w[0] / area, w[1] / area, w[2] / area};
            double colour[4];
            // Reads the four colour bytes as an array starting at red, so it relies on red, green,
            // blue and alpha lying in that order.
            const Rml::byte* channels[3] = {&v[0]->colour.red, &v[1]->colour.red, &v[2]->colour.red};
            for (int c = 0; c < 4; c++) {
                colour[c] = (l[0] * channels[0][c] + l[1] * channels[1][c] + l[2] * channels[2][c]) / 255.0;
            }
            const double u = l[0] * v[0]->tex_coord.x + l[1] * v[1]->tex_coord.x + l[2] * v[2]->tex_coord.x;
            const double t = l[0] * v[0]->tex_coord.y + l[1] * v[1]->tex_coord.y + l[2] * v[2]->tex_coord.y;
            double sampled[4];
            Sample(texture, u, t, sampled);
            double src[4];
            for (int c = 0; c < 4; c++) {
                src[c] = sampled[c] * colour[c];
            }
            std::uint8_t* dst =
                &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                        4];
            for (int c = 0; c < 3; c++) {
                // Source-over blending with a colour not yet multiplied by its alpha: white at
                // alpha 0.5 over black gives 0.5, stored as 128.
                dst[c] = to_unorm8(src[c] * src[3] + dst[c] / 255.0 * (1 - src[3]));
            }
            // Alpha is not multiplied by itself as the colours are: 0.5 over an empty pixel stays
            // 0.5 instead of becoming 0.25.
            dst[3] = to_unorm8(src[3] + dst[3] / 255.0 * (1 - src[3]));
        }
    }
}

void ReferenceRenderer::RenderGeometry(Rml::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                                       Rml::TextureHandle texture, const Rml::Vector2f& translation) {
    const auto found = textures.find(texture);
    if (found == textures.end()) {
        return; // an unknown handle draws nothing
    }
    // Counts calls with a known texture, even those that end up covering no pixel.
    draws++;
    // Indices left over after the last full triple are ignored: 7 indices draw two triangles.
    for (int i = 0; i + 2 < num_indices; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // An index outside the vertices skips its own triangle only; the others are still drawn.
        if (a < 0 || b < 0 || c < 0 || a >= num_vertices || b >= num_vertices || c >= num_vertices) {
            continue;
        }
        Triangle(vertices[a], vertices[b], vertices[c], found->second, translation);
    }
}

} // namespace ui_test
