#include "lanth/framebuffers/vi_renderer.hpp"

#include "lanth/shaders/shader_library.hpp"
#include "platform/debug_switches.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Lanth {

namespace {

// Border/border addressing in both sampler sets.
constexpr std::uint32_t BorderSampler = 9;

} // namespace

void VIRenderer::referenceSize(std::int32_t viewHeight, bool removeBlackBorders, float size[2]) {
    size[0] = 320.0f;
    size[1] = 240.0f;
    if (removeBlackBorders) {
        size[0] = static_cast<float>(viewHeight) * 1.3333334f;
        size[1] = static_cast<float>(viewHeight);
    }
}

void VIRenderer::computeOutputRect(std::uint32_t width, std::uint32_t height, const VI& vi,
                                   const float resolutionScale[2], std::uint32_t downsampleMultiplier,
                                   bool removeBlackBorders, kestra::RenderViewport& viewport,
                                   kestra::RenderRect& scissor) {
    std::int32_t view[4];
    vi.viewRectangle(view);
    float m[2];
    referenceSize(view[1], removeBlackBorders, m);
    const float multiplier = static_cast<float>(downsampleMultiplier == 0 ? 1 : downsampleMultiplier);
    const float o[2] = {m[0] * resolutionScale[0] / multiplier, m[1] * resolutionScale[1] / multiplier};
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const float k = o[0] / o[1] < W / H ? H / o[1] : W / o[0];
    const auto map = [&](float fraction, int axis) {
        const float size = axis == 0 ? W : H;
        return size / 2.0f + (fraction * m[axis] * (o[axis] / m[axis]) - o[axis] / 2.0f) * k;
    };
    const float4 full = VI::defaultCropRect();
    viewport.x = map(full.x, 0);
    viewport.y = map(full.y, 1);
    viewport.width = map(full.x + full.z, 0) - viewport.x;
    viewport.height = map(full.y + full.w, 1) - viewport.y;
    viewport.minDepth = 0.0f;
    viewport.maxDepth = 1.0f;
    const float4 crop = VI::cropRect();
    scissor.left = static_cast<std::int32_t>(std::lround(map(crop.x, 0)));
    scissor.top = static_cast<std::int32_t>(std::lround(map(crop.y, 1)));
    scissor.right = static_cast<std::int32_t>(std::lround(map(crop.x + crop.z, 0)));
    scissor.bottom = static_cast<std::int32_t>(std::lround(map(crop.y + crop.w, 1)));
}

void VIRenderer::computeOutputRect(const kestra::RenderSwapChain& swapChain, const VI& vi,
                                   const float resolutionScale[2], std::uint32_t downsampleMultiplier,
                                   bool removeBlackBorders, kestra::RenderViewport& viewport,
                                   kestra::RenderRect& scissor) {
    computeOutputRect(swapChain.getWidth(), swapChain.getHeight(), vi, resolutionScale, downsampleMultiplier,
                      removeBlackBorders, viewport, scissor);
}

bool VIRenderer::clippedOutputRect(std::uint32_t width, std::uint32_t height, const RenderParams& params,
                                   kestra::RenderViewport& viewport, kestra::RenderRect& scissor) {
    computeOutputRect(width, height, *params.vi, params.resolutionScale, params.downsampleMultiplier,
                      params.removeBlackBorders, viewport, scissor);
    if (params.clip) {
        scissor.left = std::max(scissor.left, params.clip->left);
        scissor.top = std::max(scissor.top, params.clip->top);
        scissor.right = std::min(scissor.right, params.clip->right);
        scissor.bottom = std::min(scissor.bottom, params.clip->bottom);
    }
    return scissor.right > scissor.left && scissor.bottom > scissor.top;
}

kestra::RenderRect VIRenderer::writtenRect(std::uint32_t width, std::uint32_t height, const RenderParams& params) {
    kestra::RenderViewport viewport;
    kestra::RenderRect scissor;
    clippedOutputRect(width, height, params, viewport, scissor);
    // Pixel i's centre i + 0.5 lies strictly inside [x, x + w) from ceil(x) to floor(x + w) - 1.
    const kestra::RenderRect written{
        std::max({scissor.left, static_cast<std::int32_t>(std::ceil(viewport.x)), 0}),
        std::max({scissor.top, static_cast<std::int32_t>(std::ceil(viewport.y)), 0}),
        std::min({scissor.right, static_cast<std::int32_t>(std::floor(viewport.x + viewport.width)),
                  static_cast<std::int32_t>(width)}),
        std::min({scissor.bottom, static_cast<std::int32_t>(std::floor(viewport.y + viewport.height)),
                  static_cast<std::int32_t>(height)})};
    if (written.right <= written.left || written.bottom <= written.top) {
        return {};
    }
    return written;
}

const ShaderRecord& VIRenderer::pipelineFor(const ShaderLibrary& library, UserConfiguration::Filtering filtering,
                                            float gamma) {
    const bool withGamma = gamma != 1.0f;
    switch (filtering) {
    case UserConfiguration::Filtering::Nearest:
        return withGamma ? library.videoInterfacePoint : library.videoInterfacePointNoGamma;
    case UserConfiguration::Filtering::Linear:
        return withGamma ? library.videoInterfaceLinear : library.videoInterfaceLinearNoGamma;
    default: return withGamma ? library.videoInterfacePixelScaling : library.videoInterfacePixelScalingNoGamma;
    }
}

const kestra::RenderSampler* VIRenderer::samplerFor(const ShaderLibrary& library,
                                                    UserConfiguration::Filtering filtering) {
    return filtering == UserConfiguration::Filtering::Nearest ? library.nearestSamplers[BorderSampler]
                                                              : library.linearSamplers[BorderSampler];
}

VIRenderer::Constants VIRenderer::constantsFor(const RenderParams& params) {
    std::int32_t view[4];
    params.vi->viewRectangle(view);
    const float multiplier = static_cast<float>(params.downsampleMultiplier == 0 ? 1 : params.downsampleMultiplier);
    Constants constants;
    constants.videoResolution[0] = static_cast<float>(view[0]) * params.resolutionScale[0] / multiplier;
    constants.videoResolution[1] = static_cast<float>(view[1]) * params.resolutionScale[1] / multiplier;
    constants.textureResolution[0] = static_cast<float>(params.textureWidth);
    constants.textureResolution[1] = static_cast<float>(params.textureHeight);
    constants.gamma = params.vi->gamma();
    return constants;
}

bool VIRenderer::showsWholeTexels(const RenderParams& params, const kestra::RenderViewport& viewport,
                                  const kestra::RenderRect& scissor) {
    if (params.vi->gamma() != 1.0f || (params.textureFormat != kestra::RenderFormat::R8G8B8A8_UNORM &&
                                       params.textureFormat != kestra::RenderFormat::B8G8R8A8_UNORM)) {
        return false;
    }
    const Constants constants = constantsFor(params);
    const float origin[2] = {viewport.x, viewport.y};
    const float size[2] = {viewport.width, viewport.height};
    const std::int32_t low[2] = {scissor.left, scissor.top};
    const std::int32_t high[2] = {scissor.right, scissor.bottom};
    bool onePixelATexel = true;
    for (int axis = 0; axis < 2; axis++) {
        const float texels = constants.videoResolution[axis];
        // Pixel centres then lie half a pixel or more inside a texel, far
        // beyond what rounding in the interpolation can move them.
        const float perTexel = texels > 0.0f ? size[axis] / texels : 0.0f;
        if (texels <= 0.0f || texels != constants.textureResolution[axis] || origin[axis] != std::floor(origin[axis]) ||
            perTexel < 1.0f || perTexel != std::floor(perTexel) || perTexel * texels != size[axis] ||
            static_cast<float>(low[axis]) < origin[axis] ||
            static_cast<float>(high[axis]) > origin[axis] + size[axis]) {
            return false;
        }
        onePixelATexel = onePixelATexel && perTexel == 1.0f;
    }
    return params.filtering != UserConfiguration::Filtering::Linear || onePixelATexel;
}

void VIRenderer::render(const RenderParams& params) {
    kestra::RenderViewport viewport;
    kestra::RenderRect scissor;
    if (!clippedOutputRect(params.swapChain->getWidth(), params.swapChain->getHeight(), params, viewport, scissor)) {
        return;
    }
    const bool wholeTexels = showsWholeTexels(params, viewport, scissor);
    const ShaderRecord& record = wholeTexels ? params.shaderLibrary->videoInterfaceWholeTexels
                                             : pipelineFor(*params.shaderLibrary, params.filtering, params.vi->gamma());
    const kestra::RenderSampler* chosen =
        samplerFor(*params.shaderLibrary, wholeTexels ? UserConfiguration::Filtering::Nearest : params.filtering);
    if (descriptorSet == nullptr || sampler != chosen) {
        descriptorSet.reset();
        descriptorSet = std::make_unique<VIDescriptorSet>(params.device, chosen);
        sampler = chosen;
    }
    descriptorSet->get()->setTexture(descriptorSet->textureIndex, params.texture,
                                     kestra::RenderTextureLayout::SHADER_READ, nullptr);

    kestra::RenderCommandList* list = params.commandList;
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);

    const Constants constants = constantsFor(params);
    static const bool trace = platform::debug_switches::is_set(platform::debug_switches::trace);
    static std::uint32_t renders = 0;
    renders++;
    if (trace && (renders % 120) == 1) {
        std::int32_t view[4];
        params.vi->viewRectangle(view);
        std::fprintf(stderr,
                     "[qzv][viblit#%d] vi.fbSize=%ux%u videoRes=(%.0f,%.0f) texRes=(%.0f,%.0f) gamma=%d whole=%d\n",
                     static_cast<int>(renders), static_cast<unsigned>(view[0]), static_cast<unsigned>(view[1]),
                     constants.videoResolution[0], constants.videoResolution[1], constants.textureResolution[0],
                     constants.textureResolution[1], static_cast<int>(constants.gamma), static_cast<int>(wholeTexels));
    }
    list->setPipeline(record.pipeline.get());
    list->setGraphicsPipelineLayout(record.pipelineLayout.get());
    list->setGraphicsDescriptorSet(descriptorSet->get(), 0);
    list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    list->drawInstanced(3, 1, 0, 0);
}

} // namespace Lanth
