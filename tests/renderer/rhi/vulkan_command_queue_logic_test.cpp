#include "kestra/vulkan_command_queue.hpp"
#include "kestra/vulkan_query_pool.hpp"
#include "kestra/vulkan_submission_tracker.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestra {
namespace {

TEST(VulkanQueueChoice, TheQueueWithFewestUsersWinsAndTiesGoLow) {
    EXPECT_EQ(chooseVulkanQueue({0}), 0u);
    EXPECT_EQ(chooseVulkanQueue({1}), 0u);
    EXPECT_EQ(chooseVulkanQueue({0, 0}), 0u);
    EXPECT_EQ(chooseVulkanQueue({1, 0}), 1u);
    EXPECT_EQ(chooseVulkanQueue({1, 1}), 0u);
    EXPECT_EQ(chooseVulkanQueue({2, 3, 1, 1}), 2u);
}

TEST(VulkanQueryPool, TicksBecomeNanosecondsThroughTheTimestampPeriod) {
    struct Case {
        std::uint64_t ticks;
        float period;
        std::uint64_t nanoseconds;
    };
    const Case cases[] = {
        {1000, 1.0f, 1000},
        {1001, 0.5f, 500},
        {7, 0.5f, 3},
        {3, 52.08333f, 156},
        // The product needs more than 64 bits.
        {1ull << 60, 1.0f, 1ull << 60},
        {1ull << 62, 2.0f, 1ull << 63},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vulkanTicksToNanoseconds(c.ticks, c.period), c.nanoseconds) << c.ticks << " " << c.period;
    }
}

TEST(VulkanSubmissionTracker, ReleasesWaitForEveryOlderSubmissionInFlight) {
    VulkanReleaseQueue releases;
    VulkanSubmissionTracker tracker(releases);
    std::uint64_t first = tracker.begin();
    std::uint64_t second = tracker.begin();
    std::uint64_t third = tracker.begin();
    EXPECT_EQ(tracker.inFlightCount(), 3u);
    std::vector<int> released;
    releases.release(second, [&] { released.push_back(2); });

    // The second finished first: the first may still use what the second did.
    tracker.complete(second);
    EXPECT_EQ(releases.completedSubmission(), 0u);
    EXPECT_TRUE(released.empty());
    tracker.complete(first);
    EXPECT_EQ(releases.completedSubmission(), second);
    EXPECT_EQ(released, std::vector<int>{2});
    // Completing twice changes nothing.
    tracker.complete(first);
    tracker.complete(third);
    EXPECT_EQ(releases.completedSubmission(), third);
    EXPECT_EQ(tracker.inFlightCount(), 0u);
}

} // namespace
} // namespace kestra
