/*
 * Reads a monotonic nanosecond clock, waits for points on it, and averages measured durations.
 * sleepUntil sleeps in short steps while the time left exceeds its estimate of one sleep, then
 * spins to the target; the estimate is kept per thread and refined with each ordinary sleep.
 * ProfilingTimer adds up start/end spans and logs them into a ring, with a startTime of 0 meaning
 * that it is not running.
 */
#include "lanth/timer.hpp"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <thread>

namespace Lanth {

// Counts from the steady clock's own epoch, so values are meaningful just in comparison with each
// other, not as a date.
std::int64_t Timer::current() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t Timer::deltaMicroseconds(std::int64_t earlier) {
    return (current() - earlier) / 1000;
}

Timer::SleepStatistics& Timer::currentThreadStatistics() {
    // As if one sleep of 0.1 ms had been seen.
    thread_local SleepStatistics statistics;
    return statistics;
}

void Timer::sleepUntil(std::int64_t target) {
    sleepUntil(target, currentThreadStatistics(), current,
               [] { std::this_thread::sleep_for(std::chrono::nanoseconds(100000)); });
}

void Timer::sleepUntil(std::int64_t target, SleepStatistics& s, const std::function<std::int64_t()>& now,
                       const std::function<void()>& sleep) {
    std::int64_t previous = now();
    if (target - previous < 0) {
        return;
    }
    double seconds = static_cast<double>(target - previous) / 1e9;
    while (s.estimate < seconds) {
        sleep();
        const std::int64_t time = now();
        const double observed = static_cast<double>(time - previous) / 1e9;
        seconds -= observed;
        previous = time;
        // A sleep of 2 ms or more is the system's hiccup, not its sleep length.
        if (observed < 0.002) {
            s.count += 1;
            const double oldMean = s.mean;
            s.mean = oldMean + (observed - oldMean) / static_cast<double>(s.count);
            // Running mean and variance, with no samples stored. From count 1, mean 0.1 ms and m2
            // 0, a sleep of 0.16 ms gives mean 0.13 and an estimate near 0.215 ms. count must
            // start at 1 or more, or the division by count - 1 fails.
            s.m2 += (observed - s.mean) * (observed - oldMean);
            const double deviation = std::sqrt(s.m2 / static_cast<double>(s.count - 1));
            s.estimate = s.mean + 2.0 * deviation;
        }
        if (seconds <= s.estimate) {
            break;
        }
    }
    // Spinning gives the precision a sleep cannot, at the cost of a busy core for the remainder.
    while (now() < target) {
    }
}

// A ring needs at least one slot.
ProfilingTimer::ProfilingTimer(std::uint32_t historyLength) : history(historyLength > 0 ? historyLength : 1, 0.0) {}

void ProfilingTimer::reset() {
    accumulated = 0.0;
}

void ProfilingTimer::start() {
    startTime = Timer::current();
}

double ProfilingTimer::elapsedMilliseconds() const {
    return static_cast<double>(Timer::deltaMicroseconds(startTime)) / 1000.0;
}

double ProfilingTimer::end() {
    accumulated += elapsedMilliseconds();
    startTime = 0;
    return accumulated;
}

void ProfilingTimer::log() {
    logValue(accumulated);
}

void ProfilingTimer::logValue(double value) {
    history[index] = value;
    index = (index + 1) % static_cast<std::uint32_t>(history.size());
}

void ProfilingTimer::logAndRestart() {
    // After end(), or before a first start, there is no span to measure, so a nearly zero value is
    // logged.
    if (startTime == 0) {
        accumulated = 0.0;
        startTime = Timer::current();
    }
    logValue(accumulated + elapsedMilliseconds());
    accumulated = 0.0;
    startTime = Timer::current();
}

double ProfilingTimer::getAverage() const {
    double sum = 0.0;
    for (double value : history) {
        sum += value;
    }
    // Divides by the ring's full length, so slots not yet logged count as 0.
    return sum / static_cast<double>(history.size());
}

} // namespace Lanth
