/*
 * Creates a texel view over a buffer's full described size and, on destruction, queues the native
 * view for release under its own use. The callback also holds the buffer's use until the view is
 * destroyed.
 */
#include "vulkan/vulkan_buffer_formatted_view.hpp"

#include "vulkan/vulkan_buffer.hpp"
#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_device.hpp"

namespace kestra {

VulkanBufferFormattedView::VulkanBufferFormattedView(VulkanBuffer* viewedBuffer, RenderFormat format)
    : buffer(viewedBuffer), use(viewedBuffer->device->newUse()) {
    VkBufferViewCreateInfo info = vulkanRecord<VkBufferViewCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO);
    info.buffer = buffer->vk;
    info.format = toVk(format);
    info.offset = 0;
    info.range = buffer->desc.size;
    VkResult result = vkCreateBufferView(buffer->device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateBufferView", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanBufferFormattedView::~VulkanBufferFormattedView() {
    if (vk == VK_NULL_HANDLE) {
        return;
    }
    // The buffer stays until its view is gone.
    VkDevice device = buffer->device->vk;
    // The device handle is read from the buffer before this call and captured, so the callback
    // needs neither the view object nor the buffer object.
    buffer->device->release(use, [device, view = vk, bufferUse = buffer->use]() mutable {
        vkDestroyBufferView(device, view, nullptr);
        bufferUse.reset();
    });
}

} // namespace kestra
