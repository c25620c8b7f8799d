// The full sync's own rendering of a workload when it renders to guest
// memory: the pairs are drawn at native resolution on the State's worker in
// runs, each run read back into RDRAM before a later pair's textures are
// resolved from it, so that a game reading a framebuffer it drew finds the
// GPU's pixels in the console's format.

#include "lanth/core/state.hpp"

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_renderer.hpp"
#include "lanth/framebuffers/framebuffer_renderer_resources.hpp"
#include "lanth/framebuffers/framebuffer_storage_cache.hpp"
#include "lanth/framebuffers/pair_run.hpp"
#include "lanth/shaders/raster_pipeline.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/texture_cache.hpp"

#include <algorithm>
#include <atomic>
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
    // Readbacks this one stands for (those folded into it), each with its
    // number in the readback sequence.
    std::uint32_t sequences = 1;
};

bool overlaps(const Framebuffer& a, const Framebuffer& b) {
    const std::uint64_t aEnd = a.addressStart + static_cast<std::uint64_t>(a.height) * a.imageRowBytes();
    const std::uint64_t bEnd = b.addressStart + static_cast<std::uint64_t>(b.height) * b.imageRowBytes();
    return a.addressStart < bEnd && b.addressStart < aEnd;
}

// Every readback of a run is recorded after all of its draws and encodes
// without dither, so two of one framebuffer from one target in one format
// read the same pixels the same way: where their rows meet they are one
// readback over the rows of both, unless a readback between them writes guest
// memory they cover (the later one's rows would then land after it).
void addReadback(std::vector<Readback>& readbacks, const Readback& added) {
    for (std::size_t i = readbacks.size(); i-- > 0;) {
        Readback& earlier = readbacks[i];
        if (earlier.framebuffer == added.framebuffer) {
            ReadbackRows& rows = earlier.rows;
            const ReadbackRows& more = added.rows;
            const bool meet =
                more.first <= rows.last && rows.first <= more.last && rows.last > rows.first && more.last > more.first;
            if (earlier.target == added.target && earlier.fmt == added.fmt && rows.width == more.width && meet) {
                rows.first = std::min(rows.first, more.first);
                rows.last = std::max(rows.last, more.last);
                earlier.sequences += added.sequences;
                return;
            }
            break;
        }
        if (overlaps(*earlier.framebuffer, *added.framebuffer)) {
            break;
        }
    }
    readbacks.push_back(added);
}

// What one full sync's rendering keeps between its runs; per thread, cleared
// at every use.
struct RenderToRAMScratch {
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

// Every render into guest memory of every State of the process.
std::atomic<std::uint64_t> renderToRAMSerial{0};

} // namespace

bool State::canRenderToRAM() const {
    return context.device != nullptr && context.worker != nullptr && context.shaderLibrary != nullptr &&
           context.textureCache != nullptr && context.uploaders[0] != nullptr && context.uploaders[1] != nullptr &&
           context.uploaders[2] != nullptr && framebufferRenderer != nullptr &&
           framebufferRendererResources != nullptr && framebufferStorage != nullptr;
}

bool State::pairTargets(std::uint32_t pairIndex, PairSetup& setup) {
    return pairRun.setup(pairIndex, setup);
}

void State::resizeDepthTargets(bool resize) {
    pairRun.settleTargets(resize);
}

// Scratch textures free, the worker's list open, the operations' sets from
// the start and the renderer's draws empty: what every run starts from.
void State::beginRenderRun() {
    context.worker->commandList->begin();
    pairRun.beginRecording();
    ramScratch.drawCounter = 0;
}

void State::renderToRAM(std::uint32_t& loadCursor, std::uint32_t& tileCursor) {
    Workload& workload = currentWorkload();
    RenderToRAMScratch& scratch = ramScratch;
    scratch.flushList.clear();
    scratch.readbacks.clear();
    scratch.resolvedTiles = tileCursor;
    scratch.boundTiles = tileCursor;
    scratch.lastRendered = 0;
    scratch.perFrameUploadsFlushed = false;

    const PairRunResources resources{.worker = context.worker,
                                     .framebufferManager = &framebufferManager,
                                     .targetManager = &renderTargets,
                                     .storage = framebufferStorage.get(),
                                     .renderer = framebufferRenderer.get(),
                                     .textureCache = context.textureCache,
                                     .shaderLibrary = context.shaderLibrary,
                                     .scratchTextures = &scratchTextures,
                                     .rasterShaderCache = context.rasterShaderCache,
                                     .tileUploader = context.uploaders[2],
                                     .fallbackDepth = &ownDepthTarget,
                                     .rdram = rdram,
                                     .rdramSize = rdramSize};
    PairRunSettings settings;
    std::copy_n(NativeScale, 2, settings.setup.resolutionScale);
    // Guest memory takes the image's own rows.
    settings.fitsScaleToWidth = false;
    settings.postBlendNoise = emulatorConfig().postBlendNoise ? 1 : 0;
    settings.postBlendNoiseNegative = emulatorConfig().postBlendNoiseNegative ? 1 : 0;
    settings.extScale = workload.ditherNoiseStrength;
    settings.stampsWrites = false;
    // The workload thread presents these pairs as drawn here when it draws at native scale.
    PairSnapshots& snapshots = workload.pairSnapshots;
    snapshots.clear();
    snapshots.taken = true;
    // The pixels only when the workload thread draws at a setting that can take them.
    snapshots.images = workloadQueue().pairReuseWanted.load(std::memory_order_relaxed);
    snapshots.frameNumber = framebufferRenderer->frameNumber();
    snapshots.serial = ++renderToRAMSerial;
    snapshots.extScale = settings.extScale;
    snapshots.postBlendNoise = settings.postBlendNoise;
    snapshots.postBlendNoiseNegative = settings.postBlendNoiseNegative;
    settings.takeSnapshots = &snapshots;
    pairRun.begin(resources, settings, workload);

    for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
        pairRun.sizeTargets(f);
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
    PairSetup setup;
    for (std::uint32_t f = begin; f < end; f++) {
        pairTargets(f, setup);
        pairRun.prepareTileCopies(f, setup);
    }
    resizeDepthTargets(false);
    pairRun.recordPairs(begin, end);

    context.textureCache->waitForGPUUploads();
    framebufferRenderer->copyTextureCacheState(*context.textureCache);
    scratch.flushList.clear();
    if (scratch.boundTiles < scratch.resolvedTiles) {
        if (BufferUploader* uploader = pairRun.bindTileTextures(scratch.boundTiles, scratch.resolvedTiles)) {
            scratch.flushList.push_back(uploader);
        }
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
    pairRun.uploadDraws(scratch.flushList, resources);

    for (std::uint32_t f = begin; f < end; f++) {
        const PairRun::DrawnPair drawn = pairRun.drawPair(f, scratch.drawCounter);
        if (drawn.accepted) {
            scratch.drawCounter++;
            const FramebufferPair& pair = workload.framebufferPairs[f];
            const PairSetup& drawnSetup = drawn.setup;
            if (drawnSetup.color != nullptr) {
                const ReadbackRows rows = readbackRows(pair.drawnRect, pair.colorImage.width);
                addReadback(scratch.readbacks, {drawnSetup.color, drawnSetup.colorTarget, rows, pair.colorImage.fmt});
            }
            // A pair without a colour image clears the depth image at its address.
            const FixedRect& depthRegion = drawnSetup.color != nullptr ? pair.thirdRect : pair.drawnRect;
            if (drawnSetup.depth != nullptr && drawnSetup.depthTarget != nullptr && !depthRegion.isEmpty()) {
                const ReadbackRows rows = readbackRows(depthRegion, pair.colorImage.width);
                addReadback(scratch.readbacks,
                            {drawnSetup.depth, drawnSetup.depthTarget, rows, Framebuffer::DepthFormat});
            }
        }
        pairRun.finishPair(f, drawn);
    }
    const ShaderLibrary* library = context.shaderLibrary;
    const auto pooled = [&](const Readback& readback, std::uint32_t sequence) {
        const ReadbackRows& rows = readback.rows;
        return PooledReadback{&readback.framebuffer->bufferPool,
                              readback.framebuffer->readbackRequest(readback.target, rows.width, rows.first, rows.last,
                                                                    readback.fmt, sequence)};
    };
    const auto recordReadbacks = [&] {
        const std::vector<Readback>& readbacks = scratch.readbacks;
        for (std::size_t i = 0; i < readbacks.size(); i++) {
            const Readback& readback = readbacks[i];
            const std::uint32_t sequence = readbackSequence;
            readbackSequence += readback.sequences;
            // A colour readback and a depth readback next to it go in one pass.
            if (i + 1 < readbacks.size() &&
                (readback.fmt == Framebuffer::DepthFormat) != (readbacks[i + 1].fmt == Framebuffer::DepthFormat)) {
                const Readback& next = readbacks[++i];
                ReadbackBufferPool::recordReadbackPair(worker, pooled(readback, sequence),
                                                       pooled(next, readbackSequence), library);
                readbackSequence += next.sequences;
                continue;
            }
            const ReadbackRows& rows = readback.rows;
            readback.framebuffer->recordReadback(worker, readback.target, rows.width, rows.first, rows.last,
                                                 readback.fmt, sequence, library);
        }
    };
    // Resolving a multisampled target in the list that drew it brings down
    // the software rasteriser: then the readbacks go in a submission of their
    // own. Single-sampled targets are read in the list that drew them.
    const bool readbacksApart = std::any_of(scratch.readbacks.begin(), scratch.readbacks.end(), [](const Readback& r) {
        return r.target != nullptr && r.target->multisampling.sampleCount >= 2;
    });
    if (!readbacksApart) {
        recordReadbacks();
    }
    worker->commandList->end();
    framebufferRenderer->waitForUploads();
    worker->execute();
    worker->wait();
    if (readbacksApart) {
        RenderWorkerExecution execution(worker);
        recordReadbacks();
    }

    PairRun::writeDrawnHashes("sync-pair");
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
