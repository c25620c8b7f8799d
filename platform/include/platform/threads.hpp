#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Native scheduling levels a thread asks for; best effort, never required.
enum class ThreadPriority {
    idle = -3,
    lowest = -2,
    below_normal = -1,
    normal = 0,
    above_normal = 1,
    highest = 2,
    time_critical = 3,
};

// Names the calling thread as debuggers and crash reports show it.
void set_current_thread_name(std::string_view name);

// Returns the calling thread's name, as far as the system keeps it.
std::string get_current_thread_name();

void set_current_thread_priority(ThreadPriority priority);

// A number that identifies the calling thread in the whole system.
std::uint64_t current_thread_id();

} // namespace platform
