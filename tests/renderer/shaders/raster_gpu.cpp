/*
 * Draws a RasterScene as one quad over a small square target and reads the pixels back. The upload
 * step turns the scene into buffers, textures and descriptor sets and clears the target, and
 * recordDraw then binds it all and records the draw, so it relies on an upload before it. The
 * harness owns the resources until the next upload, because recorded commands and descriptor sets
 * refer to them without owning them.
 */
#include "raster_gpu.hpp"

#include <cstring>

namespace Lanth::test {

using namespace kestra;

namespace {

// Laid out as the shader's constant buffer reads it: four 4-byte values, with the padding filling
// up a 16-byte row.
struct FrameParamsRecord {
    std::uint32_t frameCount;
    std::uint32_t viewUbershaders;
    float ditherNoiseStrength;
    float padding;
};

// Two 16-byte rows. Both pairs share the first row, and the padding completes the second, for 32
// bytes in all.
struct FramebufferParamsRecord {
    float resolution[2];
    float resolutionScale[2];
    float horizontalMisalignment;
    std::uint32_t fiveBitColor;
    float padding[2];
};

// The padding after renderIndex moves screenScale to offset 16, and the whole comes to 4 + 12 + 8
// + 8 = 32 bytes.
struct RasterPush {
    std::uint32_t renderIndex;
    std::uint32_t padding[3];
    float screenScale[2];
    float screenOffset[2];
};
// Ties the record to the size the pipeline layouts declare, so a field added on one side alone
// stops the build.
static_assert(sizeof(RasterPush) == RasterShaderUber::PushConstantSize);

// The quad's corners as two triangles, in units of the target's size.
constexpr float corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};

} // namespace

// The sets are made for a device without ray tracing, hence the false. Size 0 leaves the length of
// both texture arrays to the device.
RasterHarness::RasterHarness(const ShaderLibrary& shaderLibrary, std::uint32_t size)
    : texturesSet(&gpu.device, shaderLibrary, false), textureArraySet(&gpu.device, 0), tmemArraySet(&gpu.device, 0),
      framebufferSet(&gpu.device), memorySet(&gpu.device), targetSize(size) {}

void RasterHarness::upload(const RasterScene& scene, float ditherNoiseStrength) {
    // The views go before the buffers they look into. Emptying the lists also ends the previous
    // scene's resources, so its commands must have finished by now.
    bufferViews.clear();
    buffers.clear();
    textures.clear();
    // Copies the data into a new host-visible buffer. The returned pointer is borrowed from the
    // buffers list and stays valid until the next upload.
    auto buffer = [this](const void* data, std::size_t size, RenderBufferFlags flags) {
        auto& created = buffers.emplace_back(
            gpu.device.createBuffer(kestra::test::bufferDesc(size, RenderHeapType::UPLOAD, flags)));
        std::memcpy(created->map(), data, size);
        created->unmap();
        return created.get();
    };
    RenderDescriptorSet* set0 = texturesSet.get();
    const FrameParamsRecord frame{scene.frameCount, 0, ditherNoiseStrength, 0};
    set0->setBuffer(texturesSet.frameParamsIndex, buffer(&frame, sizeof(frame), RenderBufferFlags::CONSTANT), 0,
                    nullptr, nullptr);
    // The draw records are read as words, as the framebuffer renderer binds them.
    auto words = [&](std::uint32_t slot, const void* data, std::size_t size) {
        RenderBuffer* made = buffer(data, size, RenderBufferFlags::FORMATTED);
        // Each slot needs a view, since the shader reads the record as an array of 32-bit words.
        // The view is stored because the descriptor set does not keep it alive.
        bufferViews.push_back(made->createBufferFormattedView(RenderFormat::R32_UINT));
        set0->setBuffer(texturesSet.drawBufferIndices[slot], made, 0, nullptr, bufferViews.back().get());
    };
    using Set = RasterTexturesDescriptorSet;
    // A single draw record: the zeros point at the first entry of the other buffers, and the
    // fourth value is the number of tiles in the scene.
    const RenderIndicesRecord indices{0, 0, 0, static_cast<std::uint32_t>(scene.tiles.size()), 0};
    words(Set::DrawParamsBuffer, &scene.params, sizeof(scene.params));
    words(Set::DrawTilesBuffer, scene.tiles.data(), scene.tiles.size() * sizeof(RDPTileRecord));
    words(Set::DrawTileTexturesBuffer, scene.gpuTiles.data(), scene.gpuTiles.size() * sizeof(GPUTileRecord));
    words(Set::DrawRecordsBuffer, &indices, sizeof(indices));
    words(Set::DrawRenderParamsBuffer, &scene.description, sizeof(scene.description));

    const auto extent = static_cast<float>(targetSize);
    // The resolution equals the target size at scale 1 with no misalignment, so one framebuffer
    // pixel is one target pixel.
    const FramebufferParamsRecord fbParams{{extent, extent}, {1, 1}, 0, scene.fiveBitColor ? 1u : 0u, {}};
    framebufferSet.get()->setBuffer(framebufferSet.paramsIndex,
                                    buffer(&fbParams, sizeof(fbParams), RenderBufferFlags::CONSTANT), 0, nullptr,
                                    nullptr);
    // A uniform depth image of 0.5, the same depth the quad is given below.
    const std::vector<float> background(static_cast<std::size_t>(targetSize) * targetSize, 0.5f);
    textures.push_back(gpu.texture(targetSize, targetSize, RenderFormat::R32_FLOAT, background.data(), 4));
    framebufferSet.get()->setTexture(framebufferSet.depthIndex, textures.back().get(), RenderTextureLayout::SHADER_READ,
                                     nullptr);

    textures.push_back(
        gpu.texture(scene.textureWidth, scene.textureHeight, RenderFormat::R8G8B8A8_UNORM, scene.texture.data(), 4));
    RenderTexture* decoded = textures.back().get();
    // Filler for the array slots the scene does not use.
    const std::uint8_t blank[4] = {0, 0, 0, 0};
    textures.push_back(gpu.texture(1, 1, RenderFormat::R8G8B8A8_UNORM, blank, 4));
    RenderTexture* blankTexture = textures.back().get();
    // TMEM is bound as 4096 single-byte texels in one dimension, so scene.tmem must hold at least
    // 4096 bytes.
    textures.push_back(
        gpu.texture(4096, 1, RenderFormat::R8_UINT, scene.tmem.data(), 1, RenderTextureDimension::TEXTURE_1D));
    RenderTexture* tmem = textures.back().get();
    textures.push_back(gpu.texture(1, 1, RenderFormat::R8_UINT, blank, 1, RenderTextureDimension::TEXTURE_1D));
    RenderTexture* blankTMEM = textures.back().get();
    // Slot 0 gets the scene's texture and the rest get the blank one. The whole capacity is
    // written because, without descriptor indexing, Vulkan wants a valid descriptor in each
    // element of an array the shader uses.
    for (std::uint32_t i = 0; i < RasterTextureCapacity; i++) {
        textureArraySet.get()->setTexture(textureArraySet.texturesIndex + i, i == 0 ? decoded : blankTexture,
                                          RenderTextureLayout::SHADER_READ, nullptr);
        tmemArraySet.get()->setTexture(tmemArraySet.texturesIndex + i, i == 0 ? tmem : blankTMEM,
                                       RenderTextureLayout::SHADER_READ, nullptr);
    }

    float positions[6][4];
    float uvs[6][2];
    float colors[6][4];
    for (int v = 0; v < 6; v++) {
        // The scene gives its values at the centre of pixel (0, 0), which lies at 0.5, so half a
        // pixel is taken off. For a target of 16 the corners fall at -0.5 and 15.5, and
        // interpolation at the first pixel's centre returns exactly uvOrigin.
        const float x = corners[v][0] * extent - 0.5f;
        const float y = corners[v][1] * extent - 0.5f;
        positions[v][0] = corners[v][0] * extent;
        positions[v][1] = corners[v][1] * extent;
        positions[v][2] = 0.5f;
        // With w at 1 for all the vertices, interpolation is plain linear, as the per-pixel steps
        // of the scene require.
        positions[v][3] = 1.0f;
        for (int i = 0; i < 2; i++) {
            uvs[v][i] = scene.uvOrigin[i] + x * scene.uvDx[i] + y * scene.uvDy[i];
        }
        for (int i = 0; i < 4; i++) {
            colors[v][i] = scene.shadeOrigin[i] + x * scene.shadeDx[i] + y * scene.shadeDy[i];
        }
    }
    vertexBuffers[0] = buffer(positions, sizeof(positions), RenderBufferFlags::VERTEX);
    vertexBuffers[1] = buffer(uvs, sizeof(uvs), RenderBufferFlags::VERTEX);
    vertexBuffers[2] = buffer(colors, sizeof(colors), RenderBufferFlags::VERTEX);
    // The push constants name the draw, so the draw each vertex carries is not read.
    const RasterVertexDraw vertexDraws[6] = {};
    vertexBuffers[3] = buffer(vertexDraws, sizeof(vertexDraws), RenderBufferFlags::VERTEX);

    color = gpu.target(targetSize, targetSize, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET,
                       RenderTextureLayout::RENDER_TARGET);
    depth = gpu.target(targetSize, targetSize, RenderFormat::D32_FLOAT, RenderTextureFlags::DEPTH_TARGET,
                       RenderTextureLayout::DEPTH_WRITE);
    framebuffer = gpu.framebuffer(color.get(), depth.get(), true);
    // The colour target is also what the shader reads as memory, and being attachment and input at
    // once calls for the GENERAL layout.
    memorySet.get()->setTexture(memorySet.memoryIndex, color.get(), RenderTextureLayout::GENERAL, nullptr);
    gpu.recorder->setFramebuffer(framebuffer.get());
    // Gives the target the scene's memory colour before the draw, scaled from bytes to the range 0
    // to 1: 51 becomes 0.2 and 255 becomes 1.
    gpu.recorder->clearColor(
        0, {scene.memory[0] / 255.0f, scene.memory[1] / 255.0f, scene.memory[2] / 255.0f, scene.memory[3] / 255.0f},
        nullptr, 0);
    gpu.recorder->clearDepth(true, false, 1.0f, 0, nullptr, 0);
}

// Records one draw of the uploaded scene and may be repeated for other pipelines. The set numbers
// 0 to 4 have to match the order of sets in the given layout.
void RasterHarness::recordDraw(const RenderPipeline* pipeline, const RenderPipelineLayout* layout) {
    gpu.recorder->setPipeline(pipeline);
    gpu.recorder->setGraphicsPipelineLayout(layout);
    gpu.recorder->setGraphicsDescriptorSet(texturesSet.get(), 0);
    gpu.recorder->setGraphicsDescriptorSet(textureArraySet.get(), 1);
    gpu.recorder->setGraphicsDescriptorSet(tmemArraySet.get(), 2);
    gpu.recorder->setGraphicsDescriptorSet(framebufferSet.get(), 3);
    gpu.recorder->setGraphicsDescriptorSet(memorySet.get(), 4);
    // Render index 0 picks the single uploaded draw; scale 1 and offset 0 leave the positions as
    // they are.
    const RasterPush push{0, {}, {1, 1}, {0, 0}};
    gpu.recorder->setGraphicsPushConstants(0, &push, 0, 0);
    // Sizes are in bytes for six vertices: positions and colours have four floats each (24 in
    // all), texture coordinates two (12 in all).
    RenderVertexBufferView views[RasterInputSlotCount] = {{vertexBuffers[0], sizeof(float) * 24},
                                                          {vertexBuffers[1], sizeof(float) * 12},
                                                          {vertexBuffers[2], sizeof(float) * 24},
                                                          {vertexBuffers[3], sizeof(RasterVertexDraw) * 6}};
    gpu.recorder->setVertexBuffers(0, views, RasterInputSlotCount, rasterInputSlots);
    const auto extent = static_cast<float>(targetSize);
    RenderViewport viewport{0, 0, extent, extent, 0, 1};
    gpu.recorder->setViewports(&viewport, 1);
    RenderRect scissor{0, 0, static_cast<std::int32_t>(targetSize), static_cast<std::int32_t>(targetSize)};
    gpu.recorder->setScissors(&scissor, 1);
    gpu.recorder->drawInstanced(6, 1, 0, 0);
}

// Uploads afresh on each call, so no result depends on the scene drawn before. The pixels come
// back as four bytes each, red first.
std::vector<std::uint8_t> RasterHarness::draw(const RasterScene& scene, const RenderPipeline* pipeline,
                                              const RenderPipelineLayout* layout, float ditherNoiseStrength) {
    upload(scene, ditherNoiseStrength);
    recordDraw(pipeline, layout);
    return gpu.read<std::uint8_t>(*color, RenderFormat::R8G8B8A8_UNORM, targetSize, targetSize, 4);
}

// Uploads once and draws with all the pipelines over the same target, one on top of another,
// without reading anything back. It exercises the pipelines and does not tell their output apart.
void RasterHarness::drawMany(const RasterScene& scene, const RenderPipeline* const* pipelines, std::uint32_t count,
                             const RenderPipelineLayout* layout) {
    upload(scene, 1.0f);
    for (std::uint32_t i = 0; i < count; i++) {
        recordDraw(pipelines[i], layout);
    }
    // Runs the recorded draws here, as there is no read to follow them.
    gpu.recorder.run();
}

} // namespace Lanth::test
