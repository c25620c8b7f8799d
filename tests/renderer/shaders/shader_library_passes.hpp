/*
 * Checks a recording device's log of made pipelines and layouts against a table with one row for
 * each library pass. passExpectations builds the table; expectPass takes one row, reaches the
 * library's record through the row's member pointer, and finds the logged calls by the addresses
 * of the pipeline and layout that record owns. The logged shader pointers are turned back into
 * program names by findBlob and blobName, and compared with the name programName builds. The
 * passes have to be made before expectPass runs, and the library must still hold them. The order
 * of the rows carries meaning too, since a release test walks them backwards.
 */
#pragma once

// The library's passes as the tables give them, and a check of what a
// recording device saw each pass made from.

#include "../recording_device.hpp"

#include "lanth/embedded_shaders.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/shaders/shader_library.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Lanth::test {

// Color: the targets' colour format; R8 to R32: the integer formats of RAM images.
enum class PassTarget { None, Float32, SwapChain, Color, R8, R16, R32 };

// Rows are filled by position, so moving a field changes what the values in the table mean. The
// fields from target on have defaults, and a row that stops after the set count therefore
// describes a compute pass.
struct PassExpectation {
    const char* name;
    // A pointer to member, so that one row serves whichever library a test builds, as in
    // library.*pass.member.
    ShaderRecord ShaderLibrary::*member;
    // Made by setupMultisamplingShaders; only for 2, 4 or 8 samples.
    bool multisampling;
    bool onlyMultisampled;
    // The program's blob; %u stands for the sample count.
    const char* program;
    // Size in bytes of the one push constant range. With 0 the layout must have no range, and
    // pushStage is not looked at.
    std::uint32_t pushSize;
    kestra::RenderShaderStageFlags pushStage;
    std::uint32_t setCount;
    // None marks a compute pass and ends the check after its compute shader. The other values mark
    // a graphics pass and choose the format expected of its one render target.
    PassTarget target = PassTarget::None;
    // When false, the pipeline must name no depth format, not merely leave depth writes off.
    bool depthWrite = false;
    bool alphaBlend = false;
    // The pipeline takes the description's multisampling (else one sample).
    bool describedSamples = false;
    // The VI sets' immutable sampler: entry 9 of the linear or the nearest set.
    char viSampler = 0;
};

inline kestra::RenderMultisampling samples(std::uint32_t count) {
    kestra::RenderMultisampling multisampling;
    multisampling.sampleCount = count;
    return multisampling;
}

// The rows stand in the order in which the library's members must be made for release: the release
// test expects the passes to be destroyed from the last row to the first. A new pass goes where
// its member belongs in that order, not simply at the end.
inline std::vector<PassExpectation> passExpectations() {
    using S = kestra::RenderShaderStageFlags;
    using L = ShaderLibrary;
    // These short names keep a row to a line or two. After the set count come target, depth write,
    // alpha blend, described samples and VI sampler, so the tail `1, T, true, false, true` of
    // targetCopyToDepthMS reads: one set, colour target, depth written, no blending, the
    // description's sample count.
    const S C = S::COMPUTE;
    const S P = S::PIXEL;
    const S N = S::NONE;
    const PassTarget F = PassTarget::Float32;
    const PassTarget W = PassTarget::SwapChain;
    const PassTarget T = PassTarget::Color;
    // Being made by setupMultisamplingShaders does not mean drawing with several samples:
    // targetCopyToDepth, targetCopyToColor and textureResolve are made there, yet their pipelines
    // take one sample. Rows may also share a program and differ elsewhere, as the three
    // fbReadbackColorPixels rows do in target format, and videoInterfaceLinear and
    // videoInterfacePoint in the sampler.
    return {
        {"bicubicScaling", &L::bicubicScaling, false, false, "BicubicScalingCS", 16, C, 1},
        {"boxFilter", &L::boxFilter, false, false, "BoxFilterPS", 24, P, 1, T},
        {"compose", &L::compose, false, false, "ComposePS", 0, N, 1, F, false, true},
        {"shadingBuffersRaster", &L::shadingBuffersRaster, true, false, "ShadingBuffersRasterPS", 0, N, 4, T, false,
         true, true},
        {"fbChangesClear", &L::fbChangesClear, false, false, "FbChangesClearCS", 0, N, 1},
        {"fbChangesDrawColor", &L::fbChangesDrawColor, true, false, "FbChangesDrawColorPS", 8, P, 1, T, false, false,
         true},
        {"fbChangesDrawDepth", &L::fbChangesDrawDepth, true, false, "FbChangesDrawDepthPS", 8, P, 1, T, true, false,
         true},
        {"fbChangesUploadCompare", &L::fbChangesUploadCompare, false, false, "FbChangesUploadCompareCS", 36, C, 2},
        {"fbChangesUpload", &L::fbChangesUpload, false, false, "FbChangesUploadCS", 36, C, 2},
        {"fbReinterpret", &L::fbReinterpret, false, false, "FbReinterpretCS", 64, C, 1},
        {"fbReadbackColor", &L::fbReadbackColor, false, false, "FbReadbackColorCS", 36, C, 2},
        {"fbReadbackDepth", &L::fbReadbackDepth, false, false, "FbReadbackDepthCS", 36, C, 2},
        {"fbReadbackDepthMS", &L::fbReadbackDepthMS, false, false, "FbReadbackDepthMSCS", 36, C, 2},
        {"fbReadbackColorPixels8", &L::fbReadbackColorPixels8, false, false, "FbReadbackColorPS", 36, P, 1,
         PassTarget::R8},
        {"fbReadbackColorPixels16", &L::fbReadbackColorPixels16, false, false, "FbReadbackColorPS", 36, P, 1,
         PassTarget::R16},
        {"fbReadbackColorPixels32", &L::fbReadbackColorPixels32, false, false, "FbReadbackColorPS", 36, P, 1,
         PassTarget::R32},
        {"fbReadbackDepthPixels", &L::fbReadbackDepthPixels, false, false, "FbReadbackDepthPS", 36, P, 1,
         PassTarget::R16},
        {"gaussianFilter", &L::gaussianFilter, false, false, "GaussianFilterCS", 16, C, 1},
        {"histogramAverage", &L::histogramAverage, false, false, "HistogramAverageCS", 20, C, 1},
        {"histogramClear", &L::histogramClear, false, false, "HistogramClearCS", 0, N, 1},
        {"histogramSet", &L::histogramSet, false, false, "HistogramSetCS", 4, C, 1},
        {"idle", &L::idle, false, false, "IdleCS", 0, N, 0},
        {"luminanceHistogram", &L::luminanceHistogram, false, false, "LuminanceHistogramCS", 16, C, 1},
        {"postProcess", &L::postProcess, true, false, "PostProcessPS", 0, N, 1, T, false, true, true},
        {"rspModify", &L::rspModify, false, false, "RSPModifyCS", 4, C, 1},
        {"rspProcess", &L::rspProcess, false, false, "RSPProcessCS", 16, C, 1},
        {"rspSmoothNormal", &L::rspSmoothNormal, false, false, "RSPSmoothNormalCS", 8, C, 1},
        {"rspVertexTestZ", &L::rspVertexTestZ, true, false, "RSPVertexTestZCS", 24, C, 2},
        {"rspVertexTestZMS", &L::rspVertexTestZMS, true, false, "RSPVertexTestZMSCS", 24, C, 2},
        {"rspWorld", &L::rspWorld, false, false, "RSPWorldCS", 16, C, 1},
        {"targetCopyToDepth", &L::targetCopyToDepth, true, false, "TargetCopyToDepthPS", 4, P, 1, T, true},
        {"targetCopyToColor", &L::targetCopyToColor, true, false, "TargetCopyToColorPS", 4, P, 1, T},
        {"targetCopyToDepthMS", &L::targetCopyToDepthMS, true, true, "TargetCopyToDepthMS%uPS", 4, P, 1, T, true, false,
         true},
        {"targetCopyToColorMS", &L::targetCopyToColorMS, true, true, "TargetCopyToColorMS%uPS", 4, P, 1, T, false,
         false, true},
        {"textureDecode", &L::textureDecode, false, false, "TextureDecodeCS", 32, C, 1},
        {"textureCopy", &L::textureCopy, false, false, "TextureCopyPS", 16, P, 1, T},
        {"textureResolve", &L::textureResolve, true, true, "TextureResolveMS%uPS", 16, P, 1, T},
        {"videoInterfaceLinear", &L::videoInterfaceLinear, false, false, "VideoInterfacePS", 20, P, 1, W, false, false,
         false, 'L'},
        {"videoInterfacePoint", &L::videoInterfacePoint, false, false, "VideoInterfacePS", 20, P, 1, W, false, false,
         false, 'N'},
        {"videoInterfacePixelScaling", &L::videoInterfacePixelScaling, false, false, "VideoInterfacePixelScalingPS", 20,
         P, 1, W, false, false, false, 'L'},
        {"videoInterfaceLinearNoGamma", &L::videoInterfaceLinearNoGamma, false, false, "VideoInterfaceNoGammaPS", 20, P,
         1, W, false, false, false, 'L'},
        {"videoInterfacePointNoGamma", &L::videoInterfacePointNoGamma, false, false, "VideoInterfaceNoGammaPS", 20, P,
         1, W, false, false, false, 'N'},
        {"videoInterfacePixelScalingNoGamma", &L::videoInterfacePixelScalingNoGamma, false, false,
         "VideoInterfacePixelScalingNoGammaPS", 20, P, 1, W, false, false, false, 'L'},
        {"videoInterfaceWholeTexels", &L::videoInterfaceWholeTexels, false, false, "VideoInterfaceWholeTexelsPS", 20, P,
         1, W, false, false, false, 'N'},
        {"videoInterfacePixelScalingRows", &L::videoInterfacePixelScalingRows, false, false,
         "VideoInterfacePixelScalingRowsPS", 20, P, 1, W, false, false, false, 'L'},
    };
}

// The embedded blob whose SPIR-V form lies at data, or null.
inline const ShaderBlob* findBlob(const void* data) {
    // Compares addresses, not contents, so a copy of a program's words is not found.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(EmbeddedShader::Count); i++) {
        const ShaderBlob& blob = embeddedShader(static_cast<EmbeddedShader>(i));
        // Without the null test, a null pointer would match a blob that has no SPIR-V form.
        if (data != nullptr && blob.spirv == data) {
            return &blob;
        }
    }
    return nullptr;
}

// A null or unknown pointer gives an empty name, so a comparison with a program's name fails with
// readable text and nothing is dereferenced.
inline std::string blobName(const void* data) {
    const ShaderBlob* blob = findBlob(data);
    return blob != nullptr ? blob->name : "";
}

// "TextureResolveMS%uPS" at 4 samples becomes "TextureResolveMS4PS"; a name without %u comes back
// unchanged, whatever the count.
inline std::string programName(const PassExpectation& pass, std::uint32_t sampleCount) {
    std::string name = pass.program;
    std::size_t at = name.find("%u");
    if (at != std::string::npos) {
        name.replace(at, 2, std::to_string(sampleCount));
    }
    return name;
}

// The pass's pipeline and layout as the recording device saw them made, with
// the SPIR-V form of its program; `multisampling` is the last description the
// multisampled passes were made with.
inline void expectPass(const RecordingDevice& device, const ShaderLibrary& library, const PassExpectation& pass,
                       const kestra::RenderMultisampling& multisampling) {
    SCOPED_TRACE(pass.name);
    const ShaderRecord& record = library.*pass.member;
    // These are assertions because the lines below dereference the record and call at(), which
    // throws for a missing key. A failed one leaves this function alone, and the caller's loop
    // goes on to the next pass.
    ASSERT_NE(record.pipeline, nullptr);
    ASSERT_NE(record.pipelineLayout, nullptr);
    ASSERT_EQ(device.pipelines.count(record.pipeline.get()), 1u);
    ASSERT_EQ(device.layouts.count(record.pipelineLayout.get()), 1u);
    const RecordingDevice::PipelineCall& call = device.pipelines.at(record.pipeline.get());
    const RecordingDevice::LayoutCall& layout = device.layouts.at(record.pipelineLayout.get());
    // The pipeline must have been made with the very layout object the record keeps; an equal one
    // would not do.
    EXPECT_EQ(call.layout, record.pipelineLayout.get());

    EXPECT_EQ(layout.sets.size(), pass.setCount);
    if (pass.pushSize == 0) {
        EXPECT_TRUE(layout.pushConstants.empty());
    } else {
        ASSERT_EQ(layout.pushConstants.size(), 1u);
        EXPECT_EQ(layout.pushConstants[0].size, pass.pushSize);
        EXPECT_EQ(layout.pushConstants[0].offset, 0u);
        EXPECT_EQ(layout.pushConstants[0].set, 0u);
        EXPECT_EQ(layout.pushConstants[0].binding, 0u);
        EXPECT_EQ(layout.pushConstants[0].stageFlags, pass.pushStage);
    }

    const std::string program = programName(pass, multisampling.sampleCount);
    if (pass.target == PassTarget::None) {
        EXPECT_FALSE(call.graphics);
        EXPECT_EQ(blobName(call.compute.data), program);
        EXPECT_EQ(call.compute.entryPoint, "CSMain");
        return;
    }
    ASSERT_TRUE(call.graphics);
    // The graphics passes share one vertex program, so the table names their pixel programs alone.
    EXPECT_EQ(blobName(call.vertex.data), "FullscreenVS");
    EXPECT_EQ(call.vertex.entryPoint, "VSMain");
    EXPECT_EQ(blobName(call.pixel.data), program);
    EXPECT_EQ(call.pixel.entryPoint, "PSMain");

    const kestra::RenderGraphicsPipelineDesc& desc = call.graphicsDesc;
    EXPECT_EQ(desc.geometryShader, nullptr);
    EXPECT_EQ(desc.renderTargetCount, 1u);
    // Starts from the format for PassTarget::Color, which depends on the library's HDR setting,
    // and is replaced for the other targets. A new PassTarget value without a branch here would be
    // checked as Color.
    kestra::RenderFormat format = targetColorFormat(library.usesHDR);
    if (pass.target == PassTarget::Float32) {
        format = kestra::RenderFormat::R32G32B32A32_FLOAT;
    } else if (pass.target == PassTarget::SwapChain) {
        format = kestra::RenderFormat::B8G8R8A8_UNORM;
    } else if (pass.target == PassTarget::R8) {
        format = kestra::RenderFormat::R8_UINT;
    } else if (pass.target == PassTarget::R16) {
        format = kestra::RenderFormat::R16_UINT;
    } else if (pass.target == PassTarget::R32) {
        format = kestra::RenderFormat::R32_UINT;
    }
    EXPECT_EQ(desc.renderTargetFormat[0], format);
    EXPECT_EQ(desc.renderTargetBlend[0].renderTargetWriteMask, 0xF);
    EXPECT_EQ(desc.primitiveTopology, kestra::RenderPrimitiveTopology::TRIANGLE_LIST);
    EXPECT_EQ(desc.cullMode, kestra::RenderCullMode::NONE);
    EXPECT_EQ(desc.frontFace, kestra::RenderFrontFace::CLOCKWISE);
    EXPECT_EQ(desc.inputSlotsCount, 0u);
    EXPECT_EQ(desc.inputElementsCount, 0u);
    EXPECT_FALSE(desc.depthClipEnabled);
    EXPECT_FALSE(desc.stencilEnabled);
    EXPECT_FALSE(desc.alphaToCoverageEnabled);
    EXPECT_FALSE(desc.logicOpEnabled);
    EXPECT_EQ(desc.stencilFrontFace.compareFunction, kestra::RenderComparisonFunction::ALWAYS);
    EXPECT_EQ(desc.stencilBackFace.compareFunction, kestra::RenderComparisonFunction::ALWAYS);
    // Vulkan writes depth only while the depth test is enabled, so a pass that writes depth turns
    // the test on and uses ALWAYS to let every fragment through.
    if (pass.depthWrite) {
        EXPECT_TRUE(desc.depthEnabled);
        EXPECT_TRUE(desc.depthWriteEnabled);
        EXPECT_EQ(desc.depthFunction, kestra::RenderComparisonFunction::ALWAYS);
        EXPECT_EQ(desc.depthTargetFormat, kestra::RenderFormat::D32_FLOAT);
    } else {
        EXPECT_FALSE(desc.depthEnabled);
        EXPECT_FALSE(desc.depthWriteEnabled);
        EXPECT_EQ(desc.depthFunction, kestra::RenderComparisonFunction::NEVER);
        EXPECT_EQ(desc.depthTargetFormat, kestra::RenderFormat::UNKNOWN);
    }
    const kestra::RenderBlendDesc& blend = desc.renderTargetBlend[0];
    EXPECT_EQ(blend.blendEnabled, pass.alphaBlend);
    // The factors count only with blending on. Colour is then source x a + target x (1 - a), and
    // alpha is a + target alpha x (1 - a): a source alpha of 0.5 over an opaque target gives 0.5 +
    // 0.5 = 1, so the target stays opaque.
    if (pass.alphaBlend) {
        EXPECT_EQ(blend.srcBlend, kestra::RenderBlend::SRC_ALPHA);
        EXPECT_EQ(blend.dstBlend, kestra::RenderBlend::INV_SRC_ALPHA);
        EXPECT_EQ(blend.blendOp, kestra::RenderBlendOperation::ADD);
        EXPECT_EQ(blend.srcBlendAlpha, kestra::RenderBlend::ONE);
        EXPECT_EQ(blend.dstBlendAlpha, kestra::RenderBlend::INV_SRC_ALPHA);
        EXPECT_EQ(blend.blendOpAlpha, kestra::RenderBlendOperation::ADD);
    }
    EXPECT_EQ(desc.multisampling.sampleCount, pass.describedSamples ? multisampling.sampleCount : 1u);
    // Compares sampler addresses in set 0: two lists, the second holding one sampler. The sizes
    // are asserted first because the last line indexes into both. A nonzero character other than
    // 'L' picks the nearest set.
    if (pass.viSampler != 0) {
        const SamplerSet& samplers = pass.viSampler == 'L' ? library.linearSamplers : library.nearestSamplers;
        ASSERT_EQ(layout.sets[0].immutableSamplers.size(), 2u);
        ASSERT_EQ(layout.sets[0].immutableSamplers[1].size(), 1u);
        EXPECT_EQ(layout.sets[0].immutableSamplers[1][0], samplers[9]);
    }
}

} // namespace Lanth::test
