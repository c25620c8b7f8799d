/*
 * Plain holders for samplers, shaders and acceleration structures: constructors store what they
 * are given or convert it, and the other Direct3D 12 code reads the public fields.
 */
#pragma once

#include "d3d12/d3d12_common.hpp"
#include "kestra/render_interface.hpp"

namespace kestra {

class D3D12Device;

// A record only: descriptor sets write it, root signatures fix it.
class D3D12Sampler : public RenderSampler {
public:
    D3D12_SAMPLER_DESC samplerDesc = {};
    D3D12Device* device = nullptr;
    RenderBorderColor borderColor = RenderBorderColor::UNKNOWN;
    std::uint32_t shaderVisibility = 0;

    D3D12Sampler(D3D12Device* device, const RenderSamplerDesc& desc);
};

class D3D12Shader : public RenderShader {
public:
    // A private copy, sized exactly to the size given; the caller's data is needed only during
    // construction.
    std::vector<std::uint8_t> bytes;
    std::string entryPointName;
    D3D12Device* device = nullptr;
    RenderShaderFormat format = RenderShaderFormat::UNKNOWN;

    D3D12Shader(D3D12Device* device, const void* data, std::uint64_t size, const char* entryPointName,
                RenderShaderFormat format);
    void reservedOperation() override {}
};

class D3D12AccelerationStructure : public RenderAccelerationStructure {
public:
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;
    // Where the structure lives: the constructor records this range and creates nothing on the
    // device.
    RenderBufferReference buffer;
    std::uint64_t size = 0;

    explicit D3D12AccelerationStructure(const RenderAccelerationStructureDesc& desc)
        : type(desc.type), buffer(desc.buffer), size(desc.size) {}
};

} // namespace kestra
