#include "lanth/thread.hpp"

#include "platform/threads.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace {

using Lanth::Thread;

TEST(Thread, NamesTheCallingThread) {
    std::thread([] {
        Thread::setCurrentThreadName("Lanth Workload");
        EXPECT_EQ(platform::get_current_thread_name(), "Lanth Workload");
        Thread::setCurrentThreadName("Lanth \xC3\xA9");
        EXPECT_EQ(platform::get_current_thread_name(), "Lanth \xC3\xA9");
        for (const char* invalid : {"Lanth \xC3", "\xFF", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
            EXPECT_THROW(Thread::setCurrentThreadName(invalid), std::range_error) << invalid;
        }
        EXPECT_EQ(platform::get_current_thread_name(), "Lanth \xC3\xA9") << "a refused name changes nothing";
    }).join();
}

TEST(Thread, PriorityLevels) {
    using P = Thread::Priority;
    const std::pair<P, std::int32_t> levels[] = {
        {P::Idle, -15}, {P::Lowest, -2}, {P::Low, -1}, {P::Normal, 0}, {P::High, 1}, {P::Highest, 2},
        {static_cast<P>(6), 0}, {static_cast<P>(100), 0},
    };
    for (const auto& [priority, value] : levels) {
        EXPECT_EQ(Thread::priorityValue(priority), value) << static_cast<int>(priority);
    }
    // Lowering a thread always works; the idle level is the lowest the platform offers.
    std::thread([] {
        const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        Thread::setCurrentThreadPriority(P::Idle);
        EXPECT_GT(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), before);
    }).join();
}

TEST(Thread, SleepsAtLeastTheMilliseconds) {
    const auto start = std::chrono::steady_clock::now();
    Thread::sleepMilliseconds(3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3));
}

} // namespace
