/*
 * Checks that a large reserved address range can be opened, zeroed, closed again and released, and
 * that touching a closed part ends the process with a memory fault. The faulting writes run in
 * child processes, so the range of the test process stays intact.
 */
#include "death_test.hpp"
#include "platform/virtual_memory.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// 4 GiB, which needs a 64-bit size_t.
constexpr std::size_t reservation = std::size_t{1} << 32;

TEST(VirtualMemory, ReservedRangeOpensReadWriteAndZeroes) {
    auto* block = static_cast<std::uint8_t*>(platform::reserve_memory(reservation));
    ASSERT_NE(block, nullptr);
    // With pages of 4096 bytes the window is 65536 bytes, so index window - 1 is the last open
    // byte.
    const std::size_t window = 16 * platform::page_size();
    ASSERT_TRUE(platform::protect_memory(block, window, platform::Protection::read_write));

    block[0] = 0x5A;
    block[window - 1] = 0xA5;
    EXPECT_EQ(block[0], 0x5A);
    ASSERT_TRUE(platform::zero_memory(block, window));
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[window - 1], 0);
    // Zeroing keeps the range usable.
    block[1] = 7;
    EXPECT_EQ(block[1], 7);
    EXPECT_TRUE(platform::release_memory(block, reservation));
}

TEST(VirtualMemoryDeathTest, AccessOutsideTheOpenWindowFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* block = static_cast<std::uint8_t*>(platform::reserve_memory(reservation));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(platform::protect_memory(block, platform::page_size(), platform::Protection::read_write));
    // Volatile keeps the compiler from dropping a store that nothing reads.
    volatile std::uint8_t* beyond = block + platform::page_size();
    EXPECT_EXIT(*beyond = 1, zarn::test::KilledByMemoryFault(), "");
    // Taking the protection back away makes an open page fault too.
    ASSERT_TRUE(platform::protect_memory(block, platform::page_size(), platform::Protection::none));
    volatile std::uint8_t* first = block;
    EXPECT_EXIT(*first = 1, zarn::test::KilledByMemoryFault(), "");
    platform::release_memory(block, reservation);
}

} // namespace
