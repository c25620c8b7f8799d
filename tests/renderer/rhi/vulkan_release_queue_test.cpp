#include "vulkan/vulkan_release_queue.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestra {
namespace {

TEST(VulkanReleaseQueue, UnusedObjectsAreReleasedAtOnce) {
    VulkanReleaseQueue queue;
    VulkanSubmissionUse::Ref use = VulkanSubmissionUse::create(queue);
    int released = 0;
    VulkanSubmissionUse::releaseWith(use, [&] { released++; });
    EXPECT_FALSE(use);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(queue.noteCompleted(1)) << "nothing waits";
}

TEST(VulkanReleaseQueue, ReleasesWaitForTheirSubmissionAndKeepTheirOrder) {
    VulkanReleaseQueue queue;
    std::vector<int> order;
    const std::uint64_t first = 1;
    const std::uint64_t second = 2;
    VulkanSubmissionUse::Ref child = VulkanSubmissionUse::create(queue);
    child->markUsed(second);
    child->markUsed(first); // never moves back
    EXPECT_EQ(child->lastSubmission(), second);
    VulkanSubmissionUse::releaseWith(child, [&] { order.push_back(1); });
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

TEST(VulkanReleaseQueue, HoldersKeepAnObjectAfterItsOwnerLetGo) {
    VulkanReleaseQueue queue;
    int released = 0;
    VulkanSubmissionUse::Ref owner = VulkanSubmissionUse::create(queue);
    VulkanSubmissionUse::Ref holder = owner;
    VulkanSubmissionUse::releaseWith(owner, [&] { released++; });
    EXPECT_EQ(released, 0);
    // Handed in, a release no submission used would be ready at once.
    EXPECT_FALSE(queue.noteCompleted(5)) << "not handed in while held";

    // The holder may still stamp it; the release then waits for that submission.
    holder->markUsed(7);
    VulkanSubmissionUse::Ref second = holder;
    holder.reset();
    EXPECT_EQ(released, 0);
    second.reset();
    EXPECT_FALSE(queue.noteCompleted(6));
    EXPECT_TRUE(queue.noteCompleted(7)) << "ready, and left for completedUpTo to run";
    EXPECT_EQ(released, 0);
    queue.completedUpTo(7);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(queue.noteCompleted(8)) << "nothing left";
}

TEST(VulkanReleaseQueue, AChildHoldingItsParentIsReleasedFirst) {
    VulkanReleaseQueue queue;
    std::vector<int> order;
    VulkanSubmissionUse::Ref parent = VulkanSubmissionUse::create(queue);
    VulkanSubmissionUse::Ref child = VulkanSubmissionUse::create(queue);
    child->markUsed(3);
    VulkanSubmissionUse::Ref childHolder = child;
    // The child's release holds the parent, as a view holds its texture.
    VulkanSubmissionUse::releaseWith(child, [&order, held = parent]() mutable {
        order.push_back(1);
        held.reset();
    });
    // The parent's owner lets go first; nothing may run while the child is held.
    VulkanSubmissionUse::releaseWith(parent, [&] { order.push_back(2); });
    queue.completedUpTo(10);
    EXPECT_TRUE(order.empty());
    childHolder.reset();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(queue.noteCompleted(11)) << "nothing left";
}

TEST(VulkanReleaseQueue, ReleaseAllRunsEverythingIncludingNestedReleases) {
    std::vector<int> order;
    {
        VulkanReleaseQueue queue;
        const std::uint64_t submission = 1;
        queue.release(submission, [&] {
            order.push_back(1);
            queue.release(0, [&] { order.push_back(3); });
        });
        queue.release(submission, [&] { order.push_back(2); });
        queue.releaseAll();
        EXPECT_FALSE(queue.noteCompleted(submission + 4)) << "nothing left";
        queue.release(submission + 5, [&] { order.push_back(4); });
    } // the destructor runs what is left
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
} // namespace kestra
