/*
 * Submits command lists to a native queue that several command queues may share, and reports to
 * the device's submission records when the work has finished. A constructor picks the queue and
 * registers with it. Each submission gets a number under the queue's mutex, and its lists are
 * stamped with that number before the native submit. Completion is learned from a fence: a
 * caller's fence reports it in waitForCommandFence, while a fence from the internal pool is polled
 * at the next submission or waited for in the destructor.
 */
#include "vulkan/vulkan_command_queue.hpp"

#include "vulkan/vulkan_command_counts.hpp"
#include "vulkan/vulkan_command_fence.hpp"
#include "vulkan/vulkan_command_list.hpp"
#include "vulkan/vulkan_command_semaphore.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_swap_chain.hpp"

#include <cstdio>
#include <limits>

namespace kestra {

namespace {

// Per-thread so that a warm submission allocates nothing.
thread_local std::vector<VkCommandBuffer> commandBufferScratch;
thread_local std::vector<VkSemaphore> waitSemaphoreScratch;
thread_local std::vector<VkPipelineStageFlags> waitStageScratch;
thread_local std::vector<VkSemaphore> signalSemaphoreScratch;

std::uint32_t familyFor(const VulkanDevice& device, RenderCommandListType type) {
    switch (type) {
    case RenderCommandListType::COMPUTE: return device.computeQueueFamilyIndex;
    case RenderCommandListType::COPY: return device.copyQueueFamilyIndex;
    default: return device.directQueueFamilyIndex;
    }
}

} // namespace

// Returns the index of the least loaded queue. The strict comparison keeps the first on a tie, so
// counts of 2, 1, 1 give 1. An empty list also gives 0, so a caller that indexes with the result
// needs at least one queue.
std::uint32_t chooseVulkanQueue(const std::vector<std::size_t>& commandQueueCounts) {
    std::uint32_t chosen = 0;
    for (std::uint32_t i = 1; i < commandQueueCounts.size(); i++) {
        if (commandQueueCounts[i] < commandQueueCounts[chosen]) {
            chosen = i;
        }
    }
    return chosen;
}

// Each count is read under that queue's own mutex, which is released before the next is taken, so
// the choice rests on a snapshot. The queue member points into the family's vector, whose elements
// must stay in place while this object lives.
VulkanCommandQueue::VulkanCommandQueue(VulkanDevice* parentDevice, RenderCommandListType listType)
    : device(parentDevice), type(listType) {
    familyIndex = familyFor(*device, type);
    std::vector<VulkanQueue>& queues = device->queueFamilies[familyIndex].queues;
    std::vector<std::size_t> counts;
    for (VulkanQueue& candidate : queues) {
        std::lock_guard lock(*candidate.mutex);
        counts.push_back(candidate.commandQueues.size());
    }
    queueIndex = chooseVulkanQueue(counts);
    queue = &queues[queueIndex];
    std::lock_guard lock(*queue->mutex);
    queue->commandQueues.insert(this);
}

VulkanCommandQueue::~VulkanCommandQueue() {
    std::unique_lock lock(*queue->mutex);
    queue->commandQueues.erase(this);
    // Vulkan forbids destroying a fence that a pending submission still uses, hence the wait
    // before each destroy. Only pooled fences are here; a caller's fence is neither waited for nor
    // destroyed.
    for (const Tracked& entry : tracked) {
        vkWaitForFences(device->vk, 1, &entry.fence, VK_TRUE, std::numeric_limits<std::uint64_t>::max());
        device->submissions.complete(*queue->progress, entry.submission);
        vkDestroyFence(device->vk, entry.fence, nullptr);
    }
    tracked.clear();
    for (VkFence fence : spareFences) {
        vkDestroyFence(device->vk, fence, nullptr);
    }
    spareFences.clear();
    lock.unlock();
    device->submissions.retire();
}

std::unique_ptr<RenderCommandList> VulkanCommandQueue::createCommandList() {
    return std::make_unique<VulkanCommandList>(this);
}

std::unique_ptr<RenderSwapChain> VulkanCommandQueue::createSwapChain(const RenderSwapChainDesc& desc) {
    return std::make_unique<VulkanSwapChain>(this, desc);
}

// Hands out an unsignalled fence, reusing a spare before creating one. On failure it returns null,
// which vkQueueSubmit accepts, and executeCommandLists then tracks nothing for that submission.
VkFence VulkanCommandQueue::takeFence() {
    if (!spareFences.empty()) {
        VkFence fence = spareFences.back();
        spareFences.pop_back();
        return fence;
    }
    VkFenceCreateInfo info = vulkanRecord<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkFence fence = VK_NULL_HANDLE;
    VkResult result = vkCreateFence(device->vk, &info, nullptr, &fence);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateFence", result);
        return VK_NULL_HANDLE;
    }
    return fence;
}

// Polls without blocking and compacts the unfinished entries in place. With three entries of which
// only the second is done, the third moves to slot 1 and the resize leaves two. The caller holds
// the queue's mutex.
void VulkanCommandQueue::retireFinished() {
    std::size_t kept = 0;
    for (const Tracked& entry : tracked) {
        if (vkGetFenceStatus(device->vk, entry.fence) != VK_SUCCESS) {
            tracked[kept++] = entry;
            continue;
        }
        // A spare must be unsignalled, because vkQueueSubmit does not accept a signalled fence.
        vkResetFences(device->vk, 1, &entry.fence);
        spareFences.push_back(entry.fence);
        device->submissions.complete(*queue->progress, entry.submission);
    }
    tracked.resize(kept);
}

void VulkanCommandQueue::executeCommandLists(const RenderCommandList** commandLists, std::uint32_t commandListCount,
                                             RenderCommandSemaphore** waitSemaphores, std::uint32_t waitSemaphoreCount,
                                             RenderCommandSemaphore** signalSemaphores,
                                             std::uint32_t signalSemaphoreCount, RenderCommandFence* signalFence) {
    commandBufferScratch.clear();
    for (std::uint32_t i = 0; i < commandListCount; i++) {
        commandBufferScratch.push_back(static_cast<const VulkanCommandList*>(commandLists[i])->vk);
    }
    waitSemaphoreScratch.clear();
    waitStageScratch.clear();
    for (std::uint32_t i = 0; i < waitSemaphoreCount; i++) {
        waitSemaphoreScratch.push_back(static_cast<VulkanCommandSemaphore*>(waitSemaphores[i])->vk);
        // One stage per semaphore at the same index: only colour output and what depends on it
        // waits, and earlier stages may run before the signal.
        waitStageScratch.push_back(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    }
    signalSemaphoreScratch.clear();
    for (std::uint32_t i = 0; i < signalSemaphoreCount; i++) {
        signalSemaphoreScratch.push_back(static_cast<VulkanCommandSemaphore*>(signalSemaphores[i])->vk);
    }
    VkSubmitInfo info = vulkanRecord<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    info.waitSemaphoreCount = waitSemaphoreCount;
    // The pointers are taken once the vectors are filled, since push_back can move their storage.
    info.pWaitSemaphores = waitSemaphoreCount > 0 ? waitSemaphoreScratch.data() : nullptr;
    info.pWaitDstStageMask = waitSemaphoreCount > 0 ? waitStageScratch.data() : nullptr;
    info.commandBufferCount = commandListCount;
    info.pCommandBuffers = commandListCount > 0 ? commandBufferScratch.data() : nullptr;
    info.signalSemaphoreCount = signalSemaphoreCount;
    info.pSignalSemaphores = signalSemaphoreCount > 0 ? signalSemaphoreScratch.data() : nullptr;

    auto* callerFence = static_cast<VulkanCommandFence*>(signalFence);
    VulkanQueueProgress& progress = *queue->progress;
    // Vulkan requires that access to a queue be externally synchronised. Holding the lock from
    // numbering to submit also keeps the numbers in submission order.
    std::unique_lock lock(*queue->mutex);
    retireFinished();
    // Read before begin, so that abandon gets the value from before this submission.
    std::uint64_t previous = progress.lastSubmitted.load();
    std::uint64_t submission = device->submissions.begin(progress);
    for (std::uint32_t i = 0; i < commandListCount; i++) {
        static_cast<const VulkanCommandList*>(commandLists[i])->markSubmitted(submission);
    }
    VkFence fence = callerFence != nullptr ? callerFence->vk : takeFence();
    if (callerFence != nullptr) {
        // Before the submission, so that a waiter on another thread finds it.
        callerFence->queue.store(&progress);
        // Stored after the progress pointer and read before it in waitForCommandFence, so a waiter
        // that sees a nonzero number also finds its queue.
        callerFence->submission.store(submission);
    }
    VkResult result = vkQueueSubmit(queue->queue, 1, &info, fence);
    countVulkanCommand(VulkanCommandKind::Submission);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkQueueSubmit", result);
        if (callerFence == nullptr && fence != VK_NULL_HANDLE) {
            spareFences.push_back(fence);
        }
        if (callerFence != nullptr) {
            // Zero means no submission, so waitForCommandFence completes nothing for it.
            callerFence->submission.store(0);
        }
        // Nothing runs, so nothing waits for this number.
        device->submissions.abandon(progress, submission, previous);
    } else if (callerFence == nullptr && fence != VK_NULL_HANDLE) {
        tracked.push_back({fence, submission});
    }
    lock.unlock();
    device->submissions.retire();
}

// Blocks without a timeout. If the wait fails, the fence is not reset and keeps its submission
// number.
void VulkanCommandQueue::waitForCommandFence(RenderCommandFence* fence) {
    auto* native = static_cast<VulkanCommandFence*>(fence);
    VkResult result = vkWaitForFences(device->vk, 1, &native->vk, VK_TRUE, std::numeric_limits<std::uint64_t>::max());
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkWaitForFences", result);
        return;
    }
    vkResetFences(device->vk, 1, &native->vk);
    // The exchange takes the number away, so a submission is completed through this fence once.
    std::uint64_t submission = native->submission.exchange(0);
    VulkanQueueProgress* progress = native->queue.load();
    if (submission != 0 && progress != nullptr) {
        device->submissions.complete(*progress, submission);
    }
    device->submissions.retire();
}

} // namespace kestra
