#pragma once

namespace zarn_host {

// Seconds to wait from the text of the sample switch: its integer value, 4 below 2 or when not a number.
int sample_delay_from(const char* text);

// After the delay, prints the stack of every other thread once, then ends.
void sampling_profiler_thread(int delay_seconds);

// Starts sampling_profiler_thread, detached, when the sample switch is set. True when started.
bool start_sampling_profiler();

} // namespace zarn_host
