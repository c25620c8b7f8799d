#pragma once

#include "d3d12/d3d12_common.hpp"
#include "d3d12/d3d12_root_signature_plan.hpp"
#include "kestra/render_interface.hpp"

#include <vector>

namespace kestra {

class D3D12Device;

// A root signature and the root indices the command lists bind by.
class D3D12PipelineLayout : public RenderPipelineLayout {
public:
    ID3D12RootSignature* rootSignature = nullptr;
    D3D12Device* device = nullptr;
    std::vector<RenderPushConstantRange> pushConstantRanges;
    std::vector<std::uint32_t> setViewRootIndices;
    std::vector<std::uint32_t> setSamplerRootIndices;
    std::vector<D3D12RootDescriptorSlot> rootDescriptors;
    std::uint32_t setCount = 0;
    std::uint32_t rootCount = 0;

    D3D12PipelineLayout(D3D12Device* device, const RenderPipelineLayoutDesc& desc);
    ~D3D12PipelineLayout() override;
};

// The serialized root signature of a layout, null (after the serializer's
// message) when it cannot be serialized; plan receives the layout's plan.
ID3DBlob* serializeD3D12RootSignature(const RenderPipelineLayoutDesc& desc, D3D12RootSignaturePlan& plan);

} // namespace kestra
