#pragma once

// Stand-ins for the slots of a boundless range that became fixed on a device
// without descriptor indexing: every slot must hold a valid descriptor, so the
// ones nobody wrote hold these. Made once per device, on first need.

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"

#include <memory>

namespace kestra {

class VulkanDevice;

class VulkanDescriptorDummies {
public:
    explicit VulkanDescriptorDummies(VulkanDevice* device);
    ~VulkanDescriptorDummies();

    // Fills the write's infos with the stand-in of its type; false when there is none.
    bool fill(VkDescriptorType type, VkDescriptorBufferInfo& bufferInfo, VkDescriptorImageInfo& imageInfo,
              VkBufferView& texelView) const;

private:
    std::unique_ptr<RenderSampler> sampler;
    std::unique_ptr<RenderTexture> sampledTexture;
    std::unique_ptr<RenderTexture> storageTexture;
    std::unique_ptr<RenderBuffer> buffer;
    std::unique_ptr<RenderBufferFormattedView> texelView;
};

} // namespace kestra
