/*
 * Creates a VkSampler from the engine's description and, on destruction, hands it to the device
 * for release under its submission use.
 */
#include "vulkan/vulkan_sampler.hpp"

#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_device.hpp"

namespace kestra {

VulkanSampler::VulkanSampler(VulkanDevice* parentDevice, const RenderSamplerDesc& createDesc)
    : device(parentDevice), use(parentDevice->newUse()) {
    VkSamplerCreateInfo info = vulkanSamplerCreateInfo(createDesc);
    VkResult result = vkCreateSampler(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateSampler", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanSampler::~VulkanSampler() {
    if (vk == VK_NULL_HANDLE) {
        return;
    }
    // The lambda copies both handles because it may run after this object is gone.
    device->release(use, [native = device->vk, sampler = vk] { vkDestroySampler(native, sampler, nullptr); });
}

} // namespace kestra
