// Frame matching of one workload against the previous one on the CPU: 100
// projections under 10 cameras, 500 world transforms, 2,000 draws. The
// counters give microseconds per matching against the 16.7 ms frame it is
// made in: no plainer host code does the same matching.

#include "lanth/framebuffers/interpolation_matcher.hpp"
#include "lanth/framebuffers/workload_queue.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t Projections = 100;
constexpr std::uint32_t Cameras = 10;
constexpr std::uint32_t Transforms = 500;
constexpr std::uint32_t Draws = 2000;

float4x4 moved(float x, float y, float z) {
    return Lanth::translationMatrix({x, y, z});
}

// Fills one workload as the scene stands at the given time. Only positions depend on time; the
// order, counts and draw states are the same in every workload, so each item has a counterpart in
// the next one.
void fill(Lanth::Workload& w, float time) {
    Lanth::DrawData::begin(w, 1);
    Lanth::DrawData& d = w.drawData;
    for (std::uint32_t c = 0; c < Cameras; c++) {
        // Camera c stands at z = -5 - c - time, so camera 3 at time 2 is at -10. All cameras move
        // one unit between workloads.
        d.viewTransforms.push_back(moved(0.0f, 0.0f, -5.0f - static_cast<float>(c) - time));
        float4x4 proj = float4x4::identity();
        // Every camera gets this same projection, so they differ only in their view transforms.
        proj[2] = {0.0f, 0.0f, -1.0f, -1.0f};
        proj[3] = {0.0f, 0.0f, -2.0f, 0.0f};
        d.projTransforms.push_back(proj);
        d.viewProjTransforms.push_back(d.viewTransforms.back() * proj);
        d.viewProjGroupIndices.push_back(0);
        d.viewports.push_back(Lanth::RSPViewport{{160.0f, 120.0f, 1.0f}, {160.0f, 120.0f, 0.0f}});
        // Copies entry 0, which is already there after begin(). What is pushed here therefore
        // starts at index 1, and that is why the indices further down have 1 added.
        d.viewportClipRatios.push_back(d.viewportClipRatios[0]);
        d.viewportOrigins.push_back(2048);
    }
    for (std::uint32_t t = 0; t < Transforms; t++) {
        const float f = static_cast<float>(t);
        // Transform 10 in the workload at time 1 is at (11, 5, -10). Each transform moves one unit
        // in x per workload, and so does its neighbour's distance to it, which leaves near
        // candidates to choose between.
        d.worldTransforms.push_back(moved(f + time, f * 0.5f, -f));
        d.worldGroupIndices.push_back(0);
        // Has to be read before the four vertices below are added, so that it gives the first of
        // them.
        d.worldFirstVertices.push_back(d.vertexCount());
        for (int v = 0; v < 4; v++) {
            d.positions.insert(d.positions.end(), {f, static_cast<float>(v), time});
            d.positionDeltas.insert(d.positionDeltas.end(), {0.0f, 0.0f, 0.0f});
            d.texcoords.insert(d.texcoords.end(), {0.0f, 0.0f});
            d.texcoordDeltas.insert(d.texcoordDeltas.end(), {0.0f, 0.0f});
            d.worldIndices.push_back(static_cast<std::uint16_t>(t + 1));
        }
    }
    // Must come before any projection or draw, since these are added to the current pair.
    w.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
    Lanth::FramebufferPair& pair = w.currentFramebufferPair();
    for (std::uint32_t p = 0; p < Projections; p++) {
        // With 100 projections over 10 cameras, each camera is used by ten of them: projections 3,
        // 13 and 23 all use index 4.
        pair.addProjection(static_cast<std::int32_t>(1 + p % Cameras), Lanth::ProjectionType::Perspective);
        for (std::uint32_t k = 0; k < Draws / Projections; k++) {
            // A running number over all draws, 20 to a projection. Draw 505 gets transform 1 + 505
            // % 500 = 6, and every transform is drawn four times in all.
            const std::uint32_t i = p * (Draws / Projections) + k;
            Lanth::ProjectionDrawCall draw;
            const auto t = static_cast<std::uint16_t>(1 + i % Transforms);
            // An equal minimum and maximum ties the draw to a single transform.
            draw.call.rangeMin = t;
            draw.call.rangeMax = t;
            // Triangle counts run from 2 to 8 and the combiner takes 13 values, so the same
            // combination returns only after 91 draws. Both follow from i alone and so agree
            // between workloads.
            draw.call.triangleCount = 2 + i % 7;
            draw.call.colorCombiner[0] = 0x1000u + i % 13;
            draw.call.scissorRect = Lanth::FixedRect(0, 0, 1280, 960);
            pair.addDrawCall(draw);
        }
    }
}

struct Pair {
    std::unique_ptr<Lanth::WorkloadQueue> queue = std::make_unique<Lanth::WorkloadQueue>();
    // One matcher per workload, at the same index. Each matching is also given the matcher of the
    // workload before it, so they have to be run in order.
    Lanth::InterpolationMatcher matchers[3];
    std::uint8_t flags[3] = {};

    Pair() {
        fill(queue->workloads[0], 0.0f);
        fill(queue->workloads[1], 1.0f);
        fill(queue->workloads[2], 2.0f);
        // Workload 1 matched against 0, so that workload 2 finds history and an id map.
        const std::uint32_t zero = 0;
        const std::uint32_t one = 1;
        matchers[0].groupTransforms(queue->workloads, &zero, 1);
        // Workload 0 has no predecessor, so the still unused matcher 2 is passed in the place of
        // the previous one.
        matchers[0].matchWorkloads(nullptr, *queue, matchers[2], nullptr, flags[0], flags[1], flags[2]);
        matchers[1].groupTransforms(queue->workloads, &one, 1);
        matchers[1].matchWorkloads(nullptr, *queue, matchers[0], nullptr, flags[0], flags[1], flags[2]);
    }
    // Matches workload 2 against the results held in matcher 1. Neither the workloads nor matcher
    // 1's index changes between calls, so each iteration repeats the same matching.
    void matchNext() {
        const std::uint32_t two = 2;
        matchers[2].groupTransforms(queue->workloads, &two, 1);
        matchers[2].matchWorkloads(nullptr, *queue, matchers[1], nullptr, flags[0], flags[1], flags[2]);
    }
};

void BM_MatchWorkloadPair(benchmark::State& state) {
    Pair pair;
    double matchSeconds = 0.0;
    for (auto _ : state) {
        // Only the matching is between the two clock reads; building the three workloads and
        // matching the first two happens in Pair's constructor, before the loop.
        const auto start = std::chrono::steady_clock::now();
        pair.matchNext();
        const auto end = std::chrono::steady_clock::now();
        matchSeconds += std::chrono::duration<double>(end - start).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    const double microseconds = matchSeconds / iterations * 1e6;
    zarn::bench::report_against_budget(state, "us", microseconds, zarn::bench::frame_budget_us);
    std::uint32_t paired = 0;
    // Counts the world transforms that found a partner in the last iteration, so that a fast time
    // can be told from a matching that paired nothing.
    for (const Lanth::TransformInterpolation& r : pair.matchers[2].workloadInterpolations[2].worldTransforms) {
        paired += r.matched;
    }
    zarn::bench::report_figure(state, "pairedTransforms", paired);
}
BENCHMARK(BM_MatchWorkloadPair)->Unit(benchmark::kMicrosecond);

} // namespace
