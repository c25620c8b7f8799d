#pragma once

// Diagnostic switches, each on when its environment variable is set at all.
// Read once, at first use.

#include <cstdlib>

namespace vetrin::detail {

#define VETRIN_ENV_SWITCH(fn, name)                                  \
    inline bool fn() {                                               \
        static const bool on = std::getenv(name) != nullptr;         \
        return on;                                                   \
    }

VETRIN_ENV_SWITCH(block_log_enabled, "QZV_BLOCK_LOG")
VETRIN_ENV_SWITCH(health_log_enabled, "QZV_HEALTH_LOG")
VETRIN_ENV_SWITCH(sched_log_enabled, "QZV_SCHED_LOG")
VETRIN_ENV_SWITCH(spray_watch_enabled, "QZVX_SPRAYWATCH")
VETRIN_ENV_SWITCH(vi_log_enabled, "QZV_VI_LOG")
VETRIN_ENV_SWITCH(present_lum_enabled, "QZV_PRESENT_LUM")
VETRIN_ENV_SWITCH(task_watch_enabled, "QZVX_TASKWATCH")

#undef VETRIN_ENV_SWITCH

} // namespace vetrin::detail
