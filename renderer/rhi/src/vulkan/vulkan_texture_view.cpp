/*
 * Builds a view of part of a texture, with its own format and component mapping, and frees it
 * through the same deferred release as the texture. The viewed texture is held by raw pointer and
 * read again in the destructor, so the texture object must outlive the view object.
 */
#include "vulkan/vulkan_texture_view.hpp"

#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_texture.hpp"

namespace kestra {

VulkanTextureView::VulkanTextureView(VulkanTexture* viewedTexture, const RenderTextureViewDesc& createDesc)
    : texture(viewedTexture), desc(createDesc), use(viewedTexture->device->newUse()) {
    VkImageViewCreateInfo info = vulkanRecord<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    info.image = texture->vk;
    info.subresourceRange = vulkanViewRange(desc, texture->desc.mipLevels, texture->desc.arraySize, texture->aspect());
    // Chosen from the resolved layer count, so the range has to be worked out first.
    info.viewType = vulkanViewType(desc.dimension, info.subresourceRange.layerCount);
    info.format = toVk(desc.format);
    info.components = {toVk(desc.componentMapping.r), toVk(desc.componentMapping.g), toVk(desc.componentMapping.b),
                       toVk(desc.componentMapping.a)};
    VkResult result = vkCreateImageView(texture->device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateImageView", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanTextureView::~VulkanTextureView() {
    // Creation failed, so there is nothing to release.
    if (vk == VK_NULL_HANDLE) {
        return;
    }
    // The texture's image stays until its view is gone.
    VkDevice device = texture->device->vk;
    texture->device->release(use, [device, view = vk, textureUse = texture->use]() mutable {
        vkDestroyImageView(device, view, nullptr);
        textureUse.reset();
    });
}

} // namespace kestra
