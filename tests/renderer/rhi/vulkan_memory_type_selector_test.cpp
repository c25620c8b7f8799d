/*
 * Checks how a Vulkan memory type is picked for each heap kind, without any device. memoryTypes
 * builds a made-up properties table, vulkanMemoryRequest turns a heap kind into a request, and
 * findVulkanMemoryType or rankVulkanMemoryTypes picks from the table. The expected numbers are
 * positions in the list given to memoryTypes, so reordering a list changes the results a test must
 * expect.
 */
#include "vulkan/vulkan_memory_type_selector.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

constexpr VkMemoryPropertyFlags DL = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags HV = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags HC = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkMemoryPropertyFlags CA = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;

VkPhysicalDeviceMemoryProperties memoryTypes(std::initializer_list<VkMemoryPropertyFlags> types) {
    VkPhysicalDeviceMemoryProperties memory = {};
    memory.memoryHeapCount = 1;
    memory.memoryHeaps[0] = {1ull << 30, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
    for (VkMemoryPropertyFlags flags : types) {
        // memoryTypeCount starts at zero from the initialiser above and serves as the next free
        // slot, so type indices follow the order of the list.
        memory.memoryTypes[memory.memoryTypeCount++] = {flags, 0};
    }
    return memory;
}

std::uint32_t chosen(const VkPhysicalDeviceMemoryProperties& memory, RenderHeapType heap,
                     std::uint32_t bits = UINT32_MAX) {
    // 99 is no index in these short tables, so a call that leaves it unwritten cannot pass for a
    // choice.
    std::uint32_t index = 99;
    EXPECT_EQ(findVulkanMemoryType(memory, bits, vulkanMemoryRequest(heap), &index), VK_SUCCESS);
    return index;
}

TEST(VulkanMemoryTypeSelector, EachHeapKindFindsItsMemoryOnADiscreteCard) {
    // Device memory, host memory (write-combined and cached), and the window of device memory the host sees.
    auto memory = memoryTypes({DL, HV | HC, HV | HC | CA, DL | HV | HC});
    EXPECT_EQ(chosen(memory, RenderHeapType::DEFAULT), 0u);
    EXPECT_EQ(chosen(memory, RenderHeapType::UPLOAD), 1u);
    EXPECT_EQ(chosen(memory, RenderHeapType::READBACK), 2u);
    EXPECT_EQ(chosen(memory, RenderHeapType::GPU_UPLOAD), 3u);
    // Only the types a resource allows are considered.
    EXPECT_EQ(chosen(memory, RenderHeapType::DEFAULT, 0b1000), 3u);
    // 0b1100 leaves types 2 and 3; the cached host type wins over the device-local window.
    EXPECT_EQ(chosen(memory, RenderHeapType::UPLOAD, 0b1100), 2u);
}

TEST(VulkanMemoryTypeSelector, OneUnifiedTypeServesEverything) {
    auto memory = memoryTypes({DL | HV | HC | CA});
    for (RenderHeapType heap : {RenderHeapType::DEFAULT, RenderHeapType::UPLOAD, RenderHeapType::READBACK,
                                RenderHeapType::GPU_UPLOAD, RenderHeapType::UNKNOWN}) {
        EXPECT_EQ(chosen(memory, heap), 0u) << static_cast<int>(heap);
    }
}

TEST(VulkanMemoryTypeSelector, MissingRequiredFlagsAreAnError) {
    auto memory = memoryTypes({DL, HV | HC});
    std::uint32_t index = 99;
    EXPECT_EQ(findVulkanMemoryType(memory, UINT32_MAX, vulkanMemoryRequest(RenderHeapType::GPU_UPLOAD), &index),
              VK_ERROR_FEATURE_NOT_PRESENT);
    // Type 1 would serve an upload, but the mask 0b01 leaves just type 0, which the host cannot
    // see.
    EXPECT_EQ(findVulkanMemoryType(memory, 0b01, vulkanMemoryRequest(RenderHeapType::UPLOAD), &index),
              VK_ERROR_FEATURE_NOT_PRESENT);
    // Neither failure may write the output index.
    EXPECT_EQ(index, 99u);
    // Pools on GPU_UPLOAD ask for nothing in particular.
    EXPECT_EQ(findVulkanMemoryType(memory, UINT32_MAX, vulkanPoolMemoryRequest(RenderHeapType::GPU_UPLOAD), &index),
              VK_SUCCESS);
}

TEST(VulkanMemoryTypeSelector, ProtectedAndLazyMemoryIsNeverOffered) {
    auto memory = memoryTypes(
        {DL | VK_MEMORY_PROPERTY_PROTECTED_BIT, DL | VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT, DL | HV, HV | HC});
    // Types 0 and 1 are dropped although they are device-local; type 3 stays as a fallback.
    EXPECT_EQ(rankVulkanMemoryTypes(memory, UINT32_MAX, vulkanMemoryRequest(RenderHeapType::DEFAULT)),
              (std::vector<std::uint32_t>{2, 3}));
    EXPECT_EQ(rankVulkanMemoryTypes(memory, UINT32_MAX, vulkanMemoryRequest(RenderHeapType::UPLOAD)),
              (std::vector<std::uint32_t>{3, 2}));
}

} // namespace
} // namespace kestra
