#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_memory_allocator.hpp"
#include "vulkan/vulkan_release_queue.hpp"

namespace kestra {

class VulkanDevice;

// Memory of one type from which buffers and textures are placed; its
// resources must be destroyed before it, and its memory stays until every one
// of them has been released.
class VulkanPool : public RenderPool {
public:
    VulkanMemoryPool* vk = nullptr;
    VulkanDevice* device = nullptr;
    VulkanSubmissionUse::Ref use;

    VulkanPool(VulkanDevice* device, const RenderPoolDesc& desc);
    ~VulkanPool() override;

    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
};

} // namespace kestra
