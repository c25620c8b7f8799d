// The GPU side of the framebuffer manager: tile copies, their
// reinterpretations and the uploads of CPU-written framebuffers, recorded into
// a worker's command list with the copy draws and the dispatches batched.

#include "lanth/framebuffers/framebuffer_manager.hpp"

#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/render_target_manager.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/texture_cache.hpp"

#include <algorithm>
#include <cmath>

namespace Lanth {

using kestra::RenderBarrierStage;
using kestra::RenderTextureBarrier;
using kestra::RenderTextureLayout;

namespace {

// Upper limit for a copy's width, height and origin after scaling. It also keeps the sum of origin
// and size far from overflowing.
constexpr std::uint32_t MaxCopySize = 16384;

// Pushed to the copy pipeline as raw bytes, so the layout has to match its shader. uvScroll is the
// origin in the source and uvScale the size drawn; performOperations also takes the viewport and
// scissor from the latter.
struct TextureCopyConstants {
    float uvScroll[2];
    float uvScale[2];
};

struct ReinterpretConstants {
    std::uint32_t resolution[2];
    float sampleScale;
    std::uint32_t srcSiz;
    std::uint32_t srcFmt;
    std::uint32_t dstSiz;
    std::uint32_t dstFmt;
    // 0 means no palette; otherwise it is the operation's format plus one.
    std::uint32_t tlutFormat;
    std::uint32_t ditherPattern;
    std::uint32_t ditherRandomSeed;
    std::uint32_t ditherOffset[2];
    std::uint32_t usesHDR;
    std::uint32_t palette;
    float resolutionScale[2];
};
// Sixteen 4-byte values without padding. A changed field would shift the ones after it away from
// where the shader reads them.
static_assert(sizeof(ReinterpretConstants) == 16 * 4);

// One queued copy. The pointers own nothing: tile copies and render targets hold the objects,
// which must live until the draws are recorded at the end of performOperations.
struct TileCopyDraw {
    kestra::RenderTexture* sourceTexture;
    kestra::RenderTexture* texture;
    const kestra::RenderFramebuffer* framebuffer;
    kestra::RenderDescriptorSet* set;
    TextureCopyConstants constants;
};

struct ReinterpretDispatch {
    kestra::RenderTexture* sourceTexture;
    kestra::RenderTexture* texture;
    ReinterpretConstants constants;
    kestra::RenderDescriptorSet* set;
    std::uint32_t width;
    std::uint32_t height;
};

// Each recording thread keeps its lists, emptied at every call with their capacity kept.
struct OperationLists {
    std::vector<TileCopyDraw> copyDraws;
    // A set, so a target that feeds several copies gets one barrier.
    std::set<RenderTarget*> copySources;
    std::vector<ReinterpretDispatch> dispatches;
    // Textures not used before, which need a first layout and a discard ahead of the batches.
    std::vector<kestra::RenderTexture*> newTextures;
    // One list per batch, in order: new textures, copy draws, reinterpretations.
    std::vector<RenderTextureBarrier> barriers[3];

    void clear() {
        copyDraws.clear();
        copySources.clear();
        dispatches.clear();
        newTextures.clear();
        for (std::vector<RenderTextureBarrier>& list : barriers) {
            list.clear();
        }
    }
};

// Being per thread, the lists need no lock. Their pointers go stale after a call and must not be
// read before the next one clears them.
thread_local OperationLists operationLists;

// Sizes pass a low of 1, so that a tiny region scaled down to 0 still gets a pixel; origins pass
// 0.
std::uint32_t clampSize(long value, long low) {
    return static_cast<std::uint32_t>(std::clamp<long>(value, low, MaxCopySize));
}

// 33 becomes 64 and 64 stays 64. It has to round as findTileCopyId does, which compares its result
// with the texture sizes stored here.
std::uint32_t roundUp32(std::uint32_t value) {
    return (value + 31u) & ~31u;
}

// Releases a tile copy's texture when it is smaller than the copy and makes one
// of the copy's size rounded up to 32.
void ensureCopyTexture(RenderWorker* worker, TileCopy& copy, bool usesHDR) {
    if (copy.textureWidth < copy.width || copy.textureHeight < copy.height) {
        // The framebuffer refers to the texture as its attachment, so it goes first.
        copy.framebuffer.reset();
        copy.texture.reset();
    }
    if (copy.texture == nullptr) {
        copy.textureWidth = roundUp32(copy.width);
        copy.textureHeight = roundUp32(copy.height);
        kestra::RenderTextureDesc desc;
        desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
        desc.width = copy.textureWidth;
        desc.height = copy.textureHeight;
        desc.format = targetColorFormat(usesHDR);
        desc.flags = kestra::RenderTextureFlags::RENDER_TARGET | kestra::RenderTextureFlags::STORAGE |
                     kestra::RenderTextureFlags::UNORDERED_ACCESS;
        copy.texture = worker->device->createTexture(desc);
        if (copy.texture != nullptr) {
            copy.texture->setName("Tile Copy");
        }
        // Asks performOperations for the first barrier and the discard. If creation failed, the
        // texture stays null and the next call tries again.
        copy.textureCreated = 1;
    }
}

// Colour and depth targets of one framebuffer differ only in usage.
RenderTargetKey targetKey(const Framebuffer& framebuffer, std::uint32_t usage) {
    return RenderTargetKey{framebuffer.addressStart, framebuffer.width, framebuffer.siz, usage};
}

} // namespace

// First pass for a tile copy: sets its scaled rectangle and readies its texture, framebuffer and
// source targets. The drawing is left to performOperations.
void FramebufferManager::prepareTileCopy(RenderWorker* worker, const FramebufferOperation& operation,
                                         const float scale[2], RenderTargetManager& targetManager,
                                         RenderTargetSet* targetSet) {
    TileCopy& copy = tileCopies[operation.tileCopyId];
    Framebuffer* framebuffer = find(operation.address);
    if (framebuffer == nullptr) {
        // Makes performOperations skip the copy. The flag is cleared further down once the
        // framebuffer is found again.
        copy.failed = 1;
        return;
    }
    const TileDescriptor& region = operation.descriptor;
    const auto scaled = [](std::uint32_t value, float factor) {
        return std::lround(static_cast<float>(value) * factor);
    };
    // Size and origin are rounded separately: at a scale of 2.5, 100 pixels from column 10 become
    // 250 from column 25.
    copy.width = clampSize(std::lround(static_cast<float>(region.right - region.left) * scale[0]), 1);
    copy.height = clampSize(std::lround(static_cast<float>(region.bottom - region.top) * scale[1]), 1);
    copy.left = clampSize(scaled(region.left, scale[0]), 0);
    copy.top = clampSize(scaled(region.top, scale[1]), 0);
    copy.id = operation.tileCopyId;
    copy.address = operation.address;
    copy.scaleXEnabled = 1;
    copy.texelOffset = 0;
    copy.texelMask = ~0ull;
    // The image's dither is the console's, at its pixels.
    copy.ditherOffset[0] = region.left;
    copy.ditherOffset[1] = region.top;
    copy.resolutionScale[0] = scale[0];
    copy.resolutionScale[1] = scale[1];
    copy.ditherPattern = region.ditherPattern;
    // Copies are reused, and a flag left from before would make performOperations clear a target
    // that still holds a good image.
    copy.colorPrepared = 0;
    copy.depthPrepared = 0;
    copy.failed = 0;
    ensureCopyTexture(worker, copy, targetManager.usesHDR != 0);
    // Needed when the texture is new, since ensureCopyTexture drops the framebuffer along with the
    // old texture. Without a texture there is none, and the copy is skipped later.
    if (copy.framebuffer == nullptr && copy.texture != nullptr) {
        const kestra::RenderTexture* attachments[] = {copy.texture.get()};
        kestra::RenderFramebufferDesc desc;
        desc.colorAttachments = attachments;
        desc.colorAttachmentsCount = 1;
        copy.framebuffer = worker->device->createFramebuffer(desc);
    }

    const RenderTarget::ScaledSize size =
        RenderTarget::computeScaledSize(framebuffer->width, framebuffer->height, scale);
    const auto prepare = [&](std::uint32_t usage, std::uint8_t& prepared) {
        RenderTarget& target = targetManager.get(targetKey(*framebuffer, usage));
        // When resize reports a change, the target's image has to be rebuilt. The prepared flag
        // passes this on to performOperations, which clears the target and refills it from stored
        // RAM.
        if (target.resize(worker, size.width, size.height)) {
            target.resolutionScale[0] = scale[0];
            target.resolutionScale[1] = scale[1];
            if (targetSet != nullptr) {
                targetSet->insert(&target);
            }
            prepared = 1;
        }
    };
    prepare(RenderTargetKey::Color, copy.colorPrepared);
    if (framebuffer->usedAsDepth != 0) {
        prepare(RenderTargetKey::Depth, copy.depthPrepared);
    }
}

// Readies the destination of a reinterpretation from its source copy. The source must have its
// texture by now, so the operation that creates it has to come earlier in the list.
void FramebufferManager::prepareReinterpretTile(RenderWorker* worker, const FramebufferOperation& operation,
                                                bool usesHDR) {
    TileCopy& source = tileCopies[operation.sourceId];
    if (source.texture == nullptr) {
        source.failed = 1;
        return;
    }
    std::uint32_t width = source.width;
    const std::uint32_t height = source.height;
    float xScale = 1.0f;
    // The same bytes hold fewer pixels when the pixels get wider. Going from siz 2 to 3, a width
    // of 64 becomes 32 with an xScale of 2; from 2 to 1 it becomes 128 with 0.5.
    if (operation.destinationSiz > operation.sourceSiz) {
        const std::uint32_t shift = operation.destinationSiz - operation.sourceSiz;
        width >>= shift;
        xScale = static_cast<float>(1u << shift);
    } else if (operation.destinationSiz < operation.sourceSiz) {
        const std::uint32_t shift = operation.sourceSiz - operation.destinationSiz;
        width <<= shift;
        xScale = 1.0f / static_cast<float>(1u << shift);
    }
    const std::uint32_t ditherOffset[2] = {source.ditherOffset[0], source.ditherOffset[1]};
    const std::uint32_t ditherPattern = source.ditherPattern;
    const float resolutionScale[2] = {source.resolutionScale[0], source.resolutionScale[1]};
    source.failed = 0;
    // Looked up after the source is settled: inserting may move nothing, but
    // the source reference is not used past here.
    TileCopy& destination = tileCopies[operation.destinationId];
    destination.id = operation.destinationId;
    destination.scaleXEnabled = operation.scaleXEnabled;
    destination.texelOffset = operation.texelOffset;
    destination.texelMask = operation.texelMask;
    // The shift above can bring a narrow source down to 0, which the lower limit raises to 1.
    destination.width = clampSize(width, 1);
    destination.height = clampSize(height, 1);
    destination.xScale = xScale;
    destination.ditherOffset[0] = ditherOffset[0];
    destination.ditherOffset[1] = ditherOffset[1];
    destination.ditherPattern = ditherPattern;
    destination.resolutionScale[0] = resolutionScale[0];
    destination.resolutionScale[1] = resolutionScale[1];
    ensureCopyTexture(worker, destination, usesHDR);
}

// Prepares the operations in list order, which lets a reinterpretation read the size of a copy
// made before it. It has to run ahead of performOperations on the same list; WriteChanges needs no
// preparation and is passed over.
void FramebufferManager::performTileCopies(RenderWorker* worker, const std::vector<FramebufferOperation>& operations,
                                           const float resolutionScale[2], RenderTargetManager& targetManager,
                                           RenderTargetSet* targetSet) {
    for (const FramebufferOperation& operation : operations) {
        switch (operation.type) {
        case FramebufferOperation::Type::ReinterpretTile:
            prepareReinterpretTile(worker, operation, targetManager.usesHDR != 0);
            break;
        case FramebufferOperation::Type::CreateTileCopy:
            prepareTileCopy(worker, operation, resolutionScale, targetManager, targetSet);
            break;
        default: break;
        }
    }
}

// Records prepared operations. RAM uploads, target clears and resolves go into the command list
// during the loop, while copies and reinterpretations are only collected. The batches follow in a
// fixed order: new textures, copy draws, then dispatches, so that a reinterpretation finds its
// source copy already drawn.
void FramebufferManager::performOperations(RenderWorker* worker, ScratchTexturePool& scratchPool,
                                           const FramebufferRAMBuffer& ramBuffer, const ShaderLibrary* shaderLibrary,
                                           TextureCache* textureCache,
                                           const std::vector<FramebufferOperation>& operations,
                                           RenderTargetManager& targetManager, const float resolutionScale[2],
                                           std::uint32_t key, std::uint64_t frameNumber) {
    (void)resolutionScale;
    OperationLists& lists = operationLists;
    lists.clear();
    kestra::RenderCommandList* commandList = worker->commandList.get();

    for (const FramebufferOperation& operation : operations) {
        switch (operation.type) {
        case FramebufferOperation::Type::WriteChanges: {
            Framebuffer* framebuffer = find(operation.address);
            if (framebuffer == nullptr || framebuffer->modifiedType == 0) {
                break;
            }
            ScratchTexture* texture = scratchPool.find(operation.scratchTextureId);
            // modifiedType doubles as the usage in the target key, so the changes go to whichever
            // of the colour and depth targets was written last.
            RenderTarget& target =
                targetManager.get(targetKey(*framebuffer, static_cast<std::uint32_t>(framebuffer->modifiedType)));
            if (target.isEmpty() || texture == nullptr) {
                break;
            }
            target.copyFromRAMTexture(worker, texture, framebuffer->width, framebuffer->height, 0, shaderLibrary);
            break;
        }
        case FramebufferOperation::Type::CreateTileCopy: {
            TileCopy& copy = tileCopies[operation.tileCopyId];
            Framebuffer* framebuffer = find(operation.address);
            if (copy.failed != 0 || framebuffer == nullptr) {
                break;
            }
            RenderTarget& color = targetManager.get(targetKey(*framebuffer, RenderTargetKey::Color));
            // Brings back the RAM snapshot stored under key. If there is none, the target stays as
            // the clear left it.
            const auto refill = [&](RenderTarget& target, std::uint32_t usage) {
                ScratchTexture* stored =
                    framebuffer->uploadStoredRAM(worker, ramBuffer, scratchTextures, usage, framebuffer->fmt, key, 0,
                                                 framebuffer->height, shaderLibrary);
                if (stored != nullptr) {
                    target.copyFromRAMTexture(worker, stored, framebuffer->width, framebuffer->height, 0,
                                              shaderLibrary);
                }
            };
            // The resized target is cleared first, so that rows the snapshot does not cover have
            // defined contents.
            if (copy.colorPrepared != 0) {
                color.clearColorTarget(worker);
                refill(color, RenderTargetKey::Color);
            }
            // Tile copies read the colour target, so when depth was written last its modified
            // region is first carried over into colour.
            if (framebuffer->modifiedType == RenderTargetKey::Depth) {
                RenderTarget& depth = targetManager.get(targetKey(*framebuffer, RenderTargetKey::Depth));
                if (copy.depthPrepared != 0) {
                    depth.clearDepthTarget(worker);
                    refill(depth, RenderTargetKey::Depth);
                }
                const FixedRect& region = framebuffer->modifiedRegion;
                if (!region.isEmpty()) {
                    color.copyFromTarget(worker, &depth, static_cast<std::uint32_t>(std::max(region.left(0), 0)),
                                         static_cast<std::uint32_t>(std::max(region.top(0), 0)),
                                         static_cast<std::uint32_t>(std::max(region.width(0, 1), 0)),
                                         static_cast<std::uint32_t>(std::max(region.height(0, 1), 0)), shaderLibrary);
                }
                // The depth contents are now in the colour target, and another copy of this
                // framebuffer in the list need not move them again.
                framebuffer->resetModifiedRegion();
            }
            // Has to precede the use of the resolved texture below, which would otherwise lack
            // what was just written.
            color.resolve(worker, shaderLibrary);
            kestra::RenderTexture* source = color.getResolvedTexture();
            if (source == nullptr || copy.texture == nullptr || copy.framebuffer == nullptr) {
                break;
            }
            lists.copySources.insert(&color);
            // Built once and kept on the target, so later copies from it share the set and the
            // draw loop can avoid binding it again.
            if (color.tileCopySet == nullptr) {
                color.tileCopySet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
                color.tileCopySet->get()->setTexture(color.tileCopySet->inputIndex, source,
                                                     RenderTextureLayout::SHADER_READ, color.getResolvedTextureView());
            }
            // Clips the copy to the source. With left 600, width 100 and a target 640 wide, 40
            // columns are drawn; with left 700 the result is -60, which ends in the check below.
            const float w = static_cast<float>(std::min<std::int64_t>(copy.left + copy.width, color.width)) -
                            static_cast<float>(copy.left);
            const float h = static_cast<float>(std::min<std::int64_t>(copy.top + copy.height, color.height)) -
                            static_cast<float>(copy.top);
            // Done before the check for an empty area, so a new texture gets its first barrier and
            // discard even when nothing is drawn into it.
            if (copy.textureCreated != 0) {
                lists.newTextures.push_back(copy.texture.get());
                copy.textureCreated = 0;
            }
            // A copy whose origin lies outside its source has nothing to draw.
            if (w <= 0.0f || h <= 0.0f) {
                break;
            }
            lists.copyDraws.push_back(TileCopyDraw{
                source, copy.texture.get(), copy.framebuffer.get(), color.tileCopySet->get(),
                TextureCopyConstants{{static_cast<float>(copy.left), static_cast<float>(copy.top)}, {w, h}}});
            break;
        }
        case FramebufferOperation::Type::ReinterpretTile: {
            // Looked up with find so that an unknown source id does not create an entry.
            auto sourceEntry = tileCopies.find(operation.sourceId);
            if (sourceEntry == tileCopies.end() || sourceEntry->second.failed != 0 ||
                sourceEntry->second.texture == nullptr) {
                break;
            }
            TileCopy& source = sourceEntry->second;
            TileCopy& destination = tileCopies[operation.destinationId];
            if (destination.texture == nullptr) {
                break;
            }
            ReinterpretConstants constants{};
            constants.resolution[0] = destination.width;
            constants.resolution[1] = destination.height;
            constants.sampleScale = destination.xScale;
            constants.srcSiz = operation.sourceSiz;
            constants.srcFmt = operation.sourceFmt;
            constants.dstSiz = operation.destinationSiz;
            constants.dstFmt = operation.destinationFmt;
            // Shifted by one to keep 0 free for no palette, so format 1 is sent as 2.
            constants.tlutFormat = operation.tlutHash != 0 ? operation.tlutFormat + 1 : 0;
            constants.ditherPattern = destination.ditherPattern;
            // Follows writeCounter, so the seed changes as that counter does. Losing the upper
            // bits in the cast does no harm to a seed.
            constants.ditherRandomSeed = static_cast<std::uint32_t>(operation.destinationId + writeCounter);
            constants.ditherOffset[0] = destination.ditherOffset[0];
            constants.ditherOffset[1] = destination.ditherOffset[1];
            constants.usesHDR = shaderLibrary->usesHDR ? 1 : 0;
            constants.palette = operation.palette;
            constants.resolutionScale[0] = source.resolutionScale[0];
            constants.resolutionScale[1] = source.resolutionScale[1];
            if (destination.textureCreated != 0) {
                lists.newTextures.push_back(destination.texture.get());
                destination.textureCreated = 0;
            }
            // Sets are taken in turn and added when they run out. The cursor is not rewound here,
            // so a second call cannot rewrite sets that the first one has just recorded;
            // performPresentOperations rewinds it.
            if (reinterpretSetCursor >= reinterpretSets.size()) {
                reinterpretSets.push_back(std::make_unique<ReinterpretDescriptorSet>(worker->device));
            }
            ReinterpretDescriptorSet& set = *reinterpretSets[reinterpretSetCursor++];
            set.get()->setTexture(set.inputColorIndex, source.texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
            set.get()->setTexture(set.outputIndex, destination.texture.get(), RenderTextureLayout::GENERAL, nullptr);
            kestra::RenderTexture* palette = nullptr;
            if (operation.tlutHash != 0 && textureCache != nullptr) {
                std::uint32_t slot = 0;
                if (textureCache->useTextureIndex(operation.tlutHash, frameNumber, slot)) {
                    if (Texture* texture = textureCache->getTexture(slot); texture != nullptr) {
                        // The tmem texture is preferred where the cache entry has one; otherwise
                        // its ordinary texture serves as the palette.
                        palette = texture->tmem != nullptr ? texture->tmem.get() : texture->texture.get();
                    }
                }
            }
            // A palette the cache does not hold reads the zero palette rather
            // than whatever the reused set held before.
            if (palette == nullptr) {
                // Made on first use and kept. The barrier is recorded only then, as the texture
                // stays readable from that point on.
                if (dummyTLUTTexture == nullptr) {
                    kestra::RenderTextureDesc desc;
                    desc.dimension = kestra::RenderTextureDimension::TEXTURE_1D;
                    desc.width = DummyTLUTSize;
                    desc.height = 1;
                    desc.format = kestra::RenderFormat::R8_UINT;
                    dummyTLUTTexture = worker->device->createTexture(desc);
                    if (dummyTLUTTexture != nullptr) {
                        dummyTLUTTexture->setName("Dummy TLUT");
                        const RenderTextureBarrier barrier{dummyTLUTTexture.get(), RenderTextureLayout::SHADER_READ};
                        commandList->barriers(RenderBarrierStage::COMPUTE, nullptr, 0, &barrier, 1);
                    }
                }
                palette = dummyTLUTTexture.get();
            }
            // Still null if the dummy could not be created, in which case the binding is left
            // alone.
            if (palette != nullptr) {
                set.get()->setTexture(set.inputTLUTIndex, palette, RenderTextureLayout::SHADER_READ, nullptr);
            }
            lists.dispatches.push_back(ReinterpretDispatch{source.texture.get(), destination.texture.get(), constants,
                                                           set.get(), destination.width, destination.height});
            break;
        }
        default: break;
        }
    }

    // New textures hold undefined contents, which the discard tells the driver to ignore. They go
    // to RENDER_TARGET for it first, including reinterpretation outputs, which move on to GENERAL
    // in their own batch.
    if (!lists.newTextures.empty()) {
        std::vector<RenderTextureBarrier>& barriers = lists.barriers[0];
        for (kestra::RenderTexture* texture : lists.newTextures) {
            barriers.push_back({texture, RenderTextureLayout::RENDER_TARGET});
        }
        commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(),
                              static_cast<std::uint32_t>(barriers.size()));
        for (kestra::RenderTexture* texture : lists.newTextures) {
            commandList->discardTexture(texture);
        }
    }

    // One barrier call readies the destinations and sources of the whole batch, so the draws can
    // follow one another without a layout change in between.
    if (!lists.copyDraws.empty()) {
        std::vector<RenderTextureBarrier>& barriers = lists.barriers[1];
        barriers.clear();
        for (const TileCopyDraw& draw : lists.copyDraws) {
            barriers.push_back({draw.texture, RenderTextureLayout::RENDER_TARGET});
        }
        for (RenderTarget* target : lists.copySources) {
            barriers.push_back({target->getResolvedTexture(), RenderTextureLayout::SHADER_READ});
        }
        commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(),
                              static_cast<std::uint32_t>(barriers.size()));
        commandList->setPipeline(shaderLibrary->textureCopy.pipeline.get());
        commandList->setGraphicsPipelineLayout(shaderLibrary->textureCopy.pipelineLayout.get());
        commandList->setVertexBuffers(0, nullptr, 0, nullptr);
        const kestra::RenderDescriptorSet* lastSet = nullptr;
        for (const TileCopyDraw& draw : lists.copyDraws) {
            commandList->setFramebuffer(draw.framebuffer);
            // The viewport has the clipped size, so a copy that reaches past its source fills only
            // the upper left part of its texture.
            const kestra::RenderViewport viewport{0.0f, 0.0f, draw.constants.uvScale[0], draw.constants.uvScale[1],
                                                  0.0f, 1.0f};
            commandList->setViewports(&viewport, 1);
            const kestra::RenderRect scissor{0, 0, static_cast<std::int32_t>(std::lround(draw.constants.uvScale[0])),
                                             static_cast<std::int32_t>(std::lround(draw.constants.uvScale[1]))};
            commandList->setScissors(&scissor, 1);
            // Consecutive copies from the same target share a set, which is then bound once.
            if (draw.set != lastSet) {
                commandList->setGraphicsDescriptorSet(draw.set, 0);
                lastSet = draw.set;
            }
            commandList->setGraphicsPushConstants(0, &draw.constants, 0, sizeof draw.constants);
            // No vertex buffer is bound, so the vertex shader has to derive the three corners from
            // the vertex index.
            commandList->drawInstanced(3, 1, 0, 0);
        }
        barriers.clear();
        for (const TileCopyDraw& draw : lists.copyDraws) {
            barriers.push_back({draw.texture, RenderTextureLayout::SHADER_READ});
        }
        // Both stages are named because the copies are read by the dispatches below as well as by
        // later draws.
        commandList->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, barriers.data(),
                              static_cast<std::uint32_t>(barriers.size()));
    }

    if (!lists.dispatches.empty()) {
        std::vector<RenderTextureBarrier>& barriers = lists.barriers[2];
        barriers.clear();
        for (const ReinterpretDispatch& dispatch : lists.dispatches) {
            barriers.push_back({dispatch.texture, RenderTextureLayout::GENERAL});
        }
        // The outputs must be in GENERAL, the layout their descriptor sets were written with,
        // before a dispatch writes them.
        commandList->barriers(RenderBarrierStage::COMPUTE, nullptr, 0, barriers.data(),
                              static_cast<std::uint32_t>(barriers.size()));
        commandList->setPipeline(shaderLibrary->fbReinterpret.pipeline.get());
        commandList->setComputePipelineLayout(shaderLibrary->fbReinterpret.pipelineLayout.get());
        for (const ReinterpretDispatch& dispatch : lists.dispatches) {
            commandList->setComputeDescriptorSet(dispatch.set, 0);
            commandList->setComputePushConstants(0, &dispatch.constants, 0, sizeof dispatch.constants);
            // Rounded up to whole groups of 8 by 8 pixels: a width of 100 takes 13 groups, which
            // reach to 104.
            commandList->dispatch((dispatch.width + 7) / 8, (dispatch.height + 7) / 8, 1);
        }
        barriers.clear();
        for (const ReinterpretDispatch& dispatch : lists.dispatches) {
            barriers.push_back({dispatch.texture, RenderTextureLayout::SHADER_READ});
        }
        // Leaves the results readable to draws and to further compute work.
        commandList->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, barriers.data(),
                              static_cast<std::uint32_t>(barriers.size()));
    }
}

void FramebufferManager::performPresentOperations(RenderWorker* worker, ScratchTexturePool& scratchPool,
                                                  const FramebufferRAMBuffer& ramBuffer,
                                                  const ShaderLibrary* shaderLibrary, TextureCache* textureCache,
                                                  const std::vector<FramebufferOperation>& operations,
                                                  RenderTargetManager& targetManager, const float resolutionScale[2],
                                                  std::uint32_t key, std::uint64_t frameNumber,
                                                  RenderTargetSet* targetSet) {
    // The sets are handed out from the first one again and rewritten, so no command list still
    // running on the GPU may be using them.
    reinterpretSetCursor = 0;
    // Preparation sets the sizes, textures and prepared flags that performOperations reads, so the
    // two calls must keep this order and receive the same list.
    performTileCopies(worker, operations, resolutionScale, targetManager, targetSet);
    performOperations(worker, scratchPool, ramBuffer, shaderLibrary, textureCache, operations, targetManager,
                      resolutionScale, key, frameNumber);
}

} // namespace Lanth
