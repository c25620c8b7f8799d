/*
 * Holds back the destruction of GPU objects until the last submission that used them has
 * completed. When the last Ref goes, reset passes the stored native release and the stamped
 * submission number to VulkanReleaseQueue, which keeps them in order and runs the ready ones from
 * the front. The atomics completed and frontSubmission let noteCompleted check for ready work
 * without the mutex.
 */
#include "vulkan/vulkan_release_queue.hpp"

#include <algorithm>

namespace kestra {

VulkanSubmissionUse::Ref VulkanSubmissionUse::create(VulkanReleaseQueue& releases) {
    return Ref(new VulkanSubmissionUse(releases));
}

void VulkanSubmissionUse::Ref::reset() {
    VulkanSubmissionUse* dropped = use;
    use = nullptr;
    // Acquire-release ordering lets the holder that takes the count from 1 see the others' writes
    // before it deletes.
    if (dropped == nullptr || dropped->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    if (dropped->releaseNative) {
        dropped->releases.release(dropped->lastSubmission(), std::move(dropped->releaseNative));
    }
    delete dropped;
}

void VulkanSubmissionUse::releaseWith(Ref& owner, std::function<void()> release) {
    if (owner.use == nullptr) {
        return;
    }
    // Stored before the reset, which reads it if this was the last reference.
    owner.use->releaseNative = std::move(release);
    owner.reset();
}

void VulkanReleaseQueue::release(std::uint64_t lastUse, std::function<void()> release) {
    std::unique_lock lock(mutex);
    // Never ahead of an earlier release: order is kept.
    std::uint64_t submission = pending.empty() ? lastUse : std::max(lastUse, pending.back().submission);
    // With 7 at the back, a release for submission 5 is queued under 7.
    pending.push_back({submission, std::move(release)});
    publishFront();
    runReady(lock, completed.load());
}

void VulkanReleaseQueue::completedUpTo(std::uint64_t submission) {
    std::unique_lock lock(mutex);
    noteCompleted(submission);
    runReady(lock, completed.load());
}

bool VulkanReleaseQueue::noteCompleted(std::uint64_t submission) {
    std::uint64_t seen = completed.load();
    while (seen < submission && !completed.compare_exchange_weak(seen, submission)) {
    }
    return frontSubmission.load() <= completed.load();
}

void VulkanReleaseQueue::releaseAll() {
    std::unique_lock lock(mutex);
    runReady(lock, std::numeric_limits<std::uint64_t>::max());
}

void VulkanReleaseQueue::publishFront() {
    frontSubmission.store(pending.empty() ? std::numeric_limits<std::uint64_t>::max() : pending.front().submission);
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
        publishFront();
        // Unlocked because the callback may call release on this queue, which takes the same
        // mutex.
        lock.unlock();
        release();
        // What the release held (a parent's reference) goes before the lock is taken again.
        release = nullptr;
        lock.lock();
        // Picks up completions noted while the callback ran.
        if (upTo != std::numeric_limits<std::uint64_t>::max()) {
            upTo = std::max(upTo, completed.load());
        }
    }
    running = false;
}

} // namespace kestra
