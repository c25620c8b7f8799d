/*
 * Gpu records uploads, layout changes, draws and dispatches into one Recorder on the shared
 * device, and LibraryEnvironment holds one shader library for the whole program. A test makes its
 * textures and targets, records passes with a ShaderRecord's pipeline, then calls read, which runs
 * the recording and returns the texels. Nothing reaches the GPU before that, so whatever the
 * recording refers to has to stay alive until then.
 */
#pragma once

// Textures in and out of the shared lavapipe device, and one shader library
// set up on it for the whole test program.

#include "lavapipe_helpers.hpp"

#include "lanth/shaders/shader_library.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Lanth::test {

using namespace kestra;
using kestra::test::Recorder;
using kestra::test::SharedLavapipeEnvironment;

// A library with one sample and 8-bit targets, made once the device exists
// and released before it goes.
class LibraryEnvironment : public ::testing::Environment {
public:
    // Uses the shared device, so this environment must be registered after
    // SharedLavapipeEnvironment: GoogleTest sets environments up in the order they were added.
    void SetUp() override;
    void TearDown() override;
    // Dereferences the shared pointer, so it may be called only between SetUp and TearDown, not
    // from static initialisers.
    static ShaderLibrary& library();

private:
    static std::unique_ptr<ShaderLibrary> shared;
};

struct Gpu {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    Recorder recorder;
    // Source buffers of recorded copies. The copy reads them only when the recording runs, so they
    // are kept here instead of being released when texture() returns.
    std::vector<std::unique_ptr<RenderBuffer>> uploads;

    // A texture holding `bytes`, ready to be read by shaders once the recording runs.
    std::unique_ptr<RenderTexture> texture(std::uint32_t width, std::uint32_t height, RenderFormat format,
                                           const void* bytes, std::uint32_t texelBytes,
                                           RenderTextureDimension dimension = RenderTextureDimension::TEXTURE_2D) {
        RenderTextureDesc desc = kestra::test::textureDesc(width, height, format, RenderTextureFlags::NONE);
        desc.dimension = dimension;
        auto created = device.createTexture(desc);
        // Widened before multiplying, so the product is computed in 64 bits. `bytes` must hold
        // this many, without row padding: a 4 x 2 texture of 4-byte texels needs 32.
        const std::uint64_t size = static_cast<std::uint64_t>(width) * height * texelBytes;
        auto& upload = uploads.emplace_back(
            device.createBuffer(kestra::test::bufferDesc(size, RenderHeapType::UPLOAD, RenderBufferFlags::NONE)));
        std::memcpy(upload->map(), bytes, size);
        upload->unmap();
        RenderTextureBarrier toCopy{created.get(), RenderTextureLayout::COPY_DEST};
        recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
        // The rows were copied without padding, so the footprint gives the width again as its last
        // argument.
        recorder->copyTextureRegion(
            RenderTextureCopyLocation::Subresource(created.get()),
            RenderTextureCopyLocation::PlacedFootprint(upload.get(), format, width, height, 1, width), 0, 0, 0,
            nullptr);
        // Both stages are named because the texture may be read by a draw or by a dispatch.
        RenderTextureBarrier toRead{created.get(), RenderTextureLayout::SHADER_READ};
        recorder->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, &toRead, 1);
        return created;
    }

    // A texture of `flags` brought to `layout`.
    std::unique_ptr<RenderTexture> target(std::uint32_t width, std::uint32_t height, RenderFormat format,
                                          RenderTextureFlags flags, RenderTextureLayout layout) {
        // Only the layout is set up; no texels are written here.
        auto created = device.createTexture(kestra::test::textureDesc(width, height, format, flags));
        RenderTextureBarrier barrier{created.get(), layout};
        recorder->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, &barrier, 1);
        return created;
    }

    // Runs the recording and reads the texture's texels.
    template <typename T>
    std::vector<T> read(RenderTexture& texture, RenderFormat format, std::uint32_t width, std::uint32_t height,
                        std::uint32_t texelBytes) {
        // read() makes this layout change itself, so callers pass the texture in whatever layout
        // their last pass used.
        RenderTextureBarrier toCopy{&texture, RenderTextureLayout::COPY_SOURCE};
        recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
        auto readback = kestra::test::readTexture(recorder, texture, format, width, height, texelBytes);
        // Counts elements of T, not texels: a 2 x 2 texture of 8-byte texels read as 16-bit values
        // gives 2 * 2 * 8 / 2 = 16.
        return kestra::test::readBufferAs<T>(*readback,
                                             static_cast<std::size_t>(width) * height * texelBytes / sizeof(T));
    }

    std::unique_ptr<RenderFramebuffer> framebuffer(RenderTexture* color, RenderTexture* depth = nullptr,
                                                   bool colorRead = false) {
        // The description points into this local array, so it has to be used before the function
        // returns.
        const RenderTexture* attachments[] = {color};
        RenderFramebufferDesc desc;
        desc.colorAttachments = attachments;
        desc.colorAttachmentsCount = 1;
        desc.depthAttachment = depth;
        desc.colorAttachmentRead = colorRead;
        return device.createFramebuffer(desc);
    }

    // One full-screen triangle of the record's pipeline into the framebuffer.
    void draw(const RenderFramebuffer& framebuffer, const RenderPipeline* pipeline, const RenderPipelineLayout* layout,
              RenderDescriptorSet* set, const void* pushConstants, std::uint32_t width, std::uint32_t height) {
        recorder->setFramebuffer(&framebuffer);
        recorder->setPipeline(pipeline);
        recorder->setGraphicsPipelineLayout(layout);
        recorder->setGraphicsDescriptorSet(set, 0);
        // Null skips the call, for pipelines that take no push constants.
        if (pushConstants != nullptr) {
            recorder->setGraphicsPushConstants(0, pushConstants, 0, 0);
        }
        kestra::test::drawFullscreen(recorder, width, height,
                                     {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)});
    }

    // Passes raw pointers out of the record, which must therefore keep its pipeline and layout
    // until the recording has run.
    void draw(const RenderFramebuffer& framebuffer, const ShaderRecord& record, RenderDescriptorSet* set,
              const void* pushConstants, std::uint32_t width, std::uint32_t height) {
        draw(framebuffer, record.pipeline.get(), record.pipelineLayout.get(), set, pushConstants, width, height);
    }

    // The counts are thread groups, not pixels: a shader with 8 x 8 groups covers 16 x 16 pixels
    // with 2 x 2. Layout, set and constants go through the compute calls, as those bound for
    // graphics do not apply to a dispatch.
    void dispatch(const ShaderRecord& record, RenderDescriptorSet* set, const void* pushConstants,
                  std::uint32_t groupsX, std::uint32_t groupsY) {
        recorder->setPipeline(record.pipeline.get());
        recorder->setComputePipelineLayout(record.pipelineLayout.get());
        recorder->setComputeDescriptorSet(set, 0);
        if (pushConstants != nullptr) {
            recorder->setComputePushConstants(0, pushConstants, 0, 0);
        }
        recorder->dispatch(groupsX, groupsY, 1);
    }
};

} // namespace Lanth::test
