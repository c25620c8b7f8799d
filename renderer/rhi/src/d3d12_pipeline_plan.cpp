/*
 * Translates a renderer pipeline description into the plain numbers that Direct3D 12 expects,
 * without calling the API. The small value functions each convert one enum and replace
 * out-of-range input with a fixed fallback, so they never fail. planD3D12GraphicsPipeline runs
 * them over the whole description, section by section, and fills one plan. The cull mode is the
 * one setting it can reject.
 */
#include "d3d12/d3d12_pipeline_plan.hpp"

#include <algorithm>

namespace kestra {

namespace {

constexpr std::uint32_t valueOf(auto value) {
    return static_cast<std::uint32_t>(value);
}

// Keeps value when it lies in [low, high], else gives fallback.
constexpr std::uint32_t keptOr(std::uint32_t value, std::uint32_t low, std::uint32_t high, std::uint32_t fallback) {
    return value >= low && value <= high ? value : fallback;
}

} // namespace

std::uint32_t d3d12BlendValue(RenderBlend blend) {
    std::uint32_t value = valueOf(blend);
    if (value >= valueOf(RenderBlend::ZERO) && value <= valueOf(RenderBlend::SRC_ALPHA_SAT)) {
        return value;
    }
    // D3D12 leaves 12 and 13 unused between SRC_ALPHA_SAT (11) and BLEND_FACTOR (14), hence the
    // shift by two for the later factors. Anything outside both intervals becomes ZERO.
    if (value >= valueOf(RenderBlend::BLEND_FACTOR) && value <= valueOf(RenderBlend::INV_SRC1_ALPHA)) {
        return value + 2;
    }
    return valueOf(RenderBlend::ZERO);
}

std::uint32_t d3d12BlendOperationValue(RenderBlendOperation operation) {
    return keptOr(valueOf(operation), valueOf(RenderBlendOperation::SUBTRACT), valueOf(RenderBlendOperation::MAX),
                  valueOf(RenderBlendOperation::ADD));
}

std::uint32_t d3d12LogicOperationValue(RenderLogicOperation operation) {
    std::uint32_t value = valueOf(operation);
    // Values from SET to OR_INVERTED move down by one to reach D3D12's numbering; everything else
    // gives 0, which D3D12 reads as CLEAR.
    return value >= valueOf(RenderLogicOperation::SET) && value <= valueOf(RenderLogicOperation::OR_INVERTED)
               ? value - 1
               : 0;
}

std::uint32_t d3d12ComparisonValue(RenderComparisonFunction function) {
    return keptOr(valueOf(function), valueOf(RenderComparisonFunction::LESS), valueOf(RenderComparisonFunction::ALWAYS),
                  valueOf(RenderComparisonFunction::NEVER));
}

std::uint32_t d3d12StencilOpValue(RenderStencilOp op) {
    return keptOr(valueOf(op), valueOf(RenderStencilOp::ZERO), valueOf(RenderStencilOp::DECREMENT_AND_WRAP),
                  valueOf(RenderStencilOp::KEEP));
}

// Only strips can be restarted by a cut index, so list topologies leave the feature disabled.
std::uint32_t d3d12StripCutValue(RenderPrimitiveTopology topology) {
    return topology == RenderPrimitiveTopology::LINE_STRIP || topology == RenderPrimitiveTopology::TRIANGLE_STRIP
               ? D3D12StripCut0xFFFF
               : D3D12StripCutDisabled;
}

// The pipeline state needs just the primitive class, so lists and strips of the same primitive
// share a number. The exact topology is set on the command list and comes from
// d3d12PrimitiveTopologyValue.
std::uint32_t d3d12TopologyTypeValue(RenderPrimitiveTopology topology) {
    switch (topology) {
    case RenderPrimitiveTopology::POINT_LIST: return 1;
    case RenderPrimitiveTopology::LINE_LIST:
    case RenderPrimitiveTopology::LINE_STRIP: return 2;
    case RenderPrimitiveTopology::TRIANGLE_LIST:
    case RenderPrimitiveTopology::TRIANGLE_STRIP:
    case RenderPrimitiveTopology::TRIANGLE_FAN: return 3;
    default: return 0;
    }
}

// Values between POINT_LIST and TRIANGLE_STRIP pass through unchanged; the rest give 0, D3D12's
// undefined topology.
std::uint32_t d3d12PrimitiveTopologyValue(RenderPrimitiveTopology topology) {
    return keptOr(valueOf(topology), valueOf(RenderPrimitiveTopology::POINT_LIST),
                  valueOf(RenderPrimitiveTopology::TRIANGLE_STRIP), 0);
}

// The format table keeps the combined depth-stencil format typeless, but a depth-stencil target
// needs a typed one, so that value is swapped here. Other values pass through, including the -1
// given for an unknown format.
std::int32_t d3d12DepthStencilFormatValue(RenderFormat format) {
    std::int32_t value = dxgiFormatValue(format);
    return value == DXGIFormatR32G8X24Typeless ? DXGIFormatD32FloatS8X24Uint : value;
}

// The first slot entry whose index matches decides, even if a later one has the same index.
// Per-instance data gives {1, 1}; per-vertex data, or a slot that is not listed, gives {0, 0}.
D3D12InputStep d3d12InputStep(std::uint32_t slotIndex, const RenderInputSlot* slots, std::uint32_t slotCount) {
    for (std::uint32_t i = 0; i < slotCount; i++) {
        if (slots[i].index == slotIndex) {
            if (slots[i].classification == RenderInputSlotClassification::PER_INSTANCE_DATA) {
                return {1, 1};
            }
            break;
        }
    }
    return {0, 0};
}

// Clears the plan before filling it, so one object can be reused. When the result is false the
// plan is only partly filled: blend and rasterizer values are set, while depth, input and target
// format values keep their defaults.
bool planD3D12GraphicsPipeline(const RenderGraphicsPipelineDesc& desc, D3D12GraphicsPipelinePlan& plan) {
    plan = {};
    plan.alphaToCoverage = desc.alphaToCoverageEnabled;
    // D3D12 binds at most eight render targets, so a count of 10 is planned as 8.
    std::uint32_t targetCount = std::min<std::uint32_t>(desc.renderTargetCount, 8);
    for (std::uint32_t i = 0; i < targetCount; i++) {
        const RenderBlendDesc& blend = desc.renderTargetBlend[i];
        D3D12TargetBlendPlan& target = plan.targets[i];
        target.blendEnable = blend.blendEnabled;
        // The logic operation is a setting of the whole pipeline here, so each target receives the
        // same copy.
        target.logicOpEnable = desc.logicOpEnabled;
        target.srcBlend = d3d12BlendValue(blend.srcBlend);
        target.destBlend = d3d12BlendValue(blend.dstBlend);
        target.blendOp = d3d12BlendOperationValue(blend.blendOp);
        target.srcBlendAlpha = d3d12BlendValue(blend.srcBlendAlpha);
        target.destBlendAlpha = d3d12BlendValue(blend.dstBlendAlpha);
        target.blendOpAlpha = d3d12BlendOperationValue(blend.blendOpAlpha);
        target.logicOp = d3d12LogicOperationValue(desc.logicOp);
        target.writeMask = blend.renderTargetWriteMask;
    }

    plan.cullMode = valueOf(desc.cullMode);
    plan.frontCounterClockwise = desc.frontFace == RenderFrontFace::COUNTER_CLOCKWISE;
    plan.depthBias = desc.depthBias;
    plan.depthBiasClamp = desc.depthBiasClamp;
    plan.slopeScaledDepthBias = desc.slopeScaledDepthBias;
    plan.depthClip = desc.depthClipEnabled;
    // The cull mode was cast above without a fallback, so it must be checked before the plan can
    // count as complete.
    if (!d3d12CullModeValid(desc.cullMode)) {
        return false;
    }

    plan.depthEnable = desc.depthEnabled;
    plan.depthWriteAll = desc.depthWriteEnabled;
    plan.depthFunction = d3d12ComparisonValue(desc.depthFunction);
    plan.stencilEnable = desc.stencilEnabled;
    // D3D12 stencil masks are 8 bits wide; a mask of 0x1FF is stored as 0xFF.
    plan.stencilReadMask = static_cast<std::uint8_t>(desc.stencilReadMask & 0xFF);
    plan.stencilWriteMask = static_cast<std::uint8_t>(desc.stencilWriteMask & 0xFF);
    auto face = [](const RenderStencilFace& from) {
        // Positional initialisation: the order fail, depth fail, pass, comparison must match the
        // fields of D3D12StencilFacePlan.
        return D3D12StencilFacePlan{d3d12StencilOpValue(from.failOp), d3d12StencilOpValue(from.depthFailOp),
                                    d3d12StencilOpValue(from.passOp), d3d12ComparisonValue(from.compareFunction)};
    };
    plan.frontFace = face(desc.stencilFrontFace);
    plan.backFace = face(desc.stencilBackFace);

    for (std::uint32_t i = 0; i < desc.inputElementsCount; i++) {
        const RenderInputElement& element = desc.inputElements[i];
        // inputSteps and inputFormats grow together, so entry i of both belongs to input element
        // i.
        plan.inputSteps.push_back(d3d12InputStep(element.slotIndex, desc.inputSlots, desc.inputSlotsCount));
        plan.inputFormats.push_back(dxgiFormatValue(element.format));
    }

    plan.stripCut = d3d12StripCutValue(desc.primitiveTopology);
    plan.topologyType = d3d12TopologyTypeValue(desc.primitiveTopology);
    // The capped count is stored, not the requested one, so it agrees with the targets and formats
    // filled in.
    plan.renderTargetCount = targetCount;
    for (std::uint32_t i = 0; i < targetCount; i++) {
        plan.renderTargetFormats[i] = dxgiFormatValue(desc.renderTargetFormat[i]);
    }
    plan.depthStencilFormat = d3d12DepthStencilFormatValue(desc.depthTargetFormat);
    plan.sampleCount = desc.multisampling.sampleCount;
    plan.bindTopology = d3d12PrimitiveTopologyValue(desc.primitiveTopology);
    return true;
}

} // namespace kestra
