#pragma once

// The GPU records the raster programs read, as the renderer writes them, and a
// CPU model of the console's pixel pipeline for one pixel, written from the
// console's rules: texel fetch with clamp, mirror and mask (point sampling),
// both combiner cycles on whole 8-bit units with the nine-bit carry, alpha
// compare, the blender in 5-bit factors over the framebuffer colour (a 16-bit
// image's as five bits shifted, an opaque pixel written whole, the alpha
// dither in the factor), and a 16-bit image's dither.

#include "lanth/records/draw_call.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace Lanth::test {

using Color = std::array<float, 4>;

struct RDPParamsRecord {
    Color primColor{};
    float primLOD[2] = {};
    float primDepth[2] = {};
    Color envColor{};
    Color fogColor{};
    Color blendColor{};
    float keyCenter[3] = {};
    float keyScale[3] = {};
    std::int32_t convertK[6] = {};
};
static_assert(sizeof(RDPParamsRecord) == 128);

struct RDPTileRecord {
    std::int32_t fmt = 0, siz = 0, stride = 0, address = 0, palette = 0, masks = 0, maskt = 0;
    float shifts = 1.0f, shiftt = 1.0f, uls = 0.0f, ult = 0.0f, lrs = 0.0f, lrt = 0.0f;
    std::int32_t cms = 0, cmt = 0;
    std::uint32_t nativeSampler = 0;
};
static_assert(sizeof(RDPTileRecord) == 64);

struct GPUTileRecord {
    float ulScale[2] = {1.0f, 1.0f};
    float tcScale[2] = {1.0f, 1.0f};
    std::uint32_t texelShift[2] = {};
    std::uint32_t texelMask[2] = {};
    std::uint32_t textureIndex = 0;
    float textureDimensions[3] = {4.0f, 4.0f, 1.0f};
    std::uint32_t flags = 0;
};
static_assert(sizeof(GPUTileRecord) == 52);

struct RenderIndicesRecord {
    std::uint32_t instanceIndex = 0;
    std::uint32_t faceIndicesStart = 0;
    std::uint32_t rdpTileIndex = 0;
    std::uint32_t rdpTileCount = 1;
    std::uint32_t highlightColor = 0;
};
static_assert(sizeof(RenderIndicesRecord) == 20);

// Everything one 4 × 4 draw reads.
struct RasterScene {
    static constexpr std::uint32_t Size = 4;

    ShaderDescription description;
    RDPParamsRecord params;
    std::vector<RDPTileRecord> tiles{RDPTileRecord{}};
    std::vector<GPUTileRecord> gpuTiles{GPUTileRecord{}};
    // The decoded texture of gTextures slot 0, RGBA8, textureWidth × textureHeight.
    std::uint32_t textureWidth = 4;
    std::uint32_t textureHeight = 4;
    std::vector<std::uint8_t> texture = std::vector<std::uint8_t>(64, 0);
    // Texture memory of gTMEM slot 0.
    std::vector<std::uint8_t> tmem = std::vector<std::uint8_t>(4096, 0);
    // Affine over the target: value at pixel centre (x + 0.5, y + 0.5) = origin + x·dx + y·dy.
    Color shadeOrigin{1, 1, 1, 1};
    Color shadeDx{};
    Color shadeDy{};
    float uvOrigin[2] = {0.5f, 0.5f};
    float uvDx[2] = {1.0f, 0.0f};
    float uvDy[2] = {0.0f, 1.0f};
    // The target's colour before the draw (RGBA8); the blender reads it as
    // memory, a 16-bit image's as its top five bits shifted left by three.
    std::array<std::uint8_t, 4> memory{0, 0, 0, 255};
    std::uint32_t frameCount = 1;
    // The colour image keeps five bits a channel (16-bit): the pixel stage dithers to them.
    bool fiveBitColor = false;
};

Color shadeAt(const RasterScene& scene, std::uint32_t x, std::uint32_t y);

// One pixel as the console writes it: channels in 8-bit units (0 to 255),
// after the blender; in a 16-bit image (fiveBitColor) the red, green and blue
// are the 5-bit values the image keeps, dithered.
struct ModelPixel {
    std::array<std::uint32_t, 4> rgba{};
};

// The model's pixel, or false when the pixel is not written.
bool modelPixel(const RasterScene& scene, std::uint32_t x, std::uint32_t y, ModelPixel& out);

} // namespace Lanth::test
