#pragma once

// The state every raster pipeline is made from: the multisampling description,
// the switches a shader description fixes in a pipeline, the shared vertex
// input, and the one routine that creates a raster pipeline.

#include "lanth/draw_call.hpp"

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <memory>

namespace Lanth {

// The sample count asked for (2, 4 or 8; anything else is one sample), at the
// standard positions; the first construction reports what was asked for.
struct Multisampling : kestra::RenderMultisampling {
    Multisampling() = default;
    Multisampling(std::uint32_t requestedSampleCount, bool programmableSamplePositions);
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

// Three per-vertex slots: position, texture coordinate, colour.
extern const kestra::RenderInputSlot rasterInputSlots[3];
extern const kestra::RenderInputElement rasterInputElements[3];

// Fills the seven switches of options from the description.
void deriveRasterSwitches(const ShaderDescription& description, RasterPipelineOptions& options);

// The pipeline description buildRasterPipeline creates.
kestra::RenderGraphicsPipelineDesc rasterPipelineDesc(const RasterPipelineOptions& options);

std::unique_ptr<kestra::RenderPipeline> buildRasterPipeline(const RasterPipelineOptions& options);

} // namespace Lanth
