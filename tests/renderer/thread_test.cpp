/*
 * Checks thread naming, priorities and sleeping against what the platform reports back. Names and
 * priorities are set inside short-lived threads that are joined before the test goes on, so the
 * test runner's own thread keeps its settings. Sleeping is checked only from below, since a loaded
 * machine may wake a thread late.
 */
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
        // Each string breaks UTF-8 in its own way: a two-byte sequence cut short, a byte that no
        // sequence uses, an overlong zero, the surrogate U+D800, and U+110000, one past the last
        // code point.
        for (const char* invalid : {"Lanth \xC3", "\xFF", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
            EXPECT_THROW(Thread::setCurrentThreadName(invalid), std::range_error) << invalid;
        }
        EXPECT_EQ(platform::get_current_thread_name(), "Lanth \xC3\xA9") << "a refused name changes nothing";
    }).join();
}

TEST(Thread, PriorityLevels) {
    using P = Thread::Priority;
    const std::pair<P, std::int32_t> levels[] = {
        {P::Idle, -15}, {P::Lowest, -2}, {P::Low, -1},           {P::Normal, 0},
        {P::High, 1},   {P::Highest, 2}, {static_cast<P>(6), 0}, {static_cast<P>(100), 0},
    };
    for (const auto& [priority, value] : levels) {
        EXPECT_EQ(Thread::priorityValue(priority), value) << static_cast<int>(priority);
    }
    // Each level lands on the platform's level of the same name: a fresh thread
    // set through either way ends at the same scheduling priority.
    const auto niceAfter = [](auto set) {
        // On Linux getpriority takes a thread id here and answers for that thread alone. The join
        // completes the write to result before it is returned.
        int result = 0;
        std::thread([&] {
            set();
            result = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        }).join();
        return result;
    };
    using T = platform::ThreadPriority;
    const std::pair<P, T> platformLevels[] = {
        {P::Idle, T::idle},         {P::Lowest, T::lowest},   {P::Low, T::below_normal},      {P::Normal, T::normal},
        {P::High, T::above_normal}, {P::Highest, T::highest}, {static_cast<P>(6), T::normal},
    };
    for (const auto& [priority, level] : platformLevels) {
        // Named captures copy the structured bindings, which a C++17 lambda cannot capture
        // directly.
        EXPECT_EQ(niceAfter([p = priority] { Thread::setCurrentThreadPriority(p); }),
                  niceAfter([l = level] { platform::set_current_thread_priority(l); }))
            << static_cast<int>(priority);
    }
}

TEST(Thread, SleepsAtLeastTheMilliseconds) {
    const auto start = std::chrono::steady_clock::now();
    Thread::sleepMilliseconds(3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3));
}

} // namespace
