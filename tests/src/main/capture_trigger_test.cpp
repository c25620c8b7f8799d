#include "zarn_host/capture_trigger.hpp"
#include "zarn_host/diagnostic_sleep.hpp"

#include "platform/dynamic_library.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::mutex sleeps_mutex;
std::vector<std::chrono::milliseconds> sleeps;

// Records every wait; the 2 s wait after a trigger holds its thread for good, so nothing
// it would print afterwards mixes into a later case.
void recording_sleep(std::chrono::milliseconds duration) {
    {
        // The lock ends with this block, before the endless wait below; held any longer, it would
        // block the test's next look at the list.
        std::lock_guard lock(sleeps_mutex);
        sleeps.push_back(duration);
    }
    // The delays under test are 3 and 8 s, so a 2 s wait can be told from them by its length
    // alone.
    while (duration == 2s) {
        std::this_thread::sleep_for(10ms);
    }
}

// Returns a copy, since a trigger thread may add to the list while the caller reads.
std::vector<std::chrono::milliseconds> sleeps_so_far() {
    std::lock_guard lock(sleeps_mutex);
    return sleeps;
}

// Null removes the variable, which is a different case from setting it to some text.
void set_delay_text(const char* text) {
    if (text != nullptr) {
        setenv("QZV_RDC_T", text, 1);
    } else {
        unsetenv("QZV_RDC_T");
    }
}

using CountFunction = std::uint32_t (*)();

// Once loaded, the tool's library stays in the process (the trigger holds it), so this
// runs in a process of its own that never loaded it.
TEST(CaptureTriggerDeathTest, DoesNothingWithoutTheToolsLibrary) {
    // This style starts the test program afresh for the child instead of just forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            set_delay_text("3");
            const bool started = zarn_host::start_capture_trigger().has_value();
            std::fputs(started ? "started\n" : "not started\n", stderr);
            std::exit(started ? 1 : 0);
        },
        testing::ExitedWithCode(0), "^not started\n$");
}

TEST(CaptureTrigger, DelaysFromTheEnvironmentAndTwelveFramesOnce) {
    const std::string path = FAKE_CAPTURE_TOOL;
    ASSERT_EQ(path.substr(path.rfind('/') + 1), platform::capture_tool_library_name());
    platform::LibraryHandle tool = platform::open_library(path);
    ASSERT_NE(tool, nullptr) << platform::last_library_error();
    auto capture_count = reinterpret_cast<CountFunction>(platform::find_symbol(tool, "fake_capture_count"));
    auto frames_asked = reinterpret_cast<CountFunction>(platform::find_symbol(tool, "fake_capture_frames_asked"));
    ASSERT_NE(capture_count, nullptr);
    ASSERT_NE(frames_asked, nullptr);
    zarn_host::set_diagnostic_sleep(recording_sleep);

    // Only a whole positive number is taken, as "3" is; unset, zero, negative and "3s" with its
    // trailing letter all give 8 seconds.
    const struct {
        const char* text;
        int seconds;
    } cases[] = {{nullptr, 8}, {"0", 8}, {"x", 8}, {"-3", 8}, {"3", 3}, {"3s", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(unset)");
        set_delay_text(c.text);
        // Both counts run on through the process, so each case measures from where the last one
        // left them.
        const std::uint32_t captures_before = capture_count();
        const std::size_t sleeps_before = sleeps_so_far().size();

        testing::internal::CaptureStderr();
        const std::optional<int> delay = zarn_host::start_capture_trigger();
        ASSERT_EQ(delay, c.seconds);
        // The second wait comes after the capture request, so once two are recorded the log and
        // the counters are complete. Gives up after 500 turns of 10 ms, about five seconds.
        for (int waited = 0; sleeps_so_far().size() < sleeps_before + 2 && waited < 500; ++waited) {
            std::this_thread::sleep_for(10ms);
        }
        const std::string printed = testing::internal::GetCapturedStderr();

        const std::vector<std::chrono::milliseconds> waits = sleeps_so_far();
        ASSERT_EQ(waits.size(), sleeps_before + 2);
        EXPECT_EQ(waits[sleeps_before], std::chrono::seconds(c.seconds));
        EXPECT_EQ(waits[sleeps_before + 1], 2s);
        EXPECT_EQ(capture_count(), captures_before + 1);
        EXPECT_EQ(frames_asked(), 12u);
        EXPECT_EQ(printed, "[qzv][renderdoc] in-app API active; capture will trigger at t+" +
                               std::to_string(c.seconds) + "s\n[qzv][renderdoc] triggering capture NOW\n");
    }

    // The count printed after the trigger is the tool's own.
    zarn_host::set_diagnostic_sleep([](std::chrono::milliseconds) {});
    testing::internal::CaptureStderr();
    // Called directly, so it must return: with recording_sleep still installed, its 2 s wait would
    // hold this thread for good.
    zarn_host::capture_trigger_thread(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[qzv][renderdoc] triggering capture NOW\n[qzv][renderdoc] captures so far: " +
                  std::to_string(capture_count()) + "\n");
    zarn_host::set_diagnostic_sleep(nullptr);
    unsetenv("QZV_RDC_T");
}

} // namespace
