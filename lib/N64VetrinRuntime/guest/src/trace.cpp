/*
 * Reads the trace switch once, on the first call, and keeps the answer.
 */
#include "zarn/trace.hpp"

#include "platform/debug_switches.hpp"

namespace zarn {

bool trace_enabled() {
    static const bool on = platform::debug_switches::is_set(platform::debug_switches::trace);
    return on;
}

} // namespace zarn
