/*
 * Prints one stack sample of the process's other threads after a delay, when the sample switch is
 * set. start_sampling_profiler reads the switch and starts a detached thread, which sleeps, walks
 * the thread list once, prints the frames and ends.
 */
#include "zarn_host/stack_snapshot.hpp"

#include "whole_number.hpp"
#include "zarn_host/crash_report.hpp"
#include "zarn_host/diagnostic_sleep.hpp"

#include "platform/thread_inspection.hpp"
#include "platform/threads.hpp"
#include "platform/debug_switches.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace zarn_host {

namespace {
constexpr int default_sample_delay = 4;
constexpr std::size_t frames_per_thread = 16;
} // namespace

// Text that is not a whole number, or is below 2, gives the default: "10" means 10 seconds, "1"
// means 4.
int sample_delay_from(const char* text) {
    const std::optional<int> value = whole_number<int>(text);
    return value && *value >= 2 ? *value : default_sample_delay;
}

void sampling_profiler_thread(int delay_seconds) {
    diagnostic_sleep(std::chrono::seconds(delay_seconds));
    const std::uint64_t self = platform::current_thread_id();
    for (std::uint64_t thread : platform::list_process_threads()) {
        // The sampler leaves itself out, as its own stack would show nothing but this loop.
        if (thread == self) {
            continue;
        }
        std::array<void*, frames_per_thread> frames{};
        const std::optional<std::size_t> count = platform::capture_thread_stack(thread, frames);
        std::fprintf(stderr, "[qzv][sample] thread %lu:\n", static_cast<unsigned long>(thread));
        // A thread may end between listing and capture, so a missing result is reported and the
        // loop moves on.
        if (!count) {
            std::fputs("[qzv][sample]   no answer\n", stderr);
            continue;
        }
        // Stops at the captured count or at the first null frame, whichever comes first.
        for (std::size_t i = 0; i < *count && frames[i] != nullptr; ++i) {
            print_stack_frame(static_cast<int>(i), frames[i]);
        }
    }
    std::fputs("[qzv][sample] done\n", stderr);
    std::fflush(stderr);
}

bool start_sampling_profiler() {
    const char* text = platform::debug_switches::text(platform::debug_switches::sample);
    if (text == nullptr) {
        return false;
    }
    platform::start_thread(sampling_profiler_thread, sample_delay_from(text)).detach();
    return true;
}

} // namespace zarn_host
