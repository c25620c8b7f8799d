#pragma once

// The root signature a pipeline layout becomes, as plain records: the order of
// root parameters the command lists rely on (push-constant ranges first, then
// each set's view table and sampler table, then the root descriptors), the
// ranges of each table and the fixed samplers. The native build turns it into
// the API's records one to one.

#include "kestra/render_pipeline_types.hpp"

#include <cstdint>
#include <vector>

namespace kestra {

// Descriptor-range classes, numbered as the API numbers them.
enum class D3D12RangeClass : std::uint32_t { SRV = 0, UAV = 1, CBV = 2, SAMPLER = 3 };

// UNKNOWN and any value outside the table read as a shader resource view.
D3D12RangeClass d3d12RangeClass(RenderDescriptorRangeType type);

// Descriptor count of a boundless range.
inline constexpr std::uint32_t D3D12UnboundedRange = 0xFFFFFFFFu;

struct D3D12RangePlan {
    D3D12RangeClass rangeClass = D3D12RangeClass::SRV;
    std::uint32_t count = 0;
    std::uint32_t baseRegister = 0;
    std::uint32_t registerSpace = 0;
    std::uint32_t offsetInTable = 0;
};

struct D3D12StaticSamplerPlan {
    const RenderSampler* sampler = nullptr;
    std::uint32_t shaderRegister = 0;
    std::uint32_t registerSpace = 0;
};

enum class D3D12RootParameterKind { CONSTANTS, VIEW_TABLE, SAMPLER_TABLE, ROOT_DESCRIPTOR };

struct D3D12RootParameterPlan {
    D3D12RootParameterKind kind = D3D12RootParameterKind::CONSTANTS;
    // Constants and root descriptors.
    std::uint32_t shaderRegister = 0;
    std::uint32_t registerSpace = 0;
    std::uint32_t constantCount = 0;
    RenderRootDescriptorType rootDescriptorType = RenderRootDescriptorType::UNKNOWN;
    // Tables: their ranges in the plan's range list, and the stages of the
    // set they come from (NONE: every stage).
    std::uint32_t firstRange = 0;
    std::uint32_t rangeCount = 0;
    RenderShaderStageFlags stages = RenderShaderStageFlags::NONE;
};

struct D3D12RootDescriptorSlot {
    std::uint32_t rootParameterIndex = 0;
    RenderRootDescriptorType type = RenderRootDescriptorType::UNKNOWN;
};

struct D3D12RootSignaturePlan {
    std::vector<D3D12RootParameterPlan> parameters;
    std::vector<D3D12RangePlan> ranges;
    std::vector<D3D12StaticSamplerPlan> staticSamplers;
    // Per set: the root index its view table has, and its sampler table,
    // recorded whether or not the table exists.
    std::vector<std::uint32_t> viewTableIndices;
    std::vector<std::uint32_t> samplerTableIndices;
    std::vector<D3D12RootDescriptorSlot> rootDescriptors;
    bool isLocal = false;
    bool allowInputLayout = false;
};

// Fills plan (cleared first, its storage kept for the next layout).
void planD3D12RootSignature(const RenderPipelineLayoutDesc& desc, D3D12RootSignaturePlan& plan);

} // namespace kestra
