#pragma once

// The trace switch: the runtime's and the OS layer's trace lines are on while it is
// set at all. The one place that reads it (once, at first use).

namespace zarn {

bool trace_enabled();

} // namespace zarn
