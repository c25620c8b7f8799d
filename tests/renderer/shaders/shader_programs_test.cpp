// What the prebuilt programs compute, on lavapipe, against a CPU model of
// their written rules (shader_program_model.hpp).

#include "shader_gpu.hpp"
#include "shader_program_model.hpp"
#include "../framebuffers/vi_fixture.hpp"

#include "lanth/embedded_shaders.hpp"
#include "lanth/framebuffers/vi_renderer.hpp"
#include "lanth/shaders/descriptor_sets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "wide_fullscreen.vert.h"

namespace Lanth {
namespace {

using kestra::RenderFormat;
using kestra::RenderTextureFlags;
using kestra::RenderTextureLayout;
using model::Bytes;
using test::Gpu;

// Hands out the one library these tests share. They borrow its pipelines, layouts and samplers and
// own none of them.
ShaderLibrary& library() {
    return test::LibraryEnvironment::library();
}

// For the image the reinterpretation's compute program writes. It stays in the GENERAL layout,
// which Vulkan asks of storage images.
constexpr RenderTextureFlags storageFlags = RenderTextureFlags::STORAGE | RenderTextureFlags::UNORDERED_ACCESS;

// An image of 8-bit texels whose channels differ from texel to texel and from each other.
std::vector<Bytes> patternImage(std::uint32_t width, std::uint32_t height, std::uint32_t salt) {
    // Widening one factor first keeps the product from wrapping at 32 bits.
    std::vector<Bytes> image(static_cast<std::size_t>(width) * height);
    // The same size and salt give the same image on every run, so a failure can be repeated;
    // another salt starts the sequence elsewhere.
    std::uint32_t state = 0x9E3779B9u ^ salt;
    for (Bytes& texel : image) {
        for (std::uint32_t& channel : texel) {
            // A linear congruential step, taken modulo 2^32 by unsigned wrapping. The channel is
            // the top byte because the low bits of such a sequence repeat quickly: the lowest one
            // merely alternates here, as factor and increment are both odd.
            state = state * 1664525u + 1013904223u;
            channel = state >> 24;
        }
    }
    return image;
}

// Lays the texels out row after row without padding, four bytes each in the order R, G, B, A. A
// channel above 255 would lose its upper bits in the cast.
std::vector<std::uint8_t> packed(const std::vector<Bytes>& image) {
    std::vector<std::uint8_t> bytes;
    for (const Bytes& texel : image) {
        for (std::uint32_t channel : texel) {
            bytes.push_back(static_cast<std::uint8_t>(channel));
        }
    }
    return bytes;
}

std::unique_ptr<kestra::RenderTexture> rgba8Texture(Gpu& gpu, const std::vector<Bytes>& image, std::uint32_t width,
                                                    std::uint32_t height) {
    std::vector<std::uint8_t> bytes = packed(image);
    return gpu.texture(width, height, RenderFormat::R8G8B8A8_UNORM, bytes.data(), 4);
}

// Rounds to the nearest step, so that a float a hair below 1.0 still gives 255 at scale 255. The
// product is taken in double because scales up to 262143 leave a float few spare bits, and a
// product rounded early could land on the wrong step. The value must not be negative.
std::uint32_t scaled(float value, std::uint32_t scale) {
    return static_cast<std::uint32_t>(std::lround(static_cast<double>(value) * scale));
}

std::string at(std::uint32_t x, std::uint32_t y) {
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The cases of reading one pixel format as another, and the fallback.
TEST(PrebuiltPrograms, ReinterpretationFollowsItsCases) {
    struct Case {
        const char* name;
        // The same struct goes to the program as its push constants, byte for byte, and to the CPU
        // model, so both sides work from one set of values and the order of its members is part of
        // the interface.
        model::Reinterpret constants;
    };
    const std::uint32_t w = 16;
    const std::uint32_t h = 8;
    // The palette format is the type plus one, which leaves 0 free to mean no palette: the model
    // takes 0x8001 - 1 = 0x8000 for 5551 entries and 0xC001 - 1 = 0xC000 for IA entries. The
    // sample scale follows from the sizes. A 16-bit pixel holds four 4-bit texels, so the scale is
    // 0.25: output texel 6 reads source pixel floor(6 x 0.25) = 1 and, as 6 % 4 = 2, the third
    // nibble from the top of its word.
    const Case cases[] = {
        {"palette, random dither, 5551 entries", {{w, h}, 1.0f, 2, 0, 1, 2, 0x8001, 2, 0x1234567u, {3, 5}, 0, 0}},
        {"palette, magic square, IA entries", {{w, h}, 1.0f, 2, 0, 1, 2, 0xC001, 0, 77, {1, 0}, 0, 0}},
        {"palette, Bayer, HDR alpha, other entries", {{w, h}, 0.5f, 2, 0, 1, 4, 0x0001, 1, 9, {0, 2}, 1, 0}},
        {"8-bit as CI", {{w, h}, 1.0f, 1, 2, 1, 2, 0, 0, 0, {0, 0}, 0, 0}},
        {"8-bit as CI through 5551 entries", {{w, h}, 1.0f, 1, 2, 1, 2, 0x8001, 0, 0, {0, 0}, 0, 0}},
        {"8-bit as CI through IA entries, half scale", {{w, h}, 0.5f, 1, 2, 1, 2, 0xC001, 0, 0, {0, 0}, 0, 0}},
        {"8-bit as I, half scale", {{w, h}, 0.5f, 1, 4, 1, 4, 0, 0, 0, {0, 0}, 0, 0}},
        {"8-bit as IA", {{w, h}, 1.0f, 1, 2, 1, 3, 0, 0, 0, {0, 0}, 0, 0}},
        {"16-bit colour as IA", {{w, h}, 1.0f, 2, 0, 2, 3, 0, 0, 0, {0, 0}, 0, 0}},
        {"16-bit colour as CI4, random dither, palette 3 of 5551 entries",
         {{w, h}, 0.25f, 2, 0, 0, 2, 0x8001, 2, 0x7654321u, {2, 1}, 0, 3}},
        {"16-bit colour as CI4, magic square, HDR alpha, palette 5 of IA entries",
         {{w, h}, 0.25f, 2, 0, 0, 2, 0xC001, 0, 5, {1, 3}, 1, 5}},
        {"16-bit colour as CI4 through entries of another type",
         {{w, h}, 0.25f, 2, 0, 0, 2, 0x4001, 0, 0, {0, 0}, 0, 2}},
        {"16-bit colour as I4, Bayer", {{w, h}, 0.25f, 2, 0, 0, 4, 0, 1, 0, {0, 0}, 0, 7}},
        {"16-bit colour as RGBA4", {{w, h}, 0.25f, 2, 0, 0, 0, 0, 3, 0, {0, 0}, 0, 0}},
        {"8-bit as CI4, palette 15 of 5551 entries", {{w, h}, 0.5f, 1, 2, 0, 2, 0x8001, 0, 0, {0, 0}, 0, 15}},
        {"8-bit as CI4 without a palette type, palette 6", {{w, h}, 0.5f, 1, 2, 0, 2, 0, 0, 0, {0, 0}, 0, 6}},
        {"8-bit as IA4", {{w, h}, 0.5f, 1, 4, 0, 3, 0, 0, 0, {0, 0}, 0, 1}},
        {"8-bit as YUV4", {{w, h}, 0.5f, 1, 2, 0, 1, 0, 0, 0, {0, 0}, 0, 0}},
        {"anything else keeps the colour", {{w, h}, 1.0f, 3, 0, 2, 0, 0x8001, 0, 0, {0, 0}, 0, 0}},
        {"depth as 4-bit keeps the colour", {{w, h}, 0.25f, 2, 5, 0, 2, 0x8001, 0, 0, {0, 0}, 0, 0}},
        // At a resolution scale the console's texel and pixel are a block of
        // texels each, read at the block's first.
        {"palette at twice the resolution", {{w, h}, 1.0f, 2, 0, 1, 2, 0x8001, 0, 0, {1, 0}, 0, 0, {2.0f, 2.0f}}},
        {"16-bit colour as CI4 at twice the resolution",
         {{w, h}, 0.25f, 2, 0, 0, 2, 0x8001, 0, 0, {0, 0}, 0, 3, {2.0f, 2.0f}}},
        {"16-bit colour as CI4 at three times the resolution",
         {{w, h}, 0.25f, 2, 0, 0, 2, 0xC001, 0, 0, {0, 0}, 0, 5, {3.0f, 3.0f}}},
        {"8-bit as CI at three times the resolution", {{w, h}, 1.0f, 1, 2, 1, 2, 0, 0, 0, {0, 0}, 0, 0, {3.0f, 3.0f}}},
        {"8-bit as IA4 at twice the width and one and a half times the height",
         {{w, h}, 0.5f, 1, 4, 0, 3, 0, 0, 0, {0, 0}, 0, 1, {2.0f, 1.5f}}},
        {"16-bit colour as IA at three times the resolution",
         {{w, h}, 1.0f, 2, 0, 2, 3, 0, 0, 0, {0, 0}, 0, 0, {3.0f, 3.0f}}},
    };
    std::vector<Bytes> image = patternImage(w, h, 1);
    // A few texels with zero alpha for the IA case.
    image[3][3] = 0;
    // This one lies in the second row. With zero alpha the two lowest bits of the IA case's word
    // are 0, with any other alpha they are 3, so both outcomes occur in the image.
    image[w + 4][3] = 0;
    // Covers all 4096 bytes the model can address; palette entries are read from byte 2048 on.
    std::vector<std::uint8_t> tlut(4096);
    for (std::size_t i = 0; i < tlut.size(); i++) {
        // i * 37 alone repeats every 256 bytes once it is cut to a byte. The term from i >> 8
        // moves each 256-byte page by a different amount, so a read from the wrong page shows up
        // as well as one from the wrong byte.
        tlut[i] = static_cast<std::uint8_t>((i * 37 + (i >> 8) * 11) ^ 0x5A);
    }
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Gpu gpu;
        auto input = rgba8Texture(gpu, image, w, h);
        auto palette =
            gpu.texture(4096, 1, RenderFormat::R8_UINT, tlut.data(), 1, kestra::RenderTextureDimension::TEXTURE_1D);
        auto output = gpu.target(w, h, RenderFormat::R32G32B32A32_FLOAT, storageFlags, RenderTextureLayout::GENERAL);
        ReinterpretDescriptorSet set(&gpu.device);
        set.get()->setTexture(set.inputColorIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
        // The palette is bound as raw bytes, one to a texel, so joining two of them into a 16-bit
        // entry is the program's work and is tested with the rest.
        set.get()->setTexture(set.inputTLUTIndex, palette.get(), RenderTextureLayout::SHADER_READ, nullptr);
        set.get()->setTexture(set.outputIndex, output.get(), RenderTextureLayout::GENERAL, nullptr);
        // One group covers 8 x 8 texels, so 16 x 8 needs 2 x 1 groups. A width or height that does
        // not divide by 8 would leave the last texels unwritten.
        gpu.dispatch(library().fbReinterpret, set.get(), &testCase.constants, w / 8, h / 8);
        std::vector<float> read = gpu.read<float>(*output, RenderFormat::R32G32B32A32_FLOAT, w, h, 16);
        for (std::uint32_t y = 0; y < h; y++) {
            for (std::uint32_t x = 0; x < w; x++) {
                std::uint32_t scale = 0;
                // The model also returns the scale of the result: 65535 for 16-bit colour read as
                // IA, 255 otherwise. For a resolution scale of 1.5 on the height, output row 4
                // belongs to console row 3, because floor(3 x 1.5) = 4 and floor(4 x 1.5) = 6 is
                // already past it.
                Bytes expected = model::reinterpret(testCase.constants, image.data(), w, tlut.data(), x, y, scale);
                for (std::uint32_t c = 0; c < 4; c++) {
                    // Exact equality after rounding, with no tolerance: the rules work on whole
                    // bits, and an error of one step would be a wrong bit. The assertion ends the
                    // test at the first wrong channel, so one bad case does not print hundreds of
                    // lines.
                    ASSERT_EQ(scaled(read[(y * w + x) * 4 + c], scale), expected[c]) << at(x, y) << " channel " << c;
                }
            }
        }
    }
}

// Four bytes, the push constant size the pass table gives for both directions of the copy.
struct TargetCopyPush {
    std::uint32_t usesHDR;
};

// Depth to colour: the depth rule's word read as a 16-bit colour.
TEST(PrebuiltPrograms, DepthCopiesToColourThroughTheDepthWord) {
    // Besides both ends of the range there are values of different exponents. 131072 is 2^17,
    // whose single leading one bit gives exponent 1 and mantissa 0, so its word is 0x2000. Read as
    // a colour that is red 4 of 31, which widens to 33, with green, blue and alpha 0.
    const std::uint32_t values[] = {262143, 0, 131072, 1, 200000, 262000, 4096, 65535};
    const std::uint32_t w = 8;
    std::vector<float> depths;
    for (std::uint32_t value : values) {
        // 262143 is 2^18 - 1, so the largest value becomes exactly 1.0.
        depths.push_back(static_cast<float>(value) / 262143.0f);
    }
    Gpu gpu;
    auto input = gpu.texture(w, 1, RenderFormat::R32_FLOAT, depths.data(), 4);
    auto color = gpu.target(w, 1, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET,
                            RenderTextureLayout::RENDER_TARGET);
    auto framebuffer = gpu.framebuffer(color.get());
    TargetCopyDescriptorSet set(&gpu.device);
    set.get()->setTexture(set.inputIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    TargetCopyPush push{0};
    gpu.draw(*framebuffer, library().targetCopyToColor, set.get(), &push, w, 1);
    std::vector<std::uint8_t> read = gpu.read<std::uint8_t>(*color, RenderFormat::R8G8B8A8_UNORM, w, 1, 4);
    // Checks the model at both ends before it serves as the reference. 262143 has nothing but one
    // bits, so the exponent stops at its limit of 7 and the mantissa is 2047: 7 << 13 | 2047 << 2
    // = 0xFFFC.
    EXPECT_EQ(model::encodeDepthValue(262143), 0xFFFCu);
    EXPECT_EQ(model::encodeDepthValue(0), 0u);
    for (std::uint32_t x = 0; x < w; x++) {
        Bytes expected = model::decodeRGBA5551(model::encodeDepthValue(values[x]));
        for (std::uint32_t c = 0; c < 4; c++) {
            EXPECT_EQ(read[x * 4 + c], expected[c]) << "depth value " << values[x] << " channel " << c;
        }
    }
}

// Colour to depth: the colour's 16-bit word read as a depth word.
TEST(PrebuiltPrograms, ColourCopiesToDepthThroughTheColourWord) {
    // The HDR flag changes how alpha is scaled before its one bit is taken, and that bit is the
    // lowest of the word. A depth word's two lowest bits are not used by decodeDepthValue, so the
    // flag must not change the depth.
    for (std::uint32_t usesHDR : {0u, 1u}) {
        SCOPED_TRACE(usesHDR != 0 ? "HDR alpha" : "8-bit alpha");
        std::vector<Bytes> image = patternImage(8, 2, 7);
        // Known texels for both ends of the range. White with alpha 0 is word 0xFFFE and white
        // with alpha 255 is 0xFFFF; the two differ in a bit the depth rule drops, so both give the
        // greatest depth.
        image[0] = {255, 255, 255, 0};
        image[1] = {0, 0, 0, 0};
        image[2] = {255, 255, 255, 255};
        const std::uint32_t w = 8;
        const std::uint32_t h = 2;
        Gpu gpu;
        auto input = rgba8Texture(gpu, image, w, h);
        auto color = gpu.target(w, h, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET,
                                RenderTextureLayout::RENDER_TARGET);
        auto depth = gpu.target(w, h, RenderFormat::D32_FLOAT, RenderTextureFlags::DEPTH_TARGET,
                                RenderTextureLayout::DEPTH_WRITE);
        // The pass's pipeline has a colour target beside the depth one, so the framebuffer carries
        // both, though just the depth is read back.
        auto framebuffer = gpu.framebuffer(color.get(), depth.get());
        TargetCopyDescriptorSet set(&gpu.device);
        set.get()->setTexture(set.inputIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
        TargetCopyPush push{usesHDR};
        // Bound before the clear, which acts on the bound framebuffer.
        gpu.recorder->setFramebuffer(framebuffer.get());
        // Half depth lies away from the 0 and 1 checked by name below, so neither can be a
        // leftover of the clear.
        gpu.recorder->clearDepth(true, false, 0.5f, 0, nullptr, 0);
        gpu.draw(*framebuffer, library().targetCopyToDepth, set.get(), &push, w, h);
        std::vector<float> read = gpu.read<float>(*depth, RenderFormat::D32_FLOAT, w, h, 4);
        // Word 0xFFFE has exponent 7 and mantissa 2047. The shift is then 0, and 2047 + (262144 -
        // 2048) = 262143.
        EXPECT_EQ(scaled(read[0], 262143), 262143u) << "white is word 0xFFFE, depth 1";
        EXPECT_EQ(read[1], 0.0f) << "word 0 is depth 0";
        for (std::uint32_t i = 0; i < w * h; i++) {
            // A channel's three low bits are at most 7 and so never exceed NoDither: each channel
            // is cut to its top five bits, for instance 79 to 9, without rounding up.
            std::uint32_t expected =
                model::decodeDepthValue(model::encodeRGBA5551(image[i], model::NoDither, usesHDR != 0));
            EXPECT_EQ(scaled(read[i], 262143), expected) << "texel " << i;
        }
    }
}

// Eight bytes, as the pass table gives for both change draws.
struct ChangesPush {
    std::uint32_t resolution[2];
};

// Pixels whose change flag is 0 keep what the target held.
TEST(PrebuiltPrograms, ChangeDrawsDiscardUnchangedPixels) {
    const std::uint32_t w = 8;
    const std::uint32_t h = 4;
    std::vector<Bytes> colors = patternImage(w, h, 3);
    std::vector<float> depths;
    std::vector<std::uint8_t> changed;
    for (std::uint32_t i = 0; i < w * h; i++) {
        // Multiples of 1/64 are exact in a float, which lets the depths be compared with == below.
        // They run from 1/64 to 32/64, so none equals the cleared 0.75 and a pixel that was
        // wrongly kept or wrongly drawn cannot pass unseen.
        depths.push_back(static_cast<float>(i + 1) / 64.0f);
        // Every third texel is unchanged. The others get 1 or 2, so that a program testing for
        // exactly 1 instead of nonzero would fail.
        changed.push_back(static_cast<std::uint8_t>((i * 7) % 3 == 0 ? 0 : 1 + i % 2));
    }
    // Four different values, so that swapped channels would show in the pixels that keep the
    // clear.
    const std::array<std::uint8_t, 4> cleared = {10, 20, 30, 40};
    const float clearedDepth = 0.75f;
    for (bool depthPass : {false, true}) {
        SCOPED_TRACE(depthPass ? "depth" : "colour");
        Gpu gpu;
        auto colorInput = rgba8Texture(gpu, colors, w, h);
        auto depthInput = gpu.texture(w, h, RenderFormat::R32_FLOAT, depths.data(), 4);
        auto booleanInput = gpu.texture(w, h, RenderFormat::R8_UINT, changed.data(), 1);
        auto color = gpu.target(w, h, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET,
                                RenderTextureLayout::RENDER_TARGET);
        auto depth = gpu.target(w, h, RenderFormat::D32_FLOAT, RenderTextureFlags::DEPTH_TARGET,
                                RenderTextureLayout::DEPTH_WRITE);
        // The colour pass's pipeline names no depth format, so its framebuffer has no depth
        // attachment. The depth target is still made, but goes unused in that round.
        auto framebuffer = depthPass ? gpu.framebuffer(color.get(), depth.get()) : gpu.framebuffer(color.get());
        // Both passes take the same descriptor set layout, so all three textures are bound for
        // either of them.
        ScratchTextureMSDescriptorSet set(&gpu.device);
        set.get()->setTexture(set.colorIndex, colorInput.get(), RenderTextureLayout::SHADER_READ, nullptr);
        set.get()->setTexture(set.depthIndex, depthInput.get(), RenderTextureLayout::SHADER_READ, nullptr);
        set.get()->setTexture(set.booleanIndex, booleanInput.get(), RenderTextureLayout::SHADER_READ, nullptr);
        gpu.recorder->setFramebuffer(framebuffer.get());
        // Dividing bytes by 255 lets the UNORM target round back to the same bytes, which are then
        // compared exactly.
        gpu.recorder->clearColor(
            0, {cleared[0] / 255.0f, cleared[1] / 255.0f, cleared[2] / 255.0f, cleared[3] / 255.0f}, nullptr, 0);
        if (depthPass) {
            gpu.recorder->clearDepth(true, false, clearedDepth, 0, nullptr, 0);
        }
        ChangesPush push{{w, h}};
        gpu.draw(*framebuffer, depthPass ? library().fbChangesDrawDepth : library().fbChangesDrawColor, set.get(),
                 &push, w, h);
        std::vector<std::uint8_t> readColor = gpu.read<std::uint8_t>(*color, RenderFormat::R8G8B8A8_UNORM, w, h, 4);
        std::vector<float> readDepth;
        if (depthPass) {
            readDepth = gpu.read<float>(*depth, RenderFormat::D32_FLOAT, w, h, 4);
        }
        for (std::uint32_t i = 0; i < w * h; i++) {
            const bool drawn = changed[i] != 0;
            for (std::uint32_t c = 0; c < 4; c++) {
                // The depth pass also writes its colour target, with 0 in all four channels.
                // Colour therefore tells drawn from discarded pixels in that pass too.
                std::uint32_t expected = !drawn ? cleared[c] : depthPass ? 0 : colors[i][c];
                EXPECT_EQ(readColor[i * 4 + c], expected) << "texel " << i << " channel " << c;
            }
            if (depthPass) {
                EXPECT_EQ(readDepth[i], drawn ? depths[i] : clearedDepth) << "texel " << i;
            }
        }
    }
}

// Both pairs are counted in texels: the texel read is uvScroll + uv x uvScale, with uv running
// from 0 to 1 over the target.
struct TextureCopyPush {
    float uvScroll[2];
    float uvScale[2];
};

// Each target pixel takes one whole texel, unfiltered.
TEST(PrebuiltPrograms, TextureCopyReadsWholeTexels) {
    struct Case {
        TextureCopyPush push;
    };
    // Chosen so that no position leaves the 4 x 4 image: the farthest is row 2 + 2 x 15/16 =
    // 3.875, still texel 3. No pixel centre falls on a border between texels either, where
    // rounding would decide which one is read. New cases should keep both properties.
    const Case cases[] = {{{{0, 0}, {4, 4}}}, {{{1, 2}, {2, 2}}}, {{{0.5f, 0}, {3, 2}}}};
    const std::uint32_t size = 4;
    const std::uint32_t targetSize = 8;
    std::vector<Bytes> image = patternImage(size, size, 5);
    for (const Case& testCase : cases) {
        SCOPED_TRACE("scroll " + std::to_string(testCase.push.uvScroll[0]) + " scale " +
                     std::to_string(testCase.push.uvScale[0]));
        Gpu gpu;
        auto input = rgba8Texture(gpu, image, size, size);
        auto color = gpu.target(targetSize, targetSize, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET,
                                RenderTextureLayout::RENDER_TARGET);
        auto framebuffer = gpu.framebuffer(color.get());
        TextureCopyDescriptorSet set(&gpu.device);
        set.get()->setTexture(set.inputIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
        gpu.draw(*framebuffer, library().textureCopy, set.get(), &testCase.push, targetSize, targetSize);
        std::vector<std::uint8_t> read =
            gpu.read<std::uint8_t>(*color, RenderFormat::R8G8B8A8_UNORM, targetSize, targetSize, 4);
        for (std::uint32_t y = 0; y < targetSize; y++) {
            for (std::uint32_t x = 0; x < targetSize; x++) {
                // Positions are taken at pixel centres. In the third case, pixel 5 has u = 5.5 / 8
                // = 0.6875 and reads column 0.5 + 0.6875 x 3 = 2.5625, cut to 2.
                const double u = (x + 0.5) / targetSize;
                const double v = (y + 0.5) / targetSize;
                auto tx = static_cast<std::uint32_t>(testCase.push.uvScroll[0] + u * testCase.push.uvScale[0]);
                auto ty = static_cast<std::uint32_t>(testCase.push.uvScroll[1] + v * testCase.push.uvScale[1]);
                const Bytes& expected = image[ty * size + tx];
                for (std::uint32_t c = 0; c < 4; c++) {
                    ASSERT_EQ(read[(y * targetSize + x) * 4 + c], expected[c]) << at(x, y) << " channel " << c;
                }
            }
        }
    }
}

// Signed, because a misalignment may be negative and the block's position is clamped after it is
// added.
struct BoxFilterPush {
    std::int32_t resolution[2];
    std::int32_t resolutionScale[2];
    std::int32_t misalignment[2];
};

// Each output pixel averages its block of input texels, clamped to the input.
TEST(PrebuiltPrograms, BoxFilterAveragesEachBlock) {
    const std::uint32_t w = 8;
    const std::uint32_t h = 6;
    // Covers no shift, a shift to each side and blocks that are not square. A scale of 3 does not
    // divide the width of 8, so the last block of a row reaches past the input.
    const BoxFilterPush cases[] = {
        {{8, 6}, {2, 2}, {0, 0}},
        {{8, 6}, {2, 2}, {1, 1}},
        {{8, 6}, {3, 3}, {0, -1}},
        {{8, 6}, {2, 1}, {0, 0}},
    };
    std::vector<Bytes> image = patternImage(w, h, 11);
    // The library's program with a float target, so that the averages are read unrounded.
    const ShaderBlob& vertexBlob = embeddedShader(EmbeddedShader::FullscreenVS);
    const ShaderBlob& pixelBlob = embeddedShader(EmbeddedShader::BoxFilterPS);
    kestra::RenderDevice& device = test::SharedLavapipeEnvironment::device();
    auto vertex =
        device.createShader(vertexBlob.spirv, vertexBlob.spirvSize, "VSMain", kestra::RenderShaderFormat::SPIRV);
    auto pixel = device.createShader(pixelBlob.spirv, pixelBlob.spirvSize, "PSMain", kestra::RenderShaderFormat::SPIRV);
    kestra::RenderGraphicsPipelineDesc desc;
    // Borrows the library pass's own layout, so the descriptor set and push constants bind just as
    // they do for that pass and the target format is what differs.
    desc.pipelineLayout = library().boxFilter.pipelineLayout.get();
    desc.vertexShader = vertex.get();
    desc.pixelShader = pixel.get();
    desc.renderTargetCount = 1;
    desc.renderTargetFormat[0] = RenderFormat::R32G32B32A32_FLOAT;
    desc.cullMode = kestra::RenderCullMode::NONE;
    auto pipeline = device.createGraphicsPipeline(desc);
    for (const BoxFilterPush& push : cases) {
        SCOPED_TRACE("scale " + std::to_string(push.resolutionScale[0]) + "x" +
                     std::to_string(push.resolutionScale[1]) + " misalignment " + std::to_string(push.misalignment[0]) +
                     "," + std::to_string(push.misalignment[1]));
        // Rounds up, so that a partial block still gets a pixel: 8 texels at scale 3 give (8 + 2)
        // / 3 = 3 pixels.
        const std::uint32_t ow = (w + push.resolutionScale[0] - 1) / push.resolutionScale[0];
        const std::uint32_t oh = (h + push.resolutionScale[1] - 1) / push.resolutionScale[1];
        Gpu gpu;
        auto input = rgba8Texture(gpu, image, w, h);
        auto output = gpu.target(ow, oh, RenderFormat::R32G32B32A32_FLOAT, RenderTextureFlags::RENDER_TARGET,
                                 RenderTextureLayout::RENDER_TARGET);
        auto framebuffer = gpu.framebuffer(output.get());
        DownsampleDescriptorSet set(&gpu.device);
        set.get()->setTexture(set.inputIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
        gpu.draw(*framebuffer, pipeline.get(), library().boxFilter.pipelineLayout.get(), set.get(), &push, ow, oh);
        std::vector<float> read = gpu.read<float>(*output, RenderFormat::R32G32B32A32_FLOAT, ow, oh, 16);
        for (std::uint32_t y = 0; y < oh; y++) {
            for (std::uint32_t x = 0; x < ow; x++) {
                for (std::uint32_t c = 0; c < 4; c++) {
                    double sum = 0;
                    for (std::int32_t j = 0; j < push.resolutionScale[1]; j++) {
                        for (std::int32_t i = 0; i < push.resolutionScale[0]; i++) {
                            // The coordinates are made signed before the misalignment is added;
                            // unsigned, -1 would wrap to a huge number and clamp to the wrong
                            // edge. At scale 3, output column 2 covers columns 6, 7 and 8, and 8
                            // is clamped to 7, so the last texel counts twice. With misalignment
                            // -1 the first row counts twice in the same way.
                            std::int32_t sx = std::clamp<std::int32_t>(
                                static_cast<std::int32_t>(x) * push.resolutionScale[0] + i + push.misalignment[0], 0,
                                push.resolution[0] - 1);
                            std::int32_t sy = std::clamp<std::int32_t>(
                                static_cast<std::int32_t>(y) * push.resolutionScale[1] + j + push.misalignment[1], 0,
                                push.resolution[1] - 1);
                            sum += image[sy * w + sx][c] / 255.0;
                        }
                    }
                    // Divides by the size of the whole block, also where clamping made some texels
                    // count more than once.
                    const double expected = sum / (push.resolutionScale[0] * push.resolutionScale[1]);
                    // Allows for float rounding and nothing more: one step of an 8-bit channel is
                    // about 0.0039, so a texel left out or counted twice stands out clearly.
                    ASSERT_NEAR(read[(y * ow + x) * 4 + c], expected, 1e-6) << at(x, y) << " channel " << c;
                }
            }
        }
    }
}

// Five floats, the 20 bytes the pass table gives for each VI pass.
struct VideoInterfacePush {
    float videoResolution[2];
    float textureResolution[2];
    float gamma;
};

// The video area of the texture scaled over the target with the gamma applied,
// black past it, and opaque everywhere. The library's own vertex program keeps
// its coordinates below 1; a wider one shows what lies past the area.
TEST(PrebuiltPrograms, VideoInterfaceBlitIsBlackOutsideTheVideoAreaAndOpaque) {
    const std::uint32_t size = 8;
    std::vector<Bytes> image = patternImage(size, size, 13);
    // Clears alpha in every third texel, so that an opaque result has to come from the program and
    // not from the texture.
    for (std::size_t i = 0; i < image.size(); i += 3) {
        image[i][3] = 0;
    }
    auto wideVertex = test::SharedLavapipeEnvironment::device().createShader(
        test_wide_fullscreen_vert, sizeof(test_wide_fullscreen_vert), "main", kestra::RenderShaderFormat::SPIRV);
    const ShaderBlob& blob = embeddedShader(EmbeddedShader::VideoInterfacePS);
    auto pixel = test::SharedLavapipeEnvironment::device().createShader(blob.spirv, blob.spirvSize, "PSMain",
                                                                        kestra::RenderShaderFormat::SPIRV);
    // A gamma of 1 leaves the texels as they are, and 2.2 shows the power at work.
    for (float gamma : {1.0f, 2.2f}) {
        for (bool wide : {false, true}) {
            SCOPED_TRACE(std::string(wide ? "coordinates to 2" : "coordinates to 1") + ", gamma " +
                         std::to_string(gamma));
            Gpu gpu;
            auto input = rgba8Texture(gpu, image, size, size);
            auto color = gpu.target(size, size, RenderFormat::B8G8R8A8_UNORM, RenderTextureFlags::RENDER_TARGET,
                                    RenderTextureLayout::RENDER_TARGET);
            auto framebuffer = gpu.framebuffer(color.get());
            const ShaderRecord& record = library().videoInterfacePoint;
            std::unique_ptr<kestra::RenderPipeline> widePipeline;
            // The library's pipeline cannot take another vertex program, so the wide round builds
            // one with the same pixel program and layout.
            if (wide) {
                kestra::RenderGraphicsPipelineDesc desc;
                desc.pipelineLayout = record.pipelineLayout.get();
                desc.vertexShader = wideVertex.get();
                desc.pixelShader = pixel.get();
                desc.renderTargetCount = 1;
                desc.renderTargetFormat[0] = RenderFormat::B8G8R8A8_UNORM;
                desc.cullMode = kestra::RenderCullMode::NONE;
                widePipeline = gpu.device.createGraphicsPipeline(desc);
            }
            // The pass's layout holds entry 9 of the nearest set as an immutable sampler. The set
            // is made with that same sampler because Vulkan requires the two set layouts to match.
            VIDescriptorSet set(&gpu.device, library().nearestSamplers[9]);
            set.get()->setTexture(set.textureIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
            gpu.recorder->setFramebuffer(framebuffer.get());
            // Grey and half transparent, so that black past the area and full alpha must both have
            // been drawn and cannot be what the target held before.
            gpu.recorder->clearColor(0, {0.5f, 0.5f, 0.5f, 0.5f}, nullptr, 0);
            // A video area of 6 x 4 texels inside an 8 x 8 texture, so the area ends before the
            // texture does on both axes and by different amounts.
            const VideoInterfacePush push{{6, 4}, {8, 8}, gamma};
            gpu.draw(*framebuffer, wide ? widePipeline.get() : record.pipeline.get(), record.pipelineLayout.get(),
                     set.get(), &push, size, size);
            std::vector<std::uint8_t> read =
                gpu.read<std::uint8_t>(*color, RenderFormat::B8G8R8A8_UNORM, size, size, 4);
            for (std::uint32_t y = 0; y < size; y++) {
                for (std::uint32_t x = 0; x < size; x++) {
                    SCOPED_TRACE(at(x, y));
                    const std::uint8_t* bgra = &read[(y * size + x) * 4];
                    EXPECT_EQ(bgra[3], 255);
                    // With the wider coordinates, pixel 3 has u = 3.5 / 8 x 2 = 0.875 and still
                    // shows video, while pixel 4 has 1.125 and must be black. With a span of 1 the
                    // black branch is not reached.
                    const double span = wide ? 2.0 : 1.0;
                    const double u = (x + 0.5) / size * span;
                    const double v = (y + 0.5) / size * span;
                    if (u >= 1.0 || v >= 1.0) {
                        EXPECT_EQ(bgra[0], 0);
                        EXPECT_EQ(bgra[1], 0);
                        EXPECT_EQ(bgra[2], 0);
                        continue;
                    }
                    // Nearest texel of the clamped position in the video area.
                    const double sx = std::clamp(u * 6.0 / 8.0, 0.5 / 8.0, 6.0 / 8.0 - 0.5 / 8.0) * 8.0;
                    // The clamp keeps the position half a texel inside the area, so its last row
                    // is still read at its centre. For y = 7 at span 1, v is 0.9375 and 0.9375 x 4
                    // / 8 = 0.46875; the limit is 0.4375, and 0.4375 x 8 = 3.5 gives row 3.
                    const double sy = std::clamp(v * 4.0 / 8.0, 0.5 / 8.0, 4.0 / 8.0 - 0.5 / 8.0) * 8.0;
                    const Bytes& texel = image[static_cast<std::size_t>(sy) * size + static_cast<std::size_t>(sx)];
                    for (std::uint32_t c = 0; c < 3; c++) {
                        const double expected = std::pow(texel[c] / 255.0, gamma) * 255.0;
                        // The target stores blue first, so channel c lies at byte 2 - c. Rounding
                        // to a byte costs up to 0.5, and the rest of the 0.6 leaves room for the
                        // precision of the shader's power.
                        EXPECT_NEAR(bgra[2 - c], expected, 0.6) << "channel " << c;
                    }
                }
            }
        }
    }
}

// The blit with the library's filtered VI sampler, picture and target of one
// size: every pixel centre falls on a texel centre, so each pixel shows its
// texel exactly, whatever the filter.
TEST(PrebuiltPrograms, AFilteredVIBlitAtTheTargetsSizeShowsEveryTexelAsItIs) {
    const std::uint32_t width = 24;
    const std::uint32_t height = 16;
    const std::vector<Bytes> image = patternImage(width, height, 29);
    Gpu gpu;
    auto input = rgba8Texture(gpu, image, width, height);
    auto color = gpu.target(width, height, RenderFormat::B8G8R8A8_UNORM, RenderTextureFlags::RENDER_TARGET,
                            RenderTextureLayout::RENDER_TARGET);
    auto framebuffer = gpu.framebuffer(color.get());
    // The program the renderer takes for a VI without gamma.
    const ShaderRecord& record = VIRenderer::pipelineFor(library(), UserConfiguration::Filtering::Linear, 1.0f);
    // Entry 9 of the linear set is what the layouts of the linear VI passes hold, so the set has
    // to be made with it.
    VIDescriptorSet set(&gpu.device, library().linearSamplers[9]);
    set.get()->setTexture(set.textureIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    gpu.recorder->setFramebuffer(framebuffer.get());
    // With video, texture and target of one size, pixel x samples at (x + 0.5) / 24 of the width,
    // the centre of texel x, where a linear filter gives its neighbours no weight. The braces
    // accept these integers as floats because width and height are constants; values known only at
    // run time would not compile here.
    const VideoInterfacePush push{{width, height}, {width, height}, 1.0f};
    gpu.draw(*framebuffer, record.pipeline.get(), record.pipelineLayout.get(), set.get(), &push, width, height);
    std::vector<std::uint8_t> read = gpu.read<std::uint8_t>(*color, RenderFormat::B8G8R8A8_UNORM, width, height, 4);
    for (std::uint32_t y = 0; y < height; y++) {
        for (std::uint32_t x = 0; x < width; x++) {
            const std::uint8_t* bgra = &read[(y * width + x) * 4];
            const Bytes& texel = image[y * width + x];
            ASSERT_EQ(bgra[2], texel[0]) << at(x, y);
            ASSERT_EQ(bgra[1], texel[1]) << at(x, y);
            ASSERT_EQ(bgra[0], texel[2]) << at(x, y);
            ASSERT_EQ(bgra[3], 255) << at(x, y);
        }
    }
}

// A VI without gamma is drawn by programs without the power: the picture is
// the gamma program's at gamma 1, bit for bit, for every filtering, where the
// picture is scaled by an uneven factor and runs past the video area.
TEST(PrebuiltPrograms, AVIWithoutGammaDrawsTheGammaProgramsPictureWithoutThePower) {
    using Filtering = UserConfiguration::Filtering;
    const std::uint32_t width = 64;
    const std::uint32_t height = 16;
    // The video area is 61 x 14 texels, so a texel spans about 3.33 pixels across and 4.07 down.
    // Pixel centres thus fall at ever different places within the texels, which exercises the
    // filters' blending.
    const std::uint32_t targetWidth = 203;
    const std::uint32_t targetHeight = 57;
    std::vector<Bytes> image(width * height);
    for (std::uint32_t i = 0; i < width * height; i++) {
        // The factors are odd, so each colour channel runs through all 256 byte values, four times
        // over the 1024 texels. Every input to the power at gamma 1 is therefore tried.
        image[i] = Bytes{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13 + 5),
                         static_cast<std::uint8_t>(i * 29 + 11), 255};
    }
    struct Case {
        Filtering filtering;
        const ShaderRecord* withGamma;
        const ShaderRecord* withoutGamma;
    };
    const Case cases[] = {
        {Filtering::Nearest, &library().videoInterfacePoint, &library().videoInterfacePointNoGamma},
        {Filtering::Linear, &library().videoInterfaceLinear, &library().videoInterfaceLinearNoGamma},
        {Filtering::AntiAliasedPixelScaling, &library().videoInterfacePixelScaling,
         &library().videoInterfacePixelScalingNoGamma},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.filtering));
        // pipelineFor gives a reference to one of the library's own records, so comparing
        // addresses shows which was chosen. Exactly 1 must choose the program without the power,
        // and 1 / 2.2 the one with it.
        EXPECT_EQ(&VIRenderer::pipelineFor(library(), c.filtering, 1.0f), c.withoutGamma);
        EXPECT_EQ(&VIRenderer::pipelineFor(library(), c.filtering, 1.0f / 2.2f), c.withGamma);
        std::vector<std::uint8_t> pictures[2];
        // Form 0 is the gamma program and form 1 the one without. Everything else in the round is
        // the same, so a difference can come from the program alone.
        for (int form = 0; form < 2; form++) {
            const ShaderRecord& record = form == 0 ? *c.withGamma : *c.withoutGamma;
            Gpu gpu;
            auto input = rgba8Texture(gpu, image, width, height);
            auto color = gpu.target(targetWidth, targetHeight, RenderFormat::B8G8R8A8_UNORM,
                                    RenderTextureFlags::RENDER_TARGET, RenderTextureLayout::RENDER_TARGET);
            auto framebuffer = gpu.framebuffer(color.get());
            VIDescriptorSet set(&gpu.device, VIRenderer::samplerFor(library(), c.filtering));
            set.get()->setTexture(set.textureIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
            gpu.recorder->setFramebuffer(framebuffer.get());
            // The area stops three columns and two rows short of the texture, so its edge is
            // compared along with its inside. Both programs get gamma 1, which a correct power
            // leaves without effect.
            const VideoInterfacePush push{{width - 3, height - 2}, {width, height}, 1.0f};
            gpu.draw(*framebuffer, record.pipeline.get(), record.pipelineLayout.get(), set.get(), &push, targetWidth,
                     targetHeight);
            pictures[form] = gpu.read<std::uint8_t>(*color, RenderFormat::B8G8R8A8_UNORM, targetWidth, targetHeight, 4);
        }
        // An empty read would count no differences and let the comparison pass.
        ASSERT_EQ(pictures[0].size(), std::size_t{targetWidth} * targetHeight * 4);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < pictures[0].size(); i++) {
            // Counts the differing bytes instead of asserting on each, so that a failure reports
            // one number and shows how much of the picture is off.
            differing += pictures[0][i] != pictures[1][i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
    }
}

// Where each pixel lands on one texel (no gamma, the texture the video's size,
// an integer number of pixels a texel on each axis, linear only at one), the
// filtering's program and the whole-texel one both show that texel as it is,
// opaque: the picture of a nearest upscale, bit for bit.
TEST(PrebuiltPrograms, AtWholeTexelScalesEachFilteringAndTheWholeTexelProgramShowTheTexelsAsTheyAre) {
    using Filtering = UserConfiguration::Filtering;
    struct Case {
        Filtering filtering;
        // Target pixels to a texel on each axis; the target's size is the texture's multiplied by
        // these.
        std::uint32_t across;
        std::uint32_t down;
    };
    const Case cases[] = {
        {Filtering::AntiAliasedPixelScaling, 1, 1},
        {Filtering::AntiAliasedPixelScaling, 2, 3},
        {Filtering::AntiAliasedPixelScaling, 3, 3},
        {Filtering::AntiAliasedPixelScaling, 4, 2},
        {Filtering::Nearest, 1, 1},
        {Filtering::Nearest, 3, 2},
        {Filtering::Linear, 1, 1},
    };
    // Neither size is a power of two, so texel positions divided by the size are mostly not exact
    // in a float. The result must hold in spite of that rounding.
    const std::uint32_t width = 45;
    const std::uint32_t height = 17;
    const std::vector<Bytes> image = patternImage(width, height, 41);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.filtering)) + " at " + std::to_string(c.across) + " x " +
                     std::to_string(c.down));
        const std::uint32_t targetWidth = width * c.across;
        const std::uint32_t targetHeight = height * c.down;
        const ShaderRecord* records[] = {&VIRenderer::pipelineFor(library(), c.filtering, 1.0f),
                                         &library().videoInterfaceWholeTexels};
        // Goes by the same index as records: each set must be made with the sampler its program's
        // layout holds, which is entry 9 of the nearest set for the whole-texel program.
        const kestra::RenderSampler* samplers[] = {VIRenderer::samplerFor(library(), c.filtering),
                                                   library().nearestSamplers[9]};
        for (int form = 0; form < 2; form++) {
            SCOPED_TRACE(form == 0 ? "the filtering's program" : "the whole-texel program");
            Gpu gpu;
            auto input = rgba8Texture(gpu, image, width, height);
            auto color = gpu.target(targetWidth, targetHeight, RenderFormat::B8G8R8A8_UNORM,
                                    RenderTextureFlags::RENDER_TARGET, RenderTextureLayout::RENDER_TARGET);
            auto framebuffer = gpu.framebuffer(color.get());
            VIDescriptorSet set(&gpu.device, samplers[form]);
            set.get()->setTexture(set.textureIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
            gpu.recorder->setFramebuffer(framebuffer.get());
            const VideoInterfacePush push{{width, height}, {width, height}, 1.0f};
            gpu.draw(*framebuffer, *records[form], set.get(), &push, targetWidth, targetHeight);
            const std::vector<std::uint8_t> read =
                gpu.read<std::uint8_t>(*color, RenderFormat::B8G8R8A8_UNORM, targetWidth, targetHeight, 4);
            std::size_t differing = 0;
            for (std::uint32_t y = 0; y < targetHeight; y++) {
                for (std::uint32_t x = 0; x < targetWidth; x++) {
                    const std::uint8_t* bgra = &read[(static_cast<std::size_t>(y) * targetWidth + x) * 4];
                    // Integer division finds the texel whose block holds the pixel: at 2 across
                    // and 3 down, pixel (5, 7) shows texel (2, 2).
                    const Bytes& texel = image[(y / c.down) * width + x / c.across];
                    const bool same =
                        bgra[2] == texel[0] && bgra[1] == texel[1] && bgra[0] == texel[2] && bgra[3] == 255;
                    differing += same ? 0 : 1;
                }
            }
            EXPECT_EQ(differing, 0u);
        }
    }
}

// The window's pass and the pass that shades a texel row once and copies it
// down, each into a black window of their own, whole or in bands of rows run
// one after another.
std::vector<std::uint8_t> viPicture(const VI& vi, const VIRenderer::RenderParams& shown, std::uint32_t windowWidth,
                                    std::uint32_t windowHeight, RenderFormat format, const void* texels,
                                    std::uint32_t texelBytes, bool rowsOnce, std::uint32_t bands) {
    // A Gpu of its own for each picture, so that no picture can see what another one drew. The
    // renderer is declared after it and is thus destroyed first, before the device it worked with
    // is let go.
    Gpu gpu;
    auto input = gpu.texture(shown.textureWidth, shown.textureHeight, format, texels, texelBytes);
    auto color = gpu.target(windowWidth, windowHeight, RenderFormat::B8G8R8A8_UNORM, RenderTextureFlags::RENDER_TARGET,
                            RenderTextureLayout::RENDER_TARGET);
    auto framebuffer = gpu.framebuffer(color.get());
    gpu.recorder->setFramebuffer(framebuffer.get());
    // Opaque black is what the bars and the part outside a clip keep, so both ways of drawing
    // start from the same background.
    gpu.recorder->clearColor(0, kestra::RenderColor(0.0f, 0.0f, 0.0f, 1.0f), nullptr, 0);
    VIRenderer renderer;
    // Works on a copy: the caller's parameters serve several pictures, while the pointers set
    // below are good for this one only.
    VIRenderer::RenderParams params = shown;
    params.device = &gpu.device;
    params.commandList = gpu.recorder.operator->();
    params.texture = input.get();
    params.shaderLibrary = &library();
    params.vi = &vi;
    params.framebuffer = framebuffer.get();
    // Giving the renderer the colour texture asks for the path that copies rows down; null leaves
    // it with the window's pass.
    params.target = rowsOnce ? color.get() : nullptr;
    params.bands = bands;
    if (bands > 1) {
        // Runs what has been recorded so far, so that a band is finished before the next one is
        // recorded. The callback refers to the local gpu and must not outlive this function.
        params.submitBand = [&gpu] { gpu.recorder.run(); };
    }
    renderer.render(params);
    return gpu.read<std::uint8_t>(*color, RenderFormat::B8G8R8A8_UNORM, windowWidth, windowHeight, 4);
}

// Where every window row of a texel row samples the same texels, the blit
// shades the texel row once and copies it down: the window's pass's picture
// bit for bit, for the synthetic cartridge's 480 x 240 picture and others,
// with bars, a clip and the whole-texel program.
TEST(PrebuiltPrograms, ATexelRowShadedOnceAndCopiedDownIsTheWindowPassesPictureBitForBit) {
    using Filtering = UserConfiguration::Filtering;
    struct Case {
        const char* name;
        std::uint32_t window[2];
        std::uint32_t viWidth;
        float scale;
        std::uint32_t texture[2];
        bool sixteenBit;
        Filtering filtering;
        bool gamma;
        std::optional<kestra::RenderRect> clip;
        // The window rows to a texel row that the renderer is expected to find. 240 rows on 960
        // give 4; a scale of 0.5 halves them to 120 and gives 8. In the window of 1024 rows the
        // picture still takes 960, and the other 64 go to the bars.
        std::uint32_t rows;
    };
    const Case cases[] = {
        {"the cartridge's picture",
         {1280, 960},
         480,
         1.0f,
         {480, 240},
         false,
         Filtering::AntiAliasedPixelScaling,
         false,
         std::nullopt,
         4},
        {"nearest", {1280, 960}, 480, 1.0f, {480, 240}, false, Filtering::Nearest, false, std::nullopt, 4},
        {"nearest with gamma, bars above and below",
         {1280, 1024},
         480,
         1.0f,
         {480, 240},
         false,
         Filtering::Nearest,
         true,
         std::nullopt,
         4},
        {"2 rows a texel row",
         {640, 480},
         480,
         1.0f,
         {480, 240},
         false,
         Filtering::AntiAliasedPixelScaling,
         false,
         std::nullopt,
         2},
        {"8 rows a texel row",
         {1280, 960},
         320,
         0.5f,
         {170, 120},
         false,
         Filtering::AntiAliasedPixelScaling,
         false,
         std::nullopt,
         8},
        {"nearest, 8 rows a texel row, 16-bit",
         {1280, 960},
         320,
         0.5f,
         {160, 120},
         true,
         Filtering::Nearest,
         true,
         std::nullopt,
         8},
        {"texture larger than the video",
         {1280, 960},
         480,
         1.0f,
         {500, 256},
         false,
         Filtering::AntiAliasedPixelScaling,
         false,
         std::nullopt,
         4},
        {"clipped to odd rows",
         {1280, 960},
         480,
         1.0f,
         {480, 240},
         false,
         Filtering::AntiAliasedPixelScaling,
         false,
         kestra::RenderRect{101, 103, 901, 509},
         4},
        {"the whole-texel program",
         {1280, 960},
         320,
         1.0f,
         {320, 240},
         false,
         Filtering::AntiAliasedPixelScaling,
         false,
         std::nullopt,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VI vi = test::ntsc16Picture(0x100000);
        vi.width = c.viWidth;
        // Set along with the width so that the two stay in proportion: 480 gives 480 x 1024 / 640
        // = 768, and 320 gives 512. Changing the width alone would describe a picture of another
        // extent.
        vi.xScale = c.viWidth * 1024 / 640;
        if (c.gamma) {
            // Adds the bit to the status and keeps the others, which describe the picture's type.
            vi.status |= VI::GammaBit;
        }
        VIRenderer::RenderParams shown;
        shown.resolutionScale[0] = c.scale;
        shown.resolutionScale[1] = c.scale;
        shown.textureWidth = c.texture[0];
        shown.textureHeight = c.texture[1];
        shown.textureFormat = c.sixteenBit ? RenderFormat::R16G16B16A16_UNORM : RenderFormat::R8G8B8A8_UNORM;
        shown.filtering = c.filtering;
        shown.vi = &vi;
        shown.clip = c.clip;
        kestra::RenderViewport viewport;
        kestra::RenderRect scissor;
        // Fills in the viewport that rowsATexelRow needs, so it has to come first.
        VIRenderer::computeOutputRect(c.window[0], c.window[1], vi, shown.resolutionScale, 1, false, viewport, scissor);
        // Makes sure the case really is one where rows can be copied. Otherwise the pictures below
        // might agree just because the same pass drew them all.
        EXPECT_EQ(VIRenderer::rowsATexelRow(shown, viewport), c.rows);
        const std::vector<Bytes> image = patternImage(c.texture[0], c.texture[1], c.window[1] + c.viWidth);
        std::vector<std::uint16_t> wide;
        for (const Bytes& texel : image) {
            for (std::uint32_t channel : texel) {
                // Multiplying by 257 repeats the byte in both halves of the word, and the added
                // low bits give values that no 8-bit channel widens to: 200 becomes 51400 + 8 =
                // 51408. This way a path that went through 8 bits on its way could differ from the
                // window's pass.
                wide.push_back(static_cast<std::uint16_t>(channel * 257u + (channel & 0x3Fu)));
            }
        }
        const std::vector<std::uint8_t> narrow = packed(image);
        // The cast gives both branches one pointer type, as the conditional needs. The pointer
        // looks into wide or narrow, so both must live until the last picture is drawn.
        const void* texels = c.sixteenBit ? static_cast<const void*>(wide.data()) : narrow.data();
        // Four channels of two bytes each, or of one.
        const std::uint32_t texelBytes = c.sixteenBit ? 8 : 4;
        // The reference: the window's own pass, in one piece. The three forms below are compared
        // with it and not with each other.
        const std::vector<std::uint8_t> window =
            viPicture(vi, shown, c.window[0], c.window[1], shown.textureFormat, texels, texelBytes, false, 1);
        // Shaded once a texel row, whole and in three bands; the window's pass in four.
        const struct {
            const char* form;
            bool rowsOnce;
            std::uint32_t bands;
        } forms[] = {{"a texel row once", true, 1}, {"a texel row once, in bands", true, 3}, {"in bands", false, 4}};
        for (const auto& form : forms) {
            SCOPED_TRACE(form.form);
            const std::vector<std::uint8_t> other = viPicture(vi, shown, c.window[0], c.window[1], shown.textureFormat,
                                                              texels, texelBytes, form.rowsOnce, form.bands);
            ASSERT_EQ(window.size(), other.size());
            std::size_t differing = 0;
            // Starts one past the last byte, so that the first difference found is always smaller.
            std::size_t firstDiffering = window.size();
            for (std::size_t i = 0; i < window.size(); i++) {
                if (window[i] != other[i]) {
                    differing++;
                    firstDiffering = std::min(firstDiffering, i);
                }
            }
            // Byte index to pixel, then to column and row: in a window 1280 wide, byte 5124 is
            // pixel 1281, at column 1 of row 1.
            EXPECT_EQ(differing, 0u) << "first at pixel " << firstDiffering / 4 % c.window[0] << ", "
                                     << firstDiffering / 4 / c.window[0];
        }
        // The picture is there, not a black window.
        std::size_t lit = 0;
        // Steps by whole pixels and looks at the three colour bytes. Alpha is left out because the
        // cleared background is opaque as well.
        for (std::size_t i = 0; i < window.size(); i += 4) {
            lit += window[i] != 0 || window[i + 1] != 0 || window[i + 2] != 0 ? 1 : 0;
        }
        // Size / 4 is the number of pixels, and the second division asks for more than a quarter
        // of them. Equal pictures prove little if all are black, while bars and a clip still leave
        // that many lit.
        EXPECT_GT(lit, window.size() / 4 / 4);
    }
}

} // namespace
} // namespace Lanth
