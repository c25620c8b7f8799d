#pragma once

// The create-info records of compute and graphics pipelines, built from the
// descriptions before any API call. The records point into each other, so a
// state is built in place and never copied.

#include "kestra/render_pipeline_types.hpp"
#include "vulkan/vulkan_common.hpp"

#include <vector>

namespace kestra {

// Values outside their tables give the maximum enumerant, which the API rejects.
VkCompareOp vulkanCompareOp(RenderComparisonFunction function);
VkStencilOp toVk(RenderStencilOp op);
VkBlendFactor toVk(RenderBlend blend);
VkBlendOp toVk(RenderBlendOperation operation);
VkLogicOp toVk(RenderLogicOperation operation);
VkPrimitiveTopology toVk(RenderPrimitiveTopology topology);
VkCullModeFlags toVk(RenderCullMode mode);

// An attachment that loads and stores its contents (the stencil plane too
// when asked) and begins and ends the pass in one layout.
VkAttachmentDescription vulkanKeptAttachment(VkFormat format, VkSampleCountFlagBits samples, VkImageLayout layout,
                                             bool keepStencil);

// What a pass that reads its first colour attachment adds to its records:
// the input reference and the dependencies that order the pass's layout
// changes (into the general layout and back) after the attachment writes
// before the pass and before those after it.
struct VulkanColorRead {
    VkAttachmentReference input = {};
    VkSubpassDependency dependencies[2] = {};
};

// Makes the first colour attachment of a one-subpass pass also its input
// attachment 0, read in raster order: both references in the general layout
// (the pass moves the image there and back), with read's dependencies in
// pass. `read` must outlive the subpass and the pass's records.
void vulkanReadFirstColorAttachment(VkSubpassDescription& subpass, VkAttachmentReference* colorReferences,
                                    VulkanColorRead& read, VkRenderPassCreateInfo& pass);

// min + (v + 8) x (max - min) / 15 for a location in sixteenths of a pixel.
float vulkanSampleLocationCoordinate(std::int8_t value, float rangeMin, float rangeMax);

// The positions of a record that places its own samples, as the API takes
// them: one pixel's worth in the device's coordinate range, info pointing at
// locations. False, and nothing written, for a record at the standard positions.
bool buildVulkanSampleLocations(const RenderMultisampling& multisampling, const float sampleLocationRange[2],
                                std::vector<VkSampleLocationEXT>& locations, VkSampleLocationsInfoEXT& info);

// One specialisation shared by every stage: constant i at byte 4 x i.
class VulkanSpecialization {
public:
    // Null when there are no constants.
    const VkSpecializationInfo* build(const RenderSpecConstant* constants, std::uint32_t count);

    std::vector<VkSpecializationMapEntry> entries;
    std::vector<std::uint32_t> data;
    VkSpecializationInfo info = {};
};

struct VulkanGraphicsPipelineState {
    VulkanGraphicsPipelineState() = default;
    VulkanGraphicsPipelineState(const VulkanGraphicsPipelineState&) = delete;
    VulkanGraphicsPipelineState& operator=(const VulkanGraphicsPipelineState&) = delete;

    VulkanSpecialization specialization;
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    std::vector<VkVertexInputBindingDescription> vertexBindings;
    std::vector<VkVertexInputAttributeDescription> vertexAttributes;
    std::vector<VkPipelineColorBlendAttachmentState> blendAttachments;
    std::vector<VkSampleLocationEXT> sampleLocations;
    std::vector<VkDynamicState> dynamicStates;
    std::vector<VkFormat> colorFormats;
    VkFormat depthFormat = VK_FORMAT_UNDEFINED;
    VkSampleCountFlagBits sampleCount = VK_SAMPLE_COUNT_1_BIT;

    VkPipelineVertexInputStateCreateInfo vertexInput = {};
    VkPipelineInputAssemblyStateCreateInfo inputAssembly = {};
    VkPipelineViewportStateCreateInfo viewport = {};
    VkPipelineRasterizationStateCreateInfo rasterization = {};
    VkPipelineSampleLocationsStateCreateInfoEXT sampleLocationsState = {};
    VkPipelineMultisampleStateCreateInfo multisample = {};
    VkPipelineDepthStencilStateCreateInfo depthStencil = {};
    VkPipelineColorBlendStateCreateInfo colorBlend = {};
    VkPipelineDynamicStateCreateInfo dynamic = {};
    // Layout, render pass and subpass are the caller's to fill.
    VkGraphicsPipelineCreateInfo pipeline = {};
};

// Fills state from desc; sampleLocationRange is the device's coordinate range.
void buildVulkanGraphicsPipelineState(const RenderGraphicsPipelineDesc& desc, const float sampleLocationRange[2],
                                      VulkanGraphicsPipelineState& state);

} // namespace kestra
