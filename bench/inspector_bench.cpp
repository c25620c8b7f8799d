// Picking under the mouse on a right click: 10,000 triangles of a 3D frame,
// 100 draw calls of 100 triangles, every one tried until its first hit.
// Budget: under 1 ms per pick.

#include "lanth/debugger_inspector.hpp"

#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t Calls = 100;
constexpr std::uint32_t TrianglesPerCall = 100;

Lanth::Workload makeWorkload() {
    Lanth::Workload workload;
    workload.framebufferPairCount = 1;
    workload.framebufferPairs.resize(1);
    Lanth::FramebufferPair& pair = workload.framebufferPairs[0];
    Lanth::Projection& projection = pair.projections[pair.addProjection(0, Lanth::ProjectionType::Perspective)];
    Lanth::DrawData& data = workload.drawData;
    for (std::uint32_t c = 0; c < Calls; c++) {
        Lanth::ProjectionDrawCall entry;
        entry.call.triangleCount = TrianglesPerCall;
        entry.triIndexStart = static_cast<std::uint32_t>(data.triIndices.size());
        for (std::uint32_t t = 0; t < TrianglesPerCall; t++) {
            // Small triangles across the screen; the last one of each call covers the picked point.
            const bool covers = t == TrianglesPerCall - 1;
            const float x = covers ? 150.0f : static_cast<float>((t * 7) % 300);
            const float y = covers ? 100.0f : static_cast<float>((t * 13) % 200);
            const float size = covers ? 20.0f : 2.0f;
            const float depth = static_cast<float>(c) / Calls;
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

} // namespace
