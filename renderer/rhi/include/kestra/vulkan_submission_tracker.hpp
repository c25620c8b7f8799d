#pragma once

// Numbers the device's submissions and tells the release queue how far the
// GPU has got. Submissions finish out of order across queues, so the
// completed mark is one below the oldest submission still in flight.

#include "kestra/vulkan_release_queue.hpp"

#include <cstdint>
#include <mutex>
#include <set>

namespace kestra {

class VulkanSubmissionTracker {
public:
    explicit VulkanSubmissionTracker(VulkanReleaseQueue& releaseQueue) : releases(releaseQueue) {}

    // A new number, in flight until complete() is called with it.
    std::uint64_t begin();
    // The GPU has finished this submission (or it was never submitted).
    void complete(std::uint64_t submission);
    std::size_t inFlightCount() const;

private:
    VulkanReleaseQueue& releases;
    mutable std::mutex mutex;
    std::set<std::uint64_t> inFlight;
};

} // namespace kestra
