/*
 * Creates a buffer and its memory through the device's allocator, and on destruction hands both
 * back through the device's release call, tied to the use that command lists mark on submission.
 * Mapping goes through the allocation, while the device address is asked of the native handle.
 */
#include "vulkan/vulkan_buffer.hpp"

#include "vulkan/vulkan_buffer_formatted_view.hpp"
#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_pool.hpp"

namespace kestra {

VulkanBuffer::VulkanBuffer(VulkanDevice* parentDevice, VulkanPool* parentPool, const RenderBufferDesc& createDesc)
    : device(parentDevice), pool(parentPool), desc(createDesc), use(parentDevice->newUse()) {
    VkBufferCreateInfo bufferInfo = vulkanRecord<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    bufferInfo.size = desc.size;
    bufferInfo.usage = vulkanBufferUsage(desc.flags, desc.heapType, device->capabilities.bufferDeviceAddress);
    bufferInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;

    VulkanAllocationCreateInfo createInfo;
    createInfo.request = vulkanMemoryRequest(desc.heapType);
    createInfo.dedicated = desc.committed;
    createInfo.pool = pool != nullptr ? pool->vk : nullptr;

    VkDeviceSize minAlignment = 0;
    // Vulkan wants shader group addresses to be multiples of shaderGroupBaseAlignment, so a
    // binding table asks for it here; other buffers pass 0.
    if (any(desc.flags & RenderBufferFlags::SHADER_BINDING_TABLE)) {
        minAlignment = device->rtPipelineProperties.shaderGroupBaseAlignment;
    }
    VkResult result = device->allocator->createBuffer(bufferInfo, createInfo, minAlignment, &vk, &allocation);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vmaCreateBuffer", result);
        return;
    }
    allocationInfo = device->allocator->allocationInfo(allocation);
}

VulkanBuffer::~VulkanBuffer() {
    if (vk == VK_NULL_HANDLE && allocation == nullptr) {
        return;
    }
    // The pool's memory stays until the buffer has given its place back.
    device->release(use, [allocator = device->allocator.get(), buffer = vk, memory = allocation,
                          poolUse = pool != nullptr ? pool->use : VulkanSubmissionUse::Ref()]() mutable {
        // Works on captured copies, because this object may be gone when the callback runs.
        allocator->destroyBuffer(buffer, memory);
        poolUse.reset();
    });
}

// Both parameters are ignored and the allocation is mapped as a whole. A failure is printed and
// gives null.
void* VulkanBuffer::map(std::uint32_t, const RenderRange*) {
    void* data = nullptr;
    VkResult result = device->allocator->map(allocation, &data);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vmaMapMemory", result);
        return nullptr;
    }
    return data;
}

void VulkanBuffer::unmap(std::uint32_t, const RenderRange*) {
    device->allocator->unmap(allocation);
}

std::unique_ptr<RenderBufferFormattedView> VulkanBuffer::createBufferFormattedView(RenderFormat format) {
    // The view keeps a plain pointer to this buffer and reads it again in its destructor, so the
    // buffer object must outlive the view.
    return std::make_unique<VulkanBufferFormattedView>(this, format);
}

void VulkanBuffer::setName(const std::string&) {}

std::uint64_t VulkanBuffer::getDeviceAddress() const {
    if (vk == VK_NULL_HANDLE) {
        return 0;
    }
    VkBufferDeviceAddressInfo info =
        vulkanRecord<VkBufferDeviceAddressInfo>(VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO);
    info.buffer = vk;
    return vkGetBufferDeviceAddress(device->vk, &info);
}

} // namespace kestra
