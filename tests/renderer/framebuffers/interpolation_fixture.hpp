#pragma once

// Synthetic workloads for frame matching: transforms with their matrix groups,
// framebuffer pairs, projections and draws, built the way the renderer core
// files them.

#include "lanth/framebuffers/interpolated_data.hpp"
#include "lanth/framebuffers/interpolation_matcher.hpp"
#include "lanth/framebuffers/workload_queue.hpp"

#include <bit>
#include <cstdint>
#include <memory>

namespace Lanth::test {

inline float4x4 translation(float x, float y, float z) {
    return translationMatrix({x, y, z});
}

inline float4x4 scaled(float x, float y, float z, float4 t = {0.0f, 0.0f, 0.0f, 1.0f}) {
    float4x4 m = float4x4::identity();
    m[0].x = x;
    m[1].y = y;
    m[2].z = z;
    m[3] = t;
    return m;
}

// A perspective projection matrix (row vectors, w = -z).
inline float4x4 perspective(float focal) {
    float4x4 m;
    m[0] = {focal, 0.0f, 0.0f, 0.0f};
    m[1] = {0.0f, focal, 0.0f, 0.0f};
    m[2] = {0.0f, 0.0f, -1.0f, -1.0f};
    m[3] = {0.0f, 0.0f, -2.0f, 0.0f};
    return m;
}

struct WorkloadBuilder {
    Workload& w;
    DrawData& d = w.drawData;

    explicit WorkloadBuilder(Workload& workload, std::uint64_t frame = 1) : w(workload) { DrawData::begin(w, frame); }

    std::uint32_t group(const MatrixGroup& g) {
        d.matrixGroups.push_back(g);
        return static_cast<std::uint32_t>(d.matrixGroups.size() - 1);
    }
    std::uint32_t group(std::uint32_t id, std::uint8_t order = 0) {
        MatrixGroup g;
        g.id = id;
        g.order = order;
        return group(g);
    }
    // A world transform whose vertices start at the current vertex count.
    std::uint32_t world(const float4x4& m, std::uint32_t groupIndex = 0) {
        d.worldTransforms.push_back(m);
        d.worldGroupIndices.push_back(groupIndex);
        d.worldFirstVertices.push_back(d.vertexCount());
        return static_cast<std::uint32_t>(d.worldTransforms.size() - 1);
    }
    // Vertices of the last world transform: positions, texture coordinates, zero deltas.
    void vertices(std::initializer_list<float> positions, std::initializer_list<float> texcoords) {
        const auto transform = static_cast<std::uint16_t>(d.worldTransforms.size() - 1);
        d.positions.insert(d.positions.end(), positions);
        d.texcoords.insert(d.texcoords.end(), texcoords);
        const std::size_t count = positions.size() / 3;
        for (std::size_t i = 0; i < count; i++) {
            d.positionDeltas.insert(d.positionDeltas.end(), {0.0f, 0.0f, 0.0f});
            d.texcoordDeltas.insert(d.texcoordDeltas.end(), {0.0f, 0.0f});
            d.worldIndices.push_back(transform);
            d.lookAtIndices.push_back(0);
        }
    }
    // A camera: view, projection and their product, with a centred full-frame viewport.
    std::uint32_t camera(const float4x4& view, const float4x4& proj, std::uint32_t groupIndex = 0) {
        d.viewTransforms.push_back(view);
        d.projTransforms.push_back(proj);
        d.viewProjTransforms.push_back(view * proj);
        d.viewProjGroupIndices.push_back(groupIndex);
        d.viewports.push_back(RSPViewport{{160.0f, 120.0f, 1.0f}, {160.0f, 120.0f, 0.0f}});
        ClipRatios ratios;
        ratios.values[0] = 1;
        ratios.values[1] = 1;
        ratios.values[2] = -1;
        ratios.values[3] = -1;
        d.viewportClipRatios.push_back(ratios);
        d.viewportOrigins.push_back(2048);
        return static_cast<std::uint32_t>(d.viewTransforms.size() - 1);
    }
    std::uint32_t pair(std::uint32_t color = 0x100000, std::uint32_t depth = 0x200000, std::uint16_t width = 320) {
        w.addFramebufferPair(color, 0, 2, width, depth);
        // Mark the pair in use so that the next pair is not a reuse of it.
        w.currentFramebufferPair().preOperations.emplace_back();
        return static_cast<std::uint32_t>(w.currentFramebufferPairIndex());
    }
    std::uint32_t projection(std::uint32_t transform, std::int32_t type = ProjectionType::Perspective) {
        return w.currentFramebufferPair().addProjection(static_cast<std::int32_t>(transform), type);
    }
    // A draw of the world transforms [lowest, highest] under the last projection.
    ProjectionDrawCall& draw(std::uint16_t lowest, std::uint16_t highest, std::uint32_t triangles = 2,
                             std::uint32_t combiner = 0x123456) {
        ProjectionDrawCall record;
        record.call.rangeMin = lowest;
        record.call.rangeMax = highest;
        record.call.triangleCount = triangles;
        record.call.colorCombiner[0] = combiner;
        record.call.scissorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
        w.currentFramebufferPair().addDrawCall(record);
        FramebufferPair& p = w.currentFramebufferPair();
        p.scissorUnion.merge(record.call.scissorRect);
        Projection& last = p.projections[p.projectionCount - 1];
        return last.drawCalls[last.drawCallCount - 1];
    }
};

// Draws world transform `moving` lit with texture generation through look-at
// 1 (turning with the frame) and a tile scrolling 4 a frame; then `still`
// with a draw of another key.
inline void addTurningScrollingDraws(WorkloadBuilder& b, float frame, std::uint32_t moving, std::uint32_t still) {
    b.d.lookAtIndices[0] = 1u << 2;
    b.d.triIndices = {0, 0, 0};
    b.d.lookAts = {RSPLookAt{}, RSPLookAt{{0.5f * frame, 0.0f, 1.0f}, {0.0f, 0.25f * frame, 0.0f}}};
    GPUTile tile;
    tile.words[GPUTile::MaskS] = 32;
    tile.words[GPUTile::ULS] = std::bit_cast<std::uint32_t>(4.0f * frame);
    b.d.tiles = {tile};
    b.d.tileTextureKeys.resize(1);
    ProjectionDrawCall& draw = b.draw(static_cast<std::uint16_t>(moving), static_cast<std::uint16_t>(moving));
    draw.call.tileIndex = 0;
    draw.call.tileCount = 1;
    draw.call.geometryMode = 0x60000;
    b.draw(static_cast<std::uint16_t>(still), static_cast<std::uint16_t>(still), 7);
}

// The queue's ring and the two alternating matchers, stepped like the workload thread does.
struct MatchingRun {
    std::unique_ptr<WorkloadQueue> queue = std::make_unique<WorkloadQueue>();
    InterpolationMatcher matchers[2];
    int currentMatcher = 1;
    std::uint8_t uploadsSubmitted = 0;
    std::uint8_t tileMotion = 0;
    std::uint8_t lookAtMatched = 0;

    Workload& workload(std::uint32_t index) { return queue->workloads[index]; }
    InterpolationMatcher& current() { return matchers[currentMatcher]; }
    InterpolationMatcher& previous() { return matchers[currentMatcher ^ 1]; }

    // Groups ring entry `index` in the other matcher and matches it against the last.
    // With an uploader the deltas go up through it on the worker.
    InterpolationMatcher& step(std::uint32_t index, RenderWorker* worker = nullptr,
                               BufferUploader* uploader = nullptr) {
        currentMatcher ^= 1;
        current().groupTransforms(queue->workloads, &index, 1);
        current().matchWorkloads(worker, *queue, previous(), uploader, uploadsSubmitted, tileMotion, lookAtMatched);
        return current();
    }
    WorkloadInterpolation& records(std::uint32_t index) { return current().workloadInterpolations[index]; }

    // An output frame of the last matched workload.
    InterpolationArguments arguments(float weight, float weightPrevious, RenderWorker* worker = nullptr) {
        InterpolationArguments a;
        a.worker = worker;
        a.queue = queue.get();
        a.current = &current();
        a.previous = &previous();
        a.weight = weight;
        a.weightPrevious = weightPrevious;
        return a;
    }
};

} // namespace Lanth::test
