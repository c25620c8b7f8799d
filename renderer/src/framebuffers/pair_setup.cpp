/*
 * Chooses the framebuffers and render targets one framebuffer pair draws to, settles their scale
 * and size, and brings the targets up to date before drawing. setupPair comes first and fills a
 * PairSetup; preparePairTargets then takes that setup for the same pair index and runs
 * prepareTarget on colour, then depth. The framebuffers and targets belong to the managers reached
 * through the arguments, so a PairSetup merely points at them. How far a framebuffer's rows are
 * loaded is carried from pair to pair in its readHeight.
 */
#include "lanth/framebuffers/pair_setup.hpp"

#include "lanth/framebuffers/scratch_texture_pool.hpp"
#include "lanth/timer.hpp"
#include "platform/debug_switches.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Lanth {

namespace {

// The switch is read at the first call and kept for the life of the process, so a later change has
// no effect.
bool pairLogEnabled() {
    static const bool set = platform::debug_switches::is_set(platform::debug_switches::present_log);
    return set;
}

bool presentLumEnabled() {
    static const bool set = platform::debug_switches::is_set(platform::debug_switches::present_lum);
    return set;
}

void logRenderTarget(const Framebuffer& framebuffer, const RenderTarget* target, std::uint32_t pairIndex,
                     std::uint32_t nativeHeight) {
    static std::uint32_t count = 0;
    // Counts calls even while the log is off; with it on, calls 60, 120, 180 and so on print a
    // line.
    count++;
    if (pairLogEnabled() && (count % 60) == 0) {
        std::fprintf(stderr, "[qzv][render-target#%d] addr=0x%X w=%d siz=%d ptr=%p\n", static_cast<int>(count),
                     framebuffer.addressStart, static_cast<int>(framebuffer.width), framebuffer.siz,
                     static_cast<const void*>(target));
    }
    if (presentLumEnabled()) {
        // Opened at the first call with the switch set, replacing an older file. If opening fails,
        // the null pointer is kept and no further try is made.
        static std::FILE* log = std::fopen("qzv_render_log.csv", "w");
        if (log != nullptr) {
            const double milliseconds = static_cast<double>(Timer::current()) / 1000000.0;
            std::fprintf(log, "%.1f,0x%X,%d,%d\n", milliseconds, framebuffer.addressStart, static_cast<int>(pairIndex),
                         static_cast<int>(nativeHeight));
            std::fflush(log);
        }
    }
}

// Works in a fixed order: take over what the other usage wrote, clear if nothing is worth keeping,
// then load from RAM the rows not read yet. The result tells the caller which of these steps took
// place.
TargetPreparation prepareTarget(const TargetPreparationArguments& arguments, Framebuffer& framebuffer,
                                RenderTarget& target, std::uint32_t usage, std::uint8_t fmt, bool clear,
                                std::uint32_t pairIndex) {
    RenderWorker* worker = arguments.worker;
    const ShaderLibrary* library = arguments.shaderLibrary;
    TargetPreparation result;
    // Taken before the steps below reset the modified region.
    result.previousType = framebuffer.modifiedType;
    if (clear) {
        framebuffer.resetModifiedRegion();
    } else if (framebuffer.isModifiedByOtherType(static_cast<std::int32_t>(usage))) {
        // Same address, width and siz as this framebuffer, but with the usage that wrote last, so
        // a depth pass finds the colour target over the same memory and the other way round.
        const RenderTargetKey key{framebuffer.addressStart, framebuffer.width, framebuffer.siz,
                                  static_cast<std::uint32_t>(framebuffer.modifiedType)};
        RenderTarget* source = arguments.targetManager->find(key);
        const FixedRect& r = framebuffer.modifiedRegion;
        if (source != nullptr && source != &target && !source->isEmpty() && !r.isEmpty()) {
            // Edges are held at 0 before the cast, as -1 would turn into 4294967295.
            target.copyFromTarget(worker, source, static_cast<std::uint32_t>(std::max(r.left(0), 0)),
                                  static_cast<std::uint32_t>(std::max(r.top(0), 0)),
                                  static_cast<std::uint32_t>(std::max(r.width(0, 1), 0)),
                                  static_cast<std::uint32_t>(std::max(r.height(0, 1), 0)), library);
            result.copied = true;
        }
        // Reset even when no copy was possible; result.copied then stays false and the clear below
        // may apply.
        framebuffer.resetModifiedRegion();
    }
    // A target that holds nothing it may keep starts from a clear.
    if (clear || (!result.copied && framebuffer.readHeight == 0)) {
        if (usage == RenderTargetKey::Depth) {
            target.clearDepthTarget(worker);
        } else {
            target.clearColorTarget(worker);
        }
        // Makes the step below load the full height again, since the clear removed rows loaded
        // earlier.
        framebuffer.readHeight = 0;
        result.cleared = true;
    }
    if (framebuffer.readHeight < framebuffer.height) {
        // With a height of 240 and 200 rows read, rows is 40 and loading starts at row 200.
        const std::uint32_t rows = framebuffer.height - framebuffer.readHeight;
        FramebufferRAMBuffer& ramBuffer = arguments.workload->ramBuffer;
        if (arguments.rdram != nullptr) {
            const std::uint32_t rowBytes = framebuffer.imageRowBytes();
            const std::uint64_t start =
                framebuffer.addressStart + static_cast<std::uint64_t>(framebuffer.readHeight) * rowBytes;
            const std::uint64_t bytes = static_cast<std::uint64_t>(rows) * rowBytes;
            // The start is compared first so that the subtraction cannot go below zero, and the
            // byte count must fit the 32 bits passed on. A range outside RAM appends nothing.
            if (start <= arguments.rdramSize && bytes <= arguments.rdramSize - start && bytes <= UINT32_MAX) {
                ramBuffer.append(pairIndex, static_cast<std::uint32_t>(start), arguments.rdram + start,
                                 static_cast<std::uint32_t>(bytes));
            }
        }
        // Comes after the append, because it takes the stored bytes for this pair from ramBuffer.
        // A null result leaves the target as it was.
        ScratchTexture* texture = framebuffer.uploadStoredRAM(worker, ramBuffer, *arguments.scratchTextures, usage, fmt,
                                                              pairIndex, framebuffer.readHeight, rows, library);
        if (texture != nullptr) {
            target.copyFromRAMTexture(worker, texture, framebuffer.width, rows, framebuffer.readHeight, library);
            result.loaded = true;
        }
        // Advanced even if nothing was uploaded, so the same rows are not tried again until the
        // height grows or a clear sets this back to 0.
        framebuffer.readHeight = framebuffer.height;
    }
    return result;
}

} // namespace

// Expects a setup filled by setupPair for the same index. Where a framebuffer or its target is
// missing, that half of the result keeps its default values.
PairPreparation preparePairTargets(const TargetPreparationArguments& arguments, const FramebufferPair& pair,
                                   std::uint32_t i, const PairSetup& setup) {
    PairPreparation prepared;
    if (setup.color != nullptr && setup.colorTarget != nullptr) {
        prepared.color = prepareTarget(arguments, *setup.color, *setup.colorTarget, RenderTargetKey::Color,
                                       pair.colorImage.fmt, pair.colorChanged != 0, i);
    }
    if (setup.depth != nullptr && setup.depthTarget != nullptr) {
        // A pair that only clears depth has its depth image where its colour image is.
        const bool clear = (setup.color != nullptr ? pair.depthChanged : pair.colorChanged) != 0;
        prepared.depth = prepareTarget(arguments, *setup.depth, *setup.depthTarget, RenderTargetKey::Depth,
                                       Framebuffer::DepthFormat, clear, i);
    }
    return prepared;
}

// Returns false for a pair that draws nothing; setup then holds the requested scales but no
// framebuffers or targets.
bool setupPair(const PairSetupArguments& arguments, std::uint32_t i, PairSetup& setup) {
    // Drops pointers and keys left from an earlier pair.
    setup = PairSetup();
    setup.resolutionScale[0] = arguments.resolutionScale[0];
    setup.resolutionScale[1] = arguments.resolutionScale[1];
    setup.downsampleMultiplier = arguments.downsampleMultiplier;
    const FramebufferPair& pair = arguments.workload->framebufferPairs[i];
    if (pair.drawnRect.isEmpty()) {
        return false;
    }
    setup.nativeWidth = pair.colorImage.width;
    setup.nativeHeight = static_cast<std::uint32_t>(std::max(pair.drawnRect.bottom(1), 0));
    const std::int32_t viHeight = arguments.workload->viewRect[1] != 0 ? arguments.workload->viewRect[1] : 360;
    // With a view height of 240 the limit is 360 rows: a pair 480 rows high at scale 4 with
    // multiplier 2 goes on at scale 2 with multiplier 1. Below a vertical scale of 2 nothing is
    // halved.
    if (static_cast<double>(setup.nativeHeight) >= 1.5 * viHeight && setup.resolutionScale[1] >= 2.0f) {
        setup.resolutionScale[0] = std::max(1.0f, setup.resolutionScale[0] / 2.0f);
        setup.resolutionScale[1] = std::max(1.0f, setup.resolutionScale[1] / 2.0f);
        setup.downsampleMultiplier = setup.downsampleMultiplier < 2 ? 1 : setup.downsampleMultiplier / 2;
    }
    FramebufferManager& manager = *arguments.framebufferManager;
    // A pair that only clears depth has its depth image at the colour address.
    const bool depthOnly = pair.clearsDepthOnly();
    if (depthOnly || pair.usesDepthCompare != 0 || pair.usesDepthUpdate != 0) {
        // The pointer is kept while the colour framebuffer is fetched below, so it relies on the
        // manager not moving its framebuffers.
        setup.depth = &manager.get(depthOnly ? pair.colorImage.address : pair.depthAddress, 2,
                                   static_cast<std::uint32_t>(setup.nativeWidth), setup.nativeHeight);
        setup.depth->usedAsDepth = 1;
    }
    RenderTargetManager& targets = *arguments.targetManager;
    if (!depthOnly) {
        setup.color = &manager.get(pair.colorImage.address, pair.colorImage.siz,
                                   static_cast<std::uint32_t>(setup.nativeWidth), setup.nativeHeight);
        setup.storageKey.colorKey =
            RenderTargetKey{setup.color->addressStart, setup.color->width, setup.color->siz, RenderTargetKey::Color};
        setup.colorTarget = &targets.get(setup.storageKey.colorKey);
        if (setup.colorTarget == arguments.extraTarget && arguments.extraTarget != nullptr) {
            setup.storageKey.extra = arguments.extraTargetNumber;
        }
        if (arguments.log) {
            logRenderTarget(*setup.color, setup.colorTarget, i, setup.nativeHeight);
        }
    }

    float adjusted[2];
    // Must come before computeScaledSize and before the scale is recorded in the targets, so that
    // size and recorded scale agree.
    RenderTarget::adjustResolutionScale(static_cast<std::uint32_t>(setup.nativeWidth), setup.resolutionScale, adjusted);
    setup.resolutionScale[0] = adjusted[0];
    setup.resolutionScale[1] = adjusted[1];
    const RenderTarget::ScaledSize size = RenderTarget::computeScaledSize(static_cast<std::uint32_t>(setup.nativeWidth),
                                                                          setup.nativeHeight, setup.resolutionScale);
    setup.targetWidth = size.width;
    setup.targetHeight = size.height;
    setup.misalignX = size.misalignment;
    if (setup.depth != nullptr) {
        setup.storageKey.depthKey =
            RenderTargetKey{setup.depth->addressStart, setup.depth->width, setup.depth->siz, RenderTargetKey::Depth};
        setup.depthTarget = &targets.get(setup.storageKey.depthKey);
        setup.depthTarget->resolutionScale[0] = setup.resolutionScale[0];
        setup.depthTarget->resolutionScale[1] = setup.resolutionScale[1];
        // The size never drops below what a target already has: a pair needing 720 rows beside a
        // depth target of 960 rows gets 960.
        setup.targetWidth = std::max(setup.targetWidth, setup.depthTarget->width);
        setup.targetHeight = std::max(setup.targetHeight, setup.depthTarget->height);
    }
    // Cannot be null: a pair that clears depth alone got a depth target above, and any other pair
    // got a colour target.
    RenderTarget* recorder = setup.colorTarget != nullptr ? setup.colorTarget : setup.depthTarget;
    setup.targetWidth = std::max(setup.targetWidth, recorder->width);
    setup.targetHeight = std::max(setup.targetHeight, recorder->height);
    recorder->resolutionScale[0] = setup.resolutionScale[0];
    recorder->resolutionScale[1] = setup.resolutionScale[1];
    recorder->downsampleMultiplier = setup.downsampleMultiplier;
    recorder->misalignX = setup.misalignX;
    // The rest of one scaled pixel: scale 4 with a misalignment of 1 gives 3. No misalignment
    // gives 0, not 4.
    recorder->boxFilterMisalignX =
        setup.misalignX != 0 ? static_cast<std::int32_t>(std::lroundf(setup.resolutionScale[1])) - setup.misalignX : 0;
    return true;
}

} // namespace Lanth
