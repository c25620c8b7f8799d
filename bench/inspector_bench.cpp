// Picking under the mouse on a right click: 10,000 triangles of a 3D frame,
// 100 draw calls of 100 triangles, every one tried until its first hit, in us
// per pick (no yardstick). One inspector frame of the Debugger tab over 2,000
// draw calls, their pair and projection open and one call opened with its
// details, against a 60 Hz frame (16.7 ms): the median and tail of 300 frames.

#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/inspector/debugger_inspector.hpp"
#include "lanth/inspector/line_plot.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <vector>

namespace {

constexpr std::uint32_t Calls = 100;
constexpr std::uint32_t TrianglesPerCall = 100;

// Builds a workload whose calls all cover the picked point, but only with their last triangle, so
// that a search in order has to try every triangle of every call.
Lanth::Workload makeWorkload() {
    Lanth::Workload workload;
    workload.framebufferPairCount = 1;
    workload.framebufferPairs.resize(1);
    Lanth::FramebufferPair& pair = workload.framebufferPairs[0];
    // addProjection returns an index, which is turned into a reference. It can be kept through the
    // loop because no other projection is added.
    Lanth::Projection& projection = pair.projections[pair.addProjection(0, Lanth::ProjectionType::Perspective)];
    Lanth::DrawData& data = workload.drawData;
    for (std::uint32_t c = 0; c < Calls; c++) {
        Lanth::ProjectionDrawCall entry;
        entry.call.triangleCount = TrianglesPerCall;
        // Taken before this call's triangles are appended, so it marks their first index. Each
        // call adds 300 indices: call 2 starts at 600.
        entry.triIndexStart = static_cast<std::uint32_t>(data.triIndices.size());
        for (std::uint32_t t = 0; t < TrianglesPerCall; t++) {
            // Small triangles across the screen; the last one of each call covers the picked point.
            const bool covers = t == TrianglesPerCall - 1;
            // The covering triangle has its corners at (130, 80), (170, 80) and (130, 120), which
            // holds the picked point (145, 95). The others reach only 2 units from their centre,
            // and none of those centres lies near enough to touch it.
            const float x = covers ? 150.0f : static_cast<float>((t * 7) % 300);
            const float y = covers ? 100.0f : static_cast<float>((t * 13) % 200);
            const float size = covers ? 20.0f : 2.0f;
            const float depth = static_cast<float>(c) / Calls;
            // Read before the three corners are pushed, so base, base + 1 and base + 2 are this
            // triangle's own vertices.
            const std::uint32_t base = static_cast<std::uint32_t>(data.screenPositions.size());
            data.screenPositions.push_back({x - size, y - size, depth, 1.0f});
            data.screenPositions.push_back({x + size, y - size, depth, 1.0f});
            data.screenPositions.push_back({x - size, y + size, depth, 1.0f});
            data.triIndices.insert(data.triIndices.end(), {base, base + 1, base + 2});
        }
        entry.call.uid = workload.drawCallCounter++;
        projection.addDrawCall(entry);
    }
    return workload;
}

void BM_PickTenThousandTriangles(benchmark::State& state) {
    const Lanth::Workload workload = makeWorkload();
    for (auto _ : state) {
        std::vector<Lanth::DrawCallIndices> picked = Lanth::pickDrawCallsAt(workload, 145.0f, 95.0f);
        benchmark::DoNotOptimize(picked.data());
    }
}
BENCHMARK(BM_PickTenThousandTriangles)->Unit(benchmark::kMicrosecond);

void BM_DebuggerFrameTwoThousandCalls(benchmark::State& state) {
    constexpr std::uint32_t FrameCalls = 2000;
    Lanth::Workload workload;
    workload.framebufferPairCount = 1;
    workload.framebufferPairs.resize(1);
    Lanth::FramebufferPair& pair = workload.framebufferPairs[0];
    Lanth::Projection& projection = pair.projections[pair.addProjection(0, Lanth::ProjectionType::Rectangle)];
    Lanth::DrawData& data = workload.drawData;
    // One load and two tiles serve all 2,000 calls: each call below refers to tiles 0 and 1 and to
    // load 0, so these sizes must cover those ranges.
    data.callTiles.resize(2);
    data.callTiles[0].hash = 0x1234;
    data.loadOperations.resize(1);
    for (std::uint32_t c = 0; c < FrameCalls; c++) {
        Lanth::ProjectionDrawCall entry;
        entry.call.rect = Lanth::FixedRect(0, 0, 40, 40);
        entry.call.triangleCount = 2;
        entry.call.tileIndex = 0;
        entry.call.tileCount = 2;
        entry.call.loadIndex = 0;
        entry.call.loadCount = 1;
        entry.call.drawStatus = 0x0FFFFFFFu;
        entry.rdpIndexStart = 0;
        entry.call.uid = workload.drawCallCounter++;
        projection.addDrawCall(entry);
    }
    // Two triangles make six vertices, with four position, two texture and four colour values
    // each. One set is enough because every call has rdpIndexStart 0.
    data.rdpPositions.assign(6 * 4, 1.0f);
    data.rdpTexcoords.assign(6 * 2, 0.5f);
    data.rdpColors.assign(6 * 4, 1.0f);

    // The ImGui context has to come first, since GetIO works on the current one.
    ImGuiContext* context = ImGui::CreateContext();
    Lanth::LinePlot::Context* plots = Lanth::LinePlot::createContext();
    ImGuiIO& io = ImGui::GetIO();
    // Stops ImGui from loading or saving a settings file, so window state from an earlier run
    // cannot change the frame.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 960.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The pixels are not used. Asking for them builds the font atlas, which a renderer backend
    // would normally do and which must be ready before the first NewFrame.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    Lanth::DebuggerInspector inspector;
    // Pair 0, projection 0 and call 1000, the middle of the list.
    inspector.selectedCall = {0, 0, FrameCalls / 2};
    inspector.selectedTextureTile = 0;
    inspector.selectedLoadOperation = 0;
    Lanth::FramebufferManager framebuffers;
    Lanth::VI vi;
    Lanth::DrawCallKey key;
    bool keyReady = false;
    // One whole ImGui frame, from NewFrame to Render. Render only produces draw data on the CPU;
    // nothing is sent to a GPU.
    const auto frame = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(1200.0f, 900.0f));
        ImGui::Begin("Game editor");
        inspector.drawDebugger(vi, workload, framebuffers, nullptr, key, keyReady);
        ImGui::End();
        ImGui::Render();
    };
    // The pending selection goes through one frame outside the timing, so the cost of first
    // opening the window and applying the selection stays out of the samples.
    inspector.selectionPending = true;
    frame();
    std::vector<double> frame_ms;
    for (auto _ : state) {
        // Every frame is timed on its own, because a median and a tail cannot be worked out from a
        // total.
        const auto start = std::chrono::steady_clock::now();
        frame();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
        frame_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    zarn::bench::report_frames_against_budget(state, "ms_per_frame", frame_ms, zarn::bench::frame_budget_ms);
    // The plot context goes before the ImGui context, the reverse of the order they were made in.
    Lanth::LinePlot::destroyContext(plots);
    ImGui::DestroyContext(context);
}
// The iteration count is fixed so that the tail always comes from the same number of frames.
BENCHMARK(BM_DebuggerFrameTwoThousandCalls)->Iterations(zarn::bench::frame_tail_frames)->Unit(benchmark::kMillisecond);

} // namespace
