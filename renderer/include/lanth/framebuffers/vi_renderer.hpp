#pragma once

// Draws the image the video interface scans out into the bound swap-chain
// framebuffer: one full-screen triangle through the VI pipeline of the chosen
// filtering, the picture fitted into the window with its aspect kept, centred
// and cut to the crop rectangle.

#include "lanth/records/user_configuration.hpp"
#include "lanth/framebuffers/vi.hpp"
#include "lanth/shaders/descriptor_sets.hpp"

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Lanth {

class ShaderLibrary;
struct ShaderRecord;

// A colour texture of the swap chain's format with its framebuffer, drawn
// into whole pictures or rows of them.
struct PictureTexture {
    std::unique_ptr<kestra::RenderTexture> texture;
    std::unique_ptr<kestra::RenderFramebuffer> framebuffer;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    // Makes it anew unless it has that size; true when it did.
    bool keep(kestra::RenderDevice* device, std::uint32_t width, std::uint32_t height);
    void release();
};

// Makes buffer anew on the heap when it holds fewer than bytes (its size in size).
void keepBuffer(kestra::RenderDevice* device, kestra::RenderHeapType heap, std::uint64_t bytes,
                std::unique_ptr<kestra::RenderBuffer>& buffer, std::uint64_t& size);

class VIRenderer {
public:
    struct Constants {
        float videoResolution[2] = {};
        float textureResolution[2] = {};
        float gamma = 1.0f;
    };
    static_assert(sizeof(Constants) == 20);

    struct RenderParams {
        kestra::RenderDevice* device = nullptr;
        kestra::RenderCommandList* commandList = nullptr;
        const kestra::RenderTexture* texture = nullptr;
        // The texture's format; the whole-texel program takes 8-bit ones only.
        kestra::RenderFormat textureFormat = kestra::RenderFormat::UNKNOWN;
        // The window; without one, the framebuffer's size is the window's.
        const kestra::RenderSwapChain* swapChain = nullptr;
        const ShaderLibrary* shaderLibrary = nullptr;
        float resolutionScale[2] = {1.0f, 1.0f};
        std::uint32_t downsampleMultiplier = 1;
        std::uint32_t textureWidth = 0;
        std::uint32_t textureHeight = 0;
        UserConfiguration::Filtering filtering = UserConfiguration::Filtering::Nearest;
        const VI* vi = nullptr;
        bool removeBlackBorders = false;
        // Drawn only inside it, when given.
        std::optional<kestra::RenderRect> clip;
        // The bound framebuffer and its colour texture (B8G8R8A8), when the
        // blit may draw a texel row once and copy it down its window rows:
        // the framebuffer is bound again after those copies.
        const kestra::RenderFramebuffer* framebuffer = nullptr;
        kestra::RenderTexture* target = nullptr;
        // With a framebuffer and submitBand, the picture is drawn in this
        // many bands of rows, and submitBand runs between two (the list then
        // records anew): other work on the one queue waits behind a band of
        // the picture at most, not the whole.
        std::uint32_t bands = 1;
        std::function<void()> submitBand;
    };

    // The picture's reference size in framebuffer pixels: 320 x 240, or the
    // 4:3 area around the active lines when black borders are removed.
    static void referenceSize(std::int32_t viewHeight, bool removeBlackBorders, float size[2]);
    // The geometry render uses, for a window of width x height.
    static void computeOutputRect(std::uint32_t width, std::uint32_t height, const VI& vi,
                                  const float resolutionScale[2], std::uint32_t downsampleMultiplier,
                                  bool removeBlackBorders, kestra::RenderViewport& viewport,
                                  kestra::RenderRect& scissor);
    static void computeOutputRect(const kestra::RenderSwapChain& swapChain, const VI& vi,
                                  const float resolutionScale[2], std::uint32_t downsampleMultiplier,
                                  bool removeBlackBorders, kestra::RenderViewport& viewport,
                                  kestra::RenderRect& scissor);
    // The pixels of a width x height window that render writes whatever the
    // image holds (the pipeline does not blend): those inside the scissor and
    // the clip whose centres lie inside the viewport. Empty when it draws
    // nothing.
    static kestra::RenderRect writtenRect(std::uint32_t width, std::uint32_t height, const RenderParams& params);
    // The pipeline record of a filtering, with the VI's gamma or without it
    // (gamma 1).
    static const ShaderRecord& pipelineFor(const ShaderLibrary& library, UserConfiguration::Filtering filtering,
                                           float gamma);
    static const kestra::RenderSampler* samplerFor(const ShaderLibrary& library,
                                                   UserConfiguration::Filtering filtering);
    static Constants constantsFor(const RenderParams& params);
    // Whether every pixel the pass writes shows the texel under its centre as
    // it is, so that the whole-texel program draws the filtering program's
    // picture bit for bit: no gamma, an 8-bit texture the video's own size,
    // the viewport on pixel edges and an integer number of pixels a texel on
    // each axis, the scissor inside the viewport, and a filtering that lands
    // on the texel's centre there (pixel scaling and nearest at any such
    // scale, linear only at one pixel a texel).
    static bool showsWholeTexels(const RenderParams& params, const kestra::RenderViewport& viewport,
                                 const kestra::RenderRect& scissor);
    // How many window rows each texel row fills where all of them are the
    // same by construction, so that the pass shades one row a texel row and
    // copies it down; else 1. All of: a whole number of texel rows, the
    // viewport's top on a pixel edge and its height a power of two n >= 2 of
    // rows a texel row, and nearest (any row of a texel row lands on it) or
    // pixel scaling of an 8-bit texture without gamma (it clamps each row to
    // the texel row's centre; the rows at a texel row's edges land on the
    // clamp's bounds, within rounding of that centre, which moves no 8-bit
    // texel's result by a unit, where a power or 16-bit texels could). Linear
    // blends neighbouring texel rows. The row pass's viewport is the window's
    // scaled by exactly 1/n, so each column is interpolated alike in both.
    static std::uint32_t rowsATexelRow(const RenderParams& params, const kestra::RenderViewport& viewport);
    // The program of a filtering drawn one row a texel row (nearest, with the
    // VI's gamma or without it, or pixel scaling).
    static const ShaderRecord& rowPipelineFor(const ShaderLibrary& library, UserConfiguration::Filtering filtering,
                                              float gamma);

    void render(const RenderParams& params);

    std::unique_ptr<VIDescriptorSet> descriptorSet;
    const kestra::RenderSampler* sampler = nullptr;
    // One row a texel row of the picture, at the window's columns.
    PictureTexture rowTexture;
    // The texel rows laid out as the window's rows, on their way down.
    std::unique_ptr<kestra::RenderBuffer> rowBuffer;
    std::uint64_t rowBufferBytes = 0;

private:
    static void windowSize(const RenderParams& params, std::uint32_t& width, std::uint32_t& height);
    // How many bands rows of the picture are drawn in.
    static std::int32_t bandsFor(const RenderParams& params, std::int32_t rows);
    void bindPass(const RenderParams& params, const ShaderRecord& record, const Constants& constants,
                  const kestra::RenderViewport& viewport, const kestra::RenderRect& scissor);
    // Shades the texel rows under the written pixels once into rowTexture,
    // then copies each down the window rows it fills.
    void drawRows(const RenderParams& params, const ShaderRecord& record, const Constants& constants,
                  const kestra::RenderViewport& viewport, const kestra::RenderRect& scissor, std::uint32_t rows);
    // The geometry render uses, its scissor cut to the clip; false when nothing is left of it.
    static bool clippedOutputRect(std::uint32_t width, std::uint32_t height, const RenderParams& params,
                                  kestra::RenderViewport& viewport, kestra::RenderRect& scissor);
};

} // namespace Lanth
