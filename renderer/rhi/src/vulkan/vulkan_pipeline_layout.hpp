#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_descriptor_set_layout.hpp"

#include <memory>
#include <vector>

namespace kestra {

class VulkanDevice;

// Root descriptors and the two layout flags belong to the other back end.
class VulkanPipelineLayout : public RenderPipelineLayout {
public:
    VkPipelineLayout vk = VK_NULL_HANDLE;
    std::vector<VkPushConstantRange> pushConstantRanges;
    std::vector<std::unique_ptr<VulkanDescriptorSetLayout>> descriptorSetLayouts;
    VulkanDevice* device = nullptr;

    VulkanPipelineLayout(VulkanDevice* device, const RenderPipelineLayoutDesc& desc);
    ~VulkanPipelineLayout() override;
};

} // namespace kestra
