/*
 * Creates native compute and graphics pipelines from descriptions and hands them back to the
 * device for destruction. A graphics pipeline first has its state built into per-thread scratch,
 * then gets a render pass made from the formats and sample count found there, and is created last
 * against that pass. A failed creation is printed and leaves a null handle in the object, which
 * the destructors take into account. Destruction goes through the device's release call together
 * with the use taken at construction.
 */
#include "vulkan/vulkan_pipeline.hpp"

#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_pipeline_layout.hpp"
#include "vulkan/vulkan_pipeline_state.hpp"
#include "vulkan/vulkan_shader.hpp"

#include <vector>

namespace kestra {

namespace {

// Scratch for one creation at a time on each thread: the create infos point into it, so its
// contents must stay untouched until the native call returns. The next creation on the same thread
// overwrites it.
thread_local VulkanSpecialization computeSpecializationScratch;
thread_local VulkanGraphicsPipelineState graphicsStateScratch;
thread_local std::vector<VkAttachmentDescription> pipelineAttachmentScratch;
thread_local std::vector<VkAttachmentReference> pipelineReferenceScratch;

// The cast is unchecked, so a layout that is not null must come from this back end.
VkPipelineLayout layoutHandle(const RenderPipelineLayout* layout) {
    return layout != nullptr ? static_cast<const VulkanPipelineLayout*>(layout)->vk : VK_NULL_HANDLE;
}

} // namespace

VulkanPipeline::VulkanPipeline(VulkanDevice* parentDevice, RenderPipelineType pipelineType)
    : device(parentDevice), type(pipelineType), use(parentDevice->newUse()) {}

VulkanPipeline::~VulkanPipeline() {
    if (vk != VK_NULL_HANDLE) {
        // The callback copies the two handles instead of capturing this, so it does not depend on
        // the object, which is being destroyed.
        device->release(use, [native = device->vk, pipeline = vk] { vkDestroyPipeline(native, pipeline, nullptr); });
    }
}

void VulkanPipeline::setName(const std::string&) const {}

RenderPipelineProgram VulkanPipeline::getProgram(const std::string&) const {
    return RenderPipelineProgram{0};
}

VulkanComputePipeline::VulkanComputePipeline(VulkanDevice* parentDevice, const RenderComputePipelineDesc& desc)
    : VulkanPipeline(parentDevice, RenderPipelineType::COMPUTE) {
    const auto* shader = static_cast<const VulkanShader*>(desc.computeShader);
    VkComputePipelineCreateInfo info =
        vulkanRecord<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
    info.stage = vulkanRecord<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = shader->vk;
    info.stage.pName = shader->entryPointName.c_str();
    // The result is null without constants; otherwise it points into the scratch and holds until
    // the next build on this thread.
    info.stage.pSpecializationInfo = computeSpecializationScratch.build(desc.specConstants, desc.specConstantsCount);
    info.layout = layoutHandle(desc.pipelineLayout);
    info.basePipelineIndex = -1;
    VkResult result = vkCreateComputePipelines(device->vk, VK_NULL_HANDLE, 1, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateComputePipelines", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanGraphicsPipeline::VulkanGraphicsPipeline(VulkanDevice* parentDevice, const RenderGraphicsPipelineDesc& desc)
    : VulkanPipeline(parentDevice, RenderPipelineType::GRAPHICS) {
    VulkanGraphicsPipelineState& state = graphicsStateScratch;
    const VkPhysicalDeviceSampleLocationsPropertiesEXT& locations = device->sampleLocationProperties;
    buildVulkanGraphicsPipelineState(desc, locations.sampleLocationCoordinateRange, state);
    const bool readsTarget = desc.renderTargetRead && device->getCapabilities().renderTargetRead;
    // The formats, depth format and sample count come from the state built just above, so the pass
    // and the pipeline describe the same attachments.
    renderPass =
        createRenderPass(device, state.colorFormats.data(), static_cast<std::uint32_t>(state.colorFormats.size()),
                         state.depthFormat, state.sampleCount, readsTarget);
    // The flag can be added after the build because state.pipeline refers to colorBlend by
    // pointer. The same readsTarget was given to the pass, so both are asked for the same kind of
    // access.
    if (readsTarget) {
        state.colorBlend.flags |= VK_PIPELINE_COLOR_BLEND_STATE_CREATE_RASTERIZATION_ORDER_ATTACHMENT_ACCESS_BIT_EXT;
    }
    // Without a pass no pipeline is attempted; both handles stay null and the destructor has
    // nothing to release.
    if (renderPass == VK_NULL_HANDLE) {
        return;
    }
    state.pipeline.layout = layoutHandle(desc.pipelineLayout);
    state.pipeline.renderPass = renderPass;
    state.pipeline.subpass = 0;
    VkResult result = vkCreateGraphicsPipelines(device->vk, VK_NULL_HANDLE, 1, &state.pipeline, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateGraphicsPipelines", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanGraphicsPipeline::~VulkanGraphicsPipeline() {
    // The pipeline is released before its render pass; the base destructor
    // then finds nothing left.
    if (vk == VK_NULL_HANDLE && renderPass == VK_NULL_HANDLE) {
        return;
    }
    // One callback destroys both handles, which fixes their order. The pipeline is null here when
    // the pass was made but pipeline creation failed, and the pass must still go.
    device->release(use, [native = device->vk, pipeline = vk, pass = renderPass] {
        if (pipeline != VK_NULL_HANDLE) {
            vkDestroyPipeline(native, pipeline, nullptr);
        }
        if (pass != VK_NULL_HANDLE) {
            vkDestroyRenderPass(native, pass, nullptr);
        }
    });
    vk = VK_NULL_HANDLE;
}

// Colour attachments take the indices from 0 up and depth takes the next one. With two colours and
// a depth format the references are 0, 1 and 2 and three attachments are declared; with
// VK_FORMAT_UNDEFINED there are two and no depth reference.
VkRenderPass VulkanGraphicsPipeline::createRenderPass(VulkanDevice* device, const VkFormat* colorFormats,
                                                      std::uint32_t colorFormatCount, VkFormat depthFormat,
                                                      VkSampleCountFlagBits sampleCount, bool readsFirstColor) {
    pipelineAttachmentScratch.clear();
    pipelineReferenceScratch.clear();
    for (std::uint32_t i = 0; i < colorFormatCount; i++) {
        pipelineAttachmentScratch.push_back(
            vulkanKeptAttachment(colorFormats[i], sampleCount, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, false));
        pipelineReferenceScratch.push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
    }
    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = colorFormatCount;
    // Taken only after the loop has filled the vector, since growth may move its storage.
    subpass.pColorAttachments = pipelineReferenceScratch.data();
    VkAttachmentReference depthReference = {colorFormatCount, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    if (depthFormat != VK_FORMAT_UNDEFINED) {
        pipelineAttachmentScratch.push_back(
            vulkanKeptAttachment(depthFormat, sampleCount, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, true));
        subpass.pDepthStencilAttachment = &depthReference;
    }
    VkRenderPassCreateInfo info = vulkanRecord<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
    info.attachmentCount = static_cast<std::uint32_t>(pipelineAttachmentScratch.size());
    info.pAttachments = pipelineAttachmentScratch.data();
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    // Declared at function scope because info and subpass may point into it until
    // vkCreateRenderPass returns.
    VulkanColorRead colorRead;
    if (readsFirstColor) {
        vulkanReadFirstColorAttachment(subpass, pipelineReferenceScratch.data(), colorRead, info);
    }
    VkRenderPass renderPass = VK_NULL_HANDLE;
    VkResult result = vkCreateRenderPass(device->vk, &info, nullptr, &renderPass);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateRenderPass", result);
        return VK_NULL_HANDLE;
    }
    return renderPass;
}

} // namespace kestra
