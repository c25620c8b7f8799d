#pragma once

// The GPU image of one game framebuffer at output resolution: a colour or a
// depth target with the views, framebuffers and descriptor sets other passes
// read it through, and the passes that move pixels between targets.

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/scratch_texture_pool.hpp"
#include "lanth/shaders/descriptor_sets.hpp"
#include "lanth/target_formats.hpp"

#include "kestra/render_format.hpp"
#include "kestra/render_interface.hpp"

#include <cstdint>
#include <memory>

namespace Lanth {

class ShaderLibrary;

// Hashed as its 16 bytes.
struct RenderTargetKey {
    enum Usage : std::uint32_t { Color = 1, Depth = 2 };

    std::uint32_t address = 0;
    std::uint32_t width = 0;
    std::uint32_t siz = 0;
    std::uint32_t usage = 0;

    bool isNull() const { return usage == 0 || width == 0; }
    std::uint64_t hash() const;
};
static_assert(sizeof(RenderTargetKey) == 16);

struct RenderTarget {
    // Largest size a target side may have.
    static constexpr std::uint32_t MaxDimension = 16384;

    std::unique_ptr<kestra::RenderTexture> texture;
    std::unique_ptr<kestra::RenderTexture> resolvedTexture;
    std::unique_ptr<kestra::RenderTextureView> textureView;
    std::unique_ptr<kestra::RenderTextureView> resolvedTextureView;
    std::unique_ptr<kestra::RenderTexture> downsampledTexture;
    // The box filter draws into the downsampled texture through this.
    std::unique_ptr<kestra::RenderFramebuffer> downsampledFramebuffer;
    std::uint32_t downsampledMultiplier = 0;
    std::unique_ptr<kestra::RenderTexture> dummyTexture;
    std::unique_ptr<kestra::RenderFramebuffer> textureFramebuffer;
    std::unique_ptr<kestra::RenderFramebuffer> resolvedTextureFramebuffer;
    kestra::RenderMultisampling multisampling;
    kestra::RenderFormat format = kestra::RenderFormat::UNKNOWN;
    std::unique_ptr<TargetCopyDescriptorSet> targetCopySet;
    std::unique_ptr<TextureCopyDescriptorSet> tileCopySet;
    std::unique_ptr<TextureCopyDescriptorSet> resolveSet;
    std::unique_ptr<DownsampleDescriptorSet> downsampleSet;
    std::unique_ptr<RAMReadbackBufferDescriptorSet> readbackSet;
    std::uint32_t address = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t textureGeneration = 0;
    // Names what the texture holds, so that two targets with one stamp hold
    // the same pixels: a pair's draws give it a new one; any other write, or
    // new textures, 0 (nothing known).
    std::uint64_t contentStamp = 0;
    std::uint32_t usage = 0;
    float resolutionScale[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    std::uint32_t downsampleMultiplier = 1;
    std::int32_t misalignX = 0;
    std::int32_t boxFilterMisalignX = 0;
    std::uint8_t needsResolve = 0;
    std::uint8_t usesHDR = 0;

    RenderTarget(std::uint32_t address, std::uint32_t usage, const kestra::RenderMultisampling& multisampling,
                 bool usesHDR);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Grows the textures to at least this size; true when they had to grow.
    bool resize(RenderWorker* worker, std::uint32_t width, std::uint32_t height);
    void setupColor(RenderWorker* worker, std::uint32_t width, std::uint32_t height);
    void setupDepth(RenderWorker* worker, std::uint32_t width, std::uint32_t height);
    void setupDummy(RenderWorker* worker);
    void releaseTextures();

    void copyFromTarget(RenderWorker* worker, RenderTarget* source, std::uint32_t x, std::uint32_t y,
                        std::uint32_t width, std::uint32_t height, const ShaderLibrary* shaderLibrary);
    void resolveFromTarget(RenderWorker* worker, RenderTarget* source, const ShaderLibrary* shaderLibrary);
    // Draws a scratch texture decoded from RDRAM; width and height in game pixels.
    void copyFromRAMTexture(RenderWorker* worker, ScratchTexture* scratch, std::uint32_t width, std::uint32_t height,
                            std::uint32_t firstRow, const ShaderLibrary* shaderLibrary);
    void clearColorTarget(RenderWorker* worker);
    void clearDepthTarget(RenderWorker* worker);
    void markNeedsResolve() { needsResolve = 1; }
    void resolve(RenderWorker* worker, const ShaderLibrary* shaderLibrary);
    void downsample(RenderWorker* worker, const ShaderLibrary* shaderLibrary);

    kestra::RenderTexture* getResolvedTexture() const {
        return resolvedTexture != nullptr ? resolvedTexture.get() : texture.get();
    }
    kestra::RenderTextureView* getResolvedTextureView() const {
        return resolvedTexture != nullptr ? resolvedTextureView.get() : textureView.get();
    }
    bool isEmpty() const { return texture == nullptr; }

    struct ScaledSize {
        std::uint32_t width;
        std::uint32_t height;
        std::int32_t misalignment;
    };
    static ScaledSize computeScaledSize(std::uint32_t width, std::uint32_t height, const float resolutionScale[2]);
    // The scale whose scaled width is even; other components unchanged.
    static void adjustResolutionScale(std::uint32_t width, const float resolutionScale[2], float adjusted[2]);

    // Size of the downsampled texture for multiplier f.
    static void downsampledSize(std::uint32_t width, std::uint32_t height, std::uint32_t multiplier,
                                std::uint32_t& downsampledWidth, std::uint32_t& downsampledHeight);

private:
    void createTexture(RenderWorker* worker, std::uint32_t width, std::uint32_t height, bool depth);
    void ensureColorFramebuffer(RenderWorker* worker);
    void ensureDepthFramebuffer(RenderWorker* worker);
    void fullAreaPass(RenderWorker* worker, DescriptorSetBase* set, std::uint32_t x, std::uint32_t y,
                      std::uint32_t width, std::uint32_t height, const ShaderLibrary* shaderLibrary);
};

} // namespace Lanth
