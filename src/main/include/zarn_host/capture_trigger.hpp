#pragma once

#include <optional>

namespace zarn_host {

// Seconds before the capture from the text of the capture_delay switch: a positive integer, otherwise 8.
int capture_delay_from(const char* text);

// When the capture tool's library is already loaded and hands out its API: prints the plan and
// starts capture_trigger_thread, detached. The delay, or nothing when the tool is not there.
std::optional<int> start_capture_trigger();

// After the delay asks the tool for a capture of the next 12 frames; 2 s later prints how
// many captures it has.
void capture_trigger_thread(int delay_seconds);

} // namespace zarn_host
