#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"

#include <atomic>
#include <cstdint>

namespace kestra {

class VulkanDevice;
struct VulkanQueueProgress;

// Created unsignalled.
class VulkanCommandFence : public RenderCommandFence {
public:
    VkFence vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    // The submission that signals the fence next (0 when none does) and the
    // native queue it went to.
    std::atomic<std::uint64_t> submission{0};
    std::atomic<VulkanQueueProgress*> queue{nullptr};

    explicit VulkanCommandFence(VulkanDevice* device);
    ~VulkanCommandFence() override;
};

} // namespace kestra
