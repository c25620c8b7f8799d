/*
 * Records one command buffer at a time on a borrowed device and queue. begin() opens the
 * recording, commands go in through the public `commands` handle or through helpers such as
 * transition(), blit() and wholeTarget(), and submit() closes it and sends it off with the single
 * fence. Buffer and fence are both reused, so waitForFence() has to come between a submit() and
 * the next begin(). The methods that make pipelines, layouts, sets, samplers, render passes and
 * framebuffers note each handle in a list, and the destructor destroys them together; callers hold
 * plain handles that end with this object.
 */
#pragma once

// The raw Vulkan calls the benchmarks' floors are made of, on the device of
// the render interface: one command buffer, its fence, shader modules, compute
// and graphics pipelines of one descriptor set, image barriers and blits.
// Submissions take the device queue's own lock, as the interface's do.

#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_texture.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace bench {

// Owns the command pool, the fence and every object in its lists, but only borrows the device, the
// queue and any texture passed in. The device has to outlive it, since the destructor still calls
// through `vk`.
class RawVulkan {
public:
    // queue: the interface's queue whose native queue the floor submits to.
    RawVulkan(kestra::RenderDevice* device, kestra::RenderCommandQueue* queue) {
        // Both casts are unchecked: the device and the queue must come from the interface's Vulkan
        // backend, or the reads below are undefined behaviour.
        auto* vulkanDevice = static_cast<kestra::VulkanDevice*>(device);
        auto* vulkanQueue = static_cast<kestra::VulkanCommandQueue*>(queue);
        vk = vulkanDevice->vk;
        physicalDevice = vulkanDevice->physicalDevice;
        // A pointer to the interface's own queue record, not a copy, so submit() locks the same
        // mutex as other users of that record.
        native = vulkanQueue->queue;
        VkCommandPoolCreateInfo poolInfo =
            kestra::vulkanRecord<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
        // Lets begin() reset this one buffer; without the flag Vulkan only allows resetting the
        // pool as a whole.
        poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
        // A command buffer may only be submitted to a queue of the family its pool was made for.
        poolInfo.queueFamilyIndex = vulkanQueue->familyIndex;
        vkCreateCommandPool(vk, &poolInfo, nullptr, &pool);
        VkCommandBufferAllocateInfo allocateInfo =
            kestra::vulkanRecord<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        allocateInfo.commandPool = pool;
        allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocateInfo.commandBufferCount = 1;
        vkAllocateCommandBuffers(vk, &allocateInfo, &commands);
        // No signalled flag is asked for, because vkQueueSubmit needs an unsignalled fence and the
        // first submit() has no reset before it.
        VkFenceCreateInfo fenceInfo = kestra::vulkanRecord<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
        vkCreateFence(vk, &fenceInfo, nullptr, &fence);
    }
    ~RawVulkan() {
        // Objects that a pending command buffer uses must not be destroyed. The idle wait also
        // covers a submit() whose fence was not waited for.
        vkDeviceWaitIdle(vk);
        for (VkPipeline pipeline : pipelines) {
            vkDestroyPipeline(vk, pipeline, nullptr);
        }
        for (VkPipelineLayout layout : layouts) {
            vkDestroyPipelineLayout(vk, layout, nullptr);
        }
        for (VkDescriptorSetLayout layout : setLayouts) {
            vkDestroyDescriptorSetLayout(vk, layout, nullptr);
        }
        // Destroying a pool frees the set allocated from it, so the sets need no call of their
        // own.
        for (VkDescriptorPool descriptorPool : descriptorPools) {
            vkDestroyDescriptorPool(vk, descriptorPool, nullptr);
        }
        for (VkSampler sampler : samplers) {
            vkDestroySampler(vk, sampler, nullptr);
        }
        for (VkRenderPass renderPass : renderPasses) {
            vkDestroyRenderPass(vk, renderPass, nullptr);
        }
        for (VkFramebuffer framebuffer : framebuffers) {
            vkDestroyFramebuffer(vk, framebuffer, nullptr);
        }
        vkDestroyFence(vk, fence, nullptr);
        // This frees `commands` along with the pool.
        vkDestroyCommandPool(vk, pool, nullptr);
    }
    // A copy would hold the same handles and destroy them a second time. Deleting the copies also
    // leaves the class without moves, so it is passed by reference.
    RawVulkan(const RawVulkan&) = delete;
    RawVulkan& operator=(const RawVulkan&) = delete;

    // The texture must be one of the Vulkan backend's. The handle stays the texture's property and
    // is valid only as long as the texture is.
    static VkImage image(kestra::RenderTexture* texture) { return static_cast<kestra::VulkanTexture*>(texture)->vk; }
    // This is the view the texture already has, not a new one, so it goes into none of the lists
    // and callers must not destroy it.
    static VkImageView view(kestra::RenderTexture* texture) {
        return static_cast<kestra::VulkanTexture*>(texture)->imageView;
    }

    void begin() {
        // Drops the previous recording, which must have finished on the device. With flags 0 the
        // buffer may keep its memory for the next recording.
        vkResetCommandBuffer(commands, 0);
        VkCommandBufferBeginInfo info =
            kestra::vulkanRecord<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
        // Each recording is good for one submission; running the same work again means recording
        // it again.
        info.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(commands, &info);
    }

    // Ends the recording and submits it, waiting on `wait` (at `stage`) and
    // signalling `signal` when they are given, with the fence.
    void submit(VkSemaphore wait = VK_NULL_HANDLE, VkPipelineStageFlags stage = 0,
                VkSemaphore signal = VK_NULL_HANDLE) {
        vkEndCommandBuffer(commands);
        VkSubmitInfo info = kestra::vulkanRecord<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
        // With a null handle the count is 0 and Vulkan ignores the pointers, so the address of a
        // null `wait` or `signal` does no harm. submitAndWait() takes this path for both.
        info.waitSemaphoreCount = wait != VK_NULL_HANDLE ? 1 : 0;
        info.pWaitSemaphores = &wait;
        info.pWaitDstStageMask = &stage;
        info.commandBufferCount = 1;
        info.pCommandBuffers = &commands;
        info.signalSemaphoreCount = signal != VK_NULL_HANDLE ? 1 : 0;
        info.pSignalSemaphores = &signal;
        // Vulkan requires that a queue is used by one thread at a time. The lock covers only the
        // submission, not the wait for the fence, so other threads can submit while this one
        // waits.
        std::lock_guard lock(*native->mutex);
        vkQueueSubmit(native->queue, 1, &info, fence);
    }

    void waitForFence() {
        // Waits with no practical time limit. Called with no submission outstanding, it would
        // block, since nothing is going to signal the fence.
        vkWaitForFences(vk, 1, &fence, VK_TRUE, UINT64_MAX);
        // The fence has to be unsignalled again before the next submit() may use it.
        vkResetFences(vk, 1, &fence);
    }

    void submitAndWait() {
        // Uses no semaphores. Once the wait below returns, the device has finished the work and
        // begin() may be called again.
        submit();
        waitForFence();
    }

    // `bytes` is the size in bytes, not in words, and must be a multiple of 4. Unlike the other
    // objects made here, the module is in no list: the caller destroys it, as the two pipeline
    // methods do.
    VkShaderModule shaderModule(const std::uint32_t* code, std::size_t bytes) const {
        VkShaderModuleCreateInfo info =
            kestra::vulkanRecord<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
        info.codeSize = bytes;
        info.pCode = code;
        VkShaderModule module = VK_NULL_HANDLE;
        vkCreateShaderModule(vk, &info, nullptr, &module);
        return module;
    }

    // A set layout of the given bindings (type per binding number, every stage)
    // and one set of it.
    struct Set {
        // Both handles belong to the RawVulkan that made them, and copying a Set copies just the
        // handles. The layout goes to pipelineLayout(); the set goes to writeImage() and to the
        // bind command.
        VkDescriptorSetLayout layout = VK_NULL_HANDLE;
        VkDescriptorSet set = VK_NULL_HANDLE;
    };
    // Every binding gets one descriptor: {{0, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}} gives a layout
    // with the single binding 0 and a set with room for one image. Binding numbers must differ
    // from each other.
    Set descriptorSet(std::initializer_list<std::pair<std::uint32_t, VkDescriptorType>> bindings) {
        std::vector<VkDescriptorSetLayoutBinding> list;
        for (const auto& [number, type] : bindings) {
            list.push_back(layoutBinding(number, type, 1));
        }
        return makeSet(list);
    }
    // A set of one binding that holds an array of count descriptors.
    Set arraySet(std::uint32_t binding, VkDescriptorType type, std::uint32_t count) {
        // With a count of 8, the elements 0 to 7 are then filled by eight writeImage() calls, each
        // naming its `element`.
        return makeSet({layoutBinding(binding, type, count)});
    }

    // Writes an image (with a sampler for the combined kinds) into a binding of a set.
    void writeImage(VkDescriptorSet set, std::uint32_t binding, VkDescriptorType type, VkImageView imageView,
                    VkImageLayout layout, VkSampler sampler = VK_NULL_HANDLE, std::uint32_t element = 0) const {
        // `layout` moves nothing: it states the layout the image will be in when a shader reads
        // it, so a transition() has to have put it there. The write takes effect at once rather
        // than in the command buffer, so the set must not be in use by pending work.
        const VkDescriptorImageInfo imageInfo{sampler, imageView, layout};
        VkWriteDescriptorSet write = kestra::vulkanRecord<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstSet = set;
        write.dstBinding = binding;
        write.dstArrayElement = element;
        write.descriptorCount = 1;
        write.descriptorType = type;
        write.pImageInfo = &imageInfo;
        vkUpdateDescriptorSets(vk, 1, &write, 0, nullptr);
    }

    // A plain sampler: the filter, clamped to the edge, one mip level.
    VkSampler sampler(VkFilter filter) {
        // Each call makes another sampler, even for a filter asked for before, and keeps it until
        // destruction; hold on to the handle instead of calling this per pass.
        VkSamplerCreateInfo info = kestra::vulkanRecord<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
        info.magFilter = filter;
        info.minFilter = filter;
        info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        VkSampler made = VK_NULL_HANDLE;
        vkCreateSampler(vk, &info, nullptr, &made);
        samplers.push_back(made);
        return made;
    }

    VkPipelineLayout pipelineLayout(VkDescriptorSetLayout setLayout, std::uint32_t pushBytes) {
        // With pushBytes 16 the layout has one range of bytes 0 to 15 for all stages, so
        // vkCmdPushConstants must name VK_SHADER_STAGE_ALL too. With 0 the range is left out
        // through its count, because Vulkan does not allow a range of size 0. A null set layout is
        // left out in the same way.
        const VkPushConstantRange range{VK_SHADER_STAGE_ALL, 0, pushBytes};
        VkPipelineLayoutCreateInfo info =
            kestra::vulkanRecord<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
        info.setLayoutCount = setLayout != VK_NULL_HANDLE ? 1 : 0;
        info.pSetLayouts = &setLayout;
        info.pushConstantRangeCount = pushBytes != 0 ? 1 : 0;
        info.pPushConstantRanges = &range;
        VkPipelineLayout made = VK_NULL_HANDLE;
        vkCreatePipelineLayout(vk, &info, nullptr, &made);
        layouts.push_back(made);
        return made;
    }

    VkPipeline computePipeline(VkPipelineLayout layout, const std::uint32_t* code, std::size_t bytes) {
        VkShaderModule module = shaderModule(code, bytes);
        VkComputePipelineCreateInfo info =
            kestra::vulkanRecord<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
        info.stage =
            kestra::vulkanRecord<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
        info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
        info.stage.module = module;
        // The shader's entry point has to be called main; the graphics stages expect the same.
        info.stage.pName = "main";
        info.layout = layout;
        VkPipeline made = VK_NULL_HANDLE;
        vkCreateComputePipelines(vk, VK_NULL_HANDLE, 1, &info, nullptr, &made);
        // A module is needed only while the pipeline is being created, so it can go right away.
        vkDestroyShaderModule(vk, module, nullptr);
        pipelines.push_back(made);
        return made;
    }

    // A render pass of one colour attachment of the format, cleared or kept on
    // load, stored, left in `finalLayout`.
    VkRenderPass renderPass(VkFormat format, VkAttachmentLoadOp load, VkImageLayout finalLayout) {
        VkAttachmentDescription attachment{};
        attachment.format = format;
        attachment.samples = VK_SAMPLE_COUNT_1_BIT;
        attachment.loadOp = load;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        // Loading needs the layout the image is really in, so the caller must have it in
        // COLOR_ATTACHMENT_OPTIMAL before the pass begins. From UNDEFINED the old contents may be
        // thrown away, which is fine when the pass does not load them, and then any earlier layout
        // will do.
        attachment.initialLayout =
            load == VK_ATTACHMENT_LOAD_OP_LOAD ? VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED;
        // The pass itself makes this change as it ends, so the next transition() must start from
        // `finalLayout`.
        attachment.finalLayout = finalLayout;
        const VkAttachmentReference reference{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
        VkSubpassDescription subpass{};
        subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
        subpass.colorAttachmentCount = 1;
        subpass.pColorAttachments = &reference;
        VkRenderPassCreateInfo info =
            kestra::vulkanRecord<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
        // No subpass dependency is given, so ordering against work before and after the pass is up
        // to the caller's barriers, as with the transition() that recordPass() issues first.
        info.attachmentCount = 1;
        info.pAttachments = &attachment;
        info.subpassCount = 1;
        info.pSubpasses = &subpass;
        VkRenderPass made = VK_NULL_HANDLE;
        vkCreateRenderPass(vk, &info, nullptr, &made);
        renderPasses.push_back(made);
        return made;
    }

    // Only refers to the view: the texture behind it must live as long as the framebuffer is used.
    // Width and height must not exceed the view's.
    VkFramebuffer framebuffer(VkRenderPass renderPass, VkImageView attachment, std::uint32_t width,
                              std::uint32_t height) {
        VkFramebufferCreateInfo info =
            kestra::vulkanRecord<VkFramebufferCreateInfo>(VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO);
        info.renderPass = renderPass;
        info.attachmentCount = 1;
        info.pAttachments = &attachment;
        info.width = width;
        info.height = height;
        info.layers = 1;
        VkFramebuffer made = VK_NULL_HANDLE;
        vkCreateFramebuffer(vk, &info, nullptr, &made);
        framebuffers.push_back(made);
        return made;
    }

    // Where a pipeline's corners come from: one binding of a vertex buffer.
    struct VertexInput {
        // graphicsPipeline() hands over just this one binding, so each attribute has to name the
        // same binding number.
        VkVertexInputBindingDescription binding{};
        std::vector<VkVertexInputAttributeDescription> attributes;
    };

    // A pipeline of one triangle list without culling, viewport and scissor
    // dynamic; without vertex input unless given, depth-tested (less or
    // equal) and written when asked, blending by the pixel program's second
    // output (dual-source) when asked.
    VkPipeline graphicsPipeline(VkPipelineLayout layout, VkRenderPass renderPass, const std::uint32_t* vertexCode,
                                std::size_t vertexBytes, const std::uint32_t* fragmentCode, std::size_t fragmentBytes,
                                const VertexInput* vertices = nullptr, bool depthTested = false,
                                bool dualSourceBlend = false, const VkSpecializationInfo* fragmentConstants = nullptr) {
        VkShaderModule vertex = shaderModule(vertexCode, vertexBytes);
        VkShaderModule fragment = shaderModule(fragmentCode, fragmentBytes);
        VkPipelineShaderStageCreateInfo stages[2] = {
            kestra::vulkanRecord<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO),
            kestra::vulkanRecord<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO)};
        stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
        stages[0].module = vertex;
        stages[0].pName = "main";
        stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
        stages[1].module = fragment;
        stages[1].pName = "main";
        // Null leaves the constants at the defaults written in the shader. Only the fragment stage
        // can be specialised here.
        stages[1].pSpecializationInfo = fragmentConstants;
        VkPipelineVertexInputStateCreateInfo input = kestra::vulkanRecord<VkPipelineVertexInputStateCreateInfo>(
            VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
        // Without vertices both counts stay zero and the vertex shader has to work out its corners
        // from the vertex index. RectangleTargets draws this way: 6 vertices, two triangles, for
        // each instance.
        if (vertices != nullptr) {
            input.vertexBindingDescriptionCount = 1;
            input.pVertexBindingDescriptions = &vertices->binding;
            input.vertexAttributeDescriptionCount = static_cast<std::uint32_t>(vertices->attributes.size());
            input.pVertexAttributeDescriptions = vertices->attributes.data();
        }
        VkPipelineInputAssemblyStateCreateInfo assembly = kestra::vulkanRecord<VkPipelineInputAssemblyStateCreateInfo>(
            VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
        assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        VkPipelineViewportStateCreateInfo viewportState = kestra::vulkanRecord<VkPipelineViewportStateCreateInfo>(
            VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
        // The counts are needed even though the rectangles themselves are dynamic. These come from
        // wholeTarget(), which must be called in every recording before the first draw.
        viewportState.viewportCount = 1;
        viewportState.scissorCount = 1;
        VkPipelineRasterizationStateCreateInfo raster = kestra::vulkanRecord<VkPipelineRasterizationStateCreateInfo>(
            VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
        raster.polygonMode = VK_POLYGON_MODE_FILL;
        raster.cullMode = VK_CULL_MODE_NONE;
        // Vulkan demands 1.0 unless the wide-lines feature is enabled, even though only filled
        // triangles are drawn.
        raster.lineWidth = 1.0f;
        VkPipelineMultisampleStateCreateInfo multisample = kestra::vulkanRecord<VkPipelineMultisampleStateCreateInfo>(
            VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
        multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
        VkPipelineDepthStencilStateCreateInfo depth = kestra::vulkanRecord<VkPipelineDepthStencilStateCreateInfo>(
            VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
        // Testing and writing are switched together. renderPass() makes no depth attachment, so a
        // depth-tested pipeline needs a render pass made some other way.
        depth.depthTestEnable = depthTested ? VK_TRUE : VK_FALSE;
        depth.depthWriteEnable = depthTested ? VK_TRUE : VK_FALSE;
        // A pixel at a depth already written loses, as in the renderer's pipelines.
        depth.depthCompareOp = VK_COMPARE_OP_LESS;
        // Zeroed, so blending is off unless the branch below turns it on, and a pixel then simply
        // replaces what the target held.
        VkPipelineColorBlendAttachmentState blendAttachment{};
        if (dualSourceBlend) {
            // The pixel program's second output is the share of the colour kept, per channel.
            blendAttachment.blendEnable = VK_TRUE;
            // Result = colour x share + target x (1 - share). A colour of 0.8 with a share of 0.25
            // over a target of 0.4 gives 0.2 + 0.3 = 0.5. The device must have the dual-source
            // blending feature enabled.
            blendAttachment.srcColorBlendFactor = VK_BLEND_FACTOR_SRC1_COLOR;
            blendAttachment.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR;
            blendAttachment.colorBlendOp = VK_BLEND_OP_ADD;
            // Alpha is not mixed: the pixel program's first output replaces the target's alpha.
            blendAttachment.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
            blendAttachment.dstAlphaBlendFactor = VK_BLEND_FACTOR_ZERO;
            blendAttachment.alphaBlendOp = VK_BLEND_OP_ADD;
        }
        // Needed with and without blending, since a mask left at zero would write no channel at
        // all.
        blendAttachment.colorWriteMask =
            VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
        VkPipelineColorBlendStateCreateInfo blend = kestra::vulkanRecord<VkPipelineColorBlendStateCreateInfo>(
            VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
        blend.attachmentCount = 1;
        blend.pAttachments = &blendAttachment;
        const VkDynamicState dynamicStates[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
        VkPipelineDynamicStateCreateInfo dynamic = kestra::vulkanRecord<VkPipelineDynamicStateCreateInfo>(
            VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
        dynamic.dynamicStateCount = 2;
        dynamic.pDynamicStates = dynamicStates;
        VkGraphicsPipelineCreateInfo info =
            kestra::vulkanRecord<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
        info.stageCount = 2;
        info.pStages = stages;
        info.pVertexInputState = &input;
        info.pInputAssemblyState = &assembly;
        info.pViewportState = &viewportState;
        info.pRasterizationState = &raster;
        info.pMultisampleState = &multisample;
        info.pDepthStencilState = &depth;
        info.pColorBlendState = &blend;
        info.pDynamicState = &dynamic;
        info.layout = layout;
        // The pipeline also works in any render pass compatible with this one. RectangleTargets
        // relies on that: it builds against its clearing pass and draws in the keeping pass too,
        // which differs only in load operation and initial layout.
        info.renderPass = renderPass;
        VkPipeline made = VK_NULL_HANDLE;
        vkCreateGraphicsPipelines(vk, VK_NULL_HANDLE, 1, &info, nullptr, &made);
        vkDestroyShaderModule(vk, vertex, nullptr);
        vkDestroyShaderModule(vk, fragment, nullptr);
        pipelines.push_back(made);
        return made;
    }

    // Viewport and scissor over the whole of a width x height target.
    void wholeTarget(std::uint32_t width, std::uint32_t height) const {
        // Covers the target from its top left corner, with y growing downwards and depth kept in 0
        // to 1. Both settings belong to the recording, so begin() loses them.
        const VkViewport viewport{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
        const VkRect2D scissor{{0, 0}, {width, height}};
        vkCmdSetViewport(commands, 0, 1, &viewport);
        vkCmdSetScissor(commands, 0, 1, &scissor);
    }

    // A blit of a whole image over a whole image of another size, both in
    // their transfer layouts.
    void blit(VkImage from, VkExtent2D fromExtent, VkImage to, VkExtent2D toExtent,
              VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT, VkFilter filter = VK_FILTER_LINEAR) const {
        // Offset 0 of each side stays at zero and offset 1 is the far corner: a 640 x 480 source
        // gets {640, 480, 1}, the 1 being the depth of a 2D image. Differing extents make the blit
        // scale. For a depth or stencil aspect the filter must be VK_FILTER_NEAREST, not the
        // default.
        VkImageBlit region{};
        region.srcSubresource = {aspect, 0, 0, 1};
        region.srcOffsets[1] = {static_cast<std::int32_t>(fromExtent.width),
                                static_cast<std::int32_t>(fromExtent.height), 1};
        region.dstSubresource = {aspect, 0, 0, 1};
        region.dstOffsets[1] = {static_cast<std::int32_t>(toExtent.width), static_cast<std::int32_t>(toExtent.height),
                                1};
        vkCmdBlitImage(commands, from, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, to, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                       1, &region, filter);
    }

    // A barrier between any earlier and any later work, moving the image's
    // colour aspect from one layout to another.
    void transition(VkImage image, VkImageLayout from, VkImageLayout to,
                    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT) const {
        VkImageMemoryBarrier barrier =
            kestra::vulkanRecord<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
        // Earlier writes of any kind are made visible to any later read or write, so callers need
        // not say which accesses are involved.
        barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        // UNDEFINED is accepted whatever layout the image is in, but its contents may be lost.
        // recordPass() uses that when it is about to clear.
        barrier.oldLayout = from;
        barrier.newLayout = to;
        // The image stays with the same queue family, so no ownership is transferred.
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        // Only the first mip level and the first array layer change layout; others would keep
        // their old one.
        barrier.subresourceRange = {aspect, 0, 1, 0, 1};
        // All stages on both sides: nothing recorded after the barrier starts until everything
        // before it is done. That is simple and general, but it allows no overlap between the two.
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
                             nullptr, 0, nullptr, 1, &barrier);
    }

    VkDevice vk = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    kestra::VulkanQueue* native = nullptr;
    VkCommandPool pool = VK_NULL_HANDLE;
    // The same handle for the object's whole life, which callers record into directly between
    // begin() and submit().
    VkCommandBuffer commands = VK_NULL_HANDLE;
    // One fence means one submission in flight at a time.
    VkFence fence = VK_NULL_HANDLE;

private:
    static VkDescriptorSetLayoutBinding layoutBinding(std::uint32_t number, VkDescriptorType type,
                                                      std::uint32_t count) {
        VkDescriptorSetLayoutBinding binding{};
        binding.binding = number;
        binding.descriptorType = type;
        binding.descriptorCount = count;
        // Visible to all stages, so the same set serves compute and graphics pipelines without the
        // caller naming stages.
        binding.stageFlags = VK_SHADER_STAGE_ALL;
        return binding;
    }

    Set makeSet(const std::vector<VkDescriptorSetLayoutBinding>& list) {
        std::vector<VkDescriptorPoolSize> sizes;
        for (const VkDescriptorSetLayoutBinding& binding : list) {
            // One entry per binding, not merged by type: two sampled-image bindings give two
            // entries of 1, which Vulkan adds up to room for 2.
            sizes.push_back({binding.descriptorType, binding.descriptorCount});
        }
        Set made;
        VkDescriptorSetLayoutCreateInfo layoutInfo =
            kestra::vulkanRecord<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
        layoutInfo.bindingCount = static_cast<std::uint32_t>(list.size());
        layoutInfo.pBindings = list.data();
        vkCreateDescriptorSetLayout(vk, &layoutInfo, nullptr, &made.layout);
        setLayouts.push_back(made.layout);
        VkDescriptorPoolCreateInfo poolInfo =
            kestra::vulkanRecord<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
        // Each set gets a pool of its own, sized for exactly that set, so making one set cannot
        // use up the room of another.
        poolInfo.maxSets = 1;
        poolInfo.poolSizeCount = static_cast<std::uint32_t>(sizes.size());
        poolInfo.pPoolSizes = sizes.data();
        VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
        vkCreateDescriptorPool(vk, &poolInfo, nullptr, &descriptorPool);
        descriptorPools.push_back(descriptorPool);
        VkDescriptorSetAllocateInfo allocateInfo =
            kestra::vulkanRecord<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
        allocateInfo.descriptorPool = descriptorPool;
        allocateInfo.descriptorSetCount = 1;
        allocateInfo.pSetLayouts = &made.layout;
        vkAllocateDescriptorSets(vk, &allocateInfo, &made.set);
        return made;
    }

    // The lists only grow; nothing leaves them before the destructor. Making objects inside a
    // measured loop would therefore pile them up.
    std::vector<VkPipeline> pipelines;
    std::vector<VkPipelineLayout> layouts;
    std::vector<VkDescriptorSetLayout> setLayouts;
    std::vector<VkDescriptorPool> descriptorPools;
    std::vector<VkSampler> samplers;
    std::vector<VkRenderPass> renderPasses;
    std::vector<VkFramebuffer> framebuffers;
};

} // namespace bench
