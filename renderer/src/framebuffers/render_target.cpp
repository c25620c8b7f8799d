/*
 * Owns the GPU textures behind one colour or depth target and records the commands that fill,
 * copy, resolve and shrink them. Textures are made when the target grows, while framebuffers and
 * descriptor sets are built on first use and dropped together with the textures. The copies and
 * clears that write the main texture set needsResolve, and resolve uses that flag to refresh the
 * single-sample texture before downsample reads its input. Commands go into the worker's command
 * list, so they take effect in the order the methods are called. The two functions at the end are
 * plain arithmetic that turns image sizes and scales into pixel sizes.
 */
#include "lanth/framebuffers/render_target.hpp"

#include "lanth/shaders/shader_library.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Lanth {

namespace {

using kestra::RenderBarrierStage;
using kestra::RenderTextureBarrier;
using kestra::RenderTextureLayout;

// Takes a signed long because callers pass lroundf results, so zero or negative input becomes 1
// instead of wrapping to a huge unsigned size.
std::uint32_t clampDimension(long value) {
    return static_cast<std::uint32_t>(std::clamp<long>(value, 1, RenderTarget::MaxDimension));
}

std::unique_ptr<kestra::RenderTextureView> makeView(kestra::RenderTexture* texture, kestra::RenderFormat format) {
    kestra::RenderTextureViewDesc desc;
    desc.format = format;
    desc.dimension = kestra::RenderTextureViewDimension::TEXTURE_2D;
    return texture->createTextureView(desc);
}

void setViewport(kestra::RenderCommandList* list, float x, float y, float width, float height) {
    const kestra::RenderViewport viewport{x, y, width, height, 0.0f, 1.0f};
    list->setViewports(&viewport, 1);
}

// Right and bottom are edge positions, not sizes: an area at x 16 that is 64 wide needs right =
// 80, which is why callers pass x + width.
void setScissor(kestra::RenderCommandList* list, std::int32_t left, std::int32_t top, std::int32_t right,
                std::int32_t bottom) {
    const kestra::RenderRect rect{left, top, right, bottom};
    list->setScissors(&rect, 1);
}

// Pushed as raw bytes, so field order and size have to agree with the shader. fullAreaPass fills
// both pairs in pixels, with the origin of the pass in uvScroll and its size in uvScale.
struct RenderTargetCopyConstants {
    float uvScroll[2];
    float uvScale[2];
};

// Also pushed as raw bytes. downsample puts the full input size in resolution, the same shrink
// factor on both axes in resolutionScale, and a horizontal offset only in misalignment.
struct BoxFilterConstants {
    std::uint32_t resolution[2];
    std::uint32_t resolutionScale[2];
    std::int32_t misalignment[2];
};

} // namespace

// Hashes the object's bytes rather than its fields one by one, so equal keys must agree in every
// byte. A new member that introduces padding could make keys with equal fields hash differently.
std::uint64_t RenderTargetKey::hash() const {
    return XXH3_64bits(this, sizeof *this);
}

// Stores the description only; width, height and textures come later through resize or the setup
// methods. usesHDR is kept as 0 or 1 because copyFromTarget pushes it to the shader as an integer.
RenderTarget::RenderTarget(std::uint32_t targetAddress, std::uint32_t targetUsage,
                           const kestra::RenderMultisampling& targetMultisampling, bool highPrecision)
    : multisampling(targetMultisampling), address(targetAddress), usage(targetUsage), usesHDR(highPrecision ? 1 : 0) {}

RenderTarget::~RenderTarget() {
    releaseTextures();
}

// Grows the target but never shrinks it. True means the textures were replaced and their old
// contents are gone, so the caller has to fill the target again; false means nothing was touched.
bool RenderTarget::resize(RenderWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight) {
    if (width >= newWidth && height >= newHeight) {
        return false;
    }
    // Taking the larger value per axis keeps growth in one direction from cutting the other: a
    // 320x240 target asked for 200x480 becomes 320x480.
    const std::uint32_t grownWidth = std::max(width, newWidth);
    const std::uint32_t grownHeight = std::max(height, newHeight);
    if (usage == RenderTargetKey::Depth) {
        setupDepth(worker, grownWidth, grownHeight);
    } else {
        setupColor(worker, grownWidth, grownHeight);
    }
    return true;
}

// Shared by colour and depth setup. Everything built on the old texture is released first, so no
// view, framebuffer or descriptor set can keep referring to a texture of the previous size.
void RenderTarget::createTexture(RenderWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight, bool depth) {
    releaseTextures();
    width = newWidth;
    height = newHeight;
    // Zero never equals the factor used by downsample, which is at least 1, so the next downsample
    // rebuilds its output for the new size.
    downsampledMultiplier = 0;
    format = depth ? targetDepthFormat() : targetColorFormat(usesHDR != 0);

    kestra::RenderTextureDesc desc;
    desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.multisampling = multisampling;
    desc.format = format;
    // Declared outside the branches because desc keeps a pointer to it through both createTexture
    // calls below. The values match those used by clearColorTarget and clearDepthTarget.
    kestra::RenderClearValue clearValue;
    clearValue.format = format;
    if (depth) {
        clearValue.depthStencil = {1.0f, 0};
        desc.flags = kestra::RenderTextureFlags::DEPTH_TARGET;
    } else {
        clearValue.color = {0.0f, 0.0f, 0.0f, 1.0f};
        desc.flags = kestra::RenderTextureFlags::RENDER_TARGET;
    }
    desc.optimizedClearValue = &clearValue;
    texture = worker->device->createTexture(desc);
    if (texture != nullptr) {
        textureView = makeView(texture.get(), format);
        texture->setName((depth ? "Render Target Depth #" : "Render Target Color #") + std::to_string(address));
    }
    // Goes up on each replacement, even if creation returned null, so a remembered value that
    // still matches means the texture has not been replaced since.
    textureGeneration++;

    // Only colour targets with two or more samples get a resolved copy. For the others
    // resolvedTexture stays null, and resolve and fullAreaPass use that null to tell the cases
    // apart. The copy keeps the size, format and render target flag, since fullAreaPass may draw
    // into it.
    if (!depth && multisampling.sampleCount >= 2) {
        desc.multisampling = kestra::RenderMultisampling();
        resolvedTexture = worker->device->createTexture(desc);
        if (resolvedTexture != nullptr) {
            resolvedTextureView = makeView(resolvedTexture.get(), format);
            resolvedTexture->setName("Render Target Color Resolved #" + std::to_string(address));
        }
    }
}

void RenderTarget::setupColor(RenderWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight) {
    createTexture(worker, newWidth, newHeight, false);
}

void RenderTarget::setupDepth(RenderWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight) {
    createTexture(worker, newWidth, newHeight, true);
}

// Makes the colour attachment that accompanies the depth texture in its framebuffer. It takes the
// current width, height and sample count, because attachments of one framebuffer have to agree on
// samples, so the target must already have its size.
void RenderTarget::setupDummy(RenderWorker* worker) {
    if (dummyTexture != nullptr) {
        return;
    }
    kestra::RenderTextureDesc desc;
    desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.multisampling = multisampling;
    desc.format = targetColorFormat(usesHDR != 0);
    desc.flags = kestra::RenderTextureFlags::RENDER_TARGET;
    dummyTexture = worker->device->createTexture(desc);
    if (dummyTexture != nullptr) {
        dummyTexture->setName("Render Target Dummy");
    }
}

// Views go before the textures they look at. The descriptor sets have to go as well: they are
// filled once, when created, so a set that survived would still point at the destroyed texture.
// Clearing contentStamp drops the record of contents that no longer exist.
void RenderTarget::releaseTextures() {
    contentStamp = 0;
    textureView.reset();
    resolvedTextureView.reset();
    texture.reset();
    resolvedTexture.reset();
    downsampledFramebuffer.reset();
    downsampledTexture.reset();
    dummyTexture.reset();
    textureFramebuffer.reset();
    resolvedTextureFramebuffer.reset();
    targetCopySet.reset();
    tileCopySet.reset();
    resolveSet.reset();
    downsampleSet.reset();
    readbackSet.reset();
}

// The framebuffer is cached until releaseTextures, so the main texture must exist before the first
// call. Depth targets store theirs in the same member, which works because a target's usage
// selects one of the two builders.
void RenderTarget::ensureColorFramebuffer(RenderWorker* worker) {
    if (textureFramebuffer != nullptr) {
        return;
    }
    const kestra::RenderTexture* attachments[] = {texture.get()};
    kestra::RenderFramebufferDesc desc;
    desc.colorAttachments = attachments;
    desc.colorAttachmentsCount = 1;
    textureFramebuffer = worker->device->createFramebuffer(desc);
}

void RenderTarget::ensureDepthFramebuffer(RenderWorker* worker) {
    // Has to run before the attachment list is built, and callers also rely on dummyTexture being
    // there when they write their barriers.
    setupDummy(worker);
    if (textureFramebuffer != nullptr) {
        return;
    }
    const kestra::RenderTexture* attachments[] = {dummyTexture.get()};
    kestra::RenderFramebufferDesc desc;
    desc.colorAttachments = attachments;
    desc.colorAttachmentsCount = 1;
    desc.depthAttachment = texture.get();
    textureFramebuffer = worker->device->createFramebuffer(desc);
}

// Draws the source into a rectangle of this target, converting through a shader. The pipeline
// depends on this target's usage and the source's sample count: a depth target fed from a 4-sample
// source uses targetCopyToDepthMS. The source must be another target, because one texture cannot
// be in the written and the read layout at once.
void RenderTarget::copyFromTarget(RenderWorker* worker, RenderTarget* source, std::uint32_t x, std::uint32_t y,
                                  std::uint32_t copyWidth, std::uint32_t copyHeight,
                                  const ShaderLibrary* shaderLibrary) {
    contentStamp = 0;
    kestra::RenderCommandList* list = worker->commandList.get();
    const bool multisampledSource = source->multisampling.sampleCount > 1;
    const ShaderRecord* record;
    // Three is the depth case: the depth texture, its dummy colour attachment and the source. A
    // colour target uses two.
    RenderTextureBarrier barriers[3];
    std::uint32_t barrierCount = 0;
    if (usage == RenderTargetKey::Depth) {
        ensureDepthFramebuffer(worker);
        record = multisampledSource ? &shaderLibrary->targetCopyToDepthMS : &shaderLibrary->targetCopyToDepth;
        barriers[barrierCount++] = {texture.get(), RenderTextureLayout::DEPTH_WRITE};
        barriers[barrierCount++] = {dummyTexture.get(), RenderTextureLayout::RENDER_TARGET};
    } else {
        ensureColorFramebuffer(worker);
        record = multisampledSource ? &shaderLibrary->targetCopyToColorMS : &shaderLibrary->targetCopyToColor;
        barriers[barrierCount++] = {texture.get(), RenderTextureLayout::RENDER_TARGET};
    }
    // The set is cached on the source, not on this target, so copies from one source to several
    // targets share it. It disappears with the source's textures in releaseTextures and is then
    // refilled from the new ones.
    if (source->targetCopySet == nullptr) {
        source->targetCopySet = std::make_unique<TargetCopyDescriptorSet>(worker->device);
        source->targetCopySet->get()->setTexture(source->targetCopySet->inputIndex, source->texture.get(),
                                                 RenderTextureLayout::SHADER_READ, source->textureView.get());
    }
    barriers[barrierCount++] = {source->texture.get(), RenderTextureLayout::SHADER_READ};
    // The layout changes are recorded before the framebuffer is set, since they must be complete
    // when the draw starts reading and writing.
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, barrierCount);

    list->setFramebuffer(textureFramebuffer.get());
    setViewport(list, static_cast<float>(x), static_cast<float>(y), static_cast<float>(copyWidth),
                static_cast<float>(copyHeight));
    setScissor(list, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
               static_cast<std::int32_t>(x + copyWidth), static_cast<std::int32_t>(y + copyHeight));
    list->setPipeline(record->pipeline.get());
    list->setGraphicsPipelineLayout(record->pipelineLayout.get());
    list->setGraphicsDescriptorSet(source->targetCopySet->get(), 0);
    // The flag describes the destination, not the source.
    const std::uint32_t constants = usesHDR;
    list->setGraphicsPushConstants(0, &constants, 0, sizeof constants);
    // No vertex buffer is bound here, so the vertex shader has to produce the three positions
    // itself. The viewport and scissor limit the result to the requested rectangle.
    list->drawInstanced(3, 1, 0, 0);
    // Marks the resolved texture as out of date. On targets without one the flag has no effect,
    // because resolve returns early.
    needsResolve = 1;
}

// Draws one texture into the single-sample output: the resolved texture if there is one, otherwise
// the main texture. It records no barriers, so the caller must already have moved the input to
// SHADER_READ and the output to RENDER_TARGET.
void RenderTarget::fullAreaPass(RenderWorker* worker, DescriptorSetBase* set, std::uint32_t x, std::uint32_t y,
                                std::uint32_t passWidth, std::uint32_t passHeight, const ShaderLibrary* shaderLibrary) {
    kestra::RenderCommandList* list = worker->commandList.get();
    const kestra::RenderFramebuffer* framebuffer;
    if (resolvedTexture != nullptr) {
        if (resolvedTextureFramebuffer == nullptr) {
            const kestra::RenderTexture* attachments[] = {resolvedTexture.get()};
            kestra::RenderFramebufferDesc desc;
            desc.colorAttachments = attachments;
            desc.colorAttachmentsCount = 1;
            resolvedTextureFramebuffer = worker->device->createFramebuffer(desc);
        }
        framebuffer = resolvedTextureFramebuffer.get();
    } else {
        ensureColorFramebuffer(worker);
        framebuffer = textureFramebuffer.get();
    }
    list->setFramebuffer(framebuffer);
    setViewport(list, static_cast<float>(x), static_cast<float>(y), static_cast<float>(passWidth),
                static_cast<float>(passHeight));
    setScissor(list, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
               static_cast<std::int32_t>(x + passWidth), static_cast<std::int32_t>(y + passHeight));
    list->setPipeline(shaderLibrary->textureResolve.pipeline.get());
    list->setGraphicsPipelineLayout(shaderLibrary->textureResolve.pipelineLayout.get());
    list->setGraphicsDescriptorSet(set->get(), 0);
    const RenderTargetCopyConstants constants{{static_cast<float>(x), static_cast<float>(y)},
                                              {static_cast<float>(passWidth), static_cast<float>(passHeight)}};
    list->setGraphicsPushConstants(0, &constants, 0, sizeof constants);
    list->drawInstanced(3, 1, 0, 0);
}

// Averages the samples of another target into this one. Only the area common to both is written,
// starting at the top left corner: 640x480 into 320x600 covers 320x480.
void RenderTarget::resolveFromTarget(RenderWorker* worker, RenderTarget* source, const ShaderLibrary* shaderLibrary) {
    contentStamp = 0;
    kestra::RenderCommandList* list = worker->commandList.get();
    const std::uint32_t areaWidth = std::min(width, source->width);
    const std::uint32_t areaHeight = std::min(height, source->height);
    // Region resolves are always allowed on Vulkan, the only back end that runs here.
    if (shaderLibrary->usesHardwareResolve) {
        // The fixed-function resolve needs its own pair of layouts and the copy stage. The shader
        // path below reads and draws instead, so it uses the graphics stage.
        RenderTextureBarrier barriers[] = {{source->texture.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                           {texture.get(), RenderTextureLayout::RESOLVE_DEST}};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, barriers, 2);
        const kestra::RenderRect rect{0, 0, static_cast<std::int32_t>(areaWidth),
                                      static_cast<std::int32_t>(areaHeight)};
        list->resolveTextureRegion(texture.get(), 0, 0, source->texture.get(), &rect,
                                   kestra::RenderResolveMode::AVERAGE);
    } else {
        RenderTextureBarrier barriers[] = {{source->texture.get(), RenderTextureLayout::SHADER_READ},
                                           {texture.get(), RenderTextureLayout::RENDER_TARGET}};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
        if (source->resolveSet == nullptr) {
            source->resolveSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
            source->resolveSet->get()->setTexture(source->resolveSet->inputIndex, source->texture.get(),
                                                  RenderTextureLayout::SHADER_READ, source->textureView.get());
        }
        fullAreaPass(worker, source->resolveSet.get(), 0, 0, areaWidth, areaHeight, shaderLibrary);
    }
    // The pixels now have the source's geometry. Without these values a later copyFromRAMTexture
    // would place its image at the wrong scale, and downsample would use the wrong factor and
    // offset.
    resolutionScale[0] = source->resolutionScale[0];
    resolutionScale[1] = source->resolutionScale[1];
    resolutionScale[2] = source->resolutionScale[2];
    resolutionScale[3] = source->resolutionScale[3];
    downsampleMultiplier = source->downsampleMultiplier;
    misalignX = source->misalignX;
    boxFilterMisalignX = source->boxFilterMisalignX;
}

// Refreshes the resolved texture if something was drawn since the last call. Clearing the flag at
// the end makes repeated calls cheap, so readers can call it each time before use.
void RenderTarget::resolve(RenderWorker* worker, const ShaderLibrary* shaderLibrary) {
    if (needsResolve == 0 || resolvedTexture == nullptr) {
        return;
    }
    kestra::RenderCommandList* list = worker->commandList.get();
    if (shaderLibrary->usesHardwareResolve) {
        RenderTextureBarrier barriers[] = {{texture.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                           {resolvedTexture.get(), RenderTextureLayout::RESOLVE_DEST}};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, barriers, 2);
        list->resolveTexture(resolvedTexture.get(), texture.get());
    } else {
        RenderTextureBarrier barriers[] = {{texture.get(), RenderTextureLayout::SHADER_READ},
                                           {resolvedTexture.get(), RenderTextureLayout::RENDER_TARGET}};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
        // resolveFromTarget fills the same member with the same texture, view and layout when this
        // target is its source, so whichever runs first creates the set for both.
        if (resolveSet == nullptr) {
            resolveSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
            resolveSet->get()->setTexture(resolveSet->inputIndex, texture.get(), RenderTextureLayout::SHADER_READ,
                                          textureView.get());
        }
        fullAreaPass(worker, resolveSet.get(), 0, 0, width, height, shaderLibrary);
    }
    needsResolve = 0;
}

// Divides rounding down and never returns zero. With multiplier 4, 1283x3 gives 320x1; a
// multiplier of 0 counts as 1.
void RenderTarget::downsampledSize(std::uint32_t targetWidth, std::uint32_t targetHeight, std::uint32_t multiplier,
                                   std::uint32_t& downsampledWidth, std::uint32_t& downsampledHeight) {
    const std::uint32_t f = std::max(multiplier, 1u);
    downsampledWidth = targetWidth < f ? 1 : targetWidth / f;
    downsampledHeight = targetHeight < f ? 1 : targetHeight / f;
}

// Shrinks the target by a whole factor with a box filter. The resolve comes first so that the
// filter does not read stale samples. The output texture is kept between calls, but the pass is
// recorded on each call.
void RenderTarget::downsample(RenderWorker* worker, const ShaderLibrary* shaderLibrary) {
    resolve(worker, shaderLibrary);
    const std::uint32_t f = std::max(downsampleMultiplier, 1u);
    // downsampledMultiplier holds the factor the existing output was made for. A different factor
    // means another output size, so both the texture and its framebuffer go.
    if (downsampledMultiplier != f) {
        downsampledFramebuffer.reset();
        downsampledTexture.reset();
        downsampledMultiplier = 0;
    }
    std::uint32_t outputWidth;
    std::uint32_t outputHeight;
    downsampledSize(width, height, f, outputWidth, outputHeight);
    if (downsampledTexture == nullptr) {
        kestra::RenderTextureDesc desc;
        desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
        desc.width = outputWidth;
        desc.height = outputHeight;
        desc.format = targetColorFormat(usesHDR != 0);
        desc.flags = kestra::RenderTextureFlags::RENDER_TARGET;
        downsampledTexture = worker->device->createTexture(desc);
        if (downsampledTexture != nullptr) {
            downsampledTexture->setName("Render Target Downsampled");
            const kestra::RenderTexture* attachments[] = {downsampledTexture.get()};
            kestra::RenderFramebufferDesc framebufferDesc;
            framebufferDesc.colorAttachments = attachments;
            framebufferDesc.colorAttachmentsCount = 1;
            downsampledFramebuffer = worker->device->createFramebuffer(framebufferDesc);
        }
        downsampledMultiplier = f;
    }
    if (downsampleSet == nullptr) {
        downsampleSet = std::make_unique<DownsampleDescriptorSet>(worker->device);
    }
    kestra::RenderTexture* input = getResolvedTexture();
    // Bound again on each call, so the set follows whichever texture is the input now.
    downsampleSet->get()->setTexture(downsampleSet->inputIndex, input, RenderTextureLayout::SHADER_READ, nullptr);

    // One pixel pass over the whole downsampled texture.
    kestra::RenderCommandList* list = worker->commandList.get();
    RenderTextureBarrier barriers[] = {{input, RenderTextureLayout::SHADER_READ},
                                       {downsampledTexture.get(), RenderTextureLayout::RENDER_TARGET}};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
    list->setFramebuffer(downsampledFramebuffer.get());
    setViewport(list, 0.0f, 0.0f, static_cast<float>(outputWidth), static_cast<float>(outputHeight));
    setScissor(list, 0, 0, static_cast<std::int32_t>(outputWidth), static_cast<std::int32_t>(outputHeight));
    list->setPipeline(shaderLibrary->boxFilter.pipeline.get());
    list->setGraphicsPipelineLayout(shaderLibrary->boxFilter.pipelineLayout.get());
    // The size given is that of the input. For 1280x960 and a factor of 2 the shader gets 1280x960
    // and 2x2, while the viewport is 640x480.
    const BoxFilterConstants constants{{width, height}, {f, f}, {boxFilterMisalignX, 0}};
    list->setGraphicsPushConstants(0, &constants, 0, sizeof constants);
    list->setGraphicsDescriptorSet(downsampleSet->get(), 0);
    list->drawInstanced(3, 1, 0, 0);
}

// Draws an image held in a scratch texture and its companion into this target, with firstRow
// giving the vertical start in unscaled image rows. The stored resolutionScale must be up to date,
// as the whole placement depends on it.
void RenderTarget::copyFromRAMTexture(RenderWorker* worker, ScratchTexture* scratch, std::uint32_t imageWidth,
                                      std::uint32_t imageHeight, std::uint32_t firstRow,
                                      const ShaderLibrary* shaderLibrary) {
    contentStamp = 0;
    kestra::RenderCommandList* list = worker->commandList.get();
    const ShaderRecord* record;
    // Four is the depth case: depth texture, dummy, scratch texture and companion.
    RenderTextureBarrier barriers[4];
    std::uint32_t barrierCount = 0;
    if (usage == RenderTargetKey::Depth) {
        ensureDepthFramebuffer(worker);
        record = &shaderLibrary->fbChangesDrawDepth;
        barriers[barrierCount++] = {texture.get(), RenderTextureLayout::DEPTH_WRITE};
        barriers[barrierCount++] = {dummyTexture.get(), RenderTextureLayout::RENDER_TARGET};
    } else {
        ensureColorFramebuffer(worker);
        record = &shaderLibrary->fbChangesDrawColor;
        barriers[barrierCount++] = {texture.get(), RenderTextureLayout::RENDER_TARGET};
    }
    barriers[barrierCount++] = {scratch->texture.get(), RenderTextureLayout::SHADER_READ};
    barriers[barrierCount++] = {scratch->companionTexture.get(), RenderTextureLayout::SHADER_READ};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, barrierCount);

    // Drawn at the smaller of the two scales, centred along the other axis.
    const float sx = resolutionScale[0];
    const float sy = resolutionScale[1];
    const float w = static_cast<float>(imageWidth);
    const float h = static_cast<float>(imageHeight);
    const float row = static_cast<float>(firstRow);
    float x;
    float y;
    float viewWidth;
    float viewHeight;
    // For a 320 wide image at scales 4 and 3, the view is 960 wide out of 1280 and x is 320 * 1 /
    // 2 = 160, which leaves 160 pixels on each side.
    if (sx > sy) {
        x = w * (sx - sy) / 2.0f;
        y = row * sy;
        viewWidth = w * sy;
        viewHeight = h * sy;
    } else {
        // For 240 rows from row 10 at scales 2 and 3, the scaled area runs from 30 to 750. The
        // view is 480 high and starts at 30 + 120 = 150, leaving 120 above and below. Equal scales
        // make the offset zero.
        x = 0.0f;
        y = row * sy + h * (sy - sx) / 2.0f;
        viewWidth = w * sx;
        viewHeight = h * sx;
    }
    setViewport(list, x, y, viewWidth, viewHeight);
    // Rounds outwards, because fractional scales give fractional edges and cutting them down would
    // lose partly covered pixels on the border.
    setScissor(list, static_cast<std::int32_t>(std::floor(x)), static_cast<std::int32_t>(std::floor(y)),
               static_cast<std::int32_t>(std::ceil(x + viewWidth)),
               static_cast<std::int32_t>(std::ceil(y + viewHeight)));
    list->setFramebuffer(textureFramebuffer.get());
    list->setPipeline(record->pipeline.get());
    list->setGraphicsPipelineLayout(record->pipelineLayout.get());
    const std::uint32_t constants[2] = {imageWidth, imageHeight};
    list->setGraphicsPushConstants(0, constants, 0, sizeof constants);
    list->setGraphicsDescriptorSet(scratch->msDescriptorSet->get(), 0);
    list->drawInstanced(3, 1, 0, 0);
    needsResolve = 1;
}

// Clears the whole texture to opaque black, with no rectangle list. The framebuffer is set first
// because the clear addresses attachment 0 of whatever is bound.
void RenderTarget::clearColorTarget(RenderWorker* worker) {
    contentStamp = 0;
    ensureColorFramebuffer(worker);
    kestra::RenderCommandList* list = worker->commandList.get();
    RenderTextureBarrier barrier{texture.get(), RenderTextureLayout::RENDER_TARGET};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
    list->setFramebuffer(textureFramebuffer.get());
    list->clearColor(0, kestra::RenderColor{0.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
    needsResolve = 1;
}

void RenderTarget::clearDepthTarget(RenderWorker* worker) {
    contentStamp = 0;
    ensureDepthFramebuffer(worker);
    kestra::RenderCommandList* list = worker->commandList.get();
    // The dummy is part of the bound framebuffer, so it needs its attachment layout even though
    // only depth is cleared.
    RenderTextureBarrier barriers[] = {{texture.get(), RenderTextureLayout::DEPTH_WRITE},
                                       {dummyTexture.get(), RenderTextureLayout::RENDER_TARGET}};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
    list->setFramebuffer(textureFramebuffer.get());
    list->clearDepth(true, false, 1.0f, 0, nullptr, 0);
    needsResolve = 1;
}

// Gives the scaled size and the padding that aligns the side margin. For 320x240 at scales 4 and
// 3, the size is 1280x720. At the vertical scale the width would be 960, so the margin is (1280 -
// 960) / 2 = 160. Since 160 % 3 is 1, the misalignment is 2, and 162 is a multiple of 3.
RenderTarget::ScaledSize RenderTarget::computeScaledSize(std::uint32_t imageWidth, std::uint32_t imageHeight,
                                                         const float scale[2]) {
    ScaledSize size;
    size.width = clampDimension(std::lroundf(static_cast<float>(imageWidth) * scale[0]));
    size.height = clampDimension(std::lroundf(static_cast<float>(imageHeight) * scale[1]));
    const auto c = static_cast<std::int64_t>(clampDimension(std::lroundf(scale[1] * static_cast<float>(imageWidth))));
    // At least 1, since a vertical scale below 0.5 rounds to 0 and would make the remainder below
    // divide by zero.
    const std::int64_t g = std::max<long>(std::lroundf(scale[1]), 1);
    const std::int64_t extra = std::llabs(c - static_cast<std::int64_t>(size.width)) / 2;
    // The outer remainder turns a full step into 0 when the margin is already aligned, so the
    // result stays between 0 and g - 1.
    size.misalignment = static_cast<std::int32_t>((g - extra % g) % g);
    return size;
}

// Changes the horizontal scale so that the scaled width is even. A width of 107 at scale 3 gives
// 321, which becomes 322, and the scale becomes 322 / 107, about 3.009. The vertical scale passes
// through unchanged.
void RenderTarget::adjustResolutionScale(std::uint32_t imageWidth, const float scale[2], float adjusted[2]) {
    std::uint32_t b = clampDimension(std::lroundf(scale[0] * static_cast<float>(imageWidth)));
    if ((b & 1u) != 0) {
        b++;
    }
    // A zero width keeps the given scale, which avoids a division by zero.
    adjusted[0] = imageWidth != 0 ? static_cast<float>(b) / static_cast<float>(imageWidth) : scale[0];
    adjusted[1] = scale[1];
}

} // namespace Lanth
