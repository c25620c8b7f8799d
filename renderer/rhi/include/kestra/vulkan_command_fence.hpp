#pragma once

#include "kestra/render_interface.hpp"
#include "kestra/vulkan_common.hpp"

namespace kestra {

class VulkanDevice;

// Created unsignalled.
class VulkanCommandFence : public RenderCommandFence {
public:
    VkFence vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    explicit VulkanCommandFence(VulkanDevice* device);
    ~VulkanCommandFence() override;
};

} // namespace kestra
