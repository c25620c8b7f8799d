#include "platform/crash.hpp"
#include "platform/thread_inspection.hpp"
#include "platform/threads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

// A thread parked in a known function until released; outside any namespace so that the
// function keeps a name stack traces can show.
struct ParkedThread {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::atomic<std::uint64_t> id{0};
    std::thread thread;

    explicit ParkedThread(bool block_signals);
    ~ParkedThread() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        thread.join();
    }
    void wait_until_parked() {
        while (id.load() == 0) {
            std::this_thread::yield();
        }
    }
};

__attribute__((noinline)) void platform_test_park(ParkedThread* parked) {
    std::unique_lock lock(parked->mutex);
    parked->id.store(platform::current_thread_id());
    parked->changed.wait(lock, [parked] { return parked->released; });
    asm volatile("" ::: "memory");
}

ParkedThread::ParkedThread(bool block_signals) {
    thread = std::thread([this, block_signals] {
        if (block_signals) {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
        }
        platform_test_park(this);
    });
    wait_until_parked();
}

namespace {

bool contains(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(ThreadInspection, ListsEveryThreadOfTheProcess) {
    ParkedThread parked(false);
    const std::vector<std::uint64_t> ids = platform::list_process_threads();
    EXPECT_TRUE(contains(ids, platform::current_thread_id()));
    EXPECT_TRUE(contains(ids, parked.id.load()));
}

TEST(ThreadInspection, CapturesAnotherThreadsStackWhereItWaits) {
    ParkedThread parked(false);
    std::array<void*, 32> frames{};
    const std::optional<std::size_t> count = platform::capture_thread_stack(parked.id.load(), frames);
    ASSERT_TRUE(count.has_value());
    bool found = false;
    for (std::size_t i = 0; i < *count; ++i) {
        found = found || platform::describe_code_address(frames[i]).symbol.starts_with("platform_test_park");
    }
    EXPECT_TRUE(found);

    // The parked thread goes on waiting after the capture.
    const std::optional<std::size_t> again = platform::capture_thread_stack(parked.id.load(), frames);
    EXPECT_TRUE(again.has_value());
}

TEST(ThreadInspection, ThreadsThatCannotAnswerAreReportedUnreachable) {
    std::array<void*, 8> frames{};
    std::uint64_t gone = 0;
    std::thread([&gone] { gone = platform::current_thread_id(); }).join();
    EXPECT_FALSE(platform::capture_thread_stack(gone, frames).has_value());

    ParkedThread deaf(true);
    EXPECT_FALSE(platform::capture_thread_stack(deaf.id.load(), frames).has_value());

    // A thread that answers is still reached after one that did not.
    ParkedThread parked(false);
    EXPECT_TRUE(platform::capture_thread_stack(parked.id.load(), frames).has_value());
}

} // namespace
