#pragma once

// The raster pipeline built for exactly one shader description: the prebuilt
// programs with the description's five words as constants. On SPIR-V the
// specialisable modules are specialised and folded; the DXIL path needs the
// DirectX Shader Compiler, which this build does not have.

#include "lanth/records/draw_call.hpp"
#include "lanth/shaders/raster_flags.h"
#include "lanth/shaders/raster_pipeline.hpp"
#include "lanth/shaders/spirv_parser.hpp"

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lanth {

class ShaderCompiler;

struct RasterShaderText {
    std::string vertexText;
    std::string pixelText;
};

class RasterShader {
public:
    // Smooth shading: no separate flat-shaded colour.
    static constexpr std::uint32_t NoFlatColorFlag = FlagSmoothShading;

    // Builds both programs and the pipeline. Raises std::runtime_error
    // "Shader compilation error: …" when a program cannot be made, and then
    // leaves no pipeline.
    RasterShader(kestra::RenderDevice* device, const ShaderDescription& description,
                 const kestra::RenderPipelineLayout* pipelineLayout, kestra::RenderShaderFormat shaderFormat,
                 const Multisampling& multisampling, const ShaderCompiler* shaderCompiler,
                 const SpirvParser* spirvModules);
    ~RasterShader();
    RasterShader(const RasterShader&) = delete;
    RasterShader& operator=(const RasterShader&) = delete;

    static RasterShaderText generateHLSL(const ShaderDescription& description);

    // The module slots a description specialises.
    static std::uint32_t vertexModuleSlot(const ShaderDescription& description);
    static std::uint32_t pixelModuleSlot(const ShaderDescription& description, std::uint32_t sampleCount);

    // Specialises both modules into the calling thread's buffers, which stay
    // valid until its next call. False when a module is missing or its
    // specialisation failed. With memoryRead the pixel module's blender reads
    // the memory colour from set 4; without, the module never names set 4.
    static bool specializeModules(const ShaderDescription& description, std::uint32_t sampleCount,
                                  const SpirvParser* spirvModules, const std::vector<std::uint8_t>*& vertexBytes,
                                  const std::vector<std::uint8_t>*& pixelBytes, bool memoryRead = false);

    ShaderDescription description;
    // The pipeline's blender reads the memory colour from set 4.
    bool memoryRead = false;
    kestra::RenderDevice* device = nullptr;
    std::unique_ptr<kestra::RenderPipeline> pipeline;
};

} // namespace Lanth
