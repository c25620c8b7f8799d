#include "lanth/framebuffers/pair_run.hpp"

#include "lanth/core/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_renderer.hpp"
#include "lanth/framebuffers/framebuffer_storage_cache.hpp"
#include "lanth/framebuffers/hash_log.hpp"
#include "lanth/framebuffers/scratch_texture_pool.hpp"

#include "platform/debug_switches.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace Lanth {

namespace {

// A drawn pair's colour rows copied out in the list that drew them, hashed
// once the list has run. Per thread: the full sync and the workload thread
// each hash their own.
struct PendingHash {
    std::unique_ptr<kestra::RenderBuffer> buffer;
    std::uint32_t address = 0;
    std::size_t size = 0;
    std::size_t rowBytes = 0;
    std::size_t pitch = 0;
};

thread_local std::vector<PendingHash> pendingHashes;

bool hashingPairs() {
    static const bool on = HashLog::enabled() && platform::debug_switches::is_set(platform::debug_switches::hash_pairs);
    return on;
}

} // namespace

void PairRun::copyDrawnColor(const FramebufferPair& pair, const PairSetup& setup) {
    RenderTarget* target = setup.colorTarget;
    if (!hashingPairs() || target == nullptr || target->texture == nullptr || target->multisampling.sampleCount >= 2 ||
        target->format != kestra::RenderFormat::R8G8B8A8_UNORM) {
        return;
    }
    const std::uint32_t width =
        std::min<std::uint32_t>(target->width, static_cast<std::uint32_t>(std::max(setup.nativeWidth, 0)));
    const std::uint32_t rows = std::min(target->height, setup.nativeHeight);
    if (width == 0 || rows == 0) {
        return;
    }
    // Rows placed 256 bytes apart at least, as every device's buffer copies take them.
    const std::uint32_t pitch = (width + 63) / 64 * 64;
    PendingHash pending;
    kestra::RenderBufferDesc desc;
    desc.size = std::uint64_t{pitch} * rows * 4;
    desc.heapType = kestra::RenderHeapType::READBACK;
    pending.buffer = resources.worker->device->createBuffer(desc);
    if (pending.buffer == nullptr) {
        return;
    }
    pending.address = pair.colorImage.address;
    pending.size = desc.size;
    pending.rowBytes = std::size_t{width} * 4;
    pending.pitch = std::size_t{pitch} * 4;
    kestra::RenderCommandList* list = resources.worker->commandList.get();
    const kestra::RenderTextureBarrier barrier{target->texture.get(), kestra::RenderTextureLayout::COPY_SOURCE};
    list->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
    const kestra::RenderBox box{0, 0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(rows), 1};
    list->copyTextureRegion(
        kestra::RenderTextureCopyLocation::PlacedFootprint(pending.buffer.get(), target->format, width, rows, 1, pitch),
        kestra::RenderTextureCopyLocation::Subresource(target->texture.get()), 0, 0, 0, &box);
    pendingHashes.push_back(std::move(pending));
}

void PairRun::writeDrawnHashes(const char* kind) {
    for (PendingHash& pending : pendingHashes) {
        const auto* bytes = static_cast<const std::uint8_t*>(pending.buffer->map());
        HashLog::write(kind, pending.address, bytes, pending.size, pending.rowBytes, pending.pitch);
        pending.buffer->unmap();
    }
    pendingHashes.clear();
}

void PairRun::begin(const PairRunResources& runResources, const PairRunSettings& runSettings, Workload& runWorkload) {
    resources = runResources;
    settings = runSettings;
    workload = &runWorkload;
    settings.setup.workload = workload;
    settings.setup.framebufferManager = resources.framebufferManager;
    settings.setup.targetManager = resources.targetManager;
    grown.clear();
    couples.clear();
    totalCalls = 0;
    for (std::uint32_t f = 0; f < workload->framebufferPairCount; f++) {
        totalCalls += workload->framebufferPairs[f].drawCallCount;
    }
    callsBefore = 0;
}

bool PairRun::setup(std::uint32_t pair, PairSetup& setup) const {
    return setupPair(settings.setup, pair, setup);
}

const float* PairRun::drawScale(const PairSetup& setup) const {
    return settings.fitsScaleToWidth ? setup.resolutionScale : settings.setup.resolutionScale;
}

RenderTarget* PairRun::depthTargetOf(const PairSetup& setup) const {
    return setup.depthTarget != nullptr ? setup.depthTarget : resources.fallbackDepth->get();
}

PairSetup PairRun::sizeTargets(std::uint32_t pair) {
    PairSetup s;
    if (!setup(pair, s)) {
        return s;
    }
    RenderWorker* worker = resources.worker;
    if (s.color != nullptr) {
        s.color->bufferPool.reset();
    }
    if (s.depth != nullptr) {
        s.depth->bufferPool.reset();
    }
    if (s.colorTarget != nullptr && s.colorTarget->resize(worker, s.targetWidth, s.targetHeight)) {
        grown.insert(s.colorTarget);
        s.color->readHeight = 0;
    }
    if (s.depth != nullptr) {
        if (s.depthTarget != nullptr) {
            if (s.depthTarget->resize(worker, s.targetWidth, s.targetHeight)) {
                grown.insert(s.depthTarget);
                s.depth->readHeight = 0;
            }
            couples.emplace_back(s.colorTarget, s.depthTarget);
        }
        return s;
    }
    std::unique_ptr<RenderTarget>& fallback = *resources.fallbackDepth;
    if (fallback == nullptr) {
        const RenderTargetManager& targets = *resources.targetManager;
        fallback =
            std::make_unique<RenderTarget>(0, RenderTargetKey::Depth, targets.multisampling, targets.usesHDR != 0);
        fallback->setupDepth(worker, s.targetWidth, s.targetHeight);
        grown.insert(fallback.get());
    }
    if (fallback->resize(worker, s.targetWidth, s.targetHeight)) {
        grown.insert(fallback.get());
    }
    couples.emplace_back(s.colorTarget, fallback.get());
    return s;
}

void PairRun::prepareTileCopies(std::uint32_t pair, const PairSetup& setup) {
    const FramebufferPair& framebufferPair = workload->framebufferPairs[pair];
    const float* scale = drawScale(setup);
    FramebufferManager& manager = *resources.framebufferManager;
    manager.performTileCopies(resources.worker, framebufferPair.preOperations, scale, *resources.targetManager, &grown);
    manager.performTileCopies(resources.worker, framebufferPair.postOperations, scale, *resources.targetManager,
                              &grown);
}

void PairRun::settleTargets(bool growDepthToColor) {
    if (growDepthToColor) {
        for (const auto& [colorTarget, depthTarget] : couples) {
            if (colorTarget != nullptr && depthTarget != nullptr &&
                depthTarget->resize(resources.worker, colorTarget->width, colorTarget->height)) {
                grown.insert(depthTarget);
            }
        }
    }
    for (RenderTarget* target : grown) {
        resources.storage->discardTarget(target);
    }
    grown.clear();
}

void PairRun::beginRecording() {
    resources.scratchTextures->resetUsage();
    resources.framebufferManager->resetOperations();
    resources.renderer->beginFramebufferPair(resources.worker, settings.ubershadersVisible, settings.extScale,
                                             resources.targetManager->multisampling);
}

RecordDrawCallsParams PairRun::recordParameters(const PairSetup& setup, std::uint32_t pair) const {
    RecordDrawCallsParams params;
    params.worker = resources.worker;
    params.framebuffer = &resources.storage->getFramebuffer(setup.storageKey, setup.colorTarget, depthTargetOf(setup));
    params.workload = workload;
    params.pairIndex = pair;
    params.nativeWidth = setup.nativeWidth;
    params.nativeHeight = setup.nativeHeight;
    params.targetWidth = setup.targetWidth;
    params.targetHeight = setup.targetHeight;
    params.rasterShaderCache = resources.rasterShaderCache;
    const float* scale = drawScale(setup);
    params.resolutionScale[0] = scale[0];
    params.resolutionScale[1] = scale[1];
    params.nativeAspect = settings.nativeAspect;
    params.targetAspect = settings.targetAspect;
    params.extendedAspectPercentage = settings.extendedAspectPercentage;
    // What the set-up gave the pair's colour target, or its depth target.
    params.misalignX = static_cast<float>(setup.misalignX);
    params.ubershadersOnly = settings.ubershadersOnly;
    params.postBlendNoise = settings.postBlendNoise;
    params.postBlendNoiseNegative = settings.postBlendNoiseNegative;
    const std::uint32_t calls =
        settings.drawCallLimit < 0 ? totalCalls : static_cast<std::uint32_t>(settings.drawCallLimit) + 1;
    const std::uint32_t left = calls > callsBefore ? calls - callsBefore : 0;
    params.drawLimit = std::min(left, workload->framebufferPairs[pair].drawCallCount);
    return params;
}

void PairRun::recordPairs(std::uint32_t first, std::uint32_t end) {
    PairSetup s;
    for (std::uint32_t f = first; f < end; f++) {
        if (setup(f, s)) {
            resources.renderer->recordDrawCalls(recordParameters(s, f));
        }
        callsBefore += workload->framebufferPairs[f].drawCallCount;
    }
}

BufferUploader* PairRun::bindTileTextures(std::uint32_t first, std::uint32_t end) {
    DrawData& data = workload->drawData;
    resources.renderer->addTextureBindings(data.tileTextureKeys.data(), end, data.tileTextures.data(),
                                           *resources.framebufferManager, *resources.textureCache,
                                           workload->frameNumber, first);
    if (resources.tileUploader == nullptr) {
        return nullptr;
    }
    resources.tileUploader->submit(resources.worker, {tileTexturesUpload(*workload, first)});
    return resources.tileUploader;
}

BufferUploader::UploadRequest PairRun::tileTexturesUpload(Workload& workload, std::uint64_t first) {
    BufferUploader::UploadRequest request;
    request.data = reinterpret_cast<const std::uint8_t*>(workload.drawData.tileTextures.data());
    request.begin = first;
    request.end = workload.drawData.tileTextures.size();
    request.stride = sizeof(TileTexture);
    // Read as words (R32_UINT) by the raster programs.
    request.bufferFlags = kestra::RenderBufferFlags::FORMATTED;
    request.formats = {kestra::RenderFormat::R32_UINT};
    request.bufferPair = &workload.drawBuffers.tileTextures;
    return request;
}

void PairRun::uploadDraws(const std::vector<BufferUploader*>& waitFor,
                          FramebufferRendererResources* rendererResources) {
    resources.renderer->uploadDrawData(resources.worker, *workload);
    resources.renderer->uploadAndBind(resources.worker, waitFor, rendererResources, *workload);
}

void PairRun::runOperations(std::uint32_t pair, const std::vector<FramebufferOperation>& operations,
                            const PairSetup& setup) {
    resources.framebufferManager->performOperations(
        resources.worker, workload->scratchTextures, workload->ramBuffer, resources.shaderLibrary,
        resources.textureCache, operations, *resources.targetManager, drawScale(setup), pair, workload->frameNumber);
}

PairRun::DrawnPair PairRun::drawPair(std::uint32_t pair, std::uint32_t drawIndex) {
    FramebufferPair& framebufferPair = workload->framebufferPairs[pair];
    DrawnPair drawn;
    drawn.accepted = setup(pair, drawn.setup);
    runOperations(pair, framebufferPair.preOperations, drawn.setup);
    if (!drawn.accepted) {
        return drawn;
    }
    TargetPreparationArguments preparation;
    preparation.worker = resources.worker;
    preparation.targetManager = resources.targetManager;
    preparation.workload = workload;
    preparation.scratchTextures = resources.scratchTextures;
    preparation.shaderLibrary = resources.shaderLibrary;
    preparation.rdram = resources.rdram;
    preparation.rdramSize = resources.rdramSize;
    drawn.prepared = preparePairTargets(preparation, framebufferPair, pair, drawn.setup);
    drawn.depthTarget = depthTargetOf(drawn.setup);
    resources.renderer->executeDraws(resources.worker, drawIndex);
    copyDrawnColor(framebufferPair, drawn.setup);
    notePairWrites(framebufferPair, drawn);
    return drawn;
}

void PairRun::notePairWrites(const FramebufferPair& pair, const DrawnPair& drawn) {
    const PairSetup& s = drawn.setup;
    const float* scale = drawScale(s);
    const std::uint64_t timestamp = settings.stampsWrites ? resources.framebufferManager->nextWriteTimestamp() : 0;
    FixedRect depthRect;
    if (s.color != nullptr) {
        s.color->modifiedRegion.merge(pair.drawnRect.scaled(scale[0], scale[1]));
        s.color->modifiedType = RenderTargetKey::Color;
        if (settings.stampsWrites) {
            s.color->fmt = pair.colorImage.fmt;
            s.color->writeTimestamp = timestamp;
        }
        // Depth the pair did not draw: rows from guest memory, or the colour
        // image it was taken from.
        if (drawn.prepared.depth.loaded || drawn.prepared.depth.previousType == RenderTargetKey::Color ||
            pair.usesDepthUpdate != 0) {
            depthRect = pair.thirdRect;
        }
    } else {
        // A pair without a colour image clears the depth image at its address.
        depthRect = pair.drawnRect;
    }
    if (s.depth != nullptr && !depthRect.isNull()) {
        s.depth->modifiedRegion.merge(depthRect.scaled(scale[0], scale[1]));
        s.depth->modifiedType = RenderTargetKey::Depth;
        if (settings.stampsWrites) {
            s.depth->fmt = Framebuffer::DepthFormat;
            s.depth->writeTimestamp = timestamp;
        }
    }
}

void PairRun::finishPair(std::uint32_t pair, const DrawnPair& drawn) {
    runOperations(pair, workload->framebufferPairs[pair].postOperations, drawn.setup);
}

} // namespace Lanth
