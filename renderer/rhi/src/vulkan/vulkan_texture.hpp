#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_memory_allocator.hpp"
#include "vulkan/vulkan_release_queue.hpp"

namespace kestra {

class VulkanDevice;
class VulkanPool;

class VulkanTexture : public RenderTexture {
public:
    VkImage vk = VK_NULL_HANDLE;
    // The view of the whole texture made at creation.
    VkImageView imageView = VK_NULL_HANDLE;
    VkFormat imageFormat = VK_FORMAT_UNDEFINED;
    VkImageSubresourceRange imageSubresourceRange = {};
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    VulkanAllocation* allocation = nullptr;
    VulkanAllocationInfo allocationInfo;
    RenderTextureLayout textureLayout = RenderTextureLayout::UNKNOWN;
    RenderBarrierStage barrierStages = RenderBarrierStage::NONE;
    // False for images that belong to someone else (a swap chain's).
    bool ownership = false;
    // The creation record; committed is not kept.
    RenderTextureDesc desc;
    VulkanSubmissionUse::Ref use;

    // Wraps an image owned elsewhere; only its full view is made and released here.
    VulkanTexture() = default;
    VulkanTexture(VulkanDevice* device, VulkanPool* pool, const RenderTextureDesc& desc);
    ~VulkanTexture() override;

    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) override;
    void setName(const std::string& name) override;

    // Makes the full-texture view from desc, vk and imageFormat.
    void createImageView();
    VkImageAspectFlags aspect() const;
};

} // namespace kestra
