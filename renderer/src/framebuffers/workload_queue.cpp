/*
 * Renders queued workloads on a worker thread, each as one or more output frames, some of them
 * blended between the previous workload and the current one. threadLoop takes a slot from the
 * ring, derives the settings, matches transforms, plans the frames and calls processWorkload for
 * each frame it does not drop; renderWorkload then sizes targets, records the pairs and executes
 * them in one command list. A second thread submits tiny dispatches while the device is free.
 * Settings, targets and interpolation counters are shared with the presenting side, under separate
 * mutexes, and stop wakes the waits by clearing running. setup must come before the threads have
 * anything to work with.
 */
#include "lanth/framebuffers/workload_queue.hpp"

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/pair_run.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/thread.hpp"
#include "platform/debug_switches.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace Lanth {

namespace {

constexpr float NativeAspect = 4.0f / 3.0f;

bool noInterpolation() {
    // Read once, at the first call; a later change of the switch goes unnoticed.
    static const bool set = platform::debug_switches::is_set(platform::debug_switches::no_interp);
    return set;
}

bool workloadTraceEnabled() {
    static const bool set = platform::debug_switches::is_set(platform::debug_switches::trace);
    return set;
}

double absoluteSum(const std::vector<float>& values) {
    double sum = 0.0;
    // Only the first 256 values count, which for the four-float RDP positions means 64 vertices.
    // Two workloads that differ further on print the same sum.
    for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 256); i++) {
        sum += std::fabs(values[i]);
    }
    return sum;
}

void traceWorkload(const Workload& workload) {
    static std::uint32_t counter = 0;
    // The counter moves only while tracing is on. It prints at calls 1, 62, 123 and so on, and as
    // it is already incremented when printed, those are the numbers shown.
    if (!workloadTraceEnabled() || (counter++ % 61) != 0) {
        return;
    }
    const std::vector<float>& rdp = workload.drawData.rdpPositions;
    float first[8] = {};
    for (std::size_t i = 0; i < 8 && i < rdp.size(); i++) {
        first[i] = rdp[i];
    }
    std::fprintf(stderr, "[qzv][rawtris] count=%zu sum=%.1f v0=(%.1f,%.1f,%.1f,%.1f) v1=(%.1f,%.1f,%.1f,%.1f)\n",
                 rdp.size() / 4, absoluteSum(rdp), first[0], first[1], first[2], first[3], first[4], first[5], first[6],
                 first[7]);
    const std::vector<DrawParams>& params = workload.drawData.drawParams;
    std::uint32_t paramSum = 0;
    const auto* paramBytes = reinterpret_cast<const std::uint8_t*>(params.data());
    // The cap of 512 bytes covers the first four 128-byte records.
    for (std::size_t i = 0; i < std::min<std::size_t>(params.size() * sizeof(DrawParams), 512); i++) {
        paramSum += paramBytes[i];
    }
    std::fprintf(stderr, "[qzv][workload#%d] fbPairs=%d posFloats=%zu posSum=%.1f rdpParams=%zu rdpSum=0x%X\n",
                 static_cast<int>(counter), static_cast<int>(workload.framebufferPairCount),
                 workload.drawData.positions.size(), absoluteSum(workload.drawData.positions), params.size(), paramSum);
    for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
        const FramebufferPair& pair = workload.framebufferPairs[f];
        std::fprintf(stderr,
                     "[qzv]   fbPair[%u]: color=0x%X w=%d fmt=%d siz=%d depth=0x%X calls=%u projs=%u "
                     "clearDepthOnly=%d fillRectOnly=%d drawRect=(%d,%d)-(%d,%d)\n",
                     f, pair.colorImage.address, pair.colorImage.width, pair.colorImage.fmt, pair.colorImage.siz,
                     pair.depthAddress, pair.drawCallCount, pair.projectionCount, pair.clearsDepthOnly() ? 1 : 0,
                     pair.fillRectsOnly, pair.drawnRect.isEmpty() ? 0 : pair.drawnRect.left(0),
                     pair.drawnRect.isEmpty() ? 0 : pair.drawnRect.top(0),
                     pair.drawnRect.isEmpty() ? 0 : pair.drawnRect.right(1),
                     pair.drawnRect.isEmpty() ? 0 : pair.drawnRect.bottom(1));
    }
}

static_assert(sizeof(DrawParams) == 128, "the trace sums 128-byte draw records");

std::int64_t microsecondsSince(std::int64_t start) {
    return Timer::deltaMicroseconds(start);
}

} // namespace

WorkloadQueue::WorkloadQueue() {
    for (Workload& workload : workloads) {
        workload.reset();
    }
}

void WorkloadQueue::stop() {
    // Cleared under the ring lock the thread waits on; every other wait is
    // woken under its own lock, so none misses the change.
    {
        std::lock_guard lock(ring.mutex);
        running.exchange(false);
    }
    ring.condition.notify_all();
    { std::lock_guard lock(idleMutex); }
    // Taking and dropping the mutex just before means a thread that still read running as true has
    // gone to sleep by now, so this notification reaches it. The two waits below are woken the
    // same way.
    idleCondition.notify_all();
    { std::lock_guard lock(idMutex); }
    idCondition.notify_all();
    if (ext.sharedResources != nullptr) {
        { std::lock_guard lock(ext.sharedResources->interpolationMutex); }
        ext.sharedResources->interpolationCondition.notify_all();
    }
}

WorkloadQueue::~WorkloadQueue() {
    stop();
    // Both threads are joined before the objects they render with are released. The joinable
    // checks let a queue be destroyed whose threads were never started.
    if (workloadThread.joinable()) {
        workloadThread.join();
    }
    if (idleThread.joinable()) {
        idleThread.join();
    }
    stop();
    queryPool.reset();
    ownedTarget.reset();
    worldTransformPass.reset();
    rendererResources.reset();
    framebufferStorageCache.reset();
    framebufferRenderer.reset();
}

void WorkloadQueue::setup(const WorkloadQueueContext& context) {
    ext = context;
    rendererResources = std::make_unique<FramebufferRendererResources>(ext.device);
    worldTransformPass = std::make_unique<WorldTransformPass>(ext.device);
    framebufferRenderer = std::make_unique<FramebufferRenderer>(ext.workerGraphics, ext.shaderLibrary, false);
    framebufferStorageCache = std::make_unique<FramebufferStorageCache>(ext.device);
    // Two queries: one timestamp at the start of the command list and one at its end.
    queryPool = ext.device->createQueryPool(2);
    projectionsHolder.start(ext.workerGraphics);
    transformsHolder.start(ext.workerGraphics);
    tilesHolder.start(ext.workerGraphics);
    lookAtHolder.start(ext.workerGraphics);
    // Must be set before the threads start, because both loops test it first and would return at
    // once. For the same reason the objects above are created earlier: the loops use them as soon
    // as work arrives.
    running.exchange(true);
    workloadThread = std::thread([this] { threadLoop(); });
    idleThread = std::thread([this] { idleThreadLoop(); });
}

// threadLoop holds processingMutex while it works on a workload, so getting the lock means that
// one is done. Workloads still queued in the ring are not waited for.
void WorkloadQueue::waitForIdle() {
    std::lock_guard lock(processingMutex);
}

void WorkloadQueue::waitForWorkloadId(std::uint64_t id) {
    std::unique_lock lock(idMutex);
    // Returns on shutdown too, so coming back does not prove that the workload was rendered. The
    // id is published after a workload's first output frame, hence interpolated frames of the same
    // workload may still be in progress.
    idCondition.wait(lock, [&] { return processedWorkloadId >= id || !running.load(); });
}

// Takes no lock of its own, so it must not overlap with a workload being rendered from these
// objects. The null checks allow a call before setup.
void WorkloadQueue::releaseTargets() {
    if (framebufferStorageCache != nullptr) {
        framebufferStorageCache->reset();
    }
    ownedTarget.reset();
    if (framebufferRenderer != nullptr) {
        framebufferRenderer->releaseResources();
    }
}

void WorkloadQueue::finishWorkload() {
    ring.finish([&](const Workload& workload) {
        std::lock_guard idLock(idMutex);
        // The maximum keeps the published id from going backwards, which would put waiters in
        // waitForWorkloadId back to sleep for an id already reached.
        processedWorkloadId = std::max(processedWorkloadId, workload.workloadId);
        idCondition.notify_all();
    });
}

void WorkloadQueue::configure(const UserConfiguration& user, const EmulatorConfiguration& emulator,
                              const ConfigurationInputs& inputs, WorkloadConfiguration& configuration) {
    using UC = UserConfiguration;
    // An unknown height of 0 counts as 240, and anything else is raised to at least 60: 0 gives
    // 240, 30 gives 60, 480 stays. The value only serves the integer window scale below.
    const std::uint32_t h = inputs.viHeight == 0 ? 240 : std::max<std::uint32_t>(inputs.viHeight, 60);
    configuration.nativeAspect = NativeAspect;
    switch (user.aspectRatio) {
    case UC::AspectRatio::Manual: configuration.targetAspect = static_cast<float>(user.aspectTarget); break;
    case UC::AspectRatio::Expand:
        // Never narrower than 4:3. A 1920x1080 swap chain gives 1.778, a 1024x1280 one stays at
        // 1.333, and a size of 0 falls back to 4:3 instead of dividing by zero.
        configuration.targetAspect = inputs.swapChainWidth == 0 || inputs.swapChainHeight == 0
                                         ? NativeAspect
                                         : std::max(NativeAspect, static_cast<float>(inputs.swapChainWidth) /
                                                                      static_cast<float>(inputs.swapChainHeight));
        break;
    default: configuration.targetAspect = NativeAspect; break;
    }
    switch (user.extAspectRatio) {
    case UC::AspectRatio::Expand: configuration.extendedAspectPercentage = 1.0f; break;
    case UC::AspectRatio::Manual: {
        const float extended = static_cast<float>(user.extAspectTarget) - NativeAspect;
        const float target = configuration.targetAspect - NativeAspect;
        // The share of the extra width beyond 4:3 that extended content may use. With an extended
        // target of 16:9 and a picture of 21:9 it is 0.444 / 1.0 = 0.444; an extended target wider
        // than the picture is capped at 1. A picture no wider than 4:3 has no extra width and
        // gives 0, which also keeps the division away from zero.
        configuration.extendedAspectPercentage =
            inputs.swapChainWidth != 0 && inputs.swapChainHeight != 0 && extended > 0.0f && target > 0.0f
                ? std::min(1.0f, extended / target)
                : 0.0f;
        break;
    }
    default: configuration.extendedAspectPercentage = 0.0f; break;
    }
    float scale = 1.0f;
    switch (user.resolution) {
    case UC::Resolution::Manual: scale = static_cast<float>(user.resolutionMultiplier); break;
    case UC::Resolution::WindowIntegerScale:
        // Rounds up, so the render is not smaller than the window: 1080 lines over 240 are 4.5 and
        // give a scale of 5.
        scale = inputs.swapChainHeight == 0
                    ? 1.0f
                    : static_cast<float>(std::max<std::uint32_t>(1, (inputs.swapChainHeight + h - 1) / h));
        break;
    default: break;
    }
    configuration.aspectRatioScale = configuration.targetAspect / configuration.nativeAspect;
    // Only the horizontal scale carries the widening. At 16:9 and scale 5 the aspect scale is
    // 1.333, so the result is 6.667 across and 5 down.
    configuration.resolutionScale[0] = configuration.aspectRatioScale * scale;
    configuration.resolutionScale[1] = scale;
    configuration.downsampleMultiplier = static_cast<std::uint32_t>(std::max(1, user.downsampleMultiplier));
    switch (user.refreshRate) {
    case UC::RefreshRate::Manual: {
        // A negative setting becomes 0 before the cast, which would otherwise turn it into a huge
        // rate. An unknown display rate of 0 sets no cap; on a 60 Hz display a target of 144
        // becomes 60.
        std::uint32_t rate = static_cast<std::uint32_t>(std::max(0, user.refreshRateTarget));
        if (inputs.displayRate != 0) {
            rate = std::min(rate, inputs.displayRate);
        }
        configuration.targetRate = rate;
        break;
    }
    case UC::RefreshRate::Display: configuration.targetRate = inputs.displayRate; break;
    // Rate 0 makes threadLoop skip the matching of transforms between workloads.
    default: configuration.targetRate = 0; break;
    }
    configuration.postBlendNoise = emulator.postBlendNoise ? 1 : 0;
    configuration.postBlendNoiseNegative = emulator.postBlendNoiseNegative ? 1 : 0;
}

bool WorkloadQueue::keepsDeviceBusy(bool idleWorkActive, kestra::RenderDeviceType type) {
    // On a CPU device the idle dispatches would take processor time themselves. A device of
    // unknown type still counts as one to keep busy.
    return idleWorkActive && type != kestra::RenderDeviceType::CPU;
}

// Holds sharedMutex from start to end and takes the interpolation, framebuffer and idle mutexes
// inside it. Code that needs sharedMutex together with one of those must take it first as well, or
// the two threads can deadlock.
void WorkloadQueue::updateWorkloadConfiguration(const Workload& workload, WorkloadConfiguration& configuration) {
    SharedQueueResources& shared = *ext.sharedResources;
    std::lock_guard lock(shared.sharedMutex);
    // Reading the flag also clears it, so one swap chain change leads to one rebuild of the
    // targets.
    const bool swapChainChanged = std::exchange(shared.swapChainChanged, false);
    ConfigurationInputs inputs;
    // A negative height becomes 0, which configure reads as unknown.
    inputs.viHeight = static_cast<std::uint32_t>(std::max(workload.viewRect[1], 0));
    inputs.swapChainWidth = shared.swapChainWidth;
    inputs.swapChainHeight = shared.swapChainHeight;
    inputs.displayRate = shared.swapChainRate;
    configure(shared.userConfig, shared.emulatorConfig, inputs, configuration);
    shared.resolutionScale[0] = configuration.resolutionScale[0];
    shared.resolutionScale[1] = configuration.resolutionScale[1];
    shared.resolutionScale[2] = 0.0f;
    shared.resolutionScale[3] = 0.0f;
    shared.targetFrameRate = configuration.targetRate;
    if (swapChainChanged || shared.discardFramebuffers) {
        {
            std::unique_lock interpolationLock(shared.interpolationMutex);
            // The extra targets are cleared below, so the frames already announced as available
            // must have been shown first. The running test lets shutdown through when nobody
            // presents any more.
            shared.interpolationCondition.wait(interpolationLock, [&] {
                const InterpolationCounters& counters = shared.currentCounters();
                return counters.extrasShown(shared.renderTargetManager.multisampling.sampleCount) >=
                           counters.available ||
                       !running.load();
            });
        }
        std::lock_guard framebufferLock(shared.framebufferMutex);
        if (framebufferStorageCache != nullptr) {
            // Cached storage, render targets, framebuffers and extra targets go together under
            // framebufferMutex, so a lookup never meets a mix of old and new ones. threadLoop
            // creates the extra targets again when the next plan needs them.
            framebufferStorageCache->reset();
        }
        shared.renderTargetManager.destroyAll();
        shared.framebufferManager.reset();
        shared.discardFramebuffers = false;
        shared.interpolationTargets.clear();
    }
    // The flag is only read here. threadLoop clears it after the workload's frames and passes it
    // on as presentUserConfigChanged.
    if (shared.userConfigChanged) {
        {
            // Changed under the mutex that idleThreadLoop waits with, so the thread cannot test
            // the old value and then miss the notification.
            std::lock_guard idleLock(idleMutex);
            const kestra::RenderDeviceType type =
                ext.device != nullptr ? ext.device->getDescription().type : kestra::RenderDeviceType::UNKNOWN;
            idleActive = keepsDeviceBusy(shared.userConfig.idleWorkActive, type) ? 1 : 0;
        }
        idleCondition.notify_all();
    }
}

// Picks the pair whose colour image is to be presented and lists the displayed addresses. The
// caller holds framebufferMutex, since this looks into the framebuffer manager. Without a match
// the key stays null and the index stays -1.
void WorkloadQueue::findPresentCandidate(const Workload& workload, RenderTargetKey& candidate,
                                         std::int32_t& pairIndex) {
    SharedQueueResources& shared = *ext.sharedResources;
    candidate = RenderTargetKey();
    pairIndex = -1;
    shared.displayedColorAddresses.clear();
    shared.displayedColorAddressSet.clear();
    // Goes from the last pair to the first, so the latest drawing to an address decides. Testing
    // before the decrement lets the unsigned index stop after 0, and a workload without pairs
    // never enters the body.
    for (std::uint32_t f = workload.framebufferPairCount; f-- > 0;) {
        const FramebufferPair& pair = workload.framebufferPairs[f];
        const std::uint32_t address = pair.colorImage.address;
        if (pair.drawnRect.isEmpty() || shared.displayedColorAddressSet.count(address) != 0) {
            continue;
        }
        const bool plain = pair.noRectReadsFramebuffer();
        if (plain) {
            shared.displayedColorAddresses.push_back(address);
        }
        // The address is marked as seen even when the pair reads a framebuffer, which hides
        // earlier pairs on it. With pairs A, B, A where the last one reads a framebuffer, B is
        // listed, and A is neither listed nor taken from the first pair.
        shared.displayedColorAddressSet.insert(address);
        // The first hit in this backward walk wins. A framebuffer that is not selected for
        // presenting leaves the candidate null, and earlier pairs get their turn.
        if (plain && candidate.isNull()) {
            const Framebuffer* framebuffer = shared.framebufferManager.find(address);
            if (framebuffer != nullptr && framebuffer->presentSelected != 0) {
                candidate =
                    RenderTargetKey{address, pair.colorImage.width, pair.colorImage.siz, RenderTargetKey::Color};
                pairIndex = static_cast<std::int32_t>(f);
            }
        }
    }
}

void WorkloadQueue::threadLoop() {
    Thread::setCurrentThreadName("Lanth Workload");
    SharedQueueResources& shared = *ext.sharedResources;
    while (running.load()) {
        // Size is no valid slot and stands for "nothing taken", as when the wait ended because of
        // shutdown.
        std::uint32_t index = Size;
        {
            std::unique_lock lock(ring.mutex);
            ring.condition.wait(lock, [&] { return ring.pending() || !running.load(); });
            if (running.load()) {
                index = ring.take();
            }
        }
        if (index == Size) {
            continue;
        }
        // Kept until the end of the iteration; this is the lock waitForIdle queues on.
        std::unique_lock processing(processingMutex);
        Workload& workload = workloads[index];
        traceWorkload(workload);
        if (ext.presentQueue != nullptr) {
            ext.presentQueue->waitForPresentId(workload.presentId);
        }
        if (!running.load()) {
            continue;
        }
        // Taken after the wait for the present, so that wait does not eat into the time budget of
        // the frames.
        const std::int64_t startStamp = Timer::current();
        workloadTimer.start();
        WorkloadConfiguration configuration;
        updateWorkloadConfiguration(workload, configuration);

        InterpolationMatcher& currentBefore = matchers[currentMatcherIndex];
        // A paused workload can be rendered several times from the same slot. The matchers then
        // stay as they are; swapping them would make the workload its own predecessor and lose the
        // one before it.
        const bool repeating = workload.paused != 0 && !currentBefore.workloadIndices.empty() &&
                               currentBefore.workloadIndices.front() == index;
        if (!repeating) {
            previousMatcherIndex = currentMatcherIndex;
            currentMatcherIndex = 1 - currentMatcherIndex;
        }
        InterpolationMatcher& current = matchers[currentMatcherIndex];
        InterpolationMatcher& previous = matchers[previousMatcherIndex];
        current.groupTransforms(workloads, &index, 1);

        RenderTargetKey candidate;
        std::int32_t candidatePairIndex = -1;
        {
            // findPresentCandidate expects this lock to be held.
            std::lock_guard lock(shared.framebufferMutex);
            findPresentCandidate(workload, candidate, candidatePairIndex);
        }

        // These stay 0 when the target rate is 0 and matching is skipped, so the tile and look-at
        // data are then not updated and no upload is waited for.
        std::uint8_t uploadsSubmitted = 0;
        std::uint8_t tileMotion = 0;
        std::uint8_t lookAtMatched = 0;
        if (configuration.targetRate != 0) {
            matchTimer.reset();
            matchTimer.start();
            current.matchWorkloads(ext.workerGraphics, *this, previous, ext.uploaders[1], uploadsSubmitted, tileMotion,
                                   lookAtMatched);
            matchTimer.end();
            matchTimer.log();
        }

        FramePlan::Inputs planInputs;
        planInputs.gameRate = workload.gameFrameRate;
        planInputs.targetRate = configuration.targetRate;
        planInputs.paused = workload.paused != 0;
        planInputs.hasCandidate = !candidate.isNull();
        planInputs.interpolationDisabled = noInterpolation();
        planInputs.pausedWeight = workload.pausedWeight;
        framePlan.begin(planInputs);
        const std::uint32_t c = workload.gameFrameRate;
        const std::uint32_t frameCount = framePlan.frameCount;
        {
            std::lock_guard lock(shared.sharedMutex);
            shared.gameFrameRate = c;
        }

        // Counters and extra targets.
        const std::uint32_t sampleCount = shared.renderTargetManager.multisampling.sampleCount;
        // Points at the counter set in use before the index may flip below. After a flip it still
        // names the earlier present's set, which the frame loop consults before it draws over that
        // present's targets.
        InterpolationCounters* previousCounters = &shared.currentCounters();
        bool newPresent = false;
        {
            std::unique_lock lock(shared.interpolationMutex);
            // The same present again keeps its counter set, which is cleared below. When
            // interpolating, the frames it announced must be shown first, unless nothing of it was
            // presented yet.
            if (workload.presentId == lastPresentId) {
                if (framePlan.interpolating) {
                    shared.interpolationCondition.wait(lock, [&] {
                        return previousCounters->presented == 0 ||
                               previousCounters->extrasShown(sampleCount) >= previousCounters->available ||
                               !running.load();
                    });
                }
            } else {
                // Two sets take turns: the new present counts in one while the presenting side can
                // finish the other.
                shared.interpolationCountersIndex ^= 1;
                lastPresentId = workload.presentId;
                newPresent = true;
            }
            InterpolationCounters& counters = shared.currentCounters();
            counters = InterpolationCounters();
            counters.count = frameCount;
        }
        // Without multisampling the first frame goes to the regular target and only later frames
        // need an extra one; with it, each interpolated frame is resolved into its own. Three
        // frames thus need 2 extra targets, or 3 at four samples. The plan must hold at least one
        // frame, both for this subtraction and for the division by frameCount below.
        const std::uint32_t needed = !framePlan.interpolating || sampleCount < 2 ? frameCount - 1 : frameCount;
        {
            std::lock_guard lock(shared.framebufferMutex);
            // The list only grows here, so targets are reused by later workloads.
            while (shared.interpolationTargets.size() < needed) {
                shared.interpolationTargets.push_back(std::make_unique<RenderTarget>(
                    candidate.address, RenderTargetKey::Color, kestra::RenderMultisampling(),
                    shared.renderTargetManager.usesHDR != 0));
            }
        }

        // The frame loop.
        const std::int64_t budget = c != 0 ? 1000000 / static_cast<std::int64_t>(c) : 0;
        const std::int64_t startElapsed = microsecondsSince(startStamp);
        // What the steps before the loop used is taken off first. With 3333 of 33333 spent, 30000
        // remain, and three frames get 10000 each.
        const std::int64_t remaining = budget - startElapsed;
        const std::int64_t perFrame = remaining / static_cast<std::int64_t>(frameCount);
        std::int64_t renderTime = 0;
        std::int64_t renderedFrames = 0;
        bool skippedAny = false;
        bool stop = false;
        std::uint32_t extraNumber = 0;
        Limits limits{workload.pairLimit, workload.drawCallLimit};
        for (std::uint32_t i = 0; i < frameCount && !stop; i++) {
            if (i > 0 && budget != 0) {
                const std::int64_t elapsed = microsecondsSince(startStamp) - startElapsed;
                const std::int64_t average = renderedFrames != 0 ? renderTime / renderedFrames : 0;
                // A frame is dropped when its slot has passed or when an average render would
                // overrun the rest of the budget. With 30000 left for three frames and a first
                // render of 16000, frame 1 is late (16000 > 10000), and frame 2 is in time (16000
                // <= 20000) but would end at 32000. Frame 0 is never tested.
                if (elapsed > static_cast<std::int64_t>(i) * perFrame || elapsed + average > remaining) {
                    framePlan.skipFrame();
                    skippedAny = true;
                    continue;
                }
            }
            const FramePlan::Weights weights = framePlan.nextWeights();
            // Must agree with the number of targets computed in needed, or the index below would
            // run past the list.
            const bool usesExtra = framePlan.interpolating && (i > 0 || sampleCount >= 2);
            RenderTarget* extraTarget = nullptr;
            std::uint32_t extraTargetNumber = 0;
            if (usesExtra) {
                // Counts only frames that are drawn, so a dropped frame leaves no gap: if frame 1
                // is dropped without multisampling, frame 2 uses target 0.
                const std::uint32_t k = extraNumber++;
                {
                    // The lock covers the access to the list. The pointer stays valid afterwards,
                    // because the list owns each target through its own allocation and growth does
                    // not move it.
                    std::lock_guard lock(shared.framebufferMutex);
                    extraTarget = shared.interpolationTargets[k].get();
                }
                extraTargetNumber = k + 1;
                // Target k may still hold a frame of the previous present that has not been shown.
                // Drawing waits until more than k of those were shown, so target 1 needs two. For
                // a repeated present this was already settled before the counters were cleared.
                if (newPresent && previousCounters->available != 0 && k < previousCounters->available) {
                    std::unique_lock lock(shared.interpolationMutex);
                    if (previousCounters->extrasShown(sampleCount) <= k) {
                        framePlan.waitedForPresent = true;
                    }
                    shared.interpolationCondition.wait(
                        lock, [&] { return previousCounters->extrasShown(sampleCount) > k || !running.load(); });
                }
            }
            const std::int64_t frameStart = Timer::current();
            OutputFrame output = outputFrame(configuration, limits);
            output.current = &current;
            output.previous = &previous;
            output.weight = weights.current;
            output.weightPrevious = weights.previous;
            output.frameTime = framePlan.frameTime;
            output.candidate = candidate;
            output.candidatePairIndex = candidatePairIndex;
            output.extraTarget = extraTarget;
            output.extraTargetNumber = extraTargetNumber;
            output.uploadsSubmitted = uploadsSubmitted != 0;
            output.tileMotion = tileMotion != 0;
            output.lookAtMatched = lookAtMatched != 0;
            // A single frame of a running workload is one of the conditions for reusing finished
            // pairs in reusableSnapshots.
            output.onlyFrame = frameCount == 1 && workload.paused == 0;
            processWorkload(output);
            renderTime += microsecondsSince(frameStart);
            renderedFrames++;
            // The id goes out after the first output frame, so waiters are not held up by the
            // interpolated ones that follow.
            if (i == 0) {
                {
                    std::lock_guard lock(idMutex);
                    processedWorkloadId = std::max(processedWorkloadId, workload.workloadId);
                }
                idCondition.notify_all();
            }
            if (usesExtra) {
                bool waiting;
                {
                    std::lock_guard lock(ring.mutex);
                    waiting = ring.pending();
                }
                // A newer workload in the ring ends this one early, so interpolation does not make
                // the queue fall behind. The last frame never sets stop, as there is nothing left
                // to skip.
                stop = i + 1 < frameCount && waiting;
                {
                    std::lock_guard lock(shared.interpolationMutex);
                    InterpolationCounters& counters = shared.currentCounters();
                    counters.skipRemaining = stop ? 1 : 0;
                    // Counted only after processWorkload returned, and that waits for the device,
                    // so a frame announced as available is completely drawn.
                    counters.available++;
                    if (stop) {
                        framePlan.skipRemaining(frameCount - i - 1);
                    }
                }
                shared.interpolationCondition.notify_all();
            }
        }
        // Frames dropped for time will never become available, so the presenting side has to be
        // told not to expect the full count. After an early stop the flag has already been sent.
        if (skippedAny && !stop) {
            {
                std::lock_guard lock(shared.interpolationMutex);
                shared.currentCounters().skipRemaining = 1;
            }
            shared.interpolationCondition.notify_all();
        }
        if (renderedFrames == 0) {
            // Every frame was dropped: the id still goes out.
            {
                std::lock_guard lock(idMutex);
                processedWorkloadId = std::max(processedWorkloadId, workload.workloadId);
            }
            idCondition.notify_all();
        }
        {
            std::lock_guard lock(shared.sharedMutex);
            if (shared.userConfigChanged) {
                shared.presentUserConfigChanged = true;
                shared.userConfigChanged = false;
                shared.userConfigApplied = true;
            }
        }
        // The slot of a paused workload is kept, so its contents stay in place for being rendered
        // again.
        if (workload.paused == 0) {
            ring.release();
        }
        workloadTimer.end();
        workloadTimer.log();
        workloadTimer.reset();
    }
}

void WorkloadQueue::idleThreadLoop() {
    Thread::setCurrentThreadName("Lanth Idle");
    while (running.load()) {
        {
            std::unique_lock lock(idleMutex);
            idleCondition.wait(lock, [&] { return idleActive != 0 || !running.load(); });
        }
        if (running.load() && ext.shaderLibrary != nullptr && ext.shaderLibrary->idle.pipeline != nullptr) {
            // When executePairs holds the mutex the device is already busy, and this round is
            // skipped instead of waiting. When the lock is won it is held until the dispatch has
            // finished, because both threads record into the same command list.
            std::unique_lock gpu(gpuMutex, std::try_to_lock);
            if (gpu.owns_lock()) {
                kestra::RenderCommandList* list = ext.workerGraphics->commandList.get();
                list->begin();
                list->setPipeline(ext.shaderLibrary->idle.pipeline.get());
                list->setComputePipelineLayout(ext.shaderLibrary->idle.pipelineLayout.get());
                list->dispatch(1, 1, 1);
                list->end();
                ext.workerGraphics->execute();
                ext.workerGraphics->wait();
            }
        }
        // Limits the loop to about a thousand rounds a second, also in rounds where nothing was
        // dispatched.
        Thread::sleepMilliseconds(1);
    }
}

// Fills in what follows from the settings and the inspector's limits. threadLoop adds the
// matchers, weights, candidate and extra target before it passes the frame on.
WorkloadQueue::OutputFrame WorkloadQueue::outputFrame(const WorkloadConfiguration& configuration,
                                                      const Limits& limits) const {
    OutputFrame frame;
    PairRunSettings& run = frame.run;
    std::copy_n(configuration.resolutionScale, 2, run.setup.resolutionScale);
    run.setup.downsampleMultiplier = configuration.downsampleMultiplier;
    run.setup.log = true;
    run.nativeAspect = configuration.nativeAspect;
    run.targetAspect = configuration.targetAspect;
    run.extendedAspectPercentage = configuration.extendedAspectPercentage;
    // The switches are loaded anew for each output frame, so a change takes effect with the next
    // one, even within a workload.
    run.ubershadersVisible = ubershadersVisible.load();
    run.ubershadersOnly = ubershadersOnly.load();
    run.postBlendNoise = configuration.postBlendNoise;
    run.postBlendNoiseNegative = configuration.postBlendNoiseNegative;
    run.drawCallLimit = limits.drawCallLimit;
    frame.aspectRatioScale = configuration.aspectRatioScale;
    frame.pairLimit = limits.pairLimit;
    return frame;
}

void WorkloadQueue::processWorkload(const OutputFrame& frame) {
    SharedQueueResources& shared = *ext.sharedResources;
    // Held for the whole frame including the wait for the device, so the targets cannot be changed
    // by another holder of this lock in the meantime.
    std::lock_guard targetLock(shared.renderTargetMutex);
    cpuTimer.start();
    RenderTargetManager& targets = shared.renderTargetManager;
    InterpolationArguments arguments;
    arguments.worker = ext.workerGraphics;
    arguments.queue = this;
    arguments.current = frame.current;
    arguments.previous = frame.previous;
    arguments.weight = frame.weight;
    arguments.weightPrevious = frame.weightPrevious;
    arguments.aspectRatioScale = frame.aspectRatioScale;
    // Comes before the rendering, which waits for the uploaders of the holders that ran.
    const std::array<bool, 4> holdersRan = updateInterpolatedData(frame, arguments);

    shared.framebufferManager.resetFramebufferFlags();
    // Without multisampling the displayed framebuffer is drawn straight into the extra target.
    const bool overrides = targets.multisampling.sampleCount < 2 && frame.extraTarget != nullptr;
    if (overrides) {
        // Applies to this output frame only and is removed after the last workload; left in place,
        // it would send later drawing for the same key into this extra target.
        targets.setOverride(frame.candidate, frame.extraTarget);
    }
    for (std::uint32_t workloadIndex : frame.current->workloadIndices) {
        renderWorkload(workloads[workloadIndex], frame, arguments, holdersRan);
    }
    if (overrides) {
        targets.removeOverride(frame.candidate);
    }
    framebufferRenderer->nextFrame();
    // The measured time includes the wait for the device, because executePairs returns only after
    // it.
    cpuTimer.end();
    cpuTimer.log();
    cpuTimer.reset();
}

std::array<InterpolatedDataHolder*, 4> WorkloadQueue::interpolatedHolders() {
    // The order has to match the run flags in updateInterpolatedData and the holdersRan indices in
    // recordPairs.
    return {&projectionsHolder, &transformsHolder, &tilesHolder, &lookAtHolder};
}

// Copies and sends the interpolated per-draw arrays the frame needs; which
// holders ran: projections, transforms, tiles, look-at directions.
std::array<bool, 4> WorkloadQueue::updateInterpolatedData(const OutputFrame& frame,
                                                          const InterpolationArguments& arguments) {
    const bool matched = frame.matched();
    // Projections also change without any matched transforms, when the picture is widened or a
    // free camera is used. A 16:9 picture has a scale of 1.333 and runs them; the small tolerance
    // lets a 4:3 result with a rounding error pass as unchanged.
    const std::array<bool, 4> runs = {std::fabs(frame.aspectRatioScale - 1.0f) > 1e-6f || matched ||
                                          frame.current->usesFreeCamera(workloads),
                                      matched, frame.tileMotion, frame.lookAtMatched};
    const std::array<InterpolatedDataHolder*, 4> holders = interpolatedHolders();
    for (std::size_t h = 0; h < runs.size(); h++) {
        if (runs[h]) {
            holders[h]->copy(arguments);
            holders[h]->upload(arguments);
        }
    }
    return runs;
}

// One workload of the frame: its draw buffers bound, its pairs' targets
// sized, its pairs recorded, then executed and waited for.
void WorkloadQueue::renderWorkload(Workload& workload, const OutputFrame& frame,
                                   const InterpolationArguments& arguments, const std::array<bool, 4>& holdersRan) {
    const std::uint32_t pairs =
        frame.pairLimit < 0
            ? workload.framebufferPairCount
            : std::min<std::uint32_t>(static_cast<std::uint32_t>(frame.pairLimit) + 1, workload.framebufferPairCount);
    const bool matched = frame.matched();
    DrawData::resetVertexOutputs(workload);
    FramebufferRendererResources::BindParams bind;
    bind.device = ext.device;
    bind.drawData = &workload.drawData;
    bind.drawBuffers = &workload.drawBuffers;
    bind.vertexOutputs = workload.vertexOutputs;
    // Weight 0 belongs to the previous workload and weight 1 to the current one; swapped, the
    // motion would run backwards.
    bind.weight0 = frame.weightPrevious;
    bind.weight1 = frame.weight;
    rendererResources->bindDrawBuffers(bind);
    if (matched) {
        DrawData::resetSecondaryOutputs(workload);
        worldTransformPass->prepare(workload, arguments);
    }

    SharedQueueResources& shared = *ext.sharedResources;
    // A copy, because the extra target, scale and snapshots set below belong to this workload
    // while the frame's settings serve the others too.
    PairRunSettings run = frame.run;
    run.setup.extraTarget = frame.extraTarget;
    run.setup.extraTargetNumber = frame.extraTargetNumber;
    run.extScale = workload.extScale;
    run.reuseSnapshots = reusableSnapshots(workload, frame, holdersRan);
    pairRun.begin(PairRunResources{.worker = ext.workerGraphics,
                                   .framebufferManager = &shared.framebufferManager,
                                   .targetManager = &shared.renderTargetManager,
                                   .storage = framebufferStorageCache.get(),
                                   .renderer = framebufferRenderer.get(),
                                   .textureCache = ext.textureCache,
                                   .shaderLibrary = ext.shaderLibrary,
                                   .scratchTextures = &scratchTexturePool,
                                   .rasterShaderCache = ext.rasterShaderCache,
                                   .tileUploader = ext.uploaders[2],
                                   .fallbackDepth = &ownedTarget},
                  run, workload);
    // Targets get their sizes before any pair is recorded.
    sizeTargets(pairs);

    if (ext.textureCache != nullptr) {
        // Released only after executePairs has waited for the device, so it spans both the
        // recording and the use of the cached textures.
        ext.textureCache->incrementLock();
        framebufferRenderer->copyTextureCacheState(*ext.textureCache);
    }
    // Kept per thread to reuse its memory between calls, and therefore cleared before each use.
    thread_local std::vector<BufferUploader*> waitList;
    waitList.clear();
    recordPairs(workload, pairs, frame, holdersRan, waitList);
    // Decided once: the inspector may open or close during execution, and reading results without
    // having written the timestamps would yield stale values.
    const bool timed = gpuTimeRead();
    executePairs(workload, pairs, frame, waitList, timed);
    if (timed) {
        queryPool->queryResults();
        if (const std::uint64_t* stamps = queryPool->getResults(); stamps != nullptr) {
            // The first stamp comes before the uploads and the second after the last pair, so the
            // figure covers the whole command list.
            gpuTimer.logValue(static_cast<double>(stamps[1] - stamps[0]) / 1000000.0);
        }
        static const bool printed = platform::debug_switches::is_set(platform::debug_switches::gpu_time);
        if (printed && (++gpuTimeLines % 60) == 0) {
            // The pairs copied from the full sync explain a GPU time below the pairs' draws.
            std::fprintf(stderr, "[qzv][gpu-time#%u] cpu=%.3f gpu=%.3f reused=%llu\n", gpuTimeLines,
                         cpuTimer.getAverage(), gpuTimer.getAverage(),
                         static_cast<unsigned long long>(PairRun::reusedPairs()));
        }
    }
    if (ext.textureCache != nullptr) {
        ext.textureCache->decrementLock();
    }
}

// The full sync's render of the workload's pairs when this frame would draw
// them alike: one output frame at native scale, single-sampled, no extra
// target, no interpolated data, no aspect change (at native scale a square
// scale leaves the anchors where they are), no inspector limit, toggle or
// window, no preset, no replacement textures, and the same dither seed,
// strength and post-blend noise.
// Null otherwise; then the pairs are drawn.
const PairSnapshots* WorkloadQueue::reusableSnapshots(const Workload& workload, const OutputFrame& frame,
                                                      const std::array<bool, 4>& holdersRan) {
    static const bool off = platform::debug_switches::is_set(platform::debug_switches::no_pair_reuse);
    const PairRunSettings& run = frame.run;
    const float extended = run.extendedAspectPercentage;
    const bool inspecting =
        ext.presentQueue != nullptr && ext.presentQueue->inspectorShown.load(std::memory_order_relaxed);
    // Replacement textures may arrive between the two renders of a workload.
    bool replacing = false;
    // The atomic flag is tested first, so the cache's mutex is only taken when replacements are
    // enabled at all.
    if (ext.textureCache != nullptr && ext.textureCache->textureTable.replacementsEnabled.load()) {
        std::lock_guard lock(ext.textureCache->mutex);
        replacing = !ext.textureCache->textureTable.replacementMap.fileSystems.empty();
    }
    const bool setting =
        !off && frame.onlyFrame && frame.extraTarget == nullptr && !frame.matched() &&
        std::none_of(holdersRan.begin(), holdersRan.end(), [](bool ran) { return ran; }) &&
        run.setup.resolutionScale[0] == 1.0f && run.setup.resolutionScale[1] == 1.0f &&
        run.setup.downsampleMultiplier <= 1 && ext.sharedResources->renderTargetManager.multisampling.sampleCount < 2 &&
        run.nativeAspect == run.targetAspect && (extended == 0.0f || extended == 1.0f) && run.ubershadersOnly == 0 &&
        run.ubershadersVisible == 0 && run.drawCallLimit < 0 && frame.pairLimit < 0 && !inspecting && !replacing;
    // Published whether or not snapshots exist: it tells if the settings of this frame would
    // permit reuse, independent of the checks on the snapshots that follow.
    pairReuseWanted.store(setting, std::memory_order_relaxed);
    const PairSnapshots& snapshots = workload.pairSnapshots;
    if (!setting || !snapshots.taken || workload.presetsApplied != 0 ||
        snapshots.frameNumber != framebufferRenderer->frameNumber() || snapshots.extScale != run.extScale ||
        snapshots.postBlendNoise != run.postBlendNoise ||
        snapshots.postBlendNoiseNegative != run.postBlendNoiseNegative) {
        return nullptr;
    }
    return &snapshots;
}

// Every pair's targets grown to its drawing size with the tile copies of its
// operations prepared; depth targets grown to their colour targets.
void WorkloadQueue::sizeTargets(std::uint32_t pairs) {
    for (std::uint32_t f = 0; f < pairs; f++) {
        pairRun.prepareTileCopies(f, pairRun.sizeTargets(f));
    }
    // Comes after the loop because several pairs can share a target, and a later one may still ask
    // for a larger size.
    pairRun.settleTargets(true);
}

// The pairs' draws and tile textures recorded; the uploaders the execution
// waits for join waitList.
void WorkloadQueue::recordPairs(Workload& workload, std::uint32_t pairs, const OutputFrame& frame,
                                const std::array<bool, 4>& holdersRan, std::vector<BufferUploader*>& waitList) {
    FramebufferManager& manager = ext.sharedResources->framebufferManager;
    for (std::uint32_t f = 0; f < pairs; f++) {
        // The discards of all pairs are done before the first pair is recorded.
        manager.discardFramebuffers(workload.framebufferPairs[f].discardAddresses);
    }
    pairRun.beginRecording();
    pairRun.recordPairs(0, pairs);
    if (!workload.drawData.tileTextures.empty() && ext.textureCache != nullptr) {
        const auto tiles = static_cast<std::uint32_t>(workload.drawData.tileTextures.size());
        if (BufferUploader* uploader = pairRun.bindTileTextures(0, tiles)) {
            waitList.push_back(uploader);
        }
    }
    // This is the uploader handed to matchWorkloads. It is waited for only if that call reported a
    // submission.
    if (frame.uploadsSubmitted && ext.uploaders[1] != nullptr) {
        waitList.push_back(ext.uploaders[1]);
    }
    const std::array<InterpolatedDataHolder*, 4> holders = interpolatedHolders();
    for (std::size_t h = 0; h < holdersRan.size(); h++) {
        if (holdersRan[h] && holders[h]->uploader != nullptr) {
            waitList.push_back(holders[h]->uploader.get());
        }
    }
}

// One command list: the uploads, then each pair between its operations,
// the candidate resolved into the extra target when multisampled; executed
// and waited for once.
void WorkloadQueue::executePairs(Workload& workload, std::uint32_t pairs, const OutputFrame& frame,
                                 const std::vector<BufferUploader*>& waitList, bool timed) {
    RenderWorker* worker = ext.workerGraphics;
    const std::uint32_t sampleCount = ext.sharedResources->renderTargetManager.multisampling.sampleCount;
    // Held to the end of the function, past the wait, to keep idleThreadLoop off the shared
    // command list.
    std::lock_guard gpu(gpuMutex);
    kestra::RenderCommandList* list = worker->commandList.get();
    list->begin();
    if (timed) {
        // Queries have to be reset before they are written again.
        list->resetQueryPool(queryPool.get(), 0, 2);
        list->writeTimestamp(queryPool.get(), 0);
    }
    // The uploads come first because the transform dispatch and the draws read them; the dispatch
    // in turn comes before the draws that use its results.
    pairRun.uploadDraws(waitList, rendererResources.get());
    if (frame.matched()) {
        worldTransformPass->dispatch(list, *ext.shaderLibrary);
    }
    // Counts accepted pairs only, so it lags behind the pair index once a pair has been rejected.
    std::uint32_t executed = 0;
    for (std::uint32_t m = 0; m < pairs; m++) {
        const PairRun::DrawnPair drawn = pairRun.drawPair(m, executed);
        if (drawn.accepted) {
            const PairSetup& setup = drawn.setup;
            kestra::RenderTextureBarrier barriers[2];
            std::uint32_t barrierCount = 0;
            // After its draws a pair's targets are moved to a readable layout, so that later work
            // can sample them. A pair may lack either target, hence the separate count.
            if (setup.colorTarget != nullptr && setup.colorTarget->texture != nullptr) {
                barriers[barrierCount++] = kestra::RenderTextureBarrier{setup.colorTarget->texture.get(),
                                                                        kestra::RenderTextureLayout::SHADER_READ};
            }
            if (drawn.depthTarget != nullptr && drawn.depthTarget->texture != nullptr) {
                barriers[barrierCount++] = kestra::RenderTextureBarrier{drawn.depthTarget->texture.get(),
                                                                        kestra::RenderTextureLayout::SHADER_READ};
            }
            if (barrierCount != 0) {
                list->barriers(kestra::RenderBarrierStage::GRAPHICS | kestra::RenderBarrierStage::COMPUTE, nullptr, 0,
                               barriers, barrierCount);
            }
            // A candidate index of -1 matches no pair. The extra target takes on the colour
            // target's size first, since a resolve needs both to agree.
            if (static_cast<std::int32_t>(m) == frame.candidatePairIndex && sampleCount >= 2 &&
                frame.extraTarget != nullptr && setup.colorTarget != nullptr) {
                frame.extraTarget->resize(worker, setup.colorTarget->width, setup.colorTarget->height);
                frame.extraTarget->resolveFromTarget(worker, setup.colorTarget, ext.shaderLibrary);
            }
            executed++;
        }
        // Also runs for rejected pairs, so it must stay outside the block above.
        pairRun.finishPair(m, drawn);
    }
    if (timed) {
        list->writeTimestamp(queryPool.get(), 1);
    }
    list->end();
    // The uploads have to be finished before the list that reads them is submitted.
    framebufferRenderer->waitForUploads();
    worker->execute();
    worker->wait();
    PairRun::writeDrawnHashes("frame-pair");
    // Still under gpuMutex, which it needs: it records into the same command list, free again
    // after the wait above.
    checkGPUVertices(workload);
}

// A timestamp costs the device a pass of its own on some drivers, and only
// the inspector's timer figures (or the timing switch) read the result.
bool WorkloadQueue::gpuTimeRead() const {
    static const bool logged = platform::debug_switches::is_set(platform::debug_switches::gpu_time);
    // Relaxed loads are enough, as no other data depends on these flags; at worst a change is
    // noticed one workload later.
    return logged || gpuTimeWanted.load(std::memory_order_relaxed) ||
           (ext.presentQueue != nullptr && ext.presentQueue->inspectorShown.load(std::memory_order_relaxed));
}

// Compares the first two uploaded RDP vertices with the CPU's, the first
// three times a workload has them: a quick sign that uploads reach the GPU.
void WorkloadQueue::checkGPUVertices(const Workload& workload) {
    const std::vector<float>& cpu = workload.drawData.rdpPositions;
    kestra::RenderBuffer* gpu = workload.drawBuffers.rdpPositions.destination.get();
    // Eight floats are the two vertices that get printed, so shorter workloads are passed over
    // without using up one of the three checks.
    if (gpuVertexChecks >= 3 || cpu.size() < 8 || gpu == nullptr) {
        return;
    }
    // Counted before the buffer is created, so a failing allocation is tried at most three times.
    gpuVertexChecks++;
    kestra::RenderBufferDesc desc;
    desc.size = 64;
    desc.heapType = kestra::RenderHeapType::READBACK;
    desc.flags = kestra::RenderBufferFlags::NONE;
    std::unique_ptr<kestra::RenderBuffer> readback = ext.device->createBuffer(desc);
    if (readback == nullptr) {
        return;
    }
    RenderWorker* worker = ext.workerGraphics;
    worker->commandList->begin();
    kestra::RenderBufferBarrier toCopy[] = {{gpu, kestra::RenderBufferAccess::READ},
                                            {readback.get(), kestra::RenderBufferAccess::WRITE}};
    worker->commandList->barriers(kestra::RenderBarrierStage::COPY, toCopy, 2, nullptr, 0);
    worker->commandList->copyBufferRegion({readback.get()}, {gpu}, 64);
    worker->commandList->end();
    worker->execute();
    // The copy must have finished before the buffer is mapped.
    worker->wait();
    float shown[8] = {};
    const kestra::RenderRange range{0, 64};
    // If mapping fails, the GPU values print as zeros next to the CPU ones.
    if (const void* mapped = readback->map(0, &range); mapped != nullptr) {
        std::memcpy(shown, mapped, sizeof(shown));
        readback->unmap();
    }
    std::fprintf(stderr,
                 "[qzv][gpuverts#%d] GPU=(%.2f,%.2f,%.2f,%.2f)(%.2f,%.2f,%.2f,%.2f) "
                 "CPU=(%.2f,%.2f,%.2f,%.2f)(%.2f,%.2f,%.2f,%.2f)\n",
                 static_cast<int>(gpuVertexChecks), shown[0], shown[1], shown[2], shown[3], shown[4], shown[5],
                 shown[6], shown[7], cpu[0], cpu[1], cpu[2], cpu[3], cpu[4], cpu[5], cpu[6], cpu[7]);
}

} // namespace Lanth
