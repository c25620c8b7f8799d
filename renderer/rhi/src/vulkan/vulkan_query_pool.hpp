#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_release_queue.hpp"

#include <vector>

namespace kestra {

class VulkanDevice;

// Ticks to nanoseconds with the device's period in nanoseconds per tick, in
// 16.16 fixed point so that the product is exact.
std::uint64_t vulkanTicksToNanoseconds(std::uint64_t ticks, float timestampPeriod);

// Timestamp queries; an empty result array when creation failed.
class VulkanQueryPool : public RenderQueryPool {
public:
    VulkanDevice* device = nullptr;
    std::vector<std::uint64_t> results;
    VkQueryPool vk = VK_NULL_HANDLE;
    VulkanSubmissionUse::Ref use;

    VulkanQueryPool(VulkanDevice* device, std::uint32_t queryCount);
    ~VulkanQueryPool() override;

    void queryResults() override;
    const std::uint64_t* getResults() const override;
    std::uint32_t getCount() const override;
};

} // namespace kestra
