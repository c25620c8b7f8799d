#pragma once

// Deferred destruction of GPU objects. The device numbers its submissions;
// each resource records the number of the last submission that used it, and
// its destructor hands the native release to this queue. A release runs once
// the GPU has finished that submission (at once for a resource no pending
// submission uses). Releases run in the order they were handed in, so a
// parent destroyed after its children is never released before them.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace kestra {

// The submission number a resource was last used by; 0 for never.
class VulkanSubmissionUse {
public:
    // Bookkeeping only, so it may be stamped through a const resource.
    void markUsed(std::uint64_t submission) const {
        std::uint64_t seen = lastUse.load(std::memory_order_relaxed);
        while (seen < submission && !lastUse.compare_exchange_weak(seen, submission, std::memory_order_relaxed)) {
        }
    }
    std::uint64_t lastSubmission() const { return lastUse.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<std::uint64_t> lastUse{0};
};

class VulkanReleaseQueue {
public:
    ~VulkanReleaseQueue() { releaseAll(); }

    // A new submission number, for the queue that is about to submit.
    std::uint64_t nextSubmission() { return ++lastSubmitted; }
    std::uint64_t lastSubmission() const { return lastSubmitted.load(); }
    std::uint64_t completedSubmission() const { return completed.load(); }

    // Runs release once submission lastUse has completed.
    void release(std::uint64_t lastUse, std::function<void()> release);
    // The GPU has finished every submission up to this number.
    void completedUpTo(std::uint64_t submission);
    // The device is idle: runs every release still waiting.
    void releaseAll();
    std::size_t pendingCount() const;

private:
    struct Pending {
        std::uint64_t submission;
        std::function<void()> release;
    };
    void runReady(std::unique_lock<std::mutex>& lock, std::uint64_t upTo);

    mutable std::mutex mutex;
    std::deque<Pending> pending;
    std::atomic<std::uint64_t> lastSubmitted{0};
    std::atomic<std::uint64_t> completed{0};
    bool running = false;
};

} // namespace kestra
