// The workload ring's cursors without the thread, and the per-workload
// configuration as pure logic.

#include "lanth/framebuffers/workload_queue.hpp"

#include "eventually.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Lanth {
namespace {

using zarn::test::eventually;

// Reads one cursor under the ring's mutex, so the value cannot race with a thread that is moving
// the cursors. The pointer to member lets the same helper read whichever cursor the caller names.
std::uint32_t cursor(WorkloadQueue& queue, std::uint32_t EntryRing<Workload>::*field) {
    std::lock_guard lock(queue.ring.mutex);
    return queue.ring.*field;
}

// The ring has four entries. The write cursor starts at 0 and the release cursor at 3, so two
// advances bring the writer to 2. A third would land on 3, the released entry, and has to block
// until finishWorkload() moves the release cursor on. The third call therefore runs on its own
// thread.
TEST(WorkloadQueueRing, TheProducerNeverAdvancesOntoTheKeptWorkload) {
    WorkloadQueue queue;
    EXPECT_EQ(queue.ring.releaseCursor, 3u);
    queue.advanceToNextWorkload();
    queue.advanceToNextWorkload();
    std::atomic<bool> third{false};
    std::thread producer([&] {
        queue.advanceToNextWorkload();
        third = true;
    });
    // Entry 3 is the one kept for matching until the first workload is done.
    EXPECT_FALSE(third.load());
    // The id is set before finishWorkload(), which copies the finished entry's id into
    // processedWorkloadId.
    queue.workloads[0].workloadId = 1;
    queue.finishWorkload();
    // Joining comes before the checks: once the thread has ended, the blocked advance has returned
    // and the cursors no longer change.
    producer.join();
    EXPECT_TRUE(third.load());
    EXPECT_EQ(cursor(queue, &EntryRing<Workload>::writeCursor), 3u);
    // The release cursor wraps from 3 to 0, so the workload just finished is now the one the
    // producer must not overwrite.
    EXPECT_EQ(cursor(queue, &EntryRing<Workload>::releaseCursor), 0u);
    EXPECT_EQ(queue.processedWorkloadId, 1u);
}

// After one advance and one finish the write and read cursors are 1 and the release cursor is 0.
// Repeating steps the read cursor back from 1 to 0, and the second finish brings it to 1 again.
// For a paused workload the release cursor must stay at 0 meanwhile, while the new id 2 is still
// published.
TEST(WorkloadQueueRing, APausedRepeatLeavesTheProcessedCursorAlone) {
    WorkloadQueue queue;
    queue.workloads[0].workloadId = 1;
    queue.advanceToNextWorkload();
    queue.finishWorkload();
    ASSERT_EQ(queue.ring.releaseCursor, 0u);
    // The previous index is the write cursor less one, here 1 - 1 = 0, so this is the entry that
    // was just finished.
    Workload& repeated = queue.workloads[queue.previousWorkloadIndex()];
    repeated.workloadId = 2;
    repeated.paused = 1;
    queue.repeatLastWorkload();
    EXPECT_EQ(queue.ring.readCursor, 0u);
    queue.finishWorkload();
    EXPECT_EQ(queue.ring.releaseCursor, 0u);
    EXPECT_EQ(queue.ring.readCursor, 1u);
    EXPECT_EQ(queue.processedWorkloadId, 2u);
    // Returns at once because id 2 is already processed. If the id had not been published, the
    // test would hang here.
    queue.waitForWorkloadId(2);
}

// With the write cursor at 0, stepping back one must give 3 and not an unsigned underflow. After
// one advance the cursor is 1 and the previous index is 0.
TEST(WorkloadQueueRing, PreviousIndexWrapsToThree) {
    WorkloadQueue queue;
    EXPECT_EQ(queue.previousWorkloadIndex(), 3u);
    queue.advanceToNextWorkload();
    EXPECT_EQ(queue.previousWorkloadIndex(), 0u);
}

TEST(WorkloadQueueRing, WaitingForAnIdEndsWhenTheQueueStops) {
    WorkloadQueue queue;
    // No worker is started, so the flag is set by hand. Nothing processes id 5 either, which
    // leaves stop() as the only thing that can end the wait.
    queue.running = true;
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        queue.waitForWorkloadId(5);
        returned = true;
    });
    EXPECT_FALSE(returned.load());
    queue.stop();
    waiter.join();
    EXPECT_TRUE(returned.load());
}

// With the setting on, each device type in the table except CPU is kept busy, and UNKNOWN counts
// as a real GPU. With the setting off the answer is false even for a discrete one.
TEST(WorkloadIdle, OnlyARealGPUIsKeptBusyAndOnlyWithTheSettingOn) {
    struct Case {
        bool setting;
        kestra::RenderDeviceType type;
        bool busy;
    };
    const Case cases[] = {
        {true, kestra::RenderDeviceType::DISCRETE, true}, {true, kestra::RenderDeviceType::INTEGRATED, true},
        {true, kestra::RenderDeviceType::VIRTUAL, true},  {true, kestra::RenderDeviceType::UNKNOWN, true},
        {true, kestra::RenderDeviceType::CPU, false},     {false, kestra::RenderDeviceType::DISCRETE, false},
        {false, kestra::RenderDeviceType::CPU, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorkloadQueue::keepsDeviceBusy(c.setting, c.type), c.busy)
            << c.setting << " " << static_cast<int>(c.type);
    }
}

TEST(WorkloadConfiguration, UserSettingsBecomeTheWorkloadsScaleAspectAndRate) {
    using UC = UserConfiguration;
    struct Case {
        const char* name;
        UC::Resolution resolution;
        double multiplier;
        UC::AspectRatio aspect;
        UC::AspectRatio extAspect;
        UC::RefreshRate refresh;
        std::int32_t refreshTarget;
        // The values are, in order, the VI height, the swap chain's width and height, and the
        // display's refresh rate. Zero means the value is not known.
        ConfigurationInputs inputs;
        // Horizontal scale first, then vertical. An integer scale rounds 1080 / 240 = 4.5 up to 5.
        // In the expanded case only the horizontal scale widens: 3 * (16/9) / (4/3) = 4, while the
        // vertical one stays 3.
        float scale[2];
        float targetAspect;
        float extended;
        // Original gives 0 and Display gives the display's rate. Manual is capped by the display,
        // so 120 on a 60 Hz display gives 60, but an unknown rate of 0 sets no cap and 120 stands.
        std::uint32_t targetRate;
    };
    const float wide = 1920.0f / 1080.0f;
    const Case cases[] = {
        {"integer scale of VI 240 in 1080 lines",
         UC::Resolution::WindowIntegerScale,
         2.0,
         UC::AspectRatio::Original,
         UC::AspectRatio::Original,
         UC::RefreshRate::Original,
         60,
         {240, 1440, 1080, 144},
         {5.0f, 5.0f},
         4.0f / 3.0f,
         0.0f,
         0},
        {"no VI height counts 240, no swap chain 1",
         UC::Resolution::WindowIntegerScale,
         2.0,
         UC::AspectRatio::Original,
         UC::AspectRatio::Expand,
         UC::RefreshRate::Display,
         60,
         {0, 0, 0, 0},
         {1.0f, 1.0f},
         4.0f / 3.0f,
         1.0f,
         0},
        {"small VI heights count 60",
         UC::Resolution::WindowIntegerScale,
         2.0,
         UC::AspectRatio::Original,
         UC::AspectRatio::Original,
         UC::RefreshRate::Display,
         60,
         {10, 640, 480, 75},
         {8.0f, 8.0f},
         4.0f / 3.0f,
         0.0f,
         75},
        {"manual scale, expanded aspect",
         UC::Resolution::Manual,
         3.0,
         UC::AspectRatio::Expand,
         UC::AspectRatio::Manual,
         UC::RefreshRate::Manual,
         120,
         {240, 1920, 1080, 60},
         {3.0f * wide / (4.0f / 3.0f), 3.0f},
         wide,
         1.0f,
         60},
        {"manual rate without a known display",
         UC::Resolution::Original,
         3.0,
         UC::AspectRatio::Original,
         UC::AspectRatio::Original,
         UC::RefreshRate::Manual,
         120,
         {240, 0, 0, 0},
         {1.0f, 1.0f},
         4.0f / 3.0f,
         0.0f,
         120},
    };
    for (const Case& c : cases) {
        UserConfiguration user;
        user.resolution = c.resolution;
        user.resolutionMultiplier = c.multiplier;
        user.aspectRatio = c.aspect;
        user.extAspectRatio = c.extAspect;
        // The same target is set for each case, but it matters only where the extended aspect is
        // Manual. There 2.0 is wider than the 16:9 window, and the expected percentage is 1.
        user.extAspectTarget = 2.0;
        user.refreshRate = c.refresh;
        user.refreshRateTarget = c.refreshTarget;
        EmulatorConfiguration emulator;
        WorkloadConfiguration configuration;
        WorkloadQueue::configure(user, emulator, c.inputs, configuration);
        EXPECT_FLOAT_EQ(configuration.resolutionScale[0], c.scale[0]) << c.name;
        EXPECT_FLOAT_EQ(configuration.resolutionScale[1], c.scale[1]) << c.name;
        EXPECT_FLOAT_EQ(configuration.targetAspect, c.targetAspect) << c.name;
        // The native aspect is 4:3 whatever the user chose, so it needs no column in the table.
        EXPECT_FLOAT_EQ(configuration.nativeAspect, 1.3333334f) << c.name;
        EXPECT_FLOAT_EQ(configuration.extendedAspectPercentage, c.extended) << c.name;
        EXPECT_EQ(configuration.targetRate, c.targetRate) << c.name;
    }
}

} // namespace
} // namespace Lanth
