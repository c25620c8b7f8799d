#pragma once

// Device memory for buffers and images. Small resources share large blocks
// of memory, one set of blocks per memory type; large or committed resources
// get memory of their own. Pools are block sets on one memory type with
// their own limits and, optionally, the linear algorithm. Mapping is counted
// per block, so any number of resources in a block may be mapped at once.
// No memory is asked of the device beyond what its heap holds or beyond its
// limit on memory objects: such a request fails here, as the device would
// fail it. Every operation may be called from several threads.

#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_memory_type_selector.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace kestra {

struct VulkanAllocation;
class VulkanMemoryPool;

// Where device memory comes from: the device, or a stand-in in tests.
class VulkanDeviceMemorySource {
public:
    virtual ~VulkanDeviceMemorySource() = default;
    // dedicated is null unless the memory is for one resource only.
    virtual VkResult allocate(std::uint32_t memoryType, VkDeviceSize size,
                              const VkMemoryDedicatedAllocateInfo* dedicated, VkDeviceMemory* memory) = 0;
    virtual void free(VkDeviceMemory memory) = 0;
    // Maps the whole memory object.
    virtual VkResult map(VkDeviceMemory memory, void** data) = 0;
    virtual void unmap(VkDeviceMemory memory) = 0;
    virtual void flush(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) = 0;
    virtual void invalidate(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) = 0;
};

enum class VulkanResourceKind : std::uint32_t { Buffer, LinearImage, OptimalImage };

struct VulkanAllocationCreateInfo {
    VulkanMemoryRequest request;
    // Memory of its own instead of a place in a block.
    bool dedicated = false;
    // Place the allocation in this pool (its memory type) instead of the default blocks.
    VulkanMemoryPool* pool = nullptr;
};

struct VulkanAllocationInfo {
    std::uint32_t memoryType = 0;
    VkDeviceMemory deviceMemory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    bool dedicated = false;
};

struct VulkanMemoryPoolCreateInfo {
    std::uint32_t memoryType = 0;
    // 0 for the memory type's preferred block size.
    VkDeviceSize blockSize = 0;
    std::uint32_t minBlockCount = 0;
    // 0 for no limit.
    std::uint32_t maxBlockCount = 0;
    bool linear = false;
};

struct VulkanMemoryStatistics {
    std::uint32_t blockCount = 0;
    std::uint32_t allocationCount = 0;
    std::uint32_t dedicatedAllocationCount = 0;
    VkDeviceSize blockBytes = 0;
    VkDeviceSize allocationBytes = 0;
};

struct VulkanMemoryAllocatorCreateInfo {
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkInstance instance = VK_NULL_HANDLE;
    std::uint32_t vulkanApiVersion = VK_API_VERSION_1_2;
    // Every memory allocation can then back buffers with device addresses.
    bool bufferDeviceAddress = false;
};

class VulkanMemoryAllocator {
public:
    // On a real device.
    explicit VulkanMemoryAllocator(const VulkanMemoryAllocatorCreateInfo& createInfo);
    // Over any memory source with the given properties and limit on memory objects.
    VulkanMemoryAllocator(const VkPhysicalDeviceMemoryProperties& memoryProperties, VkDeviceSize bufferImageGranularity,
                          VkDeviceSize nonCoherentAtomSize, std::unique_ptr<VulkanDeviceMemorySource> source,
                          VkDevice native = VK_NULL_HANDLE, std::uint32_t maxMemoryAllocationCount = UINT32_MAX);
    ~VulkanMemoryAllocator();

    VulkanMemoryAllocator(const VulkanMemoryAllocator&) = delete;
    VulkanMemoryAllocator& operator=(const VulkanMemoryAllocator&) = delete;

    const VkPhysicalDeviceMemoryProperties& memoryProperties() const { return properties; }
    // Blocks of the default sets grow to this size; allocations above half of it get their own memory.
    VkDeviceSize preferredBlockSize(std::uint32_t memoryType) const;

    // Memory for a resource with these requirements. driverWantsDedicated and
    // dedicatedInfo come from the resource's dedicated-allocation query.
    VkResult allocate(const VkMemoryRequirements& requirements, VulkanResourceKind kind, bool driverWantsDedicated,
                      const VkMemoryDedicatedAllocateInfo* dedicatedInfo, const VulkanAllocationCreateInfo& createInfo,
                      VulkanAllocation** allocation);
    void free(VulkanAllocation* allocation);
    VulkanAllocationInfo allocationInfo(const VulkanAllocation* allocation) const;

    // Resource and memory in one call; on failure nothing is left behind.
    VkResult createBuffer(const VkBufferCreateInfo& bufferInfo, const VulkanAllocationCreateInfo& createInfo,
                          VkDeviceSize minAlignment, VkBuffer* buffer, VulkanAllocation** allocation);
    void destroyBuffer(VkBuffer buffer, VulkanAllocation* allocation);
    VkResult createImage(const VkImageCreateInfo& imageInfo, const VulkanAllocationCreateInfo& createInfo,
                         VkImage* image, VulkanAllocation** allocation);
    void destroyImage(VkImage image, VulkanAllocation* allocation);

    // Counted: every map needs its unmap. Host-coherent or not, the CPU sees
    // the GPU's writes after map and the GPU sees the CPU's after unmap.
    VkResult map(VulkanAllocation* allocation, void** data);
    void unmap(VulkanAllocation* allocation);

    VkResult findMemoryTypeIndex(std::uint32_t memoryTypeBits, const VulkanMemoryRequest& request,
                                 std::uint32_t* memoryTypeIndex) const;
    VkResult createPool(const VulkanMemoryPoolCreateInfo& createInfo, VulkanMemoryPool** pool);
    // The pool's allocations must be freed first.
    void destroyPool(VulkanMemoryPool* pool);

    VulkanMemoryStatistics statistics() const;
    VulkanMemoryStatistics poolStatistics(const VulkanMemoryPool* pool) const;

    class BlockSet;

private:
    VkResult allocateFromType(std::uint32_t memoryType, const VkMemoryRequirements& requirements,
                              VulkanResourceKind kind, bool dedicated,
                              const VkMemoryDedicatedAllocateInfo* dedicatedInfo, VulkanMemoryPool* pool,
                              VulkanAllocation** allocation);

    VkDevice device = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties properties = {};
    VkDeviceSize granularity = 1;
    VkDeviceSize atomSize = 1;
    std::unique_ptr<VulkanDeviceMemorySource> source;
    std::vector<std::unique_ptr<BlockSet>> defaultSets; // one per memory type
    mutable std::mutex dedicatedMutex;
    std::unordered_set<VulkanAllocation*> dedicatedAllocations;
    mutable std::mutex poolsMutex;
    std::unordered_set<VulkanMemoryPool*> pools;
};

} // namespace kestra
