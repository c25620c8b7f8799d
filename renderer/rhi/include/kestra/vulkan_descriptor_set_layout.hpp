#pragma once

// Descriptor set layouts made from set descriptions, and the numbering of
// their descriptors by one flat index across the ranges.

#include "kestra/render_pipeline_types.hpp"
#include "kestra/vulkan_common.hpp"

#include <cstdint>
#include <vector>

namespace kestra {

class VulkanDevice;

// UNKNOWN and values outside the table give the maximum enumerant.
VkDescriptorType toVk(RenderDescriptorRangeType type);
// Bit by bit; bits without a meaning add nothing.
VkShaderStageFlags toVk(RenderShaderStageFlags flags);

// The most descriptors of this type's class one stage may see on the device.
std::uint32_t vulkanDescriptorLimit(VkDescriptorType type, const VkPhysicalDeviceLimits& limits);

// Without descriptor indexing a boundless last range becomes a fixed range:
// its declared count, capped so that the set stays within the device limits
// of the range's descriptor class and of all resources of a stage, and at least 1.
std::uint32_t vulkanFixedBoundlessCount(const RenderDescriptorSetDesc& desc, const VkPhysicalDeviceLimits& limits);

// What a set description becomes, before any API call.
struct VulkanDescriptorSetPlan {
    // One per range in range order; immutable samplers are not filled in.
    std::vector<VkDescriptorSetLayoutBinding> setBindings;
    // Per declared descriptor: the flat index of its range's first one, and the range's position.
    std::vector<std::uint32_t> descriptorIndexBases;
    std::vector<std::uint32_t> descriptorBindingIndices;
    // Empty unless the last range is boundless with descriptor indexing.
    std::vector<VkDescriptorBindingFlags> bindingFlags;
    // The last range is boundless and got a fixed count (no descriptor indexing).
    bool fixedBoundless = false;
};

void planVulkanDescriptorSet(const RenderDescriptorSetDesc& desc, bool descriptorIndexing,
                             const VkPhysicalDeviceLimits& limits, VulkanDescriptorSetPlan& plan);

// Where a flat descriptor index lands.
struct VulkanDescriptorSlot {
    std::uint32_t bindingIndex = 0;
    std::uint32_t arrayElement = 0;
};

class VulkanDescriptorSetLayout {
public:
    VkDescriptorSetLayout vk = VK_NULL_HANDLE;
    std::vector<VkDescriptorSetLayoutBinding> setBindings;
    std::vector<std::uint32_t> descriptorIndexBases;
    std::vector<std::uint32_t> descriptorBindingIndices;
    bool variableCount = false;
    bool fixedBoundless = false;
    VulkanDevice* device = nullptr;

    VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    ~VulkanDescriptorSetLayout();
    VulkanDescriptorSetLayout(const VulkanDescriptorSetLayout&) = delete;
    VulkanDescriptorSetLayout& operator=(const VulkanDescriptorSetLayout&) = delete;

    std::uint32_t descriptorCount() const { return static_cast<std::uint32_t>(descriptorBindingIndices.size()); }
    // False past the declared descriptors.
    bool slot(std::uint32_t descriptorIndex, VulkanDescriptorSlot& slot) const;
};

} // namespace kestra
