/*
 * Tests the Vulkan memory allocator without a GPU. The allocator gets its memory from a fake
 * source that hands out host bytes and records each call in a ledger, and the tests compare the
 * allocator's own answers with that ledger. Every test builds a made-up layout of heaps and memory
 * types, and the type mask passed with a request steers it to a chosen type. The ledger is held by
 * reference, so it must outlive the allocator that owns the source; the tests declare it first for
 * that reason.
 */
#include "vulkan/vulkan_memory_allocator.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>
#include <vector>

namespace kestra {
namespace vulkan_memory_allocator_cases {
namespace {

// Device memory as plain host bytes, with a record of every call.
struct FakeMemory {
    std::uint32_t type;
    VkDeviceSize size;
    // True when the allocator passed a dedicated-allocation struct, which is not the same as
    // giving a resource its own memory object.
    bool dedicated;
    // Real storage, so a mapped pointer can be written through.
    std::vector<std::uint8_t> bytes;
};

// Kept apart from the source because the allocator takes ownership of that one, while the tests
// still need to read the records. The map holds live memory only: an entry goes away when its
// memory is freed, so an empty map means nothing leaked.
struct FakeLedger {
    std::mutex mutex;
    std::map<std::uint64_t, FakeMemory> memories;
    // Starts at 1, as a handle of 0 would equal VK_NULL_HANDLE.
    std::uint64_t nextHandle = 1;
    int maps = 0;
    int unmaps = 0;
    int flushes = 0;
    int invalidates = 0;
    // Memory types that refuse every request, to imitate a device that has run out.
    std::set<std::uint32_t> exhaustedTypes;
    // Every size asked for, by memory type.
    std::vector<std::pair<std::uint32_t, VkDeviceSize>> requests;
};

// Every method takes the ledger's lock, since the allocator may be called from several threads at
// once. Nothing here checks limits or heap sizes, so any such refusal seen in a test comes from
// the allocator itself.
class FakeSource final : public VulkanDeviceMemorySource {
public:
    explicit FakeSource(FakeLedger& record) : ledger(record) {}

    VkResult allocate(std::uint32_t memoryType, VkDeviceSize size, const VkMemoryDedicatedAllocateInfo* dedicated,
                      VkDeviceMemory* memory) override {
        std::lock_guard lock(ledger.mutex);
        // Recorded before the refusal below, so failed requests are listed too. A test can thus
        // tell an allocator that never asked from one that asked and was turned down.
        ledger.requests.emplace_back(memoryType, size);
        if (ledger.exhaustedTypes.count(memoryType) > 0) {
            return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        }
        std::uint64_t handle = ledger.nextHandle++;
        // Map nodes do not move when others are added or removed, so a pointer handed out by map
        // stays valid until this memory is freed.
        ledger.memories[handle] = {memoryType, size, dedicated != nullptr, std::vector<std::uint8_t>(size)};
        *memory = reinterpret_cast<VkDeviceMemory>(handle);
        return VK_SUCCESS;
    }
    void free(VkDeviceMemory memory) override {
        std::lock_guard lock(ledger.mutex);
        // The bytes go with the entry, so pointers into a mapping are dead from here on.
        ledger.memories.erase(reinterpret_cast<std::uint64_t>(memory));
    }
    VkResult map(VkDeviceMemory memory, void** data) override {
        std::lock_guard lock(ledger.mutex);
        // Counts device-level maps, which can be fewer than the maps asked of the allocator. The
        // at() below throws for a handle that was never given out or is already freed.
        ledger.maps++;
        *data = ledger.memories.at(reinterpret_cast<std::uint64_t>(memory)).bytes.data();
        return VK_SUCCESS;
    }
    // Only the number of calls is recorded, not the handle; the same goes for the ranges of flush
    // and invalidate.
    void unmap(VkDeviceMemory) override {
        std::lock_guard lock(ledger.mutex);
        ledger.unmaps++;
    }
    void flush(VkDeviceMemory, VkDeviceSize, VkDeviceSize) override {
        std::lock_guard lock(ledger.mutex);
        ledger.flushes++;
    }
    void invalidate(VkDeviceMemory, VkDeviceSize, VkDeviceSize) override {
        std::lock_guard lock(ledger.mutex);
        ledger.invalidates++;
    }

private:
    // Not owned; it is used until the allocator has released its last memory.
    FakeLedger& ledger;
};

constexpr VkMemoryPropertyFlags DL = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags HV = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags HC = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

class VulkanMemoryAllocatorTest : public ::testing::Test {
protected:
    // A 256 MiB device heap (32 MiB blocks) and host memory: type 0 device-local,
    // type 1 coherent host memory, type 2 host memory that needs flushes, type 3 device-local too.
    VulkanMemoryAllocatorTest() {
        // Types 0 and 3 have equal flags on the same heap, so one can stand in for the other.
        // Types 1 and 2 differ only in coherence.
        VkPhysicalDeviceMemoryProperties memory = {};
        memory.memoryHeapCount = 2;
        memory.memoryHeaps[0] = {256ull << 20, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
        memory.memoryHeaps[1] = {256ull << 20, 0};
        memory.memoryTypeCount = 4;
        memory.memoryTypes[0] = {DL, 0};
        memory.memoryTypes[1] = {HV | HC, 1};
        memory.memoryTypes[2] = {HV, 1};
        memory.memoryTypes[3] = {DL, 0};
        // The 1024 is the page size that the image test below measures.
        allocator = std::make_unique<VulkanMemoryAllocator>(memory, 1024, 64, std::make_unique<FakeSource>(ledger));
    }

    // Asks for memory aligned to 256 bytes and returns null on failure, with the result code left
    // in lastResult. Each bit of the mask permits one memory type, so 0xF permits all four and
    // 0b0100 only type 2. The caller frees what it gets.
    VulkanAllocation* allocate(VkDeviceSize size, RenderHeapType heap, std::uint32_t bits = 0xF,
                               VulkanMemoryPool* pool = nullptr, bool dedicated = false,
                               VulkanResourceKind kind = VulkanResourceKind::Buffer) {
        VkMemoryRequirements requirements = {size, 256, bits};
        VulkanAllocationCreateInfo createInfo;
        createInfo.request = vulkanMemoryRequest(heap);
        createInfo.pool = pool;
        createInfo.dedicated = dedicated;
        // Null beforehand, so a failed call that writes nothing still returns null.
        VulkanAllocation* allocation = nullptr;
        lastResult = allocator->allocate(requirements, kind, false, nullptr, createInfo, &allocation);
        return allocation;
    }

    // Declared before the allocator and so destroyed after it, since the allocator may still free
    // memory through the source in its destructor.
    FakeLedger ledger;
    std::unique_ptr<VulkanMemoryAllocator> allocator;
    VkResult lastResult = VK_SUCCESS;
};

TEST_F(VulkanMemoryAllocatorTest, SmallResourcesShareABlockAndLargeOnesGetTheirOwn) {
    // An eighth of the 256 MiB heap.
    EXPECT_EQ(allocator->preferredBlockSize(0), 32ull << 20);
    VulkanAllocation* a = allocate(4096, RenderHeapType::DEFAULT);
    VulkanAllocation* b = allocate(4096, RenderHeapType::DEFAULT);
    VulkanAllocationInfo infoA = allocator->allocationInfo(a);
    VulkanAllocationInfo infoB = allocator->allocationInfo(b);
    EXPECT_EQ(infoA.memoryType, 0u);
    EXPECT_EQ(infoA.deviceMemory, infoB.deviceMemory);
    // Same memory object, so only the offsets keep the two apart.
    EXPECT_NE(infoA.offset, infoB.offset);
    EXPECT_FALSE(infoA.dedicated);
    EXPECT_LT(ledger.memories.begin()->second.size, 32ull << 20) << "the first block starts small";

    // One byte over half the preferred block size of 32 MiB, which is enough to get a memory
    // object of its own. The 4096-byte request after it gets one only because it asks.
    VulkanAllocation* large = allocate((16ull << 20) + 1, RenderHeapType::DEFAULT);
    VulkanAllocation* committed = allocate(4096, RenderHeapType::DEFAULT, 0xF, nullptr, true);
    EXPECT_TRUE(allocator->allocationInfo(large).dedicated);
    EXPECT_TRUE(allocator->allocationInfo(committed).dedicated);
    // One block shared by a and b, plus the two dedicated objects.
    EXPECT_EQ(ledger.memories.size(), 3u);
    EXPECT_EQ(allocator->statistics().dedicatedAllocationCount, 2u);
    EXPECT_EQ(allocator->statistics().allocationCount, 4u);

    for (VulkanAllocation* allocation : {a, b, large, committed}) {
        allocator->free(allocation);
    }
    EXPECT_EQ(allocator->statistics().allocationCount, 0u);
    // The dedicated memory goes back at once, while the shared block stays for the next request.
    EXPECT_EQ(ledger.memories.size(), 1u) << "one empty block is kept";
}

TEST_F(VulkanMemoryAllocatorTest, OptimalImagesTakeWholeGranularityPages) {
    // A 100-byte buffer comes first so that the free space does not begin on a page boundary, and
    // the image has to be moved up to one.
    VulkanAllocation* buffer = allocate(100, RenderHeapType::DEFAULT);
    VulkanAllocation* image =
        allocate(100, RenderHeapType::DEFAULT, 0xF, nullptr, false, VulkanResourceKind::OptimalImage);
    VulkanAllocation* next = allocate(100, RenderHeapType::DEFAULT);
    EXPECT_EQ(allocator->allocationInfo(image).offset % 1024, 0u);
    // The 100 bytes are rounded up to a full page, so that no linear resource can share the page
    // with the image.
    EXPECT_EQ(allocator->allocationInfo(image).size, 1024u);
    // The buffer placed after it may fill the gap before the image's page, never the page itself.
    VkDeviceSize nextOffset = allocator->allocationInfo(next).offset;
    VkDeviceSize imageOffset = allocator->allocationInfo(image).offset;
    // With the image at 1024, for example, the buffer could sit at 256 and end at 356, or start at
    // 2048; anything in between would share the image's page.
    EXPECT_TRUE(nextOffset + 100 <= imageOffset || nextOffset >= imageOffset + 1024) << nextOffset;
    for (VulkanAllocation* allocation : {buffer, image, next}) {
        allocator->free(allocation);
    }
}

TEST_F(VulkanMemoryAllocatorTest, AnExhaustedTypeFallsBackToTheNextBest) {
    ledger.exhaustedTypes.insert(0);
    VulkanAllocation* allocation = allocate(4096, RenderHeapType::DEFAULT);
    ASSERT_NE(allocation, nullptr);
    // Type 3 is the only other device-local type, so it takes over when type 0 refuses.
    EXPECT_EQ(allocator->allocationInfo(allocation).memoryType, 3u);
    allocator->free(allocation);
    // The mask permits only the exhausted type, so there is nothing to fall back to.
    EXPECT_EQ(allocate(4096, RenderHeapType::DEFAULT, 0b0001), nullptr);
    EXPECT_EQ(lastResult, VK_ERROR_OUT_OF_DEVICE_MEMORY);
    // Types 0 and 3 are permitted but neither is host-visible. No type qualifies at all, which is
    // a different error from a suitable type having run out.
    EXPECT_EQ(allocate(4096, RenderHeapType::UPLOAD, 0b1001), nullptr);
    EXPECT_EQ(lastResult, VK_ERROR_FEATURE_NOT_PRESENT);
}

// Two memory types on one device heap of 16 MiB, and a 16 MiB host heap.
class VulkanMemoryAllocatorHeapTest : public ::testing::Test {
protected:
    VulkanMemoryAllocatorHeapTest() {
        VkPhysicalDeviceMemoryProperties memory = {};
        memory.memoryHeapCount = 2;
        memory.memoryHeaps[0] = {16ull << 20, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
        memory.memoryHeaps[1] = {16ull << 20, 0};
        memory.memoryTypeCount = 3;
        memory.memoryTypes[0] = {DL, 0};
        memory.memoryTypes[1] = {DL, 0};
        memory.memoryTypes[2] = {HV | HC, 1};
        // Granularity 1, so images and buffers need no page rounding here.
        allocator = std::make_unique<VulkanMemoryAllocator>(memory, 1, 1, std::make_unique<FakeSource>(ledger));
    }

    // The request is for the default heap throughout, so the mask alone decides between types 0
    // and 1.
    VulkanAllocation* allocate(VkDeviceSize size, std::uint32_t bits) {
        VulkanAllocationCreateInfo createInfo;
        createInfo.request = vulkanMemoryRequest(RenderHeapType::DEFAULT);
        VulkanAllocation* allocation = nullptr;
        lastResult =
            allocator->allocate({size, 256, bits}, VulkanResourceKind::Buffer, false, nullptr, createInfo, &allocation);
        return allocation;
    }

    // Adds up the live memory the source has handed out on one heap, whole blocks included, and
    // not just the bytes in use by allocations.
    VkDeviceSize heapUsed(std::uint32_t heap) {
        VkDeviceSize used = 0;
        for (const auto& [handle, memory] : ledger.memories) {
            // Mirrors the layout built in the constructor: type 2 is on heap 1, the others are on
            // heap 0. The two must change together.
            used += (memory.type == 2 ? 1u : 0u) == heap ? memory.size : 0;
        }
        return used;
    }

    FakeLedger ledger;
    std::unique_ptr<VulkanMemoryAllocator> allocator;
    VkResult lastResult = VK_SUCCESS;
};

TEST_F(VulkanMemoryAllocatorHeapTest, NothingIsAskedBeyondWhatAHeapHolds) {
    // Larger than any heap: refused without asking for it.
    EXPECT_EQ(allocate((16ull << 20) + 1, 0b111), nullptr);
    EXPECT_EQ(lastResult, VK_ERROR_OUT_OF_DEVICE_MEMORY);
    // The refusal came from the allocator, as even a failed request would have been recorded.
    EXPECT_TRUE(ledger.requests.empty());

    // The heap fills up: what no longer fits is refused, until memory is given back.
    VulkanAllocation* first = allocate(12ull << 20, 0b001);
    ASSERT_NE(first, nullptr);
    // Of 16 MiB, 12 are taken, which leaves 4 for a request of 6. Moving to type 1 cannot help,
    // because the space is counted by heap and not by type.
    EXPECT_EQ(allocate(6ull << 20, 0b011), nullptr) << "types 0 and 1 share heap 0";
    EXPECT_EQ(lastResult, VK_ERROR_OUT_OF_DEVICE_MEMORY);
    // Small resources still find room in smaller blocks of what is left.
    VulkanAllocation* small = allocate(4096, 0b001);
    ASSERT_NE(small, nullptr);
    EXPECT_LE(heapUsed(0), 16ull << 20);
    // Gives the 12 MiB back, so the same 6 MiB request now fits beside the small block.
    allocator->free(first);
    VulkanAllocation* second = allocate(6ull << 20, 0b011);
    EXPECT_NE(second, nullptr);
    EXPECT_LE(heapUsed(0), 16ull << 20);
    // Refused requests are in the list as well, so this covers each size that was ever tried.
    for (const auto& [type, size] : ledger.requests) {
        EXPECT_LE(size, 16ull << 20) << "type " << type;
    }
    allocator->free(small);
    allocator->free(second);
}

// Covers two ways to fail, the limit on memory objects and a device with no memory left, and
// checks that neither leaves an allocation or a counted object behind.
TEST(VulkanMemoryAllocatorLimits, TheDeviceRefusingOrItsObjectLimitFailsTheAllocationAndLeavesNothing) {
    VkPhysicalDeviceMemoryProperties memory = {};
    memory.memoryHeapCount = 1;
    memory.memoryHeaps[0] = {1ull << 30, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
    memory.memoryTypeCount = 2;
    memory.memoryTypes[0] = {DL, 0};
    memory.memoryTypes[1] = {DL | HV | HC, 0};
    FakeLedger ledger;
    // The last argument is the limit on memory objects, set to two.
    VulkanMemoryAllocator allocator(memory, 1, 1, std::make_unique<FakeSource>(ledger), VK_NULL_HANDLE, 2);
    VulkanAllocationCreateInfo createInfo;
    createInfo.request = vulkanMemoryRequest(RenderHeapType::DEFAULT);
    // Dedicated allocations take one memory object each, so two of them reach the limit exactly.
    createInfo.dedicated = true;
    const VkMemoryRequirements requirements = {1 << 20, 256, 0b11};
    VulkanAllocation* kept[2] = {};
    for (VulkanAllocation*& allocation : kept) {
        ASSERT_EQ(allocator.allocate(requirements, VulkanResourceKind::Buffer, false, nullptr, createInfo, &allocation),
                  VK_SUCCESS);
    }
    // A third memory object is past the device's limit of two.
    VulkanAllocation* refused = nullptr;
    // Taken before the refused call, to show below that the source was not asked a third time.
    std::size_t asked = ledger.requests.size();
    EXPECT_EQ(allocator.allocate(requirements, VulkanResourceKind::Buffer, false, nullptr, createInfo, &refused),
              VK_ERROR_TOO_MANY_OBJECTS);
    // The pointer must stay null on failure, or a caller could go on to free something it never
    // received.
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(ledger.requests.size(), asked);
    // Brings the count down to one object, below the limit, so the failures that follow can come
    // only from the exhausted types.
    allocator.free(kept[0]);

    // The device has no memory left of any type.
    ledger.exhaustedTypes = {0, 1};
    EXPECT_EQ(allocator.allocate(requirements, VulkanResourceKind::Buffer, false, nullptr, createInfo, &refused),
              VK_ERROR_OUT_OF_DEVICE_MEMORY);
    EXPECT_EQ(refused, nullptr);
    // The same failure again, this time on the path that shares blocks between resources.
    createInfo.dedicated = false;
    EXPECT_EQ(allocator.allocate({4096, 256, 0b11}, VulkanResourceKind::Buffer, false, nullptr, createInfo, &refused),
              VK_ERROR_OUT_OF_DEVICE_MEMORY);
    // Only kept[1] is left; the refused requests must not be counted.
    EXPECT_EQ(allocator.statistics().allocationCount, 1u);
    ledger.exhaustedTypes.clear();
    allocator.free(kept[1]);
    EXPECT_TRUE(ledger.memories.empty());
    // What failed left no memory object counted against the limit.
    for (VulkanAllocation*& allocation : kept) {
        // Both must succeed again under the limit of two. Had a failed attempt used up a slot, one
        // of them would be refused.
        ASSERT_EQ(allocator.allocate(requirements, VulkanResourceKind::Buffer, false, nullptr, createInfo, &allocation),
                  VK_SUCCESS);
    }
    for (VulkanAllocation* allocation : kept) {
        allocator.free(allocation);
    }
}

TEST_F(VulkanMemoryAllocatorTest, MappingIsCountedPerBlock) {
    // Both land in the same block, and Vulkan does not allow a memory object to be mapped twice at
    // once. The allocator therefore maps the block once and counts its users.
    VulkanAllocation* a = allocate(256, RenderHeapType::UPLOAD);
    VulkanAllocation* b = allocate(256, RenderHeapType::UPLOAD);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(allocator->map(a, &first), VK_SUCCESS);
    ASSERT_EQ(allocator->map(b, &second), VK_SUCCESS);
    ASSERT_EQ(allocator->map(a, &first), VK_SUCCESS);
    // Three map calls on the allocator, one on the device.
    EXPECT_EQ(ledger.maps, 1);
    // Both pointers are taken from the one base address, so they lie as far apart as the offsets.
    EXPECT_EQ(static_cast<std::uint8_t*>(second) - static_cast<std::uint8_t*>(first),
              static_cast<std::ptrdiff_t>(allocator->allocationInfo(b).offset - allocator->allocationInfo(a).offset));
    allocator->unmap(a);
    allocator->unmap(a);
    allocator->unmap(a); // unmatched: must not close b's mapping
    // The map of b still counts, so the block stays mapped until the unmap below.
    EXPECT_EQ(ledger.unmaps, 0);
    allocator->unmap(b);
    EXPECT_EQ(ledger.unmaps, 1);
    EXPECT_EQ(ledger.flushes + ledger.invalidates, 0) << "coherent memory needs neither";

    void* data = nullptr;
    // The mask forces type 0, which is not host-visible.
    VulkanAllocation* device = allocate(256, RenderHeapType::DEFAULT, 0b0001);
    EXPECT_EQ(allocator->map(device, &data), VK_ERROR_MEMORY_MAP_FAILED) << "device memory is not mappable";
    EXPECT_EQ(data, nullptr);
    for (VulkanAllocation* allocation : {a, b, device}) {
        allocator->free(allocation);
    }
}

TEST_F(VulkanMemoryAllocatorTest, NonCoherentMemoryIsInvalidatedOnMapAndFlushedOnUnmap) {
    // Permits only type 2, the host-visible type without coherence.
    VulkanAllocation* allocation = allocate(256, RenderHeapType::UPLOAD, 0b0100);
    ASSERT_EQ(allocator->allocationInfo(allocation).memoryType, 2u);
    void* data = nullptr;
    ASSERT_EQ(allocator->map(allocation, &data), VK_SUCCESS);
    // Invalidating on map lets the host see what the device wrote; flushing on unmap lets the
    // device see what the host wrote.
    EXPECT_EQ(ledger.invalidates, 1);
    allocator->unmap(allocation);
    EXPECT_EQ(ledger.flushes, 1);
    // Freed while still mapped: the mapping is closed with it.
    ASSERT_EQ(allocator->map(allocation, &data), VK_SUCCESS);
    allocator->free(allocation);
    // One from the unmap above and one from freeing the mapped allocation.
    EXPECT_EQ(ledger.unmaps, 2);
}

TEST_F(VulkanMemoryAllocatorTest, PoolsKeepTheirBlockLimits) {
    VulkanMemoryPoolCreateInfo createInfo;
    createInfo.memoryType = 1;
    // Blocks of 64 KiB, at most two, give the pool 128 KiB, which four allocations of 32 KiB fill
    // exactly.
    createInfo.blockSize = 64 * 1024;
    createInfo.minBlockCount = 1;
    createInfo.maxBlockCount = 2;
    VulkanMemoryPool* pool = nullptr;
    ASSERT_EQ(allocator->createPool(createInfo, &pool), VK_SUCCESS);
    // The minimum is allocated with the pool, before anything is asked of it.
    EXPECT_EQ(allocator->poolStatistics(pool).blockCount, 1u);

    std::vector<VulkanAllocation*> allocations;
    for (int i = 0; i < 4; i++) {
        allocations.push_back(allocate(32 * 1024, RenderHeapType::UPLOAD, 0xF, pool));
        ASSERT_NE(allocations.back(), nullptr) << i;
        EXPECT_EQ(allocator->allocationInfo(allocations.back()).memoryType, 1u);
    }
    // A fifth would need a third block. The refusal also shows that a full pool does not spill
    // over into the allocator's general blocks.
    EXPECT_EQ(allocate(32 * 1024, RenderHeapType::UPLOAD, 0xF, pool), nullptr);
    EXPECT_EQ(lastResult, VK_ERROR_OUT_OF_DEVICE_MEMORY);
    EXPECT_EQ(allocate(1024, RenderHeapType::UPLOAD, 0b0001, pool), nullptr)
        << "the resource cannot use the pool's type";
    // A dedicated allocation has its own memory object, so it succeeds although both blocks are
    // full, and it still counts among the pool's five.
    VulkanAllocation* own = allocate(1024, RenderHeapType::UPLOAD, 0xF, pool, true);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(allocator->allocationInfo(own).dedicated);
    EXPECT_EQ(allocator->poolStatistics(pool).allocationCount, 5u);

    allocator->free(own);
    for (VulkanAllocation* allocation : allocations) {
        allocator->free(allocation);
    }
    EXPECT_EQ(allocator->poolStatistics(pool).blockCount, 1u) << "the minimum stays allocated";
    allocator->destroyPool(pool);
    // The minimum block goes only with the pool itself, which is destroyed after its allocations
    // are freed.
    EXPECT_TRUE(ledger.memories.empty());

    // The maximum is still 2 from above, so a minimum of 3 cannot be met and no pool is made.
    createInfo.minBlockCount = 3;
    EXPECT_EQ(allocator->createPool(createInfo, &pool), VK_ERROR_INITIALIZATION_FAILED);
}

TEST_F(VulkanMemoryAllocatorTest, LinearPoolsPlaceRangesOneAfterAnother) {
    VulkanMemoryPoolCreateInfo createInfo;
    createInfo.memoryType = 0;
    createInfo.blockSize = 4096;
    // A single block, so every offset below refers to the same memory.
    createInfo.maxBlockCount = 1;
    createInfo.linear = true;
    VulkanMemoryPool* pool = nullptr;
    ASSERT_EQ(allocator->createPool(createInfo, &pool), VK_SUCCESS);
    VulkanAllocation* a = allocate(1000, RenderHeapType::DEFAULT, 0xF, pool);
    VulkanAllocation* b = allocate(1000, RenderHeapType::DEFAULT, 0xF, pool);
    EXPECT_EQ(allocator->allocationInfo(a).offset, 0u);
    // The first range ends at 1000, and the next multiple of the 256-byte alignment is 1024.
    EXPECT_EQ(allocator->allocationInfo(b).offset, 1024u);
    // Freeing the last range moves the end back, so the next allocation lands at 1024 again
    // instead of after the gap.
    allocator->free(b);
    VulkanAllocation* c = allocate(1000, RenderHeapType::DEFAULT, 0xF, pool);
    EXPECT_EQ(allocator->allocationInfo(c).offset, 1024u);
    allocator->free(a);
    allocator->free(c);
    allocator->destroyPool(pool);
}

// Four threads share one allocator and mix sizes, memory types, mapping and early frees. The
// totals checked at the end must balance whatever the order in which the threads ran.
TEST_F(VulkanMemoryAllocatorTest, SeveralThreadsAllocateAndFreeAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([this, t] {
            std::vector<VulkanAllocation*> mine;
            for (int i = 0; i < 200; i++) {
                // Sizes run from 256 to 1792 bytes in steps of 256, shifted by the thread number
                // so that the threads ask for different sizes at the same step.
                VkMemoryRequirements requirements = {static_cast<VkDeviceSize>(256 * (1 + (i + t) % 7)), 256, 0xF};
                VulkanAllocationCreateInfo createInfo;
                createInfo.request = vulkanMemoryRequest(i % 2 == 0 ? RenderHeapType::DEFAULT : RenderHeapType::UPLOAD);
                VulkanAllocation* allocation = nullptr;
                // A failed ASSERT returns only from this lambda, so the other threads carry on and
                // the joins below are still reached.
                ASSERT_EQ(allocator->allocate(requirements, VulkanResourceKind::Buffer, false, nullptr, createInfo,
                                              &allocation),
                          VK_SUCCESS);
                // Odd steps use the upload heap, the one that can be mapped.
                if (i % 2 == 1) {
                    void* data = nullptr;
                    ASSERT_EQ(allocator->map(allocation, &data), VK_SUCCESS);
                    // A real write into the fake's bytes, so a pointer past the block's end or
                    // into freed memory can show up under a memory checker.
                    static_cast<std::uint8_t*>(data)[0] = static_cast<std::uint8_t>(i);
                    allocator->unmap(allocation);
                }
                mine.push_back(allocation);
                // Every third step frees the oldest allocation while other threads allocate, which
                // opens gaps for reuse. That happens 67 times in 200 steps, so each thread has 133
                // left for the loop below.
                if (i % 3 == 0) {
                    allocator->free(mine.front());
                    mine.erase(mine.begin());
                }
            }
            for (VulkanAllocation* allocation : mine) {
                allocator->free(allocation);
            }
        });
    }
    for (std::thread& thread : threads) {
        // All threads must be done before the counters are read, as the checks below take no lock.
        thread.join();
    }
    EXPECT_EQ(allocator->statistics().allocationCount, 0u);
    // How often a block is mapped depends on timing, so only the balance can be checked, not a
    // number.
    EXPECT_EQ(ledger.maps, ledger.unmaps);
}

} // namespace
} // namespace vulkan_memory_allocator_cases
} // namespace kestra
