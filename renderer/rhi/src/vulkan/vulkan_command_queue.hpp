#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace kestra {

class VulkanDevice;
struct VulkanQueue;

// Of a family's queues, the one with the fewest command queues on it; the
// lowest index on a tie.
std::uint32_t chooseVulkanQueue(const std::vector<std::size_t>& commandQueueCounts);

class VulkanCommandQueue : public RenderCommandQueue {
public:
    VulkanQueue* queue = nullptr;
    VulkanDevice* device = nullptr;
    std::uint32_t familyIndex = 0;
    std::uint32_t queueIndex = 0;
    // Swap chains made on this queue add and remove themselves.
    std::unordered_set<RenderSwapChain*> swapChains;
    RenderCommandListType type = RenderCommandListType::UNKNOWN;

    VulkanCommandQueue(VulkanDevice* device, RenderCommandListType type);
    ~VulkanCommandQueue() override;

    std::unique_ptr<RenderCommandList> createCommandList() override;
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) override;
    void executeCommandLists(const RenderCommandList** commandLists, std::uint32_t commandListCount,
                             RenderCommandSemaphore** waitSemaphores, std::uint32_t waitSemaphoreCount,
                             RenderCommandSemaphore** signalSemaphores, std::uint32_t signalSemaphoreCount,
                             RenderCommandFence* signalFence) override;
    void waitForCommandFence(RenderCommandFence* fence) override;

private:
    // A submission the caller gave no fence for: this queue's own fence tells
    // when its resources may be released.
    struct Tracked {
        VkFence fence = VK_NULL_HANDLE;
        std::uint64_t submission = 0;
    };
    // Retires the tracked submissions that have finished; the queue's mutex is held.
    void retireFinished();
    VkFence takeFence();

    // Oldest first; kept and reused, so that a warm submission allocates nothing.
    std::vector<Tracked> tracked;
    std::vector<VkFence> spareFences;
};

} // namespace kestra
