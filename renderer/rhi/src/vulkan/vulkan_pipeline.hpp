#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_release_queue.hpp"

namespace kestra {

class VulkanDevice;

// What command lists need of every pipeline: its handle and its bind point.
class VulkanPipeline : public RenderPipeline {
public:
    VulkanDevice* device = nullptr;
    RenderPipelineType type = RenderPipelineType::UNKNOWN;
    VkPipeline vk = VK_NULL_HANDLE;
    VulkanSubmissionUse::Ref use;

    VulkanPipeline(VulkanDevice* device, RenderPipelineType type);
    ~VulkanPipeline() override;

    void setName(const std::string& name) const override;
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

class VulkanComputePipeline : public VulkanPipeline {
public:
    VulkanComputePipeline(VulkanDevice* device, const RenderComputePipelineDesc& desc);
};

class VulkanGraphicsPipeline : public VulkanPipeline {
public:
    // Made for the pipeline and destroyed after it.
    VkRenderPass renderPass = VK_NULL_HANDLE;

    VulkanGraphicsPipeline(VulkanDevice* device, const RenderGraphicsPipelineDesc& desc);
    ~VulkanGraphicsPipeline() override;

    // A pass that loads and stores every attachment and keeps their layouts,
    // its first colour attachment also read in raster order when asked;
    // null after printing its failure.
    static VkRenderPass createRenderPass(VulkanDevice* device, const VkFormat* colorFormats,
                                         std::uint32_t colorFormatCount, VkFormat depthFormat,
                                         VkSampleCountFlagBits sampleCount, bool readsFirstColor = false);
};

} // namespace kestra
