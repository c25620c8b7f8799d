#include "platform/timer.hpp"

namespace platform {

// Sleeps and timers are already fine-grained here.
void request_timer_resolution(unsigned) {}

} // namespace platform
