#include "platform/timer.hpp"

#include <windows.h>

#include <timeapi.h>

namespace platform {

// The default tick of about 15.6 ms would stretch every short sleep and wait.
void request_timer_resolution(unsigned milliseconds) {
    timeBeginPeriod(milliseconds);
}

} // namespace platform
