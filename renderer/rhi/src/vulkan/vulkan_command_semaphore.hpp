/*
 * Declares the owner of one native semaphore, which is destroyed through the device pointer, so
 * the device must outlive it.
 */
#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"

namespace kestra {

class VulkanDevice;

// A binary semaphore.
class VulkanCommandSemaphore : public RenderCommandSemaphore {
public:
    VkSemaphore vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    explicit VulkanCommandSemaphore(VulkanDevice* device);
    ~VulkanCommandSemaphore() override;
};

} // namespace kestra
