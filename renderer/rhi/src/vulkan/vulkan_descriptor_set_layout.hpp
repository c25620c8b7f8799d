#pragma once

// Descriptor set layouts made from set descriptions, and the numbering of
// their descriptors by one flat index across the ranges.

#include "kestra/render_pipeline_types.hpp"
#include "vulkan/vulkan_common.hpp"

#include <cstdint>
#include <vector>

namespace kestra {

class VulkanDevice;

// UNKNOWN and values outside the table give the maximum enumerant.
VkDescriptorType toVk(RenderDescriptorRangeType type);
// Bit by bit; bits without a meaning add nothing.
VkShaderStageFlags toVk(RenderShaderStageFlags flags);

// The most descriptors of this type's class one stage of a pipeline layout may
// see on the device (the class's own limits, not the one on all resources).
std::uint32_t vulkanDescriptorLimit(VkDescriptorType type, const VkPhysicalDeviceLimits& limits);
// Whether descriptors of this type count against the limit on all resources of a stage.
bool vulkanDescriptorIsResource(VkDescriptorType type);

// Without descriptor indexing a boundless last range becomes a fixed range.
// Its size is chosen per pipeline layout: every stage sees every set, so the
// sets together stay within each descriptor class's limits and the limit on
// all resources of a stage, with room kept for the colour attachments that a
// pixel stage counts too; boundless ranges share what is left evenly, each
// gets at most its declared count and at least 1. One entry per set, 0 for a
// set without a boundless range.
void vulkanFixedBoundlessCounts(const RenderDescriptorSetDesc* sets, std::uint32_t setCount,
                                const VkPhysicalDeviceLimits& limits, std::vector<std::uint32_t>& counts);
// The same for a set on its own.
std::uint32_t vulkanFixedBoundlessCount(const RenderDescriptorSetDesc& desc, const VkPhysicalDeviceLimits& limits);
// Whether the description's last range is boundless and, without descriptor
// indexing, becomes a fixed range.
bool vulkanHasFixedBoundlessRange(const RenderDescriptorSetDesc& desc, bool descriptorIndexing);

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

// fixedBoundlessCount is the size a boundless last range gets without descriptor indexing.
void planVulkanDescriptorSet(const RenderDescriptorSetDesc& desc, bool descriptorIndexing,
                             std::uint32_t fixedBoundlessCount, VulkanDescriptorSetPlan& plan);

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

    // fixedBoundlessCount as for planVulkanDescriptorSet.
    VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc,
                              std::uint32_t fixedBoundlessCount);
    ~VulkanDescriptorSetLayout();
    VulkanDescriptorSetLayout(const VulkanDescriptorSetLayout&) = delete;
    VulkanDescriptorSetLayout& operator=(const VulkanDescriptorSetLayout&) = delete;

    std::uint32_t descriptorCount() const { return static_cast<std::uint32_t>(descriptorBindingIndices.size()); }
    // False past the declared descriptors.
    bool slot(std::uint32_t descriptorIndex, VulkanDescriptorSlot& slot) const;
};

} // namespace kestra
