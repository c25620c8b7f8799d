#pragma once

// The state every raster pipeline is made from: the multisampling description,
// the switches a shader description fixes in a pipeline, the shared vertex
// input, and the one routine that creates a raster pipeline.

#include "lanth/records/draw_call.hpp"

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <memory>

namespace Lanth {

// The sample count asked for (2, 4 or 8) at the positions of
// halfPixelSampleLocations, where the device can place samples; one sample
// otherwise (any other count, or a device with the standard positions only).
// The first construction reports what was asked for, and whether it was refused.
struct Multisampling : kestra::RenderMultisampling {
    Multisampling() = default;
    Multisampling(std::uint32_t requestedSampleCount, bool programmableSamplePositions);
};

// The renderer moves its geometry half a pixel right and down, so an edge on a
// pixel boundary runs through pixel centres. Every position (sixteenths of a
// pixel from the centre) lies in the quarter right of and below the centre, 0
// to 7 on both axes: such an edge covers all of a pixel's samples or none, as
// the single sample at the centre does, and other edges still get their
// coverage. Assumed: the arrangement inside that quarter, one sample per row
// and column, in the shape of the graphics APIs' standard patterns halved.
struct HalfPixelSampleLocations {
    std::uint32_t sampleCount;
    kestra::RenderMultisamplingLocation locations[8];
};
inline constexpr HalfPixelSampleLocations halfPixelSampleLocations[] = {
    {2, {{6, 6}, {2, 2}}},
    {4, {{3, 1}, {7, 3}, {1, 5}, {5, 7}}},
    {8, {{4, 2}, {3, 5}, {6, 4}, {2, 1}, {1, 6}, {0, 3}, {5, 7}, {7, 0}}},
};

struct RasterPipelineOptions {
    kestra::RenderDevice* device = nullptr;
    const kestra::RenderPipelineLayout* pipelineLayout = nullptr;
    const kestra::RenderShader* vertexShader = nullptr;
    const kestra::RenderShader* pixelShader = nullptr;
    bool framebufferBlend = false;
    bool cullFront = false;
    bool noDepthClip = false;
    bool depthTest = false;
    bool depthWrite = false;
    bool alphaAccumulate = false;
    bool highPrecisionColor = false;
    Multisampling multisampling;
};

// What the vertex stage takes of a 2D draw per vertex: the draw's screen
// transform and its index, so that draws whose vertices follow each other
// draw as one.
struct RasterVertexDraw {
    float transform[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    std::uint32_t drawIndex = 0;
};
static_assert(sizeof(RasterVertexDraw) == 20);

// Four per-vertex slots: position, texture coordinate, colour, and the
// draw of each vertex (a RasterVertexDraw).
constexpr std::uint32_t RasterInputSlotCount = 4;
constexpr std::uint32_t RasterInputElementCount = 5;
extern const kestra::RenderInputSlot rasterInputSlots[RasterInputSlotCount];
extern const kestra::RenderInputElement rasterInputElements[RasterInputElementCount];

// The draw index the push constants give when the vertex stage is to take
// each vertex's draw from its RasterVertexDraw.
constexpr std::uint32_t RasterDrawFromVertices = 0xFFFFFFFFu;

// Fills the seven switches of options from the description.
void deriveRasterSwitches(const ShaderDescription& description, RasterPipelineOptions& options);

// The pipeline description buildRasterPipeline creates.
kestra::RenderGraphicsPipelineDesc rasterPipelineDesc(const RasterPipelineOptions& options);

std::unique_ptr<kestra::RenderPipeline> buildRasterPipeline(const RasterPipelineOptions& options);

} // namespace Lanth
