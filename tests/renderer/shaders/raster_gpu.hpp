#pragma once

// One raster draw (4 × 4 unless asked otherwise) on the shared lavapipe device: the scene's records in
// the raster sets, a quad with affine colour and texture coordinates, drawn
// with the given pipeline over the scene's memory colour, read back as RGBA8.
// Where the device reads render targets the blender reads that colour from the
// target, as the renderer binds it around the draws whose blender reads memory.

#include "raster_pixel_model.hpp"
#include "shader_gpu.hpp"

#include "lanth/shaders/descriptor_sets.hpp"
#include "lanth/shaders/raster_shader_uber.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Lanth::test {

class RasterHarness {
public:
    explicit RasterHarness(const ShaderLibrary& library, std::uint32_t targetSize = RasterScene::Size);

    // Uploads the scene, draws and returns the pixels (RGBA8, row by row).
    std::vector<std::uint8_t> draw(const RasterScene& scene, const kestra::RenderPipeline* pipeline,
                                   const kestra::RenderPipelineLayout* layout, float ditherNoiseStrength = 1.0f);

    // Records draws of the scene without reading back, for timing.
    void drawMany(const RasterScene& scene, const kestra::RenderPipeline* const* pipelines, std::uint32_t count,
                  const kestra::RenderPipelineLayout* layout);

private:
    void upload(const RasterScene& scene, float ditherNoiseStrength);
    void recordDraw(const kestra::RenderPipeline* pipeline, const kestra::RenderPipelineLayout* layout);

    Gpu gpu;
    RasterTexturesDescriptorSet texturesSet;
    RasterSamplersDescriptorSet textureArraySet;
    RasterSamplersDescriptorSet tmemArraySet;
    RasterFramebufferDescriptorSet framebufferSet;
    // The target as the memory colour, read where the device can.
    RasterMemoryDescriptorSet memorySet;
    std::vector<std::unique_ptr<kestra::RenderBuffer>> buffers;
    std::vector<std::unique_ptr<kestra::RenderBufferFormattedView>> bufferViews;
    std::vector<std::unique_ptr<kestra::RenderTexture>> textures;
    std::unique_ptr<kestra::RenderTexture> color;
    std::unique_ptr<kestra::RenderTexture> depth;
    std::unique_ptr<kestra::RenderFramebuffer> framebuffer;
    kestra::RenderBuffer* vertexBuffers[4] = {};
    std::uint32_t targetSize;
};

} // namespace Lanth::test
