// The present ring's cursors without the thread, the pacing deadline and the
// capture bitmap's header, as pure logic.

#include "lanth/present_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace Lanth {
namespace {

// The write cursor goes 0, 1, 2, 3 and then wraps to 0. The fourth advance would land on the
// release cursor, still 0, so it has to block until a slot is released.
TEST(PresentQueueRing, TheFourthAdvanceWaitsForARelease) {
    PresentQueue queue;
    for (int i = 0; i < 3; i++) {
        queue.advanceToNextPresent();
    }
    EXPECT_EQ(queue.writeCursor, 3u);
    std::atomic<bool> fourth{false};
    std::thread producer([&] {
        queue.advanceToNextPresent();
        fourth = true;
    });
    EXPECT_FALSE(fourth.load());
    // finishPresent is expected to publish the id of the slot it retires, here slot 0, so the id
    // is set first. The join then orders the producer's writes before the checks below.
    queue.presents[0].presentId = 1;
    queue.finishPresent();
    producer.join();
    EXPECT_TRUE(fourth.load());
    EXPECT_EQ(queue.writeCursor, 0u);
    EXPECT_EQ(queue.releaseCursor, 1u);
    EXPECT_EQ(queue.presentedId, 1u);
}

TEST(PresentQueueRing, APausedRepeatIsNotReleasedAgain) {
    PresentQueue queue;
    queue.presents[0].presentId = 1;
    queue.advanceToNextPresent();
    queue.finishPresent();
    ASSERT_EQ(queue.releaseCursor, 1u);
    // The repeat reuses a slot that the first finishPresent already released. The paused mark has
    // to hold the release cursor at 1 while the presented id still moves on to 2.
    Present& repeated = queue.presents[queue.previousPresentIndex()];
    repeated.presentId = 2;
    repeated.paused = true;
    queue.repeatLastPresent();
    queue.finishPresent();
    EXPECT_EQ(queue.releaseCursor, 1u);
    EXPECT_EQ(queue.presentedId, 2u);
    // Id 2 has been presented, so this must return at once; otherwise the test would hang here.
    queue.waitForPresentId(2);
}

TEST(PresentQueueRing, StoppingReleasesAWaitForAnId) {
    PresentQueue queue;
    // Set by hand, as the test starts no present thread. Nothing presents id 9, so the join can
    // return only if stopping ends the wait.
    queue.running = true;
    std::thread waiter([&] { queue.waitForPresentId(9); });
    queue.stop();
    waiter.join();
    EXPECT_EQ(queue.presentedId, 0u);
}

TEST(PresentPacing, OnlyAGameBelowTheTargetRateIsPaced) {
    struct Case {
        std::int64_t last;
        std::uint32_t game;
        std::uint32_t target;
        std::int64_t deadline;
    };
    // The deadline is last plus 1000000000 / target, cut to a whole number: 1000000000 / 144 adds
    // 6944444. A deadline of 0 means no pacing, as for equal rates, zero rates or a last of 0.
    const Case cases[] = {
        {5000000000, 20, 60, 5016666666},
        {5000000000, 30, 144, 5006944444},
        {5000000000, 60, 60, 0},
        {5000000000, 0, 0, 0},
        {0, 20, 60, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PresentQueue::pacingDeadline(c.last, c.game, c.target), c.deadline) << c.game << "/" << c.target;
    }
}

TEST(PresentCapture, TheBitmapHeaderIsTopDownThirtyTwoBit) {
    const std::array<std::uint8_t, 54> header = PresentQueue::bitmapHeader(640, 480);
    // Fields such as the one at offset 2 are not aligned to four bytes, so the value is copied out
    // rather than read through a cast pointer.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t value;
        std::memcpy(&value, header.data() + at, 4);
        return value;
    };
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(u32(2), 640u * 480u * 4u + 54u);
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(static_cast<std::int32_t>(u32(18)), 640);
    EXPECT_EQ(static_cast<std::int32_t>(u32(22)), -480);
    EXPECT_EQ(header[26] | (header[27] << 8), 1);
    EXPECT_EQ(header[28] | (header[29] << 8), 32);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), 640u * 480u * 4u);
    for (std::size_t i = 38; i < 54; i++) {
        EXPECT_EQ(header[i], 0) << i;
    }
}

} // namespace
} // namespace Lanth
