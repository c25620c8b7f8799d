#pragma once

// The descriptor-set layouts of the prebuilt passes and of the raster shaders.
// Each class takes a device (null: layout only) and, where its layout has
// immutable samplers, the shader library that owns them. Its fields are the
// descriptor indices of its ranges, named by the role the programs give them.

#include "lanth/shaders/scratch_texture_descriptor_sets.hpp"
#include "lanth/shaders/descriptor_set_base.hpp"
#include "lanth/shaders/raster_texture_capacity.h"

#include "kestra/render_interface.hpp"

#include <cstdint>

namespace Lanth {

class ShaderLibrary;

// The size of each texture array of the raster shaders; the shaders declare
// arrays of exactly this size.
inline constexpr std::uint32_t RasterTextureCapacity = LANTH_RASTER_TEXTURE_CAPACITY;

class BicubicScalingDescriptorSet : public DescriptorSetBase {
public:
    BicubicScalingDescriptorSet(kestra::RenderDevice* device, const ShaderLibrary& library);
    std::uint32_t inputIndex;
    std::uint32_t outputIndex;
    std::uint32_t samplerIndex;
};

// The box filter draws its output as a colour target: only its input is bound.
class DownsampleDescriptorSet : public DescriptorSetBase {
public:
    explicit DownsampleDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t inputIndex;
};

class ComposeDescriptorSet : public DescriptorSetBase {
public:
    ComposeDescriptorSet(kestra::RenderDevice* device, const ShaderLibrary& library);
    std::uint32_t samplerIndex;
    // Binding 1: part of the layout, not read by the program.
    std::uint32_t spareIndex;
    std::uint32_t diffuseIndex;
    std::uint32_t directLightIndex;
    std::uint32_t indirectLightIndex;
    std::uint32_t reflectionIndex;
    std::uint32_t refractionIndex;
    std::uint32_t transparentIndex;
};

class RAMUploadBufferDescriptorSet : public DescriptorSetBase {
public:
    explicit RAMUploadBufferDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t outputCountIndex;
};

class RAMUploadTargetDescriptorSet : public DescriptorSetBase {
public:
    explicit RAMUploadTargetDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t newInputIndex;
    std::uint32_t curInputIndex;
    std::uint32_t outputCountIndex;
};

class ReinterpretDescriptorSet : public DescriptorSetBase {
public:
    explicit ReinterpretDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t inputColorIndex;
    std::uint32_t inputTLUTIndex;
    std::uint32_t outputIndex;
};

class RAMReadbackDescriptorSet : public DescriptorSetBase {
public:
    explicit RAMReadbackDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t outputIndex;
};

class RAMReadbackBufferDescriptorSet : public DescriptorSetBase {
public:
    explicit RAMReadbackBufferDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t inputIndex;
};

class TextureFilterDescriptorSet : public DescriptorSetBase {
public:
    TextureFilterDescriptorSet(kestra::RenderDevice* device, const ShaderLibrary& library);
    std::uint32_t inputIndex;
    std::uint32_t outputIndex;
    std::uint32_t samplerIndex;
};

class HistogramAverageDescriptorSet : public DescriptorSetBase {
public:
    explicit HistogramAverageDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t histogramIndex;
    std::uint32_t luminanceOutputIndex;
};

class HistogramClearDescriptorSet : public DescriptorSetBase {
public:
    explicit HistogramClearDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t histogramIndex;
};

class HistogramSetDescriptorSet : public DescriptorSetBase {
public:
    explicit HistogramSetDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t luminanceOutputIndex;
};

class LuminanceHistogramDescriptorSet : public DescriptorSetBase {
public:
    explicit LuminanceHistogramDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t hdrTextureIndex;
    std::uint32_t histogramIndex;
};

// The vertex modification pass.
class FramebufferRendererDescriptorSetA : public DescriptorSetBase {
public:
    explicit FramebufferRendererDescriptorSetA(kestra::RenderDevice* device);
    std::uint32_t srcModifyPosIndex;
    std::uint32_t screenPosIndex;
};

// The vertex processing pass.
class FramebufferRendererDescriptorSetB : public DescriptorSetBase {
public:
    explicit FramebufferRendererDescriptorSetB(kestra::RenderDevice* device);
    std::uint32_t srcPosIndex;
    std::uint32_t srcVelIndex;
    std::uint32_t srcTcIndex;
    std::uint32_t srcTcVelIndex;
    std::uint32_t srcColIndex;
    std::uint32_t srcNormIndex;
    std::uint32_t srcViewProjIndicesIndex;
    std::uint32_t srcWorldIndicesIndex;
    std::uint32_t srcFogIndicesIndex;
    std::uint32_t srcLightIndicesIndex;
    std::uint32_t srcLightCountsIndex;
    std::uint32_t srcLookAtIndicesIndex;
    std::uint32_t rspViewportVectorIndex;
    std::uint32_t rspFogVectorIndex;
    std::uint32_t rspLightVectorIndex;
    std::uint32_t rspLookAtVectorIndex;
    std::uint32_t viewProjTransformsIndex;
    std::uint32_t worldTransformsIndex;
    std::uint32_t dstPosIndex;
    std::uint32_t dstTcIndex;
    std::uint32_t dstColIndex;
};

class SmoothNormalDescriptorSet : public DescriptorSetBase {
public:
    explicit SmoothNormalDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t srcWorldPosIndex;
    std::uint32_t srcColIndex;
    std::uint32_t srcFaceIndicesIndex;
    std::uint32_t dstWorldNormIndex;
};

// The world transform pass.
class DrawBuffersDescriptorSet : public DescriptorSetBase {
public:
    explicit DrawBuffersDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t srcPosIndex;
    std::uint32_t srcVelIndex;
    std::uint32_t srcNormIndex;
    std::uint32_t srcIndicesIndex;
    std::uint32_t worldMatsIndex;
    std::uint32_t invTWorldMatsIndex;
    std::uint32_t prevWorldMatsIndex;
    std::uint32_t dstPosIndex;
    std::uint32_t dstNormIndex;
    std::uint32_t dstVelIndex;
};

class TextureCopyDescriptorSet : public DescriptorSetBase {
public:
    explicit TextureCopyDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t inputIndex;
};

class TextureDecodeDescriptorSet : public DescriptorSetBase {
public:
    explicit TextureDecodeDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t tmemIndex;
    std::uint32_t rgba32Index;
};

class VIDescriptorSet : public DescriptorSetBase {
public:
    VIDescriptorSet(kestra::RenderDevice* device, const kestra::RenderSampler* sampler);
    std::uint32_t textureIndex;
    std::uint32_t samplerIndex;
};

class TargetCopyDescriptorSet : public DescriptorSetBase {
public:
    explicit TargetCopyDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t inputIndex;
};

class PostProcessDescriptorSet : public DescriptorSetBase {
public:
    PostProcessDescriptorSet(kestra::RenderDevice* device, const ShaderLibrary& library);
    std::uint32_t paramsIndex;
    std::uint32_t inputIndex;
    std::uint32_t flowIndex;
    std::uint32_t lumaAvgIndex;
    std::uint32_t samplerIndex;
};

// Set 0 of the raster shaders. Binding 26 (the acceleration structure) is
// there only with ray tracing; the bindings after it keep their numbers.
class RasterTexturesDescriptorSet : public DescriptorSetBase {
public:
    // No descriptor index: the acceleration structure without ray tracing.
    static constexpr std::uint32_t NoIndex = 0xFFFFFFFFu;

    // The draw buffers, words (R32_UINT views) in this order: RDPParams, the
    // tiles' RDPTile and GPUTile records, RenderIndices, RenderParams.
    static constexpr std::uint32_t DrawParamsBuffer = 0;
    static constexpr std::uint32_t DrawTilesBuffer = 1;
    static constexpr std::uint32_t DrawTileTexturesBuffer = 2;
    static constexpr std::uint32_t DrawRecordsBuffer = 3;
    static constexpr std::uint32_t DrawRenderParamsBuffer = 4;

    RasterTexturesDescriptorSet(kestra::RenderDevice* device, const ShaderLibrary& library, bool raytracing);
    std::uint32_t frameParamsIndex;
    std::uint32_t drawBufferIndices[5];
    std::uint32_t linearSamplerIndices[9];
    std::uint32_t nearestSamplerIndices[9];
    std::uint32_t rtParamsIndex;
    std::uint32_t accelerationStructureIndex = NoIndex;
    std::uint32_t byteAddressBufferIndices[9];
    std::uint32_t structuredBufferIndices[5];
    std::uint32_t formattedBufferIndices[4];
    std::uint32_t storageTextureIndices[22];
    std::uint32_t textureIndex;
};

// Sets 1 and 2 of the raster shaders: one boundless array of textures, of
// `boundlessRangeSize` descriptors (at least 1) where the device can size it
// per set, of RasterTextureCapacity otherwise.
class RasterSamplersDescriptorSet : public DescriptorSetBase {
public:
    RasterSamplersDescriptorSet(kestra::RenderDevice* device, std::uint32_t boundlessRangeSize);
    std::uint32_t texturesIndex;
};

// Set 3 of the raster shaders, and set 1 of the vertex test.
class RasterFramebufferDescriptorSet : public DescriptorSetBase {
public:
    explicit RasterFramebufferDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t paramsIndex;
    std::uint32_t colorIndex;
    std::uint32_t depthIndex;
};

// Set 4 of the raster shaders: the colour target as the memory colour the
// blender reads. Only the programs whose blender reads memory name it, and it
// is bound only for their draws: on lavapipe any bound set holding a render
// target read makes every draw dearer.
class RasterMemoryDescriptorSet : public DescriptorSetBase {
public:
    explicit RasterMemoryDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t memoryIndex;
};

// Set 0 of the vertex test.
class RasterDrawDescriptorSet : public DescriptorSetBase {
public:
    explicit RasterDrawDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t screenPosIndex;
    std::uint32_t srcFaceIndicesIndex;
    std::uint32_t dstFaceIndicesIndex;
};

} // namespace Lanth
