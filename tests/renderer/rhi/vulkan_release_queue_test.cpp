#include "kestra/vulkan_release_queue.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestra {
namespace {

TEST(VulkanReleaseQueue, UnusedObjectsAreReleasedAtOnce) {
    VulkanReleaseQueue queue;
    VulkanSubmissionUse use;
    int released = 0;
    queue.release(use.lastSubmission(), [&] { released++; });
    EXPECT_EQ(released, 1);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(VulkanReleaseQueue, ReleasesWaitForTheirSubmissionAndKeepTheirOrder) {
    VulkanReleaseQueue queue;
    std::vector<int> order;
    std::uint64_t first = queue.nextSubmission();
    std::uint64_t second = queue.nextSubmission();
    VulkanSubmissionUse child;
    child.markUsed(second);
    child.markUsed(first); // never moves back
    EXPECT_EQ(child.lastSubmission(), second);
    queue.release(child.lastSubmission(), [&] { order.push_back(1); });
    // A parent no submission used still waits behind its child.
    queue.release(0, [&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    queue.completedUpTo(first);
    EXPECT_TRUE(order.empty());
    queue.completedUpTo(second);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    queue.completedUpTo(first);
    EXPECT_EQ(queue.completedSubmission(), second) << "completion never goes back";
}

TEST(VulkanReleaseQueue, ReleaseAllRunsEverythingIncludingNestedReleases) {
    std::vector<int> order;
    {
        VulkanReleaseQueue queue;
        std::uint64_t submission = queue.nextSubmission();
        queue.release(submission, [&] {
            order.push_back(1);
            queue.release(0, [&] { order.push_back(3); });
        });
        queue.release(submission, [&] { order.push_back(2); });
        queue.releaseAll();
        EXPECT_EQ(queue.pendingCount(), 0u);
        queue.release(submission + 5, [&] { order.push_back(4); });
    } // the destructor runs what is left
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
} // namespace kestra
