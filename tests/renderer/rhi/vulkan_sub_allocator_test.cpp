/*
 * Checks the two sub-allocators that divide a block into ranges, working on offsets alone without
 * any device. A range is known by the offset allocate returned, and free takes that same offset; a
 * request that does not fit gives an empty optional. The general one picks the best fitting hole
 * and merges freed neighbours, while the linear one works as a stack or a ring, so the order of
 * frees decides what can be reused.
 */
#include "vulkan/vulkan_sub_allocator.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

TEST(VulkanGeneralSubAllocator, PlacesAlignedRangesInTheBestFit) {
    VulkanGeneralSubAllocator block(1024);
    EXPECT_EQ(block.allocate(100, 1), 0u);
    EXPECT_EQ(block.allocate(100, 256), 256u) << "aligned up past the first range";
    EXPECT_EQ(block.allocate(50, 1), 100u) << "the gap left by the alignment is used";
    // 100 + 100 + 50: the bytes skipped for alignment do not count as used.
    EXPECT_EQ(block.usedBytes(), 250u);
    EXPECT_EQ(block.allocate(1024, 1), std::nullopt);
    EXPECT_EQ(block.allocate(0, 1), std::nullopt);

    // Two holes: 256 bytes at 512 and a smaller one; the smaller one that fits is taken.
    VulkanGeneralSubAllocator holes(1024);
    ASSERT_EQ(holes.allocate(512, 1), 0u);
    ASSERT_EQ(holes.allocate(256, 1), 512u);
    ASSERT_EQ(holes.allocate(128, 1), 768u);
    // This opens a hole of 512 bytes at 0. The next free joins the untouched tail to give 256
    // bytes at 768, the tighter fit for 100 bytes.
    holes.free(0);
    holes.free(768);
    EXPECT_EQ(holes.allocate(100, 1), 768u);
}

TEST(VulkanGeneralSubAllocator, FreedRangesMergeWithTheirNeighbours) {
    VulkanGeneralSubAllocator block(300);
    ASSERT_EQ(block.allocate(100, 1), 0u);
    ASSERT_EQ(block.allocate(100, 1), 100u);
    ASSERT_EQ(block.allocate(100, 1), 200u);
    block.free(0);
    block.free(200);
    EXPECT_EQ(block.freeRangeCount(), 2u);
    // The middle range touches a free range on both sides, so all three become one.
    block.free(100);
    EXPECT_EQ(block.freeRangeCount(), 1u);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(block.allocate(300, 1), 0u);
    block.free(12345); // unknown offsets are ignored
    EXPECT_EQ(block.usedBytes(), 300u);
}

TEST(VulkanLinearSubAllocator, FreeingTheNewestGivesItsSpaceBack) {
    VulkanLinearSubAllocator block(1000);
    ASSERT_EQ(block.allocate(400, 1), 0u);
    ASSERT_EQ(block.allocate(400, 1), 400u);
    EXPECT_EQ(block.allocate(400, 1), std::nullopt);
    block.free(400);
    // Freeing the newest range moves the end back to 400, and the next multiple of 64 is 448.
    EXPECT_EQ(block.allocate(300, 64), 448u);
}

TEST(VulkanLinearSubAllocator, RingUseWrapsToTheStart) {
    VulkanLinearSubAllocator block(1000);
    ASSERT_EQ(block.allocate(400, 1), 0u);
    ASSERT_EQ(block.allocate(400, 1), 400u);
    block.free(0);
    EXPECT_EQ(block.allocate(300, 1), 0u) << "wraps into the space the oldest range left";
    // 150 bytes from 300 would end at 450, past the live range at 400. The 200 bytes free after
    // 800 are not used once the ring has wrapped.
    EXPECT_EQ(block.allocate(150, 1), std::nullopt) << "would run into the oldest live range";
    EXPECT_EQ(block.allocate(100, 1), 300u);
    block.free(400);
    // The wrapped ranges now lead; the space after them runs to the block's end.
    EXPECT_EQ(block.allocate(500, 1), 400u);
    EXPECT_EQ(block.usedBytes(), 900u);
}

TEST(VulkanLinearSubAllocator, RangesFreedInTheMiddleAreReclaimedLater) {
    VulkanLinearSubAllocator block(300);
    ASSERT_EQ(block.allocate(100, 1), 0u);
    ASSERT_EQ(block.allocate(100, 1), 100u);
    ASSERT_EQ(block.allocate(100, 1), 200u);
    block.free(100);
    // The hole at 100 is free but lies below the live range at 200, so even 50 bytes are refused.
    EXPECT_EQ(block.allocate(50, 1), std::nullopt);
    block.free(200);
    EXPECT_EQ(block.allocate(200, 1), 100u) << "both freed ranges came off the end together";
    block.free(0);
    block.free(100);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(block.allocate(300, 1), 0u);
}

} // namespace
} // namespace kestra
