/*
 * Declares the sampler wrapper, which pairs a native sampler with the submission use that decides
 * when it may be destroyed.
 */
#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_release_queue.hpp"

namespace kestra {

class VulkanDevice;

class VulkanSampler : public RenderSampler {
public:
    VkSampler vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    VulkanSubmissionUse::Ref use;

    VulkanSampler(VulkanDevice* device, const RenderSamplerDesc& desc);
    ~VulkanSampler() override;
};

} // namespace kestra
