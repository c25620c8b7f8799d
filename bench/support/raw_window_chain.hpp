#pragma once

// An X window of its own with a swap chain of the render interface's queue,
// for the benchmarks' raw Vulkan floors: a picture is blitted into the chain's
// texture, presented and waited for.

#include "raw_vulkan.hpp"
#include "x_window.hpp"

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_swap_chain.hpp"

#include <cstdint>
#include <memory>
#include <mutex>

namespace bench {

class RawWindowChain {
public:
    RawWindowChain(kestra::RenderCommandQueue* queue, RawVulkan& rawVulkan, std::uint32_t width, std::uint32_t height)
        : raw(rawVulkan), window(width, height) {
        if (window.display == nullptr) {
            return;
        }
        kestra::RenderSwapChainDesc desc;
        desc.window = {window.display, static_cast<std::uintptr_t>(window.window)};
        desc.format = kestra::RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        swapChain = queue->createSwapChain(desc);
        if (swapChain == nullptr) {
            return;
        }
        swapChain->setVsyncEnabled(false);
        swapChain->resize();
        chain = static_cast<kestra::VulkanSwapChain*>(swapChain.get());
        VkSemaphoreCreateInfo info =
            kestra::vulkanRecord<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
        vkCreateSemaphore(raw.vk, &info, nullptr, &acquired);
        vkCreateSemaphore(raw.vk, &info, nullptr, &rendered);
    }
    ~RawWindowChain() {
        if (chain != nullptr) {
            vkDeviceWaitIdle(raw.vk);
            vkDestroySemaphore(raw.vk, acquired, nullptr);
            vkDestroySemaphore(raw.vk, rendered, nullptr);
        }
        swapChain.reset();
    }
    RawWindowChain(const RawWindowChain&) = delete;
    RawWindowChain& operator=(const RawWindowChain&) = delete;

    bool ready() const { return chain != nullptr; }

    // Records the blit of a picture (in the layout its last pass left it,
    // where it is left again) into the next texture of the chain, ends and
    // submits the recording, presents the texture and waits for the GPU.
    void blitPresentAndWait(VkImage picture, VkExtent2D extent,
                            VkImageLayout pictureLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL) {
        std::uint32_t index = 0;
        vkAcquireNextImageKHR(raw.vk, chain->vk, UINT64_MAX, acquired, VK_NULL_HANDLE, &index);
        VkImage presented = chain->textures[index]->vk;
        raw.transition(picture, pictureLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        raw.transition(presented, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        raw.blit(picture, extent, presented, {chain->width, chain->height});
        raw.transition(presented, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
        raw.transition(picture, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, pictureLayout);
        raw.submit(acquired, VK_PIPELINE_STAGE_TRANSFER_BIT, rendered);
        VkPresentInfoKHR present = kestra::vulkanRecord<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
        present.waitSemaphoreCount = 1;
        present.pWaitSemaphores = &rendered;
        present.swapchainCount = 1;
        present.pSwapchains = &chain->vk;
        present.pImageIndices = &index;
        {
            std::lock_guard lock(*raw.native->mutex);
            vkQueuePresentKHR(raw.native->queue, &present);
        }
        raw.waitForFence();
    }

private:
    RawVulkan& raw;
    XWindow window;
    std::unique_ptr<kestra::RenderSwapChain> swapChain;
    kestra::VulkanSwapChain* chain = nullptr;
    VkSemaphore acquired = VK_NULL_HANDLE;
    VkSemaphore rendered = VK_NULL_HANDLE;
};

} // namespace bench
