#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace kestra {

class VulkanCommandQueue;
class VulkanTexture;

// The window system's side of a swap chain, one implementation per platform.
// The call that makes a surface, for the failure message.
const char* vulkanPlatformSurfaceCall();
VkResult vulkanCreatePlatformSurface(VkInstance instance, const RenderWindow& window, VkSurfaceKHR* surface);
// The window's current client size; zero for a window that is gone or minimised.
void vulkanWindowClientSize(const RenderWindow& window, std::uint32_t& width, std::uint32_t& height);

// The desired texture count, clamped to what the surface offers; a maximum
// of 0 means no limit beyond the minimum.
std::uint32_t vulkanSwapChainTextureCount(std::uint32_t desired, std::uint32_t minImageCount,
                                          std::uint32_t maxImageCount);
// The present mode to request: FIFO with vertical sync or without IMMEDIATE.
VkPresentModeKHR vulkanRequestedPresentMode(bool vsyncEnabled, bool immediateSupported);
// The present to wait for before the next one, 0 for none.
std::uint64_t vulkanPresentToWaitFor(std::uint64_t presentCounter, std::uint32_t maxFrameLatency);
// Hz from a refresh cycle in nanoseconds, rounded; 0 when unknown.
std::uint32_t vulkanRefreshRate(std::uint64_t refreshDurationNanoseconds);

class VulkanSwapChain : public RenderSwapChain {
public:
    RenderWindow renderWindow;
    RenderFormat format = RenderFormat::UNKNOWN;
    std::uint32_t textureCount = 0;
    bool presentWait = false;
    std::uint32_t maxFrameLatency = 0;
    VkSwapchainKHR vk = VK_NULL_HANDLE;
    VulkanCommandQueue* commandQueue = nullptr;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    VkSwapchainCreateInfoKHR createInfo = {};
    VkSurfaceFormatKHR pickedSurfaceFormat = {};
    VkPresentModeKHR createdPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkPresentModeKHR requiredPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkCompositeAlphaFlagBitsKHR pickedAlphaFlag = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    std::vector<std::unique_ptr<VulkanTexture>> textures;
    bool immediatePresentModeSupported = false;
    bool mailboxPresentModeSupported = false;
    std::uint64_t presentCount = 0;
    // False when construction stopped: resize then has nothing to build on.
    bool usable = false;

    VulkanSwapChain(VulkanCommandQueue* commandQueue, const RenderSwapChainDesc& desc);
    ~VulkanSwapChain() override;

    bool present(std::uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                 std::uint32_t waitSemaphoreCount) override;
    void wait() override;
    bool resize() override;
    bool needsResize() const override;
    void setVsyncEnabled(bool vsyncEnabled) override;
    bool isVsyncEnabled() const override;
    std::uint32_t getWidth() const override;
    std::uint32_t getHeight() const override;
    RenderTexture* getTexture(std::uint32_t textureIndex) override;
    std::uint32_t getTextureCount() const override;
    bool acquireTexture(RenderCommandSemaphore* signalSemaphore, std::uint32_t* textureIndex) override;
    RenderWindow getWindow() const override;
    bool isEmpty() const override;
    std::uint32_t getRefreshRate() const override;
    // Presentation only reads the images; what a covered part lost comes back
    // with the window system's expose.
    bool keepsContents() const override { return true; }

private:
    void releaseTextures();
    void destroySwapchain();
};

} // namespace kestra
