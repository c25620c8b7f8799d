#include "zarn_host/diagnostic_sleep.hpp"
#include "zarn_host/stack_snapshot.hpp"

#include "platform/threads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A thread parked in a known function; outside any namespace so that stack traces name it.
struct HostTestParkedThread {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::atomic<std::uint64_t> id{0};
    std::thread thread;

    HostTestParkedThread();
    ~HostTestParkedThread() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        thread.join();
    }
};

__attribute__((noinline)) void host_test_park(HostTestParkedThread* parked) {
    std::unique_lock lock(parked->mutex);
    parked->id.store(platform::current_thread_id());
    parked->changed.wait(lock, [parked] { return parked->released; });
    asm volatile("" ::: "memory");
}

HostTestParkedThread::HostTestParkedThread() : thread([this] { host_test_park(this); }) {
    while (id.load() == 0) {
        std::this_thread::yield();
    }
}

namespace {

std::vector<std::chrono::milliseconds> waits;

TEST(StackSnapshot, DelayFromTheEnvironmentText) {
    const struct {
        const char* text;
        int seconds;
    } cases[] = {{"1", 4}, {"x", 4}, {"", 4}, {"-5", 4}, {nullptr, 4}, {"2", 2}, {"10", 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(zarn_host::sample_delay_from(c.text), c.seconds) << (c.text != nullptr ? c.text : "(null)");
    }
    unsetenv("QZV_SAMPLE");
    EXPECT_FALSE(zarn_host::start_sampling_profiler());
}

TEST(StackSnapshot, PrintsEveryOtherThreadsStackOnceAfterTheDelay) {
    HostTestParkedThread parked;
    zarn_host::set_diagnostic_sleep([](std::chrono::milliseconds duration) { waits.push_back(duration); });
    testing::internal::CaptureStderr();
    zarn_host::sampling_profiler_thread(10);
    const std::string printed = testing::internal::GetCapturedStderr();
    zarn_host::set_diagnostic_sleep(nullptr);

    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{std::chrono::seconds(10)});
    const std::string parked_header = "[qzv][sample] thread " + std::to_string(parked.id.load()) + ":\n";
    const std::size_t section = printed.find(parked_header);
    ASSERT_NE(section, std::string::npos) << printed;
    const std::size_t section_end = printed.find("[qzv][sample]", section + parked_header.size());
    const std::string parked_stack = printed.substr(section, section_end - section);
    EXPECT_NE(parked_stack.find("  # 0  "), std::string::npos) << parked_stack;
    EXPECT_NE(parked_stack.find("host_test_park(HostTestParkedThread*)+0x"), std::string::npos) << parked_stack;

    // Not the sampling thread itself, and the end is marked.
    EXPECT_EQ(printed.find("thread " + std::to_string(platform::current_thread_id()) + ":"), std::string::npos);
    EXPECT_TRUE(printed.ends_with("[qzv][sample] done\n")) << printed;
}

} // namespace
