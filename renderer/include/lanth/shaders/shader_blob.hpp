#pragma once

// One prebuilt shader program in both compiled forms. A form this build could
// not produce is null with size 0 (DXIL needs the DirectX Shader Compiler).

#include "kestra/render_types.hpp"

#include <cstdint>

namespace Lanth {

struct ShaderBlob {
    const char* name = nullptr;
    const void* dxil = nullptr;
    std::uint64_t dxilSize = 0;
    const void* spirv = nullptr;
    std::uint64_t spirvSize = 0;
};

struct ShaderBlobForm {
    const void* data = nullptr;
    std::uint64_t size = 0;
};

// The form a shader format asks for; null and 0 for a format that is neither.
inline ShaderBlobForm shaderBlobForm(const ShaderBlob& blob, kestra::RenderShaderFormat format) {
    switch (format) {
    case kestra::RenderShaderFormat::DXIL: return {blob.dxil, blob.dxilSize};
    case kestra::RenderShaderFormat::SPIRV: return {blob.spirv, blob.spirvSize};
    default: return {};
    }
}

} // namespace Lanth
