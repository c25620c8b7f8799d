/*
 * Turns a framebuffer description into a render pass, a framebuffer and, for a depth format with
 * stencil, a view over both aspects. The constructor walks the colour attachments, then the depth
 * attachment, appending to parallel lists of descriptions and image views that Vulkan reads at the
 * end. An attachment must have the same index in both lists, so the two grow together. Use
 * references to the textures and views are gathered on the way, and the destructor hands them over
 * together with the native handles.
 */
#include "vulkan/vulkan_framebuffer.hpp"

#include "vulkan/vulkan_command_list.hpp"
#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_pipeline_state.hpp"
#include "vulkan/vulkan_texture.hpp"
#include "vulkan/vulkan_texture_view.hpp"

namespace kestra {

namespace {

// Cleared at the start of each construction and refilled, so their capacity is reused between
// framebuffers. Being per thread, they let several threads build framebuffers at once without a
// lock. Nothing may keep pointers into them after the constructor returns.
thread_local std::vector<VkAttachmentDescription> attachmentScratch;
thread_local std::vector<VkAttachmentReference> referenceScratch;
thread_local std::vector<VkImageView> viewScratch;

} // namespace

// The result points into plan, which must therefore stay in place for as long as the pointer is
// used. On null the plan is left untouched, and the pass begins without a sample location record.
const VkRenderPassSampleLocationsBeginInfoEXT*
planVulkanRenderPassSampleLocations(const RenderTextureDesc* depthAttachment, std::uint32_t depthAttachmentIndex,
                                    const float* sampleLocationRange, VulkanRenderPassSampleLocations& plan) {
    if (depthAttachment == nullptr || sampleLocationRange == nullptr || !vulkanKeepsSampleLocations(*depthAttachment)) {
        return nullptr;
    }
    VkSampleLocationsInfoEXT info = {};
    buildVulkanSampleLocations(depthAttachment->multisampling, sampleLocationRange, plan.locations, info);
    // The same positions are stated twice: as those the attachment holds on entry, and as those in
    // force after subpass 0. info is copied into both records, so its being a local does no harm.
    plan.attachment = {depthAttachmentIndex, info};
    plan.subpass = {0, info};
    plan.begin = vulkanRecord<VkRenderPassSampleLocationsBeginInfoEXT>(
        VK_STRUCTURE_TYPE_RENDER_PASS_SAMPLE_LOCATIONS_BEGIN_INFO_EXT);
    plan.begin.attachmentInitialSampleLocationsCount = 1;
    plan.begin.pAttachmentInitialSampleLocations = &plan.attachment;
    plan.begin.postSubpassSampleLocationsCount = 1;
    plan.begin.pPostSubpassSampleLocations = &plan.subpass;
    return &plan.begin;
}

VulkanFramebuffer::VulkanFramebuffer(VulkanDevice* parentDevice, const RenderFramebufferDesc& desc)
    : device(parentDevice), depthAttachmentReadOnly(desc.depthAttachmentReadOnly), use(parentDevice->newUse()) {
    attachmentScratch.clear();
    referenceScratch.clear();
    viewScratch.clear();
    for (std::uint32_t i = 0; i < desc.colorAttachmentsCount; i++) {
        // Views are optional as a whole and per entry. Where one is given it also decides the
        // texture, and desc.colorAttachments is not read for that index.
        const auto* view = desc.colorAttachmentViews != nullptr
                               ? static_cast<const VulkanTextureView*>(desc.colorAttachmentViews[i])
                               : nullptr;
        const VulkanTexture* texture =
            view != nullptr ? view->texture : static_cast<const VulkanTexture*>(desc.colorAttachments[i]);
        colorAttachments.push_back(texture);
        attachmentUses.push_back(texture->use);
        if (view != nullptr) {
            attachmentUses.push_back(view->use);
        }
        // The first colour attachment sets the size of the framebuffer; the later ones are not
        // compared with it.
        if (i == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        // The format in the pass must equal that of the attached view, so a view that reinterprets
        // its texture brings its own format here.
        attachmentScratch.push_back(vulkanKeptAttachment(
            view != nullptr ? toVk(view->desc.format) : texture->imageFormat,
            toVkSampleCount(texture->desc.multisampling.sampleCount), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, false));
        referenceScratch.push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
        viewScratch.push_back(view != nullptr ? view->vk : texture->imageView);
    }

    // Declared out here because the subpass points at it until vkCreateRenderPass has run.
    VkAttachmentReference depthReference = {};
    const auto* depthView = static_cast<const VulkanTextureView*>(desc.depthAttachmentView);
    depthAttachment =
        depthView != nullptr ? depthView->texture : static_cast<const VulkanTexture*>(desc.depthAttachment);
    if (depthView != nullptr) {
        attachmentUses.push_back(depthView->use);
    }
    if (depthAttachment != nullptr) {
        attachmentUses.push_back(depthAttachment->use);
        // A depth-only framebuffer takes its size from the depth texture. With no attachment at
        // all, the size stays 0 by 0.
        if (colorAttachments.empty()) {
            width = depthAttachment->desc.width;
            height = depthAttachment->desc.height;
        }
        RenderFormat format = depthView != nullptr ? depthView->desc.format : depthAttachment->desc.format;
        VkImageView attached = depthView != nullptr ? depthView->vk : depthAttachment->imageView;
        if (format == RenderFormat::D32_FLOAT_S8_UINT) {
            // A view of the depth plane alone cannot be attached to a depth-stencil pass.
            RenderTextureViewDesc viewDesc;
            if (depthView != nullptr) {
                viewDesc = depthView->desc;
            } else {
                viewDesc.format = depthAttachment->desc.format;
                viewDesc.mipLevels = depthAttachment->desc.mipLevels;
                viewDesc.arraySize = depthAttachment->desc.arraySize;
            }
            VkImageViewCreateInfo info = vulkanRecord<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
            info.image = depthAttachment->vk;
            info.subresourceRange =
                vulkanViewRange(viewDesc, depthAttachment->desc.mipLevels, depthAttachment->desc.arraySize,
                                VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT);
            // The range is resolved before the type, since with a caller's view the type depends
            // on the resolved layer count, not on the one requested.
            info.viewType = depthView != nullptr
                                ? vulkanViewType(viewDesc.dimension, info.subresourceRange.layerCount)
                                : vulkanFullViewType(depthAttachment->desc.dimension, depthAttachment->desc.arraySize);
            info.format = toVk(format);
            VkResult result = vkCreateImageView(device->vk, &info, nullptr, &depthStencilView);
            if (result != VK_SUCCESS) {
                printVulkanFailure("vkCreateImageView", result);
                // Vulkan leaves the output undefined on failure, while the destructor decides by
                // null what there is to destroy.
                depthStencilView = VK_NULL_HANDLE;
            }
            attached = depthStencilView;
        }
        VkImageLayout layout = depthAttachmentReadOnly ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL
                                                       : VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        // An ordinary store counts as a write even when the pass only reads depth. With the NONE
        // operations the contents are kept without that access, for depth and stencil alike.
        // Devices lacking them keep the ordinary load and store.
        bool untouched = depthAttachmentReadOnly && device->loadStoreOpNoneSupported;
        VkAttachmentDescription attachment = vulkanKeptAttachment(
            toVk(format), toVkSampleCount(depthAttachment->desc.multisampling.sampleCount), layout, true);
        if (untouched) {
            attachment.loadOp = VK_ATTACHMENT_LOAD_OP_NONE_EXT;
            attachment.storeOp = VK_ATTACHMENT_STORE_OP_NONE_EXT;
            attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_NONE_EXT;
            attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_NONE_EXT;
        }
        // Depth comes after all colours, so the list size before the push is its index: with two
        // colour attachments they take 0 and 1, and depth takes 2.
        depthReference = {static_cast<std::uint32_t>(attachmentScratch.size()), layout};
        // The plan is a member, so the returned pointer stays valid for the life of the
        // framebuffer.
        sampleLocationsBegin = planVulkanRenderPassSampleLocations(&depthAttachment->desc, depthReference.attachment,
                                                                   device->sampleLocationRange(), sampleLocations);
        attachmentScratch.push_back(attachment);
        viewScratch.push_back(attached);
    }

    // The scratch vectors are complete by now. Taking data() before the last push_back could leave
    // a dangling pointer after a reallocation.
    VkSubpassDescription subpass = {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = static_cast<std::uint32_t>(referenceScratch.size());
    subpass.pColorAttachments = referenceScratch.data();
    subpass.pDepthStencilAttachment = depthAttachment != nullptr ? &depthReference : nullptr;
    VkRenderPassCreateInfo passInfo = vulkanRecord<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
    passInfo.attachmentCount = static_cast<std::uint32_t>(attachmentScratch.size());
    passInfo.pAttachments = attachmentScratch.data();
    passInfo.subpassCount = 1;
    passInfo.pSubpasses = &subpass;
    // Lives outside the branch so that whatever the helper refers to in it still exists when the
    // pass is created. The helper adjusts the finished subpass and pass records, so it has to come
    // after they are filled in.
    VulkanColorRead colorRead;
    if (desc.colorAttachmentRead && device->getCapabilities().renderTargetRead) {
        vulkanReadFirstColorAttachment(subpass, referenceScratch.data(), colorRead, passInfo);
    }
    VkResult result = vkCreateRenderPass(device->vk, &passInfo, nullptr, &renderPass);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateRenderPass", result);
        renderPass = VK_NULL_HANDLE;
        // A framebuffer cannot be made without its pass, so vk stays null too. The destructor
        // still releases a depth-stencil view made above.
        return;
    }

    // Views are listed in the order of the pass's attachment descriptions, colours first and depth
    // last, because Vulkan pairs the two by index.
    VkFramebufferCreateInfo info = vulkanRecord<VkFramebufferCreateInfo>(VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO);
    info.renderPass = renderPass;
    info.attachmentCount = static_cast<std::uint32_t>(viewScratch.size());
    info.pAttachments = viewScratch.data();
    info.width = width;
    info.height = height;
    info.layers = 1;
    result = vkCreateFramebuffer(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateFramebuffer", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanFramebuffer::~VulkanFramebuffer() {
    // With no native object made there is nothing to hand over, and the use references simply go
    // with the members.
    if (vk == VK_NULL_HANDLE && renderPass == VK_NULL_HANDLE && depthStencilView == VK_NULL_HANDLE) {
        return;
    }
    // The handles are captured by value and the references moved in, so the callback needs nothing
    // from this object and may run after it is gone. The framebuffer is destroyed before the pass
    // and view it was made from, and the references to the attachments are dropped last. Handles
    // left null by a failed construction are skipped.
    device->release(use, [native = device->vk, framebuffer = vk, pass = renderPass, view = depthStencilView,
                          attachments = std::move(attachmentUses)]() mutable {
        if (framebuffer != VK_NULL_HANDLE) {
            vkDestroyFramebuffer(native, framebuffer, nullptr);
        }
        if (pass != VK_NULL_HANDLE) {
            vkDestroyRenderPass(native, pass, nullptr);
        }
        if (view != VK_NULL_HANDLE) {
            vkDestroyImageView(native, view, nullptr);
        }
        attachments.clear();
    });
}

std::uint32_t VulkanFramebuffer::getWidth() const {
    return width;
}

std::uint32_t VulkanFramebuffer::getHeight() const {
    return height;
}

} // namespace kestra
