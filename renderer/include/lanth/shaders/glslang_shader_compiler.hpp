#pragma once

// The shader compiler back end of builds without the DirectX Shader Compiler:
// glslang's HLSL front end compiles to SPIR-V. DXIL output and library links
// need the DirectX compiler; here they fail like a compiler that lacks them.

#include "lanth/shaders/shader_compiler.hpp"

namespace Lanth {

class GlslangShaderCompilerBackend final : public ShaderCompilerBackend {
public:
    ShaderStatus createCompiler(std::unique_ptr<ShaderCompilerObject>& compiler) override;
    ShaderStatus createUtils(std::unique_ptr<ShaderUtilsObject>& utils) override;
    // There is no DXIL linker here.
    ShaderStatus createLinker(std::unique_ptr<ShaderLinkerObject>& linker) override;
};

} // namespace Lanth
