#pragma once

// Frame matching: groups a workload's projections by camera, pairs the groups
// with the previous workload's, pairs their draws by an identity key, and from
// those pairs the world transforms, tiles and look-ats, leaving per element
// what the output frames between the two game frames interpolate.

#include "lanth/framebuffers/interpolation_deltas.hpp"
#include "lanth/framebuffers/transform_interpolation.hpp"
#include "lanth/framebuffers/workload.hpp"
#include "lanth/records/presets.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace Lanth {

class BufferUploader;
class WorkloadQueue;
struct RenderWorker;

struct ProjectionRef {
    std::uint32_t workloadIndex = 0;
    std::uint32_t fbPairIndex = 0;
    std::uint32_t projectionIndex = 0;
};

// Projections of one camera; the first member stands for the group.
using ProjectionGroup = std::vector<ProjectionRef>;

// The records of one workload, against the previous workload it was matched to.
struct WorkloadInterpolation {
    std::vector<TransformInterpolation> viewProjTransforms;
    std::vector<TransformInterpolation> worldTransforms;
    std::vector<TileInterpolation> tiles;
    std::vector<LookAtInterpolation> lookAts;
    // One bit per element of the previous workload, set once it was paired.
    std::vector<bool> previousWorldUsed;
    std::vector<bool> previousTileUsed;
    std::vector<bool> previousLookAtUsed;
    std::uint32_t previousWorkloadIndex = 0;
    std::uint8_t hasPrevious = 0;
};

// The score of pairing two world transforms; lower is closer.
struct TransformDistance {
    float position = 3.4028235e38f;
    float orientation = 3.4028235e38f;
    float screen = 3.4028235e38f;
    bool valid = false;
};

// The workload queue's ring of entries.
using WorkloadRing = std::array<Workload, 4>;

// History may be null. Matrices are row-major with the translation in row 3.
TransformDistance transformDistance(const float4x4& currentWorld, const float4x4& currentViewProj,
                                    const float4x4& previousWorld, const float4x4& previousViewProj,
                                    const TransformInterpolation* history);

// Rebuilds the workload's id map and its list of id-0 world transforms.
void buildMatrixIdMap(Workload& workload);

class InterpolationMatcher {
public:
    // A group keys at most this many members, a projection this many draws;
    // the rest get no key.
    static constexpr std::uint32_t MaxGroupMembers = 1024;
    static constexpr std::uint32_t MaxProjectionDraws = 1u << 20;

    // Groups the projections of the given ring entries afresh.
    void groupTransforms(WorkloadRing& workloads, const std::uint32_t* indices, std::uint32_t count);
    // Pairs this matcher's workloads with the previous matcher's. A null
    // uploader (tests on the CPU) leaves the deltas where they were written.
    void matchWorkloads(RenderWorker* worker, WorkloadQueue& queue, const InterpolationMatcher& previous,
                        BufferUploader* uploader, std::uint8_t& uploadsSubmitted, std::uint8_t& tileMotion,
                        std::uint8_t& lookAtMatched);
    bool usesFreeCamera(const WorkloadRing& workloads) const;

    // Pairs world transform a of current with b of previous.
    static void makeInterpolation(Workload& current, const Workload& previous, WorkloadInterpolation& records,
                                  const WorkloadInterpolation* history, std::uint32_t a, std::uint32_t b,
                                  VertexDeltaFlags& flags);

    PresetScene presetScene;
    // Indexed by ring index once grouped.
    std::vector<WorkloadInterpolation> workloadInterpolations;
    std::vector<ProjectionGroup> perspectiveGroups;
    std::vector<ProjectionGroup> orthographicGroups;
    std::vector<std::uint32_t> workloadIndices;
    std::uint8_t matched = 0;

private:
    bool belongsToGroup(const WorkloadRing& workloads, const ProjectionGroup& group,
                        const ProjectionRef& candidate) const;
    void matchGroupLists(WorkloadRing& workloads, const InterpolationMatcher& previous,
                         const std::vector<ProjectionGroup>& currentGroups,
                         const std::vector<ProjectionGroup>& previousGroups, std::uint8_t& tileMotion,
                         std::uint8_t& lookAtMatched);
    void matchGroupPair(WorkloadRing& workloads, const InterpolationMatcher& previous, const ProjectionGroup& group,
                        const ProjectionGroup& previousGroup, std::uint8_t& tileMotion, std::uint8_t& lookAtMatched);
};

} // namespace Lanth
