#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_release_queue.hpp"

#include <vector>

namespace kestra {

class VulkanDevice;
class VulkanTexture;

// What a pass over a depth attachment at sample positions of its own names
// when it begins: the positions the attachment holds on entry and keeps after
// the subpass. The records point into each other, so it is never copied.
struct VulkanRenderPassSampleLocations {
    VulkanRenderPassSampleLocations() = default;
    VulkanRenderPassSampleLocations(const VulkanRenderPassSampleLocations&) = delete;
    VulkanRenderPassSampleLocations& operator=(const VulkanRenderPassSampleLocations&) = delete;

    std::vector<VkSampleLocationEXT> locations;
    VkAttachmentSampleLocationsEXT attachment = {};
    VkSubpassSampleLocationsEXT subpass = {};
    VkRenderPassSampleLocationsBeginInfoEXT begin = {};
};

// The record to chain to the pass's begin info, or null when the depth
// attachment (may be null) keeps no positions of its own or the device
// (range null) cannot place samples.
const VkRenderPassSampleLocationsBeginInfoEXT*
planVulkanRenderPassSampleLocations(const RenderTextureDesc* depthAttachment, std::uint32_t depthAttachmentIndex,
                                    const float* sampleLocationRange, VulkanRenderPassSampleLocations& plan);

// Attachments that load, store and keep their layouts, so that command lists
// may begin and end the pass at will.
class VulkanFramebuffer : public RenderFramebuffer {
public:
    VulkanDevice* device = nullptr;
    VkFramebuffer vk = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    std::vector<const VulkanTexture*> colorAttachments;
    const VulkanTexture* depthAttachment = nullptr;
    // Made for a depth attachment with a stencil plane: both aspects are attached.
    VkImageView depthStencilView = VK_NULL_HANDLE;
    bool depthAttachmentReadOnly = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    VulkanSubmissionUse::Ref use;
    // The attachments' textures and views, kept until the framebuffer is released.
    std::vector<VulkanSubmissionUse::Ref> attachmentUses;
    VulkanRenderPassSampleLocations sampleLocations;
    // Chained to every begin of the pass; null for the standard positions.
    const VkRenderPassSampleLocationsBeginInfoEXT* sampleLocationsBegin = nullptr;

    VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc);
    ~VulkanFramebuffer() override;

    std::uint32_t getWidth() const override;
    std::uint32_t getHeight() const override;
};

} // namespace kestra
