#include "platform/crash.hpp"
#include "platform/threads.hpp"
#include "platform/write_watch.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef TRAP_PERF
#define TRAP_PERF 6
#endif
#endif

namespace {

std::atomic<int> hits{0};
std::atomic<std::uint64_t> hit_thread{0};
std::atomic<bool> hit_had_frames{false};
#ifndef _WIN32
std::atomic<int> other_traps{0};
#endif

void count_hit(const platform::WatchHit& hit) {
    hit_thread.store(hit.thread_id);
    hit_had_frames.store(!hit.frames.empty() && hit.frames[0] == hit.instruction);
    hits.fetch_add(1);
}

// The counters start anew in every test, in any order and repeated.
void reset_counts() {
    hits.store(0);
    hit_thread.store(0);
    hit_had_frames.store(false);
#ifndef _WIN32
    other_traps.store(0);
#endif
}

#ifndef _WIN32
// Breakpoint hits arrive as traps among others only here.
void count_other_trap(int) {
    other_traps.fetch_add(1);
}

// The handler that stood before the watch's, set as the program starts so that it comes
// first whichever test sets the watch's handler first.
const bool other_trap_handler_set = std::signal(SIGTRAP, count_other_trap) != SIG_ERR;

// Queues a trap as the kernel reports a breakpoint hit. Only the main thread may queue
// kernel-style codes to itself.
bool queue_trap_to_self(int code) {
    siginfo_t info{};
    info.si_signo = SIGTRAP;
    info.si_code = code;
    return syscall(SYS_rt_tgsigqueueinfo, getpid(), static_cast<pid_t>(syscall(SYS_gettid)), SIGTRAP, &info) == 0;
}

TEST(WriteWatchTraps, HitsReachTheHandlerOtherTrapsTheHandlerBefore) {
    reset_counts();
    ASSERT_TRUE(other_trap_handler_set);
    platform::set_write_watch_handler(count_hit);
    if (getpid() != static_cast<pid_t>(syscall(SYS_gettid)) || !queue_trap_to_self(TRAP_PERF)) {
        GTEST_SKIP() << "cannot queue a breakpoint trap here";
    }
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(hit_thread.load(), platform::current_thread_id());
    EXPECT_TRUE(hit_had_frames.load());
    EXPECT_EQ(other_traps.load(), 0);

    std::raise(SIGTRAP);
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(other_traps.load(), 1);
}
#endif

TEST(WriteWatchArming, ArmsAThreadOrSaysWhyTheMachineRefuses) {
    reset_counts();
    platform::set_write_watch_handler(count_hit);
    alignas(4) static std::uint32_t watched = 0;
    std::atomic<std::uint64_t> writer_id{0};
    std::atomic<bool> go{false};
    std::thread writer([&] {
        writer_id.store(platform::current_thread_id());
        while (!go.load()) {
            std::this_thread::yield();
        }
        reinterpret_cast<volatile std::uint32_t&>(watched) = 0x1234;
    });
    while (writer_id.load() == 0) {
        std::this_thread::yield();
    }
    const platform::WatchArmResult result = platform::arm_write_watch(writer_id.load(), &watched);
    go.store(true);
    writer.join();
    platform::disarm_write_watch(writer_id.load());

    if (result.status == platform::WatchArmStatus::refused) {
        EXPECT_FALSE(result.reason.empty());
        GTEST_SKIP() << "hardware breakpoints refused: " << result.reason;
    }
    ASSERT_EQ(result.status, platform::WatchArmStatus::armed) << result.reason;
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(hit_thread.load(), writer_id.load());

    // A thread that has ended cannot be armed.
    const platform::WatchArmResult gone = platform::arm_write_watch(writer_id.load(), &watched);
    EXPECT_EQ(gone.status, platform::WatchArmStatus::retry);
}

} // namespace
