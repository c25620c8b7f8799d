#include "vulkan/vulkan_submission_tracker.hpp"

#include <algorithm>

namespace kestra {

std::uint64_t VulkanSubmissionTracker::begin(VulkanQueueProgress& queue) {
    // Marked busy before the number exists, so that no reader can take a
    // queue about to hold it for an idle one.
    queue.submitting.store(true);
    std::uint64_t submission = lastSubmitted.fetch_add(1) + 1;
    queue.lastSubmitted.store(submission);
    queue.submitting.store(false);
    return submission;
}

void VulkanSubmissionTracker::abandon(VulkanQueueProgress& queue, std::uint64_t submission, std::uint64_t previous) {
    queue.submitting.store(true);
    if (queue.lastSubmitted.load() == submission) {
        queue.lastSubmitted.store(previous);
    }
    queue.submitting.store(false);
}

void VulkanSubmissionTracker::complete(VulkanQueueProgress& queue, std::uint64_t submission) {
    std::uint64_t seen = queue.completed.load();
    while (seen < submission && !queue.completed.compare_exchange_weak(seen, submission)) {
    }
}

std::uint64_t VulkanSubmissionTracker::completedMark() const {
    // Read first: any number at or below it was given out before the queues are read.
    std::uint64_t mark = lastSubmitted.load();
    for (const VulkanQueueProgress& queue : queues) {
        bool submitting = queue.submitting.load();
        std::uint64_t last = queue.lastSubmitted.load();
        std::uint64_t done = queue.completed.load();
        // An idle queue holds nothing back; a busy one everything past what it finished.
        if (submitting || done < last) {
            mark = std::min(mark, done);
        }
    }
    return mark;
}

void VulkanSubmissionTracker::retire() {
    std::uint64_t mark = completedMark();
    if (releases.noteCompleted(mark)) {
        releases.completedUpTo(mark);
    }
}

} // namespace kestra
