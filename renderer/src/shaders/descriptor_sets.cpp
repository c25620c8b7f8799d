/*
 * Defines the descriptor layout for the renderer's shader passes. Each constructor registers its
 * ranges by type and binding, stores the returned descriptor indices and ends with finish, which
 * creates the set when a device is given. Types and bindings must agree with the shader that uses
 * the set. The stored indices count descriptors from 0 in order of registration, so they often
 * differ from the bindings. Constructors that take the shader library read its samplers at once,
 * so those must already exist.
 */
#include "lanth/shaders/descriptor_sets.hpp"

#include "lanth/shaders/shader_library.hpp"

namespace Lanth {

namespace {

using Type = kestra::RenderDescriptorRangeType;

} // namespace

BicubicScalingDescriptorSet::BicubicScalingDescriptorSet(kestra::RenderDevice* device, const ShaderLibrary& library) {
    // Bindings start at 1 here while indices start at 0: bindings 1, 2 and 3 get indices 0, 1 and
    // 2.
    inputIndex = addRange(Type::TEXTURE, 1);
    outputIndex = addRange(Type::READ_WRITE_TEXTURE, 2);
    // Passing the address of this local is fine, since addImmutableSamplers copies the pointer
    // before returning.
    const kestra::RenderSampler* sampler = library.nearestSamplers[8];
    samplerIndex = addImmutableSamplers(3, &sampler, 1);
    finish(device);
}

DownsampleDescriptorSet::DownsampleDescriptorSet(kestra::RenderDevice* device) {
    inputIndex = addRange(Type::TEXTURE, 1);
    finish(device);
}

ComposeDescriptorSet::ComposeDescriptorSet(kestra::RenderDevice* device, const ShaderLibrary& library) {
    const kestra::RenderSampler* sampler = library.linearSamplers[8];
    // Registered first, the sampler takes index 0 at binding 0, so the index and binding of the
    // seven textures that follow are equal, from 1 to 7.
    samplerIndex = addImmutableSamplers(0, &sampler, 1);
    // The position in the list decides the binding: spareIndex takes 1 and transparentIndex 7.
    // Dropping the spare entry would move all the others down by one.
    addRanges(Type::TEXTURE, 1,
              {&spareIndex, &diffuseIndex, &directLightIndex, &indirectLightIndex, &reflectionIndex, &refractionIndex,
               &transparentIndex});
    finish(device);
}

RAMUploadBufferDescriptorSet::RAMUploadBufferDescriptorSet(kestra::RenderDevice* device) {
    outputCountIndex = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 0);
    finish(device);
}

RAMUploadTargetDescriptorSet::RAMUploadTargetDescriptorSet(kestra::RenderDevice* device) {
    // Both inputs are read through formatted views, while the count is written as a structured
    // buffer. It has index 2 here but index 0 in the RAMUploadBufferDescriptorSet.
    newInputIndex = addRange(Type::FORMATTED_BUFFER, 1);
    curInputIndex = addRange(Type::FORMATTED_BUFFER, 2);
    outputCountIndex = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 3);
    finish(device);
}

ReinterpretDescriptorSet::ReinterpretDescriptorSet(kestra::RenderDevice* device) {
    inputColorIndex = addRange(Type::TEXTURE, 1);
    inputTLUTIndex = addRange(Type::TEXTURE, 2);
    // The output comes after both inputs, so binding 3 has index 2.
    outputIndex = addRange(Type::READ_WRITE_TEXTURE, 3);
    finish(device);
}

RAMReadbackDescriptorSet::RAMReadbackDescriptorSet(kestra::RenderDevice* device) {
    // Index 0 at binding 1; the buffer variant below also gets index 0, but at binding 0.
    outputIndex = addRange(Type::READ_WRITE_FORMATTED_BUFFER, 1);
    finish(device);
}

RAMReadbackBufferDescriptorSet::RAMReadbackBufferDescriptorSet(kestra::RenderDevice* device) {
    inputIndex = addRange(Type::TEXTURE, 0);
    finish(device);
}

// Uses the same types, bindings and sampler as BicubicScalingDescriptorSet, so the indices match
// as well.
TextureFilterDescriptorSet::TextureFilterDescriptorSet(kestra::RenderDevice* device, const ShaderLibrary& library) {
    inputIndex = addRange(Type::TEXTURE, 1);
    outputIndex = addRange(Type::READ_WRITE_TEXTURE, 2);
    const kestra::RenderSampler* sampler = library.nearestSamplers[8];
    samplerIndex = addImmutableSamplers(3, &sampler, 1);
    finish(device);
}

HistogramAverageDescriptorSet::HistogramAverageDescriptorSet(kestra::RenderDevice* device) {
    // The histogram is read-only here but writable in the clear and luminance passes. Its index is
    // 0 in this set and in the clear set but 1 in the luminance set, so an index must be used only
    // with the set it came from.
    histogramIndex = addRange(Type::BYTE_ADDRESS_BUFFER, 1);
    luminanceOutputIndex = addRange(Type::READ_WRITE_TEXTURE, 2);
    finish(device);
}

HistogramClearDescriptorSet::HistogramClearDescriptorSet(kestra::RenderDevice* device) {
    histogramIndex = addRange(Type::READ_WRITE_BYTE_ADDRESS_BUFFER, 0);
    finish(device);
}

HistogramSetDescriptorSet::HistogramSetDescriptorSet(kestra::RenderDevice* device) {
    // Has no histogram range: this pass only writes the luminance texture.
    luminanceOutputIndex = addRange(Type::READ_WRITE_TEXTURE, 1);
    finish(device);
}

LuminanceHistogramDescriptorSet::LuminanceHistogramDescriptorSet(kestra::RenderDevice* device) {
    hdrTextureIndex = addRange(Type::TEXTURE, 1);
    histogramIndex = addRange(Type::READ_WRITE_BYTE_ADDRESS_BUFFER, 2);
    finish(device);
}

FramebufferRendererDescriptorSetA::FramebufferRendererDescriptorSetA(kestra::RenderDevice* device) {
    srcModifyPosIndex = addRange(Type::FORMATTED_BUFFER, 1);
    // The sole output, writable at binding 2, which is index 1.
    screenPosIndex = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 2);
    finish(device);
}

FramebufferRendererDescriptorSetB::FramebufferRendererDescriptorSetB(kestra::RenderDevice* device) {
    // Twelve inputs take bindings 1 to 12, six structured buffers 13 to 18 and three outputs 19 to
    // 21. Each index is its binding minus one.
    addRanges(Type::FORMATTED_BUFFER, 1,
              {&srcPosIndex, &srcVelIndex, &srcTcIndex, &srcTcVelIndex, &srcColIndex, &srcNormIndex,
               &srcViewProjIndicesIndex, &srcWorldIndicesIndex, &srcFogIndicesIndex, &srcLightIndicesIndex,
               &srcLightCountsIndex, &srcLookAtIndicesIndex});
    // The first binding of each group is written out by hand, so adding an entry to an earlier
    // list means moving the later groups, here and in the shader.
    addRanges(Type::STRUCTURED_BUFFER, 13,
              {&rspViewportVectorIndex, &rspFogVectorIndex, &rspLightVectorIndex, &rspLookAtVectorIndex,
               &viewProjTransformsIndex, &worldTransformsIndex});
    addRanges(Type::READ_WRITE_STRUCTURED_BUFFER, 19, {&dstPosIndex, &dstTcIndex, &dstColIndex});
    finish(device);
}

SmoothNormalDescriptorSet::SmoothNormalDescriptorSet(kestra::RenderDevice* device) {
    srcWorldPosIndex = addRange(Type::STRUCTURED_BUFFER, 1);
    srcColIndex = addRange(Type::STRUCTURED_BUFFER, 2);
    srcFaceIndicesIndex = addRange(Type::STRUCTURED_BUFFER, 3);
    // The one writable range; the three before it are inputs.
    dstWorldNormIndex = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 4);
    finish(device);
}

DrawBuffersDescriptorSet::DrawBuffersDescriptorSet(kestra::RenderDevice* device) {
    // The groups fill bindings 1 to 4, 5 to 7 and 8 to 10 without a gap, giving indices 0 to 9.
    addRanges(Type::FORMATTED_BUFFER, 1, {&srcPosIndex, &srcVelIndex, &srcNormIndex, &srcIndicesIndex});
    addRanges(Type::STRUCTURED_BUFFER, 5, {&worldMatsIndex, &invTWorldMatsIndex, &prevWorldMatsIndex});
    addRanges(Type::READ_WRITE_STRUCTURED_BUFFER, 8, {&dstPosIndex, &dstNormIndex, &dstVelIndex});
    finish(device);
}

TextureCopyDescriptorSet::TextureCopyDescriptorSet(kestra::RenderDevice* device) {
    inputIndex = addRange(Type::TEXTURE, 1);
    finish(device);
}

TextureDecodeDescriptorSet::TextureDecodeDescriptorSet(kestra::RenderDevice* device) {
    // The source is bound as a texture, not a buffer, and the decoded result is written to the
    // texture at binding 2.
    tmemIndex = addRange(Type::TEXTURE, 1);
    rgba32Index = addRange(Type::READ_WRITE_TEXTURE, 2);
    finish(device);
}

// The caller picks the sampler, which becomes a fixed part of the set; another sampler needs
// another set.
VIDescriptorSet::VIDescriptorSet(kestra::RenderDevice* device, const kestra::RenderSampler* sampler) {
    textureIndex = addRange(Type::TEXTURE, 1);
    samplerIndex = addImmutableSamplers(2, &sampler, 1);
    finish(device);
}

TargetCopyDescriptorSet::TargetCopyDescriptorSet(kestra::RenderDevice* device) {
    inputIndex = addRange(Type::TEXTURE, 1);
    finish(device);
}

PostProcessDescriptorSet::PostProcessDescriptorSet(kestra::RenderDevice* device, const ShaderLibrary& library) {
    // With bindings starting at 0 and no gaps, each index in this set equals its binding.
    paramsIndex = addRange(Type::CONSTANT_BUFFER, 0);
    inputIndex = addRange(Type::TEXTURE, 1);
    flowIndex = addRange(Type::TEXTURE, 2);
    lumaAvgIndex = addRange(Type::TEXTURE, 3);
    const kestra::RenderSampler* sampler = library.linearSamplers[8];
    samplerIndex = addImmutableSamplers(4, &sampler, 1);
    finish(device);
}

RasterTexturesDescriptorSet::RasterTexturesDescriptorSet(kestra::RenderDevice* device, const ShaderLibrary& library,
                                                         bool raytracing) {
    // No stage of a draw sees a storage buffer of the set: a device may set
    // a stage's storage buffers up anew on every draw. The draw records are
    // bound as words through formatted views; the storage buffers are the
    // compute and ray-tracing stages' alone.
    using Stage = kestra::RenderShaderStageFlags;
    Stage buffersStages = Stage::COMPUTE;
    if (raytracing) {
        buffersStages |= Stage::RAYGEN | Stage::ANY_HIT | Stage::CLOSEST_HIT | Stage::MISS | Stage::CALLABLE;
    }
    // Registration follows binding order from 1 to 67. Only binding 26 is conditional, so without
    // ray tracing every later index drops by one: the final texture has index 66 with it and 65
    // without. Callers must use the stored indices, not computed ones.
    frameParamsIndex = addRange(Type::CONSTANT_BUFFER, 1);
    for (std::uint32_t i = 0; i < 5; i++) {
        drawBufferIndices[i] = addRange(Type::FORMATTED_BUFFER, 2 + i);
    }
    // Each sampler has a range of its own, so the nine linear ones occupy bindings 7 to 15 and the
    // nine nearest ones 16 to 24.
    for (std::uint32_t i = 0; i < 9; i++) {
        const kestra::RenderSampler* sampler = library.linearSamplers[i];
        linearSamplerIndices[i] = addImmutableSamplers(7 + i, &sampler, 1);
    }
    for (std::uint32_t i = 0; i < 9; i++) {
        const kestra::RenderSampler* sampler = library.nearestSamplers[i];
        nearestSamplerIndices[i] = addImmutableSamplers(16 + i, &sampler, 1);
    }
    // Present in both variants, unlike the acceleration structure that follows it.
    rtParamsIndex = addRange(Type::CONSTANT_BUFFER, 25);
    if (raytracing) {
        // The index is assigned only in this branch, so it has no meaning for a set built without
        // ray tracing.
        accelerationStructureIndex = addRange(Type::ACCELERATION_STRUCTURE, 26);
    }
    // The blocks from here on adjoin each other: 27 to 35, 36 to 40, 41 to 44, 45 to 66, then 67.
    // Changing a loop count means shifting every later base.
    for (std::uint32_t i = 0; i < 9; i++) {
        byteAddressBufferIndices[i] = addRange(Type::BYTE_ADDRESS_BUFFER, 27 + i, 1, buffersStages);
    }
    for (std::uint32_t i = 0; i < 5; i++) {
        structuredBufferIndices[i] = addRange(Type::STRUCTURED_BUFFER, 36 + i, 1, buffersStages);
    }
    for (std::uint32_t i = 0; i < 4; i++) {
        formattedBufferIndices[i] = addRange(Type::READ_WRITE_FORMATTED_BUFFER, 41 + i);
    }
    for (std::uint32_t i = 0; i < 22; i++) {
        storageTextureIndices[i] = addRange(Type::READ_WRITE_TEXTURE, 45 + i);
    }
    textureIndex = addRange(Type::TEXTURE, 67);
    finish(device);
}

RasterSamplersDescriptorSet::RasterSamplersDescriptorSet(kestra::RenderDevice* device,
                                                         std::uint32_t boundlessRangeSize) {
    // One range with many descriptors: texture n is at texturesIndex + n. It has to remain the
    // last range, because finish marks the last one as boundless.
    texturesIndex = addRange(Type::TEXTURE, 0, RasterTextureCapacity);
    // Only the pixel stage samples the arrays.
    finish(device, true, boundlessRangeSize, kestra::RenderShaderStageFlags::PIXEL);
}

RasterFramebufferDescriptorSet::RasterFramebufferDescriptorSet(kestra::RenderDevice* device) {
    // Constants, colour and depth sit at bindings 0 to 2, with equal indices.
    paramsIndex = addRange(Type::CONSTANT_BUFFER, 0);
    colorIndex = addRange(Type::TEXTURE, 1);
    depthIndex = addRange(Type::TEXTURE, 2);
    finish(device);
}

RasterMemoryDescriptorSet::RasterMemoryDescriptorSet(kestra::RenderDevice* device) {
    memoryIndex = addRange(Type::RENDER_TARGET_READ, 1);
    // A render target read is a pixel-stage resource only.
    finish(device, false, 0, kestra::RenderShaderStageFlags::PIXEL);
}

RasterDrawDescriptorSet::RasterDrawDescriptorSet(kestra::RenderDevice* device) {
    screenPosIndex = addRange(Type::STRUCTURED_BUFFER, 1);
    // Face indices are read from one buffer and written to another, each with its own binding.
    srcFaceIndicesIndex = addRange(Type::STRUCTURED_BUFFER, 2);
    dstFaceIndicesIndex = addRange(Type::READ_WRITE_STRUCTURED_BUFFER, 3);
    finish(device);
}

} // namespace Lanth
