#pragma once

namespace platform {

// Asks the system for timers and sleeps as fine as the given milliseconds; best effort.
void request_timer_resolution(unsigned milliseconds);

} // namespace platform
