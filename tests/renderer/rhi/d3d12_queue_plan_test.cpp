#include "d3d12/d3d12_queue_plan.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

TEST(D3D12QueuePlan, TicksToNanoseconds) {
    struct Case {
        std::uint64_t ticks, frequency, nanoseconds;
    };
    const Case cases[] = {
        {12345, 10000000, 1234500},
        // A floating-point quotient truncates these one short.
        {157, 10000000, 15700},
        {3, 10000000, 300},
        {1, 3, 333333333},
        {2, 3, 666666666},
        {0, 24000000, 0},
        {24000000, 24000000, 1000000000},
        // Far past where ticks x 10^9 fits in 64 bits.
        {0xFFFFFFFFFFFFFFFFull, 1000000000, 0xFFFFFFFFFFFFFFFFull},
        {5, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d3d12TicksToNanoseconds(c.ticks, c.frequency), c.nanoseconds) << c.ticks << " at " << c.frequency;
    }
}

// One fence signalled by submissions on two queues, and a semaphore that
// one queue signals and the other waits on.
TEST(D3D12QueuePlan, FenceAndSemaphoreValuesAcrossTwoQueues) {
    D3D12FenceCounter fence;
    D3D12SemaphoreCounter semaphore;
    EXPECT_EQ(semaphore.waitValue(), D3D12SemaphoreCounter::InitialFenceValue)
        << "a wait before any signal passes: the native fence starts there";

    // Queue A submits, signalling the semaphore and the fence.
    EXPECT_EQ(semaphore.signal(), 2u);
    EXPECT_EQ(fence.signal(), 1u);
    // Queue B waits on the semaphore, then signals the fence.
    EXPECT_EQ(semaphore.waitValue(), 2u);
    EXPECT_EQ(fence.signal(), 2u);
    // A second wait after the one signal waits for the same value: it passes too.
    EXPECT_EQ(semaphore.waitValue(), 2u);
    // Two more signals from A, then one wait from B waits for the last.
    EXPECT_EQ(semaphore.signal(), 3u);
    EXPECT_EQ(semaphore.signal(), 4u);
    EXPECT_EQ(semaphore.waitValue(), 4u);
    EXPECT_EQ(fence.signal(), 3u);
    EXPECT_EQ(fence.nextValue(), 4u);
}

} // namespace
} // namespace kestra
