/*
 * Declares the texel view wrapper, whose destructor goes through the buffer pointer, so the buffer
 * object has to be destroyed after it.
 */
#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_release_queue.hpp"

namespace kestra {

class VulkanBuffer;

// A texel view of a whole buffer.
class VulkanBufferFormattedView : public RenderBufferFormattedView {
public:
    // Null when creation failed.
    VkBufferView vk = VK_NULL_HANDLE;
    VulkanBuffer* buffer = nullptr;
    VulkanSubmissionUse::Ref use;

    VulkanBufferFormattedView(VulkanBuffer* buffer, RenderFormat format);
    ~VulkanBufferFormattedView() override;
};

} // namespace kestra
