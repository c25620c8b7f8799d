#pragma once

#include "d3d12/d3d12_common.hpp"
#include "d3d12/d3d12_pipeline_plan.hpp"
#include "d3d12/d3d12_raytracing_plan.hpp"
#include "kestra/render_interface.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace kestra {

class D3D12Device;
class D3D12PipelineLayout;

class D3D12Pipeline : public RenderPipeline {
public:
    D3D12Device* device = nullptr;
    RenderPipelineType type = RenderPipelineType::UNKNOWN;

    D3D12Pipeline(D3D12Device* parentDevice, RenderPipelineType pipelineType)
        : device(parentDevice), type(pipelineType) {}

    // Program 0 for any name; ray-tracing pipelines have programs of their own.
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

// Null state when creation failed; command lists do not bind it then.
class D3D12ComputePipeline : public D3D12Pipeline {
public:
    ID3D12PipelineState* d3d = nullptr;

    D3D12ComputePipeline(D3D12Device* device, const RenderComputePipelineDesc& desc);
    ~D3D12ComputePipeline() override;

    void setName(const std::string& name) const override;
};

// The native records of a graphics pipeline state (shaders and root
// signature left to the caller); elements point at the description's names.
void fillD3D12GraphicsPipelineDesc(const D3D12GraphicsPipelinePlan& plan, const RenderGraphicsPipelineDesc& desc,
                                   D3D12_GRAPHICS_PIPELINE_STATE_DESC& state,
                                   std::vector<D3D12_INPUT_ELEMENT_DESC>& elements);

class D3D12GraphicsPipeline : public D3D12Pipeline {
public:
    ID3D12PipelineState* d3d = nullptr;
    std::vector<RenderInputSlot> inputSlots;
    D3D_PRIMITIVE_TOPOLOGY topology = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;

    D3D12GraphicsPipeline(D3D12Device* device, const RenderGraphicsPipelineDesc& desc);
    ~D3D12GraphicsPipeline() override;

    void setName(const std::string& name) const override;
};

class D3D12RaytracingPipeline : public D3D12Pipeline {
public:
    ID3D12StateObject* stateObject = nullptr;
    ID3D12StateObjectProperties* stateObjectProperties = nullptr;
    std::vector<D3D12ShaderIdentifier> programShaderIdentifiers;
    std::unordered_map<std::string, RenderPipelineProgram> nameProgramMap;
    const D3D12PipelineLayout* pipelineLayout = nullptr;

    D3D12RaytracingPipeline(D3D12Device* device, const RenderRaytracingPipelineDesc& desc,
                            const RenderPipeline* previousPipeline);
    ~D3D12RaytracingPipeline() override;

    void setName(const std::string& name) const override;
    // RenderUnknownProgramIndex for a name that is not a program.
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

} // namespace kestra
