#pragma once

#include "kestra/render_interface.hpp"
#include "kestra/vulkan_common.hpp"

#include <atomic>
#include <cstdint>

namespace kestra {

class VulkanDevice;

// Created unsignalled.
class VulkanCommandFence : public RenderCommandFence {
public:
    VkFence vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    // The submission that signals the fence next; 0 when none does.
    std::atomic<std::uint64_t> submission{0};

    explicit VulkanCommandFence(VulkanDevice* device);
    ~VulkanCommandFence() override;
};

} // namespace kestra
