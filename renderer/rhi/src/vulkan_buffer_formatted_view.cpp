/*
 * Gives shaders access to a whole buffer as typed elements of one format by way of a Vulkan buffer
 * view. The view covers desc.size bytes from offset 0; its handle is freed through the device's
 * deferred release, and the destructor reads the buffer, which must therefore still exist.
 */
#include "kestra/vulkan_buffer_formatted_view.hpp"

#include "kestra/vulkan_buffer.hpp"
#include "kestra/vulkan_conversions.hpp"
#include "kestra/vulkan_device.hpp"

namespace kestra {

VulkanBufferFormattedView::VulkanBufferFormattedView(VulkanBuffer* viewedBuffer, RenderFormat format)
    : buffer(viewedBuffer) {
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
    VkDevice device = buffer->device->vk;
    buffer->device->release(use, [device, view = vk] { vkDestroyBufferView(device, view, nullptr); });
}

} // namespace kestra
