#pragma once

// What only tests reach of the OS layer's clock: a clock of their own.

#include "vetrin/time.hpp"

namespace vetrin {

// Replaces the clock the OS layer reads (start time, count, scheduler and
// message timestamps); null restores the steady clock. Tests freeze or step time
// with it; set it only while no OS-layer thread reads the clock.
void set_clock(ClockFn clock);

} // namespace vetrin
