#pragma once

// Numbers the device's submissions and tells the release queue how far the
// GPU has got, without a lock of its own: submitting and waiting only read
// and write atomics. Submissions to one native queue finish in the order they
// were made, so each queue keeps only the newest number it was given and the
// newest one known to have finished; across queues, the completed mark is
// held back by every queue that still has work in flight.

#include "vulkan/vulkan_release_queue.hpp"

#include <atomic>
#include <cstdint>
#include <deque>

namespace kestra {

// The progress of one native queue.
struct VulkanQueueProgress {
    // A number is being given to this queue right now.
    std::atomic<bool> submitting{false};
    std::atomic<std::uint64_t> lastSubmitted{0};
    std::atomic<std::uint64_t> completed{0};
};

class VulkanSubmissionTracker {
public:
    explicit VulkanSubmissionTracker(VulkanReleaseQueue& releaseQueue) : releases(releaseQueue) {}

    // One per native queue, made before the first submission.
    VulkanQueueProgress& addQueue() { return queues.emplace_back(); }

    // A new number for a submission to queue; the caller serialises the
    // submissions to one queue.
    std::uint64_t begin(VulkanQueueProgress& queue);
    // The submission got no number after all (it failed): the queue is back
    // where it was. Called under the same serialisation as begin.
    void abandon(VulkanQueueProgress& queue, std::uint64_t submission, std::uint64_t previous);
    // The GPU has finished this submission to queue, and with it every earlier one there.
    void complete(VulkanQueueProgress& queue, std::uint64_t submission);

    std::uint64_t lastSubmission() const { return lastSubmitted.load(); }
    // Every submission up to this number has finished.
    std::uint64_t completedMark() const;
    // Runs the releases the completed mark has made ready; takes the release
    // queue's lock only when there are some.
    void retire();

private:
    VulkanReleaseQueue& releases;
    std::atomic<std::uint64_t> lastSubmitted{0};
    std::deque<VulkanQueueProgress> queues;
};

} // namespace kestra
