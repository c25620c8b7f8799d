#pragma once

// The Direct3D 12 values a compute or graphics pipeline description becomes,
// as plain numbers (the API's own numbering), so that the tables are shared
// and checked on every platform. The Windows build fills the native records
// from them one to one.

#include "kestra/render_pipeline_types.hpp"

#include <cstdint>
#include <vector>

namespace kestra {

// Contract values ZERO to SRC_ALPHA_SAT keep theirs; the blend-factor and
// dual-source values skip the API's unused 12 and 13; anything else is ZERO.
std::uint32_t d3d12BlendValue(RenderBlend blend);
// SUBTRACT to MAX keep theirs; anything else is ADD (1).
std::uint32_t d3d12BlendOperationValue(RenderBlendOperation operation);
// One less for SET to OR_INVERTED (the API counts from CLEAR = 0); anything else CLEAR.
std::uint32_t d3d12LogicOperationValue(RenderLogicOperation operation);
// LESS to ALWAYS keep theirs; anything else NEVER (1).
std::uint32_t d3d12ComparisonValue(RenderComparisonFunction function);
// ZERO to DECREMENT_AND_WRAP keep theirs; anything else KEEP (1).
std::uint32_t d3d12StencilOpValue(RenderStencilOp op);
// NONE, FRONT and BACK are the API's own values; no other makes a pipeline.
constexpr bool d3d12CullModeValid(RenderCullMode mode) {
    return mode == RenderCullMode::NONE || mode == RenderCullMode::FRONT || mode == RenderCullMode::BACK;
}

// Strip-cut values: disabled, or the 16-bit cut index for strips.
inline constexpr std::uint32_t D3D12StripCutDisabled = 0;
inline constexpr std::uint32_t D3D12StripCut0xFFFF = 1;
std::uint32_t d3d12StripCutValue(RenderPrimitiveTopology topology);

// Topology types: undefined 0, point 1, line 2, triangle 3.
std::uint32_t d3d12TopologyTypeValue(RenderPrimitiveTopology topology);
// The topology a command list sets at bind time: lists and strips 1 to 5,
// undefined (0) for fans, which the API does not have, and anything else.
std::uint32_t d3d12PrimitiveTopologyValue(RenderPrimitiveTopology topology);

// The DXGI number of a depth-stencil format: the general mapping, except that
// the typeless 32-bit depth with stencil becomes its depth-stencil form.
inline constexpr std::int32_t DXGIFormatR32G8X24Typeless = 19;
inline constexpr std::int32_t DXGIFormatD32FloatS8X24Uint = 20;
std::int32_t d3d12DepthStencilFormatValue(RenderFormat format);

// One input element's slot class (0 per vertex, 1 per instance) and step rate.
struct D3D12InputStep {
    std::uint32_t classification = 0;
    std::uint32_t stepRate = 0;
};
// Per instance with step rate 1 when the slot named slotIndex is per-instance
// data; per vertex otherwise, also for a slot index no slot has.
D3D12InputStep d3d12InputStep(std::uint32_t slotIndex, const RenderInputSlot* slots, std::uint32_t slotCount);

// One render target's blend record in API numbers.
struct D3D12TargetBlendPlan {
    bool blendEnable = false;
    bool logicOpEnable = false;
    std::uint32_t srcBlend = 0;
    std::uint32_t destBlend = 0;
    std::uint32_t blendOp = 0;
    std::uint32_t srcBlendAlpha = 0;
    std::uint32_t destBlendAlpha = 0;
    std::uint32_t blendOpAlpha = 0;
    std::uint32_t logicOp = 0;
    std::uint8_t writeMask = 0;
};

struct D3D12StencilFacePlan {
    std::uint32_t failOp = 0;
    std::uint32_t depthFailOp = 0;
    std::uint32_t passOp = 0;
    std::uint32_t function = 0;
};

// Everything of a graphics pipeline state but shaders, root signature and
// input element names.
struct D3D12GraphicsPipelinePlan {
    bool alphaToCoverage = false;
    D3D12TargetBlendPlan targets[8];
    std::uint32_t cullMode = 0;
    bool frontCounterClockwise = false;
    std::int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool depthClip = false;
    bool depthEnable = false;
    bool depthWriteAll = false;
    std::uint32_t depthFunction = 0;
    bool stencilEnable = false;
    std::uint8_t stencilReadMask = 0;
    std::uint8_t stencilWriteMask = 0;
    D3D12StencilFacePlan frontFace;
    D3D12StencilFacePlan backFace;
    std::vector<D3D12InputStep> inputSteps;
    std::vector<std::int32_t> inputFormats;
    std::uint32_t stripCut = 0;
    std::uint32_t topologyType = 0;
    std::uint32_t renderTargetCount = 0;
    std::int32_t renderTargetFormats[8] = {};
    std::int32_t depthStencilFormat = 0;
    std::uint32_t sampleCount = 1;
    // What the command list sets when the pipeline is bound.
    std::uint32_t bindTopology = 0;
};

// False (and plan left partly filled) when the cull mode makes no pipeline.
bool planD3D12GraphicsPipeline(const RenderGraphicsPipelineDesc& desc, D3D12GraphicsPipelinePlan& plan);

} // namespace kestra
