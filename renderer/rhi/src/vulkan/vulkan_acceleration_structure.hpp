/*
 * Declares the wrapper around a native acceleration structure handle, which stays null when
 * creation fails.
 */
#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"

namespace kestra {

class VulkanDevice;

// Lives in a buffer it does not own.
class VulkanAccelerationStructure : public RenderAccelerationStructure {
public:
    VkAccelerationStructureKHR vk = VK_NULL_HANDLE;
    // Not owned; the destructor still uses it, so the device must outlive this object.
    VulkanDevice* device = nullptr;
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;

    VulkanAccelerationStructure(VulkanDevice* device, const RenderAccelerationStructureDesc& desc);
    ~VulkanAccelerationStructure() override;
};

} // namespace kestra
