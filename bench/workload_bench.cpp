// One workload's GPU side per frame on lavapipe: fill the draw data of 10,000
// lit and unlit vertices in 300 draws, upload the arrays and transforms, grow
// the outputs and run the vertex passes, then wait. The counters give
// milliseconds per frame and the share of a 60 Hz frame (16.7 ms) it takes.
//
// Runs on lavapipe unless VK_ICD_FILENAMES names another driver.

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_renderer_resources.hpp"
#include "lanth/framebuffers/workload.hpp"

#include "support/bench_compare.hpp"
#include "support/lavapipe_library.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace kestra;

// Times a loop in which Setup::fill() writes one frame's arrays into workload->drawData and
// uploadAndProcess() moves them to device buffers and records the vertex passes. Setup keeps the
// worker, two uploaders, resources and workload alive between frames, so buffers grown by one
// frame are there for the next. The two calls belong together in that order, since the second
// works on what the first left in the workload. One pass runs before the clock starts.
constexpr std::uint32_t Vertices = 10000;
constexpr std::uint32_t Draws = 300;

struct Setup : bench::LavapipeLibrary {
    Setup() {
        // Without a device the pointers below stay null, and fill() and uploadAndProcess() would
        // dereference them, so a caller has to check device first.
        if (device == nullptr) {
            return;
        }
        worker = std::make_unique<Lanth::RenderWorker>(device.get(), "Bench Workload", RenderCommandListType::DIRECT);
        uploader = std::make_unique<Lanth::BufferUploader>(device.get());
        transformUploader = std::make_unique<Lanth::BufferUploader>(device.get());
        resources = std::make_unique<Lanth::FramebufferRendererResources>(device.get());
        workload = std::make_unique<Lanth::Workload>();
    }

    // Everything on the device before the library and the device.
    ~Setup() {
        // Users go before what they use, with the worker last because it was created first.
        // Resetting a null pointer does nothing, so this also holds after a constructor that
        // returned early.
        workload.reset();
        resources.reset();
        transformUploader.reset();
        uploader.reset();
        worker.reset();
    }

    // The arrays the renderer core fills for one frame.
    void fill(std::uint64_t frame) {
        // Everything after this call appends, so the counts match one frame only if the arrays are
        // empty at this point.
        Lanth::DrawData::begin(*workload, frame);
        Lanth::DrawData& d = workload->drawData;
        d.viewProjTransforms.push_back(float4x4::identity());
        d.viewports.push_back(Lanth::RSPViewport{{160.0f, 120.0f, 0.5f}, {160.0f, 120.0f, 0.5f}});
        d.lights.push_back(Lanth::RSPLight{{0.0f, 0.6f, 0.8f}, {0.5f, 0.4f, 0.3f}, {0.5f, 0.4f, 0.3f}, 0, 0, 0});
        d.lights.push_back(Lanth::RSPLight{{}, {0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, 0, 0, 0});
        d.fogs.push_back(Lanth::RSPFog{1500.0f, -1200.0f});
        for (std::uint32_t draw = 0; draw < Draws; draw++) {
            float4x4 world = float4x4::identity();
            // Gives each draw its own matrix: draw 5 is moved to x = 5, z = -10.
            world[3] = {static_cast<float>(draw), 0.0f, -10.0f, 1.0f};
            d.worldTransforms.push_back(world);
            d.drawParams.emplace_back();
        }
        for (std::uint32_t v = 0; v < Vertices; v++) {
            const float t = static_cast<float>(v);
            const bool lit = (v & 1u) != 0;
            d.positions.insert(d.positions.end(), {std::sin(t), std::cos(t), -1.0f});
            d.positionDeltas.insert(d.positionDeltas.end(), {0.0f, 0.0f, 0.0f});
            d.texcoords.insert(d.texcoords.end(), {t, -t});
            d.texcoordDeltas.insert(d.texcoordDeltas.end(), {0.0f, 0.0f});
            d.colorsNormals.insert(d.colorsNormals.end(), {0, 127, 0, 255});
            d.viewProjIndices.push_back(1);
            // Spreads the vertices over world indices 1 to 300 in runs of 33 or 34. Multiplying
            // first matters in integer maths: v = 33 gives 9900 / 10000 = 0, so index 1, v = 34
            // gives index 2, and v = 9999 gives 299 + 1 = 300.
            d.worldIndices.push_back(static_cast<std::uint16_t>(1 + v * Draws / Vertices));
            d.fogIndices.push_back(lit ? 0 : 1);
            d.lightIndices.push_back(0);
            // Odd vertices take two lights starting at index 0, which covers both lights pushed
            // above; even ones take none.
            d.lightCounts.push_back(lit ? 2 : 0);
            d.lookAtIndices.push_back(0);
        }
        // The bound keeps v + 2 inside the arrays. The last triangle starts at 9996, giving 3,333
        // triangles, and vertex 9999 belongs to none.
        for (std::uint32_t v = 0; v + 2 < Vertices; v += 3) {
            d.triIndices.insert(d.triIndices.end(), {v, v + 1, v + 2});
        }
    }

    // The closing sequence of a workload the renderer renders itself.
    void uploadAndProcess() {
        Lanth::DrawData::updateCounts(*workload);
        Lanth::DrawData::upload(*workload, worker.get(), *uploader);
        Lanth::DrawData::growOutputBuffers(*workload, device.get());
        Lanth::DrawData::uploadTransforms(*workload, worker.get(), *transformUploader);
        Lanth::FramebufferRendererResources::BindParams params;
        params.device = device.get();
        params.drawData = &workload->drawData;
        params.drawBuffers = &workload->drawBuffers;
        // Read after growOutputBuffers, so the parameters describe the outputs as they are once
        // grown.
        params.vertexOutputs = workload->vertexOutputs;
        resources->bindDrawBuffers(params);
        Lanth::DrawData::resetRanges(*workload);
        // Both uploaders are waited for before their barriers and copies are recorded below.
        uploader->waitForIdle();
        transformUploader->waitForIdle();
        // Lives to the end of the function, so the copies and the vertex passes fall within the
        // same execution.
        Lanth::RenderWorkerExecution execution(worker.get());
        // Both uploaders' copies, each between its barriers, have to be recorded ahead of
        // processVertices, which works on the copied data.
        for (Lanth::BufferUploader* u : {uploader.get(), transformUploader.get()}) {
            u->commandListBeforeBarriers(worker.get());
            u->commandListCopies(worker.get());
            u->commandListAfterBarriers(worker.get());
        }
        resources->processVertices(worker.get(), *library, workload->vertexOutputs);
    }

    std::unique_ptr<Lanth::RenderWorker> worker;
    std::unique_ptr<Lanth::BufferUploader> uploader;
    std::unique_ptr<Lanth::BufferUploader> transformUploader;
    std::unique_ptr<Lanth::FramebufferRendererResources> resources;
    std::unique_ptr<Lanth::Workload> workload;
};

void BM_WorkloadFillUploadProcess(benchmark::State& state) {
    Setup setup;
    if (setup.device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    // A first frame grows every buffer; the measured frames reuse them.
    setup.fill(0);
    setup.uploadAndProcess();
    // Frame 0 was the warm-up, so the measured frames continue from 1.
    std::uint64_t frame = 1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        setup.fill(frame++);
        setup.uploadAndProcess();
    }
    // The clock spans the whole loop, filling included: 100 iterations in 0.5 s would report 5 ms
    // per frame.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double milliseconds = seconds * 1000.0 / static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ms_per_frame", milliseconds, zarn::bench::frame_budget_ms);
}
BENCHMARK(BM_WorkloadFillUploadProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
