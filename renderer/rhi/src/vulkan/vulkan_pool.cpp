/*
 * Makes a pool of one memory type through the device's allocator and hands out buffers and
 * textures that are built against it. A failed constructor leaves the handle null, which the
 * destructor reads as nothing to free.
 */
#include "vulkan/vulkan_pool.hpp"

#include "vulkan/vulkan_buffer.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_texture.hpp"

#include <cstdint>

namespace kestra {

VulkanPool::VulkanPool(VulkanDevice* parentDevice, const RenderPoolDesc& createDesc)
    : device(parentDevice), use(parentDevice->newUse()) {
    std::uint32_t memoryType = 0;
    // UINT32_MAX leaves all memory types eligible, so the request made from the heap type alone
    // decides the choice.
    VkResult result =
        device->allocator->findMemoryTypeIndex(UINT32_MAX, vulkanPoolMemoryRequest(createDesc.heapType), &memoryType);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vmaFindMemoryTypeIndex", result);
        return;
    }
    VulkanMemoryPoolCreateInfo createInfo;
    createInfo.memoryType = memoryType;
    createInfo.minBlockCount = createDesc.minBlockCount;
    createInfo.maxBlockCount = createDesc.maxBlockCount;
    createInfo.linear = createDesc.useLinearAlgorithm;
    result = device->allocator->createPool(createInfo, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vmaCreatePool", result);
        vk = nullptr;
    }
}

VulkanPool::~VulkanPool() {
    if (vk == nullptr) {
        return;
    }
    // The pool's resources hold it until they are released.
    device->release(use, [allocator = device->allocator.get(), pool = vk] { allocator->destroyPool(pool); });
}

std::unique_ptr<RenderBuffer> VulkanPool::createBuffer(const RenderBufferDesc& desc) {
    return std::make_unique<VulkanBuffer>(device, this, desc);
}

std::unique_ptr<RenderTexture> VulkanPool::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<VulkanTexture>(device, this, desc);
}

} // namespace kestra
