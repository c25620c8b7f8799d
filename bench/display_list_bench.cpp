// Interpreting one synthetic F3DEX2 frame (10,000 triangles, 300 state
// changes, one full sync) through the renderer core: the median milliseconds
// of 300 frames against the 16.7 ms frame budget (no plainer host code does
// the same work), with their tail, and heap allocations per warm frame.

#include "display_list_fixture.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "support/allocation_count.hpp"
#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using zarn::bench::allocation_count::allocations;
using zarn::bench::allocation_count::counting;

namespace f = lanth_test::f3dex2;

constexpr std::uint32_t Triangles = 10000;
constexpr std::uint32_t StateChanges = 300;
constexpr std::uint32_t List = 0x20000;
constexpr std::uint32_t VertexBuffer = 0x100000;
constexpr std::uint32_t Matrix = 0x30000;
constexpr std::uint32_t Viewport = 0x30100;

// Writes the frame and returns the bytes of list and vertices it reads.
std::uint32_t buildFrame(lanth_test::RendererCore& core) {
    core.identity(Matrix);
    core.viewport(Viewport, 640, 480, 640, 480);
    for (std::uint32_t v = 0; v < 32; v++) {
        core.vertex(VertexBuffer + 16 * v, static_cast<std::int16_t>((v * 37) % 200 - 100),
                    static_cast<std::int16_t>((v * 53) % 200 - 100), static_cast<std::int16_t>(v), 0x80402000u | v);
    }
    std::uint32_t at = core.list(List, {f::colorImage(320, 0x180000), f::matrix(Matrix, 0x4 | 0x2),
                                        f::matrix(Matrix, 0x2), f::viewport(Viewport), f::geometryMode(0xFFFFFFu, 0)});
    std::uint32_t drawn = 0;
    std::uint32_t changes = 0;
    while (drawn < Triangles) {
        if (changes < StateChanges) {
            // Prim colour, combine and geometry mode in turn.
            switch (changes % 3) {
            case 0: at = core.list(at, {{0xFA000000u, 0x10203000u + changes}}); break;
            case 1: at = core.list(at, {{0xFC000000u | (changes & 0xFFFFu), 0xFFFFF3F8u}}); break;
            default: at = core.list(at, {f::geometryMode(0xFFFFFFu, (changes & 1u) != 0 ? 0x200000u : 0u)}); break;
            }
            changes++;
        }
        at = core.list(at, {f::vertices(VertexBuffer, 32, 0)});
        for (std::uint32_t t = 0; t + 1 < 32 && drawn < Triangles; t += 2) {
            const std::uint32_t a = t, b = (t + 1) % 32, c = (t + 2) % 32, d = (t + 3) % 32;
            at = core.list(at, {{0x06000000u | (a << 17) | (b << 9) | (c << 1), (b << 17) | (d << 9) | (c << 1)}});
            drawn += 2;
        }
    }
    at = core.list(at, {f::fullSync(), f::endList()});
    return (at - List) + 16 * 32 * (Triangles / 32 + 1);
}

void BM_F3DEX2Frame(benchmark::State& run) {
    lanth_test::RendererCore core;
    Lanth::WorkloadQueue queue;
    Lanth::State::Context context = core.state->context;
    context.workloadQueue = &queue;
    core.state->setup(context);
    core.startTask();
    buildFrame(core);
    // Warm: every ring entry has reached its size. The queue's consumer is this loop.
    for (int i = 0; i < 8; i++) {
        core.run(List);
        const Lanth::Workload& frame = queue.workloads[queue.previousWorkloadIndex()];
        if (frame.drawData.triIndices.size() != 3 * Triangles) {
            run.SkipWithError("the frame did not record its triangles");
            return;
        }
        queue.finishWorkload();
    }
    std::vector<double> frameMs;
    allocations = 0;
    for (auto _ : run) {
        counting = true;
        const auto start = std::chrono::steady_clock::now();
        core.run(List);
        const auto end = std::chrono::steady_clock::now();
        counting = false;
        queue.finishWorkload();
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    zarn::bench::report_frames_against_budget(run, "ms_per_frame", frameMs, zarn::bench::frame_budget_ms);
    zarn::bench::report_figure(run, "allocations_per_frame",
                               static_cast<double>(allocations.load()) / static_cast<double>(frameMs.size()));
}
BENCHMARK(BM_F3DEX2Frame)->Iterations(zarn::bench::frame_tail_frames)->Unit(benchmark::kMillisecond);

} // namespace
