#pragma once

// Every prebuilt pipeline of the renderer that is not a generated raster
// shader: full-screen pixel passes and compute passes with their layouts, and
// the two sets of immutable samplers. Set up once; the multisampled passes are
// made again when the multisampling changes. The users read the members
// directly; nothing writes them while the renderer's threads run.

#include "kestra/render_interface.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Lanth {

// The RAM passes' push constants (FbCommonCB of pixel_formats.hlsli).
struct FbCommonCB {
    std::uint32_t offset[2];
    std::uint32_t resolution[2];
    std::uint32_t fmt;
    std::uint32_t siz;
    std::uint32_t ditherPattern;
    std::uint32_t ditherRandomSeed;
    std::uint32_t usesHDR;
};
static_assert(sizeof(FbCommonCB) == 36);

struct ShaderRecord {
    std::unique_ptr<kestra::RenderPipeline> pipeline;
    std::unique_ptr<kestra::RenderPipelineLayout> pipelineLayout;

    ShaderRecord() = default;
    ShaderRecord(ShaderRecord&&) = default;
    ShaderRecord& operator=(ShaderRecord&&) = default;
    // The layout goes first.
    ~ShaderRecord();
};

// Ten samplers by address modes (U, V): wrap, mirror and clamp for both in
// that order (index = 3 x U + V), and border/border at 9.
class SamplerSet {
public:
    static constexpr std::uint32_t Count = 10;

    SamplerSet() = default;
    SamplerSet(SamplerSet&&) = default;
    SamplerSet& operator=(SamplerSet&&) = default;
    // From index 9 down to 0.
    ~SamplerSet();

    const kestra::RenderSampler* operator[](std::uint32_t index) const { return samplers[index].get(); }

    std::unique_ptr<kestra::RenderSampler> samplers[Count];
};

class ShaderLibrary {
public:
    ShaderLibrary(bool usesHDR, bool usesHardwareResolve);
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    // The samplers and the passes that do not depend on multisampling.
    void setupCommonShaders(kestra::RenderInterface* renderInterface, kestra::RenderDevice* device);
    // Creates or replaces the passes that depend on multisampling. The three
    // passes built for 2, 4 and 8 samples are left as they are for other counts.
    void setupMultisamplingShaders(kestra::RenderInterface* renderInterface, kestra::RenderDevice* device,
                                   const kestra::RenderMultisampling& multisampling);

    SamplerSet linearSamplers;
    SamplerSet nearestSamplers;
    bool usesHDR;
    // Written by the inspector, read by the workload thread.
    std::atomic<bool> usesHardwareResolve;
    ShaderRecord bicubicScaling;
    ShaderRecord boxFilter;
    ShaderRecord compose;
    ShaderRecord shadingBuffersRaster;
    ShaderRecord fbChangesClear;
    ShaderRecord fbChangesDrawColor;
    ShaderRecord fbChangesDrawDepth;
    ShaderRecord fbChangesUploadCompare;
    ShaderRecord fbChangesUpload;
    ShaderRecord fbReinterpret;
    ShaderRecord fbReadbackColor;
    ShaderRecord fbReadbackDepth;
    ShaderRecord fbReadbackDepthMS;
    // The pixel passes of the readbacks into integer targets: colour of 8-,
    // 16- and 32-bit pixels, depth words.
    ShaderRecord fbReadbackColorPixels8;
    ShaderRecord fbReadbackColorPixels16;
    ShaderRecord fbReadbackColorPixels32;
    ShaderRecord fbReadbackDepthPixels;
    // Buffer copies of texture rows take any row length (else the compute
    // passes encode every readback).
    bool readbacksByPixels = false;
    ShaderRecord gaussianFilter;
    ShaderRecord histogramAverage;
    ShaderRecord histogramClear;
    ShaderRecord histogramSet;
    ShaderRecord idle;
    ShaderRecord luminanceHistogram;
    ShaderRecord postProcess;
    ShaderRecord rspModify;
    ShaderRecord rspProcess;
    ShaderRecord rspSmoothNormal;
    ShaderRecord rspVertexTestZ;
    ShaderRecord rspVertexTestZMS;
    ShaderRecord rspWorld;
    ShaderRecord targetCopyToDepth;
    ShaderRecord targetCopyToColor;
    ShaderRecord targetCopyToDepthMS;
    ShaderRecord targetCopyToColorMS;
    ShaderRecord textureDecode;
    ShaderRecord textureCopy;
    ShaderRecord textureResolve;
    ShaderRecord videoInterfaceLinear;
    ShaderRecord videoInterfacePoint;
    ShaderRecord videoInterfacePixelScaling;
    // The same three for a VI without gamma.
    ShaderRecord videoInterfaceLinearNoGamma;
    ShaderRecord videoInterfacePointNoGamma;
    ShaderRecord videoInterfacePixelScalingNoGamma;
    // Each pixel one texel as it is, through the nearest sampler.
    ShaderRecord videoInterfaceWholeTexels;
    // Pixel scaling without gamma drawn one row a texel row.
    ShaderRecord videoInterfacePixelScalingRows;
};

} // namespace Lanth
