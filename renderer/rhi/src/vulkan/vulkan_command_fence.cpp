/*
 * Creates an unsignalled Vulkan fence and destroys it with the object. A failed creation is
 * printed and leaves the handle null, which makes the destructor do nothing.
 */
#include "vulkan/vulkan_command_fence.hpp"

#include "vulkan/vulkan_device.hpp"

namespace kestra {

VulkanCommandFence::VulkanCommandFence(VulkanDevice* parentDevice) : device(parentDevice) {
    VkFenceCreateInfo info = vulkanRecord<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkResult result = vkCreateFence(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateFence", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanCommandFence::~VulkanCommandFence() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyFence(device->vk, vk, nullptr);
    }
}

} // namespace kestra
