#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_descriptor_set_layout.hpp"
#include "vulkan/vulkan_release_queue.hpp"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kestra {

class VulkanDevice;

// The part of a buffer one descriptor covers.
struct VulkanDescriptorBufferRange {
    VkDeviceSize offset = 0;
    VkDeviceSize range = 0;
};

// A structured view moves the start to stride x first element unless a
// formatted view is given; size 0 covers what remains of the buffer from there.
VulkanDescriptorBufferRange vulkanDescriptorBufferRange(std::uint64_t bufferSize, std::uint64_t size,
                                                        const RenderBufferStructuredView* structuredView,
                                                        bool formatted);

// Descriptors per type a set of these bindings needs: each binding its count,
// except a variable-count last binding, which gets the boundless size (at least 1).
void countVulkanDescriptors(const std::vector<VkDescriptorSetLayoutBinding>& bindings, bool variableCount,
                            std::uint32_t boundlessRangeSize,
                            std::unordered_map<VkDescriptorType, std::uint32_t>& counts);

class VulkanDescriptorSet : public RenderDescriptorSet {
public:
    VkDescriptorSet vk = VK_NULL_HANDLE;
    std::unique_ptr<VulkanDescriptorSetLayout> setLayout;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    // Descriptors that can be written: fewer than declared for a boundless range.
    std::uint32_t descriptorCapacity = 0;
    VulkanSubmissionUse::Ref use;

    VulkanDescriptorSet(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    ~VulkanDescriptorSet() override;

    void setBuffer(std::uint32_t descriptorIndex, const RenderBuffer* buffer, std::uint64_t bufferSize,
                   const RenderBufferStructuredView* bufferStructuredView,
                   const RenderBufferFormattedView* bufferFormattedView) override;
    void setTexture(std::uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                    const RenderTextureView* textureView) override;
    void setSampler(std::uint32_t descriptorIndex, const RenderSampler* sampler) override;
    void setAccelerationStructure(std::uint32_t descriptorIndex,
                                  const RenderAccelerationStructure* accelerationStructure) override;

    // A pool for one set; null after printing its failure.
    static VkDescriptorPool createDescriptorPool(VulkanDevice* device,
                                                 const std::unordered_map<VkDescriptorType, std::uint32_t>& counts,
                                                 bool updateAfterBind);

private:
    // What the slot was last written with: while the slot holds the objects
    // their handles name nothing else, so the same contents again are not
    // written again.
    struct SlotContents {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceSize offset = 0;
        VkDeviceSize range = 0;
        VkBufferView texelView = VK_NULL_HANDLE;
        VkSampler sampler = VK_NULL_HANDLE;
        VkImageView imageView = VK_NULL_HANDLE;
        VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;

        bool operator==(const SlotContents&) const = default;
    };
    // What a slot holds: the resource and the view written there, kept while
    // the slot holds them and, after that, until every submission that may
    // have read them is done.
    struct SlotUses {
        VulkanSubmissionUse::Ref resource;
        VulkanSubmissionUse::Ref view;
    };
    // Writes one descriptor; false when the index is outside the set.
    bool write(std::uint32_t descriptorIndex, VkWriteDescriptorSet& write, SlotUses uses);
    void fillFixedBoundlessRange();

    std::vector<SlotUses> slotUses;
    std::vector<SlotContents> slotContents;
    // A write past the set's descriptors is reported the first time only.
    bool reportedOverflow = false;
};

} // namespace kestra
