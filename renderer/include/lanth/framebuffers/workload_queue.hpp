#pragma once

// The four-entry ring of workloads and the "Lanth Workload" thread that renders
// them. The renderer state fills the entry at the write cursor and advances;
// the thread matches each workload against the previous one, decides how many
// output frames it gets (FramePlan), renders them and publishes the workload
// id after the first. The processed cursor trails the thread so the previous
// workload stays intact for matching. The "Lanth Idle" thread keeps the GPU
// clocked up while the user asks for it and nothing renders.

#include "lanth/framebuffers/entry_ring.hpp"
#include "lanth/framebuffers/frame_plan.hpp"
#include "lanth/framebuffers/framebuffer_renderer.hpp"
#include "lanth/framebuffers/framebuffer_renderer_resources.hpp"
#include "lanth/framebuffers/framebuffer_storage_cache.hpp"
#include "lanth/framebuffers/interpolated_data.hpp"
#include "lanth/framebuffers/interpolation_matcher.hpp"
#include "lanth/framebuffers/pair_run.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/scratch_texture_pool.hpp"
#include "lanth/timer.hpp"
#include "lanth/records/emulator_configuration.hpp"
#include "lanth/records/user_configuration.hpp"
#include "lanth/framebuffers/workload.hpp"

#include "kestra/render_interface.hpp"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace Lanth {

class BufferUploader;
class PresentQueue;
class RasterShaderCache;
class ShaderLibrary;
class TextureCache;
struct RenderWorker;
struct SharedQueueResources;

struct WorkloadQueueContext {
    kestra::RenderDevice* device = nullptr;
    RenderWorker* workerGraphics = nullptr;
    BufferUploader* uploaders[3] = {};
    PresentQueue* presentQueue = nullptr;
    SharedQueueResources* sharedResources = nullptr;
    RasterShaderCache* rasterShaderCache = nullptr;
    TextureCache* textureCache = nullptr;
    const ShaderLibrary* shaderLibrary = nullptr;
    std::uint32_t graphicsAPI = 4;
};

struct WorkloadConfiguration {
    float resolutionScale[2] = {1.0f, 1.0f};
    std::uint32_t downsampleMultiplier = 1;
    float nativeAspect = 4.0f / 3.0f;
    float targetAspect = 1.0f;
    float aspectRatioScale = 1.0f;
    float extendedAspectPercentage = 1.0f;
    std::uint32_t targetRate = 0;
    std::uint8_t postBlendNoise = 0;
    std::uint8_t postBlendNoiseNegative = 0;
};

// What the configuration update reads of the shared block.
struct ConfigurationInputs {
    std::uint32_t viHeight = 0;
    std::uint32_t swapChainWidth = 0;
    std::uint32_t swapChainHeight = 0;
    std::uint32_t displayRate = 0;
};

class WorkloadQueue {
public:
    static constexpr std::uint32_t Size = EntryRing<Workload>::Size;

    WorkloadQueue();
    ~WorkloadQueue();
    WorkloadQueue(const WorkloadQueue&) = delete;
    WorkloadQueue& operator=(const WorkloadQueue&) = delete;

    // Creates the GPU objects and starts both threads.
    void setup(const WorkloadQueueContext& context);
    // Clears running and wakes every wait; the threads end on their own.
    void stop();
    Workload& currentWorkload() { return ring.current(); }
    // Waits while the next entry is the one kept for matching, then moves on.
    void advanceToNextWorkload() { ring.advance(); }
    // The thread renders the newest workload again.
    void repeatLastWorkload() { ring.repeatLast(); }
    std::uint32_t previousWorkloadIndex() const { return ring.previousIndex(); }
    // Returns once the thread is between workloads.
    void waitForIdle();
    // Blocks until id was processed or the queue stops.
    void waitForWorkloadId(std::uint64_t id);
    void releaseTargets();
    // A queue without its thread (the renderer state's own) retires the entry
    // at the read cursor at once.
    void finishWorkload();

    // Whether the idle thread keeps the device busy: with "High Performance
    // State" on, on a real GPU. A software device has no clock to hold up;
    // the work would only take the processor from the rest of the program.
    static bool keepsDeviceBusy(bool idleWorkActive, kestra::RenderDeviceType type);

    // The user configuration turned into one workload's settings.
    static void configure(const UserConfiguration& user, const EmulatorConfiguration& emulator,
                          const ConfigurationInputs& inputs, WorkloadConfiguration& configuration);

    struct Limits {
        std::int32_t pairLimit = -1;
        std::int32_t drawCallLimit = -1;
    };
    // One output frame of the current matcher's workloads, as the thread
    // decided it: what the run of pairs draws with (the configuration's
    // scale, aspects and noise, the inspector's draw-call limit), the
    // matchers and weights, the present candidate and the extra target the
    // displayed framebuffer goes to, and what matching found.
    struct OutputFrame {
        PairRunSettings run;
        const InterpolationMatcher* current = nullptr;
        const InterpolationMatcher* previous = nullptr;
        // The configuration's aspect-ratio scale, for the projection holder.
        float aspectRatioScale = 1.0f;
        std::int32_t pairLimit = -1;
        float weight = 1.0f;
        float weightPrevious = 0.0f;
        float frameTime = 0.0f;
        RenderTargetKey candidate;
        std::int32_t candidatePairIndex = -1;
        RenderTarget* extraTarget = nullptr;
        std::uint32_t extraTargetNumber = 0;
        // The matcher queued uploads on the second uploader.
        bool uploadsSubmitted = false;
        bool tileMotion = false;
        bool lookAtMatched = false;
        // The workload's one output frame, not a paused repeat.
        bool onlyFrame = false;

        // The previous frame matched this one: its transforms are interpolated.
        bool matched() const { return previous != nullptr && previous->matched != 0; }
    };
    // The record of an output frame from the configuration and the limits;
    // the rest is the caller's.
    OutputFrame outputFrame(const WorkloadConfiguration& configuration, const Limits& limits) const;
    const PairSnapshots* reusableSnapshots(const Workload& workload, const OutputFrame& frame,
                                           const std::array<bool, 4>& holdersRan);
    void processWorkload(const OutputFrame& frame);

    WorkloadQueueContext ext;
    // Its release cursor is the processed cursor, which starts on the entry
    // before the first: the one kept for matching.
    EntryRing<Workload> ring{3};
    std::array<Workload, Size>& workloads = ring.entries;
    std::uint64_t processedWorkloadId = 0;
    std::uint64_t lastPresentId = 0;
    std::mutex idMutex;
    std::condition_variable idCondition;
    std::thread workloadThread;
    std::thread idleThread;
    std::uint8_t idleActive = 0;
    std::mutex idleMutex;
    std::condition_variable idleCondition;
    std::mutex gpuMutex;
    std::mutex processingMutex;
    std::atomic<bool> running{false};
    std::atomic<std::uint8_t> ubershadersOnly{0};
    std::atomic<std::uint8_t> ubershadersVisible{0};
    std::unique_ptr<FramebufferRenderer> framebufferRenderer;
    std::unique_ptr<FramebufferStorageCache> framebufferStorageCache;
    InterpolatedDataHolder tilesHolder{InterpolatedDataHolder::Kind::Tiles};
    InterpolatedDataHolder lookAtHolder{InterpolatedDataHolder::Kind::LookAts};
    InterpolatedDataHolder transformsHolder{InterpolatedDataHolder::Kind::Transforms};
    InterpolatedDataHolder projectionsHolder{InterpolatedDataHolder::Kind::Projections};
    std::unique_ptr<FramebufferRendererResources> rendererResources;
    std::unique_ptr<WorldTransformPass> worldTransformPass;
    std::unique_ptr<RenderTarget> ownedTarget;
    // The workload's pairs of one output frame.
    PairRun pairRun;
    std::unique_ptr<kestra::RenderQueryPool> queryPool;
    ScratchTexturePool scratchTexturePool;
    ProfilingTimer cpuTimer{120};
    // Fed only while something reads it: the inspector, QZV_GPU_TIME or a
    // caller that sets gpuTimeWanted.
    ProfilingTimer gpuTimer{120};
    std::atomic<bool> gpuTimeWanted{false};
    // The last output frame drew at a setting where the full sync's render of
    // a pair is what this thread would draw: the full sync copies its pairs out.
    std::atomic<bool> pairReuseWanted{false};
    ProfilingTimer matchTimer{120};
    ProfilingTimer workloadTimer{120};
    std::array<InterpolationMatcher, 2> matchers;
    std::uint32_t previousMatcherIndex = 1;
    std::uint32_t currentMatcherIndex = 0;
    // GPU vertex checks printed so far (three at most).
    std::uint32_t gpuVertexChecks = 0;
    FramePlan framePlan;

private:
    // The interpolated data holders in the order their "ran" flags take:
    // projections, transforms, tiles, look-at directions.
    std::array<InterpolatedDataHolder*, 4> interpolatedHolders();
    // The phases of an output frame (processWorkload) and of each workload in it.
    std::array<bool, 4> updateInterpolatedData(const OutputFrame& frame, const InterpolationArguments& arguments);
    void renderWorkload(Workload& workload, const OutputFrame& frame, const InterpolationArguments& arguments,
                        const std::array<bool, 4>& holdersRan);
    void sizeTargets(std::uint32_t pairs);
    void recordPairs(Workload& workload, std::uint32_t pairs, const OutputFrame& frame,
                     const std::array<bool, 4>& holdersRan, std::vector<BufferUploader*>& waitList);
    void executePairs(Workload& workload, std::uint32_t pairs, const OutputFrame& frame,
                      const std::vector<BufferUploader*>& waitList, bool timed);
    // Whether this workload's GPU time is read by anyone.
    bool gpuTimeRead() const;
    // Workloads timed so far, for QZV_GPU_TIME's lines.
    std::uint32_t gpuTimeLines = 0;
    void threadLoop();
    void checkGPUVertices(const Workload& workload);
    void idleThreadLoop();
    void processOne(Workload& workload, InterpolationMatcher& current, const WorkloadConfiguration& configuration);
    void updateWorkloadConfiguration(const Workload& workload, WorkloadConfiguration& configuration);
    // The candidate key and pair of the framebuffer the present thread showed last.
    void findPresentCandidate(const Workload& workload, RenderTargetKey& candidate, std::int32_t& pairIndex);
};

} // namespace Lanth
