#pragma once

// The per-draw arrays one output frame between two game frames reads: the
// matched tiles, look-ats, world transforms and cameras evaluated at the
// frame's weight and uploaded; and the compute pass that moves the vertices
// through the current and previous world matrices.

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/framebuffers/interpolation_matcher.hpp"
#include "lanth/shaders/descriptor_sets.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Lanth {

class ShaderLibrary;
struct RenderWorker;

struct InterpolationArguments {
    RenderWorker* worker = nullptr;
    WorkloadQueue* queue = nullptr;
    const InterpolationMatcher* current = nullptr;
    // Null when there is none.
    const InterpolationMatcher* previous = nullptr;
    float weight = 1.0f;
    float weightPrevious = 0.0f;
    // Projections only.
    float aspectRatioScale = 1.0f;
};

// The factor the first column of a projection is multiplied by.
float projectionAspectFactor(const Workload& workload, const ProjectionRef& ref, float aspectRatioScale);

// The rows of the inverse transpose of m's upper-left 3x3, in a 4x4 matrix.
float4x4 inverseTranspose3x3(const float4x4& m);

class InterpolatedDataHolder {
public:
    enum class Kind { Tiles, LookAts, Transforms, Projections };

    explicit InterpolatedDataHolder(Kind holderKind) : kind(holderKind) {}

    // A second start replaces the uploader.
    void start(RenderWorker* worker);
    // Writes the interpolated arrays into the grouped workloads.
    void copy(const InterpolationArguments& arguments);
    void upload(const InterpolationArguments& arguments);

    Kind kind;
    std::unique_ptr<BufferUploader> uploader;
    std::vector<BufferUploader::UploadRequest> requests;

private:
    void copyTiles(const InterpolationArguments& arguments);
    void copyLookAts(const InterpolationArguments& arguments);
    void copyTransforms(const InterpolationArguments& arguments);
    void copyProjections(const InterpolationArguments& arguments);
};

class WorldTransformPass {
public:
    // The layout of the pass's push constants.
    struct Constants {
        std::uint32_t vertexStart = 0;
        std::uint32_t vertexCount = 0;
        float prevFrameWeight = 0.0f;
        float curFrameWeight = 1.0f;
    };
    static_assert(sizeof(Constants) == 16);

    explicit WorldTransformPass(kestra::RenderDevice* device);

    // Takes the vertices not yet moved this frame and binds the workload's buffers.
    void prepare(Workload& workload, const InterpolationArguments& arguments);
    // Records the pass; nothing when every vertex was already moved.
    void dispatch(kestra::RenderCommandList* list, const ShaderLibrary& shaderLibrary);

    Constants constants;
    std::unique_ptr<DrawBuffersDescriptorSet> descriptorSet;

private:
    kestra::RenderBuffer* outputs[3] = {};
};

} // namespace Lanth
