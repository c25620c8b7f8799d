// The full sync's own rendering of a workload when it renders to guest
// memory: the pairs are drawn at native resolution on the State's worker in
// runs, each run read back into RDRAM before a later pair's textures are
// resolved from it, so that a game reading a framebuffer it drew finds the
// GPU's pixels in the console's format.

#include "lanth/state.hpp"

#include "lanth/buffer_uploader.hpp"
#include "lanth/framebuffer_renderer.hpp"
#include "lanth/framebuffer_renderer_resources.hpp"
#include "lanth/framebuffer_storage_cache.hpp"
#include "lanth/pair_setup.hpp"
#include "lanth/raster_pipeline.hpp"
#include "lanth/render_worker.hpp"
#include "lanth/shader_library.hpp"
#include "lanth/texture_cache.hpp"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace Lanth {

namespace {

constexpr float NativeScale[2] = {1.0f, 1.0f};

// The rows of a drawn region a readback covers and the width of those rows:
// a region under two rows high is read only as far as it reaches.
struct ReadbackRows {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t width = 0;
};

ReadbackRows readbackRows(const FixedRect& region, std::uint32_t imageWidth) {
    ReadbackRows rows;
    if (region.isEmpty()) {
        return rows;
    }
    rows.first = static_cast<std::uint32_t>(std::max(region.top(0), 0));
    rows.last = static_cast<std::uint32_t>(std::max(region.bottom(1), 0));
    rows.width = imageWidth;
    if (rows.last < 2) {
        rows.width = std::min(static_cast<std::uint32_t>(std::max(region.right(1), 0)), imageWidth);
    }
    return rows;
}

struct Readback {
    Framebuffer* framebuffer = nullptr;
    RenderTarget* target = nullptr;
    ReadbackRows rows;
    std::uint8_t fmt = 0;
};

// What one full sync's rendering keeps between its runs; per thread, cleared
// at every use.
struct RenderToRAMScratch {
    std::vector<std::pair<RenderTarget*, RenderTarget*>> couples;
    std::set<RenderTarget*> resized;
    std::vector<BufferUploader*> flushList;
    // The readbacks of the current run, in the order they are recorded.
    std::vector<Readback> readbacks;
    // Tiles resolved so far, and the first whose binding is not uploaded yet.
    std::uint32_t resolvedTiles = 0;
    std::uint32_t boundTiles = 0;
    // Pairs recorded in the current run, indexing the renderer's pair records.
    std::uint32_t drawCounter = 0;
    std::uint32_t lastRendered = 0;
    bool perFrameUploadsFlushed = false;
};

thread_local RenderToRAMScratch ramScratch;

} // namespace

bool State::canRenderToRAM() const {
    return context.device != nullptr && context.worker != nullptr && context.shaderLibrary != nullptr &&
           context.textureCache != nullptr && context.uploaders[0] != nullptr && context.uploaders[1] != nullptr &&
           context.uploaders[2] != nullptr && framebufferRenderer != nullptr && framebufferRendererResources != nullptr &&
           framebufferStorage != nullptr;
}

bool State::pairTargets(std::uint32_t pairIndex, PairSetup& setup) {
    PairSetupArguments arguments;
    arguments.workload = &currentWorkload();
    arguments.framebufferManager = &framebufferManager;
    arguments.targetManager = &renderTargets;
    return setupPair(arguments, pairIndex, setup);
}

void State::resizeDepthTargets(bool resize) {
    RenderWorker* worker = context.worker;
    if (resize) {
        for (const auto& [colorTarget, depthTarget] : ramScratch.couples) {
            if (colorTarget != nullptr && depthTarget != nullptr &&
                depthTarget->resize(worker, colorTarget->width, colorTarget->height)) {
                ramScratch.resized.insert(depthTarget);
            }
        }
    }
    for (RenderTarget* target : ramScratch.resized) {
        framebufferStorage->discardTarget(target);
    }
    ramScratch.resized.clear();
}

// Scratch textures free, the worker's list open, the operations' sets from
// the start and the renderer's draws empty: what every run starts from.
void State::beginRenderRun() {
    RenderWorker* worker = context.worker;
    scratchTextures.resetUsage();
    worker->commandList->begin();
    framebufferManager.resetOperations();
    framebufferRenderer->beginFramebufferPair(worker, 0, currentWorkload().ditherNoiseStrength,
                                              renderTargets.multisampling);
    ramScratch.drawCounter = 0;
}

void State::renderToRAM(std::uint32_t& loadCursor, std::uint32_t& tileCursor) {
    Workload& workload = currentWorkload();
    RenderWorker* worker = context.worker;
    RenderToRAMScratch& scratch = ramScratch;
    scratch.couples.clear();
    scratch.resized.clear();
    scratch.flushList.clear();
    scratch.readbacks.clear();
    scratch.resolvedTiles = tileCursor;
    scratch.boundTiles = tileCursor;
    scratch.lastRendered = 0;
    scratch.perFrameUploadsFlushed = false;

    PairSetup setup;
    for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
        if (!pairTargets(f, setup)) {
            continue;
        }
        if (setup.color != nullptr) {
            setup.color->bufferPool.reset();
        }
        if (setup.depth != nullptr) {
            setup.depth->bufferPool.reset();
        }
        if (setup.colorTarget != nullptr && setup.colorTarget->resize(worker, setup.targetWidth, setup.targetHeight)) {
            scratch.resized.insert(setup.colorTarget);
            setup.color->readHeight = 0;
        }
        if (setup.depth != nullptr && setup.depthTarget != nullptr) {
            if (setup.depthTarget->resize(worker, setup.targetWidth, setup.targetHeight)) {
                scratch.resized.insert(setup.depthTarget);
                setup.depth->readHeight = 0;
            }
            scratch.couples.emplace_back(setup.colorTarget, setup.depthTarget);
        } else if (setup.depth == nullptr) {
            if (ownDepthTarget == nullptr) {
                ownDepthTarget = std::make_unique<RenderTarget>(0, RenderTargetKey::Depth, renderTargets.multisampling,
                                                                renderTargets.usesHDR != 0);
            }
            if (ownDepthTarget->resize(worker, setup.targetWidth, setup.targetHeight)) {
                scratch.resized.insert(ownDepthTarget.get());
            }
            scratch.couples.emplace_back(setup.colorTarget, ownDepthTarget.get());
        }
    }
    resizeDepthTargets(true);

    context.textureCache->incrementLock();
    beginRenderRun();
    const bool copyWithGPU = emulatorConfig().copyWithGPU;
    for (std::uint32_t k = 0; k < workload.framebufferPairCount; k++) {
        FramebufferPair& pair = workload.framebufferPairs[k];
        // Without GPU copies a pair's textures come from RDRAM, so everything
        // drawn before it must be there first.
        if (!copyWithGPU) {
            pair.needsSync = k == 0 ? 0 : 1;
        }
        if (pair.needsSync != 0) {
            renderFramebufferPairs(k);
            beginRenderRun();
        }
        replayLoadOperations(k, loadCursor, tileCursor);
        scratch.resolvedTiles = tileCursor;
    }
    renderFramebufferPairs(workload.framebufferPairCount);
}

void State::renderFramebufferPairs(std::uint32_t end) {
    Workload& workload = currentWorkload();
    RenderWorker* worker = context.worker;
    RenderToRAMScratch& scratch = ramScratch;
    const std::uint32_t begin = scratch.lastRendered;
    for (std::uint32_t f = begin; f < end; f++) {
        const FramebufferPair& pair = workload.framebufferPairs[f];
        framebufferManager.performTileCopies(worker, pair.preOperations, NativeScale, renderTargets, &scratch.resized);
        framebufferManager.performTileCopies(worker, pair.postOperations, NativeScale, renderTargets,
                                             &scratch.resized);
    }
    resizeDepthTargets(false);

    PairSetup setup;
    for (std::uint32_t f = begin; f < end; f++) {
        if (!pairTargets(f, setup)) {
            continue;
        }
        RenderTarget* depthTarget = setup.depthTarget != nullptr ? setup.depthTarget : ownDepthTarget.get();
        RecordDrawCallsParams params = recordParameters(setup, worker, *framebufferStorage, depthTarget, workload, f,
                                                        context.rasterShaderCache);
        params.postBlendNoise = emulatorConfig().postBlendNoise ? 1 : 0;
        params.postBlendNoiseNegative = emulatorConfig().postBlendNoiseNegative ? 1 : 0;
        framebufferRenderer->recordDrawCalls(params);
    }

    context.textureCache->waitForGPUUploads();
    framebufferRenderer->copyTextureCacheState(*context.textureCache);
    DrawData& data = workload.drawData;
    scratch.flushList.clear();
    if (scratch.boundTiles < scratch.resolvedTiles) {
        framebufferRenderer->addTextureBindings(data.tileTextureKeys.data(), scratch.resolvedTiles,
                                                data.tileTextures.data(), framebufferManager, *context.textureCache,
                                                workload.frameNumber, scratch.boundTiles);
        BufferUploader::UploadRequest request;
        request.data = reinterpret_cast<const std::uint8_t*>(data.tileTextures.data());
        request.begin = scratch.boundTiles;
        request.end = data.tileTextures.size();
        request.stride = sizeof(TileTexture);
        request.bufferFlags = kestra::RenderBufferFlags::STORAGE;
        request.bufferPair = &workload.drawBuffers.tileTextures;
        context.uploaders[2]->submit(worker, {request});
        scratch.flushList.push_back(context.uploaders[2]);
        scratch.boundTiles = scratch.resolvedTiles;
    }
    FramebufferRendererResources* resources = nullptr;
    if (!scratch.perFrameUploadsFlushed) {
        // The draw data and its vertices go up with the first run.
        scratch.flushList.push_back(context.uploaders[0]);
        scratch.flushList.push_back(context.uploaders[1]);
        resources = framebufferRendererResources.get();
        scratch.perFrameUploadsFlushed = true;
    }
    framebufferRenderer->uploadDrawData(worker, workload);
    framebufferRenderer->uploadAndBind(worker, scratch.flushList, resources, workload);

    const ShaderLibrary* library = context.shaderLibrary;
    TargetPreparationArguments preparation;
    preparation.worker = worker;
    preparation.targetManager = &renderTargets;
    preparation.workload = &workload;
    preparation.scratchTextures = &scratchTextures;
    preparation.shaderLibrary = library;
    preparation.rdram = rdram;
    preparation.rdramSize = rdramSize;
    for (std::uint32_t f = begin; f < end; f++) {
        FramebufferPair& pair = workload.framebufferPairs[f];
        framebufferManager.performOperations(worker, workload.scratchTextures, workload.ramBuffer, library,
                                             context.textureCache, pair.preOperations, renderTargets, NativeScale, f,
                                             workload.frameNumber);
        if (pairTargets(f, setup)) {
            const PairPreparation prepared = preparePairTargets(preparation, pair, f, setup);
            // A pair without a colour image clears the depth image at its address.
            const FixedRect& depthRegion = setup.color != nullptr ? pair.thirdRect : pair.drawnRect;
            const bool depthWritten = pair.usesDepthUpdate != 0 || setup.color == nullptr || prepared.depth.copied ||
                                      prepared.depth.loaded;
            framebufferRenderer->executeDraws(worker, scratch.drawCounter++);
            if (setup.color != nullptr) {
                setup.color->modifiedRegion.merge(pair.drawnRect);
                setup.color->modifiedType = RenderTargetKey::Color;
                const ReadbackRows rows = readbackRows(pair.drawnRect, pair.colorImage.width);
                scratch.readbacks.push_back({setup.color, setup.colorTarget, rows, pair.colorImage.fmt});
            }
            if (setup.depth != nullptr && setup.depthTarget != nullptr) {
                if (depthWritten) {
                    setup.depth->modifiedRegion.merge(depthRegion);
                    setup.depth->modifiedType = RenderTargetKey::Depth;
                }
                if (!depthRegion.isEmpty()) {
                    const ReadbackRows rows = readbackRows(depthRegion, pair.colorImage.width);
                    scratch.readbacks.push_back({setup.depth, setup.depthTarget, rows, Framebuffer::DepthFormat});
                }
            }
        }
        framebufferManager.performOperations(worker, workload.scratchTextures, workload.ramBuffer, library,
                                             context.textureCache, pair.postOperations, renderTargets, NativeScale, f,
                                             workload.frameNumber);
    }
    worker->commandList->end();
    framebufferRenderer->waitForUploads();
    worker->execute();
    worker->wait();
    // The readbacks go in a submission of their own: resolving a multisampled
    // target in the list that drew it brings down the software rasteriser.
    if (!scratch.readbacks.empty()) {
        RenderWorkerExecution execution(worker);
        for (const Readback& readback : scratch.readbacks) {
            const ReadbackRows& rows = readback.rows;
            readback.framebuffer->recordReadback(worker, readback.target, rows.width, rows.first, rows.last,
                                                 readback.fmt, readbackSequence++, library);
        }
    }

    // The rows the readbacks hold, into guest memory in the order they were recorded.
    for (const Readback& readback : scratch.readbacks) {
        const ReadbackRows& rows = readback.rows;
        readback.framebuffer->copyReadbackToRAM(rdram, rdramSize, rows.width, rows.first,
                                                std::min(rows.last, readback.framebuffer->height));
    }
    scratch.readbacks.clear();
    scratch.lastRendered = end;
}

} // namespace Lanth
