// Recording and executing one frame of the framebuffer renderer: 10 pairs of
// 200 rectangle draws each (2,000 draws) into a 640 x 480 target with the
// specialised pipeline of their description (built before the timed frames,
// as a game's frames draw with it once it is), from the first recording until
// the GPU has run the frame: the median of 300 frames, with their tail,
// against its floor in the same run: the same 2,000 rectangles drawn with raw
// Vulkan on the same device, each pixel through a raster program of the
// floor's own, a render pass per pair (the first clearing the target),
// submitted and waited for.
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_renderer.hpp"
#include "lanth/framebuffers/render_target_manager.hpp"
#include "lanth/framebuffers/workload.hpp"
#include "lanth/shaders/raster_shader_cache.hpp"

#include "floor_raster.frag.h"
#include "floor_rect.vert.h"
#include "support/bench_compare.hpp"
#include "support/lavapipe_library.hpp"
#include "support/raw_rectangles.hpp"
#include "support/rectangle_pair.hpp"
#include "support/specialised_pipelines.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t Pairs = 10;
constexpr std::uint32_t DrawsPerPair = 200;

struct Gpu : bench::LavapipeLibrary {
    Gpu() {
        if (library == nullptr) {
            return;
        }
        worker = std::make_unique<Lanth::RenderWorker>(device.get(), "Framebuffer Renderer",
                                                       kestra::RenderCommandListType::DIRECT);
        cache = std::make_unique<Lanth::RasterShaderCache>(1, 1);
        cache->setup(device.get(), kestra::RenderShaderFormat::SPIRV, *library, Lanth::Multisampling());
        cache->getUberShader()->waitForPipelineCreation();
        renderer = std::make_unique<Lanth::FramebufferRenderer>(worker.get(), library.get(), false);
        const Lanth::RenderTargetKey key{0x100000, 320, 2, Lanth::RenderTargetKey::Color};
        Lanth::RenderTarget& color = targets.get(key);
        color.resize(worker.get(), 640, 480);
        storageCache = std::make_unique<Lanth::FramebufferStorageCache>(device.get());
        Lanth::FramebufferStorageKey storageKey;
        storageKey.colorKey = key;
        storage = &storageCache->getFramebuffer(storageKey, &color, nullptr);
        workload = std::make_unique<Lanth::Workload>();
        for (std::uint32_t p = 0; p < Pairs; p++) {
            bench::addRectanglePair(*workload, 0x100000, DrawsPerPair);
        }
        // The same every frame, so sent once.
        bench::uploadDrawBuffers(*workload, worker.get());
        // As the renderer's state submits them; a game draws the same draws
        // frame after frame, so once their own pipelines are built it draws
        // with those, and so do the timed frames.
        bench::submitDescriptions(*workload, *cache);
        bench::waitForSpecialisedPipelines(*workload, *cache);
    }
    ~Gpu() {
        renderer.reset();
        storageCache.reset();
        targets.destroyAll();
        cache.reset();
        worker.reset();
    }

    std::unique_ptr<Lanth::RenderWorker> worker;
    std::unique_ptr<Lanth::RasterShaderCache> cache;
    std::unique_ptr<Lanth::FramebufferRenderer> renderer;
    Lanth::RenderTargetManager targets;
    std::unique_ptr<Lanth::FramebufferStorageCache> storageCache;
    Lanth::FramebufferStorage* storage = nullptr;
    std::unique_ptr<Lanth::Workload> workload;
};

void BM_RecordAndExecuteTenPairs(benchmark::State& state) {
    static Gpu gpu;
    if (gpu.renderer == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Lanth::RecordDrawCallsParams params;
    params.worker = gpu.worker.get();
    params.framebuffer = gpu.storage;
    params.workload = gpu.workload.get();
    params.nativeWidth = 320;
    params.nativeHeight = 240;
    params.targetWidth = 640;
    params.targetHeight = 480;
    params.rasterShaderCache = gpu.cache.get();
    params.resolutionScale[0] = 2.0f;
    params.resolutionScale[1] = 2.0f;
    std::vector<double> frameMs;
    std::vector<double> floorMs;
    const auto queue = gpu.device->createCommandQueue(kestra::RenderCommandListType::DIRECT);
    bench::RawVulkan raw(gpu.device.get(), queue.get());
    bench::RectangleTargets floorTarget(gpu.device.get(), raw, 1, 640, 480);
    const auto floorFrame = [&] {
        raw.begin();
        for (std::uint32_t p = 0; p < Pairs; p++) {
            floorTarget.recordPass(0, DrawsPerPair, 2.0f, p == 0);
        }
        raw.submitAndWait();
    };
    floorFrame();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        gpu.renderer->beginFramebufferPair(gpu.worker.get(), 0, 1.0f, kestra::RenderMultisampling());
        for (std::uint32_t p = 0; p < Pairs; p++) {
            params.pairIndex = p;
            gpu.renderer->recordDrawCalls(params);
        }
        gpu.renderer->uploadDrawData(gpu.worker.get(), *gpu.workload);
        gpu.worker->commandList->begin();
        gpu.renderer->uploadAndBind(gpu.worker.get(), {}, nullptr, *gpu.workload);
        for (std::uint32_t p = 0; p < Pairs; p++) {
            gpu.renderer->executeDraws(gpu.worker.get(), p);
        }
        gpu.worker->commandList->end();
        gpu.renderer->waitForUploads();
        gpu.renderer->nextFrame();
        gpu.worker->execute();
        gpu.worker->wait();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frameMs.push_back(seconds * 1000.0);
        state.SetIterationTime(seconds);
        const auto floorStart = std::chrono::steady_clock::now();
        floorFrame();
        floorMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - floorStart).count());
    }
    zarn::bench::report_against_floor(state, "p50_ms", zarn::bench::tail_of(frameMs).p50,
                                      zarn::bench::tail_of(floorMs).p50);
    zarn::bench::report_frame_tail(state, "frame_ms", frameMs);
    zarn::bench::report_frame_tail(state, "floor_frame_ms", floorMs);
}
BENCHMARK(BM_RecordAndExecuteTenPairs)
    ->UseManualTime()
    ->Iterations(zarn::bench::frame_tail_frames)
    ->Unit(benchmark::kMillisecond);

} // namespace
