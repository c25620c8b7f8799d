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
#include <memory>
#include <optional>

namespace Lanth {

class ShaderLibrary;
struct ShaderRecord;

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

    void render(const RenderParams& params);

    std::unique_ptr<VIDescriptorSet> descriptorSet;
    const kestra::RenderSampler* sampler = nullptr;

private:
    // The geometry render uses, its scissor cut to the clip; false when nothing is left of it.
    static bool clippedOutputRect(std::uint32_t width, std::uint32_t height, const RenderParams& params,
                                  kestra::RenderViewport& viewport, kestra::RenderRect& scissor);
};

} // namespace Lanth
