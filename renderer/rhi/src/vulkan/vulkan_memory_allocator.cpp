/*
 * Hands out Vulkan device memory for buffers and images, packing small requests into shared blocks
 * and giving large or driver-chosen ones a memory object of their own. A request runs from
 * createBuffer() or createImage() through allocate(), which tries suitable memory types in ranked
 * order, to allocateFromType(), which makes a dedicated block or asks a BlockSet for a range.
 * Device memory is obtained through a BudgetedMemorySource wrapped around the real source, so heap
 * and object limits cover default sets, pools and dedicated memory together. Each set locks its
 * own block list, and each block has a mutex for mapping and binding. The allocator must be
 * destroyed before the VkDevice, because its destructor still frees memory.
 */
#include "vulkan/vulkan_memory_allocator.hpp"

#include "vulkan/vulkan_sub_allocator.hpp"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace kestra {

namespace {

// Heaps of up to 1 GiB get blocks of an eighth of their size, so that a single block cannot take
// most of a small heap; larger heaps use 256 MiB blocks.
constexpr VkDeviceSize smallHeapLimit = 1ull << 30;
constexpr VkDeviceSize largeHeapBlockSize = 256ull << 20;

// Passes each call straight to Vulkan without counting or locking. Vulkan wants access to one
// memory object synchronized and forbids mapping it twice, so the code above has to see to both.
class DeviceMemorySource final : public VulkanDeviceMemorySource {
public:
    DeviceMemorySource(VkDevice native, bool deviceAddress) : device(native), bufferDeviceAddress(deviceAddress) {}

    VkResult allocate(std::uint32_t memoryType, VkDeviceSize size, const VkMemoryDedicatedAllocateInfo* dedicated,
                      VkDeviceMemory* memory) override {
        VkMemoryAllocateInfo info = vulkanRecord<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        info.allocationSize = size;
        info.memoryTypeIndex = memoryType;
        VkMemoryAllocateFlagsInfo flags =
            vulkanRecord<VkMemoryAllocateFlagsInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO);
        // Vulkan requires this flag on memory bound to a buffer whose device address is used. It
        // goes on every allocation once the feature is on, since a shared block is allocated
        // before it is known which buffers will land in it.
        flags.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
        VkMemoryDedicatedAllocateInfo dedicatedCopy = {};
        // Tail points at the pNext field that the next extension record goes into, so each record
        // is linked only when needed: info, then flags, then dedicated, or info straight to
        // dedicated when device addresses are off.
        const void** tail = &info.pNext;
        if (bufferDeviceAddress) {
            *tail = &flags;
            tail = &flags.pNext;
        }
        if (dedicated != nullptr) {
            // The copy drops whatever the caller had chained behind the record, and leaves the
            // caller's own const record unchanged.
            dedicatedCopy = *dedicated;
            dedicatedCopy.pNext = nullptr;
            *tail = &dedicatedCopy;
        }
        return vkAllocateMemory(device, &info, nullptr, memory);
    }

    void free(VkDeviceMemory memory) override { vkFreeMemory(device, memory, nullptr); }

    VkResult map(VkDeviceMemory memory, void** data) override {
        // The whole object is mapped at once, because Vulkan allows one mapping per memory object
        // while many allocations may share it. Callers add their own offset to the returned base.
        return vkMapMemory(device, memory, 0, VK_WHOLE_SIZE, 0, data);
    }

    void unmap(VkDeviceMemory memory) override { vkUnmapMemory(device, memory); }

    // Vulkan wants the offset on a multiple of nonCoherentAtomSize, and the size too unless the
    // range ends with the memory object. The rounding is done in the allocator's map() and
    // unmap(), not here.
    void flush(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) override {
        VkMappedMemoryRange range = {VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, nullptr, memory, offset, size};
        vkFlushMappedMemoryRanges(device, 1, &range);
    }

    void invalidate(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) override {
        VkMappedMemoryRange range = {VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, nullptr, memory, offset, size};
        vkInvalidateMappedMemoryRanges(device, 1, &range);
    }

private:
    VkDevice device;
    bool bufferDeviceAddress;
};

// Keeps the memory asked of the device within each heap's size and within the
// device's count of memory objects; a request past either fails with the
// device's own result and is never made.
class BudgetedMemorySource final : public VulkanDeviceMemorySource {
public:
    BudgetedMemorySource(std::unique_ptr<VulkanDeviceMemorySource> memorySource,
                         const VkPhysicalDeviceMemoryProperties& memoryProperties, std::uint32_t maxObjects)
        : source(std::move(memorySource)), properties(memoryProperties), maxAllocations(maxObjects) {}

    VkResult allocate(std::uint32_t memoryType, VkDeviceSize size, const VkMemoryDedicatedAllocateInfo* dedicated,
                      VkDeviceMemory* memory) override {
        // The budget is kept per heap rather than per memory type, since several types can draw on
        // the same heap.
        std::uint32_t heap = properties.memoryTypes[memoryType].heapIndex;
        {
            std::lock_guard lock(mutex);
            // Subtracting keeps the test from overflowing on a huge size, and it cannot wrap
            // because heapUsed never passes the heap's size. With a heap of 1000 bytes and 900
            // used, a request for 200 is refused since only 100 are left.
            if (size > properties.memoryHeaps[heap].size - heapUsed[heap]) {
                return VK_ERROR_OUT_OF_DEVICE_MEMORY;
            }
            // Reserved counts requests that passed this test but are not in the map yet. With a
            // limit of 4096, 4095 recorded and one under way, the next request is refused,
            // although the map alone would still let it through.
            if (allocations.size() + reserved >= maxAllocations) {
                return VK_ERROR_TOO_MANY_OBJECTS;
            }
            // Size and count are booked before the lock is released, so that threads allocating at
            // the same time cannot both claim the last room. The device call itself then runs
            // without holding the mutex.
            heapUsed[heap] += size;
            reserved++;
        }
        VkResult result = source->allocate(memoryType, size, dedicated, memory);
        std::lock_guard lock(mutex);
        // The reservation ends either way: on success the map entry takes its place under the same
        // lock, on failure the booked bytes are given back as well.
        reserved--;
        if (result != VK_SUCCESS) {
            heapUsed[heap] -= size;
            return result;
        }
        allocations[*memory] = {heap, size};
        return VK_SUCCESS;
    }

    void free(VkDeviceMemory memory) override {
        {
            // The entry has to go before the memory is freed. Afterwards the driver may give the
            // same handle value to another thread, whose new entry would then be erased here. A
            // handle that is not in the map changes no count and is simply passed on.
            std::lock_guard lock(mutex);
            auto found = allocations.find(memory);
            if (found != allocations.end()) {
                heapUsed[found->second.heap] -= found->second.size;
                allocations.erase(found);
            }
        }
        source->free(memory);
    }

    VkResult map(VkDeviceMemory memory, void** data) override { return source->map(memory, data); }
    void unmap(VkDeviceMemory memory) override { source->unmap(memory); }
    void flush(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) override {
        source->flush(memory, offset, size);
    }
    void invalidate(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) override {
        source->invalidate(memory, offset, size);
    }

private:
    struct Allocation {
        std::uint32_t heap;
        VkDeviceSize size;
    };
    std::unique_ptr<VulkanDeviceMemorySource> source;
    VkPhysicalDeviceMemoryProperties properties;
    std::uint32_t maxAllocations;
    std::mutex mutex;
    // Bytes booked per heap, including requests still under way; guarded by the mutex, as are
    // reserved and allocations.
    VkDeviceSize heapUsed[VK_MAX_MEMORY_HEAPS] = {};
    std::size_t reserved = 0;
    std::unordered_map<VkDeviceMemory, Allocation> allocations;
};

VkPhysicalDeviceMemoryProperties queryMemoryProperties(VkPhysicalDevice physicalDevice) {
    VkPhysicalDeviceMemoryProperties properties = {};
    vkGetPhysicalDeviceMemoryProperties(physicalDevice, &properties);
    return properties;
}

VkPhysicalDeviceLimits queryLimits(VkPhysicalDevice physicalDevice) {
    VkPhysicalDeviceProperties properties = {};
    vkGetPhysicalDeviceProperties(physicalDevice, &properties);
    return properties.limits;
}

} // namespace

// One block of device memory: a whole dedicated allocation, or a block whose
// ranges a sub-allocator hands out.
struct VulkanMemoryBlock {
    // Destroying this struct does not release the device memory; whoever drops a block must first
    // pass the handle to the source's free().
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize size = 0;
    std::uint32_t memoryType = 0;
    // Null for a dedicated block, whose single allocation covers all of it.
    std::unique_ptr<VulkanSubAllocator> ranges;
    std::mutex mapMutex; // over mapping and binding: both use the memory object
    // The sum of the mapCount of all allocations in the block. The memory stays mapped while it is
    // above zero, and only then is the mapped pointer usable.
    std::uint32_t mapCount = 0;
    std::uint8_t* mapped = nullptr;
};

// The handle callers hold. For a dedicated allocation ownBlock is set, block points to the same
// object, offset is 0 and set stays null; otherwise block belongs to the set. Code tells the two
// kinds apart by testing ownBlock.
struct VulkanAllocation {
    VulkanMemoryBlock* block = nullptr;
    std::unique_ptr<VulkanMemoryBlock> ownBlock; // dedicated allocations only
    VulkanMemoryAllocator::BlockSet* set = nullptr;
    VulkanMemoryPool* pool = nullptr;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    std::uint32_t mapCount = 0; // guarded by the block's map mutex
};

// The blocks of one memory type, for the default sets and for each pool.
class VulkanMemoryAllocator::BlockSet {
public:
    // A minimum of 0 lets the set shrink freely and a maximum of 0 means no limit on blocks. Fixed
    // turns off the choice of smaller block sizes in allocate().
    BlockSet(VulkanDeviceMemorySource& memorySource, std::uint32_t type, VkDeviceSize blockSize, bool fixed,
             std::uint32_t minimum, std::uint32_t maximum, bool linearAlgorithm)
        : source(memorySource), memoryType(type), preferredSize(blockSize), fixedSize(fixed), minBlocks(minimum),
          maxBlocks(maximum), linear(linearAlgorithm) {}

    // Frees each block even when allocations still lie in it, so those handles must not be used
    // afterwards. The source has to outlive the set.
    ~BlockSet() {
        for (auto& block : blocks) {
            releaseMapping(*block);
            source.free(block->memory);
        }
    }

    // Stops at the first failure and leaves the blocks made so far in the set; the destructor
    // frees them when the caller drops the set.
    VkResult createMinimumBlocks() {
        std::lock_guard lock(mutex);
        while (blocks.size() < minBlocks) {
            VkResult result = addBlock(preferredSize);
            if (result != VK_SUCCESS) {
                return result;
            }
        }
        return VK_SUCCESS;
    }

    VkResult allocate(VkDeviceSize size, VkDeviceSize alignment, VulkanAllocation* allocation) {
        // The lock is held through the search and the adding of a block, so that two threads
        // finding no room do not each add one when a single block would serve both.
        std::lock_guard lock(mutex);
        // Blocks are tried in the order they were added, so older ones fill up first and newer
        // ones have a better chance to run empty and be released.
        for (auto& block : blocks) {
            if (auto offset = block->ranges->allocate(size, alignment)) {
                place(*block, *offset, size, allocation);
                return VK_SUCCESS;
            }
        }
        if (maxBlocks != 0 && blocks.size() >= maxBlocks) {
            return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        }
        // A request larger than the usual block gets a block of just its own size, in fixed-size
        // sets too.
        VkDeviceSize blockSize = std::max(preferredSize, size);
        if (!fixedSize) {
            // Start small and grow, so that light use does not take whole large blocks.
            VkDeviceSize largest = 0;
            for (auto& block : blocks) {
                largest = std::max(largest, block->size);
            }
            // Halves up to three times, but stays above the largest existing block and at twice
            // the request or more. With 256 MiB preferred and 1 MiB requests, the first block is
            // 32 MiB, and as each fills up the next ones are 64, 128 and 256 MiB. A first request
            // of 40 MiB stops at 128, since 64 is less than 80.
            for (int i = 0; i < 3; i++) {
                VkDeviceSize smaller = blockSize / 2;
                if (smaller > largest && smaller >= size * 2) {
                    blockSize = smaller;
                }
            }
        }
        VkResult result = addBlock(blockSize);
        // When the device or the budget refuses, smaller blocks are tried as long as the request
        // still fits. For 20 MiB, a refused 256 MiB block is followed by 128, 64 and 32; 16 would
        // be too small. Fixed-size sets fail at once.
        while (result != VK_SUCCESS && !fixedSize && blockSize / 2 >= size) {
            blockSize /= 2;
            result = addBlock(blockSize);
        }
        if (result != VK_SUCCESS) {
            return result;
        }
        VulkanMemoryBlock& block = *blocks.back();
        auto offset = block.ranges->allocate(size, alignment);
        if (!offset) {
            return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        }
        place(block, *offset, size, allocation);
        return VK_SUCCESS;
    }

    void free(VulkanAllocation* allocation) {
        std::lock_guard lock(mutex);
        VulkanMemoryBlock* block = allocation->block;
        block->ranges->free(allocation->offset);
        allocationCount--;
        allocationBytes -= allocation->size;
        // A block with live ranges has to stay, and a pool never shrinks below its minimum count,
        // even when all its blocks are empty.
        if (!block->ranges->empty() || blocks.size() <= minBlocks) {
            return;
        }
        // Keep one empty block so that a free and an allocation in turn do not thrash.
        std::size_t emptyBlocks = 0;
        for (auto& other : blocks) {
            emptyBlocks += other->ranges->empty() ? 1 : 0;
        }
        // The count includes the block just emptied, so 1 means it is the only empty one and is
        // kept. At 2 this block is released and the other empty one remains as the spare.
        if (emptyBlocks < 2) {
            return;
        }
        auto found = std::find_if(blocks.begin(), blocks.end(), [block](auto& b) { return b.get() == block; });
        releaseMapping(*block);
        source.free(block->memory);
        blocks.erase(found);
    }

    // Adds to the totals it is given instead of setting them, so that callers can sum several sets
    // in one record. Block bytes include unused room; allocation bytes are the sizes placed.
    void addStatistics(VulkanMemoryStatistics& statistics) const {
        std::lock_guard lock(mutex);
        statistics.blockCount += static_cast<std::uint32_t>(blocks.size());
        for (auto& block : blocks) {
            statistics.blockBytes += block->size;
        }
        statistics.allocationCount += allocationCount;
        statistics.allocationBytes += allocationBytes;
    }

    std::uint32_t liveAllocations() const {
        std::lock_guard lock(mutex);
        return allocationCount;
    }

    std::uint32_t type() const { return memoryType; }
    VkDeviceSize preferredBlockSize() const { return preferredSize; }

private:
    VkResult addBlock(VkDeviceSize size) {
        auto block = std::make_unique<VulkanMemoryBlock>();
        VkResult result = source.allocate(memoryType, size, nullptr, &block->memory);
        if (result != VK_SUCCESS) {
            return result;
        }
        block->size = size;
        block->memoryType = memoryType;
        // The sub-allocator only manages offsets from 0 to size and never touches the memory
        // itself. The linear flag is passed on to choose how it does so.
        block->ranges = VulkanSubAllocator::create(size, linear);
        blocks.push_back(std::move(block));
        return VK_SUCCESS;
    }

    // Fills in the handle and counts it; the caller holds the set's mutex. free() later needs
    // exactly this offset to give the range back, and this size to undo the byte count.
    void place(VulkanMemoryBlock& block, VkDeviceSize offset, VkDeviceSize size, VulkanAllocation* allocation) {
        allocation->block = &block;
        allocation->set = this;
        allocation->offset = offset;
        allocation->size = size;
        allocationCount++;
        allocationBytes += size;
    }

    // Closes the mapping whatever the count says, so it is meant only for a block whose memory is
    // freed next.
    void releaseMapping(VulkanMemoryBlock& block) {
        if (block.mapCount > 0) {
            source.unmap(block.memory);
            block.mapCount = 0;
        }
    }

    VulkanDeviceMemorySource& source;
    std::uint32_t memoryType;
    VkDeviceSize preferredSize;
    bool fixedSize;
    std::uint32_t minBlocks;
    std::uint32_t maxBlocks;
    bool linear;
    mutable std::mutex mutex;
    // Held by pointer so that the block addresses stored in allocations stay valid when the vector
    // grows or an entry is erased.
    std::vector<std::unique_ptr<VulkanMemoryBlock>> blocks;
    std::uint32_t allocationCount = 0;
    VkDeviceSize allocationBytes = 0;
};

// The pool's shared blocks live in set. Dedicated allocations made through the pool lie outside
// it, so they are counted here under their own mutex.
class VulkanMemoryPool {
public:
    std::unique_ptr<VulkanMemoryAllocator::BlockSet> set;
    std::uint32_t memoryType = 0;
    mutable std::mutex dedicatedMutex;
    std::uint32_t dedicatedCount = 0;
    VkDeviceSize dedicatedBytes = 0;
};

// Reads the limits from the physical device and hands over to the other constructor with a source
// that calls Vulkan directly.
VulkanMemoryAllocator::VulkanMemoryAllocator(const VulkanMemoryAllocatorCreateInfo& createInfo)
    : VulkanMemoryAllocator(queryMemoryProperties(createInfo.physicalDevice),
                            queryLimits(createInfo.physicalDevice).bufferImageGranularity,
                            queryLimits(createInfo.physicalDevice).nonCoherentAtomSize,
                            std::make_unique<DeviceMemorySource>(createInfo.device, createInfo.bufferDeviceAddress),
                            createInfo.device, queryLimits(createInfo.physicalDevice).maxMemoryAllocationCount) {}

// Takes any memory source and puts the budget around it. Granularity and atom size are raised to
// at least 1, because map() and unmap() divide by the atom size.
VulkanMemoryAllocator::VulkanMemoryAllocator(const VkPhysicalDeviceMemoryProperties& memoryProperties,
                                             VkDeviceSize bufferImageGranularity, VkDeviceSize nonCoherentAtomSize,
                                             std::unique_ptr<VulkanDeviceMemorySource> memorySource, VkDevice native,
                                             std::uint32_t maxMemoryAllocationCount)
    : device(native), properties(memoryProperties), granularity(std::max<VkDeviceSize>(bufferImageGranularity, 1)),
      atomSize(std::max<VkDeviceSize>(nonCoherentAtomSize, 1)),
      source(
          std::make_unique<BudgetedMemorySource>(std::move(memorySource), memoryProperties, maxMemoryAllocationCount)) {
    // One default set per memory type, at the index of that type, which is how the other methods
    // look it up. No blocks are allocated until the first request.
    for (std::uint32_t i = 0; i < properties.memoryTypeCount; i++) {
        defaultSets.push_back(std::make_unique<BlockSet>(*source, i, preferredBlockSize(i), false, 0, 0, false));
    }
}

VulkanMemoryAllocator::~VulkanMemoryAllocator() {
    // Dedicated allocations made through pools are in this collection too, so the pool loop below
    // adds only the allocations in shared blocks. Counting both there would report them twice.
    std::size_t leaked = dedicatedAllocations.size();
    for (VulkanAllocation* allocation : dedicatedAllocations) {
        source->free(allocation->block->memory);
        delete allocation;
    }
    for (const auto& set : defaultSets) {
        leaked += set->liveAllocations();
    }
    for (VulkanMemoryPool* pool : pools) {
        leaked += pool->set->liveAllocations();
        delete pool;
    }
    if (leaked > 0) {
        std::fprintf(stderr, "kestra: %zu memory allocations were still alive when the allocator was destroyed.\n",
                     leaked);
    }
    // The sets free their blocks through the source, so they have to go while it still exists.
    defaultSets.clear();
}

VkDeviceSize VulkanMemoryAllocator::preferredBlockSize(std::uint32_t memoryType) const {
    VkDeviceSize heapSize = properties.memoryHeaps[properties.memoryTypes[memoryType].heapIndex].size;
    // A 256 MiB heap gives 32 MiB blocks, and one of exactly 1 GiB gives 128 MiB. Rounding up to
    // 32 keeps odd heap sizes usable: 1000 bytes give 125, rounded to 128.
    return heapSize <= smallHeapLimit ? alignUp(heapSize / 8, 32) : largeHeapBlockSize;
}

VkResult VulkanMemoryAllocator::allocate(const VkMemoryRequirements& requirements, VulkanResourceKind kind,
                                         bool driverWantsDedicated, const VkMemoryDedicatedAllocateInfo* dedicatedInfo,
                                         const VulkanAllocationCreateInfo& createInfo, VulkanAllocation** allocation) {
    *allocation = nullptr;
    std::uint32_t allowed = requirements.memoryTypeBits;
    if (createInfo.pool != nullptr) {
        // A pool is tied to one memory type, so the request's own preferences are not consulted
        // and no other type is tried. If the resource cannot live in that type, the call fails.
        allowed &= 1u << createInfo.pool->memoryType;
        if (allowed == 0) {
            return VK_ERROR_FEATURE_NOT_PRESENT;
        }
        return allocateFromType(createInfo.pool->memoryType, requirements, kind,
                                createInfo.dedicated || driverWantsDedicated, dedicatedInfo, createInfo.pool,
                                allocation);
    }
    std::vector<std::uint32_t> ranked = rankVulkanMemoryTypes(properties, allowed, createInfo.request);
    if (ranked.empty()) {
        return VK_ERROR_FEATURE_NOT_PRESENT;
    }
    VkResult result = VK_ERROR_OUT_OF_DEVICE_MEMORY;
    for (std::uint32_t memoryType : ranked) {
        // More than half a block gets its own memory, since it would leave a shared block largely
        // useless for others: with 256 MiB blocks that is anything above 128 MiB. The limit
        // follows the type's block size, so it can differ from one candidate to the next.
        bool dedicated = createInfo.dedicated || driverWantsDedicated ||
                         requirements.size > defaultSets[memoryType]->preferredBlockSize() / 2;
        result = allocateFromType(memoryType, requirements, kind, dedicated, dedicatedInfo, nullptr, allocation);
        // Out of memory in one type: the next best may still have room.
        if (result != VK_ERROR_OUT_OF_DEVICE_MEMORY && result != VK_ERROR_OUT_OF_HOST_MEMORY) {
            break;
        }
    }
    return result;
}

VkResult VulkanMemoryAllocator::allocateFromType(std::uint32_t memoryType, const VkMemoryRequirements& requirements,
                                                 VulkanResourceKind kind, bool dedicated,
                                                 const VkMemoryDedicatedAllocateInfo* dedicatedInfo,
                                                 VulkanMemoryPool* pool, VulkanAllocation** allocation) {
    // Owned here until the very end, so an early return on failure deletes the handle and leaves
    // the caller's pointer null.
    auto created = std::make_unique<VulkanAllocation>();
    created->pool = pool;
    if (dedicated) {
        auto block = std::make_unique<VulkanMemoryBlock>();
        // Nothing else shares this memory, so neither the alignment nor the granularity rounding
        // below is needed and the offset stays 0.
        VkResult result = source->allocate(memoryType, requirements.size, dedicatedInfo, &block->memory);
        if (result != VK_SUCCESS) {
            return result;
        }
        block->size = requirements.size;
        block->memoryType = memoryType;
        created->block = block.get();
        created->ownBlock = std::move(block);
        created->size = requirements.size;
        if (pool != nullptr) {
            // This lock is released before dedicatedMutex is taken, and free() does not nest the
            // two either, so they cannot deadlock.
            std::lock_guard lock(pool->dedicatedMutex);
            pool->dedicatedCount++;
            pool->dedicatedBytes += requirements.size;
        }
        std::lock_guard lock(dedicatedMutex);
        dedicatedAllocations.insert(created.get());
        *allocation = created.release();
        return VK_SUCCESS;
    }

    // Optimal-tiling images take whole granularity pages, so that no linear
    // resource ever shares a page with one.
    VkDeviceSize size = requirements.size;
    VkDeviceSize alignment = std::max<VkDeviceSize>(requirements.alignment, 1);
    if (kind == VulkanResourceKind::OptimalImage && granularity > 1) {
        // With a granularity of 1024, an image of 1500 bytes aligned to 256 becomes 2048 bytes
        // aligned to 1024. It then fills two pages exactly, and a buffer placed after it starts on
        // a new page.
        size = alignUp(size, granularity);
        alignment = std::max(alignment, granularity);
    }
    BlockSet& set = pool != nullptr ? *pool->set : *defaultSets[memoryType];
    VkResult result = set.allocate(size, alignment, created.get());
    if (result != VK_SUCCESS) {
        return result;
    }
    *allocation = created.release();
    return VK_SUCCESS;
}

// Accepts null, which the error paths of createBuffer() and createImage() rely on. The handle is
// deleted here and must not be used again.
void VulkanMemoryAllocator::free(VulkanAllocation* allocation) {
    if (allocation == nullptr) {
        return;
    }
    if (allocation->ownBlock) {
        {
            std::lock_guard lock(dedicatedMutex);
            dedicatedAllocations.erase(allocation);
        }
        if (allocation->pool != nullptr) {
            std::lock_guard lock(allocation->pool->dedicatedMutex);
            allocation->pool->dedicatedCount--;
            allocation->pool->dedicatedBytes -= allocation->size;
        }
        if (allocation->block->mapCount > 0) {
            source->unmap(allocation->block->memory);
        }
        source->free(allocation->block->memory);
    } else {
        {
            // Drop whatever mappings the caller left open.
            std::lock_guard lock(allocation->block->mapMutex);
            if (allocation->mapCount > 0) {
                // Takes away only this allocation's share, so that neighbours in the block keep
                // their mapping and their pointers; the memory is unmapped when no share is left.
                allocation->block->mapCount -= allocation->mapCount;
                allocation->mapCount = 0;
                if (allocation->block->mapCount == 0) {
                    source->unmap(allocation->block->memory);
                    allocation->block->mapped = nullptr;
                }
            }
        }
        // Must come after the map mutex is released, because the set may destroy the block, and
        // the mutex inside it, when this was its last range.
        allocation->set->free(allocation);
    }
    delete allocation;
}

VulkanAllocationInfo VulkanMemoryAllocator::allocationInfo(const VulkanAllocation* allocation) const {
    VulkanAllocationInfo info;
    if (allocation != nullptr) {
        info.memoryType = allocation->block->memoryType;
        info.deviceMemory = allocation->block->memory;
        info.offset = allocation->offset;
        info.size = allocation->size;
        info.dedicated = allocation->ownBlock != nullptr;
    }
    return info;
}

// Creates the buffer, finds memory for it and binds the two. On failure everything made so far is
// undone and both outputs are null.
VkResult VulkanMemoryAllocator::createBuffer(const VkBufferCreateInfo& bufferInfo,
                                             const VulkanAllocationCreateInfo& createInfo, VkDeviceSize minAlignment,
                                             VkBuffer* buffer, VulkanAllocation** allocation) {
    *buffer = VK_NULL_HANDLE;
    *allocation = nullptr;
    VkBuffer created = VK_NULL_HANDLE;
    VkResult result = vkCreateBuffer(device, &bufferInfo, nullptr, &created);
    if (result != VK_SUCCESS) {
        return result;
    }
    VkBufferMemoryRequirementsInfo2 requirementsInfo =
        vulkanRecord<VkBufferMemoryRequirementsInfo2>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_REQUIREMENTS_INFO_2);
    requirementsInfo.buffer = created;
    VkMemoryDedicatedRequirements dedicatedRequirements =
        vulkanRecord<VkMemoryDedicatedRequirements>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_REQUIREMENTS);
    VkMemoryRequirements2 requirements =
        vulkanRecord<VkMemoryRequirements2>(VK_STRUCTURE_TYPE_MEMORY_REQUIREMENTS_2, &dedicatedRequirements);
    vkGetBufferMemoryRequirements2(device, &requirementsInfo, &requirements);
    // Only ever raises the driver's alignment, so a minAlignment of 0 leaves it as it is.
    requirements.memoryRequirements.alignment = std::max(requirements.memoryRequirements.alignment, minAlignment);

    VkMemoryDedicatedAllocateInfo dedicatedInfo =
        vulkanRecord<VkMemoryDedicatedAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO);
    dedicatedInfo.buffer = created;
    // A mere preference of the driver is honoured like a requirement: either one leads to a memory
    // object for this buffer alone.
    bool wantsDedicated =
        dedicatedRequirements.prefersDedicatedAllocation || dedicatedRequirements.requiresDedicatedAllocation;
    VulkanAllocation* placed = nullptr;
    result = allocate(requirements.memoryRequirements, VulkanResourceKind::Buffer, wantsDedicated, &dedicatedInfo,
                      createInfo, &placed);
    if (result == VK_SUCCESS) {
        // Binding uses the memory object, which other threads may be binding or mapping.
        std::lock_guard lock(placed->block->mapMutex);
        result = vkBindBufferMemory(device, created, placed->block->memory, placed->offset);
    }
    if (result != VK_SUCCESS) {
        // Placed is null when the allocation failed and set when only the binding did; free()
        // takes both.
        free(placed);
        vkDestroyBuffer(device, created, nullptr);
        return result;
    }
    *buffer = created;
    *allocation = placed;
    return VK_SUCCESS;
}

// The buffer goes first, so that its range cannot be given to another resource while it is still
// bound there. The GPU must have finished using it.
void VulkanMemoryAllocator::destroyBuffer(VkBuffer buffer, VulkanAllocation* allocation) {
    if (buffer != VK_NULL_HANDLE) {
        vkDestroyBuffer(device, buffer, nullptr);
    }
    free(allocation);
}

// Follows the same steps as createBuffer(), but the tiling also decides how the image is placed
// among its neighbours.
VkResult VulkanMemoryAllocator::createImage(const VkImageCreateInfo& imageInfo,
                                            const VulkanAllocationCreateInfo& createInfo, VkImage* image,
                                            VulkanAllocation** allocation) {
    *image = VK_NULL_HANDLE;
    *allocation = nullptr;
    VkImage created = VK_NULL_HANDLE;
    VkResult result = vkCreateImage(device, &imageInfo, nullptr, &created);
    if (result != VK_SUCCESS) {
        return result;
    }
    VkImageMemoryRequirementsInfo2 requirementsInfo =
        vulkanRecord<VkImageMemoryRequirementsInfo2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_REQUIREMENTS_INFO_2);
    requirementsInfo.image = created;
    VkMemoryDedicatedRequirements dedicatedRequirements =
        vulkanRecord<VkMemoryDedicatedRequirements>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_REQUIREMENTS);
    VkMemoryRequirements2 requirements =
        vulkanRecord<VkMemoryRequirements2>(VK_STRUCTURE_TYPE_MEMORY_REQUIREMENTS_2, &dedicatedRequirements);
    vkGetImageMemoryRequirements2(device, &requirementsInfo, &requirements);

    VkMemoryDedicatedAllocateInfo dedicatedInfo =
        vulkanRecord<VkMemoryDedicatedAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO);
    dedicatedInfo.image = created;
    bool wantsDedicated =
        dedicatedRequirements.prefersDedicatedAllocation || dedicatedRequirements.requiresDedicatedAllocation;
    // Only optimal tiling gets the granularity rounding in allocateFromType(); every other tiling
    // is placed like a linear resource.
    VulkanResourceKind kind = imageInfo.tiling == VK_IMAGE_TILING_OPTIMAL ? VulkanResourceKind::OptimalImage
                                                                          : VulkanResourceKind::LinearImage;
    VulkanAllocation* placed = nullptr;
    result = allocate(requirements.memoryRequirements, kind, wantsDedicated, &dedicatedInfo, createInfo, &placed);
    if (result == VK_SUCCESS) {
        // Binding uses the memory object, which other threads may be binding or mapping.
        std::lock_guard lock(placed->block->mapMutex);
        result = vkBindImageMemory(device, created, placed->block->memory, placed->offset);
    }
    if (result != VK_SUCCESS) {
        free(placed);
        vkDestroyImage(device, created, nullptr);
        return result;
    }
    *image = created;
    *allocation = placed;
    return VK_SUCCESS;
}

void VulkanMemoryAllocator::destroyImage(VkImage image, VulkanAllocation* allocation) {
    if (image != VK_NULL_HANDLE) {
        vkDestroyImage(device, image, nullptr);
    }
    free(allocation);
}

// Calls may be nested and must each be matched by unmap(). The first one in a block maps all of
// it; later ones, for any allocation there, reuse that mapping and only count up.
VkResult VulkanMemoryAllocator::map(VulkanAllocation* allocation, void** data) {
    *data = nullptr;
    if (allocation == nullptr) {
        return VK_ERROR_MEMORY_MAP_FAILED;
    }
    VulkanMemoryBlock& block = *allocation->block;
    if ((properties.memoryTypes[block.memoryType].propertyFlags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) == 0) {
        return VK_ERROR_MEMORY_MAP_FAILED;
    }
    std::lock_guard lock(block.mapMutex);
    if (block.mapCount == 0) {
        void* mapped = nullptr;
        VkResult result = source->map(block.memory, &mapped);
        if (result != VK_SUCCESS) {
            return result;
        }
        block.mapped = static_cast<std::uint8_t*>(mapped);
    }
    block.mapCount++;
    allocation->mapCount++;
    VkMemoryPropertyFlags flags = properties.memoryTypes[block.memoryType].propertyFlags;
    if ((flags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) == 0) {
        // Makes the GPU's writes visible to the CPU, with the range widened to whole atoms. Offset
        // 100 and size 50 with an atom of 64 give 64 to 192; in a block of 160 bytes the end is
        // cut to 160, which Vulkan accepts as the end of the memory.
        VkDeviceSize start = allocation->offset / atomSize * atomSize;
        VkDeviceSize end = std::min(alignUp(allocation->offset + allocation->size, atomSize), block.size);
        source->invalidate(block.memory, start, end - start);
    }
    *data = block.mapped + allocation->offset;
    return VK_SUCCESS;
}

void VulkanMemoryAllocator::unmap(VulkanAllocation* allocation) {
    if (allocation == nullptr) {
        return;
    }
    VulkanMemoryBlock& block = *allocation->block;
    std::lock_guard lock(block.mapMutex);
    // An unmatched unmap must not close another resource's mapping.
    if (allocation->mapCount == 0) {
        return;
    }
    VkMemoryPropertyFlags flags = properties.memoryTypes[block.memoryType].propertyFlags;
    // The flush has to come before the unmapping below, since only mapped memory can be flushed.
    // On non-coherent memory this is where the CPU's writes become available to the GPU.
    if ((flags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) == 0) {
        VkDeviceSize start = allocation->offset / atomSize * atomSize;
        VkDeviceSize end = std::min(alignUp(allocation->offset + allocation->size, atomSize), block.size);
        source->flush(block.memory, start, end - start);
    }
    allocation->mapCount--;
    block.mapCount--;
    // With two allocations of one block mapped once each, the first unmap leaves the count at 1
    // and the memory mapped; the second closes it.
    if (block.mapCount == 0) {
        source->unmap(block.memory);
        block.mapped = nullptr;
    }
}

VkResult VulkanMemoryAllocator::findMemoryTypeIndex(std::uint32_t memoryTypeBits, const VulkanMemoryRequest& request,
                                                    std::uint32_t* memoryTypeIndex) const {
    return findVulkanMemoryType(properties, memoryTypeBits, request, memoryTypeIndex);
}

VkResult VulkanMemoryAllocator::createPool(const VulkanMemoryPoolCreateInfo& createInfo, VulkanMemoryPool** pool) {
    *pool = nullptr;
    // Rejects an unknown memory type, and a minimum above the maximum unless that is 0, which
    // means unlimited.
    if (createInfo.memoryType >= properties.memoryTypeCount ||
        (createInfo.maxBlockCount != 0 && createInfo.minBlockCount > createInfo.maxBlockCount)) {
        return VK_ERROR_INITIALIZATION_FAILED;
    }
    auto created = std::make_unique<VulkanMemoryPool>();
    created->memoryType = createInfo.memoryType;
    VkDeviceSize blockSize =
        createInfo.blockSize != 0 ? createInfo.blockSize : preferredBlockSize(createInfo.memoryType);
    created->set = std::make_unique<BlockSet>(*source, createInfo.memoryType, blockSize, true, createInfo.minBlockCount,
                                              createInfo.maxBlockCount, createInfo.linear);
    // If a minimum block cannot be had, the pool is dropped on return and its set frees the blocks
    // already made.
    VkResult result = created->set->createMinimumBlocks();
    if (result != VK_SUCCESS) {
        return result;
    }
    std::lock_guard lock(poolsMutex);
    pools.insert(created.get());
    *pool = created.release();
    return VK_SUCCESS;
}

void VulkanMemoryAllocator::destroyPool(VulkanMemoryPool* pool) {
    if (pool == nullptr) {
        return;
    }
    {
        // Taken out of the collection before it is deleted, so that statistics() does not come
        // across a dead pool.
        std::lock_guard lock(poolsMutex);
        pools.erase(pool);
    }
    std::uint32_t live = pool->set->liveAllocations() + pool->dedicatedCount;
    if (live > 0) {
        std::fprintf(stderr, "kestra: a memory pool was destroyed with %u allocations still in it.\n", live);
    }
    delete pool;
}

// Sums the sets one at a time under their own locks, so while other threads allocate the totals
// need not show a single moment.
VulkanMemoryStatistics VulkanMemoryAllocator::statistics() const {
    VulkanMemoryStatistics statistics;
    for (const auto& set : defaultSets) {
        set->addStatistics(statistics);
    }
    {
        std::lock_guard lock(poolsMutex);
        for (const VulkanMemoryPool* pool : pools) {
            // Only the pool's shared blocks are added here, because its dedicated allocations are
            // counted in the loop below with all the others.
            pool->set->addStatistics(statistics);
        }
    }
    std::lock_guard lock(dedicatedMutex);
    statistics.dedicatedAllocationCount = static_cast<std::uint32_t>(dedicatedAllocations.size());
    for (const VulkanAllocation* allocation : dedicatedAllocations) {
        // A dedicated allocation counts as one block and one allocation of the same size, so it
        // adds no unused room to the totals.
        statistics.blockCount++;
        statistics.blockBytes += allocation->size;
        statistics.allocationCount++;
        statistics.allocationBytes += allocation->size;
    }
    return statistics;
}

VulkanMemoryStatistics VulkanMemoryAllocator::poolStatistics(const VulkanMemoryPool* pool) const {
    VulkanMemoryStatistics statistics;
    if (pool == nullptr) {
        return statistics;
    }
    // Unlike statistics(), this takes the dedicated part from the pool's own counters, as the
    // allocator's collection mixes all pools. A null pool gives a default record.
    pool->set->addStatistics(statistics);
    std::lock_guard lock(pool->dedicatedMutex);
    statistics.dedicatedAllocationCount = pool->dedicatedCount;
    statistics.blockCount += pool->dedicatedCount;
    statistics.blockBytes += pool->dedicatedBytes;
    statistics.allocationCount += pool->dedicatedCount;
    statistics.allocationBytes += pool->dedicatedBytes;
    return statistics;
}

} // namespace kestra
