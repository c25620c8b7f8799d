#include "kestra/vulkan_release_queue.hpp"

#include <algorithm>
#include <limits>

namespace kestra {

void VulkanReleaseQueue::release(std::uint64_t lastUse, std::function<void()> release) {
    std::unique_lock lock(mutex);
    // Never ahead of an earlier release: order is kept.
    std::uint64_t submission = pending.empty() ? lastUse : std::max(lastUse, pending.back().submission);
    pending.push_back({submission, std::move(release)});
    runReady(lock, completed.load());
}

void VulkanReleaseQueue::completedUpTo(std::uint64_t submission) {
    std::unique_lock lock(mutex);
    if (submission > completed.load()) {
        completed.store(submission);
    }
    runReady(lock, completed.load());
}

void VulkanReleaseQueue::releaseAll() {
    std::unique_lock lock(mutex);
    runReady(lock, std::numeric_limits<std::uint64_t>::max());
}

std::size_t VulkanReleaseQueue::pendingCount() const {
    std::lock_guard lock(mutex);
    return pending.size();
}

void VulkanReleaseQueue::runReady(std::unique_lock<std::mutex>& lock, std::uint64_t upTo) {
    // A release may destroy an object that hands in releases of its own; the
    // outer call runs those too instead of recursing.
    if (running) {
        return;
    }
    running = true;
    while (!pending.empty() && pending.front().submission <= upTo) {
        std::function<void()> release = std::move(pending.front().release);
        pending.pop_front();
        lock.unlock();
        release();
        lock.lock();
        if (upTo != std::numeric_limits<std::uint64_t>::max()) {
            upTo = std::max(upTo, completed.load());
        }
    }
    running = false;
}

} // namespace kestra
