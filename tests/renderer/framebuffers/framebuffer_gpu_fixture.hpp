/*
 * Registers the device and the shader library as global gtest environments, so they are built once
 * and every test uses the same ones. Each test gets its own worker, framebuffer manager, scratch
 * pool and guest machine, and asks target() for render targets that the fixture owns. Commands are
 * recorded inside a RenderWorkerExecution scope; readTexture() opens one of its own, so the tests
 * call it after theirs has closed. Teardown runs the other way: first the objects made from the
 * device, then the worker, and the shared library and device after the last test.
 */
#pragma once

// The lavapipe device and shader library shared by the framebuffer GPU tests,
// and their fixture: a worker, a few render targets and readbacks.

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/shaders/shader_library.hpp"

#include "guest_machine.hpp"
#include "lavapipe_fixture.hpp"
#include "../recording_device.hpp"

#include "vulkan/vulkan_texture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Lanth::test {

using kestra::RenderFormat;
using kestra::RenderTextureLayout;
using kestra::test::SharedLavapipeEnvironment;

inline constexpr std::uint64_t GuestMemorySize = 0x800000;

// One library for the program: one sample, 8-bit targets and hardware
// resolves, released before the device.
class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        test::FormatInterface renderInterface(kestra::RenderShaderFormat::SPIRV);
        shared = std::make_unique<ShaderLibrary>(false, true);
        shared->setupCommonShaders(&renderInterface, &SharedLavapipeEnvironment::device());
        shared->setupMultisamplingShaders(&renderInterface, &SharedLavapipeEnvironment::device(),
                                          kestra::RenderMultisampling());
    }
    // Dropped here and not at static destruction, which would come after the device's own
    // teardown.
    void TearDown() override { shared.reset(); }
    static std::unique_ptr<ShaderLibrary> shared;
};
inline std::unique_ptr<ShaderLibrary> LibraryEnvironment::shared;

// The device first, so it is torn down last.
[[maybe_unused]] inline const bool environments = [] {
    ::testing::AddGlobalTestEnvironment(new SharedLavapipeEnvironment());
    ::testing::AddGlobalTestEnvironment(new LibraryEnvironment());
    // gtest sets environments up in the order they were added and tears them down in reverse. The
    // value itself has no use: it lets an inline variable run the registration once, however many
    // sources include this header.
    return true;
}();

inline kestra::RenderMultisampling samples(std::uint32_t count) {
    kestra::RenderMultisampling multisampling;
    multisampling.sampleCount = count;
    return multisampling;
}

class FramebufferGpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        worker = std::make_unique<RenderWorker>(&SharedLavapipeEnvironment::device(), "Framebuffer Test",
                                                kestra::RenderCommandListType::DIRECT);
    }
    void TearDown() override {
        // Textures and buffers go before the worker they were created with. The scratch pool is a
        // plain member, so it is emptied by assigning a new one.
        targets.clear();
        scratchPool = ScratchTexturePool();
        manager.reset();
        worker.reset();
    }

    const ShaderLibrary* library() const { return LibraryEnvironment::shared.get(); }
    RenderTarget& target(std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                         std::uint32_t sampleCount = 1) {
        // All targets share one address, which is enough here because the tests pass them around
        // by reference. The unique_ptr keeps those references valid when the vector grows.
        targets.push_back(std::make_unique<RenderTarget>(0x100000, usage, samples(sampleCount), false));
        RenderTarget& created = *targets.back();
        created.resize(worker.get(), width, height);
        return created;
    }

    // Texels of a colour texture, 4 bytes each.
    std::vector<std::uint8_t> readTexture(kestra::RenderTexture* texture, std::uint32_t width, std::uint32_t height) {
        kestra::RenderBufferDesc desc;
        desc.size = static_cast<std::uint64_t>(width) * height * 4;
        desc.heapType = kestra::RenderHeapType::READBACK;
        std::unique_ptr<kestra::RenderBuffer> readback = worker->device->createBuffer(desc);
        {
            // The inner scope ends the execution before map() below, since the bytes are only
            // there once the copy has run. Vulkan can't copy a multisampled image to a buffer, so
            // such targets are read through their resolved texture.
            RenderWorkerExecution execution(worker.get());
            kestra::RenderTextureBarrier barrier{texture, RenderTextureLayout::COPY_SOURCE};
            worker->commandList->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
            worker->commandList->copyTextureRegion(
                kestra::RenderTextureCopyLocation::PlacedFootprint(readback.get(), RenderFormat::R8G8B8A8_UNORM, width,
                                                                   height, 1, width),
                kestra::RenderTextureCopyLocation::Subresource(texture), 0, 0, 0, nullptr);
        }
        std::vector<std::uint8_t> bytes(desc.size);
        std::memcpy(bytes.data(), readback->map(), bytes.size());
        readback->unmap();
        return bytes;
    }

    // Clears a target's colour texture to a colour without marking it for resolve.
    void clearTo(RenderTarget& colorTarget, kestra::RenderColor color) {
        const bool pending = colorTarget.needsResolve != 0;
        // This call leaves the target's framebuffer bound, which the clear below relies on, but it
        // also marks the target for resolve. The earlier mark is therefore saved first and put
        // back at the end.
        colorTarget.clearColorTarget(worker.get());
        worker->commandList->clearColor(0, color, nullptr, 0);
        colorTarget.needsResolve = pending ? 1 : 0;
    }

    static std::uint32_t textureWidth(const kestra::RenderTexture* texture) {
        // The downcast holds because the lavapipe device is a Vulkan one.
        return static_cast<const kestra::VulkanTexture*>(texture)->desc.width;
    }
    static std::uint32_t textureHeight(const kestra::RenderTexture* texture) {
        return static_cast<const kestra::VulkanTexture*>(texture)->desc.height;
    }

    std::unique_ptr<RenderWorker> worker;
    std::vector<std::unique_ptr<RenderTarget>> targets;
    ScratchTexturePool scratchPool;
    std::unique_ptr<FramebufferManager> manager = std::make_unique<FramebufferManager>();
    zarn::test::GuestMachine machine;
};

} // namespace Lanth::test
