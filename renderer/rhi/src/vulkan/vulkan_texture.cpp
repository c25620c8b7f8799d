/*
 * Creates an image together with a view of all its mips and layers, and hands both to the device's
 * deferred release when the texture is destroyed. The submission use taken at construction decides
 * when the handles are really freed, so a texture can be dropped while submitted work still refers
 * to it. Narrower views come from createTextureView and point back at the texture.
 */
#include "vulkan/vulkan_texture.hpp"

#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_pool.hpp"
#include "vulkan/vulkan_texture_view.hpp"

namespace kestra {

VulkanTexture::VulkanTexture(VulkanDevice* parentDevice, VulkanPool* parentPool, const RenderTextureDesc& createDesc)
    : device(parentDevice), pool(parentPool), ownership(true), desc(createDesc), use(parentDevice->newUse()) {
    this->desc.committed = false;
    VkImageCreateInfo imageInfo = vulkanImageCreateInfo(desc);

    VulkanAllocationCreateInfo createInfo;
    createInfo.request = vulkanMemoryRequest(RenderHeapType::DEFAULT);
    // Read from createDesc, since the kept desc has committed cleared above.
    createInfo.dedicated = createDesc.committed;
    createInfo.pool = pool != nullptr ? pool->vk : nullptr;
    VkResult result = device->allocator->createImage(imageInfo, createInfo, &vk, &allocation);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vmaCreateImage", result);
        return;
    }
    allocationInfo = device->allocator->allocationInfo(allocation);
    imageFormat = imageInfo.format;
    // Set before createImageView, which reads this range and imageFormat.
    imageSubresourceRange = {aspect(), 0, desc.mipLevels, 0, desc.arraySize};
    createImageView();
}

VulkanTexture::~VulkanTexture() {
    // A default-constructed texture that was never filled in has a null device, so it must return
    // before device is read.
    if (vk == VK_NULL_HANDLE && imageView == VK_NULL_HANDLE && allocation == nullptr) {
        return;
    }
    // Stays null for a borrowed image: the view is destroyed, the image is left to its owner.
    VulkanMemoryAllocator* allocator = ownership ? device->allocator.get() : nullptr;
    device->release(use, [allocator, native = device->vk, view = imageView, image = vk, memory = allocation,
                          poolUse = pool != nullptr ? pool->use : VulkanSubmissionUse::Ref()]() mutable {
        if (view != VK_NULL_HANDLE) {
            vkDestroyImageView(native, view, nullptr);
        }
        if (allocator != nullptr) {
            allocator->destroyImage(image, memory);
        }
        // Let go last, so that the pool outlives the image placed in it.
        poolUse.reset();
    });
}

void VulkanTexture::createImageView() {
    VkImageViewCreateInfo info = vulkanRecord<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    info.image = vk;
    info.viewType = vulkanFullViewType(desc.dimension, desc.arraySize);
    info.format = imageFormat;
    info.components = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                       VK_COMPONENT_SWIZZLE_IDENTITY};
    info.subresourceRange = imageSubresourceRange;
    VkResult result = vkCreateImageView(device->vk, &info, nullptr, &imageView);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateImageView", result);
        imageView = VK_NULL_HANDLE;
    }
}

VkImageAspectFlags VulkanTexture::aspect() const {
    // A depth target gets the depth aspect alone, without stencil.
    return any(desc.flags & RenderTextureFlags::DEPTH_TARGET) ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
}

std::unique_ptr<RenderTextureView> VulkanTexture::createTextureView(const RenderTextureViewDesc& viewDesc) {
    return std::make_unique<VulkanTextureView>(this, viewDesc);
}

void VulkanTexture::setName(const std::string&) {}

} // namespace kestra
