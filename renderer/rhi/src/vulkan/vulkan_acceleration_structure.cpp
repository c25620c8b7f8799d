/*
 * Creates an acceleration structure at an offset inside the caller's buffer and destroys the
 * handle together with the object. Destruction is immediate and not tied to a submission, so the
 * object has to outlive the device work that uses it.
 */
#include "vulkan/vulkan_acceleration_structure.hpp"

#include "vulkan/vulkan_buffer.hpp"
#include "vulkan/vulkan_device.hpp"

namespace kestra {

VulkanAccelerationStructure::VulkanAccelerationStructure(VulkanDevice* parentDevice,
                                                         const RenderAccelerationStructureDesc& createDesc)
    : device(parentDevice), type(createDesc.type) {
    // Without the extension enabled the entry point must not be called at all.
    if (!device->capabilities.raytracing || createDesc.buffer.ref == nullptr) {
        printVulkanFailure("vkCreateAccelerationStructureKHR", VK_ERROR_EXTENSION_NOT_PRESENT);
        return;
    }
    VkAccelerationStructureCreateInfoKHR info =
        vulkanRecord<VkAccelerationStructureCreateInfoKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR);
    info.buffer = static_cast<const VulkanBuffer*>(createDesc.buffer.ref)->vk;
    info.offset = createDesc.buffer.offset;
    info.size = createDesc.size;
    // Any type but TOP_LEVEL, UNKNOWN included, is created as bottom level.
    info.type = createDesc.type == RenderAccelerationStructureType::TOP_LEVEL
                    ? VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR
                    : VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    VkResult result = vkCreateAccelerationStructureKHR(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateAccelerationStructureKHR", result);
        // The destructor tests for null, so a failed call must not leave another value here.
        vk = VK_NULL_HANDLE;
    }
}

VulkanAccelerationStructure::~VulkanAccelerationStructure() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyAccelerationStructureKHR(device->vk, vk, nullptr);
    }
}

} // namespace kestra
