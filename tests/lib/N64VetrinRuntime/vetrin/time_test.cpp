/*
 * Checks the time base against a fake clock for exact conversions, and against the real steady
 * clock for the default and for sleeping. Tests on real time call set_clock(nullptr) first and
 * compare with bounds instead of exact values.
 */
#include "guest_threads.hpp"

#include "vetrin/time.hpp"
#include "vetrin/time_testing.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(TimeBase, CountsTicksAt46875MHzTruncatingEachStep) {
    vetrin::test::FakeClock clock;
    struct Case {
        std::int64_t elapsed_ns;
        std::uint64_t count;
    };
    // Elapsed time is cut to whole microseconds before it is scaled by 46.875: 1999 ns counts as 1
    // µs and gives 46, 999 ns gives 0, and 64 µs gives exactly 3000. A clock before the start
    // gives 0.
    const Case cases[] = {
        {0, 0}, {999, 0}, {1000, 46}, {1999, 46}, {64000, 3000}, {1'000'000'000, 46'875'000}, {-5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed_ns);
        clock.set_ns(vetrin::get_start_time() + c.elapsed_ns);
        EXPECT_EQ(vetrin::get_count(), c.count);
        EXPECT_EQ(vetrin::get_time(), c.count);
        EXPECT_EQ(vetrin::time_since_start(), c.elapsed_ns > 0 ? c.elapsed_ns : 0);
    }
    EXPECT_EQ(vetrin::count_to_ns(46'875'000), 1'000'000'000);
    // 46 ticks are about 0.98 µs and 47 just over 1 µs, so cutting to whole microseconds gives 0
    // and 1000 ns.
    EXPECT_EQ(vetrin::count_to_ns(46), 0);
    EXPECT_EQ(vetrin::count_to_ns(47), 1000);
}

TEST(TimeBase, TheSteadyClockRunsWhenNoneIsInjected) {
    vetrin::set_clock(nullptr);
    std::int64_t before = vetrin::time_since_start();
    EXPECT_GT(before, 0);
    EXPECT_GE(vetrin::get_start_time() + before, vetrin::get_start_time());
    EXPECT_EQ(vetrin::get_retrace_rate_multiplier(), 1);
}

TEST(TimeBase, SleepUntilReturnsAtOnceForAPastDeadlineAndRoundsUpToMilliseconds) {
    vetrin::set_clock(nullptr);
    auto start = std::chrono::steady_clock::now();
    vetrin::sleep_until(vetrin::now_ns() - 1'000'000'000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

    start = std::chrono::steady_clock::now();
    vetrin::sleep_until(vetrin::now_ns() + 100'000); // 0.1 ms counts as a full millisecond
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1));
}

} // namespace
