#pragma once

// Nanosecond time stamps of a monotonic clock, precise sleeps that pace
// presentation, and a millisecond profiling timer with a history ring.

#include <cstdint>
#include <functional>
#include <vector>

namespace Lanth {

struct Timer {
    static std::int64_t current();
    static std::int64_t deltaMicroseconds(std::int64_t earlier);

    // What a thread has learnt of how long its short platform sleeps take, in seconds.
    struct SleepStatistics {
        double estimate = 0.0001;
        double mean = 0.0001;
        double m2 = 0.0;
        std::uint64_t count = 1;
    };
    static SleepStatistics& currentThreadStatistics();

    // Returns at or after the target: short platform sleeps while the time left
    // is above the estimate of one sleep, then a busy wait.
    static void sleepUntil(std::int64_t target);
    // The same over a given clock and a given 100 µs sleep.
    static void sleepUntil(std::int64_t target, SleepStatistics& statistics, const std::function<std::int64_t()>& now,
                           const std::function<void()>& sleep);
};

class ProfilingTimer {
public:
    explicit ProfilingTimer(std::uint32_t historyLength);

    void reset();
    void start();
    double end();
    void log();
    void logValue(double value);
    // Logs the milliseconds since the previous call (0 on the first).
    void logAndRestart();
    std::uint32_t getIndex() const { return index; }
    std::uint32_t getSize() const { return static_cast<std::uint32_t>(history.size()); }
    const std::vector<double>& getHistory() const { return history; }
    double getAverage() const;

private:
    double elapsedMilliseconds() const;

    std::vector<double> history;
    std::uint32_t index = 0;
    double accumulated = 0.0;
    std::int64_t startTime = 0;
};

} // namespace Lanth
