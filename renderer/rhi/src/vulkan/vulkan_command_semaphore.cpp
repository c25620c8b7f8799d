/*
 * Creates one native semaphore on construction and destroys it with its owner. A failed creation
 * is reported and leaves a null handle, which the destructor skips, so callers can test the handle
 * for success.
 */
#include "vulkan/vulkan_command_semaphore.hpp"

#include "vulkan/vulkan_device.hpp"

namespace kestra {

VulkanCommandSemaphore::VulkanCommandSemaphore(VulkanDevice* parentDevice) : device(parentDevice) {
    VkSemaphoreCreateInfo info = vulkanRecord<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
    VkResult result = vkCreateSemaphore(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateSemaphore", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanCommandSemaphore::~VulkanCommandSemaphore() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroySemaphore(device->vk, vk, nullptr);
    }
}

} // namespace kestra
