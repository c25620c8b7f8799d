/*
 * Reads a whole pool of GPU timestamps and keeps them as nanoseconds. The size of the results
 * array doubles as the query count, so it is set only once the native pool exists.
 */
#include "vulkan/vulkan_query_pool.hpp"

#include "vulkan/vulkan_device.hpp"

namespace kestra {

namespace {

__extension__ typedef unsigned __int128 Product;

// Read apart from the results so that a failed read leaves them as they were.
thread_local std::vector<std::uint64_t> tickScratch;

} // namespace

std::uint64_t vulkanTicksToNanoseconds(std::uint64_t ticks, float timestampPeriod) {
    // The fraction is cut to steps of 1/65536: a period of 2.5 gives 163840, and 10 ticks then
    // give 1638400 / 65536 = 25.
    auto factor = static_cast<std::uint64_t>(static_cast<double>(timestampPeriod) * 65536.0);
    // The product needs 128 bits: at a period of 1.0 the factor is 65536, and 2^48 ticks would
    // already overflow 64.
    Product product = static_cast<Product>(ticks) * factor;
    return static_cast<std::uint64_t>(product / 65536);
}

VulkanQueryPool::VulkanQueryPool(VulkanDevice* parentDevice, std::uint32_t queryCount)
    : device(parentDevice), use(parentDevice->newUse()) {
    VkQueryPoolCreateInfo info = vulkanRecord<VkQueryPoolCreateInfo>(VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO);
    info.queryType = VK_QUERY_TYPE_TIMESTAMP;
    info.queryCount = queryCount;
    VkResult result = vkCreateQueryPool(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateQueryPool", result);
        vk = VK_NULL_HANDLE;
        return;
    }
    results.assign(queryCount, 0);
}

VulkanQueryPool::~VulkanQueryPool() {
    if (vk != VK_NULL_HANDLE) {
        device->release(use, [native = device->vk, pool = vk] { vkDestroyQueryPool(native, pool, nullptr); });
    }
}

void VulkanQueryPool::queryResults() {
    if (results.empty()) {
        return;
    }
    tickScratch.resize(results.size());
    // Without the wait flag the call returns VK_NOT_READY while any query in the range is
    // unavailable, which takes the failure path below.
    VkResult result = vkGetQueryPoolResults(device->vk, vk, 0, static_cast<std::uint32_t>(results.size()),
                                            tickScratch.size() * sizeof(std::uint64_t), tickScratch.data(),
                                            sizeof(std::uint64_t), VK_QUERY_RESULT_64_BIT);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkGetQueryPoolResults", result);
        return;
    }
    float period = device->physicalDeviceProperties.limits.timestampPeriod;
    for (std::size_t i = 0; i < results.size(); i++) {
        results[i] = vulkanTicksToNanoseconds(tickScratch[i], period);
    }
}

// No method resizes the array after construction, so the pointer stays good while queryResults
// rewrites the values in place.
const std::uint64_t* VulkanQueryPool::getResults() const {
    return results.data();
}

std::uint32_t VulkanQueryPool::getCount() const {
    return static_cast<std::uint32_t>(results.size());
}

} // namespace kestra
