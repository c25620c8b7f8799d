#pragma once

// A workload's runs of draws into one colour image and its depth image, their
// projections and the draw records filed under each projection.

#include "lanth/records/draw_call.hpp"
#include "lanth/records/rdp_records.hpp"
#include "lanth/fixed_rect.hpp"
#include "lanth/framebuffers/framebuffer_operation.hpp"
#include "lanth/framebuffers/light_estimate.hpp"
#include "lanth/records/preset_records.hpp"

#include <cstdint>
#include <vector>

namespace Lanth {

struct ProjectionType {
    enum Enum : std::int32_t { None = 0, Perspective = 1, Orthographic = 2, Rectangle = 3, Triangle = 4 };
};

struct ProjectionDrawCall {
    DrawCall call;
    ShaderDescription shaderDesc;
    std::uint32_t rdpIndexStart = 0;
    std::uint32_t triIndexStart = 0;
    // Packed RGBA the inspector marks the draw with; 0 = none.
    std::uint32_t highlightColor = 0;
    std::uint8_t valid = 0;
    std::uint8_t interpolationEnabled = 1;
};

struct Projection {
    std::int32_t type = ProjectionType::None;
    // The view-projection transform the draws use; 0 for rectangles and triangles.
    std::int32_t transformIndex = 0;
    std::vector<ProjectionDrawCall> drawCalls;
    std::uint32_t drawCallCount = 0;
    // The console lights of the projection's lit draws.
    LightEstimate lightEstimate;
    // Scene lights; only the first lightCount are live.
    std::vector<PresetLight> lights;
    std::uint32_t lightCount = 0;
    FixedRect scissorUnion;
    std::uint8_t lightsChanged = 0;

    void reset();
    void addDrawCall(const ProjectionDrawCall& record);
    void addLight(const PresetLight& light);
    bool is3D() const { return type == ProjectionType::Perspective || type == ProjectionType::Orthographic; }
};

struct FramebufferPair {
    // Why a pair was closed.
    enum class EndReason : std::uint32_t {
        None = 0,
        ColorLoad = 1,
        DepthLoad = 2,
        ColorImageChanged = 3,
        DepthImageChanged = 4,
        FullSync = 5,
    };

    // Bits of flags.
    static constexpr std::uint32_t UsedAsDepth = 1u;

    RDPImage colorImage;
    std::uint32_t depthAddress = 0;
    // The framebuffer changed since it was last drawn: its target starts cleared.
    std::uint8_t colorChanged = 0;
    std::uint8_t depthChanged = 0;
    // UsedAsDepth: a later pair used this pair's 16-bit colour image as its depth image.
    std::uint32_t flags = 0;
    std::uint64_t displayListCount = 0;
    std::vector<Projection> projections;
    std::uint32_t projectionCount = 0;
    std::uint32_t displayListAddress = 0;
    std::uint32_t drawCallCount = 0;
    std::uint8_t usesDepthCompare = 0;
    std::uint8_t usesDepthUpdate = 0;
    std::uint8_t needsSync = 0;
    std::uint8_t fillRectsOnly = 1;
    std::vector<std::uint32_t> discardAddresses;
    std::vector<FramebufferOperation> preOperations;
    std::vector<FramebufferOperation> postOperations;
    std::uint32_t cycleTypeCounts[4] = {};
    // Union of the scissors draws were made under.
    FixedRect scissorUnion;
    // Union of the drawn bounds inside their scissors, in the colour image.
    FixedRect drawnRect;
    // The same for draws that write depth.
    FixedRect thirdRect;
    EndReason endReason = EndReason::None;

    void reset();
    void addDrawCall(const ProjectionDrawCall& record);
    bool findLastProjection(std::int32_t transformIndex, std::int32_t type) const;
    std::uint32_t addProjection(std::int32_t transformIndex, std::int32_t type);
    bool isEmpty() const;
    bool noRectReadsFramebuffer() const;
    // The console's depth clear: fill rectangles into an image a later pair
    // takes as its depth image. Such a pair draws into that depth image alone.
    bool clearsDepthOnly() const { return (flags & UsedAsDepth) != 0 && fillRectsOnly == 1 && drawCallCount > 0; }
};

} // namespace Lanth
