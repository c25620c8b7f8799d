// Bytes from outside as pictures: mod thumbnails and images reach the image
// decoder through the image queue, icon files reach the SVG rasteriser. Each
// input is decoded both ways and, where it decodes, drawn.
#include "fuzz_seeds.hpp"
#include "png_writer.hpp"
#include "reference_renderer.hpp"
#include "render/SvgRaster.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

zarn::fuzz::Seeds seeds() {
    std::vector<std::uint8_t> texels(4 * 4 * 4, 0x80);
    const std::vector<char> png = ui_test::encode_png(4, 4, texels);
    std::string truncated(png.begin(), png.end());
    truncated.resize(truncated.size() / 2);
    return {
        std::string(png.begin(), png.end()),
        truncated,
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#fff"/></svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M2 2 L22 12 L2 22 z" stroke="red"/></svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e30" height="-4"><circle r="1e9"/><use href="#x"/></svg>)",
        "<svg",
        "GIF89a\x01\x00\x01\x00",
        // A chunk claiming 8 MiB in a 55-byte file: the decoder must not reserve it.
        std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x04"
                    "\x08\x06\x00\x00\x00\xa9\xf1\x9e\x00\x7e\x00\x00\x4f\x49\x44\x41\x54\x78\x00\x00\xff\xbb\x01\x01"
                    "\x44\x80\x80\x80\x00\x80\x80",
                    55),
        // Picture headers of another format: without sizes, and with a size past any integer.
        std::string("P6BS", 4),
        std::string("P6 22222222222222222222 2 255\n"),
    };
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ui_test::ReferenceRenderer renderer(8, 8);
    renderer.QueueImage("?/fuzz", std::vector<char>(data, data + size));
    Rml::TextureHandle handle = 0;
    Rml::Vector2i dimensions;
    if (renderer.LoadTexture(handle, dimensions, "?/fuzz")) {
        Rml::Vertex vertices[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                                   {{8, 0}, {255, 255, 255, 255}, {1, 0}},
                                   {{8, 8}, {255, 255, 255, 255}, {1, 1}},
                                   {{0, 8}, {255, 255, 255, 255}, {0, 1}}};
        int indices[6] = {0, 1, 2, 0, 2, 3};
        renderer.RenderGeometry(vertices, 4, indices, 6, handle, {0, 0});
        renderer.ReleaseTexture(handle);
    }
    Rml::Vector2f own;
    Rml::render::SvgIntrinsicSize(data, size, own);
    std::vector<Rml::byte> rgba;
    Rml::String error;
    if (Rml::render::RasteriseSvg(data, size, 16, 16, rgba, error) && rgba.size() != 16 * 16 * 4) {
        __builtin_trap();
    }
    return 0;
}
