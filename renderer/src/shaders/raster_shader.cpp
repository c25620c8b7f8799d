/*
 * Builds a graphics pipeline specialised for one shader description. For SPIR-V the constructor
 * picks a parsed vertex and pixel module, fixes the description's words in them as specialisation
 * constants, creates the shaders and then the pipeline. Any other format ends in an exception, as
 * does each failed step, so a constructed object has a pipeline. generateHLSL expresses the same
 * specialisation as source text and is not part of that path.
 */
#include "lanth/shaders/raster_shader.hpp"

#include "lanth/shaders/raster_pipeline.hpp"
#include "lanth/shaders/spirv_optimizer.hpp"

#include <stdexcept>

namespace Lanth {

using namespace kestra;

namespace {

// Heads both generated programs. The struct has to declare each member that toRenderParams assigns
// by name.
constexpr char prelude[] = "uint select_uint(bool cond, uint val1, uint val2) {\r\n"
                           "    return select(cond, val1, val2);\r\n"
                           "}\r\n"
                           "int select_int(bool cond, int val1, int val2) {\r\n"
                           "    return select(cond, val1, val2);\r\n"
                           "}\r\n"
                           " typedef uint RenderFlags;\r\n"
                           "    struct RenderParams {\r\n"
                           "        uint ccL;\r\n"
                           "        uint ccH;\r\n"
                           "        uint omL;\r\n"
                           "        uint omH;\r\n"
                           "        RenderFlags flags;\r\n"
                           "    };\r\n"
                           "\r\n";

// The parameter list is left open on purpose: generateHLSL closes it, with or without the flat
// colour output.
constexpr char vertexDeclaration[] =
    "void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, out float4, out "
    "float4);[shader(\"vertex\")]void VSMain(   in float4 iPosition : POSITION,   in float2 iUV : TEXCOORD,   in "
    "float4 iColor : COLOR,   out float4 oPosition : SV_POSITION,   out float2 oUV : TEXCOORD,   out float4 "
    "oSmoothColor : COLOR0";

// Left open in the same way, so that the flat colour input can go in before the two outputs.
constexpr char pixelDeclaration[] =
    "bool RasterPS(const RenderParams, float4, float2, float4, float4, bool, out float4, out float4);[shader("
    "\"pixel\")]void PSMain(  in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 "
    "vertexSmoothColor : COLOR0";

// Both the generated text and the module slots ask this one question, which keeps the vertex
// outputs and the pixel inputs in step.
bool noFlatColor(const ShaderDescription& description) {
    return (description.flags & RasterShader::NoFlatColorFlag) != 0;
}

// A compile thread's specialisation list and output buffers, reused by every build on it.
struct SpecializationScratch {
    // The description's five words, then whether the blender reads the target.
    SpirvSpecConstant constants[6];
    std::vector<std::uint8_t> vertexBytes;
    std::vector<std::uint8_t> pixelBytes;

    // The ids 0 to 5 and the one-word value lists are set up once per thread; later builds
    // overwrite only values[0] and allocate nothing for them.
    SpecializationScratch() {
        for (std::uint32_t i = 0; i < 6; i++) {
            constants[i].specId = i;
            constants[i].values.assign(1, 0);
        }
    }
};

// Throwing from the constructor leaves no half-built shader behind. The cache's worker catches it
// as a std::exception and prints the message.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("Shader compilation error: " + what);
}

} // namespace

// Writes the words as decimal literals. The U suffix keeps large mode and combiner words unsigned;
// omL 16 becomes "rp.omL = 16U;".
std::string ShaderDescription::toRenderParams(const ShaderDescription& description) {
    return "RenderParams rp;rp.omL = " + std::to_string(description.omL) +
           "U;rp.omH = " + std::to_string(description.omH) + "U;rp.ccL = " + std::to_string(description.ccL) +
           "U;rp.ccH = " + std::to_string(description.ccH) + "U;rp.flags = " + std::to_string(description.flags) + ";";
}

// Produces both stages with the description baked into getRenderParams, so a compiler can fold the
// branches that depend on it. Both stages share the same head and must agree on whether COLOR1
// exists.
RasterShaderText RasterShader::generateHLSL(const ShaderDescription& description) {
    const std::string head = std::string(prelude) + "RenderParams getRenderParams() {" +
                             ShaderDescription::toRenderParams(description) + "; return rp; }";
    // Without a flat colour, COLOR1 disappears from the interface. RasterVS still needs somewhere
    // to write it, so the vertex text declares a local, and the pixel text passes the smooth
    // colour in its place.
    const bool flatLocal = noFlatColor(description);
    RasterShaderText text;
    text.vertexText = head + vertexDeclaration +
                      (flatLocal ? ") { float4 oFlatColor;" : ", out float4 oFlatColor : COLOR1) {") +
                      "   RasterVS(getRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, "
                      "oFlatColor);}";
    // A false result from RasterPS discards the pixel. The two outputs go to SV_TARGET0 and
    // SV_TARGET1, the second being the factor for dual-source blending.
    text.pixelText = head + pixelDeclaration +
                     (flatLocal ? "" : ", nointerpolation in float4 vertexFlatColor : COLOR1") +
                     ", out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {" +
                     (flatLocal ? "float4 vertexFlatColor = vertexSmoothColor;" : "") +
                     "   float4 resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), vertexPosition, "
                     "vertexUV, vertexSmoothColor, vertexFlatColor, false, resultColor, resultAlpha)) discard;   "
                     "pixelColor = resultColor;   pixelAlpha = resultAlpha;}";
    return text;
}

// Slot numbers index the array filled by RasterShaderUber::parseSPIRVModules, so its table and
// these two functions must change together.
std::uint32_t RasterShader::vertexModuleSlot(const ShaderDescription& description) {
    return noFlatColor(description) ? 0 : 1;
}

// Two or more samples select the multisampled module, one slot above the plain one. With a flat
// colour and 4 samples the slot is 9; without a flat colour and 1 sample it is 2.
std::uint32_t RasterShader::pixelModuleSlot(const ShaderDescription& description, std::uint32_t sampleCount) {
    const bool multisampled = sampleCount >= 2;
    if (noFlatColor(description)) {
        return multisampled ? 3 : 2;
    }
    return multisampled ? 9 : 8;
}

// Specialises both modules into buffers owned by the calling thread and returns pointers to them.
// The bytes last until the next call on the same thread, so the caller must use them before that.
// The pointers are set even on failure, so the return value has to be checked first. The modules
// must already have been parsed.
bool RasterShader::specializeModules(const ShaderDescription& description, std::uint32_t sampleCount,
                                     const SpirvParser* spirvModules, const std::vector<std::uint8_t>*& vertexBytes,
                                     const std::vector<std::uint8_t>*& pixelBytes, bool memoryRead) {
    thread_local SpecializationScratch scratch;
    // By SpecId: the other modes come first although the combiner leads the description.
    scratch.constants[0].values[0] = description.omL;
    scratch.constants[1].values[0] = description.omH;
    scratch.constants[2].values[0] = description.ccL;
    scratch.constants[3].values[0] = description.ccH;
    scratch.constants[4].values[0] = description.flags;
    scratch.constants[5].values[0] = memoryRead ? 1u : 0u;
    const SpirvParser& vertexModule = spirvModules[vertexModuleSlot(description)];
    const SpirvParser& pixelModule = spirvModules[pixelModuleSlot(description, sampleCount)];
    vertexBytes = &scratch.vertexBytes;
    pixelBytes = &scratch.pixelBytes;
    const bool vertexDone = SpirvOptimizer::run(vertexModule, scratch.constants, 6, scratch.vertexBytes, true);
    // The pixel module is skipped once the vertex module has failed, as neither would be used.
    const bool pixelDone =
        vertexDone && SpirvOptimizer::run(pixelModule, scratch.constants, 6, scratch.pixelBytes, true);
    return vertexDone && pixelDone;
}

// The optimised bytes sit in thread-local buffers, so several threads can construct shaders at
// once without sharing them. The description, device and layout are used here while the pipeline
// is being built.
RasterShader::RasterShader(RenderDevice* renderDevice, const ShaderDescription& shaderDescription,
                           const RenderPipelineLayout* pipelineLayout, RenderShaderFormat shaderFormat,
                           const Multisampling& multisampling, const ShaderCompiler* shaderCompiler,
                           const SpirvParser* spirvModules)
    : description(shaderDescription), device(renderDevice) {
    std::unique_ptr<RenderShader> vertexShader;
    std::unique_ptr<RenderShader> pixelShader;
    if (shaderFormat == RenderShaderFormat::SPIRV) {
        const std::vector<std::uint8_t>* vertexBytes = nullptr;
        const std::vector<std::uint8_t>* pixelBytes = nullptr;
        // A module that could not be specialised is never handed to the device.
        // Where the device reads render targets, a blender that reads memory reads it from the target.
        RasterPipelineOptions switches;
        // The switches are needed before the modules are specialised, because the sixth constant
        // depends on whether the blender reads the target. They are derived again below into the
        // options that build the pipeline.
        deriveRasterSwitches(description, switches);
        memoryRead = device->getCapabilities().renderTargetRead && switches.framebufferBlend;
        if (!specializeModules(description, multisampling.sampleCount, spirvModules, vertexBytes, pixelBytes,
                               memoryRead)) {
            fail("the raster modules could not be specialised.");
        }
        vertexShader = device->createShader(vertexBytes->data(), vertexBytes->size(), "VSMain", shaderFormat);
        pixelShader = device->createShader(pixelBytes->data(), pixelBytes->size(), "PSMain", shaderFormat);
    } else {
        // Linking needs the prebuilt DXIL raster libraries, which only a build
        // with the DirectX Shader Compiler has.
        (void)shaderCompiler;
        fail("this build has no DXIL raster libraries to link with.");
    }
    // Creation may yield null without throwing, so both results are tested before their raw
    // pointers go into the options.
    if (vertexShader == nullptr || pixelShader == nullptr) {
        fail("the device refused a raster shader.");
    }
    RasterPipelineOptions options;
    options.device = device;
    options.pipelineLayout = pipelineLayout;
    // The options borrow these pointers. The owners are locals of this constructor, so they
    // outlive the pipeline's creation and are released when it returns.
    options.vertexShader = vertexShader.get();
    options.pixelShader = pixelShader.get();
    deriveRasterSwitches(description, options);
    options.multisampling = multisampling;
    pipeline = buildRasterPipeline(options);
    if (pipeline == nullptr) {
        fail("the raster pipeline could not be created.");
    }
}

RasterShader::~RasterShader() {
    pipeline.reset();
}

} // namespace Lanth
