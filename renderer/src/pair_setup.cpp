/*
 * Works out what is needed to draw one framebuffer pair and packs it for recording. setupPair must
 * run first and return true: it asks the managers for the framebuffers and targets, settles the
 * scale and size, and stores the scale on the targets as a side effect. recordParameters then
 * turns the filled PairSetup into recording parameters. Logging happens only when the caller asks
 * for it, and its output also depends on environment variables that are read once.
 */
#include "lanth/pair_setup.hpp"

#include "lanth/framebuffer_renderer.hpp"
#include "lanth/timer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Lanth {

namespace {

bool presentLogEnabled() {
    // Read once, on the first call, so a change to the environment while running has no effect.
    // The variable's value is ignored; being set is enough.
    static const bool set = std::getenv("QZV_PRESENT_LOG") != nullptr;
    return set;
}

bool presentLumEnabled() {
    static const bool set = std::getenv("QZV_PRESENT_LUM") != nullptr;
    return set;
}

void logRenderTarget(const Framebuffer& framebuffer, const RenderTarget* target, std::uint32_t pairIndex,
                     std::uint32_t nativeHeight) {
    // Counts each call, even with logging off, and a line is printed at calls 60, 120, 180 and so
    // on.
    static std::uint32_t count = 0;
    count++;
    if (presentLogEnabled() && (count % 60) == 0) {
        std::fprintf(stderr, "[qzv][render-target#%d] addr=0x%X w=%d siz=%d ptr=%p\n", static_cast<int>(count),
                     framebuffer.addressStart, static_cast<int>(framebuffer.width), framebuffer.siz,
                     static_cast<const void*>(target));
    }
    if (presentLumEnabled()) {
        // Opened on the first call that gets here and kept open. If opening fails, the null result
        // is kept too, so no later call tries again.
        static std::FILE* log = std::fopen("qzv_render_log.csv", "w");
        if (log != nullptr) {
            const double milliseconds = static_cast<double>(Timer::current()) / 1000000.0;
            std::fprintf(log, "%.1f,0x%X,%d,%d\n", milliseconds, framebuffer.addressStart,
                         static_cast<int>(pairIndex), static_cast<int>(nativeHeight));
            std::fflush(log);
        }
    }
}

} // namespace

bool setupPair(const PairSetupArguments& arguments, std::uint32_t i, PairSetup& setup) {
    // Clears results left from an earlier pair. This comes before the empty check, so after a
    // false return the setup holds just defaults, the scale and the multiplier.
    setup = PairSetup();
    setup.resolutionScale[0] = arguments.resolutionScale[0];
    setup.resolutionScale[1] = arguments.resolutionScale[1];
    setup.downsampleMultiplier = arguments.downsampleMultiplier;
    const FramebufferPair& pair = arguments.workload->framebufferPairs[i];
    if (pair.drawnRect.isEmpty()) {
        return false;
    }
    setup.nativeWidth = pair.colorImage.width;
    // The height runs from row 0 to the bottom of the drawn area, not from its top. A negative
    // bottom becomes 0 before the unsigned cast, which would otherwise yield a huge number.
    setup.nativeHeight = static_cast<std::uint32_t>(std::max(pair.drawnRect.bottom(1), 0));
    const std::int32_t viHeight = arguments.workload->viewRect[1] != 0 ? arguments.workload->viewRect[1] : 360;
    // A pair much taller than the view is drawn at half scale. With a view height of 240 the limit
    // is 360 rows, so a 480-row pair with scale 4 and multiplier 4 drops to 2 and 2. The halving
    // stops at 1.
    if (static_cast<double>(setup.nativeHeight) >= 1.5 * viHeight && setup.resolutionScale[1] >= 2.0f) {
        setup.resolutionScale[0] = std::max(1.0f, setup.resolutionScale[0] / 2.0f);
        setup.resolutionScale[1] = std::max(1.0f, setup.resolutionScale[1] / 2.0f);
        setup.downsampleMultiplier = setup.downsampleMultiplier < 2 ? 1 : setup.downsampleMultiplier / 2;
    }
    FramebufferManager& manager = *arguments.framebufferManager;
    // A pair that only clears depth has its depth image at the colour address.
    const bool depthOnly = pair.clearDepthOnly != 0;
    if (depthOnly || pair.usesDepthCompare != 0 || pair.usesDepthUpdate != 0) {
        // This pointer is kept while the colour framebuffer is fetched below, so get() must not
        // move framebuffers it has handed out.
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
    // Must follow the halving, whose result it adjusts, and precede the size computation, which
    // uses the adjusted scale.
    RenderTarget::adjustResolutionScale(static_cast<std::uint32_t>(setup.nativeWidth), setup.resolutionScale,
                                        adjusted);
    setup.resolutionScale[0] = adjusted[0];
    setup.resolutionScale[1] = adjusted[1];
    const RenderTarget::ScaledSize size = RenderTarget::computeScaledSize(
        static_cast<std::uint32_t>(setup.nativeWidth), setup.nativeHeight, setup.resolutionScale);
    setup.targetWidth = size.width;
    setup.targetHeight = size.height;
    setup.misalignX = size.misalignment;
    if (setup.depth != nullptr) {
        setup.storageKey.depthKey =
            RenderTargetKey{setup.depth->addressStart, setup.depth->width, setup.depth->siz, RenderTargetKey::Depth};
        setup.depthTarget = &targets.get(setup.storageKey.depthKey);
        // A depth target used beside a colour target gets just the scale; the multiplier and
        // misalignment go to the recorder below.
        setup.depthTarget->resolutionScale[0] = setup.resolutionScale[0];
        setup.depthTarget->resolutionScale[1] = setup.resolutionScale[1];
        setup.targetWidth = std::max(setup.targetWidth, setup.depthTarget->width);
        setup.targetHeight = std::max(setup.targetHeight, setup.depthTarget->height);
    }
    // Never null: without a colour target the pair is depth-only, and then a depth target was
    // fetched above.
    RenderTarget* recorder = setup.colorTarget != nullptr ? setup.colorTarget : setup.depthTarget;
    // Taking the larger size makes the result cover the attached targets even when this pair needs
    // less than they already hold.
    setup.targetWidth = std::max(setup.targetWidth, recorder->width);
    setup.targetHeight = std::max(setup.targetHeight, recorder->height);
    recorder->resolutionScale[0] = setup.resolutionScale[0];
    recorder->resolutionScale[1] = setup.resolutionScale[1];
    recorder->downsampleMultiplier = setup.downsampleMultiplier;
    recorder->misalignX = setup.misalignX;
    // A scale that rounds to 4 with a misalignment of 1 gives 3; a misalignment of 0 stays 0
    // instead of becoming a full 4.
    recorder->boxFilterMisalignX =
        setup.misalignX != 0 ? static_cast<std::int32_t>(std::lroundf(setup.resolutionScale[1])) - setup.misalignX : 0;
    return true;
}

RecordDrawCallsParams recordParameters(const PairSetup& setup, RenderWorker* worker, FramebufferStorageCache& storage,
                                       RenderTarget* depthTarget, Workload& workload, std::uint32_t i,
                                       RasterShaderCache* rasterShaderCache) {
    RecordDrawCallsParams params;
    params.worker = worker;
    // The depth target comes from the argument, not from setup.depthTarget, while the key still
    // comes from the setup. For a depth-only pair the colour target passed here is null. The
    // parameters keep pointers, so the storage entry and the workload must outlive them.
    params.framebuffer = &storage.getFramebuffer(setup.storageKey, setup.colorTarget, depthTarget);
    params.workload = &workload;
    params.pairIndex = i;
    params.nativeWidth = setup.nativeWidth;
    params.nativeHeight = setup.nativeHeight;
    params.targetWidth = setup.targetWidth;
    params.targetHeight = setup.targetHeight;
    params.rasterShaderCache = rasterShaderCache;
    return params;
}

} // namespace Lanth
