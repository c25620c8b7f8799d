/*
 * Checks how the sampling profiler turns text into a delay and what it prints once that delay is
 * over. The second test swaps the profiler's sleep for a recorder, so ten seconds are noted and
 * not spent. It then runs the sampler on the test's own thread and searches the captured stderr
 * for a parked thread's section.
 */
#include "zarn_host/diagnostic_sleep.hpp"
#include "zarn_host/stack_snapshot.hpp"

#include "platform/threads.hpp"

#include "parked_thread.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Joined with the other host tests' sources: its names stay its own.
namespace stack_snapshot_test {

// Outside the test because the sleep hook is a lambda without captures, which can fill only an
// object of static storage.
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
    ParkedThread parked;
    waits.clear();
    zarn_host::set_diagnostic_sleep([](std::chrono::milliseconds duration) { waits.push_back(duration); });
    testing::internal::CaptureStderr();
    zarn_host::sampling_profiler_thread(10);
    const std::string printed = testing::internal::GetCapturedStderr();
    // Put back before the checks: a failing ASSERT returns at once and would leave the recorder in
    // place.
    zarn_host::set_diagnostic_sleep(nullptr);

    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{std::chrono::seconds(10)});
    const std::string parked_header = "[qzv][sample] thread " + std::to_string(parked.id.load()) + ":\n";
    const std::size_t section = printed.find(parked_header);
    ASSERT_NE(section, std::string::npos) << printed;
    // The search starts past the section's own header, which bears the same tag and would
    // otherwise be found again.
    const std::size_t section_end = printed.find("[qzv][sample]", section + parked_header.size());
    const std::string parked_stack = printed.substr(section, section_end - section);
    EXPECT_NE(parked_stack.find("  # 0  "), std::string::npos) << parked_stack;
    EXPECT_NE(parked_stack.find("parked_thread_wait(ParkedThread*)+0x"), std::string::npos) << parked_stack;

    // Not the sampling thread itself, and the end is marked.
    EXPECT_EQ(printed.find("thread " + std::to_string(platform::current_thread_id()) + ":"), std::string::npos);
    EXPECT_TRUE(printed.ends_with("[qzv][sample] done\n")) << printed;
}

} // namespace stack_snapshot_test
