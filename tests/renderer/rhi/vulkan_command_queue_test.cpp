/*
 * Runs queues, fences, semaphores and timestamp queries on a real lavapipe device and checks what
 * the CPU can observe afterwards. Work goes in through executeCommandLists or a Recorder, and the
 * queue tests block in waitForFence before they look at memory, allocation counts or the
 * submission tracker. The device is shared by the tests, so its queue users, allocations and
 * submission numbers are common state: a test that left a queue or a submission behind could upset
 * the counts of another.
 */
#include "lavapipe_helpers.hpp"

#include "vulkan/vulkan_command_fence.hpp"
#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_query_pool.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

namespace kestra::test {
namespace {

TEST(VulkanCommandQueues, TwoDirectQueuesShareTheOneQueueFromTwoThreads) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    auto first = device.createCommandQueue(RenderCommandListType::DIRECT);
    auto second = device.createCommandQueue(RenderCommandListType::DIRECT);
    auto& a = static_cast<VulkanCommandQueue&>(*first);
    auto& b = static_cast<VulkanCommandQueue&>(*second);
    EXPECT_EQ(a.queue, b.queue);
    EXPECT_EQ(a.queueIndex, 0u);
    EXPECT_EQ(b.queueIndex, 0u);
    // The list belongs to the shared underlying queue, not to either wrapper, so any other live
    // user of that queue would raise the count above 2.
    EXPECT_EQ(a.queue->commandQueues.size(), 2u);

    // Each thread creates its own buffers, list and fence; the device and the underlying queue are
    // all that the two threads share. The byte values differ so that a copy landing in the wrong
    // buffer would show.
    auto work = [&device](RenderCommandQueue& queue, std::uint8_t value) {
        auto source = device.createBuffer(bufferDesc(1024, RenderHeapType::UPLOAD, RenderBufferFlags::NONE));
        auto destination = device.createBuffer(bufferDesc(1024, RenderHeapType::READBACK, RenderBufferFlags::NONE));
        std::memset(source->map(), value, 1024);
        source->unmap();
        auto list = queue.createCommandList();
        auto fence = device.createCommandFence();
        // One list and one fence serve all 40 rounds. That works only because each round waits
        // before the next begin: a list must not be recorded again while the GPU still runs it.
        for (int i = 0; i < 40; i++) {
            list->begin();
            list->copyBufferRegion(RenderBufferReference(destination.get(), 0), RenderBufferReference(source.get(), 0),
                                   1024);
            // In Vulkan a fence wait alone does not make device writes visible to the host, so the
            // copied buffer is moved to READ access before the list ends.
            RenderBufferBarrier toHost{destination.get(), RenderBufferAccess::READ};
            list->barriers(RenderBarrierStage::COPY, &toHost, 1, nullptr, 0);
            list->end();
            const RenderCommandList* lists[] = {list.get()};
            queue.executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
            waitForFence(queue, *fence);
        }
        return readBuffer(*destination, 1024);
    };
    std::vector<std::uint8_t> firstBytes;
    std::vector<std::uint8_t> secondBytes;
    std::thread one([&] { firstBytes = work(*first, 0x11); });
    std::thread two([&] { secondBytes = work(*second, 0x22); });
    one.join();
    two.join();
    EXPECT_EQ(firstBytes, std::vector<std::uint8_t>(1024, 0x11));
    EXPECT_EQ(secondBytes, std::vector<std::uint8_t>(1024, 0x22));
    // Destroying the wrapper takes it off the shared queue's list. The reference b dangles from
    // here on, so only a may be used.
    second.reset();
    EXPECT_EQ(a.queue->commandQueues.size(), 1u);
}

TEST(VulkanCommandQueues, SubmissionsWithoutListsStillSignal) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    auto queue = device.createCommandQueue(RenderCommandListType::COPY);
    auto fence = device.createCommandFence();
    auto semaphore = device.createCommandSemaphore();
    RenderCommandSemaphore* semaphores[] = {semaphore.get()};
    queue->executeCommandLists(nullptr, 0, nullptr, 0, semaphores, 1, fence.get());
    waitForFence(*queue, *fence);
    // The raw fence is asked directly: VK_NOT_READY means waitForFence has already reset it.
    // Vulkan accepts only an unsignalled fence in a submission, so the second executeCommandLists
    // depends on this.
    VkFence native = static_cast<VulkanCommandFence&>(*fence).vk;
    EXPECT_EQ(vkGetFenceStatus(SharedLavapipeEnvironment::vulkan().vk, native), VK_NOT_READY) << "re-armed";
    // The signal is consumed by the next submission.
    queue->executeCommandLists(nullptr, 0, semaphores, 1, nullptr, 0, fence.get());
    waitForFence(*queue, *fence);
    VulkanSubmissionTracker& submissions = SharedLavapipeEnvironment::vulkan().submissions;
    EXPECT_EQ(submissions.completedMark(), submissions.lastSubmission());
}

TEST(VulkanCommandQueues, ResourcesAreReleasedOnceTheSubmissionsUsingThemFinish) {
    VulkanDevice& vulkan = SharedLavapipeEnvironment::vulkan();
    auto queue = vulkan.createCommandQueue(RenderCommandListType::DIRECT);
    auto list = queue->createCommandList();
    auto fence = vulkan.createCommandFence();
    // Taken after the queue, list and fence exist, so the difference seen later is the two buffers
    // alone.
    const std::uint32_t before = vulkan.allocator->statistics().allocationCount;
    auto source = vulkan.createBuffer(bufferDesc(4096, RenderHeapType::UPLOAD, RenderBufferFlags::NONE));
    auto destination = vulkan.createBuffer(bufferDesc(4096, RenderHeapType::DEFAULT, RenderBufferFlags::NONE));
    list->begin();
    list->copyBuffer(destination.get(), source.get());
    list->end();
    const RenderCommandList* lists[] = {list.get()};
    // No fence of the caller's: the queue tracks this submission itself.
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, nullptr);
    source.reset();
    destination.reset();
    EXPECT_EQ(vulkan.allocator->statistics().allocationCount, before + 2) << "held while the copy may run";
    // An empty submission is enough to wait for the copy: a fence signals only after everything
    // submitted earlier to the same queue has finished.
    queue->executeCommandLists(nullptr, 0, nullptr, 0, nullptr, 0, fence.get());
    waitForFence(*queue, *fence);
    EXPECT_EQ(vulkan.allocator->statistics().allocationCount, before + 2) << "held by the recording";
    // The next recording lets go of them, and the GPU is done with them.
    list->begin();
    EXPECT_EQ(vulkan.allocator->statistics().allocationCount, before);
}

TEST(VulkanCommandQueues, AFenceThatNeverSignalsFailsTheTestInsteadOfHangingIt) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    auto queue = device.createCommandQueue(RenderCommandListType::DIRECT);
    auto fence = device.createCommandFence();
    ::testing::TestPartResultArray failures;
    // Starts as true so that the check below passes only if waitForFence really returned false.
    bool waited = true;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // Nothing was submitted with it.
        waited = waitForFence(*queue, *fence, std::chrono::milliseconds(20));
    }
    // The checks stand outside the reporter's scope; inside it their own failures would be
    // intercepted as well and the test would pass regardless.
    EXPECT_FALSE(waited);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("did not signal"), std::string::npos);
}

TEST(VulkanQueryPools, TimestampsReadBackInNanoseconds) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    auto pool = device.createQueryPool(2);
    ASSERT_EQ(pool->getCount(), 2u);
    // Results read as 0 until queryResults has fetched something.
    EXPECT_EQ(pool->getResults()[0], 0u);
    Recorder recorder;
    recorder->resetQueryPool(pool.get(), 0, 2);
    recorder->writeTimestamp(pool.get(), 0);
    auto scratch = device.createBuffer(bufferDesc(1 << 20, RenderHeapType::DEFAULT, RenderBufferFlags::NONE));
    auto other = device.createBuffer(bufferDesc(1 << 20, RenderHeapType::DEFAULT, RenderBufferFlags::NONE));
    recorder->copyBuffer(other.get(), scratch.get());
    recorder->writeTimestamp(pool.get(), 1);
    recorder.run();
    pool->queryResults();
    const std::uint64_t* results = pool->getResults();
    EXPECT_GT(results[0], 0u);
    // Equality is allowed because both timestamps may fall on the same tick, even with a 1 MiB
    // copy between them.
    EXPECT_GE(results[1], results[0]);

    // The device's period is applied to the raw ticks.
    std::uint64_t ticks[2] = {};
    VulkanDevice& vulkan = SharedLavapipeEnvironment::vulkan();
    // No wait flag is passed, so VK_SUCCESS also shows that both queries were available. The
    // stride of 8 matches the 64-bit results.
    ASSERT_EQ(vkGetQueryPoolResults(vulkan.vk, static_cast<VulkanQueryPool&>(*pool).vk, 0, 2, sizeof(ticks), ticks, 8,
                                    VK_QUERY_RESULT_64_BIT),
              VK_SUCCESS);
    float period = vulkan.physicalDeviceProperties.limits.timestampPeriod;
    EXPECT_EQ(results[0], vulkanTicksToNanoseconds(ticks[0], period));
    EXPECT_EQ(results[1], vulkanTicksToNanoseconds(ticks[1], period));
}

} // namespace
} // namespace kestra::test
