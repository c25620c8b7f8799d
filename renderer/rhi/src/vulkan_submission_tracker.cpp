#include "kestra/vulkan_submission_tracker.hpp"

namespace kestra {

std::uint64_t VulkanSubmissionTracker::begin() {
    // Numbered and entered under one lock, so that no completion in between
    // can count the new number as done.
    std::lock_guard lock(mutex);
    std::uint64_t submission = releases.nextSubmission();
    inFlight.insert(submission);
    return submission;
}

void VulkanSubmissionTracker::complete(std::uint64_t submission) {
    std::uint64_t completed = 0;
    {
        std::lock_guard lock(mutex);
        if (inFlight.erase(submission) == 0) {
            return;
        }
        completed = inFlight.empty() ? releases.lastSubmission() : *inFlight.begin() - 1;
    }
    // Releases run outside the lock: they may destroy objects that submit nothing.
    releases.completedUpTo(completed);
}

std::size_t VulkanSubmissionTracker::inFlightCount() const {
    std::lock_guard lock(mutex);
    return inFlight.size();
}

} // namespace kestra
