#pragma once

// Names and priorities of the renderer's threads.

#include <cstdint>
#include <string>

namespace Lanth {

struct Thread {
    enum class Priority : std::uint32_t { Idle, Lowest, Low, Normal, High, Highest };

    // Invalid UTF-8 throws std::range_error.
    static void setCurrentThreadName(const std::string& name);
    static void setCurrentThreadPriority(Priority priority);
    // The thread priority a level stands for (Idle −15 up to Highest 2); any other index gives 0.
    static std::int32_t priorityValue(Priority priority);
    static void sleepMilliseconds(std::uint32_t milliseconds);
};

} // namespace Lanth
