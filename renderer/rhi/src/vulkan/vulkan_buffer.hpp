/*
 * Declares the buffer wrapper: the native handle with its allocation, the description it was made
 * from, and the barrier and submission state that command lists update while recording and
 * submitting.
 */
#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_memory_allocator.hpp"
#include "vulkan/vulkan_release_queue.hpp"

namespace kestra {

class VulkanDevice;
class VulkanPool;

class VulkanBuffer : public RenderBuffer {
public:
    VkBuffer vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    VulkanAllocation* allocation = nullptr;
    VulkanAllocationInfo allocationInfo;
    RenderBufferDesc desc;
    // Stages given by the last barrier planned on this buffer; the next barrier waits on them.
    // NONE adds no stage to wait on.
    RenderBarrierStage barrierStages = RenderBarrierStage::NONE;
    VulkanSubmissionUse::Ref use;

    VulkanBuffer(VulkanDevice* device, VulkanPool* pool, const RenderBufferDesc& desc);
    ~VulkanBuffer() override;

    void* map(std::uint32_t subresource, const RenderRange* readRange) override;
    void unmap(std::uint32_t subresource, const RenderRange* writtenRange) override;
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) override;
    void setName(const std::string& name) override;
    std::uint64_t getDeviceAddress() const override;
};

} // namespace kestra
