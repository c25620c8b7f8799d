// One frame through the renderer's two threads: a workload of two framebuffer
// pairs (200 rectangle draws each) is processed on the workload thread, then
// the present thread blits the VI's picture into a real swap chain of an X11
// window (lavapipe, the virtual X server on DISPLAY). Wall time from handing
// the workload over until the chain's present of that frame has returned: the
// median of 300 frames, with their tail, against its floor in the same run:
// the same two targets cleared and their 200 rectangles each drawn with raw
// Vulkan on the same device, each pixel through a raster program of the
// floor's own, the first blitted into a swap chain of a window of its own,
// presented and waited for.
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/shaders/raster_shader_cache.hpp"

#include "floor_raster.frag.h"
#include "floor_rect.vert.h"
#include "support/bench_compare.hpp"
#include "support/lavapipe_library.hpp"
#include "support/raw_rectangles.hpp"
#include "support/raw_window_chain.hpp"
#include "support/rectangle_pair.hpp"
#include "support/specialised_pipelines.hpp"
#include "support/x_window.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t ColorAddress = 0x100000;
constexpr std::uint32_t SecondAddress = 0x200000;
constexpr std::uint32_t DrawsPerPair = 200;
constexpr std::uint32_t WindowWidth = 640;
constexpr std::uint32_t WindowHeight = 480;

// A 320 x 240 16-bit picture whose first row is at ColorAddress.
Lanth::VI visiblePicture() {
    Lanth::VI vi;
    vi.status = Lanth::VI::PixelType16;
    vi.origin = ColorAddress + 640;
    vi.width = 320;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    return vi;
}

struct Flow : bench::LavapipeLibrary {
    Flow() {
        if (library == nullptr) {
            return;
        }
        if (window.display == nullptr) {
            return;
        }

        graphics = std::make_unique<Lanth::RenderWorker>(device.get(), "Workload Graphics",
                                                         kestra::RenderCommandListType::DIRECT);
        presentWorker = std::make_unique<Lanth::RenderWorker>(device.get(), "Present Graphics",
                                                              kestra::RenderCommandListType::DIRECT);
        kestra::RenderSwapChainDesc desc;
        desc.window = {window.display, static_cast<std::uintptr_t>(window.window)};
        desc.format = kestra::RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        swapChain = presentWorker->commandQueue->createSwapChain(desc);
        if (swapChain == nullptr) {
            return;
        }
        // The frame's own cost, not the display's pace.
        swapChain->setVsyncEnabled(false);
        swapChain->resize();
        cache = std::make_unique<Lanth::RasterShaderCache>(1, 1);
        cache->setup(device.get(), kestra::RenderShaderFormat::SPIRV, *library, Lanth::Multisampling());
        cache->getUberShader()->waitForPipelineCreation();

        shared = std::make_unique<Lanth::SharedQueueResources>();
        shared->swapChainWidth = WindowWidth;
        shared->swapChainHeight = WindowHeight;
        workloads = std::make_unique<Lanth::WorkloadQueue>();
        presents = std::make_unique<Lanth::PresentQueue>();

        Lanth::WorkloadQueueContext workloadContext;
        workloadContext.device = device.get();
        workloadContext.workerGraphics = graphics.get();
        workloadContext.presentQueue = presents.get();
        workloadContext.sharedResources = shared.get();
        workloadContext.rasterShaderCache = cache.get();
        workloadContext.shaderLibrary = library.get();
        workloads->setup(workloadContext);

        Lanth::PresentQueueContext presentContext;
        presentContext.device = device.get();
        presentContext.swapChain = swapChain.get();
        presentContext.presentWorker = presentWorker.get();
        presentContext.workloadQueue = workloads.get();
        presentContext.sharedResources = shared.get();
        presentContext.shaderLibrary = library.get();
        presents->setup(presentContext);
        uploads =
            std::make_unique<Lanth::RenderWorker>(device.get(), "Bench Uploads", kestra::RenderCommandListType::DIRECT);
        // The first frames build pipelines and targets and send each ring
        // entry's draw buffers: not part of the figure.
        for (std::uint32_t i = 0; i < Lanth::WorkloadQueue::Size; i++) {
            frame();
        }
        // A game draws the same draws frame after frame: once their own
        // pipelines are built they draw with those, and so do the timed frames.
        bench::waitForSpecialisedPipelines(workloads->currentWorkload(), *cache);
        for (std::uint32_t i = 0; i < Lanth::WorkloadQueue::Size; i++) {
            frame();
        }
        ready = true;
    }

    // The threads stop before what they use goes.
    ~Flow() {
        presents.reset();
        workloads.reset();
        uploads.reset();
        shared.reset();
        cache.reset();
        swapChain.reset();
        presentWorker.reset();
        graphics.reset();
    }

    // Hands one frame over and waits until it is shown: the present thread
    // holds its lock until the chain's present has returned.
    void frame() {
        queueFrame(++lastId);
        presents->waitForPresentId(lastId);
        presents->waitForIdle();
    }

    // Fills the next workload with the two pairs and hands it and its present over.
    void queueFrame(std::uint64_t id) {
        Lanth::Workload& workload = workloads->currentWorkload();
        workload.reset();
        for (const std::uint32_t address : {ColorAddress, SecondAddress}) {
            Lanth::FramebufferPair& pair = bench::addRectanglePair(workload, address, DrawsPerPair);
            pair.drawnRect = Lanth::FixedRect(0, 0, 320 * 4, 240 * 4);
        }
        // Every frame fills the same arrays, and a ring entry's GPU buffers
        // outlive its reset, so each entry's are sent once.
        if (id <= Lanth::WorkloadQueue::Size) {
            bench::uploadDrawBuffers(workload, uploads.get());
        }
        bench::submitDescriptions(workload, *cache);
        workload.viewRect[1] = 240;
        workload.workloadId = id;
        // As the renderer's state does: the last present queued before it.
        workload.presentId = id - 1;
        workload.paused = 0;
        workloads->advanceToNextWorkload();

        Lanth::Present& present = presents->currentPresent();
        present.vi = visiblePicture();
        present.presentId = id;
        present.workloadId = id;
        present.paused = false;
        presents->advanceToNextPresent();
    }

    bool ready = false;
    std::uint64_t lastId = 0;
    bench::XWindow window{WindowWidth, WindowHeight};
    std::unique_ptr<Lanth::RenderWorker> graphics;
    std::unique_ptr<Lanth::RenderWorker> presentWorker;
    std::unique_ptr<Lanth::RenderWorker> uploads;
    std::unique_ptr<kestra::RenderSwapChain> swapChain;
    std::unique_ptr<Lanth::RasterShaderCache> cache;
    std::unique_ptr<Lanth::SharedQueueResources> shared;
    std::unique_ptr<Lanth::WorkloadQueue> workloads;
    std::unique_ptr<Lanth::PresentQueue> presents;
};

// The floor: its own queue, targets and window on the flow's device. The
// flow draws at twice the console's resolution, the window's 480 lines over
// the picture's 240, and so does the floor.
struct Floor {
    explicit Floor(kestra::RenderDevice* device)
        : queue(device->createCommandQueue(kestra::RenderCommandListType::DIRECT)), raw(device, queue.get()),
          targets(device, raw, 2, 320 * Scale, 240 * Scale), window(queue.get(), raw, WindowWidth, WindowHeight) {}

    void frame() {
        raw.begin();
        targets.recordPass(0, DrawsPerPair, static_cast<float>(Scale), true);
        targets.recordPass(1, DrawsPerPair, static_cast<float>(Scale), true);
        window.blitPresentAndWait(targets.image(0), targets.extent());
    }

    static constexpr std::uint32_t Scale = WindowHeight / 240;
    std::unique_ptr<kestra::RenderCommandQueue> queue;
    bench::RawVulkan raw;
    bench::RectangleTargets targets;
    bench::RawWindowChain window;
};

std::vector<double> timedFrames(const std::function<void()>& frame) {
    std::vector<double> milliseconds;
    for (std::size_t i = 0; i < zarn::bench::frame_tail_frames; i++) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return milliseconds;
}

void BM_TwoPairWorkloadToPresent(benchmark::State& state) {
    static Flow flow;
    if (!flow.ready) {
        state.SkipWithError("no Vulkan device, X display or swap chain");
        return;
    }
    Floor floor(flow.device.get());
    if (!floor.window.ready()) {
        state.SkipWithError("no swap chain for the floor");
        return;
    }
    floor.frame();
    std::vector<double> frameMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        frameMs = timedFrames([] { flow.frame(); });
        floorMs = timedFrames([&floor] { floor.frame(); });
        state.SetIterationTime(zarn::bench::tail_of(frameMs).p50 / 1000.0);
    }
    zarn::bench::report_against_floor(state, "p50_ms", zarn::bench::tail_of(frameMs).p50,
                                      zarn::bench::tail_of(floorMs).p50);
    zarn::bench::report_frame_tail(state, "frame_ms", frameMs);
    zarn::bench::report_frame_tail(state, "floor_frame_ms", floorMs);
}
BENCHMARK(BM_TwoPairWorkloadToPresent)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
