/*
 * Shows rendered images in a window through a VkSwapchainKHR. The constructor makes the surface
 * and settles alpha mode, image count and format, but creates no swapchain; resize does that and
 * wraps each image in a VulkanTexture. After that, acquireTexture yields an image index and
 * present hands it back, while wait limits how far presents run ahead. A null vk means there is no
 * swapchain: needsResize then asks for one, and acquireTexture and present return false.
 */
#include "vulkan/vulkan_swap_chain.hpp"

#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_command_semaphore.hpp"
#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_interface.hpp"
#include "vulkan/vulkan_texture.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace kestra {

namespace {

// Per-thread so that a warm present allocates nothing.
thread_local std::vector<VkSemaphore> presentSemaphoreScratch;

// Every swap-chain texture is drawn into, sampled, copied into and copied
// from (frame captures read presented frames back).
constexpr VkImageUsageFlags swapChainUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                                             VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;

// The presents the engine may still be working on are waited for this long at most.
constexpr std::uint64_t presentWaitTimeout = 100'000'000;

} // namespace

std::uint32_t vulkanSwapChainTextureCount(std::uint32_t desired, std::uint32_t minImageCount,
                                          std::uint32_t maxImageCount) {
    return std::clamp(desired, minImageCount, std::max(minImageCount, maxImageCount));
}

// FIFO is the one present mode Vulkan requires wherever a surface can be presented to, so it
// serves both vsync and the fallback when immediate mode is absent.
VkPresentModeKHR vulkanRequestedPresentMode(bool vsyncEnabled, bool immediateSupported) {
    return vsyncEnabled || !immediateSupported ? VK_PRESENT_MODE_FIFO_KHR : VK_PRESENT_MODE_IMMEDIATE_KHR;
}

// Gives the identifier of the present that must finish before the next frame goes on, or 0 for no
// wait; identifiers start at 1, which keeps 0 free for that. With 5 presents made and a latency of
// 3 the answer is 5 - 2 = 3, so presents 4 and 5 may still be in flight. A latency of 1 waits for
// the newest present itself.
std::uint64_t vulkanPresentToWaitFor(std::uint64_t presentCounter, std::uint32_t maxFrameLatency) {
    if (maxFrameLatency == 0 || presentCounter < maxFrameLatency) {
        return 0;
    }
    return presentCounter - (maxFrameLatency - 1);
}

std::uint32_t vulkanRefreshRate(std::uint64_t refreshDurationNanoseconds) {
    if (refreshDurationNanoseconds == 0) {
        return 0;
    }
    // Adding half the divisor rounds to the nearest rate: 16,666,667 ns gives 1,008,333,333 /
    // 16,666,667 = 60, where plain division would truncate to 59.
    return static_cast<std::uint32_t>((1'000'000'000ull + refreshDurationNanoseconds / 2) / refreshDurationNanoseconds);
}

VulkanSwapChain::VulkanSwapChain(VulkanCommandQueue* queue, const RenderSwapChainDesc& desc)
    : renderWindow(desc.window), format(desc.format), textureCount(desc.textureCount), presentWait(desc.presentWait),
      maxFrameLatency(desc.maxFrameLatency), commandQueue(queue) {
    VulkanDevice* device = commandQueue->device;
    VkResult result = vulkanCreatePlatformSurface(device->renderInterface->instance, renderWindow, &surface);
    if (result != VK_SUCCESS) {
        printVulkanFailure(vulkanPlatformSurfaceCall(), result);
        // Null tells the destructor that there is no surface to destroy. The later early returns
        // keep the surface, and the destructor frees it.
        surface = VK_NULL_HANDLE;
        return;
    }

    VkBool32 presentSupported = VK_FALSE;
    // Present support is a property of a queue family and a surface together, so it can be asked
    // only once the surface exists.
    result = vkGetPhysicalDeviceSurfaceSupportKHR(device->physicalDevice, commandQueue->familyIndex, surface,
                                                  &presentSupported);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkGetPhysicalDeviceSurfaceSupportKHR", result);
        return;
    }
    if (!presentSupported) {
        std::fprintf(stderr, "Command queue does not support present.\n");
        return;
    }

    VkSurfaceCapabilitiesKHR surfaceCapabilities = {};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, surface, &surfaceCapabilities);
    if (surfaceCapabilities.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) {
        pickedAlphaFlag = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    } else if (surfaceCapabilities.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR) {
        pickedAlphaFlag = VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
    } else {
        std::fprintf(stderr, "No known supported alpha compositing mode\n");
        return;
    }
    textureCount =
        vulkanSwapChainTextureCount(textureCount, surfaceCapabilities.minImageCount, surfaceCapabilities.maxImageCount);

    // Each list is fetched in two calls: one with a null array to learn the count, one to fill a
    // vector of that size.
    std::uint32_t formatCount = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(device->physicalDevice, surface, &formatCount, nullptr);
    std::vector<VkSurfaceFormatKHR> surfaceFormats(formatCount);
    vkGetPhysicalDeviceSurfaceFormatsKHR(device->physicalDevice, surface, &formatCount, surfaceFormats.data());
    std::uint32_t modeCount = 0;
    vkGetPhysicalDeviceSurfacePresentModesKHR(device->physicalDevice, surface, &modeCount, nullptr);
    std::vector<VkPresentModeKHR> presentModes(modeCount);
    vkGetPhysicalDeviceSurfacePresentModesKHR(device->physicalDevice, surface, &modeCount, presentModes.data());
    for (VkPresentModeKHR mode : presentModes) {
        immediatePresentModeSupported |= mode == VK_PRESENT_MODE_IMMEDIATE_KHR;
        mailboxPresentModeSupported |= mode == VK_PRESENT_MODE_MAILBOX_KHR;
    }

    VkFormat wanted = toVk(format);
    // Only the pixel format has to match; the first entry that has it also supplies the colour
    // space.
    auto found = std::find_if(surfaceFormats.begin(), surfaceFormats.end(),
                              [wanted](const VkSurfaceFormatKHR& entry) { return entry.format == wanted; });
    if (found == surfaceFormats.end()) {
        std::fprintf(stderr, "No compatible surface formats were found.\n");
        return;
    }
    pickedSurfaceFormat = *found;

    // Vsync is on by default. This only records the mode that resize will pass to the swapchain.
    setVsyncEnabled(true);
    commandQueue->swapChains.insert(this);
    // Set last, after every check that can return early, because resize refuses to run without it.
    usable = true;
}

// Goes from dependent to parent: Vulkan requires a surface's swapchains to be destroyed before the
// surface.
VulkanSwapChain::~VulkanSwapChain() {
    releaseTextures();
    destroySwapchain();
    if (surface != VK_NULL_HANDLE) {
        vkDestroySurfaceKHR(commandQueue->device->renderInterface->instance, surface, nullptr);
    }
    commandQueue->swapChains.erase(this);
}

void VulkanSwapChain::releaseTextures() {
    // Their views are released once the GPU has finished with them.
    textures.clear();
}

void VulkanSwapChain::destroySwapchain() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroySwapchainKHR(commandQueue->device->vk, vk, nullptr);
        vk = VK_NULL_HANDLE;
    }
}

bool VulkanSwapChain::present(std::uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                              std::uint32_t waitSemaphoreCount) {
    if (vk == VK_NULL_HANDLE) {
        return false;
    }
    presentSemaphoreScratch.clear();
    for (std::uint32_t i = 0; i < waitSemaphoreCount; i++) {
        presentSemaphoreScratch.push_back(static_cast<VulkanCommandSemaphore*>(waitSemaphores[i])->vk);
    }
    VkPresentInfoKHR info = vulkanRecord<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    info.waitSemaphoreCount = waitSemaphoreCount;
    info.pWaitSemaphores = waitSemaphoreCount > 0 ? presentSemaphoreScratch.data() : nullptr;
    info.swapchainCount = 1;
    info.pSwapchains = &vk;
    info.pImageIndices = &textureIndex;
    VkPresentIdKHR presentId = vulkanRecord<VkPresentIdKHR>(VK_STRUCTURE_TYPE_PRESENT_ID_KHR);
    std::uint64_t identifier = 0;
    // Presents are numbered only when present waiting was asked for. Otherwise presentCount does
    // not advance here and no identifier is chained to the call. The identifier and its record are
    // locals, which is enough because Vulkan reads them during the call.
    if (presentWait) {
        identifier = ++presentCount;
        presentId.swapchainCount = 1;
        presentId.pPresentIds = &identifier;
        info.pNext = &presentId;
    }
    VulkanQueue& queue = *commandQueue->queue;
    VkResult result;
    {
        // Vulkan requires access to a VkQueue to be serialised by the caller, so the queue's mutex
        // is held for the present.
        std::lock_guard lock(*queue.mutex);
        result = vkQueuePresentKHR(queue.queue, &info);
    }
    // A suboptimal swapchain has still presented the image, so it counts as success; an
    // out-of-date one gives false.
    return result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
}

void VulkanSwapChain::wait() {
    std::uint64_t waitFor = vulkanPresentToWaitFor(presentCount, maxFrameLatency);
    if (waitFor != 0 && vk != VK_NULL_HANDLE) {
        // The timeout is in nanoseconds, so this blocks for 100 ms at most. The result is not
        // read: a frame goes on after a timeout just as after a finished present.
        vkWaitForPresentKHR(commandQueue->device->vk, vk, waitFor, presentWaitTimeout);
    }
}

bool VulkanSwapChain::resize() {
    if (!usable) {
        return false;
    }
    vulkanWindowClientSize(renderWindow, width, height);
    // A window without area, such as a minimised one, cannot have a swapchain. The existing chain
    // and textures stay, but the stored size makes isEmpty true and lets needsResize notice when
    // the window has an area again.
    if (width == 0 || height == 0) {
        return false;
    }
    VulkanDevice* device = commandQueue->device;
    // The textures wrap images of the old swapchain, so they go before that chain is replaced.
    releaseTextures();

    createInfo = vulkanRecord<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    createInfo.surface = surface;
    createInfo.minImageCount = textureCount;
    createInfo.imageFormat = pickedSurfaceFormat.format;
    createInfo.imageColorSpace = pickedSurfaceFormat.colorSpace;
    createInfo.imageExtent = {width, height};
    createInfo.imageArrayLayers = 1;
    createInfo.imageUsage = swapChainUsage;
    createInfo.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    createInfo.preTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    createInfo.compositeAlpha = pickedAlphaFlag;
    createInfo.presentMode = requiredPresentMode;
    createInfo.clipped = VK_TRUE;
    // Naming the old chain lets the driver reuse its resources and retires it. It is null on the
    // first call, which Vulkan accepts.
    createInfo.oldSwapchain = vk;
    VkSwapchainKHR created = VK_NULL_HANDLE;
    VkResult result = vkCreateSwapchainKHR(device->vk, &createInfo, nullptr, &created);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateSwapchainKHR", result);
        // The old chain is retired all the same: without one the next frame resizes again.
        destroySwapchain();
        return false;
    }
    // Recorded only after a successful creation, so needsResize keeps comparing the requested mode
    // with the one really in use.
    createdPresentMode = requiredPresentMode;
    destroySwapchain();
    vk = created;

    std::uint32_t imageCount = 0;
    vkGetSwapchainImagesKHR(device->vk, vk, &imageCount, nullptr);
    if (imageCount < textureCount) {
        std::fprintf(stderr, "Image count differs from the texture count.\n");
        destroySwapchain();
        return false;
    }
    // The driver may create more images than the minimum asked for: a request for 2 can yield 3.
    // The larger count is kept, and later resizes ask for it as their minimum.
    textureCount = imageCount;
    std::vector<VkImage> images(imageCount);
    result = vkGetSwapchainImagesKHR(device->vk, vk, &imageCount, images.data());
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkGetSwapchainImagesKHR", result);
        destroySwapchain();
        return false;
    }

    bool allViews = true;
    for (VkImage image : images) {
        // The images belong to the swapchain and are freed with it, so each texture is filled in
        // by hand around an existing handle instead of creating an image.
        auto texture = std::make_unique<VulkanTexture>();
        texture->vk = image;
        texture->device = device;
        texture->use = device->newUse();
        texture->desc.dimension = RenderTextureDimension::TEXTURE_2D;
        texture->desc.format = format;
        texture->desc.width = width;
        texture->desc.height = height;
        texture->desc.depth = 1;
        texture->desc.mipLevels = 1;
        texture->desc.arraySize = 1;
        texture->desc.flags = RenderTextureFlags::RENDER_TARGET;
        texture->imageFormat = pickedSurfaceFormat.format;
        texture->imageSubresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        // New swapchain images start in Vulkan's undefined layout, so no known layout is claimed
        // for them.
        texture->textureLayout = RenderTextureLayout::UNKNOWN;
        texture->createImageView();
        allViews &= texture->imageView != VK_NULL_HANDLE;
        textures.push_back(std::move(texture));
    }
    // A texture without a view cannot be drawn into: the caller resizes again.
    return allViews;
}

bool VulkanSwapChain::needsResize() const {
    if (vk == VK_NULL_HANDLE) {
        return true;
    }
    std::uint32_t windowWidth = 0;
    std::uint32_t windowHeight = 0;
    vulkanWindowClientSize(renderWindow, windowWidth, windowHeight);
    // A change of vsync alone also asks for a resize, since the present mode is fixed when a
    // swapchain is created.
    return windowWidth != width || windowHeight != height || requiredPresentMode != createdPresentMode;
}

// Takes effect at the next successful resize; until then the current swapchain keeps its mode.
void VulkanSwapChain::setVsyncEnabled(bool vsyncEnabled) {
    requiredPresentMode = vulkanRequestedPresentMode(vsyncEnabled, immediatePresentModeSupported);
}

// Answers for the swapchain in use rather than the latest request, so it can differ from the last
// setVsyncEnabled until a resize. Mailbox counts as vsync because it does not tear either.
bool VulkanSwapChain::isVsyncEnabled() const {
    return createdPresentMode == VK_PRESENT_MODE_FIFO_KHR || createdPresentMode == VK_PRESENT_MODE_MAILBOX_KHR;
}

std::uint32_t VulkanSwapChain::getWidth() const {
    return width;
}

std::uint32_t VulkanSwapChain::getHeight() const {
    return height;
}

RenderTexture* VulkanSwapChain::getTexture(std::uint32_t textureIndex) {
    // An index past the end gives null, as does any index while no textures exist.
    return textureIndex < textures.size() ? textures[textureIndex].get() : nullptr;
}

std::uint32_t VulkanSwapChain::getTextureCount() const {
    return textureCount;
}

bool VulkanSwapChain::acquireTexture(RenderCommandSemaphore* signalSemaphore, std::uint32_t* textureIndex) {
    if (vk == VK_NULL_HANDLE) {
        return false;
    }
    VkSemaphore semaphore = static_cast<VulkanCommandSemaphore*>(signalSemaphore)->vk;
    // Waits without a time limit for an image. The semaphore is signalled once the image may
    // really be used, which can be after this call returns, so work that draws into it has to wait
    // on that semaphore.
    VkResult result = vkAcquireNextImageKHR(commandQueue->device->vk, vk, std::numeric_limits<std::uint64_t>::max(),
                                            semaphore, VK_NULL_HANDLE, textureIndex);
    return result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
}

RenderWindow VulkanSwapChain::getWindow() const {
    return renderWindow;
}

bool VulkanSwapChain::isEmpty() const {
    // The size is checked as well because resize stores a zero size without destroying the
    // existing swapchain.
    return vk == VK_NULL_HANDLE || width == 0 || height == 0;
}

std::uint32_t VulkanSwapChain::getRefreshRate() const {
    VkRefreshCycleDurationGOOGLE duration = {};
    VkResult result = vkGetRefreshCycleDurationGOOGLE(commandQueue->device->vk, vk, &duration);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkGetRefreshCycleDurationGOOGLE", result);
        // The same value vulkanRefreshRate gives for a zero duration, so 0 means that no rate is
        // known.
        return 0;
    }
    return vulkanRefreshRate(duration.refreshDuration);
}

} // namespace kestra
