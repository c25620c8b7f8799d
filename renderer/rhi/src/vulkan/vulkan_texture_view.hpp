/*
 * Declares a texture view that keeps a raw pointer to its texture and its own submission use for
 * the delayed release of the handle.
 */
#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_release_queue.hpp"

namespace kestra {

class VulkanTexture;

class VulkanTextureView : public RenderTextureView {
public:
    VkImageView vk = VK_NULL_HANDLE;
    VulkanTexture* texture = nullptr;
    RenderTextureViewDesc desc;
    VulkanSubmissionUse::Ref use;

    VulkanTextureView(VulkanTexture* texture, const RenderTextureViewDesc& desc);
    ~VulkanTextureView() override;
};

} // namespace kestra
