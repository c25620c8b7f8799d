/*
 * Looks up QZV_TRACE once, on first use, ignoring its value.
 */
#include "vetrin/trace.hpp"

#include <cstdlib>

namespace vetrin {

bool trace_enabled() {
    static const bool on = std::getenv("QZV_TRACE") != nullptr;
    return on;
}

} // namespace vetrin
