// The swap chain's decisions that need no window: texture counts, present
// modes, present-wait pacing and refresh rates.

#include "vulkan/vulkan_swap_chain.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

TEST(VulkanSwapChainLogic, TextureCountClampsToTheSurface) {
    struct Case {
        std::uint32_t desired, minimum, maximum, count;
    };
    // Vulkan reports a surface without an upper limit as a maximum of 0; the first row then gets
    // the minimum, 2, although 3 was wanted. Otherwise the wish is clamped: 9 in 2..8 gives 8.
    const Case cases[] = {
        {3, 2, 0, 2}, // no maximum: the minimum
        {3, 2, 8, 3}, {2, 3, 8, 3}, {9, 2, 8, 8}, {2, 2, 2, 2}, {1, 1, 0, 1}, {0, 1, 3, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vulkanSwapChainTextureCount(c.desired, c.minimum, c.maximum), c.count)
            << c.desired << " in " << c.minimum << ".." << c.maximum;
    }
}

// FIFO is the one mode Vulkan guarantees, so IMMEDIATE needs both vsync off and support for it.
TEST(VulkanSwapChainLogic, PresentModeFollowsVsyncAndWhatTheSurfaceOffers) {
    EXPECT_EQ(vulkanRequestedPresentMode(true, true), VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_EQ(vulkanRequestedPresentMode(true, false), VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_EQ(vulkanRequestedPresentMode(false, false), VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_EQ(vulkanRequestedPresentMode(false, true), VK_PRESENT_MODE_IMMEDIATE_KHR);
}

TEST(VulkanSwapChainLogic, PresentWaitKeepsTheAllowedLatency) {
    // The counter is the number of presents made before the wait.
    struct Case {
        std::uint64_t counter;
        std::uint32_t latency;
        std::uint64_t waitFor;
    };
    // The result is counter - latency + 1, or 0 for no wait: 3 presents at latency 2 wait for
    // present 2, and 1 at latency 2 for none. A latency of 0 never waits in these rows.
    const Case cases[] = {
        {0, 2, 0}, {1, 2, 0}, {2, 2, 1}, {3, 2, 2}, {0, 1, 0}, {1, 1, 1}, {5, 1, 5}, {4, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vulkanPresentToWaitFor(c.counter, c.latency), c.waitFor) << c.counter << " at " << c.latency;
    }
}

TEST(VulkanSwapChainLogic, RefreshRateRoundsTheCycle) {
    // The cycle is in nanoseconds: 1'000'000'000 / 16'666'667 is just under 60, so cutting off the
    // fraction would give 59.
    EXPECT_EQ(vulkanRefreshRate(16'666'667), 60u);
    EXPECT_EQ(vulkanRefreshRate(6'944'444), 144u);
    EXPECT_EQ(vulkanRefreshRate(8'333'333), 120u);
    EXPECT_EQ(vulkanRefreshRate(20'000'000), 50u);
    EXPECT_EQ(vulkanRefreshRate(0), 0u);
}

} // namespace
} // namespace kestra
