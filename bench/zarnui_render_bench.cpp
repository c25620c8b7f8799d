// The UI render interface recording a frame of 2,000 textured quads (one
// 64 x 64 texture) into an offscreen B8G8R8A8 target on lavapipe: the CPU time
// from start to end, the median of 300 frames against the 16.7 ms of a 60 Hz
// frame with their tail, and the ring buffers
// replaced once warm (none expected). The GPU's run of each frame is waited
// for outside the timed part.
//
// Runs on lavapipe unless VK_ICD_FILENAMES names another driver.

#include "zarnui/rml_render_interface.hpp"

#include "vulkan/vulkan_interface.hpp"

#include "support/bench_compare.hpp"
#include "support/offscreen_target.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace kestra;

constexpr int quads = 2000;
constexpr std::uint32_t width = 640;
constexpr std::uint32_t height = 480;

// The UI's render interface goes before the device it was made on.
struct Gpu : zarn::bench::OffscreenTarget {
    Gpu() : OffscreenTarget(width, height) {}
    ~Gpu() { ui.reset(); }

    zarnui::RmlRenderInterface_Lanth ui;
};

void BM_UiFrameOf2000TexturedQuads(benchmark::State& state) {
    static Gpu gpu;
    if (gpu.framebuffer == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    gpu.ui.create(gpu.render_interface.get(), gpu.device.get());
    zarnui::RmlRenderInterface_Lanth_impl& impl = *gpu.ui.get_impl();
    std::vector<Rml::byte> texels(64 * 64 * 4, 200);
    Rml::TextureHandle texture = 0;
    impl.GenerateTexture(texture, texels.data(), {64, 64});

    // Each quad its own draw, as the markup layer submits boxes one by one.
    std::vector<Rml::Vertex> vertices(4);
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    auto frame = [&]() {
        gpu.list->begin();
        const RenderTextureBarrier to_target{gpu.target.get(), RenderTextureLayout::RENDER_TARGET};
        gpu.list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &to_target, 1);
        gpu.list->setFramebuffer(gpu.framebuffer.get());
        const auto start = std::chrono::steady_clock::now();
        gpu.ui.start(gpu.list.get(), width, height);
        for (int q = 0; q < quads; q++) {
            const float x = static_cast<float>(q % 40) * 16.0f;
            const float y = static_cast<float>(q / 40) * 9.0f;
            vertices[0] = {{x, y}, {255, 255, 255, 255}, {0, 0}};
            vertices[1] = {{x + 14, y}, {255, 255, 255, 255}, {1, 0}};
            vertices[2] = {{x + 14, y + 8}, {255, 255, 255, 255}, {1, 1}};
            vertices[3] = {{x, y + 8}, {255, 255, 255, 255}, {0, 1}};
            impl.RenderGeometry(vertices.data(), 4, const_cast<int*>(indices), 6, texture, {0, 0});
        }
        gpu.ui.end(gpu.list.get(), gpu.framebuffer.get());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        gpu.list->end();
        const RenderCommandList* lists[] = {gpu.list.get()};
        gpu.queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, gpu.fence.get());
        gpu.queue->waitForCommandFence(gpu.fence.get());
        return ms;
    };
    // Warm: a ring that grows mid-frame starts over in its new buffer, so it
    // reaches the size of a whole frame over a few frames.
    int warm_frames = 0;
    for (std::uint32_t before = 0; warm_frames < 50 && impl.get_vertex_ring().capacity != before; warm_frames++) {
        before = impl.get_vertex_ring().capacity;
        frame();
    }
    const std::uint32_t vertex_capacity = impl.get_vertex_ring().capacity;
    const std::uint32_t index_capacity = impl.get_index_ring().capacity;
    std::vector<double> frame_ms;
    int growths = 0;
    for (auto _ : state) {
        const double ms = frame();
        state.SetIterationTime(ms / 1000.0);
        frame_ms.push_back(ms);
        growths +=
            impl.get_vertex_ring().capacity != vertex_capacity || impl.get_index_ring().capacity != index_capacity;
    }
    zarn::bench::report_frames_against_budget(state, "cpu_ms", frame_ms, zarn::bench::frame_budget_ms);
    state.counters["ring_growths_once_warm"] = growths;
    state.counters["warm_up_frames"] = warm_frames;
    gpu.ui.reset();
}
BENCHMARK(BM_UiFrameOf2000TexturedQuads)
    ->UseManualTime()
    ->Iterations(zarn::bench::frame_tail_frames)
    ->Unit(benchmark::kMillisecond);

} // namespace
