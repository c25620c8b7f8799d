/*
 * Runs a workload's framebuffer pairs: sizes their targets, records their draws and executes them
 * pair by pair, or copies a pair's pixels from a snapshot of an earlier render. Content stamps on
 * the targets decide when that is possible: equal stamps mean equal contents, 0 means unknown, and
 * NoTargetStamp stands for a target that is absent. begin comes first, since the other steps use
 * the resources, settings and workload it stores. Sizing gathers changed targets until
 * settleTargets, beginRecording clears what recordPairs then fills in, and drawPair relies on that
 * record before finishPair ends the pair.
 */
#include "lanth/framebuffers/pair_run.hpp"

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_renderer.hpp"
#include "lanth/framebuffers/framebuffer_storage_cache.hpp"
#include "lanth/framebuffers/hash_log.hpp"
#include "lanth/framebuffers/scratch_texture_pool.hpp"
#include "lanth/records/other_mode.h"

#include "platform/debug_switches.hpp"

#include <xxhash.h>

#include <cstdio>

#include <algorithm>
#include <atomic>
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
    // Distance between rows in the buffer, in bytes, padding included, while rowBytes counts the
    // pixels alone: a row 100 pixels wide has 400 bytes of pixels at a pitch of 512.
    std::size_t pitch = 0;
};

thread_local std::vector<PendingHash> pendingHashes;

std::atomic<std::uint64_t> reusedPairCount{0};

// Stamps the full sync's draws hand out; fresh ones are hashes with the top bit set.
std::atomic<std::uint64_t> nextDrawStamp{NoTargetStamp + 1};

// Gives a stamp no other draw has. Relaxed order suffices because only the uniqueness of the
// number matters; no other data is handed over through it.
std::uint64_t drawStamp() {
    return nextDrawStamp.fetch_add(1, std::memory_order_relaxed);
}

// An absent target gets a stamp of its own instead of 0, so that it counts as known and a pair
// without it can still be shared.
std::uint64_t stampOf(const RenderTarget* target) {
    return target != nullptr ? target->contentStamp : NoTargetStamp;
}

// Decided at the first call and kept for the life of the process; changing the switch later has no
// effect.
bool hashingPairs() {
    static const bool on = HashLog::enabled() && platform::debug_switches::is_set(platform::debug_switches::hash_pairs);
    return on;
}

} // namespace

// Only records a copy into the worker's command list, so the buffer holds the pixels once that
// list has run and not when this returns. Multisampled targets and other formats are passed over:
// the sizes below count four bytes for one pixel with a single sample.
void PairRun::copyDrawnColor(const FramebufferPair& pair, const PairSetup& setup) {
    RenderTarget* target = setup.colorTarget;
    if (!hashingPairs() || target == nullptr || target->texture == nullptr || target->multisampling.sampleCount >= 2 ||
        target->format != kestra::RenderFormat::R8G8B8A8_UNORM) {
        return;
    }
    // A negative native width is raised to 0 before the cast; cast as it is, -1 would turn into a
    // huge unsigned number and the whole target width would be taken.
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
    // The pitch is in pixels here, and 64 pixels of 4 bytes make the 256 bytes. A width of 100 is
    // rounded up to 128, so 10 rows take 128 * 10 * 4 = 5120 bytes.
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
    // Keeps the buffer alive past this call, as the command list still refers to it until it has
    // run.
    pendingHashes.push_back(std::move(pending));
}

// Has to run on the thread that recorded the copies, because the list of pending hashes is per
// thread, and after the command list has finished, or the mapped bytes are not the drawn ones yet.
// Clearing the list at the end frees the readback buffers.
void PairRun::writeDrawnHashes(const char* kind) {
    for (PendingHash& pending : pendingHashes) {
        const auto* bytes = static_cast<const std::uint8_t*>(pending.buffer->map());
        HashLog::write(kind, pending.address, bytes, pending.size, pending.rowBytes, pending.pitch);
        pending.buffer->unmap();
    }
    pendingHashes.clear();
}

// Starts a run over one workload. Resources and settings are copied, but the workload is kept by
// pointer and must outlive the run.
void PairRun::begin(const PairRunResources& runResources, const PairRunSettings& runSettings, Workload& runWorkload) {
    resources = runResources;
    settings = runSettings;
    workload = &runWorkload;
    // The set-up arguments carry pointers of their own; they are overwritten so that setupPair
    // works on the same workload and managers as the rest of the run.
    settings.setup.workload = workload;
    settings.setup.framebufferManager = resources.framebufferManager;
    settings.setup.targetManager = resources.targetManager;
    grown.clear();
    couples.clear();
    // Counts the draws of all pairs, which is what recordParameters takes as the limit when the
    // settings name none.
    totalCalls = 0;
    for (std::uint32_t f = 0; f < workload->framebufferPairCount; f++) {
        totalCalls += workload->framebufferPairs[f].drawCallCount;
    }
    callsBefore = 0;
}

// False means the pair cannot be drawn: it is then neither sized nor recorded, and drawPair runs
// only its operations.
bool PairRun::setup(std::uint32_t pair, PairSetup& setup) const {
    return setupPair(settings.setup, pair, setup);
}

// Tile copies, recording, operations and written regions all take their scale from here. Reading
// either source directly in one of them could make it disagree with the others.
const float* PairRun::drawScale(const PairSetup& setup) const {
    return settings.fitsScaleToWidth ? setup.resolutionScale : settings.setup.resolutionScale;
}

// Falls back to the depth target shared by pairs that have none. The slot pointer must be set for
// such a pair; the slot itself may still be empty before sizeTargets has filled it, and the result
// is then null.
RenderTarget* PairRun::depthTargetOf(const PairSetup& setup) const {
    return setup.depthTarget != nullptr ? setup.depthTarget : resources.fallbackDepth->get();
}

// Brings the pair's targets to the size its set-up asks for and notes the ones that changed in
// grown, for settleTargets to deal with. A pair the set-up refuses is returned without touching
// anything.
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
        // The resized target no longer counts as holding the rows read from guest memory, so the
        // count of rows read starts over.
        s.color->readHeight = 0;
    }
    if (s.depth != nullptr) {
        if (s.depthTarget != nullptr) {
            if (s.depthTarget->resize(worker, s.targetWidth, s.targetHeight)) {
                grown.insert(s.depthTarget);
                s.depth->readHeight = 0;
            }
            // Remembered so that settleTargets can later match the depth target to the size of the
            // colour target it is drawn with.
            couples.emplace_back(s.colorTarget, s.depthTarget);
        }
        return s;
    }
    // Reached by a pair without a depth image. One fallback target serves all such pairs, so it is
    // made once, with the target manager's multisampling, and resized as pairs of other sizes come
    // along.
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

// Covers the operations before and after the pair's draws in one go. Targets changed on the way
// are added to grown, so this belongs before settleTargets; later, their cached framebuffers would
// not be discarded.
void PairRun::prepareTileCopies(std::uint32_t pair, const PairSetup& setup) {
    const FramebufferPair& framebufferPair = workload->framebufferPairs[pair];
    const float* scale = drawScale(setup);
    FramebufferManager& manager = *resources.framebufferManager;
    manager.performTileCopies(resources.worker, framebufferPair.preOperations, scale, *resources.targetManager, &grown);
    manager.performTileCopies(resources.worker, framebufferPair.postOperations, scale, *resources.targetManager,
                              &grown);
}

// Ends the sizing. It must come after the last sizeTargets and prepareTileCopies and before
// recording, which fetches framebuffers from the storage.
void PairRun::settleTargets(bool growDepthToColor) {
    if (growDepthToColor) {
        // Depth targets resized here join grown too, which is why this loop runs before the one
        // that discards.
        for (const auto& [colorTarget, depthTarget] : couples) {
            if (colorTarget != nullptr && depthTarget != nullptr &&
                depthTarget->resize(resources.worker, colorTarget->width, colorTarget->height)) {
                grown.insert(depthTarget);
            }
        }
    }
    for (RenderTarget* target : grown) {
        // Framebuffers cached for a target were built on its former texture. Discarding them makes
        // getFramebuffer build new ones during recording.
        resources.storage->discardTarget(target);
    }
    grown.clear();
}

// With the list of unrecorded pairs empty, drawPair takes every pair as recorded. A caller that
// records in another way than through recordPairs depends on that.
void PairRun::beginRecording() {
    unrecorded.clear();
    skippedDraws = 0;
    resources.scratchTextures->resetUsage();
    resources.framebufferManager->resetOperations();
    resources.renderer->beginFramebufferPair(resources.worker, settings.ubershadersVisible, settings.extScale,
                                             resources.targetManager->multisampling);
}

// Gathers what the renderer needs to record one pair. The draw limit depends on callsBefore, so
// pairs have to be recorded in workload order.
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
    // The limit is the index of the last draw to show, hence the + 1: a limit of 0 still draws one
    // call, and a negative one draws them all.
    const std::uint32_t calls =
        settings.drawCallLimit < 0 ? totalCalls : static_cast<std::uint32_t>(settings.drawCallLimit) + 1;
    // With a limit of 9, ten calls may be drawn. If 6 came before and this pair has 8, 4 are left
    // and its first 4 are drawn. The next pair has 14 before it and gets 0; the comparison keeps
    // the unsigned subtraction from wrapping there.
    const std::uint32_t left = calls > callsBefore ? calls - callsBefore : 0;
    params.drawLimit = std::min(left, workload->framebufferPairs[pair].drawCallCount);
    return params;
}

// Records the draws of the pairs from first up to, but not including, end. Pairs certain to be
// copied from a snapshot are marked in unrecorded instead, and drawPair reads those marks to find
// the place of the others in the renderer.
void PairRun::recordPairs(std::uint32_t first, std::uint32_t end) {
    PairSetup s;
    unrecorded.assign(workload->framebufferPairCount, 0);
    skippedDraws = 0;
    // Framebuffers the pairs before use, and whether one of them runs operations.
    thread_local std::vector<std::uint32_t> usedAddresses;
    // The vector outlives the call, so addresses from an earlier run have to be dropped here.
    usedAddresses.clear();
    bool operationsBefore = false;
    for (std::uint32_t f = first; f < end; f++) {
        const FramebufferPair& pair = workload->framebufferPairs[f];
        if (setup(f, s)) {
            if (!operationsBefore && takesSnapshotSurely(f, s, usedAddresses)) {
                unrecorded[f] = 1;
            } else {
                resources.renderer->recordDrawCalls(recordParameters(s, f));
            }
            // Noted for unrecorded pairs too: a copy changes the targets just as drawing does, so
            // a later pair on the same framebuffer can no longer be predicted from its present
            // state.
            for (const Framebuffer* framebuffer : {s.color, s.depth}) {
                if (framebuffer != nullptr) {
                    usedAddresses.push_back(framebuffer->addressStart);
                }
            }
        }
        // Updated after the pair itself was judged. Its own operations already rule it out in
        // mayShare; this flag holds back the pairs after it.
        operationsBefore = operationsBefore || !pair.preOperations.empty() || !pair.postOperations.empty();
        // Refused and unrecorded pairs count as well, so the draw limit keeps meaning a position
        // in the workload.
        callsBefore += pair.drawCallCount;
    }
}

// Whether the pair will surely be copied from the full sync's render, so
// that its draws need no recording. Its readying is known beforehand only
// when no pair before it in the workload touched its framebuffers or ran
// operations (the caller's part): then the pair's targets and framebuffers
// are as they are now when it runs. Known here: a target its first draw
// fills whole, or one whose readying will do nothing (no clear, no copy from
// the other kind, every row read already).
bool PairRun::takesSnapshotSurely(std::uint32_t pair, const PairSetup& setup,
                                  const std::vector<std::uint32_t>& usedAddresses) const {
    // A wrong yes here costs the pair its draws, as they will not have been recorded when drawPair
    // finds that it cannot copy. Whatever is in doubt therefore answers false, which costs only a
    // recording that may go unused.
    const PairSnapshots* reuse = settings.reuseSnapshots;
    const FramebufferPair& framebufferPair = workload->framebufferPairs[pair];
    if (reuse == nullptr || pair >= reuse->pairs.size() || !reuse->pairs[pair].taken || !reuse->pairs[pair].images ||
        !mayShare(framebufferPair, setup)) {
        return false;
    }
    for (const Framebuffer* framebuffer : {setup.color, setup.depth}) {
        if (framebuffer != nullptr &&
            std::find(usedAddresses.begin(), usedAddresses.end(), framebuffer->addressStart) != usedAddresses.end()) {
            return false;
        }
    }
    const auto untouched = [](const Framebuffer& framebuffer, const RenderTarget* target, std::uint32_t usage,
                              bool clear) {
        // True when readying would leave the target as it is: its texture exists, no clear is due,
        // the other kind has not written the framebuffer, and at least as many rows were read as
        // it has.
        return target != nullptr && target->texture != nullptr && !clear &&
               !framebuffer.isModifiedByOtherType(static_cast<std::int32_t>(usage)) &&
               framebuffer.readHeight >= framebuffer.height;
    };
    // The preparation result keeps its defaults, standing for a readying that did nothing, so
    // preparedStamps passes the present stamps through unless the first draw fills the target.
    DrawnPair predicted;
    predicted.setup = setup;
    predicted.depthTarget = depthTargetOf(setup);
    const bool fills = firstDrawFills(framebufferPair, setup);
    // When the first draw fills the colour target, its readying cannot show in the result and need
    // not be predicted. The depth image gets the same exemption below only for a pair without a
    // colour target.
    if (setup.color != nullptr && !(fills && setup.colorTarget != nullptr) &&
        !untouched(*setup.color, setup.colorTarget, RenderTargetKey::Color, framebufferPair.colorChanged != 0)) {
        return false;
    }
    if (setup.depth != nullptr && !(fills && setup.colorTarget == nullptr)) {
        // Without a colour image, the pair's colour changes are what clears the depth image, so
        // the flag is taken from there.
        const bool clear = (setup.color != nullptr ? framebufferPair.depthChanged : framebufferPair.colorChanged) != 0;
        if (!untouched(*setup.depth, setup.depthTarget, RenderTargetKey::Depth, clear)) {
            return false;
        }
    }
    const Stamps before{stampOf(setup.colorTarget), stampOf(predicted.depthTarget)};
    const Stamps readied = preparedStamps(pair, predicted, before);
    const PairSnapshot& snapshot = reuse->pairs[pair];
    // The same tests drawPair will make, on predicted stamps. Zero has to be refused explicitly,
    // since two unknown contents would otherwise compare equal. The textures are checked because
    // copyFromSnapshot fails without them, and by then there would be no recorded draws to fall
    // back on.
    return readied.color != 0 && readied.depth != 0 && snapshot.color.before == readied.color &&
           snapshot.depth.before == readied.depth && sameFormats(snapshot, setup) &&
           (setup.colorTarget == nullptr || snapshot.color.texture != nullptr) &&
           (setup.depth == nullptr || snapshot.depth.texture != nullptr);
}

// The full sync drew in targets of the formats the pair's targets have here.
bool PairRun::sameFormats(const PairSnapshot& snapshot, const PairSetup& setup) const {
    // The fallback depth target is left out of the comparison, as its contents take no part in the
    // pair's pixels.
    const RenderTarget* depth = setup.depth != nullptr ? depthTargetOf(setup) : nullptr;
    return (setup.colorTarget == nullptr || snapshot.color.drawnFormat == setup.colorTarget->format) &&
           (depth == nullptr || snapshot.depth.drawnFormat == depth->format);
}

// Resolves the texture keys from first up to end into tile textures and then submits them; the
// upload reads what the binding wrote, so the order matters. Returns the uploader the caller has
// to wait for, or null when there is none and nothing was submitted here.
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

// Describes the upload of the tile textures from first to the end of the vector, counted in
// elements. The request points straight into that vector, which must not be reallocated before the
// upload has read it.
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

// The uploaders in waitFor are those still busy with data the draws need, such as the one
// bindTileTextures returns.
void PairRun::uploadDraws(const std::vector<BufferUploader*>& waitFor,
                          FramebufferRendererResources* rendererResources) {
    resources.renderer->uploadDrawData(resources.worker, *workload);
    resources.renderer->uploadAndBind(resources.worker, waitFor, rendererResources, *workload);
}

// Runs the operations before or after a pair's draws. An empty list is still handed on, but leaves
// the content stamps alone, so pairs without operations do not break the chain of known contents.
void PairRun::runOperations(std::uint32_t pair, const std::vector<FramebufferOperation>& operations,
                            const PairSetup& setup) {
    if (!operations.empty()) {
        // Operations write targets by their own rules: nothing is known after them.
        resources.targetManager->forgetContents();
        // The fallback depth target lives in a slot outside the target manager, so its stamp is
        // cleared separately.
        if (resources.fallbackDepth != nullptr && *resources.fallbackDepth != nullptr) {
            (*resources.fallbackDepth)->contentStamp = 0;
        }
    }
    resources.framebufferManager->performOperations(
        resources.worker, workload->scratchTextures, workload->ramBuffer, resources.shaderLibrary,
        resources.textureCache, operations, *resources.targetManager, drawScale(setup), pair, workload->frameNumber);
}

// Total over all runs and threads since the process started. As a mere count it needs no ordering
// with other memory.
std::uint64_t PairRun::reusedPairs() {
    return reusedPairCount.load(std::memory_order_relaxed);
}

// Both sides draw such a pair alike: at native scale, every draw, nothing
// but its own targets read (no operations, no texture from a framebuffer).
bool PairRun::mayShare(const FramebufferPair& pair, const PairSetup& setup) const {
    // Spares the walk over all draws below when snapshots are neither taken nor reused.
    if (settings.takeSnapshots == nullptr && settings.reuseSnapshots == nullptr) {
        return false;
    }
    const float* scale = drawScale(setup);
    if (scale[0] != 1.0f || scale[1] != 1.0f || settings.drawCallLimit >= 0 || !pair.preOperations.empty() ||
        !pair.postOperations.empty()) {
        return false;
    }
    const RenderTarget* depth = depthTargetOf(setup);
    // Snapshot textures are created without a sample count, so they cannot stand in for a
    // multisampled target.
    if ((setup.colorTarget != nullptr && setup.colorTarget->multisampling.sampleCount >= 2) ||
        (depth != nullptr && depth->multisampling.sampleCount >= 2)) {
        return false;
    }
    const std::vector<TileTextureKey>& keys = workload->drawData.tileTextureKeys;
    for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
        const Projection& projection = pair.projections[p];
        for (std::uint32_t d = 0; d < projection.drawCallCount; d++) {
            const DrawCall& call = projection.drawCalls[d].call;
            // A single texture taken from a framebuffer rules the whole pair out, since its pixels
            // would then depend on a target the stamps of this pair do not cover. The second bound
            // keeps a tile range that runs past the keys from reading outside the vector.
            for (std::uint32_t t = call.tileIndex; t < call.tileIndex + call.tileCount && t < keys.size(); t++) {
                if (keys[t].fromFramebuffer != 0) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The pair's first draw fills the whole target it writes, its colour target
// or, for a pair that only clears depth, its depth target (both sides fill
// alike at native scale, where the anchors stay put): what the target held
// before cannot show in its pixels.
bool PairRun::firstDrawFills(const FramebufferPair& pair, const PairSetup& setup) {
    const RenderTarget* target = setup.colorTarget != nullptr ? setup.colorTarget : setup.depthTarget;
    if (target == nullptr) {
        return false;
    }
    for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
        const Projection& projection = pair.projections[p];
        // Nothing is drawn from such a projection, so the first draw is looked for in the next
        // one.
        if (projection.scissorUnion.isNull() || projection.drawCallCount == 0) {
            continue;
        }
        const DrawCall& call = projection.drawCalls[0].call;
        // The first draw found settles the answer: if it is anything but a fill rectangle, old
        // pixels may show through, and a later fill is not looked for.
        if (projection.type != ProjectionType::Rectangle || cycleType(call.otherMode[1]) != CycleFill) {
            return false;
        }
        const float native[2] = {1.0f, 1.0f};
        PixelRect filled = FramebufferRenderer::scaleRect(call.rect, native, setup.nativeWidth, 1.0f, 0.0f, 0,
                                                          call.rectLeftOrigin, call.rectRightOrigin);
        // The scissor cuts the rectangle down to the part really written: the larger of the left
        // and top edges, the smaller of the right and bottom ones.
        if (!call.scissorRect.isNull()) {
            const PixelRect scissor =
                FramebufferRenderer::scaleRect(call.scissorRect, native, setup.nativeWidth, 1.0f, 0.0f, 0,
                                               call.scissorLeftOrigin, call.scissorRightOrigin);
            filled.left = std::max(filled.left, scissor.left);
            filled.top = std::max(filled.top, scissor.top);
            filled.right = std::min(filled.right, scissor.right);
            filled.bottom = std::min(filled.bottom, scissor.bottom);
        }
        // Measured against the target's real size, not the native one. On a 320 by 240 target, a
        // fill from 0,0 to 320,240 passes; if the scissor ends at 239, the last row keeps its old
        // pixels and the answer is false.
        return filled.left <= 0 && filled.top <= 0 && filled.right >= static_cast<std::int32_t>(target->width) &&
               filled.bottom >= static_cast<std::int32_t>(target->height);
    }
    return false;
}

// What the pair's targets hold once readied: what they held when nothing was
// done; for a target cleared whole and given the image's rows from the top,
// a stamp both sides compute alike (the rows are the ones the full sync took
// from guest memory for this pair); after anything else, nothing known.
PairRun::Stamps PairRun::preparedStamps(std::uint32_t pair, const DrawnPair& drawn, const Stamps& before) const {
    const auto readied = [&](const TargetPreparation& prepared, const Framebuffer* framebuffer, std::uint64_t stamp,
                             std::uint32_t role) -> std::uint64_t {
        // With no framebuffer there was nothing to ready, so the stamp stands. After a copy from
        // the other kind the contents are unknown, hence 0.
        if (framebuffer == nullptr || prepared.copied) {
            return prepared.copied ? 0 : stamp;
        }
        // Rows loaded without a clear go over older pixels, and no stamp describes that mix.
        // Without a load either, nothing happened and the old stamp still holds.
        if (!prepared.cleared) {
            return prepared.loaded ? 0 : stamp;
        }
        // Every field is 64 bits wide, so there is no padding to disturb the hash. The serial and
        // the pair index bind it to one pair of one workload. The role, 1 for colour and 2 for
        // depth here, 3 and 4 for the fills below, keeps stamps of different origin apart.
        const std::uint64_t fields[] = {workload->pairSnapshots.serial,
                                        pair,
                                        role,
                                        framebuffer->addressStart,
                                        framebuffer->width,
                                        framebuffer->height,
                                        framebuffer->siz,
                                        prepared.loaded ? 1u : 0u};
        // The top bit keeps the hash from ever being 0, which would read as unknown, and apart
        // from the counted stamps of drawStamp.
        return XXH3_64bits(fields, sizeof fields) | (std::uint64_t{1} << 63);
    };
    const PairSetup& s = drawn.setup;
    Stamps stamps;
    stamps.color = s.colorTarget != nullptr ? readied(drawn.prepared.color, s.color, before.color, 1) : NoTargetStamp;
    // Without a depth image the pair neither tests nor updates depth: the
    // depth target it draws over takes no part in its pixels.
    stamps.depth = s.depth != nullptr ? readied(drawn.prepared.depth, s.depth, before.depth, 2) : NoTargetStamp;
    // Last, so that a depth-only clear's fill stands for its depth target
    // however each side came by what that target held.
    if (firstDrawFills(workload->framebufferPairs[pair], s)) {
        const std::uint64_t fields[] = {workload->pairSnapshots.serial, pair, s.colorTarget != nullptr ? 3u : 4u};
        const std::uint64_t filled = XXH3_64bits(fields, sizeof fields) | (std::uint64_t{1} << 63);
        (s.colorTarget != nullptr ? stamps.color : stamps.depth) = filled;
    }
    return stamps;
}

// Replaces the pair's draws by copies of the snapshot's images. On false the caller still has to
// draw the pair.
bool PairRun::copyFromSnapshot(const PairSnapshot& snapshot, const DrawnPair& drawn) {
    RenderTarget* targets[2] = {drawn.setup.colorTarget, sharedDepth(drawn)};
    const PairSnapshotImage* images[2] = {&snapshot.color, &snapshot.depth};
    for (int i = 0; i < 2; i++) {
        // Both targets are checked before anything is recorded, so a failure on the depth image
        // cannot leave the colour already overwritten.
        if (targets[i] != nullptr && (targets[i]->texture == nullptr || images[i]->texture == nullptr ||
                                      images[i]->format != targets[i]->format)) {
            return false;
        }
    }
    kestra::RenderCommandList* list = resources.worker->commandList.get();
    for (int i = 0; i < 2; i++) {
        RenderTarget* target = targets[i];
        if (target == nullptr) {
            continue;
        }
        const PairSnapshotImage& image = *images[i];
        const kestra::RenderTextureBarrier barriers[2] = {
            {target->texture.get(), kestra::RenderTextureLayout::COPY_DEST},
            {image.texture.get(), kestra::RenderTextureLayout::COPY_SOURCE}};
        list->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, barriers, 2);
        // Limited to the area both textures have, as their sizes may differ.
        const kestra::RenderBox box{0,
                                    0,
                                    0,
                                    static_cast<std::int32_t>(std::min(image.width, target->width)),
                                    static_cast<std::int32_t>(std::min(image.height, target->height)),
                                    1};
        list->copyTextureRegion(kestra::RenderTextureCopyLocation::Subresource(target->texture.get()),
                                kestra::RenderTextureCopyLocation::Subresource(image.texture.get()), 0, 0, 0, &box);
        target->needsResolve = 1;
    }
    return true;
}

// The depth target that takes part in sharing, or null when the pair draws over the fallback.
RenderTarget* PairRun::sharedDepth(const DrawnPair& drawn) {
    return drawn.setup.depth != nullptr ? drawn.depthTarget : nullptr;
}

// Gives the targets the stamps the full sync's targets had after this pair, which is what lets the
// next pair match. If pair 0 left colour at stamp 12 there, pair 1 was recorded with 12 as its
// stamp before; setting 12 here makes pair 1 comparable in turn.
void PairRun::adoptStamps(const PairSnapshot& snapshot, const DrawnPair& drawn) {
    if (drawn.setup.colorTarget != nullptr) {
        drawn.setup.colorTarget->contentStamp = snapshot.color.after;
    }
    if (RenderTarget* depth = sharedDepth(drawn)) {
        depth->contentStamp = snapshot.depth.after;
    }
}

// Notes the stamps before and after the pair and, if copies is set, records copies of its targets.
// It has to follow the draws in the command list so that the images hold their result. Without
// images the record is still of use: the other side draws the pair itself but can adopt the
// stamps.
void PairRun::takeSnapshot(PairSnapshot& snapshot, const DrawnPair& drawn, const Stamps& before, bool copies) {
    RenderTarget* targets[2] = {drawn.setup.colorTarget, sharedDepth(drawn)};
    PairSnapshotImage* images[2] = {&snapshot.color, &snapshot.depth};
    const std::uint64_t stampsBefore[2] = {before.color, before.depth};
    kestra::RenderCommandList* list = resources.worker->commandList.get();
    snapshot.taken = true;
    snapshot.images = copies;
    for (int i = 0; i < 2; i++) {
        RenderTarget* target = targets[i];
        PairSnapshotImage& image = *images[i];
        image.before = stampsBefore[i];
        // An absent target is NoTargetStamp before and after, so it matches on the other side when
        // that has none either.
        if (target == nullptr) {
            image.after = NoTargetStamp;
            continue;
        }
        image.after = drawStamp();
        image.drawnFormat = target->format;
        // The target carries the same stamp as the record, so the next pair drawn on it starts
        // from a stamp the other side can reach too.
        target->contentStamp = image.after;
        if (!copies) {
            continue;
        }
        if (target->texture == nullptr) {
            snapshot.images = false;
            continue;
        }
        // The texture of an earlier snapshot is used again if size and format still fit. After a
        // failed creation it is null, so the next snapshot tries once more.
        if (image.texture == nullptr || image.width != target->width || image.height != target->height ||
            image.format != target->format) {
            kestra::RenderTextureDesc desc;
            desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
            desc.width = target->width;
            desc.height = target->height;
            desc.format = target->format;
            desc.flags = i == 0 ? kestra::RenderTextureFlags::RENDER_TARGET : kestra::RenderTextureFlags::DEPTH_TARGET;
            image.texture = resources.worker->device->createTexture(desc);
            image.width = target->width;
            image.height = target->height;
            image.format = target->format;
            if (image.texture == nullptr) {
                // Only the images are given up. The loop goes on so that the other target still
                // gets its stamps.
                snapshot.images = false;
                continue;
            }
            image.texture->setName(i == 0 ? "Pair Snapshot Color" : "Pair Snapshot Depth");
        }
        const kestra::RenderTextureBarrier barriers[2] = {
            {target->texture.get(), kestra::RenderTextureLayout::COPY_SOURCE},
            {image.texture.get(), kestra::RenderTextureLayout::COPY_DEST}};
        list->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, barriers, 2);
        list->copyTexture(image.texture.get(), target->texture.get());
    }
}

// Readies one pair's targets, then draws it or copies its snapshot, and leaves stamps that say
// what the targets now hold. drawIndex counts pairs as if all had been recorded. The result is
// what finishPair needs for the operations that follow.
PairRun::DrawnPair PairRun::drawPair(std::uint32_t pair, std::uint32_t drawIndex) {
    FramebufferPair& framebufferPair = workload->framebufferPairs[pair];
    DrawnPair drawn;
    drawn.accepted = setup(pair, drawn.setup);
    // Runs even for a pair the set-up refused, since its operations may serve other pairs.
    runOperations(pair, framebufferPair.preOperations, drawn.setup);
    if (!drawn.accepted) {
        return drawn;
    }
    // Read after the operations, which may have made the contents unknown, and before the
    // preparation, whose effect preparedStamps works out from these values.
    const Stamps before{stampOf(drawn.setup.colorTarget), stampOf(depthTargetOf(drawn.setup))};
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
    const bool shares = mayShare(framebufferPair, drawn.setup);
    // A pair that may not be shared keeps the default stamps; those must read as unknown, or it
    // would be matched or recorded below.
    const Stamps readied = shares ? preparedStamps(pair, drawn, before) : Stamps{};
    const bool known = readied.color != 0 && readied.depth != 0;
    // The full sync's record of this pair, when it drew it over what these targets hold.
    const PairSnapshot* shared = nullptr;
    if (const PairSnapshots* reuse = settings.reuseSnapshots; known && reuse != nullptr && pair < reuse->pairs.size()) {
        const PairSnapshot& snapshot = reuse->pairs[pair];
        // Equal stamps before the draws mean both sides start from the same pixels, and the same
        // draws in the same formats then give the same result.
        if (snapshot.taken && snapshot.color.before == readied.color && snapshot.depth.before == readied.depth &&
            sameFormats(snapshot, drawn.setup)) {
            shared = &snapshot;
        }
    }
    // A record without images, or one whose copy fails, stays in shared: the pair is drawn here
    // and still adopts the stamps at the end.
    drawn.reused = shared != nullptr && shared->images && copyFromSnapshot(*shared, drawn);
    const bool recorded = pair >= unrecorded.size() || unrecorded[pair] == 0;
    if (drawn.reused) {
        reusedPairCount.fetch_add(1, std::memory_order_relaxed);
    } else if (recorded) {
        // Pairs left unrecorded before this one take no place among the recorded.
        resources.renderer->executeDraws(resources.worker, drawIndex - skippedDraws);
    } else {
        std::fprintf(stderr, "[lanth] pair %u was not recorded but cannot be copied; it is not drawn\n", pair);
    }
    // Counted only after the pair's own turn, since the subtraction above concerns the pairs
    // before it.
    if (!recorded) {
        skippedDraws++;
    }
    // The record is made only from known contents, with the readied stamps as its state before the
    // draws. The list grows as needed, so pairs passed over in between keep default entries.
    if (PairSnapshots* snapshots = settings.takeSnapshots; known && snapshots != nullptr) {
        if (snapshots->pairs.size() <= pair) {
            snapshots->pairs.resize(pair + 1);
        }
        takeSnapshot(snapshots->pairs[pair], drawn, readied, snapshots->images);
    } else if (shared != nullptr) {
        // Drawn alike over the same pixels, or copied: the full sync's pixels.
        adoptStamps(*shared, drawn);
    } else {
        // Drawn over pixels the other side may not share.
        for (RenderTarget* target : {drawn.setup.colorTarget, drawn.depthTarget}) {
            if (target != nullptr) {
                target->contentStamp = 0;
            }
        }
    }
    // Comes before the operations of finishPair, so the hash covers the pair's draws alone.
    copyDrawnColor(framebufferPair, drawn.setup);
    notePairWrites(framebufferPair, drawn);
    return drawn;
}

// Tells the framebuffers which area the pair wrote and as which kind. Later pairs judge by that
// kind whether a target must first be taken over from the other one.
void PairRun::notePairWrites(const FramebufferPair& pair, const DrawnPair& drawn) {
    const PairSetup& s = drawn.setup;
    const float* scale = drawScale(s);
    // One timestamp is taken for the whole pair, so its colour and depth writes count as
    // simultaneous. None is drawn when writes are not stamped.
    const std::uint64_t timestamp = settings.stampsWrites ? resources.framebufferManager->nextWriteTimestamp() : 0;
    // Stays null unless one of the cases below applies, and a null rectangle leaves the depth
    // image unmarked.
    FixedRect depthRect;
    if (s.color != nullptr) {
        // The drawn rectangle is in native units and the region in target pixels: at a scale of 2,
        // a width of 100 becomes 200.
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

// Takes drawPair's result for the same pair and is due for refused pairs as well. Its operations
// make the stamps unknown again, so it must follow everything in drawPair that relies on them.
void PairRun::finishPair(std::uint32_t pair, const DrawnPair& drawn) {
    runOperations(pair, workload->framebufferPairs[pair].postOperations, drawn.setup);
}

} // namespace Lanth
