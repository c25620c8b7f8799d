/*
 * Checks the path from a shader description to a pipeline: the generated HLSL text, the choice and
 * specialisation of SPIR-V modules, and the final device call. The text tests compare whole
 * strings assembled from fixed pieces plus the part that depends on flat or smooth shading. The
 * module tests parse the embedded modules into an array of slots, from which a description and a
 * sample count select one vertex and one pixel module to specialise. The last tests run the
 * RasterShader constructor on a recording device, where it either leaves a recorded pipeline or
 * throws before the device is asked for anything.
 */
#include "lanth/shaders/raster_shader.hpp"
#include "lanth/embedded_shaders.hpp"
#include "lanth/shaders/raster_shader_uber.hpp"

#include "../recording_device.hpp"
#include "spirv_test_support.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

namespace Lanth {
namespace {

using namespace kestra;

// The fixed pieces of the generated text, as the renderer's inspector shows them.
const std::string prelude =
    "uint select_uint(bool cond, uint val1, uint val2) {\r\n    return select(cond, val1, val2);\r\n}\r\n"
    "int select_int(bool cond, int val1, int val2) {\r\n    return select(cond, val1, val2);\r\n}\r\n"
    " typedef uint RenderFlags;\r\n    struct RenderParams {\r\n        uint ccL;\r\n        uint ccH;\r\n"
    "        uint omL;\r\n        uint omH;\r\n        RenderFlags flags;\r\n    };\r\n\r\n";
// Stops inside the parameter list on purpose: smooth shading closes the list next, while flat
// shading first adds one more output.
const std::string vertexPiece =
    "void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, out float4, out "
    "float4);[shader(\"vertex\")]void VSMain(   in float4 iPosition : POSITION,   in float2 iUV : TEXCOORD,   in "
    "float4 iColor : COLOR,   out float4 oPosition : SV_POSITION,   out float2 oUV : TEXCOORD,   out float4 "
    "oSmoothColor : COLOR0";
// Also left open, since the flat colour input, when there is one, comes before the two render
// target outputs.
const std::string pixelPiece =
    "bool RasterPS(const RenderParams, float4, float2, float4, float4, bool, out float4, out float4);[shader("
    "\"pixel\")]void PSMain(  in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 "
    "vertexSmoothColor : COLOR0";

// A failed comparison of the full text does not tell which piece is off, so the lengths are pinned
// separately. Each line break counts as two characters, carriage return and line feed.
TEST(RasterShaderText, FixedPiecesHaveTheirLengths) {
    EXPECT_EQ(prelude.size(), 353u);
    EXPECT_EQ(vertexPiece.size(), 337u);
    EXPECT_EQ(pixelPiece.size(), 234u);
}

TEST(RasterShaderText, ParameterFunctionAndBothTextsForSmoothShading) {
    // The description is filled as ccL, ccH, omL, omH, flags, but the text assigns omL and omH
    // first, so {1, 2, 3, 4, 13} starts with omL = 3. The flags value has no U suffix, and the
    // doubled semicolon is part of the exact text: one ends the parameter assignments, the other
    // is added by the function around them.
    const std::string function = "RenderParams getRenderParams() {RenderParams rp;rp.omL = 3U;rp.omH = 4U;rp.ccL = "
                                 "1U;rp.ccH = 2U;rp.flags = 13;; return rp; }";
    // 13 is 8 + 4 + 1 and the next test uses 5, which is 4 + 1. The two differ only in bit 3,
    // which is set for smooth shading.
    const RasterShaderText text = RasterShader::generateHLSL(ShaderDescription{1, 2, 3, 4, 13});
    // With smooth shading the flat colour is a local variable that RasterVS still fills but that
    // never leaves the vertex stage. The pixel text below makes up for it by copying the smooth
    // colour.
    EXPECT_EQ(text.vertexText, prelude + function + vertexPiece +
                                   ") { float4 oFlatColor;   RasterVS(getRenderParams(), iPosition, iUV, iColor, "
                                   "oPosition, oUV, oSmoothColor, oFlatColor);}");
    EXPECT_EQ(text.pixelText,
              prelude + function + pixelPiece +
                  ", out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {float4 vertexFlatColor "
                  "= vertexSmoothColor;   float4 resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), "
                  "vertexPosition, vertexUV, vertexSmoothColor, vertexFlatColor, false, resultColor, resultAlpha)) "
                  "discard;   pixelColor = resultColor;   pixelAlpha = resultAlpha;}");
}

TEST(RasterShaderText, TheExampleDescriptionAndFlatShading) {
    const RasterShaderText text = RasterShader::generateHLSL(ShaderDescription{1, 2, 3, 4, 5});
    const std::string function = "RenderParams getRenderParams() {RenderParams rp;rp.omL = 3U;rp.omH = 4U;rp.ccL = "
                                 "1U;rp.ccH = 2U;rp.flags = 5;; return rp; }";
    // With bit 3 clear the flat colour is a real output at COLOR1, and the pixel text must declare
    // the matching input with nointerpolation, or the value would be blended across the triangle.
    EXPECT_EQ(text.vertexText, prelude + function + vertexPiece +
                                   ", out float4 oFlatColor : COLOR1) {   RasterVS(getRenderParams(), iPosition, iUV, "
                                   "iColor, oPosition, oUV, oSmoothColor, oFlatColor);}");
    EXPECT_EQ(text.pixelText,
              prelude + function + pixelPiece +
                  ", nointerpolation in float4 vertexFlatColor : COLOR1, out float4 pixelColor : SV_TARGET0, out "
                  "float4 pixelAlpha : SV_TARGET1) {   float4 resultColor;   float4 resultAlpha;   if "
                  "(!RasterPS(getRenderParams(), vertexPosition, vertexUV, vertexSmoothColor, vertexFlatColor, false, "
                  "resultColor, resultAlpha)) discard;   pixelColor = resultColor;   pixelAlpha = resultAlpha;}");
}

TEST(RasterShaderText, WordsAreUnsignedDecimal) {
    // Values with the top bit set would turn negative if printed as signed: 0x80000000 has to read
    // 2147483648.
    EXPECT_EQ(ShaderDescription::toRenderParams(ShaderDescription{0xFFFFFFFFu, 0x80000000u, 0, 7, 0xFFFFFFFFu}),
              "RenderParams rp;rp.omL = 0U;rp.omH = 7U;rp.ccL = 4294967295U;rp.ccH = 2147483648U;rp.flags = "
              "4294967295;");
}

TEST(RasterShader, FlatColourBitChoosesTheModuleSlots) {
    const ShaderDescription smooth{0, 0, 0, 0, RasterShader::NoFlatColorFlag};
    // Every bit except the flag is set here, so a slot choice that looked at any other bit would
    // show up.
    const ShaderDescription flat{0, 0, 0, 0, ~RasterShader::NoFlatColorFlag};
    EXPECT_EQ(RasterShader::vertexModuleSlot(smooth), 0u);
    // Within a shading kind the sample count picks between two neighbouring slots: smooth uses 2
    // for one sample and 3 for more, flat uses 8 and 9.
    EXPECT_EQ(RasterShader::pixelModuleSlot(smooth, 1), 2u);
    EXPECT_EQ(RasterShader::pixelModuleSlot(smooth, 4), 3u);
    EXPECT_EQ(RasterShader::vertexModuleSlot(flat), 1u);
    EXPECT_EQ(RasterShader::pixelModuleSlot(flat, 1), 8u);
    EXPECT_EQ(RasterShader::pixelModuleSlot(flat, 2), 9u);
}

// The cache's ten slots with the six modules parsed.
struct ParsedModules {
    ParsedModules() { RasterShaderUber::parseSPIRVModules(modules); }
    SpirvParser modules[RasterShaderUber::ModuleSlotCount];
};

TEST(RasterShaderModules, SixModulesParseWithTheirSpecIds) {
    ParsedModules parsed;
    struct Slot {
        // The same six slots that vertexModuleSlot and pixelModuleSlot can return in the test
        // above; 0 and 1 are the vertex modules.
        std::uint32_t slot;
        bool pixel;
    } slots[] = {{0, false}, {1, false}, {2, true}, {3, true}, {8, true}, {9, true}};
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.slot);
        const SpirvParser& module = parsed.modules[s.slot];
        ASSERT_TRUE(module.isParsed());
        const auto& specs = module.getSpecConstants();
        // The pixel modules also take 5, whether the blender reads the target.
        ASSERT_EQ(specs.size(), s.pixel ? 6u : 5u);
        // The list is indexed by SpecId and reaches up to the highest id, so a vertex module has
        // five entries though it declares only 0, 1 and 4. The gaps at 2 and 3 hold SpirvNone.
        for (std::uint32_t id = 0; id < specs.size(); id++) {
            const bool declared = specs[id].constantInstruction != SpirvNone;
            EXPECT_EQ(declared, s.pixel || id == 0 || id == 1 || id == 4) << "SpecId " << id;
        }
    }
    for (std::uint32_t empty = 4; empty < 8; empty++) {
        EXPECT_FALSE(parsed.modules[empty].isParsed());
    }
}

// Copies the bytes out so that several results can be compared side by side, whatever a later
// specialisation does with the vector it pointed to. Null gives an empty vector.
std::vector<std::uint8_t> copyOf(const std::vector<std::uint8_t>* bytes) {
    return bytes != nullptr ? *bytes : std::vector<std::uint8_t>();
}

TEST(RasterShaderModules, RandomDescriptionsSpecialiseToValidModules) {
    ParsedModules parsed;
    // The standard fixes the output of this generator for a given seed, so the traced index i is
    // enough to find a failing description again.
    std::mt19937 random(47);
    for (int i = 0; i < 40; i++) {
        // Whole random words: reserved selectors, cycle types and flags included.
        const auto word = [&random] { return static_cast<std::uint32_t>(random()); };
        // Braced initialisers are evaluated left to right, so the five words are always drawn in
        // the same order.
        const ShaderDescription description{word(), word(), word(), word(), word()};
        SCOPED_TRACE(i);
        // One and four samples reach both pixel slots of the description's shading kind, which
        // makes 80 module pairs in all.
        for (std::uint32_t samples : {1u, 4u}) {
            const std::vector<std::uint8_t>* vertex = nullptr;
            const std::vector<std::uint8_t>* pixel = nullptr;
            // Has to stop the test on failure, because the pointers start as null and are
            // dereferenced next.
            ASSERT_TRUE(RasterShader::specializeModules(description, samples, parsed.modules, vertex, pixel));
            EXPECT_EQ(lanth_test::validationError(*vertex), "");
            EXPECT_EQ(lanth_test::validationError(*pixel), "");
        }
    }
}

TEST(RasterShaderModules, SpecialisationFoldsTheDescription) {
    ParsedModules parsed;
    const ShaderDescription description{0x00FFFFFFu, 0xFFFFFFFFu, 0x00000000u, 0x00000000u, 0x00000008u};
    const std::vector<std::uint8_t>* vertex = nullptr;
    const std::vector<std::uint8_t>* pixel = nullptr;
    ASSERT_TRUE(RasterShader::specializeModules(description, 1, parsed.modules, vertex, pixel));
    // Replacing the constants alone would leave the size nearly unchanged. Falling below half of
    // the embedded module shows that branches on known values were folded and their dead code
    // removed.
    const ShaderBlob& blob = embeddedShader(EmbeddedShader::RasterSpecPS);
    // The texture, combiner and blender paths this description never takes are gone.
    EXPECT_LT(pixel->size(), blob.spirvSize / 2);
}

TEST(RasterShaderModules, CombinerWordsLeaveTheVertexModuleUnchanged) {
    ParsedModules parsed;
    const ShaderDescription first{0x11111111u, 0x22222222u, 0x00300004u, 0x00100000u, 0x00000008u};
    ShaderDescription second = first;
    second.ccL = 0x00ABCDEFu;
    ShaderDescription third = first;
    third.ccH = 0x12345678u;
    ShaderDescription otherMode = first;
    // Against 0x00300004 in the first description, only bit 2 of omL is cleared.
    otherMode.omL = 0x00300000u;
    std::vector<std::uint8_t> vertex[4];
    std::vector<std::uint8_t> pixel[4];
    const ShaderDescription descriptions[4] = {first, second, third, otherMode};
    for (int i = 0; i < 4; i++) {
        const std::vector<std::uint8_t>* v = nullptr;
        const std::vector<std::uint8_t>* p = nullptr;
        ASSERT_TRUE(RasterShader::specializeModules(descriptions[i], 1, parsed.modules, v, p));
        vertex[i] = copyOf(v);
        pixel[i] = copyOf(p);
    }
    EXPECT_EQ(vertex[0], vertex[1]);
    EXPECT_EQ(vertex[0], vertex[2]);
    // Shows that the change of ccL does reach a module, so the equal vertex bytes above do not
    // come from a description that was ignored.
    EXPECT_NE(pixel[0], pixel[1]);
    // The Z source bit reaches the vertex module.
    EXPECT_NE(vertex[0], vertex[3]);
}

TEST(RasterShader, BuildsTheSpecialisedPipelineWithTheDescriptionsSwitches) {
    ParsedModules parsed;
    test::RecordingDevice device;
    // Bits 4, 5 and 30 of omL and bits 2 and 3 of flags are set. Together they have to come back
    // below as blending, front-face culling, a LESS depth test and depth writes.
    const ShaderDescription description{0x00FFFFFFu, 0xFFFFFFFFu, 0x00000030u | (1u << 30), 0x00000000u,
                                        (1u << 2) | (1u << 3)};
    Multisampling multisampling;
    // The constructor does the whole build on the calling thread, so the pipeline can be checked
    // as soon as it returns.
    RasterShader shader(&device, description, nullptr, RenderShaderFormat::SPIRV, multisampling, nullptr,
                        parsed.modules);
    ASSERT_NE(shader.pipeline, nullptr);
    EXPECT_EQ(shader.description, description);
    const auto& call = device.pipelines.at(shader.pipeline.get());
    // Both names must equal the functions in the generated HLSL text, VSMain and PSMain.
    EXPECT_EQ(call.vertex.entryPoint, "VSMain");
    EXPECT_EQ(call.pixel.entryPoint, "PSMain");
    EXPECT_EQ(call.vertex.format, RenderShaderFormat::SPIRV);
    EXPECT_TRUE(call.graphicsDesc.renderTargetBlend[0].blendEnabled);
    EXPECT_EQ(call.graphicsDesc.cullMode, RenderCullMode::FRONT);
    EXPECT_EQ(call.graphicsDesc.depthFunction, RenderComparisonFunction::LESS);
    EXPECT_TRUE(call.graphicsDesc.depthWriteEnabled);
}

// Expects the constructor to throw with exactly this message behind the common prefix, the same
// prefix the cache prints when a build fails on its compile thread.
void expectNoPipeline(RenderShaderFormat format, const SpirvParser* modules, const std::string& message) {
    test::RecordingDevice device;
    try {
        RasterShader shader(&device, ShaderDescription{1, 2, 3, 4, 5}, nullptr, format, Multisampling(), nullptr,
                            modules);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Shader compilation error: " + message);
    }
    // Both records being empty shows that the error came before any shader or pipeline was
    // requested.
    EXPECT_TRUE(device.pipelineOrder.empty());
    EXPECT_TRUE(device.shaders.empty());
}

TEST(RasterShader, AFailedBuildLeavesNoPipeline) {
    // The DXIL path needs libraries this build has none of.
    ParsedModules parsed;
    // The modules are parsed here, so the format is the only reason left for the failure.
    expectNoPipeline(RenderShaderFormat::DXIL, parsed.modules, "this build has no DXIL raster libraries to link with.");
    // Modules that were never parsed cannot be specialised, and nothing goes to the device.
    SpirvParser unparsed[RasterShaderUber::ModuleSlotCount];
    // This failure also writes to the error stream besides throwing; the capture keeps that out of
    // the test log and lets the next check confirm it.
    testing::internal::CaptureStderr();
    expectNoPipeline(RenderShaderFormat::SPIRV, unparsed, "the raster modules could not be specialised.");
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace Lanth
