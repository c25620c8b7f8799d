// The texture cache's sizing rules, which need no device.

#include "lanth/textures/texture_cache.hpp"

#include <gtest/gtest.h>

namespace Lanth {
namespace {

TEST(TextureCacheLimits, PoolLimitIsTwoThirdsOfVideoMemoryAndAtLeast512MiB) {
    constexpr std::uint64_t MiB = 1ull << 20;
    struct Case {
        std::uint64_t videoMemory;
        std::uint64_t limit;
    };
    // The two thirds round down: 3 extra bytes add 2, and 2 extra bytes add 1. Up to 768 MiB the
    // floor of 512 MiB decides. The last row has to come out right although doubling the value
    // first would overflow 64 bits.
    const Case cases[] = {
        {0, 512 * MiB},
        {600 * MiB, 512 * MiB},
        {768 * MiB, 512 * MiB},
        {768 * MiB + 3, 512 * MiB + 2},
        {768 * MiB + 2, 512 * MiB + 1},
        {900 * MiB, 600 * MiB},
        {8192 * MiB + 1, 0x155555556ull},
        {~0ull, 0xAAAAAAAAAAAAAAAAull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextureCache::poolLimitFor(c.videoMemory), c.limit) << c.videoMemory;
    }
}

TEST(TextureCacheLimits, AQuarterOfTheHardwareThreadsStream) {
    // Each pair is the hardware thread count and the stream threads expected: a quarter, rounded
    // down, but at least one. So 7 gives 1, 17 gives 4, and a count of 0 still gives a thread.
    const std::uint32_t expected[][2] = {{0, 1}, {1, 1}, {3, 1}, {4, 1}, {7, 1}, {8, 2}, {16, 4}, {17, 4}};
    for (const auto& c : expected) {
        EXPECT_EQ(TextureCache::streamThreadCountFor(c[0]), c[1]) << c[0];
    }
}

} // namespace
} // namespace Lanth
