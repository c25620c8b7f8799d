/*
 * Exercises the write watch from parsing its address, through waiting for guest memory and arming
 * threads, to reporting a hit. Sleeping and arming are replaced by scripted functions where a test
 * needs exact results; the last test arms real breakpoints and settles for checking the refusal
 * where the machine has none. The tests share state that outlives them: the guest memory base, the
 * hit count, the installed sleep function and the arming script. Each test therefore sets or
 * resets what it relies on, and captures stderr around calls that print.
 */
#include "zarn_host/diagnostic_sleep.hpp"
#include "zarn_host/guest_memory_base.hpp"
#include "zarn_host/write_watch.hpp"
#include "zarn_host/write_watch_testing.hpp"

#include "platform/crash.hpp"
#include "platform/threads.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include "parked_thread.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Guest memory for one test, known to the host as the runtime's.
struct HostGuestMemory {
    // Initialised before the constructor body runs, so the host is given memory that already
    // exists.
    std::uint8_t* rdram = zarn::allocate_guest_memory();
    HostGuestMemory() { zarn_host::set_guest_memory_base(rdram); }
    ~HostGuestMemory() {
        // The host loses the pointer before the memory is released, so the base never refers to
        // freed memory.
        zarn_host::set_guest_memory_base(nullptr);
        zarn::release_guest_memory(rdram);
    }
};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search resumes one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(WriteWatchAddress, HexadecimalWithOrWithoutPrefix) {
    // The rejected texts cover nothing to parse, a prefix without digits, a trailing blank, a
    // sign, and nine digits, which exceed 32 bits.
    const struct {
        const char* text;
        std::optional<std::uint32_t> address;
    } cases[] = {
        {"80123450", 0x80123450u}, {"0x8012abcd", 0x8012ABCDu}, {"0X10", 0x10u},      {"ffffffff", 0xFFFFFFFFu},
        {"", std::nullopt},        {"0x", std::nullopt},        {"zz", std::nullopt}, {"80123450 ", std::nullopt},
        {"-10", std::nullopt},     {"123456789", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zarn_host::parse_watch_address(c.text), c.address) << '"' << c.text << '"';
    }
}

// The sleep replacement captures nothing, so it reaches the test's state through these two
// globals.
std::vector<std::chrono::milliseconds> memory_waits;
HostGuestMemory* memory_after_waits = nullptr;

TEST(WriteWatch, WaitsForGuestMemoryThenWatchesTheAlignedWord) {
    HostGuestMemory memory;
    // HostGuestMemory has just announced its memory; withdrawing it gives the watch something to
    // wait for.
    zarn_host::set_guest_memory_base(nullptr);
    memory_waits.clear();
    memory_after_waits = &memory;
    zarn_host::set_diagnostic_sleep([](std::chrono::milliseconds duration) {
        memory_waits.push_back(duration);
        // The third sleep makes the memory known, so the wait must end after exactly three polls,
        // without real time passing.
        if (memory_waits.size() == 3) {
            zarn_host::set_guest_memory_base(memory_after_waits->rdram);
        }
    });
    zarn_host::WriteWatch watch(0x80000406u);
    testing::internal::CaptureStderr();
    watch.wait_for_guest_memory();
    const std::string printed = testing::internal::GetCapturedStderr();
    // Removed while memory is still alive, because the lambda reaches it through
    // memory_after_waits.
    zarn_host::set_diagnostic_sleep(nullptr);

    EXPECT_EQ(memory_waits, (std::vector<std::chrono::milliseconds>{100ms, 100ms, 100ms}));
    // A breakpoint covers the whole word: 0x80000406 is rounded down to 0x80000404, while the
    // message below keeps the address as given.
    EXPECT_EQ(watch.host_address(), guest::word_ptr(memory.rdram, 0x80000404u));
    char expected[128];
    std::snprintf(expected, sizeof(expected), "[vosk][ww] watching vram 0x80000406 at host %p\n", watch.host_address());
    EXPECT_EQ(printed, expected);
}

TEST(WriteWatch, HitsPrintTheWriterAndTheFirstTwelveTheirStack) {
    const std::uintptr_t base = platform::program_base();
    // The middle frame lies 0x20000000 past the program's base. The expected output leaves it out,
    // yet the frame after it keeps its index, bt[2].
    std::vector<void*> frames = {reinterpret_cast<void*>(base + 0x1234), reinterpret_cast<void*>(base + 0x20000000),
                                 reinterpret_cast<void*>(base + 0x10)};
    const platform::WatchHit hit{42, frames[0], frames};
    // The stack is printed by hit number, so counting has to start from zero here.
    zarn_host::reset_write_watch_hit_count();

    // Before the watch knows guest memory the word reads as 0.
    testing::internal::CaptureStderr();
    zarn_host::write_watch_handler(hit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[vosk][ww] watch hit: rip=VoskZarnmolded+0x1234 tid=42 value_now=00000000\n"
              "[vosk][ww]   bt[0]=VoskZarnmolded+0x1234\n"
              "[vosk][ww]   bt[2]=VoskZarnmolded+0x10\n");

    HostGuestMemory memory;
    zarn_host::WriteWatch watch(0x80200000u);
    testing::internal::CaptureStderr();
    watch.wait_for_guest_memory();
    testing::internal::GetCapturedStderr();
    // Written once the watch knows the memory, so value_now changes from 00000000 to CAFEF00D in
    // the last report.
    guest::write_u32(memory.rdram, 0x80200000u, 0xCAFEF00Du);

    // One hit is already counted, so this adds eleven and discards their output. The thirteenth
    // hit, below, must print its first line alone.
    while (zarn_host::write_watch_hit_count() < 12) {
        testing::internal::CaptureStderr();
        zarn_host::write_watch_handler(hit);
        testing::internal::GetCapturedStderr();
    }
    testing::internal::CaptureStderr();
    zarn_host::write_watch_handler(hit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[vosk][ww] watch hit: rip=VoskZarnmolded+0x1234 tid=42 value_now=CAFEF00D\n");
    EXPECT_EQ(zarn_host::write_watch_hit_count(), 13u);
}

// Arming as a script says: each thread may be turned away a number of times first.
std::mutex script_mutex;
// A thread without an entry reads as 0 through operator[], so it is armed at the first attempt.
std::map<std::uint64_t, int> retries_left;
std::vector<std::uint64_t> arm_calls;
bool refuse_all = false;

// Each call is recorded before its outcome is chosen, so refused and postponed attempts show up in
// arm_calls as well. A refusal takes precedence over any retries left.
platform::WatchArmResult scripted_arm(std::uint64_t thread, const void*) {
    std::lock_guard lock(script_mutex);
    arm_calls.push_back(thread);
    if (refuse_all) {
        return {platform::WatchArmStatus::refused, "perf_event_open: Permission denied"};
    }
    if (retries_left[thread] > 0) {
        --retries_left[thread];
        return {platform::WatchArmStatus::retry, "perf_event_open: No space left on device"};
    }
    return {platform::WatchArmStatus::armed, {}};
}

std::vector<std::uint64_t> take_arm_calls() {
    std::lock_guard lock(script_mutex);
    // Taking the calls also empties the list, so each check sees just those made since the
    // previous one.
    return std::exchange(arm_calls, {});
}

TEST(WriteWatch, ArmsEachNewThreadOnTheNextPassAndRetriesTheOnesTurnedAway) {
    HostGuestMemory memory;
    zarn_host::WriteWatch watch(0x80200000u, scripted_arm);
    testing::internal::CaptureStderr();
    watch.wait_for_guest_memory();
    testing::internal::GetCapturedStderr();

    ParkedThread first;
    EXPECT_TRUE(watch.arm_new_threads());
    std::vector<std::uint64_t> calls = take_arm_calls();
    // Searched for rather than compared as a whole list, since the process may hold other threads
    // that this first pass arms too.
    EXPECT_NE(std::find(calls.begin(), calls.end(), first.id.load()), calls.end());
    // Never the watch's own thread.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), platform::current_thread_id()), calls.end());

    // Nothing new: nothing to arm.
    EXPECT_TRUE(watch.arm_new_threads());
    EXPECT_TRUE(take_arm_calls().empty());

    ParkedThread later;
    {
        std::lock_guard lock(script_mutex);
        // With one retry, the first pass is turned away, the second arms the thread and the third
        // has nothing to do. Being turned away still makes arm_new_threads return true.
        retries_left[later.id.load()] = 1;
    }
    EXPECT_TRUE(watch.arm_new_threads());
    EXPECT_EQ(take_arm_calls(), std::vector<std::uint64_t>{later.id.load()});
    EXPECT_TRUE(watch.arm_new_threads());
    EXPECT_EQ(take_arm_calls(), std::vector<std::uint64_t>{later.id.load()});
    EXPECT_TRUE(watch.arm_new_threads());
    EXPECT_TRUE(take_arm_calls().empty());
}

TEST(WriteWatch, AMachineThatRefusesIsReportedOnceAndTheWatchStops) {
    HostGuestMemory memory;
    // Guarantees at least one thread besides the watch's own, so that arming is attempted and can
    // be refused.
    ParkedThread other;
    refuse_all = true;
    zarn_host::WriteWatch watch(0x80200000u, scripted_arm);
    testing::internal::CaptureStderr();
    watch.wait_for_guest_memory();
    const bool first_pass = watch.arm_new_threads();
    const bool second_pass = watch.arm_new_threads();
    const std::string printed = testing::internal::GetCapturedStderr();
    // The flag is shared by the tests using scripted_arm, so it is cleared once the passes are
    // over.
    refuse_all = false;

    EXPECT_FALSE(first_pass);
    EXPECT_FALSE(second_pass);
    // A single call across both passes: the first refusal ends its pass, and the second pass does
    // not try again.
    EXPECT_EQ(take_arm_calls().size(), 1u);
    EXPECT_EQ(count_of(printed, "[vosk][ww] this machine refuses hardware write breakpoints "
                                "(perf_event_open: Permission denied); write watch off\n"),
              1u);
}

TEST(WriteWatch, ReportsAWriteFromAnotherThreadOrThatTheMachineRefuses) {
    HostGuestMemory memory;
    platform::set_write_watch_handler(zarn_host::write_watch_handler);
    const std::uint32_t watched = 0x80300010u;

    // The writer waits until the watch has armed it; the watch's own thread is never armed.
    std::atomic<bool> release{false};
    std::atomic<std::uint64_t> writer_id{0};
    std::thread writer([&] {
        writer_id.store(platform::current_thread_id());
        while (!release.load()) {
            std::this_thread::sleep_for(1ms);
        }
        guest::write_u32(memory.rdram, watched, 0x00C0FFEEu);
    });
    // The writer must be running and its id known before the pass that is meant to arm it.
    while (writer_id.load() == 0) {
        std::this_thread::yield();
    }

    // The count belongs to the process, so the checks below compare against this value instead of
    // zero.
    const std::uint64_t hits_before = zarn_host::write_watch_hit_count();
    zarn_host::WriteWatch watch(watched);
    testing::internal::CaptureStderr();
    watch.wait_for_guest_memory();
    const bool armed = watch.arm_new_threads();
    const bool again = watch.arm_new_threads();
    // This write comes from the unarmed thread and must add no hit; the expected increase of one
    // belongs to the writer alone.
    guest::write_u32(memory.rdram, watched, 1);
    release.store(true);
    // Joined before the capture ends, so the writer's store has happened by the time the output is
    // read.
    writer.join();
    const std::string printed = testing::internal::GetCapturedStderr();

    if (!armed) {
        EXPECT_FALSE(again);
        EXPECT_EQ(count_of(printed, "[vosk][ww] this machine refuses hardware write breakpoints"), 1u);
        EXPECT_EQ(zarn_host::write_watch_hit_count(), hits_before);
        GTEST_SKIP() << "no hardware breakpoints here, only the refusal was checked: " << printed;
    }
    EXPECT_TRUE(again);
    EXPECT_EQ(zarn_host::write_watch_hit_count(), hits_before + 1) << printed;
    // The value is the one left after the write: 00C0FFEE, not the 1 stored earlier by this
    // thread.
    EXPECT_NE(printed.find("tid=" + std::to_string(writer_id.load()) + " value_now=00C0FFEE\n"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("[vosk][ww]   bt[0]=VoskZarnmolded+0x"), std::string::npos) << printed;
}

} // namespace
