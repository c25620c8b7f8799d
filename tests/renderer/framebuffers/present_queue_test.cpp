// The present ring's cursors without the thread, the pacing deadline, the
// clear around the blit and the capture bitmap's header, as pure logic.

#include "lanth/framebuffers/present_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace Lanth {
namespace {

// The ring has four slots. Three advances bring the write cursor to 3, and a fourth would make it
// meet the release cursor at 0, so that call blocks until a present is finished.
TEST(PresentQueueRing, TheFourthAdvanceWaitsForARelease) {
    PresentQueue queue;
    for (int i = 0; i < 3; i++) {
        queue.advanceToNextPresent();
    }
    EXPECT_EQ(queue.ring.writeCursor, 3u);
    std::atomic<bool> fourth{false};
    // The blocking call needs its own thread, since this one has to make the release that ends the
    // wait.
    std::thread producer([&] {
        queue.advanceToNextPresent();
        fourth = true;
    });
    EXPECT_FALSE(fourth.load());
    // Slot 0 is the oldest unreleased present. Its id must be set before finishPresent, which
    // publishes it as presentedId and frees the slot.
    queue.presents[0].presentId = 1;
    queue.finishPresent();
    producer.join();
    EXPECT_TRUE(fourth.load());
    // The cursor wraps from 3 to 0, which is allowed now that the release cursor stands at 1.
    EXPECT_EQ(queue.ring.writeCursor, 0u);
    EXPECT_EQ(queue.ring.releaseCursor, 1u);
    EXPECT_EQ(queue.presentedId, 1u);
}

TEST(PresentQueueRing, APausedRepeatIsNotReleasedAgain) {
    PresentQueue queue;
    queue.presents[0].presentId = 1;
    queue.advanceToNextPresent();
    queue.finishPresent();
    ASSERT_EQ(queue.ring.releaseCursor, 1u);
    // After one advance the previous present is slot 0, the same slot that was just finished and
    // released.
    Present& repeated = queue.presents[queue.previousPresentIndex()];
    repeated.presentId = 2;
    repeated.paused = true;
    queue.repeatLastPresent();
    queue.finishPresent();
    // The repeat publishes its new id but leaves the cursor alone. A second release would take it
    // to 2, past the single present that was queued.
    EXPECT_EQ(queue.ring.releaseCursor, 1u);
    EXPECT_EQ(queue.presentedId, 2u);
    // Returns at once because id 2 is already published; otherwise the test would hang here.
    queue.waitForPresentId(2);
}

TEST(PresentQueueRing, StoppingReleasesAWaitForAnId) {
    PresentQueue queue;
    // Set by hand because no present thread is started in this test.
    queue.running = true;
    // Nothing ever presents id 9, so only stop can end this wait.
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
        // Zero means that the present is not paced.
        std::int64_t deadline;
    };
    // The deadline is the last present plus one target frame in nanoseconds, rounded down:
    // 1000000000 / 60 is 16666666 and 1000000000 / 144 is 6944444. A game already at the target
    // rate, rates of zero and a missing last present all give 0.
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

// Every pixel of the area outside the hole is in exactly one rectangle, and
// none inside the hole or outside the area is in any.
TEST(PresentClear, TheRectanglesAroundAHoleCoverTheRestOfTheAreaOnce) {
    struct Case {
        kestra::RenderRect area;
        kestra::RenderRect hole;
        std::uint32_t count;
    };
    // Edges run left, top, right, bottom. The fourth hole is clipped to {12, 3, 20, 9} and leaves
    // two rectangles; a hole fully outside or empty leaves the whole area as one.
    const Case cases[] = {
        {{0, 0, 20, 16}, {3, 2, 17, 12}, 4},   {{0, 0, 20, 16}, {0, 0, 20, 16}, 0},
        {{0, 0, 20, 16}, {-5, -5, 30, 30}, 0}, {{2, 3, 20, 16}, {12, -4, 40, 9}, 2},
        {{0, 0, 20, 16}, {30, 30, 40, 40}, 1}, {{0, 0, 20, 16}, {}, 1},
        {{4, 4, 4, 10}, {0, 0, 2, 2}, 0},      {{0, 0, 20, 16}, {0, 5, 20, 9}, 2},
    };
    for (const Case& c : cases) {
        kestra::RenderRect rects[4];
        const std::uint32_t count = PresentQueue::rectsAround(c.area, c.hole, rects);
        EXPECT_EQ(count, c.count);
        for (int y = -6; y < 42; y++) {
            for (int x = -6; x < 42; x++) {
                const auto inside = [&](const kestra::RenderRect& r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                };
                // A count of exactly 1 catches both gaps and overlaps, where a yes-or-no test
                // would miss a pixel cleared twice.
                const int expected = inside(c.area) && !inside(c.hole) ? 1 : 0;
                int covered = 0;
                for (std::uint32_t i = 0; i < std::min(count, 4u); i++) {
                    covered += inside(rects[i]) ? 1 : 0;
                }
                EXPECT_EQ(covered, expected) << x << "," << y;
            }
        }
    }
}

TEST(PresentCapture, TheBitmapHeaderIsTopDownThirtyTwoBit) {
    const std::array<std::uint8_t, 54> header = PresentQueue::bitmapHeader(640, 480);
    // Copies the bytes because fields such as the one at offset 2 are not aligned for a 32-bit
    // read.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t value;
        std::memcpy(&value, header.data() + at, 4);
        return value;
    };
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    // Pixels plus headers: 1228800 + 54 = 1228854 bytes.
    EXPECT_EQ(u32(2), 640u * 480u * 4u + 54u);
    EXPECT_EQ(u32(6), 0u);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(static_cast<std::int32_t>(u32(18)), 640);
    // A negative height marks the rows as stored from the top down.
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
