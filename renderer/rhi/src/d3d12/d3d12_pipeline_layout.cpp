/*
 * Turns a pipeline layout description into a Direct3D 12 root signature. The description is first
 * planned as plain numbers, then copied into native records, serialized to a blob and given to the
 * device. The layout object keeps the resulting signature together with the root indices taken
 * from the same plan, so both describe one parameter order. A failure at either native step leaves
 * the signature null and is reported on the way, not thrown.
 */
#include "d3d12/d3d12_pipeline_layout.hpp"

#include "d3d12/d3d12_conversions.hpp"
#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_sampler.hpp"

#include <cstdio>
#include <vector>

namespace kestra {

// The caller owns the returned blob and must release it. The plan is filled before anything can
// fail, so it is usable even when the result is null.
ID3DBlob* serializeD3D12RootSignature(const RenderPipelineLayoutDesc& desc, D3D12RootSignaturePlan& plan) {
    planD3D12RootSignature(desc, plan);

    // Kept per thread and cleared, not freed, between layouts.
    thread_local std::vector<D3D12_ROOT_PARAMETER> parameters;
    thread_local std::vector<D3D12_DESCRIPTOR_RANGE> ranges;
    thread_local std::vector<D3D12_STATIC_SAMPLER_DESC> staticSamplers;
    parameters.clear();
    ranges.clear();
    staticSamplers.clear();

    // All ranges are pushed before any parameter is built, because table parameters store raw
    // pointers into this vector and a later push could reallocate it.
    for (const D3D12RangePlan& range : plan.ranges) {
        D3D12_DESCRIPTOR_RANGE native = {};
        native.RangeType = toD3D12(range.rangeClass);
        native.NumDescriptors = range.count;
        native.BaseShaderRegister = range.baseRegister;
        native.RegisterSpace = range.registerSpace;
        native.OffsetInDescriptorsFromTableStart = range.offsetInTable;
        ranges.push_back(native);
    }
    for (const D3D12RootParameterPlan& parameter : plan.parameters) {
        D3D12_ROOT_PARAMETER native = {};
        native.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
        // The native record holds its constants, table and descriptor in a union, so each case
        // writes just the member that its ParameterType selects.
        switch (parameter.kind) {
        case D3D12RootParameterKind::CONSTANTS:
            native.ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
            native.Constants.ShaderRegister = parameter.shaderRegister;
            native.Constants.RegisterSpace = parameter.registerSpace;
            native.Constants.Num32BitValues = parameter.constantCount;
            break;
        case D3D12RootParameterKind::VIEW_TABLE:
        case D3D12RootParameterKind::SAMPLER_TABLE:
            native.ShaderVisibility = d3d12TableVisibility(parameter.stages);
            native.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
            native.DescriptorTable.NumDescriptorRanges = parameter.rangeCount;
            // Each table owns a consecutive run of the shared range array: firstRange 2 with
            // rangeCount 3 covers ranges[2] to ranges[4].
            native.DescriptorTable.pDescriptorRanges = ranges.data() + parameter.firstRange;
            break;
        case D3D12RootParameterKind::ROOT_DESCRIPTOR:
            native.ParameterType = toD3D12(parameter.rootDescriptorType);
            native.Descriptor.ShaderRegister = parameter.shaderRegister;
            native.Descriptor.RegisterSpace = parameter.registerSpace;
            break;
        }
        parameters.push_back(native);
    }
    // A static sampler without a sampler object takes the description, border colour and
    // visibility value (0) of a default one.
    for (const D3D12StaticSamplerPlan& fixed : plan.staticSamplers) {
        const auto* sampler = static_cast<const D3D12Sampler*>(fixed.sampler);
        D3D12_SAMPLER_DESC samplerDesc = sampler != nullptr ? sampler->samplerDesc : d3d12SamplerDesc({});
        RenderBorderColor border = sampler != nullptr ? sampler->borderColor : RenderSamplerDesc().borderColor;
        std::uint32_t visibility = sampler != nullptr ? sampler->shaderVisibility : 0;
        staticSamplers.push_back(
            d3d12StaticSamplerDesc(samplerDesc, border, visibility, fixed.shaderRegister, fixed.registerSpace));
    }

    // The description only points into the vectors above, so they must stay unchanged until
    // serialization returns.
    D3D12_ROOT_SIGNATURE_DESC rootDesc = {};
    rootDesc.NumParameters = static_cast<UINT>(parameters.size());
    rootDesc.pParameters = parameters.empty() ? nullptr : parameters.data();
    rootDesc.NumStaticSamplers = static_cast<UINT>(staticSamplers.size());
    rootDesc.pStaticSamplers = staticSamplers.empty() ? nullptr : staticSamplers.data();
    rootDesc.Flags = D3D12_ROOT_SIGNATURE_FLAG_NONE;
    if (plan.isLocal) {
        rootDesc.Flags |= D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE;
    }
    if (plan.allowInputLayout) {
        rootDesc.Flags |= D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
    }

    ID3DBlob* signature = nullptr;
    ID3DBlob* errors = nullptr;
    // Version 1.0 matches the record types used here, which have no per-range or per-descriptor
    // flags.
    HRESULT result = D3D12SerializeRootSignature(&rootDesc, D3D_ROOT_SIGNATURE_VERSION_1_0, &signature, &errors);
    if (FAILED(result)) {
        if (errors != nullptr) {
            // The precision argument bounds the print by the blob's size, so the text need not end
            // in a null.
            std::fprintf(stderr, "%.*s\n", static_cast<int>(errors->GetBufferSize()),
                         static_cast<const char*>(errors->GetBufferPointer()));
        } else {
            std::fprintf(stderr, "\n");
        }
        releaseD3D12(errors);
        releaseD3D12(signature);
        return nullptr;
    }
    releaseD3D12(errors);
    return signature;
}

D3D12PipelineLayout::D3D12PipelineLayout(D3D12Device* parentDevice, const RenderPipelineLayoutDesc& desc)
    : device(parentDevice), setCount(desc.descriptorSetDescsCount) {
    // Copies the ranges, so the layout does not depend on the description's array afterwards.
    pushConstantRanges.assign(desc.pushConstantRanges, desc.pushConstantRanges + desc.pushConstantRangesCount);
    thread_local D3D12RootSignaturePlan plan;
    ID3DBlob* signature = serializeD3D12RootSignature(desc, plan);
    // Copied rather than moved, since the plan is reused by the next layout made on this thread.
    // This happens before the null check, so a failed layout still has its indices and counts.
    setViewRootIndices = plan.viewTableIndices;
    setSamplerRootIndices = plan.samplerTableIndices;
    rootDescriptors = plan.rootDescriptors;
    rootCount = static_cast<std::uint32_t>(plan.parameters.size());
    if (signature == nullptr) {
        return;
    }
    HRESULT result = device->device->CreateRootSignature(0, signature->GetBufferPointer(), signature->GetBufferSize(),
                                                         IID_PPV_ARGS(&rootSignature));
    // The blob is only input to the creation call and is released whether or not that succeeded.
    signature->Release();
    if (FAILED(result)) {
        printD3D12Failure("CreateRootSignature", result);
        // Null is the one sign of failure left on the object, as the constructor does not throw
        // for it.
        rootSignature = nullptr;
    }
}

D3D12PipelineLayout::~D3D12PipelineLayout() {
    releaseD3D12(rootSignature);
}

} // namespace kestra
