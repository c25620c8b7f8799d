#pragma once

// What only tests reach of the controller emulation: the return to the start.

#include "zarn/core/controllers.hpp"

namespace zarn {

// Back to the state at process start: empty block, no rumble identity, the
// once-only log lines and the trace counters unused.
void reset_controller_emulation();

} // namespace zarn
