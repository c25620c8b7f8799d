#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_query_pool.hpp"
#include "vulkan/vulkan_submission_tracker.hpp"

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
    VulkanQueueProgress& a = tracker.addQueue();
    VulkanQueueProgress& b = tracker.addQueue();
    std::uint64_t first = tracker.begin(a);
    std::uint64_t second = tracker.begin(b);
    std::uint64_t third = tracker.begin(a);
    EXPECT_EQ(tracker.lastSubmission(), third);
    std::vector<int> released;
    releases.release(second, [&] { released.push_back(2); });

    // The second finished first: the first may still use what the second did.
    tracker.complete(b, second);
    tracker.retire();
    EXPECT_EQ(tracker.completedMark(), 0u);
    EXPECT_TRUE(released.empty());
    tracker.complete(a, first);
    tracker.retire();
    EXPECT_EQ(tracker.completedMark(), first) << "the third is still in flight";
    EXPECT_TRUE(released.empty());
    // The third finishing finishes everything before it on its queue.
    tracker.complete(a, third);
    tracker.complete(a, first);
    tracker.retire();
    EXPECT_EQ(tracker.completedMark(), third);
    EXPECT_EQ(released, std::vector<int>{2});
}

TEST(VulkanSubmissionTracker, IdleQueuesHoldNothingBackAndBusyOnesTheirUnfinishedWork) {
    VulkanReleaseQueue releases;
    VulkanSubmissionTracker tracker(releases);
    VulkanQueueProgress& a = tracker.addQueue();
    VulkanQueueProgress& b = tracker.addQueue();
    EXPECT_EQ(tracker.completedMark(), 0u);
    std::uint64_t onA = tracker.begin(a);
    tracker.complete(a, onA);
    for (int i = 0; i < 5; i++) {
        tracker.complete(b, tracker.begin(b));
    }
    // Queue a has been idle since its first submission; it does not hold b's back.
    EXPECT_EQ(tracker.completedMark(), tracker.lastSubmission());

    // While a queue is being given a number it counts as busy from what it finished.
    a.submitting.store(true);
    EXPECT_EQ(tracker.completedMark(), onA);
    a.submitting.store(false);

    // A submission that failed gives its number back: nothing waits for it.
    std::uint64_t previous = b.lastSubmitted.load();
    std::uint64_t failed = tracker.begin(b);
    EXPECT_LT(tracker.completedMark(), failed);
    tracker.abandon(b, failed, previous);
    EXPECT_EQ(tracker.completedMark(), failed);
}

} // namespace
} // namespace kestra
