#pragma once

// A lavapipe device (unless VK_ICD_FILENAMES names another driver) with one
// queue, list and fence and an offscreen B8G8R8A8 render target of the given
// size: what the UI benchmarks draw a frame into. framebuffer stays null when
// no Vulkan device is there.

#include "vulkan/vulkan_interface.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zarn::bench {

struct OffscreenTarget {
    OffscreenTarget(std::uint32_t width, std::uint32_t height) {
        using namespace kestra;
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        render_interface = CreateVulkanInterface();
        if (render_interface == nullptr) {
            return;
        }
        device = render_interface->createDevice("");
        if (device == nullptr) {
            return;
        }
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList();
        fence = device->createCommandFence();
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = width;
        desc.height = height;
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.flags = RenderTextureFlags::RENDER_TARGET;
        target = device->createTexture(desc);
        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc framebuffer_desc;
        framebuffer_desc.colorAttachments = attachments;
        framebuffer_desc.colorAttachmentsCount = 1;
        framebuffer = device->createFramebuffer(framebuffer_desc);
    }
    ~OffscreenTarget() {
        framebuffer.reset();
        target.reset();
        fence.reset();
        list.reset();
        queue.reset();
        device.reset();
        render_interface.reset();
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    std::unique_ptr<kestra::RenderInterface> render_interface;
    std::unique_ptr<kestra::RenderDevice> device;
    std::unique_ptr<kestra::RenderCommandQueue> queue;
    std::unique_ptr<kestra::RenderCommandList> list;
    std::unique_ptr<kestra::RenderCommandFence> fence;
    std::unique_ptr<kestra::RenderTexture> target;
    std::unique_ptr<kestra::RenderFramebuffer> framebuffer;
};

} // namespace zarn::bench
