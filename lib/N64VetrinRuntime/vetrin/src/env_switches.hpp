#pragma once

// Diagnostic switches, each on when its environment variable is set at all.
// Read once, at first use.

#include "platform/debug_switches.hpp"

namespace vetrin::detail {

#define VETRIN_ENV_SWITCH(fn, name)                                    \
    inline bool fn() {                                                 \
        static const bool on = platform::debug_switches::is_set(name); \
        return on;                                                     \
    }

VETRIN_ENV_SWITCH(block_log_enabled, platform::debug_switches::block_log)
VETRIN_ENV_SWITCH(health_log_enabled, platform::debug_switches::health_log)
VETRIN_ENV_SWITCH(sched_log_enabled, platform::debug_switches::sched_log)
VETRIN_ENV_SWITCH(spray_watch_enabled, platform::debug_switches::spray_watch)
VETRIN_ENV_SWITCH(vi_log_enabled, platform::debug_switches::vi_log)
VETRIN_ENV_SWITCH(present_lum_enabled, platform::debug_switches::present_lum)
VETRIN_ENV_SWITCH(task_watch_enabled, platform::debug_switches::task_watch)

#undef VETRIN_ENV_SWITCH

} // namespace vetrin::detail
