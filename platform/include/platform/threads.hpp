#pragma once

#include "platform/crash.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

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

// Starts a thread running function(args...), as std::thread does, that reports
// a fault the way the installing thread does even after its own stack
// overflowed. Every thread the program starts is started here.
template <typename Function, typename... Args>
std::thread start_thread(Function&& function, Args&&... args) {
    return std::thread(
        [](auto body, auto... values) {
            prepare_thread_for_fault_reports();
            std::invoke(std::move(body), std::move(values)...);
        },
        std::forward<Function>(function), std::forward<Args>(args)...);
}

} // namespace platform
