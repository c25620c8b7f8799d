#pragma once

// Conversions of the interface's enumerations and records to Vulkan values.

#include "kestra/render_types.hpp"
#include "vulkan/vulkan_common.hpp"

namespace kestra {

// UNDEFINED outside 1 to 74.
VkFormat toVk(RenderFormat format);
VkFilter toVk(RenderFilter filter);
VkSamplerMipmapMode toVk(RenderMipmapMode mode);
VkSamplerAddressMode toVk(RenderTextureAddressMode mode);
VkCompareOp toVk(RenderComparisonFunction function);
VkBorderColor toVk(RenderBorderColor color);
// Values above A become identity.
VkComponentSwizzle toVk(RenderSwizzle swizzle);
VkImageLayout toVk(RenderTextureLayout layout);
VkSampleCountFlagBits toVkSampleCount(std::uint32_t sampleCount);

// The native buffer usage for a buffer's flags and heap.
VkBufferUsageFlags vulkanBufferUsage(RenderBufferFlags flags, RenderHeapType heapType, bool bufferDeviceAddress);

// Image type, extent, usage and flags of a texture (format from the table).
VkImageCreateInfo vulkanImageCreateInfo(const RenderTextureDesc& desc);

// Full-texture view type: arrays from two layers on.
VkImageViewType vulkanFullViewType(RenderTextureDimension dimension, std::uint32_t arraySize);

// View type for a view dimension over layerCount layers.
VkImageViewType vulkanViewType(RenderTextureViewDimension dimension, std::uint32_t layerCount);

// The part of a texture of mipLevels levels and arraySize layers that a view
// covers; counts are clamped to what exists from the first level and layer on.
VkImageSubresourceRange vulkanViewRange(const RenderTextureViewDesc& view, std::uint32_t mipLevels,
                                        std::uint32_t arraySize, VkImageAspectFlags aspect);

VkSamplerCreateInfo vulkanSamplerCreateInfo(const RenderSamplerDesc& desc);

RenderDeviceType toRenderDeviceType(VkPhysicalDeviceType type);

} // namespace kestra
