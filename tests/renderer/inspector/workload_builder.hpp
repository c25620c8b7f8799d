#pragma once

// Small workloads for picking and the popups: rectangles and triangles at
// chosen screen places and depths.

#include "lanth/framebuffers/workload.hpp"

#include <initializer_list>
#include <vector>

namespace Lanth::test {

class WorkloadBuilder {
public:
    explicit WorkloadBuilder(Workload& target) : workload(target) {}

    FramebufferPair& pair() {
        if (workload.framebufferPairCount == 0 || workload.framebufferPairs.size() < workload.framebufferPairCount) {
            addPair();
        }
        return workload.framebufferPairs[workload.framebufferPairCount - 1];
    }
    void addPair() {
        workload.framebufferPairCount++;
        workload.framebufferPairs.resize(workload.framebufferPairCount);
    }
    Projection& projection(std::int32_t type) {
        FramebufferPair& current = pair();
        return current.projections[current.addProjection(0, type)];
    }
    // A rectangle in whole pixels.
    void rectangle(Projection& target, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
        ProjectionDrawCall entry;
        entry.call.rect = FixedRect(left * 4, top * 4, right * 4, bottom * 4);
        add(target, entry);
    }
    // Triangles of screen-space vertices (x, y, depth): through face indices
    // for 3D projections, as raw vertices otherwise.
    void triangles(Projection& target, std::initializer_list<float4> vertices) {
        ProjectionDrawCall entry;
        entry.call.triangleCount = static_cast<std::uint32_t>(vertices.size() / 3);
        DrawData& data = workload.drawData;
        if (target.is3D()) {
            entry.triIndexStart = static_cast<std::uint32_t>(data.triIndices.size());
            // Vertices are stored backwards and reached through the face
            // indices, so reading them in place would go wrong.
            const std::vector<float4> ordered(vertices);
            const std::uint32_t base = static_cast<std::uint32_t>(data.screenPositions.size());
            const std::uint32_t count = static_cast<std::uint32_t>(ordered.size());
            for (std::uint32_t i = count; i > 0; i--) {
                data.screenPositions.push_back(ordered[i - 1]);
            }
            for (std::uint32_t i = 0; i < count; i++) {
                data.triIndices.push_back(base + count - 1 - i);
            }
        } else {
            entry.rdpIndexStart = static_cast<std::uint32_t>(data.rdpPositions.size() / 4);
            for (const float4& v : vertices) {
                data.rdpPositions.insert(data.rdpPositions.end(), {v.x, v.y, v.z, v.w});
            }
        }
        add(target, entry);
    }

private:
    void add(Projection& target, ProjectionDrawCall& entry) {
        entry.call.uid = workload.drawCallCounter++;
        target.addDrawCall(entry);
    }

    Workload& workload;
};

} // namespace Lanth::test
