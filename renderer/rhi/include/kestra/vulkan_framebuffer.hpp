#pragma once

#include "kestra/render_interface.hpp"
#include "kestra/vulkan_common.hpp"
#include "kestra/vulkan_release_queue.hpp"

#include <vector>

namespace kestra {

class VulkanDevice;
class VulkanTexture;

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

    VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc);
    ~VulkanFramebuffer() override;

    std::uint32_t getWidth() const override;
    std::uint32_t getHeight() const override;

};

} // namespace kestra
