/*
 * Turns a heap kind into required, preferred and unwanted property flags, then filters and scores
 * the device's memory types against them. A type that lacks a required flag drops out; the rest
 * are ordered by how many wishes they miss, and the single-result search takes the head of that
 * order. Nothing is kept between calls, so the result depends on the arguments alone.
 */
#include "vulkan/vulkan_memory_type_selector.hpp"

#include <algorithm>
#include <bit>

namespace kestra {

namespace {

constexpr VkMemoryPropertyFlags deviceLocal = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags hostVisible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags hostCoherent = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkMemoryPropertyFlags hostCached = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
constexpr VkMemoryPropertyFlags neverOffered =
    VK_MEMORY_PROPERTY_PROTECTED_BIT | VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT;

} // namespace

VulkanMemoryRequest vulkanMemoryRequest(RenderHeapType heapType) {
    switch (heapType) {
    case RenderHeapType::DEFAULT:
        // Keep host-visible device memory for the resources that need it.
        return {0, deviceLocal, hostVisible};
    case RenderHeapType::UPLOAD:
        // Staging memory: coherent, and not taken from the device's own heap.
        return {hostVisible, hostCoherent, deviceLocal | hostCached};
    case RenderHeapType::READBACK: return {hostVisible, hostCached | hostCoherent, deviceLocal};
    case RenderHeapType::GPU_UPLOAD: return {deviceLocal | hostVisible, hostCoherent, 0};
    default: return {};
    }
}

// The empty request matches every allowed type at cost 0, except protected and lazily allocated
// ones, so the lowest index comes first.
VulkanMemoryRequest vulkanPoolMemoryRequest(RenderHeapType heapType) {
    return heapType == RenderHeapType::GPU_UPLOAD ? VulkanMemoryRequest{} : vulkanMemoryRequest(heapType);
}

std::vector<std::uint32_t> rankVulkanMemoryTypes(const VkPhysicalDeviceMemoryProperties& properties,
                                                 std::uint32_t memoryTypeBits, const VulkanMemoryRequest& request) {
    struct Candidate {
        std::uint32_t index;
        int cost;
    };
    std::vector<Candidate> candidates;
    // The bound of 32 keeps the shift below within the width of memoryTypeBits.
    for (std::uint32_t i = 0; i < properties.memoryTypeCount && i < 32; i++) {
        if ((memoryTypeBits & (1u << i)) == 0) {
            continue;
        }
        VkMemoryPropertyFlags flags = properties.memoryTypes[i].propertyFlags;
        if ((flags & request.requiredFlags) != request.requiredFlags) {
            continue;
        }
        if ((flags & neverOffered & ~request.requiredFlags) != 0) {
            continue;
        }
        // All flags weigh the same. For UPLOAD, a type that is only visible and coherent costs 0,
        // the same type with caching costs 1, and one that is device-local as well costs 2.
        int cost = std::popcount(request.preferredFlags & ~flags) + std::popcount(request.notPreferredFlags & flags);
        candidates.push_back({i, cost});
    }
    // Candidates were added by rising index, and only a stable sort is sure to keep that order
    // among equal costs.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    std::vector<std::uint32_t> ranked;
    ranked.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        ranked.push_back(candidate.index);
    }
    return ranked;
}

VkResult findVulkanMemoryType(const VkPhysicalDeviceMemoryProperties& properties, std::uint32_t memoryTypeBits,
                              const VulkanMemoryRequest& request, std::uint32_t* memoryTypeIndex) {
    std::vector<std::uint32_t> ranked = rankVulkanMemoryTypes(properties, memoryTypeBits, request);
    if (ranked.empty()) {
        return VK_ERROR_FEATURE_NOT_PRESENT;
    }
    *memoryTypeIndex = ranked.front();
    return VK_SUCCESS;
}

} // namespace kestra
