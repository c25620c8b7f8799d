#pragma once

// Choice of a memory type for an allocation: what the heap kind needs of a
// type's property flags, and the order in which the allowed types are tried.

#include "kestra/render_types.hpp"
#include "vulkan/vulkan_common.hpp"

#include <cstdint>
#include <vector>

namespace kestra {

struct VulkanMemoryRequest {
    // Flags a type must have.
    VkMemoryPropertyFlags requiredFlags = 0;
    // Each missing one costs a point.
    VkMemoryPropertyFlags preferredFlags = 0;
    // Each present one costs a point.
    VkMemoryPropertyFlags notPreferredFlags = 0;
};

// Resources: DEFAULT prefers device-local memory, UPLOAD and READBACK need
// host access (sequential writes or cached reads), GPU_UPLOAD needs memory
// that is both device-local and host-visible. Other values ask nothing.
VulkanMemoryRequest vulkanMemoryRequest(RenderHeapType heapType);

// Pools: as for resources, except that GPU_UPLOAD asks nothing.
VulkanMemoryRequest vulkanPoolMemoryRequest(RenderHeapType heapType);

// The allowed types (bits of memoryTypeBits) that have the required flags,
// cheapest first, ties by index. Protected and lazily allocated types are
// never offered unless required.
std::vector<std::uint32_t> rankVulkanMemoryTypes(const VkPhysicalDeviceMemoryProperties& properties,
                                                 std::uint32_t memoryTypeBits, const VulkanMemoryRequest& request);

// The cheapest type, or VK_ERROR_FEATURE_NOT_PRESENT when none fits.
VkResult findVulkanMemoryType(const VkPhysicalDeviceMemoryProperties& properties, std::uint32_t memoryTypeBits,
                              const VulkanMemoryRequest& request, std::uint32_t* memoryTypeIndex);

} // namespace kestra
