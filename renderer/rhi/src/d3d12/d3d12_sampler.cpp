/*
 * Converts the sampler description once at construction and copies the shader's bytes and entry
 * point name (a null name becomes an empty string), without creating any native object.
 */
#include "d3d12/d3d12_sampler.hpp"

#include "d3d12/d3d12_conversions.hpp"

#include <cstring>

namespace kestra {

D3D12Sampler::D3D12Sampler(D3D12Device* parentDevice, const RenderSamplerDesc& desc)
    : samplerDesc(d3d12SamplerDesc(desc)), device(parentDevice), borderColor(desc.borderColor),
      shaderVisibility(desc.shaderVisibility) {}

D3D12Shader::D3D12Shader(D3D12Device* parentDevice, const void* data, std::uint64_t size, const char* entryPoint,
                         RenderShaderFormat shaderFormat)
    : bytes(static_cast<std::size_t>(size)), entryPointName(entryPoint != nullptr ? entryPoint : ""),
      device(parentDevice), format(shaderFormat) {
    // With size 0 data is never read, so it may be null.
    if (size > 0) {
        std::memcpy(bytes.data(), data, static_cast<std::size_t>(size));
    }
}

} // namespace kestra
