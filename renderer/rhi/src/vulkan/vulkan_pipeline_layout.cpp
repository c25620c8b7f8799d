/*
 * Builds a native pipeline layout from push constant ranges and descriptor set descriptions, and
 * owns the set layouts made for it. Boundless ranges that need a fixed size get their counts
 * worked out over the whole description first; then the sets are created in order and their
 * handles gathered for the native call.
 */
#include "vulkan/vulkan_pipeline_layout.hpp"

#include "vulkan/vulkan_device.hpp"

namespace kestra {

namespace {

// Per-thread scratch, read only while a constructor runs.
thread_local std::vector<VkDescriptorSetLayout> setLayoutScratch;
thread_local std::vector<std::uint32_t> fixedCountScratch;

} // namespace

VulkanPipelineLayout::VulkanPipelineLayout(VulkanDevice* parentDevice, const RenderPipelineLayoutDesc& desc)
    : device(parentDevice) {
    for (std::uint32_t i = 0; i < desc.pushConstantRangesCount; i++) {
        const RenderPushConstantRange& range = desc.pushConstantRanges[i];
        pushConstantRanges.push_back({toVk(range.stageFlags), range.offset, range.size});
    }
    setLayoutScratch.clear();
    // Without descriptor indexing, boundless ranges share the room the layout's other sets leave.
    bool descriptorIndexing = device->capabilities.descriptorIndexing;
    // Done for all sets before the first is created, because one set's share depends on the
    // others. The result is indexed by set.
    vulkanFixedBoundlessCounts(desc.descriptorSetDescs, desc.descriptorSetDescsCount,
                               device->physicalDeviceProperties.limits, fixedCountScratch);
    for (std::uint32_t i = 0; i < desc.descriptorSetDescsCount; i++) {
        const RenderDescriptorSetDesc& setDesc = desc.descriptorSetDescs[i];
        std::uint32_t fixedCount = 0;
        // Sets without such a range pass 0. For the others the device's answer is used, not the
        // computed share itself.
        if (vulkanHasFixedBoundlessRange(setDesc, descriptorIndexing)) {
            fixedCount = device->agreeFixedBoundlessCount(setDesc, fixedCountScratch[i], true);
        }
        // The position in the list is the set number shaders use, so the order of the descriptions
        // must be kept.
        descriptorSetLayouts.push_back(std::make_unique<VulkanDescriptorSetLayout>(device, setDesc, fixedCount));
        setLayoutScratch.push_back(descriptorSetLayouts.back()->vk);
    }
    VkPipelineLayoutCreateInfo info =
        vulkanRecord<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    info.setLayoutCount = static_cast<std::uint32_t>(setLayoutScratch.size());
    info.pSetLayouts = setLayoutScratch.data();
    info.pushConstantRangeCount = static_cast<std::uint32_t>(pushConstantRanges.size());
    info.pPushConstantRanges = pushConstantRanges.data();
    VkResult result = vkCreatePipelineLayout(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreatePipelineLayout", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanPipelineLayout::~VulkanPipelineLayout() {
    // Recorded commands do not need the layout once recording is over.
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipelineLayout(device->vk, vk, nullptr);
    }
    descriptorSetLayouts.clear();
}

} // namespace kestra
